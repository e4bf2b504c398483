// The LP of the linear objective: the objective row and sense it loads, the optimum and
// objective value it writes, and the results it counts as feasible.
#include "mapping/LinearSolver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MappingModel.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::MappingModel;

// x continuous in [0, 10], y in steps of 0.5 from 1 to 5, x + y <= limit, and an objective.
class LinearModel {
 public:
  // Since y is at least 1, a limit below 1 makes the model infeasible. The order of adding fixes
  // the positions: x is value 0 and LP column 1, y is value 1 and column 2.
  explicit LinearModel(double limit) {
    x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = m.add(std::make_shared<CVantorelDiscreteVariable>("y", 1.0, 5.0, 0.5));
    m.constraint(0, {{x, 1.0}, {y, 1.0}}, limit);
  }

  // The text is checked against the definition before use() prepares the model. The objective is
  // returned so that a test can ask a solution for its value.
  std::shared_ptr<CVantorelStringObjective> expression(const std::string& text, bool minimize) {
    auto objective = std::make_shared<CVantorelStringObjective>("cost", text, minimize);
    objective->checkExpression(&m.definition);
    use(objective);
    return objective;
  }

  // Sets the objective both as the run's objective and as its one single objective, then prepares
  // the model. It must run before a solver's Init(), which relies on the numbered columns and
  // rows.
  void use(const std::shared_ptr<CVantorelSingleObjective>& objective) {
    m.definition.objective = objective;
    m.definition.singleObjs = {objective};
    m.prepare();
  }

  MappingModel m;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelDiscreteVariable> y;
};

TEST(LinearSolver, ExpressionObjectivesLoadTheSenseAndCoefficientsInSteps) {
  // Maximising sets m_Minimize false; y's coefficient is taken per step of 0.5; the optimum
  // of "y" is column 3 from the lower bound 1, written as 2.5.
  struct Case {
    const char* expression;
    bool minimize;
    double limit;
    double coefficientX, coefficientY;
    // column is the LP value of y in steps, y the value written to the solution. In the first case
    // 6 steps give 1 + 6 * 0.5 = 4, and the objective is 0 + 2 * 4 = 8.
    double column, y, objective;
  } cases[] = {
      {"x + 2*y", false, 4.0, 1.0, 1.0, 6.0, 4.0, 8.0},
      {"y", false, 2.7, 0.0, 0.5, 3.0, 2.5, 2.5},
      {"3*x + y", true, 4.0, 3.0, 0.5, 0.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    LinearModel model(c.limit);
    auto objective = model.expression(c.expression, c.minimize);
    LinearSolver solver(model.m.definition, "LinearSolver");
    solver.Init();
    EXPECT_EQ(solver.m_Minimize, c.minimize) << c.expression;
    EXPECT_FALSE(solver.m_TargetValueSet) << c.expression;
    // Row 0 of the matrix holds the objective. In the first case y's coefficient 2 becomes 2 * 0.5
    // = 1 per step.
    EXPECT_EQ(solver.m_ConstraintCoefficient[0][1], c.coefficientX) << c.expression;
    EXPECT_EQ(solver.m_ConstraintCoefficient[0][2], c.coefficientY) << c.expression;
    auto s = model.m.solution({});
    solver.SolveLinearProblem(*s);
    ASSERT_TRUE(solver.m_bFeasible) << c.expression;
    EXPECT_EQ(solver.LIMPIV, 25000000);
    EXPECT_NEAR(solver.BestSolution[2], c.column, 1e-9) << c.expression;
    // Compared exactly although the column above may be off by 1e-9: the written value has to lie
    // on the grid of steps.
    EXPECT_EQ(s->varValues[1], c.y) << c.expression;
    // With "y" as objective x has no weight, and the limit 2.7 leaves it free between 0 and 0.2,
    // so its value is not checked there.
    if (c.coefficientX != 0.0) {
      EXPECT_NEAR(s->varValues[0], 0.0, 1e-9) << c.expression;
    }
    EXPECT_NEAR(s->getObjectiveValue(*objective), c.objective, 1e-9) << c.expression;
  }
}

TEST(LinearSolver, OtherSingleObjectivesTakeTheSolversObjectiveValue) {
  LinearModel model(4.0);
  // This objective has no expression to take coefficients from, so row 0 stays zero and any
  // feasible point is optimal. The test therefore checks that the row holds, not a particular
  // optimum.
  auto objective = std::make_shared<CVantorelUserControlledObjective>("cost", false);
  model.use(objective);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  EXPECT_FALSE(solver.m_Minimize);
  EXPECT_EQ(solver.m_ConstraintCoefficient[0][1], 0.0);
  EXPECT_EQ(solver.m_ConstraintCoefficient[0][2], 0.0);
  auto s = model.m.solution({});
  solver.SolveLinearProblem(*s);
  ASSERT_TRUE(solver.m_bFeasible);
  EXPECT_EQ(s->getObjectiveValue(*objective), solver.BestSolution[0]);
  EXPECT_LE(s->varValues[0] + s->varValues[1], 4.0 + 1e-9);
}

TEST(LinearSolver, OnlyTheSolvedResultCodesMakeItFeasible) {
  for (const test::ResultCodeCase& c : test::kResultCodeCases) {
    LinearModel model(4.0);
    model.expression("x + 2*y", false);
    test::ResultCodeMapper<LinearSolver> solver(model.m.definition, "LinearSolver", c.code);
    solver.Init();
    // The start value 2 of y differs from the optimum 4, so the check below tells a written
    // solution from an untouched one.
    auto s = model.m.solution({7.0, 2.0});
    solver.SolveLinearProblem(*s);
    EXPECT_EQ(solver.m_bFeasible, c.solved) << toString(c.code);
    EXPECT_EQ(s->varValues[1], c.solved ? 4.0 : 2.0) << toString(c.code);
  }
}

TEST(LinearSolver, InfeasibleRowsLeaveTheSolutionUntouched) {
  // The limit 0.5 lies below y's smallest value 1, so x + y <= 0.5 has no solution.
  LinearModel model(0.5);
  model.expression("x + y", true);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  auto s = model.m.solution({7.0, 2.0});
  solver.SolveLinearProblem(*s);
  EXPECT_FALSE(solver.m_bFeasible);
  // The values 7 and 2 were set before the solve; a solver that wrote its result without checking
  // feasibility would replace them.
  EXPECT_EQ(s->varValues[0], 7.0);
  EXPECT_EQ(s->varValues[1], 2.0);
}

TEST(LinearSolver, NonlinearExpressionIsRefusedAtInit) {
  LinearModel model(4.0);
  // Checking the expression accepts the product. The refusal comes only when Init() asks the
  // objective for its linear coefficients.
  model.expression("x * y", true);
  LinearSolver solver(model.m.definition, "LinearSolver");
  expectEngineError(
      [&] { solver.Init(); }, -10000,
      "Internal Vantorel Error. (CVantorelStringObjective.GetCoefficientAt(): Objective is not linear)");
}

}  // namespace
}  // namespace vantorel
