// Regression: the least-squares fit of the objective over the newest evaluated solutions and
// the LP optimum of the fitted model.
//
// The fit solves X c = Y, X with one row per iteration of the window plus a leading zero row,
// columns (0, 1, x_1 .. x_n): column 0 stays zero and gets coefficient 0, column 1 is the
// intercept (the decomposition is given X without its zero row and column, see VTRegression2). The
// pseudo-inverse solve gives the minimum-norm fit of a rank-deficient window, and iterations missing from the
// window leave zero rows that do not disturb it.
#include "generators/Regression.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>

#include "generators/Provenance.h"
#include "mapping/SolutionMapper.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "numeric/SingularValueDecomposition.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/RegressionGeneratorData.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// The multiplier's ceiling and its growth per fit attempt.
constexpr double kMaxMultiplier = 5.0;
constexpr double kMultiplierGrowth = 1.5;

}  // namespace

Regression::Regression(VantorelDefinition& definition, double precision, RegressionGeneratorData& data)
    : SolutionGenerator(definition, precision),
      regressionData(data),
      numSolutions(toInt32(static_cast<double>(varList.size()) * searchParams->REGRESSION_MULT)) {}

bool Regression::isValidGenerator() const {
  return searchParams->bREGRESSIONANALYSIS && !modelVariables->hasPermutationVariable &&
         !modelVariables->hasOrVariables;
}

bool Regression::TimeForRegression() const {
  const std::int64_t due = static_cast<std::int64_t>(regressionData.lastRegressionIteration) +
                           static_cast<std::int64_t>(numSolutions);
  if (due >= vantorelDef->currentIteration) return false;
  return static_cast<std::int64_t>(varList.size()) <= searchParams->REGRESSION_MAX_VARIABLES;
}

void Regression::generateSolutions() {
  if (!isValidGenerator() || !TimeForRegression()) return;
  if (evaluatedSet == nullptr) return;
  const std::int32_t count = evaluatedSet->size();
  const std::int32_t start = count > numSolutions ? count - numSolutions : 0;
  if (count < 2) return;
  if (VTRegression2(start, count)) queueFittedOptimum();
  regressionData.lastRegressionIteration = vantorelDef->currentIteration;
  raiseMultiplier();
}

bool Regression::VTRegression2(std::int32_t start, std::int32_t end) {
  const std::size_t n = varList.size();
  if (end - start < 1) return fitEmptyWindow(end - start + 1);
  // The fit's matrix has a zero first row and a zero first column (coefficient 0, which the
  // fit never reports); the decomposition takes the rest, rows 1 .. and columns 1 .., as the
  // matrix these border (SingularValueDecomposition::ZeroBordered), and its solve gives the
  // bordered solve's coefficients 1 .. n + 1 bit for bit. Row r of the window is row r - 1
  // here, and the intercept's column is column 0.
  const auto m = static_cast<std::size_t>(static_cast<std::int64_t>(end) - start);
  // By columns, as the decomposition works on it: element (row, column) at column * m + row.
  std::vector<double> x(m * (n + 1), 0.0);
  std::vector<double> y(m, 0.0);
  const auto at = [m](std::size_t row, std::size_t column) { return column * m + row; };
  coefficients.assign(n + 1, 0.0);
  // The window's feasibility tests share one reading of the variable list: nothing changes the
  // variables while the window is read, and each answer is the one isFeasible gives without it.
  Solution::VariableValidityTest variables;
  variables.readVariables(*vantorelDef);
  std::size_t r = 0;
  for (std::int32_t i = start + 1; i <= end; ++i) {
    const std::shared_ptr<Solution> s = evaluatedSet->getSolutionAtIteration(i);
    if (!s) continue;
    x[at(r, 0)] = 1.0;
    for (std::size_t j = 0; j < n; ++j)
      x[at(r, 1 + j)] = s->varValues[static_cast<std::size_t>(varList[j]->id)];
    y[r] = s->getObjectiveValue();
    // A client's evaluated solution is filed unmapped and may break bounds, steps or
    // constraints; it is treated like an infeasible one (isFeasible tests validity first). A
    // value or objective that is not finite cannot be fitted either.
    if (!s->isFeasible(&variables)) return false;
    if (!std::isfinite(y[r])) return false;
    for (std::size_t j = 0; j < n; ++j) {
      if (!std::isfinite(x[at(r, 1 + j)])) return false;
    }
    ++r;
  }
  const std::vector<double> c =
      SingularValueDecomposition(std::move(x), static_cast<std::int32_t>(m), static_cast<std::int32_t>(n + 1),
                                 SingularValueDecomposition::ZeroBordered{})
          .solveColumn(y);
  for (std::size_t k = 0; k <= n; ++k) coefficients[k] = c[k];
  return true;
}

bool Regression::fitEmptyWindow(std::int64_t rows) {
  // The bordered matrix alone, decomposed as it is (no rows raise the decomposition's error, a
  // negative count the allocation's).
  const std::size_t n = varList.size();
  const auto m = static_cast<std::size_t>(rows);
  std::vector<double> x(m * (n + 2), 0.0);
  std::vector<double> y(m, 0.0);
  coefficients.assign(n + 1, 0.0);
  const std::vector<double> c =
      SingularValueDecomposition(std::move(x), static_cast<std::int32_t>(m), static_cast<std::int32_t>(n + 2))
          .solveColumn(y);
  for (std::size_t k = 0; k <= n; ++k) coefficients[k] = c[k + 1];
  return true;
}

void Regression::queueFittedOptimum() {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  {
    std::scoped_lock lock(vantorelDef->mappingLock);
    if (!vantorelDef->solutionMapper) vantorelDef->buildSolutionMapper();
    if (modelVariables->hasDesignVariables) setDesignVariablesBest(*candidate);
    if (!vantorelDef->solutionMapper->mapSolution(*candidate, std::span<const double>(coefficients))) return;
  }
  stampProvenance(*this, *candidate, SolutionGeneratorId::Regression);
  addUnevaluatedSolution(candidate);
}

void Regression::raiseMultiplier() {
  const double multiplier = searchParams->REGRESSION_MULT;
  if (std::isnan(multiplier)) return;
  const double raised = kMultiplierGrowth * multiplier;
  searchParams->REGRESSION_MULT = raised < kMaxMultiplier ? raised : kMaxMultiplier;
}

}  // namespace vantorel
