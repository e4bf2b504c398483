// GradientAnalysis: the step beyond the best solution, away from its nearest neighbour.
#include "generators/GradientAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "generators/Provenance.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Distance.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// The running minimum of the neighbour search starts here; no measure at or above it is chosen.
constexpr double kNoNeighbour = 1e25;
// GRADIENTTYPE: the nearest solution in objective value, or in variable space.
constexpr std::int32_t kNearestObjective = 1;
constexpr std::int32_t kNearestPoint = 2;

// The stored point that a tuple value selects (value k selects point k, counted from 1), or
// none when the value selects no point.
const std::vector<double>* selectedPoint(const CVantorelTupleVariable& tuple, double value) {
  const std::int64_t k = static_cast<std::int64_t>(toInt32(value)) - 1;
  if (k < 0 || k >= static_cast<std::int64_t>(tuple.tuples.size())) return nullptr;
  const std::vector<double>& point = tuple.tuples[static_cast<std::size_t>(k)];
  if (point.size() < static_cast<std::size_t>(tuple.nDim)) return nullptr;
  return &point;
}

// One variable of the list as the distance reads it: its position in the values, and the
// tuple variable whose points its values select, or none for a plain variable.
struct DistanceTerm {
  std::size_t position;
  const CVantorelTupleVariable* tuple;
};

// The variable list classified once, so that the distance to each evaluated solution does not
// test every variable's type again.
std::vector<DistanceTerm> distanceTerms(const std::vector<std::shared_ptr<CVantorelVariable>>& variables) {
  std::vector<DistanceTerm> terms;
  terms.reserve(variables.size());
  for (const auto& variable : variables) {
    terms.push_back(
        {static_cast<std::size_t>(variable->id), variableCast<CVantorelTupleVariable>(variable.get())});
  }
  return terms;
}

// The squared distance over the classified variable list, in its order; a tuple or
// geolocation variable contributes the square of the distance between the points its two
// values select, and a value that selects no point makes the distance infinite, so that
// solution is never a neighbour. It is summed only while it stays below the finite limit: a
// partial sum that is not below it (at or above it, or NaN) is returned as it is, since adding
// squares (or NaN, or an infinity) never brings a sum back below a finite limit, so the full
// sum would not be below it either.
double squaredDistanceBelow(const std::vector<DistanceTerm>& terms, const double* a, const double* b,
                            double limit) {
  double sum = 0.0;
  for (const DistanceTerm& term : terms) {
    double d;
    if (term.tuple != nullptr) {
      const std::vector<double>* pa = selectedPoint(*term.tuple, a[term.position]);
      const std::vector<double>* pb = selectedPoint(*term.tuple, b[term.position]);
      if (pa == nullptr || pb == nullptr) return std::numeric_limits<double>::infinity();
      d = term.tuple->getTupleDistance(*pa, *pb);
    } else {
      d = a[term.position] - b[term.position];
    }
    sum = sum + d * d;
    if (!(sum < limit)) return sum;
  }
  return sum;
}

}  // namespace

void GradientAnalysis::generateSolutions() {
  const CVantorelSearchParameters& sp = *searchParams;
  if (!sp.bGRADIENTANALYSIS) return;
  const std::int64_t start = Timer::currentTimeMillis();
  std::int32_t budget = vantorelDef->numberOfIterations;
  if (budget == VantorelDefinition::kDefaultNumberOfIterations) budget = sp.DEFAULTNUMSOLUTIONS;
  const std::int32_t first = toInt32(static_cast<double>(budget) * sp.GRADIENT_START);
  if (first > vantorelDef->currentIteration) return;
  if (evaluatedSet == nullptr) return;
  const std::shared_ptr<Solution> best = evaluatedSet->getSolutionAt(0);
  if (!best) return;
  gradient(best);
  addGeneratorTime(*vantorelDef, SolutionGeneratorId::GradientAnalysis, start);
}

void GradientAnalysis::gradient(const std::shared_ptr<Solution>& best) {
  const std::shared_ptr<Solution> neighbour = findNeighbour(*best);
  if (!neighbour) return;
  auto candidate = std::make_shared<Solution>(*vantorelDef, *best);
  // The direction runs from the neighbour to the best solution; the mapping on the queueing
  // path applies the bounds and steps.
  const Distance direction(*vantorelDef, *neighbour, *best);
  direction.updateSolution(searchParams->GRADIENT_INCREMENT, *candidate);
  if (modelVariables->hasDesignVariables) setDesignVariablesBest(*candidate);
  auto info = std::make_shared<SolutionInfo>(SolutionGeneratorId::GradientAnalysis);
  info->addReferenceSolution(best->iteration);
  info->addReferenceSolution(neighbour->iteration);
  candidate->solutionInfo = info;
  isHead = true;
  addUnevaluatedSolution(candidate);
}

std::shared_ptr<Solution> GradientAnalysis::findNeighbour(const Solution& best) const {
  const std::int32_t type = searchParams->GRADIENTTYPE;
  if (evaluatedSet == nullptr || (type != kNearestObjective && type != kNearestPoint)) return nullptr;
  double nearest = kNoNeighbour;
  std::shared_ptr<Solution> chosen;
  // Strictly smaller: the earliest of equal measures stays, and NaN never replaces.
  const auto consider = [&](const std::shared_ptr<Solution>& other, double measure) {
    if (measure < nearest) {
      nearest = measure;
      chosen = other;
    }
  };
  // The measures take no lock, so the walk runs under the set's lock without a copy of it.
  if (type == kNearestPoint) {
    const std::vector<DistanceTerm> terms = distanceTerms(varList);
    const double* a = best.varValues.data();
    // The decision values of each evaluated solution are read from the set's copy of them. The
    // best solution itself is passed over; it is recognised only when its measure would be
    // taken, since any other measure leaves the choice as it is, so the walk reads the
    // solution behind a row only for a new nearest.
    const auto measureAndConsider = [&](const std::shared_ptr<Solution>& other, double measure) {
      if (measure < nearest && other.get() != &best) {
        nearest = measure;
        chosen = other;
      }
    };
    const bool plain =
        std::all_of(terms.begin(), terms.end(), [](const DistanceTerm& t) { return t.tuple == nullptr; });
    if (plain && !terms.empty()) {
      // A plain variable list: most rows are passed over on the first variable's term alone, so
      // that term is taken before the loop over the others (one row value read and compared).
      // The operations and their order are squaredDistanceBelow's, but for its first addition:
      // 0.0 + d * d is d * d bit for bit (a square is never -0.0), and a NaN square is passed
      // over either way. A partial sum not below the nearest passes the row over, as the full
      // sum would not be below it either.
      const std::size_t firstPosition = terms.front().position;
      const double aFirst = a[firstPosition];
      std::vector<std::size_t> others;
      others.reserve(terms.size() - 1);
      for (std::size_t k = 1; k < terms.size(); ++k) others.push_back(terms[k].position);
      evaluatedSet->forEachSolutionWithValues([&](const std::shared_ptr<Solution>& other, const double* b) {
        const double d = aFirst - b[firstPosition];
        double sum = d * d;
        if (!(sum < nearest)) return;
        for (const std::size_t p : others) {
          const double dp = a[p] - b[p];
          sum = sum + dp * dp;
          if (!(sum < nearest)) return;
        }
        measureAndConsider(other, sum);
      });
    } else {
      evaluatedSet->forEachSolutionWithValues([&](const std::shared_ptr<Solution>& other, const double* b) {
        // A distance is summed only while it can still come out below the nearest so far.
        measureAndConsider(other, squaredDistanceBelow(terms, a, b, nearest));
      });
    }
  } else {
    evaluatedSet->forEachSolution([&](const std::shared_ptr<Solution>& other) {
      if (other.get() == &best) return;
      consider(other, std::abs(best.getObjectiveValue() - other->getObjectiveValue()));
    });
  }
  return chosen;
}

}  // namespace vantorel
