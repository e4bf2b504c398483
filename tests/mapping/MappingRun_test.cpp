// The mapping inside a run the driver set up: infeasible linear rows end the set-up, feasible
// ones tighten the bounds, and every candidate that the full mapping accepts meets the linear
// rows and the nonlinear input requirements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

// x, y in [0, 10] with one linear row over x + y and the text constraint x * x <= 2.
template <typename Row>
void addModel(Optimization& opt, double rhs) {
  auto x = std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0);
  auto y = std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0);
  opt.addVariable(x);
  opt.addVariable(y);
  auto row = std::make_shared<Row>(rhs);
  row->AddVariable(x, 1.0);
  row->AddVariable(y, 1.0);
  opt.addConstraint(std::shared_ptr<CVantorelConstraint>(row));
  opt.addConstraint(std::make_shared<CVantorelStringConstraint>("", "x * x <= 2"));
  opt.addObjective(std::make_shared<CVantorelUserControlledObjective>("cost", true));
}

TEST(MappingRun, InfeasibleLinearRowsEndTheSetUpWithCode12) {
  test::SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  addModel<CVantorelGEConstraint>(opt, 30.0);
  test::expectEngineError([&] { opt.initializeOptimize(); }, -1201, "Constraints are infeasible.");
  EXPECT_EQ(opt.vantorelDef->terminationReason, 12);
  EXPECT_FALSE(opt.isInitialized);
}

TEST(MappingRun, AcceptedCandidatesMeetEveryConstraint) {
  test::SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  addModel<CVantorelLEConstraint>(opt, 4.0);
  opt.initializeOptimize();
  VantorelDefinition& def = *opt.vantorelDef;
  // The run starts with the bounds the linear row allows.
  for (const auto& v : {def.allVariables[0], def.allVariables[1]}) {
    EXPECT_EQ(v->lowerBound, 0.0) << v->name;
    EXPECT_NEAR(v->upperBound, 4.0, 1e-9) << v->name;
  }
  // A feasible evaluated solution for the bisection to head for.
  test::fileEvaluated(def, *def.objective, {1.0, 1.0});

  std::int32_t accepted = 0;
  std::int32_t moved = 0;
  for (double x = 0.0; x <= 10.0; x += 1.25) {
    for (double y = 0.0; y <= 10.0; y += 2.5) {
      Solution candidate(def);
      candidate.setVariableValue(0, x);
      candidate.setVariableValue(1, y);
      if (!candidate.mapToFeasible(0.01)) continue;
      ++accepted;
      if (candidate.varValues[0] != x || candidate.varValues[1] != y) ++moved;
      const double cx = candidate.varValues[0];
      const double cy = candidate.varValues[1];
      EXPECT_TRUE(candidate.isValidSolution()) << x << " " << y;
      EXPECT_LE(cx + cy, 4.0 + 1e-5) << x << " " << y;
      EXPECT_LE(cx * cx, 2.0 + 1e-9) << x << " " << y;
      EXPECT_GE(cx, 0.0);
      EXPECT_GE(cy, 0.0);
    }
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(moved, 0);
  EXPECT_EQ(def.optimizationType.load(), VantorelDefinition::OptimizationType::STANDARD);
}

}  // namespace
}  // namespace vantorel
