// A whole run of the standard factory through the driver's loop on a model whose constraint
// text has a stepped bound: the run moves through the steps by iteration and keeps handing
// out candidates after each of them, up to its iteration limit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::StandardRun;

TEST(SteppedConstraintRun, RunKeepsGoingAcrossTheBoundSteps) {
  constexpr std::int32_t kIterations = 300;
  StandardRun run(StandardRun::continuous(2, 0.0, 10.0), kIterations);
  auto constraint = std::make_shared<CVantorelStringConstraint>("c", "x0 + x1 <= 4, 8, 12");
  run.opt.addConstraint(constraint);
  run.opt.optimize();
  ASSERT_TRUE(constraint->isVariable);
  ASSERT_EQ(constraint->constraints.size(), 1u);
  EXPECT_EQ(constraint->constraints[0]->rhs, 12.0);
  ASSERT_EQ(run.evaluator.evaluated.size(), static_cast<std::size_t>(kIterations));
  EXPECT_EQ(run.def().terminationReason, static_cast<std::int32_t>(TerminationReason::IterationLimit));
  // Candidates past the first bound are handed out once the bound has moved on.
  std::size_t pastFirstBound = 0;
  for (const auto& s : run.evaluator.evaluated) {
    if (s->varValues[0] + s->varValues[1] > 4.0 + 1e-9) ++pastFirstBound;
  }
  EXPECT_GT(pastFirstBound, 0u);
}

}  // namespace
}  // namespace vantorel
