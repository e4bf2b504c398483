// The whole-model LP generator: nothing for a nonlinear model, the optimum queued under id 50
// with succeededLP when the solve stays within its pivot limit, and code 12 with -1201 when
// the constraints cannot hold.
#include "generators/LPSolutionGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lp/LpResultCode.h"
#include "mapping/LinearSolver.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "search/TerminationReason.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using test::GeneratorRunModel;

// x, y in [0, 10] with the row x + y <= 12 (or x + y >= 30, which cannot hold), and, when
// linear, the maximised objective x + 2y, whose optimum is (2, 10).
struct LinearRun {
  explicit LinearRun(bool linear, bool infeasible = false) {
    x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = run.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    std::shared_ptr<CVantorelConstraint> row;
    if (infeasible) {
      row = std::make_shared<CVantorelGEConstraint>(30.0);
    } else {
      row = std::make_shared<CVantorelLEConstraint>(12.0);
    }
    row->AddVariable(x, 1.0);
    row->AddVariable(y, 1.0);
    x->isInConstraint = true;
    y->isInConstraint = true;
    run.def.currentConstraints.push_back(row);
    if (linear) {
      auto objective = std::make_shared<CVantorelStringObjective>("cost", "x + 2*y", false);
      objective->checkExpression(&run.def);
      run.def.objective = objective;
      run.def.singleObjs = {objective};
    }
    run.prepare();
  }

  GeneratorRunModel run;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
};

// A solver whose successful solves end with the given code, as a solve that passes its pivot
// limit ends.
class PastLimitSolver : public LinearSolver {
 public:
  using LinearSolver::LinearSolver;

 protected:
  void solveLoaded(const std::string& label, bool firstIntegerFeasible) override {
    LinearSolver::solveLoaded(label, firstIntegerFeasible);
    if (m_Result == static_cast<int>(LpResultCode::Solved))
      m_Result = static_cast<int>(LpResultCode::SolvedPastLimit);
  }
};

class PastLimitGenerator : public LPSolutionGenerator {
 public:
  using LPSolutionGenerator::LPSolutionGenerator;

 protected:
  std::unique_ptr<LinearSolver> makeLinearSolver() override {
    return std::make_unique<PastLimitSolver>(*vantorelDef, "LinearSolver");
  }
};

TEST(LPSolutionGenerator, NonlinearModelHasNoEffect) {
  LinearRun model(false);
  model.run.def.terminationReason = 1;
  LPSolutionGenerator(model.run.def, 0.01).SolveLinearProblem();
  EXPECT_EQ(model.run.queued(), 0);
  EXPECT_FALSE(model.run.def.succeededLP);
  EXPECT_EQ(model.run.def.terminationReason, 1);
}

TEST(LPSolutionGenerator, LinearModelQueuesTheOptimumAndSucceeds) {
  LinearRun model(true);
  model.run.def.currentIteration = 9;
  LPSolutionGenerator(model.run.def, 0.01).SolveLinearProblem();
  ASSERT_EQ(model.run.queued(), 1);
  const Solution& s = *model.run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(s, *model.x), 2.0);
  EXPECT_EQ(GeneratorRunModel::value(s, *model.y), 10.0);
  ASSERT_TRUE(s.solutionInfo);
  EXPECT_EQ(s.solutionInfo->algorithm, toInt(SolutionGeneratorId::LpGenerated));
  EXPECT_EQ(s.solutionInfo->iteration, 0);
  EXPECT_EQ(s.solutionInfo->permutationAlgorithm, -1);
  EXPECT_FALSE(s.solutionInfo->referenceSet.has_value());
  EXPECT_TRUE(model.run.def.succeededLP);
}

TEST(LPSolutionGenerator, SolvePastThePivotLimitQueuesWithoutSucceeding) {
  LinearRun model(true);
  PastLimitGenerator(model.run.def, 0.01).SolveLinearProblem();
  EXPECT_EQ(model.run.queued(), 1);
  EXPECT_FALSE(model.run.def.succeededLP);
}

TEST(LPSolutionGenerator, InfeasibleRowsStoreCode12AndRaise) {
  // The code becomes 12 from 0 or 1; any other code is kept; the error comes in every case.
  struct Case {
    std::int32_t before, after;
  } cases[] = {{0, 12}, {1, 12}, {6, 6}, {10, 10}};
  for (const Case& c : cases) {
    LinearRun model(true, true);
    model.run.def.terminationReason = c.before;
    expectEngineError([&] { LPSolutionGenerator(model.run.def, 0.01).SolveLinearProblem(); }, -1201,
                      "Constraints are infeasible.");
    EXPECT_EQ(model.run.def.terminationReason, c.after) << c.before;
    EXPECT_EQ(model.run.queued(), 0);
    EXPECT_FALSE(model.run.def.succeededLP);
  }
}

}  // namespace
}  // namespace vantorel
