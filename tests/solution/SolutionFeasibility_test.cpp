// The evaluation outcome of a solution: completion, the timer, rejection, validity of values
// and constraints, requirements on inputs, feasibility, deviations and objective comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<CVantorelDualRequirement> requirementOn(double lower, double upper, double tolerance,
                                                        bool onOutputs = true) {
  auto r = std::make_shared<CVantorelDualRequirement>();
  r->lowerBound = lower;
  r->upperBound = upper;
  r->boundTolerance = tolerance;
  r->hasUserVariables = onOutputs;
  r->isPenalized = true;
  return r;
}

// x in [0, 10] and an output; the caller's objective "cost"; a requirement [0, 8] with
// tolerance 0.5 on an evaluated value.
class FeasibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.singleObjs = {cost};
    bounded = requirementOn(0.0, 8.0, 0.5);
    def.addRequirement(bounded);
    def.buildVariableLists();
  }

  std::unique_ptr<Solution> evaluated(double requirementValue, double objective = 1.0) {
    auto s = std::make_unique<Solution>(def);
    s->setVariableValue(0, 2.0);
    s->setObjectiveValue(*cost, objective);
    s->setRequirementValue(*bounded, requirementValue);
    s->isEvaluated = true;
    return s;
  }

  // Files the two requirements as the members of one or-requirement of the definition.
  void addOrRequirement(const std::shared_ptr<CVantorelDualRequirement>& low,
                        const std::shared_ptr<CVantorelDualRequirement>& high) {
    low->isInOrRequirement = high->isInOrRequirement = true;
    auto either = std::make_shared<CVantorelOrRequirement>();
    either->requirements = {low, high};
    def.orRequirements.push_back(either);
    def.addRequirement(low);
    def.addRequirement(high);
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  std::shared_ptr<CVantorelDualRequirement> bounded;
};

TEST_F(FeasibilityTest, ToleranceWidensTheBoundsButDeviationIsFromTheBound) {
  struct Case {
    double value;
    bool feasible;
    double deviation;
  };
  const Case cases[] = {{8.25, true, 0.0},  {8.75, false, 0.75}, {-0.5, true, 0.0},
                        {-1.0, false, 1.0}, {4.0, true, 0.0},    {kNaN, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto s = evaluated(c.value);
    EXPECT_EQ(s->isFeasible(), c.feasible);
    EXPECT_EQ(s->getAbsoluteDeviation(*bounded, 0.0, 8.0), c.deviation);
  }
}

TEST_F(FeasibilityTest, PercentDeviationScalesByTheRangeSeen) {
  auto s = evaluated(30.0);
  // No value seen yet: range 100.
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 0.2);
  s->setRequirementValue(*bounded, 1000.0);
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 0.99);
  // Smallest and largest seen both 5: range 2 * 5 + 100.
  bounded->minValue = 5.0;
  bounded->maxValue = 5.0;
  s->setRequirementValue(*bounded, 21.0);
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 11.0 / 110.0);
  bounded->minValue = -20.0;
  bounded->maxValue = 30.0;
  s->setRequirementValue(*bounded, -5.0);
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 0.1);
  s->setRequirementValue(*bounded, 10.4);  // within the tolerance
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 0.0);
  s->setRequirementValue(*bounded, kNaN);
  EXPECT_EQ(s->getPercentDeviation(*bounded, 0.0, 10.0), 0.0);
}

TEST_F(FeasibilityTest, OrRequirementNeedsOneMember) {
  auto low = requirementOn(0.0, 1.0, 0.0);
  auto high = requirementOn(5.0, 6.0, 0.0);
  addOrRequirement(low, high);
  struct Case {
    double value;
    bool feasible;
  };
  for (const Case c : {Case{5.5, true}, Case{3.0, false}, Case{0.5, true}, Case{kNaN, false}}) {
    SCOPED_TRACE(c.value);
    auto s = evaluated(4.0);
    s->setRequirementValue(*low, c.value);
    s->setRequirementValue(*high, c.value);
    EXPECT_EQ(s->isFeasible(), c.feasible);
  }
  // A soft member meets the or-requirement.
  high->isSoft = true;
  auto s = evaluated(4.0);
  s->setRequirementValue(*low, 3.0);
  s->setRequirementValue(*high, 3.0);
  EXPECT_TRUE(s->isFeasible());
}

TEST_F(FeasibilityTest, OrMemberWithNaNToleranceDoesNotMeetTheOrRequirement) {
  // A member meets the or-requirement only when its value lies within both widened bounds; a
  // comparison with a NaN bound answers no, so such a member never meets it.
  auto low = requirementOn(0.0, 1.0, kNaN);
  auto high = requirementOn(5.0, 6.0, 0.0);
  addOrRequirement(low, high);
  auto s = evaluated(4.0);
  s->setRequirementValue(*low, 0.5);
  s->setRequirementValue(*high, 0.5);
  EXPECT_FALSE(s->isFeasible());
  s->setRequirementValue(*high, 5.5);
  EXPECT_TRUE(s->isFeasible());
}

TEST_F(FeasibilityTest, SoftRequirementsAndNoRequirements) {
  bounded->isSoft = true;
  EXPECT_TRUE(evaluated(100.0)->isFeasible());
  def.requirements.clear();
  EXPECT_TRUE(evaluated(100.0)->isFeasible());
}

TEST_F(FeasibilityTest, NaNSingleObjectiveIsInfeasible) {
  EXPECT_FALSE(evaluated(4.0, kNaN)->isFeasible());
  EXPECT_TRUE(evaluated(4.0, 1.0)->isFeasible());
}

TEST_F(FeasibilityTest, InvalidValuesAreInfeasible) {
  auto s = evaluated(4.0);
  s->setVariableValue(0, 10.5);
  EXPECT_FALSE(s->areVariablesValid(1e-05));
  EXPECT_FALSE(s->isFeasible());
  s->setVariableValue(1, 1e9);  // outputs are not tested
  s->setVariableValue(0, 10.0);
  EXPECT_TRUE(s->isFeasible());
}

// The variable test read once for a series of tests answers each one as areVariablesValid
// does: the continuous kind by its bounds and exclusive ranges, the other kinds by their own
// test, outputs skipped, a solution of another definition by its own list, and an id outside
// the values with the same error.
TEST(VariableValidityTest, AnswersAsAreVariablesValidForEveryKind) {
  VantorelDefinition def;
  auto x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  x->SetExclusiveRange(2.0, 3.0);
  addTo(def, std::make_shared<CVantorelIntegerVariable>("n", -4.0, 4.0));
  auto e =
      addTo(def, std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 2.5, 7.0}));
  e->CreateExclusiveRanges();  // bounds 1 and 7, the gaps between the values excluded
  addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
  def.buildVariableLists();
  Solution::VariableValidityTest variables;
  variables.readVariables(def);
  struct Case {
    double x, n, e, out, tolerance;
    bool valid;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {5.0, 1.0, 2.5, 1e300, 0.0, true},         {10.0, 4.0, 7.0, kNaN, 0.0, true},
      {10.0 + 1e-6, 0.0, 1.0, 0.0, 1e-05, true}, {10.0 + 1e-4, 0.0, 1.0, 0.0, 1e-05, false},
      {2.5, 0.0, 1.0, 0.0, 0.0, false},          {2.5, 0.0, 1.0, 0.0, 0.6, true},
      {2.0, 0.0, 1.0, 0.0, 0.0, true},           {kNaN, 0.0, 1.0, 0.0, 0.0, false},
      {-inf, 0.0, 1.0, 0.0, 0.0, false},         {5.0, 0.5, 1.0, 0.0, 0.0, false},
      {5.0, 5.0, 1.0, 0.0, 0.0, false},          {5.0, kNaN, 1.0, 0.0, 0.0, false},
      {5.0, 0.0, 2.0, 0.0, 0.0, false},          {5.0, 0.0, 7.0, 0.0, 1e-05, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.n << " " << c.e << " tol " << c.tolerance);
    Solution s(def);
    s.varValues = {c.x, c.n, c.e, c.out};
    EXPECT_EQ(s.areVariablesValid(c.tolerance), c.valid);
    EXPECT_EQ(variables.holds(s, c.tolerance), c.valid);
  }

  // A solution of another definition: tested by that definition's list (y in [0, 1] only).
  VantorelDefinition other;
  addTo(other, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 1.0));
  other.buildVariableLists();
  Solution foreign(other);
  foreign.varValues = {0.5};
  EXPECT_TRUE(variables.holds(foreign, 0.0));
  foreign.varValues = {5.0};
  EXPECT_FALSE(variables.holds(foreign, 0.0));

  // Too few values: the same index error from both.
  Solution shortened(def);
  shortened.varValues = {5.0};
  const char* message = "Internal Vantorel Error. (Variable index 1 out of bounds for length 1)";
  expectEngineError([&] { shortened.areVariablesValid(0.0); }, -10000, message);
  expectEngineError([&] { variables.holds(shortened, 0.0); }, -10000, message);
}

// Continuous variables without exclusive ranges are tested on the bounds read with the list:
// the same answers as areVariablesValid at and beyond the widened bounds, for NaN and the
// infinities, and the same index errors for too few values and for a negative id.
TEST(VariableValidityTest, BoundsOnlyVariablesAnswerAsAreVariablesValid) {
  VantorelDefinition def;
  addTo(def, std::make_shared<CVantorelContinuousVariable>("x", -1.0, 2.0));
  addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto y = addTo(def, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 0.0));
  def.buildVariableLists();
  Solution::VariableValidityTest variables;
  variables.readVariables(def);
  struct Case {
    double x, y, tolerance;
    bool valid;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {-1.0, 0.0, 0.0, true},    {2.0, -0.0, 0.0, true},         {-1.5, 0.0, 0.5, true},
      {-1.5, 0.0, 0.25, false},  {2.0 + 1e-6, 0.0, 1e-05, true}, {2.0 + 1e-4, 0.0, 1e-05, false},
      {0.0, 1e-300, 0.0, false}, {0.0, -1e-06, 1e-05, true},     {kNaN, 0.0, 1e-05, false},
      {0.0, kNaN, inf, false},   {inf, 0.0, 1e-05, false},       {-inf, 0.0, inf, true},
      {0.0, 0.0, kNaN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " tol " << c.tolerance);
    Solution s(def);
    s.varValues = {c.x, 0.0, c.y};
    EXPECT_EQ(s.areVariablesValid(c.tolerance), c.valid);
    EXPECT_EQ(variables.holds(s, c.tolerance), c.valid);
  }

  Solution shortened(def);
  shortened.varValues = {0.0, 0.0};
  const char* tooFew = "Internal Vantorel Error. (Variable index 2 out of bounds for length 2)";
  expectEngineError([&] { shortened.areVariablesValid(0.0); }, -10000, tooFew);
  expectEngineError([&] { variables.holds(shortened, 0.0); }, -10000, tooFew);
  shortened.varValues = {5.0, 0.0};  // the invalid x answers before the missing y is reached
  EXPECT_FALSE(shortened.areVariablesValid(0.0));
  EXPECT_FALSE(variables.holds(shortened, 0.0));

  y->id = -1;
  variables.readVariables(def);
  Solution negative(def);
  const char* below = "Internal Vantorel Error. (Variable index -1 out of bounds for length 3)";
  expectEngineError([&] { negative.areVariablesValid(0.0); }, -10000, below);
  expectEngineError([&] { variables.holds(negative, 0.0); }, -10000, below);
}

// A list of continuous variables without ranges whose ids run up by one is tested as one run of
// values, four at a time where the processor allows and one at a time otherwise: for every
// length from 1 to 9 (every number of values left after the fours), with the outputs before
// and after the run, a value at each place that fails (or passes at) its widened bounds gives
// the answer of areVariablesValid on both paths.
TEST(VariableValidityTest, RunsOfBoundsOnlyVariablesAnswerAsAreVariablesValid) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tolerance = 1e-05;
  struct Probe {
    double value;  // at variable k, whose bounds are [k, k + 1]
    bool valid;
  };
  for (const bool outputFirst : {false, true}) {
    for (int length = 1; length <= 9; ++length) {
      VantorelDefinition def;
      if (outputFirst) addTo(def, std::make_shared<CVantorelUserControlledVariable>("before"));
      for (int k = 0; k < length; ++k) {
        addTo(def, std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(k), k, k + 1.0));
      }
      addTo(def, std::make_shared<CVantorelUserControlledVariable>("after"));
      def.buildVariableLists();
      Solution::VariableValidityTest vector;
      vector.readVariables(def);
      Solution::VariableValidityTest oneAtATime;
      oneAtATime.vectorTest = false;
      oneAtATime.readVariables(def);
      const std::size_t first = outputFirst ? 1 : 0;
      for (int k = 0; k < length; ++k) {
        const Probe probes[] = {
            {k + 0.5, true},
            {k - tolerance, true},
            {k + 1.0 + tolerance, true},
            {k - 2e-05, false},
            {k + 1.0 + 2e-05, false},
            {kNaN, false},
            {inf, false},
            {-inf, false},
        };
        for (const Probe& probe : probes) {
          SCOPED_TRACE(testing::Message() << "length " << length << " place " << k << " value " << probe.value
                                          << (outputFirst ? " output first" : ""));
          Solution s(def);
          for (int j = 0; j < length; ++j) s.varValues[first + static_cast<std::size_t>(j)] = j + 0.5;
          s.varValues[first + static_cast<std::size_t>(k)] = probe.value;
          // The outputs' values are not tested: a NaN there changes nothing.
          s.varValues[outputFirst ? 0 : static_cast<std::size_t>(length)] = kNaN;
          EXPECT_EQ(s.areVariablesValid(tolerance), probe.valid);
          EXPECT_EQ(vector.holds(s, tolerance), probe.valid);
          EXPECT_EQ(oneAtATime.holds(s, tolerance), probe.valid);
        }
      }
    }
  }
}

// An open hold reads the definition's variable test once, into the storage its opener lends,
// at the first test that brings none of its own, and offers it to the stores' series of tests;
// it offers none without storage, for another definition, once released, or without a hold.
// Each hold reads afresh, so bounds moved between holds count, and an outer hold offers its own
// definition's test again after an inner hold for another definition has closed.
TEST_F(FeasibilityTest, HoldReadsTheVariableTestAfreshForEachHold) {
  EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(def), nullptr);
  auto x = def.allVariables[0];
  Solution::VariableValidityTest storage;
  {
    Solution::FeasibilityHold withoutStorage(def);
    EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(def), nullptr);
    auto s = evaluated(4.0);
    s->varValues[0] = 11.0;
    EXPECT_FALSE(s->isFeasible());
  }
  {
    Solution::FeasibilityHold hold(def, &storage);
    const Solution::VariableValidityTest* variables = Solution::FeasibilityHold::heldVariableTest(def);
    EXPECT_EQ(variables, &storage);
    VantorelDefinition other;
    EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(other), nullptr);
    auto s = evaluated(4.0);
    s->varValues[0] = 9.0;
    EXPECT_TRUE(s->isFeasible());
    EXPECT_TRUE(storage.holds(*s, 1e-05));
    hold.release();
    EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(def), nullptr);
  }
  x->upperBound = 5.0;
  Solution::FeasibilityHold outer(def, &storage);
  auto s = evaluated(4.0);
  s->varValues[0] = 9.0;
  EXPECT_FALSE(s->isFeasible());
  {
    // The inner hold's test is of its own definition, whose solutions it passes.
    VantorelDefinition other;
    addTo(other, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 100.0));
    other.buildVariableLists();
    Solution::VariableValidityTest otherStorage;
    Solution::FeasibilityHold inner(other, &otherStorage);
    const Solution::VariableValidityTest* variables = Solution::FeasibilityHold::heldVariableTest(other);
    ASSERT_EQ(variables, &otherStorage);
    EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(def), nullptr);
    Solution y(other);
    y.varValues = {50.0};
    EXPECT_TRUE(variables->holds(y, 1e-05));
  }
  EXPECT_EQ(Solution::FeasibilityHold::heldVariableTest(def), &storage);
  EXPECT_FALSE(storage.holds(*s, 1e-05));
  EXPECT_TRUE(storage.holds(*evaluated(4.0), 1e-05));
}

// Under a hold each solution of the definition is tested once: a later call gives the kept
// answer even when the solution has changed, until the hold is released or closes. A new hold
// tests afresh, and a test that raises keeps nothing.
TEST_F(FeasibilityTest, HoldKeepsEachAnswerUntilItCloses) {
  auto s = evaluated(4.0);
  {
    Solution::FeasibilityHold hold(def);
    EXPECT_TRUE(s->isFeasible());
    s->setRequirementValue(*bounded, 100.0);
    EXPECT_TRUE(s->isFeasible());
    EXPECT_FALSE(evaluated(100.0)->isFeasible());
  }
  EXPECT_FALSE(s->isFeasible());
  {
    Solution::FeasibilityHold hold(def);
    EXPECT_FALSE(s->isFeasible());
    s->setRequirementValue(*bounded, 4.0);
    EXPECT_FALSE(s->isFeasible());
    hold.release();
    EXPECT_TRUE(s->isFeasible());
  }

  Solution fresh(def);
  Solution::FeasibilityHold hold(def);
  const char* message = "Internal Vantorel Error. (IsFeasible() - solution has not been evaluated.)";
  expectEngineError([&] { fresh.isFeasible(); }, -10000, message);
  expectEngineError([&] { fresh.isFeasible(); }, -10000, message);
  fresh.isEvaluated = true;
  fresh.setObjectiveValue(*cost, 1.0);
  EXPECT_TRUE(fresh.isFeasible());
}

// The key tested afresh equals orderKey for every outcome (pending, rejected, outside the bounds,
// a NaN objective, a failed requirement, feasible), with and without a variable test, outside
// and under a hold. Under a hold it neither reads a kept answer nor keeps one: a change the
// hold's promise forbids shows in it at once and in the next isFeasible.
TEST_F(FeasibilityTest, KeyTestedAfreshAnswersAsOrderKeyAndKeepsNothing) {
  struct Case {
    const char* name;
    double x;
    double objective;
    double requirement;
    bool evaluated;
    bool rejected;
  };
  const Case cases[] = {
      {"feasible", 2.0, 1.0, 4.0, true, false},       {"pending", 2.0, 1.0, 4.0, false, false},
      {"rejected", 2.0, 1.0, 4.0, true, true},        {"outside", 11.0, 1.0, 4.0, true, false},
      {"nan objective", 2.0, kNaN, 4.0, true, false}, {"requirement", 2.0, 3.0, 9.0, true, false}};
  Solution::VariableValidityTest variables;
  variables.readVariables(def);
  const auto same = [](const Solution::OrderKey& a, const Solution::OrderKey& b) {
    EXPECT_EQ(a.feasibilityKnown, b.feasibilityKnown);
    EXPECT_EQ(a.feasible, b.feasible);
    EXPECT_EQ(a.objectiveKnown, b.objectiveKnown);
    EXPECT_EQ(std::isnan(a.objective), std::isnan(b.objective));
    if (!std::isnan(a.objective)) {
      EXPECT_EQ(a.objective, b.objective);
    }
    EXPECT_EQ(a.iteration, b.iteration);
    EXPECT_EQ(a.minimize, b.minimize);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = evaluated(c.requirement, c.objective);
    s->setVariableValue(0, c.x);
    s->iteration = 7;
    s->isEvaluated = c.evaluated;
    s->isUserRejected = c.rejected;
    for (const Solution::VariableValidityTest* test :
         {static_cast<const Solution::VariableValidityTest*>(nullptr),
          static_cast<const Solution::VariableValidityTest*>(&variables)}) {
      same(s->orderKeyTestedAfresh(test), s->orderKey(test));
      Solution::FeasibilityHold hold(def);
      same(s->orderKeyTestedAfresh(test), s->orderKey(test));
    }
  }

  auto s = evaluated(4.0);
  Solution::FeasibilityHold hold(def);
  EXPECT_TRUE(s->orderKeyTestedAfresh(&variables).feasible);
  s->setRequirementValue(*bounded, 100.0);
  EXPECT_FALSE(s->orderKeyTestedAfresh(&variables).feasible);
  EXPECT_FALSE(s->isFeasible());
  s->setRequirementValue(*bounded, 4.0);
  EXPECT_TRUE(s->orderKeyTestedAfresh(&variables).feasible);
  EXPECT_FALSE(s->orderKey(&variables).feasible);
}

// A hold answers only on its own thread and for its own definition: an inner hold for another
// definition tests this one's solutions afresh, and the outer hold's answers come back when it
// closes; an outer hold released while an inner one is open answers for nothing afterwards.
TEST_F(FeasibilityTest, HoldAnswersOnlyOnItsThreadForItsDefinition) {
  auto s = evaluated(4.0);
  VantorelDefinition other;
  Solution::FeasibilityHold outer(def);
  EXPECT_TRUE(s->isFeasible());
  s->setRequirementValue(*bounded, 100.0);
  bool onOtherThread = true;
  std::thread([&] { onOtherThread = s->isFeasible(); }).join();
  EXPECT_FALSE(onOtherThread);
  {
    Solution::FeasibilityHold inner(other);
    EXPECT_FALSE(s->isFeasible());
    outer.release();
  }
  EXPECT_FALSE(s->isFeasible());
  s->setRequirementValue(*bounded, 4.0);
  EXPECT_TRUE(s->isFeasible());
}

TEST_F(FeasibilityTest, IsFeasibleBeforeEvaluationRaises) {
  Solution s(def);
  expectEngineError([&] { s.isFeasible(); }, -10000,
                    "Internal Vantorel Error. (IsFeasible() - solution has not been evaluated.)");
}

TEST_F(FeasibilityTest, RejectionMakesObjectivesNaN) {
  auto s = evaluated(4.0, 3.0);
  s->isEvaluated = false;
  s->rejectSolution();
  EXPECT_TRUE(s->isUserRejected);
  EXPECT_TRUE(std::isnan(s->getObjectiveValue()));
  EXPECT_EQ(s->getRequirementValue(*bounded), 4.0);
  EXPECT_EQ(s->varValues[0], 2.0);
  s->isEvaluated = true;
  EXPECT_FALSE(s->isFeasible());
}

TEST_F(FeasibilityTest, RejectingAnEvaluatedSolutionLeavesItUnchanged) {
  // Filed as feasible with its objective, it would otherwise break the stores' order.
  auto s = evaluated(4.0, 3.0);
  s->rejectSolution();
  EXPECT_FALSE(s->isUserRejected);
  EXPECT_EQ(s->getObjectiveValue(), 3.0);
  EXPECT_TRUE(s->isFeasible());
}

TEST_F(FeasibilityTest, ZeroToleranceDropsTheConstraintTolerance) {
  auto c = std::make_shared<CVantorelLEConstraint>(5.0);
  c->AddVariable(def.allVariables[0], 1.0);
  def.addConstraint(c);
  auto s = evaluated(4.0);
  s->setVariableValue(0, 5.000005);
  EXPECT_TRUE(s->areConstraintsValid(false));
  EXPECT_FALSE(s->areConstraintsValid(true));
  EXPECT_TRUE(s->isValidSolution());
  s->setVariableValue(0, 5.1);
  EXPECT_FALSE(s->isValidSolution());
  EXPECT_FALSE(s->isFeasible());
}

TEST_F(FeasibilityTest, RequirementsOnInputsAloneAreTestedBeforeEvaluation) {
  auto input = requirementOn(0.0, 1.0, 0.0, false);
  def.addRequirement(input);
  Solution s(def);
  s.setRequirementValue(*input, 0.5);
  EXPECT_FALSE(s.hasInvalidNonlinearInputRequirements());
  s.setRequirementValue(*input, 2.0);
  EXPECT_TRUE(s.hasInvalidNonlinearInputRequirements());
  EXPECT_FALSE(s.areConstraintsValid(false));
  input->isPenalized = false;
  EXPECT_FALSE(s.hasInvalidNonlinearInputRequirements());
  input->isPenalized = true;
  input->isSoft = true;
  EXPECT_FALSE(s.hasInvalidNonlinearInputRequirements());
}

TEST_F(FeasibilityTest, OrRequirementOnInputsNeedsOneMemberWithoutDeviation) {
  def.addRequirement(requirementOn(0.0, 1.0, 0.0, false));  // makes the test run
  def.requirements.back()->isSoft = true;
  auto low = requirementOn(0.0, 1.0, 0.0, false);
  auto high = requirementOn(5.0, 6.0, 0.0, false);
  auto either = std::make_shared<CVantorelOrRequirement>();
  either->requirements = {low, high};
  def.orRequirements.push_back(either);
  Solution s(def);
  s.setRequirementValue(*low, 3.0);
  s.setRequirementValue(*high, 3.0);
  EXPECT_TRUE(s.hasInvalidNonlinearInputRequirements());
  s.setRequirementValue(*high, 5.5);
  EXPECT_FALSE(s.hasInvalidNonlinearInputRequirements());
  s.setRequirementValue(*high, kNaN);  // a NaN smallest deviation does not count as violated
  EXPECT_FALSE(s.hasInvalidNonlinearInputRequirements());
}

TEST_F(FeasibilityTest, BetterObjectiveValue) {
  auto a = evaluated(4.0, 2.0);
  auto b = evaluated(4.0, 2.0);
  EXPECT_FALSE(a->isBetterObjectiveValue(*b));
  EXPECT_FALSE(b->isBetterObjectiveValue(*a));
  b->setObjectiveValue(*cost, 3.0);
  EXPECT_TRUE(a->isBetterObjectiveValue(*b));
  cost->isMinimize = false;
  EXPECT_TRUE(b->isBetterObjectiveValue(*a));
  a->setObjectiveValue(*cost, kNaN);
  EXPECT_TRUE(a->isBetterObjectiveValue(*b));
}

TEST_F(FeasibilityTest, TimerRunsWhileBeingEvaluated) {
  Solution s(def);
  s.setBeingEvaluated(true);
  EXPECT_EQ(s.evaluationTimer.m_EndTimeMillis, 0);
  s.setBeingEvaluated(false);
  EXPECT_GE(s.evaluationTimer.m_EndTimeMillis, s.evaluationTimer.m_BeginTimeMillis);
}

TEST(SolutionCompletion, RecomputesRequirementsExpressionOutputsAndObjective) {
  VantorelDefinition def;
  addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto twice = addTo(def, std::make_shared<CVantorelStringVariable>("twice", "out * 2"));
  def.outputStringVars = {twice};
  auto objective = std::make_shared<CVantorelStringObjective>("total", "x + twice", true);
  objective->checkExpression(&def);
  def.objective = objective;
  def.singleObjs = {objective};
  auto text = std::make_shared<CVantorelStringConstraint>("", "out * x <= 5");
  text->vantorelDef = &def;
  def.constraintStrings.push_back(text);
  def.initializeStringConstraint(*text);
  ASSERT_EQ(text->requirements.size(), 1u);
  def.buildVariableLists();

  Solution s(def);
  s.setVariableValue(0, 3.0);
  s.setVariableValue(1, 4.0);
  s.completeEvaluation();
  EXPECT_EQ(s.varValues[2], 8.0);
  EXPECT_EQ(s.getObjectiveValue(), 11.0);
  EXPECT_EQ(s.getRequirementValue(*text->requirements[0]), 12.0);
  EXPECT_GT(s.evaluationTimer.m_EndTimeMillis, 0);
  s.isEvaluated = true;
  EXPECT_FALSE(s.isFeasible());  // 12 > 5
  s.setVariableValue(1, 1.0);
  s.completeEvaluation();
  EXPECT_TRUE(s.isFeasible());

  // The text constraints' test evaluates expressions, so a hold keeps none of its answers.
  Solution::FeasibilityHold hold(def);
  s.setVariableValue(1, 4.0);
  s.completeEvaluation();
  EXPECT_FALSE(s.isFeasible());
  s.setVariableValue(1, 1.0);
  s.completeEvaluation();
  EXPECT_TRUE(s.isFeasible());
}

}  // namespace
}  // namespace vantorel
