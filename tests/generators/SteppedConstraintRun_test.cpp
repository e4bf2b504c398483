// A whole run of the standard factory through the driver's loop on a model whose constraint
// text has a stepped bound: the run moves through the steps by iteration and keeps handing
// out candidates after each of them, up to its iteration limit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelStringConstraint.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::StandardRun;

struct SteppedCase {
  std::string name;
  std::string text;
  bool linear;
};

class SteppedConstraintRun : public ::testing::TestWithParam<SteppedCase> {};

// Steps are due at iterations 100 and 200 of 300; each one changes the bound, which resets the
// generation state, and the run goes on to its limit.
TEST_P(SteppedConstraintRun, RunKeepsGoingAcrossTheBoundSteps) {
  const SteppedCase& c = GetParam();
  constexpr std::int32_t kIterations = 300;
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), kIterations);
  auto constraint = std::make_shared<CVantorelStringConstraint>("c", c.text);
  run.opt.addConstraint(constraint);
  run.opt.optimize();
  ASSERT_TRUE(constraint->isVariable);
  EXPECT_EQ(constraint->isLinear, c.linear);
  EXPECT_EQ(constraint->solveRHS(*run.evaluator.evaluated.back(), 1), 12.0);
  ASSERT_EQ(run.evaluator.evaluated.size(), static_cast<std::size_t>(kIterations));
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
  // Candidates past the first bound are handed out once the bound has moved on.
  std::size_t pastFirstBound = 0;
  for (const auto& s : run.evaluator.evaluated) {
    if (constraint->solveLHS(*s, 1) > 4.0 + 1e-9) ++pastFirstBound;
  }
  EXPECT_GT(pastFirstBound, 0u);
}

INSTANTIATE_TEST_SUITE_P(Driver, SteppedConstraintRun,
                         ::testing::Values(SteppedCase{"Linear", "x0 + x1 <= 4, 8, 12", true},
                                           SteppedCase{"Nonlinear", "x0 * x1 <= 4, 8, 12", false}),
                         [](const ::testing::TestParamInfo<SteppedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vantorel
