// Populate: quasi-random candidates scaled into the decision variables' ranges, and the bound
// candidate of every call.
#include "generators/Populate.h"

#include <cmath>
#include <exception>
#include <mutex>

#include "generators/FrontierMultiObjective.h"
#include "generators/Provenance.h"
#include "metamodel/HugeSobolSequence.h"
#include "metamodel/QuasiRandomRSequence.h"
#include "metamodel/QuasiRandomSequence.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/PermutationAlgorithms.h"
#include "search/PopulateGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

// The two limits belong to this one object, while the sequence lives in the shared record.
// Building another Populate on the same record therefore leaves the sequence where the last one
// stopped.
Populate::Populate(VantorelDefinition& definition, double precision, std::int32_t pool, std::int32_t set,
                   PopulateGeneratorData& data)
    : SolutionGenerator(definition, precision),
      poolSize(pool),
      setSize(set),
      populateData(data),
      doMagneticVariant(definition.isPureBinary || frontierOf(definition) != nullptr) {
  if (populateData.sequence == nullptr)
    populateData.sequence =
        createSequence(definition.getNumberOfDecisionVariables(), definition.currentIteration);
}

std::shared_ptr<QuasiRandomSequence> Populate::createSequence(std::int32_t dimension, std::int32_t skip) {
  std::shared_ptr<QuasiRandomSequence> sequence;
  try {
    sequence = std::make_shared<HugeSobolSequence>(dimension);
  } catch (const std::exception&) {
    // The Sobol table covers 21,202 dimensions; past that (or without a readable table) the
    // R-sequence, which exists for any dimension, takes its place.
    sequence = std::make_shared<QuasiRandomRSequence>(dimension);
  }
  // Skipped points are produced one by one and thrown away, so a late start costs time in
  // proportion to skip. With skip = 3 the caller's first getNext gives the fourth point; zero or
  // less skips nothing.
  for (std::int32_t k = 0; k < skip; ++k) sequence->getNext();
  return sequence;
}

const std::vector<std::shared_ptr<CVantorelVariable>>& Populate::decisionVariables() const {
  return vantorelDef->decVarsList;
}

void Populate::generateSolutions() {
  // A queue already at setSize uses up no point of the sequence; the bound candidate is still
  // offered.
  if (vantorelDef->queueUnevaluated->getNumberOfSolutions() < setSize) generatePopulation();
  addBoundSolution();
}

void Populate::generatePopulation() {
  const std::int64_t start = Timer::currentTimeMillis();
  const std::int32_t q = vantorelDef->queueUnevaluated->getNumberOfSolutions();
  // The best solution and the ranges are read once, before the loop, so the points of one call
  // share the same attraction point and the same box.
  const std::shared_ptr<Solution> best = refSet != nullptr ? refSet->getBestSolution() : nullptr;
  const RangeMap ranges = buildRangeMap();
  // The count starts at the present length and rises only on an accepted offer; the queue is not
  // read again. With q = 4 and setSize = 10 the loop ends after 6 acceptances or poolSize points,
  // whichever comes first.
  std::int32_t queued = q;
  for (std::int32_t tries = 0; tries < poolSize && queued < setSize; ++tries) {
    // A point is spent even when both offers are refused, so the next try or call moves on instead
    // of repeating it.
    const std::vector<double> point = populateData.sequence->getNext();
    if (offerTwice(pointSolution(point, ranges, best.get()))) ++queued;
  }
  addGeneratorTime(*vantorelDef, SolutionGeneratorId::Populate, start);
}

Populate::RangeMap Populate::buildRangeMap() const {
  RangeMap ranges;
  ranges.reserve(decisionVariables().size());
  if (const FrontierMultiObjective* frontier = frontierOf(*vantorelDef)) {
    // Now and then the box the frontier spans, once it holds enough solutions to span one.
    constexpr std::size_t kSmallestFrontierBox = 6;
    // The draw is taken only in a frontier run, and it is spent even when the frontier then proves
    // too small and the bounds are used.
    if (vantorelDef->numberEngine.getNextDouble() <
        vantorelDef->searchParams->MULTI_FRONTIER_POPULATE_FRACTION) {
      const std::vector<CVantorelSolution> members = frontier->getPatternFrontier();
      if (members.size() >= kSmallestFrontierBox) {
        for (const auto& variable : decisionVariables()) {
          const auto id = static_cast<std::size_t>(variable->id);
          // Both ends start from a member's own value, not from zero, so the box spans only values
          // that occur: 2, 5, 3, 4, 4, 2 give (2, 5).
          double lo = members.front().solution->varValues[id];
          double hi = lo;
          for (const CVantorelSolution& member : members) {
            const double v = member.solution->varValues[id];
            if (v < lo) lo = v;
            if (v > hi) hi = v;
          }
          ranges.emplace_back(lo, hi);
        }
        // Returning here keeps the loop below from appending a second set of pairs; pointSolution
        // needs ranges[j] to belong to variable j.
        return ranges;
      }
    }
  }
  for (const auto& variable : decisionVariables())
    ranges.emplace_back(variable->GetLowerBound(), variable->GetUpperBound());
  return ranges;
}

std::shared_ptr<Solution> Populate::pointSolution(const std::vector<double>& point, const RangeMap& ranges,
                                                  const Solution* best) {
  const auto& variables = decisionVariables();
  // The shorter length bounds the loops, so neither the variables nor the point is read past its
  // end.
  const std::size_t d = std::min(variables.size(), point.size());
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  if (!doMagneticVariant || best == nullptr) {
    for (std::size_t j = 0; j < d; ++j) {
      const auto [lo, hi] = ranges[j];
      // Linear scaling: a coordinate of 0.25 in the range (10, 30) gives 15.
      candidate->setVariableValue(variables[j]->id, lo + (hi - lo) * point[j]);
    }
  } else {
    // b is the best solution's position in the unit cube, e the point's offset from it; the
    // point moves towards b by the factor r, its root-mean-square distance from b (a point at
    // b itself keeps r = 1).
    std::vector<double> b(d);
    std::vector<double> e(d);
    double sumOfSquares = 0.0;
    for (std::size_t j = 0; j < d; ++j) {
      const auto [lo, hi] = ranges[j];
      const double offset = best->varValues[static_cast<std::size_t>(variables[j]->id)] - lo;
      // A range without width is left undivided, which avoids a division by zero. The result is
      // not clamped: if the best value lies outside a frontier box, b falls below 0 or above 1.
      b[j] = hi > lo ? offset / (hi - lo) : offset;
      e[j] = point[j] - b[j];
      sumOfSquares = sumOfSquares + e[j] * e[j];
    }
    // For two variables with b = (0.5, 0.5) and the point (0.9, 0.8), e is (0.4, 0.3) and r = 0.5
    // / 1.414, about 0.354, so the unit position becomes about (0.641, 0.606).
    double r = std::sqrt(sumOfSquares) / std::sqrt(static_cast<double>(d));
    if (r == 0.0) r = 1.0;
    for (std::size_t j = 0; j < d; ++j) {
      const auto [lo, hi] = ranges[j];
      const double unit = b[j] + r * e[j];
      candidate->setVariableValue(variables[j]->id, hi > lo ? lo + unit * (hi - lo) : lo + unit);
    }
  }
  // Stamping replaces the whole solutionInfo, so it must come before the permutation algorithm is
  // written into that record below; the other order would lose the entry.
  stampProvenance(*this, *candidate, SolutionGeneratorId::Populate);
  if (modelVariables->hasExclusiveOrVariables) setExclusiveOrVariables(*candidate);
  if (modelVariables->hasPermutationVariable) {
    candidate->solutionInfo->permutationAlgorithm = static_cast<std::int32_t>(PermutationAlgorithmId::Random);
    PermutationAlgorithms::GenerateRandom(*vantorelDef, *candidate);
  }
  return candidate;
}

bool Populate::offerTwice(const std::shared_ptr<Solution>& candidate) {
  // The second offer takes the candidate as the first one's mapping left it.
  return addUnevaluatedSolution(candidate) || addUnevaluatedSolution(candidate);
}

void Populate::addBoundSolution() {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : decisionVariables()) {
    // One draw per variable makes the choices independent: three variables can give any of eight
    // corners.
    const bool upper = vantorelDef->numberEngine.getNextDouble() < 0.5;
    candidate->setVariableValue(variable->id, upper ? variable->GetUpperBound() : variable->GetLowerBound());
  }
  stampProvenance(*this, *candidate, SolutionGeneratorId::Populate);
  // The result is ignored: a refused bound candidate is not offered again, and an accepted one can
  // leave the queue one longer than setSize.
  addUnevaluatedSolution(candidate);
}

}  // namespace vantorel
