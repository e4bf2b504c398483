// The bisection toward the run's best evaluated solution: its step count ceil(ln d) + 1, the
// halving between the feasible and the infeasible end, and its refusals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::setValues;

// x, y in [0, 10] and (unless left out) t, a tuple variable of three points, under the
// requirement x * x <= 4; the run's evaluated store holds the evaluated solutions filed.
class BisectionModel {
 public:
  explicit BisectionModel(bool withTuple = true) {
    addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    if (withTuple) {
      addTo(definition, std::make_shared<CVantorelTupleVariable>(
                            "t", std::vector<std::vector<double>>{{0.0, 0.0}, {1.0, 1.0}, {4.0, 4.0}}));
    }
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    definition.objective = cost;
    definition.singleObjs = {cost};
    auto text = std::make_shared<CVantorelStringConstraint>("", "x * x <= 4");
    text->vantorelDef = &definition;
    definition.constraintStrings.push_back(text);
    definition.initializeStringConstraint(*text);
    definition.buildVariableLists();
    definition.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(definition);
  }

  // Files an evaluated solution with those values.
  void fileBest(double x, double y, double t = 1.0) {
    if (definition.allVariables.size() > 2) {
      test::fileEvaluated(definition, *cost, {x, y, t});
    } else {
      test::fileEvaluated(definition, *cost, {x, y});
    }
  }

  VantorelDefinition definition;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

class BisectionTest : public ::testing::Test, public BisectionModel {};

TEST(Bisection, HalvesCeilLogDPlusOneTimes) {
  struct Case {
    double best;
    double candidate;
    bool mapped;
    double expected;
  };
  const Case cases[] = {
      {1.8, 2.1, false, 2.1},   // d = 0.3 <= 1/e: no step
      {1.6, 2.1, true, 1.85},   // d = 0.5: one step, feasible
      {1.8, 2.3, false, 2.3},   // one step, infeasible: the bisection never left the best
      {0.0, 3.0, true, 1.875},  // d = 3: three steps, 1.5 then 2.25 (out) then 1.875
      {2.0, 2.0, false, 2.0},   // d = 0: the candidate is the best (and feasible: nothing to do)
  };
  for (const Case& c : cases) {
    BisectionModel model(false);
    model.fileBest(c.best, 1.0);
    Solution candidate(model.definition);
    setValues(candidate, {c.candidate, 1.0});
    EXPECT_EQ(candidate.mapNonlinearFast(0.01), c.mapped) << c.best << " " << c.candidate;
    EXPECT_EQ(candidate.varValues[0], c.expected) << c.best << " " << c.candidate;
  }
}

TEST_F(BisectionTest, NeedsAFeasibleBestSolution) {
  Solution candidate(definition);
  setValues(candidate, {3.0, 1.0, 1.0});
  EXPECT_FALSE(candidate.mapNonlinearFast(0.01));
  fileBest(2.5, 1.0, 1.0);  // violates x * x <= 4
  EXPECT_FALSE(candidate.mapNonlinearFast(0.01));
  EXPECT_EQ(candidate.varValues, (std::vector<double>{3.0, 1.0, 1.0}));
}

TEST_F(BisectionTest, TupleNumbersOutsideOneToCountRefuse) {
  fileBest(0.0, 1.0, 1.0);
  struct Case {
    double tuple;
    bool mapped;
  };
  // 0 and 4 name no stored tuple (0 would read row -1); 3 does. Its midpoints with (0, 0) are
  // nearest to tuple 2, then (a failed projection of the infeasible middle leaves the tuple in
  // step units, 1) tuple 1.
  const Case cases[] = {{0.0, false}, {4.0, false}, {-2.0, false}, {3.0, true}};
  for (const Case& c : cases) {
    Solution candidate(definition);
    setValues(candidate, {3.0, 1.0, c.tuple});
    EXPECT_EQ(candidate.mapNonlinearFast(0.01), c.mapped) << c.tuple;
    if (c.mapped) {
      EXPECT_EQ(candidate.varValues[0], 1.875);
      EXPECT_EQ(candidate.varValues[2], 1.0);
    } else {
      EXPECT_EQ(candidate.varValues, (std::vector<double>{3.0, 1.0, c.tuple})) << c.tuple;
    }
  }
}

TEST_F(BisectionTest, TupleLeftInStepUnitsByAFailedProjectionRefuses) {
  fileBest(0.0, 1.0, 1.0);
  Solution candidate(definition);
  setValues(candidate, {3.0, 1.0, 1.0});
  // The second middle (2.25) is infeasible and its failed projection leaves t at step 0, which
  // names no tuple: the third step refuses instead of reading before the first tuple.
  EXPECT_FALSE(candidate.mapNonlinearFast(0.01));
  EXPECT_EQ(candidate.varValues, (std::vector<double>{3.0, 1.0, 1.0}));
}

TEST(MapToFeasible, CountsInputRequirementsOnlyWithNonlinearHandling) {
  struct Case {
    bool handle;
    double x;
    bool mapped;
  };
  // Without an evaluated solution the bisection cannot repair x = 3 (x * x <= 4 violated).
  const Case cases[] = {{true, 3.0, false}, {false, 3.0, true}, {true, 1.5, true}, {false, 1.5, true}};
  for (const Case& c : cases) {
    BisectionModel model(false);
    model.definition.searchParams->bHANDLE_NONLINEAR = c.handle;
    Solution candidate(model.definition);
    setValues(candidate, {c.x, 1.0});
    EXPECT_EQ(candidate.mapToFeasible(0.01), c.mapped) << c.handle << " " << c.x;
    EXPECT_EQ(candidate.varValues[0], c.x);
  }
}

TEST(MapToFeasibleWithMIP, StillInvalidAfterTwoProjectionsFails) {
  BisectionModel model(false);
  auto x = model.definition.allVariables[0];
  test::addRow<CVantorelLEConstraint>(model.definition, {{x, 1.0}}, 5.0);
  test::installMapper(model.definition);
  Solution candidate(model.definition);
  setValues(candidate, {6.0, 1.0});
  // Both projections meet x <= 5 but not the requirement x * x <= 4.
  EXPECT_FALSE(candidate.mapToFeasibleWithMIP(0.01));
  EXPECT_NEAR(candidate.varValues[0], 5.0, 1e-9);
}

}  // namespace
}  // namespace vantorel
