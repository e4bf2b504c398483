// The driver's record of suggested solutions: the flags, the list, the variables' suggested
// values, and a solution shorter than the variable list.
#include <gtest/gtest.h>

#include <memory>

#include "model/CVantorelContinuousVariable.h"
#include "search/CVantorelSolution.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

TEST(OptimizationSuggestions, RecordsFlagsAndSuggestedValues) {
  Optimization opt;
  auto x = std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0);
  auto y = std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0);
  opt.addVariable(x);
  opt.addVariable(y);
  struct Case {
    bool evaluated;
    bool required;
  };
  const Case cases[] = {{false, false}, {true, true}, {false, true}};
  double value = 1.0;
  for (const Case& c : cases) {
    CVantorelSolution suggestion = opt.createSolution();
    suggestion.solution->setVariableValue(0, value);
    suggestion.solution->setVariableValue(1, value + 0.5);
    opt.addSuggestedSolution(suggestion, c.evaluated, c.required);
    EXPECT_EQ(opt.vantorelDef->suggestedSolutions.back(), suggestion.solution);
    EXPECT_EQ(suggestion.solution->suggestedEvaluated, c.evaluated);
    EXPECT_EQ(suggestion.solution->ignoreMapping, c.required);
    EXPECT_EQ(x->suggestedValue, value);
    EXPECT_EQ(y->suggestedValue, value + 0.5);
    // The next solution starts from the latest suggestion.
    EXPECT_EQ(opt.createSolution().solution->varValues, suggestion.solution->varValues);
    value += 2.0;
  }
  EXPECT_EQ(opt.vantorelDef->suggestedSolutions.size(), 3u);
}

TEST(OptimizationSuggestions, VariableBeyondTheSolutionKeepsItsSuggestedValue) {
  Optimization opt;
  opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  CVantorelSolution early = opt.createSolution();
  early.solution->setVariableValue(0, 2.0);
  // A variable added to the definition after the solution was made (as set-up adds
  // selectors) has no value in it.
  auto later = std::make_shared<CVantorelContinuousVariable>("z", 0.0, 4.0);
  later->id = 1;
  opt.vantorelDef->addVariable(later);
  const double before = later->suggestedValue;
  opt.addSuggestedSolution(early, false, false);
  EXPECT_EQ(opt.vantorelDef->allVariables[0]->suggestedValue, 2.0);
  EXPECT_EQ(later->suggestedValue, before);
}

}  // namespace
}  // namespace vantorel
