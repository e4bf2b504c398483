// NandMGenerator: the initial Nelder-Mead simplex around an infeasible start, one vertex per
// call.
#include "generators/NandMGenerator.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "generators/NandMData.h"
#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

namespace {

// The states of a record.
constexpr std::int32_t kNewRecord = 0;
constexpr std::int32_t kInitialSimplex = 1;
constexpr std::int32_t kRanking = 2;
constexpr std::int32_t kFinished = 3;
// A value this close to its upper bound counts as lying on it.
constexpr double kBoundTolerance = 1e-5;

double valueOf(const Solution& s, const CVantorelVariable& v) {
  return s.varValues[checkIndex("Variable", v.id, s.varValues.size())];
}

}  // namespace

NandMGenerator::NandMGenerator(VantorelDefinition& definition, double precision, NandMData& data)
    : SolutionGenerator(definition, precision), gData(data) {}

void NandMGenerator::generateSolutions() {
  NandMData& record = gData;
  if (record.varList.empty() || !record.startingSolution) return;
  const Solution& start = *record.startingSolution;
  auto candidate = std::make_shared<Solution>(*vantorelDef, start);
  if (!findNextSimplex(candidate, start, record.ytry)) return;
  auto info = std::make_shared<SolutionInfo>(SolutionGeneratorId::NelderAndMead);
  info->addReferenceSolution(start.iteration);
  candidate->solutionInfo = info;
  record.nfunk = wrapAdd(record.nfunk, 1);
  addUnevaluatedSolution(candidate);
}

bool NandMGenerator::findNextSimplex(const std::shared_ptr<Solution>& candidate, const Solution&, double) {
  NandMData& record = gData;
  for (;;) {
    switch (record.nm_state) {
      case kNewRecord: {
        record.nm_state = kInitialSimplex;
        record.iInitialSimplex = -1;
        // The simplex has one vertex more than the record has variables.
        const std::size_t vertices = record.varList.size() + 1;
        record.p.resize(vertices);
        record.y.resize(vertices, 0.0);
        break;
      }
      case kInitialSimplex:
        if (nextInitialVertex(candidate)) return true;
        record.nm_state = kRanking;
        break;
      case kRanking:
        rankVertices();
        return false;
      default:
        return false;
    }
  }
}

bool NandMGenerator::nextInitialVertex(const std::shared_ptr<Solution>& candidate) {
  NandMData& record = gData;
  const std::size_t n = record.varList.size();
  const std::int32_t k = wrapAdd(record.iInitialSimplex, 1);
  record.iInitialSimplex = k;
  if (k >= 0 && static_cast<std::size_t>(k) <= n) {
    // Vertex 0 is the starting solution itself; vertex k moves the k-th variable alone.
    if (k >= 1) {
      const CVantorelVariable& v = *record.varList[static_cast<std::size_t>(k - 1)];
      const double x = valueOf(*candidate, v);
      const double u = v.GetUpperBound();
      const double move = v.varRange / std::sqrt(static_cast<double>(n));
      candidate->setVariableValue(v.id,
                                  u - kBoundTolerance < x && x < u + kBoundTolerance ? x - move : x + move);
    }
    record.p[static_cast<std::size_t>(k)] = candidate;
    return true;
  }
  for (const auto& variable : record.varList) {
    double sum = 0.0;
    for (const auto& vertex : record.p) {
      if (vertex) sum = sum + valueOf(*vertex, *variable);
    }
    record.psum->setVariableValue(variable->id, sum);
  }
  return false;
}

void NandMGenerator::rankVertices() {
  NandMData& record = gData;
  const std::vector<double>& y = record.y;
  // A simplex needs two vertices to be ranked.
  if (record.nfunk >= record.NMAX || y.size() < 2) {
    record.nm_state = kFinished;
    return;
  }
  record.ilo = 0;
  if (y[0] > y[1]) {
    record.ihi = 0;
    record.inhi = 1;
  } else {
    record.ihi = 1;
    record.inhi = 0;
  }
  for (std::size_t i = 0; i < y.size(); ++i) {
    const auto at = static_cast<std::int32_t>(i);
    if (y[i] <= y[static_cast<std::size_t>(record.ilo)]) record.ilo = at;
    if (y[i] > y[static_cast<std::size_t>(record.ihi)]) {
      record.inhi = record.ihi;
      record.ihi = at;
    } else if (y[i] > y[static_cast<std::size_t>(record.inhi)] && at != record.ihi) {
      record.inhi = at;
    }
  }
  const double high = y[static_cast<std::size_t>(record.ihi)];
  const double low = y[static_cast<std::size_t>(record.ilo)];
  const double rtol = 2.0 * std::abs(high - low) / (std::abs(high) + std::abs(low) + record.TINY);
  if (rtol < record.ftol) {
    const auto lowest = static_cast<std::size_t>(record.ilo);
    std::swap(record.y[0], record.y[lowest]);
    std::swap(record.p[0], record.p[lowest]);
  }
  // The moves beyond the initial simplex (reflection, expansion, contraction, shrink) need
  // the measures of the vertices, which nothing supplies; a record whose values fail the
  // convergence test ends as well rather than handing out trial points it cannot judge.
  record.nm_state = kFinished;
}

void NandMGenerator::createNewSolution(Solution& candidate, std::int32_t vertex, const Solution& psum,
                                       double f) const {
  const NandMData& record = gData;
  const std::shared_ptr<Solution>& p = record.p[checkIndex("Vertex", vertex, record.p.size())];
  if (!p)
    throw CVantorelException(-10000, "NandMGenerator: vertex " + std::to_string(vertex) + " is not built");
  const double n = static_cast<double>(record.varList.size());
  const double c1 = (1.0 - f) / n;
  const double c2 = c1 - f;
  for (const auto& variable : record.varList) {
    candidate.setVariableValue(variable->id, c1 * valueOf(psum, *variable) - c2 * valueOf(*p, *variable));
  }
}

}  // namespace vantorel
