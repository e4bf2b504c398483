// Regression: fits a linear model of the objective to the most recently evaluated solutions by
// least squares and proposes the point that optimises the fitted model over the variable
// bounds and the linear constraints, found by the run's solution mapper as an LP/MIP.
//
// The window and the spacing between fits are numSolutions = n * REGRESSION_MULT solutions
// (n the size of the variable list); every fit attempt raises the run's REGRESSION_MULT by
// half, up to 5. The factory's RegressionGeneratorData remembers when the last fit was made.
// A window holding a solution that is not feasible, or not valid for its variables and
// constraints (a client's evaluated solution is filed unmapped), or whose numbers are not
// finite, gives no fit and no candidate; the attempt still counts.
//
// Threads: a Regression serves one call on the thread that asks the factory for solutions;
// the evaluated set is locked while its size is read and while each solution is fetched, the
// fitted optimum is solved under mappingLock, and the candidate takes the base's queueing
// path. The parameter update is a plain write on the run's parameter object.
#pragma once

#include <cstdint>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class RegressionGeneratorData;
class VantorelDefinition;

class Regression : public SolutionGenerator {
 public:
  // Keeps the record and computes numSolutions from the current REGRESSION_MULT.
  Regression(VantorelDefinition& definition, double precision, RegressionGeneratorData& data);

  // One fit when it is due, its optimum queued (at the head while isHead is set), then the
  // record and the multiplier updated.
  void generateSolutions();
  // bREGRESSIONANALYSIS on, and neither a permutation variable nor an or-selector.
  bool isValidGenerator() const;
  // Whether numSolutions iterations have passed since the last fit, with at most
  // REGRESSION_MAX_VARIABLES variables.
  bool TimeForRegression() const;
  // Fits coefficients over the evaluated solutions of iterations start + 1 .. end; false, with
  // coefficients all zero, when one of them is not feasible, not valid or not finite.
  bool VTRegression2(std::int32_t start, std::int32_t end);

  // The last fit: entry 0 the intercept, entry k the slope of the k-th variable.
  std::vector<double> coefficients;
  RegressionGeneratorData& regressionData;
  std::int32_t numSolutions;

 private:
  // The fitted model's optimum as a new stamped candidate, queued; nothing when the mapper
  // finds no optimum.
  void queueFittedOptimum();
  // VTRegression2's fit of a window of no iterations (end - start + 1 rows of the bordered
  // matrix, at most one).
  bool fitEmptyWindow(std::int64_t rows);
  // The multiplier after one more fit attempt: half as large again, at most 5 (NaN stays).
  void raiseMultiplier();
};

}  // namespace vantorel
