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

constexpr int kSolved = static_cast<int>(LpResultCode::Solved);

// A linear solver whose successful solves end with a given result code.
class ResultSolver : public LinearSolver {
 public:
  ResultSolver(VantorelDefinition& def, int code) : LinearSolver(def, "LinearSolver"), code_(code) {}

 protected:
  void solveLoaded(const std::string& label, bool firstIntegerFeasible) override {
    LinearSolver::solveLoaded(label, firstIntegerFeasible);
    if (m_Result == kSolved) m_Result = code_;
  }

 private:
  int code_;
};

// x continuous in [0, 10], y in steps of 0.5 from 1 to 5, x + y <= limit, and an objective.
class LinearModel {
 public:
  explicit LinearModel(double limit) {
    x = m.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = m.add(std::make_shared<CVantorelDiscreteVariable>("y", 1.0, 5.0, 0.5));
    m.constraint(0, {{x, 1.0}, {y, 1.0}}, limit);
  }

  std::shared_ptr<CVantorelStringObjective> expression(const std::string& text, bool minimize) {
    auto objective = std::make_shared<CVantorelStringObjective>("cost", text, minimize);
    objective->checkExpression(&m.definition);
    use(objective);
    return objective;
  }

  void use(const std::shared_ptr<CVantorelSingleObjective>& objective) {
    m.definition.objective = objective;
    m.definition.singleObjs = {objective};
    m.prepare();
  }

  MappingModel m;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelDiscreteVariable> y;
};

TEST(LinearSolver, MaximisingLoadsTheSenseAndTheCoefficientsInSteps) {
  LinearModel model(4.0);
  auto objective = model.expression("x + 2*y", false);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  EXPECT_FALSE(solver.m_Minimize);
  EXPECT_FALSE(solver.m_TargetValueSet);
  EXPECT_EQ(solver.m_ConstraintCoefficient[0][1], 1.0);
  EXPECT_EQ(solver.m_ConstraintCoefficient[0][2], 1.0);
  EXPECT_EQ(solver.LIMPIV, 25000000);
  auto s = model.m.solution({});
  solver.SolveLinearProblem(*s);
  ASSERT_TRUE(solver.m_bFeasible);
  EXPECT_NEAR(s->varValues[0], 0.0, 1e-9);
  EXPECT_EQ(s->varValues[1], 4.0);
  EXPECT_NEAR(s->getObjectiveValue(*objective), 8.0, 1e-9);
}

TEST(LinearSolver, ColumnThreeFromLowerBoundOneInHalfStepsIsTwoAndAHalf) {
  LinearModel model(2.7);
  model.expression("y", false);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  EXPECT_EQ(solver.m_ConstraintCoefficient[0][2], 0.5);
  auto s = model.m.solution({});
  solver.SolveLinearProblem(*s);
  ASSERT_TRUE(solver.m_bFeasible);
  EXPECT_NEAR(solver.BestSolution[2], 3.0, 1e-9);
  EXPECT_EQ(s->varValues[1], 2.5);
}

TEST(LinearSolver, MinimisingAnExpressionKeepsTheMinimizeSense) {
  LinearModel model(4.0);
  auto objective = model.expression("3*x + y", true);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  EXPECT_TRUE(solver.m_Minimize);
  auto s = model.m.solution({});
  solver.SolveLinearProblem(*s);
  ASSERT_TRUE(solver.m_bFeasible);
  EXPECT_NEAR(s->varValues[0], 0.0, 1e-9);
  EXPECT_EQ(s->varValues[1], 1.0);
  EXPECT_NEAR(s->getObjectiveValue(*objective), 1.0, 1e-9);
}

TEST(LinearSolver, OtherSingleObjectivesTakeTheSolversObjectiveValue) {
  LinearModel model(4.0);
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
  struct Case {
    LpResultCode code;
    bool feasible;
  } cases[] = {
      {LpResultCode::Solved, true},
      {LpResultCode::SolvedPastLimit, true},
      {LpResultCode::Failed, false},
      {LpResultCode::Infeasible, false},
      {LpResultCode::UnboundedOrStopped, false},
  };
  for (const Case& c : cases) {
    LinearModel model(4.0);
    model.expression("x + 2*y", false);
    ResultSolver solver(model.m.definition, static_cast<int>(c.code));
    solver.Init();
    auto s = model.m.solution({7.0, 2.0});
    solver.SolveLinearProblem(*s);
    EXPECT_EQ(solver.m_bFeasible, c.feasible) << toString(c.code);
    EXPECT_EQ(s->varValues[1], c.feasible ? 4.0 : 2.0) << toString(c.code);
  }
}

TEST(LinearSolver, InfeasibleRowsLeaveTheSolutionUntouched) {
  LinearModel model(0.5);
  model.expression("x + y", true);
  LinearSolver solver(model.m.definition, "LinearSolver");
  solver.Init();
  auto s = model.m.solution({7.0, 2.0});
  solver.SolveLinearProblem(*s);
  EXPECT_FALSE(solver.m_bFeasible);
  EXPECT_EQ(s->varValues[0], 7.0);
  EXPECT_EQ(s->varValues[1], 2.0);
}

TEST(LinearSolver, NonlinearExpressionIsRefusedAtInit) {
  LinearModel model(4.0);
  model.expression("x * y", true);
  LinearSolver solver(model.m.definition, "LinearSolver");
  expectEngineError(
      [&] { solver.Init(); }, -10000,
      "Internal Vantorel Error. (CVantorelStringObjective.GetCoefficientAt(): Objective is not linear)");
}

}  // namespace
}  // namespace vantorel
