// The expression variable computes its value from the other variables of a solution.
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelStringVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

TEST(StringVariable, CalculatesItsValueFromTheSolution) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto k = addTo(definition, std::make_shared<CVantorelIntegerVariable>("k", 0.0, 5.0));
  auto total = addTo(definition, std::make_shared<CVantorelStringVariable>("total", "x * 2 + k"));
  auto half = addTo(definition, std::make_shared<CVantorelStringVariable>("half", "total / 2"));
  Solution solution(definition);
  solution.setVariableValue(x->id, 1.5);
  solution.setVariableValue(k->id, 4.0);
  total->calculateVariable(solution);
  half->calculateVariable(solution);
  EXPECT_EQ(solution.varValues[2], 7.0);
  EXPECT_EQ(solution.varValues[3], 3.5);
  // The expression is compiled on every call, so a changed text takes effect at once.
  total->expression = "max(x, k) - 1";
  total->calculateVariable(solution);
  EXPECT_EQ(solution.varValues[2], 3.0);

  solution.isLocked = true;
  expectEngineError([&] { total->calculateVariable(solution); }, -10000,
                    "Internal Vantorel Error. (Solution is locked because it is on a queue.)");
  EXPECT_EQ(solution.varValues[2], 3.0);
}

}  // namespace
}  // namespace vantorel
