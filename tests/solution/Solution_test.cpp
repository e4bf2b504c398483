// Solutions: construction and copies, values and their normalised copies, the lock while
// listed, outputs, identity, the duplicate hash, value equality and the order of solutions.
#include "solution/Solution.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "model/OrVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/DoubleRowComparator.h"
#include "solution/SolutionInfo.h"
#include "support/EngineError_support.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::addTo;
using test::expectEngineError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Every refusal of a locked solution carries this same text, whichever of the changing methods was
// called.
const char* const kLockedText = "Internal Vantorel Error. (Solution is locked because it is on a queue.)";

// x in [0, 10], a variable fixed at 3, an output; the objective is the caller's "cost".
class SolutionTest : public ::testing::Test {
 protected:
  // The indices follow the order of addition: x is 0, fixed is 1 and out is 2. The tests use these
  // numbers directly, so a variable inserted in between would shift them.
  void SetUp() override {
    x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    fixed = addTo(def, std::make_shared<CVantorelContinuousVariable>("fixed", 3.0, 3.0));
    out = addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    requirement = std::make_shared<CVantorelDualRequirement>();
    def.addRequirement(requirement);
    def.buildVariableLists();
  }

  // An evaluated solution with that objective value and iteration.
  std::shared_ptr<Solution> evaluated(double objective, std::int32_t iteration, bool feasible = true) {
    // Builds what compareTo looks at: the evaluated flag, the feasibility, the objective value
    // and, for ties, the iteration. A new solution holds 0.0 for the fixed variable, outside its
    // bounds of 3 to 3, which is why that value is set too.
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(1, 3.0);  // the only valid value of the fixed variable
    s->setObjectiveValue(*cost, objective);
    s->iteration = iteration;
    s->isEvaluated = true;
    s->isUserRejected = !feasible;  // rejected solutions are infeasible, their values kept
    return s;
  }

  VantorelDefinition def;
  std::shared_ptr<CVantorelVariable> x, fixed, out;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
  std::shared_ptr<CVantorelDualRequirement> requirement;
};

TEST_F(SolutionTest, NewSolutionStartsEmpty) {
  Solution s(def);
  Solution t(def);
  EXPECT_EQ(s.iteration, -1);
  EXPECT_EQ(s.completionOrder, -1);
  EXPECT_EQ(s.parallelIndex, -1);
  EXPECT_EQ(s.replicationId, 0);
  EXPECT_EQ(s.numReps, 0);
  EXPECT_EQ(s.terminationReason, 0);
  EXPECT_EQ(s.hashValue, 0);
  EXPECT_EQ(s.penObjValue, 0.0);
  // The second solution was constructed later and has the larger number, so uuids grow in order of
  // construction.
  EXPECT_GT(t.uuid, s.uuid);
  EXPECT_FALSE(s.isEvaluated || s.isLocked || s.isUserRejected || s.ignoreMapping || s.suggestedEvaluated);
  EXPECT_FALSE(s.isUseInfeasibilityIndex);
  EXPECT_EQ(s.vantorelDef, &def);
  EXPECT_EQ(s.varValues, (std::vector<double>{0.0, 0.0, 0.0}));
  // The zeros are initial contents, not normalised values: normalising 0.0 for the fixed variable
  // would give (0 - 3) / 1 = -3.
  EXPECT_EQ(s.normVarValues, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_FALSE(s.unmappedValues.has_value());
  EXPECT_EQ(s.solutionInfo, nullptr);
  EXPECT_EQ(s.multiObjComponents, nullptr);
  EXPECT_TRUE(s.metadata.empty());
  EXPECT_TRUE(s.replicationsCompleteSet.empty());
  EXPECT_TRUE(s.completionOrderMap.empty());
  // The timer gets its begin time during construction, while the end time stays 0.
  EXPECT_GT(s.evaluationTimer.m_BeginTimeMillis, 0);
  EXPECT_EQ(s.evaluationTimer.m_EndTimeMillis, 0);
  ASSERT_EQ(s.objectiveValues.size(), 1u);
  EXPECT_EQ(s.objectiveValues[0].element, cost);
  ASSERT_EQ(s.requirementValues.size(), 1u);
  EXPECT_EQ(s.requirementValues[0].element, requirement);
  ASSERT_EQ(s.userControlledVariableValues.size(), 1u);
  EXPECT_EQ(s.userControlledVariableValues[0].element, out);
  // Every output slot draws its own number.
  EXPECT_NE(s.objectiveValues[0].values.uuid, s.requirementValues[0].values.uuid);
}

TEST_F(SolutionTest, OutputsMadeAgainFollowTheDefinitionsRequirements) {
  Solution s(def);
  s.setRequirementValue(*requirement, 4.0);
  // Making the outputs again discards the 4.0 set above; the requirement is found as before, but
  // its value starts over at 0.0.
  s.allocateOutputs();
  // A fresh slot for the same requirement.
  EXPECT_EQ(s.getRequirementValue(*requirement), 0.0);
  // Without the requirement in the definition the slot and its look-up go.
  const auto other = std::make_shared<CVantorelDualRequirement>();
  // The list is replaced directly, so the solution learns of the change only through the next
  // allocateOutputs. After that call the old requirement is unknown, and asking for it raises an
  // error instead of returning 0.0.
  def.requirements = {other};
  s.allocateOutputs();
  ASSERT_EQ(s.requirementValues.size(), 1u);
  EXPECT_EQ(s.requirementValues[0].element, other);
  expectEngineError([&] { (void)s.getRequirementValue(*requirement); }, -11075,
                    "The requirement does not exist in the current optimization");
  EXPECT_EQ(s.getRequirementValue(*other), 0.0);
  // An empty list must clear the slots as well as the look-up; an entry left behind would still
  // answer for the requirement that has gone.
  def.requirements.clear();
  s.allocateOutputs();
  EXPECT_TRUE(s.requirementValues.empty());
  expectEngineError([&] { (void)s.getRequirementValue(*other); }, -11075,
                    "The requirement does not exist in the current optimization");
}

// Two members and the combined objective give three slots, with the combined one last. Code that
// reads slots by position depends on this order.
TEST_F(SolutionTest, MultiObjectiveMembersComeBeforeTheCombinedObjective) {
  auto multi = std::make_shared<test::PlainMultiObjective>();
  auto a = std::make_shared<CVantorelUserControlledObjective>("a", true);
  auto b = std::make_shared<CVantorelUserControlledObjective>("b", false);
  multi->objectives = {a, b};
  def.objective = multi;
  Solution s(def);
  ASSERT_EQ(s.objectiveValues.size(), 3u);
  EXPECT_EQ(s.objectiveValues[0].element, a);
  EXPECT_EQ(s.objectiveValues[1].element, b);
  EXPECT_EQ(s.objectiveValues[2].element, multi);
}

TEST_F(SolutionTest, ADefinitionWithoutAnObjectiveStillHasOneSlot) {
  // A missing objective still gets one slot with a null element, so getObjectiveValue without an
  // argument has something to read and returns 0.0. Copying such a solution has to cope with the
  // null element too.
  def.objective = nullptr;
  Solution s(def);
  ASSERT_EQ(s.objectiveValues.size(), 1u);
  EXPECT_EQ(s.objectiveValues[0].element, nullptr);
  EXPECT_EQ(s.getObjectiveValue(), 0.0);
  Solution copy(def, s);
  EXPECT_EQ(copy.getObjectiveValue(), 0.0);
}

TEST_F(SolutionTest, CopyTakesTheValueOfTheAbsentObjectivesSlot) {
  def.objective = nullptr;
  Solution s(def);
  // The value is written into the slot itself, since there is no objective that could be passed to
  // setObjectiveValue. Both ways of copying, the constructor and copyValuesFrom, must carry it
  // over.
  s.objectiveValues[0].values.solutionValue = 4.25;
  Solution copy(def, s);
  EXPECT_EQ(copy.getObjectiveValue(), 4.25);
  Solution other(def);
  other.copyValuesFrom(s);
  EXPECT_EQ(other.getObjectiveValue(), 4.25);
}

// The copy takes the variable values with the output, the objective value and the hash.
// Requirement value, evaluated flag, iteration and metadata begin afresh, so a copy counts as not
// yet evaluated.
TEST_F(SolutionTest, CopyTakesValuesHashAndProvenanceOnly) {
  Solution a(def);
  a.setVariableValue(0, 7.0);
  a.setVariableValue(2, 4.5);
  a.setObjectiveValue(*cost, 12.5);
  a.setRequirementValue(*requirement, 3.0);
  a.hashValue = 77;
  a.iteration = 9;
  a.isEvaluated = true;
  a.metadata["batch"] = 3;
  a.solutionInfo = std::make_shared<SolutionInfo>(10);
  Solution b(def, a);
  EXPECT_NE(b.uuid, a.uuid);
  EXPECT_FALSE(b.equals(a));
  EXPECT_EQ(b.varValues, a.varValues);
  EXPECT_EQ(b.normVarValues[0], 0.7);
  EXPECT_EQ(b.getObjectiveValue(), 12.5);
  EXPECT_EQ(b.hashValue, 77);
  // The pointers are compared: the copy shares the SolutionInfo object with its source, so a
  // change made through one is seen through the other.
  EXPECT_EQ(b.solutionInfo, a.solutionInfo);
  // The source holds 3.0 here; requirement values aren't carried over, and the copy starts at 0.0.
  EXPECT_EQ(b.getRequirementValue(*requirement), 0.0);
  EXPECT_FALSE(b.isEvaluated);
  EXPECT_EQ(b.iteration, -1);
  EXPECT_TRUE(b.metadata.empty());
}

TEST_F(SolutionTest, NormalisesWithTheCurrentBounds) {
  Solution s(def);
  s.setVariableValue(0, 2.5);
  // The raw and the normalised value are updated together: 2.5 in the range 0 to 10 is stored as
  // 2.5 and as 2.5 / 10 = 0.25.
  EXPECT_EQ(s.varValues[0], 2.5);
  EXPECT_EQ(s.normVarValues[0], 0.25);
  // Bounds both 3: the range below 1e-5 divides by 1.
  s.setVariableValue(1, 4.0);
  // (4 - 3) / 1 = 1. Without the replacement divisor the zero range would lead to a division by
  // zero.
  EXPECT_EQ(s.normVarValues[1], 1.0);
  // A value below the lower bound is neither refused nor clamped: (2.5 - 3) / 1 = -0.5.
  s.setVariableValue(1, 2.5);
  EXPECT_EQ(s.normVarValues[1], -0.5);
}

// Each kind normalises by its own bound getters: a permutation variable's answer 1 and its group
// size while its bound fields stay 0, the other classes the bounds they store.
TEST(SolutionNormalising, EachKindByItsBoundGetters) {
  VantorelDefinition def;
  addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 2.0, 6.0));
  auto p = std::make_shared<CVantorelPermutationVariable>("p");
  p->numberInGroup = 5;
  addTo(def, p);
  addTo(def, std::make_shared<CVantorelIntegerVariable>("n", -4.0, 4.0));
  auto e = std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 2.0, 5.0});
  // The bounds are set by hand to the smallest and largest entry, because normalising uses the
  // stored bounds and not the list of entries.
  e->lowerBound = 1.0;
  e->upperBound = 5.0;
  addTo(def, e);
  struct Case {
    std::int32_t id;
    double value;
    double normalised;
  };
  // Worked out in order of id: (3 - 2) / 4 = 0.25, (4 - 1) / (5 - 1) = 0.75, (2 + 4) / 8 = 0.75
  // and (2 - 1) / (5 - 1) = 0.25. The ids match the order in which the variables were added.
  const Case cases[] = {{0, 3.0, 0.25}, {1, 4.0, 0.75}, {2, 2.0, 0.75}, {3, 2.0, 0.25}};
  Solution s(def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s.setVariableValue(c.id, c.value);
    EXPECT_EQ(s.normVarValues[static_cast<std::size_t>(c.id)], c.normalised);
  }
}

TEST_F(SolutionTest, ALockedSolutionRefusesValuesAndKeepsThem) {
  Solution s(def);
  s.setVariableValue(0, 1.0);
  // The flag alone makes the solution refuse changes; no queue is involved here.
  s.isLocked = true;
  expectEngineError([&] { s.setVariableValue(0, 2.0); }, -10000, kLockedText);
  // The refusal comes before anything is written, so the raw value 1.0 and its normalised 0.1
  // still belong together.
  EXPECT_EQ(s.varValues[0], 1.0);
  EXPECT_EQ(s.normVarValues[0], 0.1);
  // The source isn't locked; it is the lock on the receiving solution that stops both copying
  // methods.
  Solution source(def);
  source.setVariableValue(0, 5.0);
  expectEngineError([&] { s.copyValuesFrom(source); }, -10000, kLockedText);
  expectEngineError([&] { s.copyUserControlledFrom(source); }, -10000, kLockedText);
  EXPECT_EQ(s.varValues[0], 1.0);
}

// Valid indices run from 0 to 2, the output variable included. The first index past the end and a
// negative one are both refused with the index and the length in the message.
TEST_F(SolutionTest, RefusesIndicesOutsideItsValues) {
  Solution s(def);
  expectEngineError([&] { s.setVariableValue(3, 1.0); }, -10000,
                    "Internal Vantorel Error. (Variable index 3 out of bounds for length 3)");
  expectEngineError([&] { s.setVariableValue(-1, 1.0); }, -10000,
                    "Internal Vantorel Error. (Variable index -1 out of bounds for length 3)");
}

// Only index 2, the output, moves to the target. The 6.0 of x and the objective value 4.0 stay
// behind, so the target keeps its own decision values.
TEST_F(SolutionTest, CopyUserControlledTakesOnlyTheOutputs) {
  Solution source(def), target(def);
  source.setVariableValue(0, 6.0);
  source.setVariableValue(2, 8.0);
  source.setObjectiveValue(*cost, 4.0);
  target.copyUserControlledFrom(source);
  EXPECT_EQ(target.varValues, (std::vector<double>{0.0, 0.0, 8.0}));
  EXPECT_EQ(target.getObjectiveValue(), 0.0);
}

TEST_F(SolutionTest, UnmappedValuesAreASnapshot) {
  Solution s(def);
  s.setVariableValue(0, 4.0);
  // Before a snapshot exists, the current value is returned.
  EXPECT_EQ(s.getUnMappedVariableValue(*x), 4.0);
  s.saveUnMapped();
  // A change after saveUnMapped reaches varValues but not the snapshot, so both the old 4.0 and
  // the new 9.0 can be read.
  s.setVariableValue(0, 9.0);
  EXPECT_EQ(s.getUnMappedVariableValue(*x), 4.0);
  EXPECT_EQ(s.varValues[0], 9.0);
}

TEST_F(SolutionTest, MetadataCopyReplacesAndKeeps) {
  Solution source(def), target(def);
  source.metadata["batch"] = 4;
  // The text is stored as std::string on purpose: std::any_cast needs the exact type, and a bare
  // literal would be held as a const char pointer and make the cast below throw.
  source.metadata["shared"] = std::string("new");
  target.metadata["shared"] = std::string("old");
  target.metadata["own"] = 1.5;
  // A key present in both takes the source's value, and a key found only in the target survives,
  // so this merges rather than replaces the whole map.
  Solution::copySolutionMetaData(source, target);
  EXPECT_EQ(std::any_cast<int>(target.metadata["batch"]), 4);
  EXPECT_EQ(std::any_cast<std::string>(target.metadata["shared"]), "new");
  EXPECT_EQ(std::any_cast<double>(target.metadata["own"]), 1.5);
}

// Reading and writing differ for an objective outside the definition: the read raises an error,
// while the write is silently dropped and adds no slot. A caller gets no sign that the value was
// lost.
TEST_F(SolutionTest, UnknownObjectiveRaisesAndIsIgnoredWhenSet) {
  Solution s(def);
  CVantorelUserControlledObjective other("other", true);
  expectEngineError([&] { s.getObjectiveValue(other); }, -11045, "The objective could not be found.");
  s.setObjectiveValue(other, 5.0);
  EXPECT_EQ(s.getObjectiveValue(), 0.0);
  EXPECT_EQ(s.objectiveValues.size(), 1u);
}

// Two solutions with identical contents are still different here, as only the uuid counts.
// Comparing by variable values is the job of isEqual.
TEST_F(SolutionTest, IdentityIsTheUuid) {
  Solution a(def), b(def);
  EXPECT_TRUE(a.equals(a));
  EXPECT_FALSE(a.equals(b));
  EXPECT_FALSE(a.equals(nullptr));
  EXPECT_EQ(a.hashCode(), a.uuid);
}

TEST_F(SolutionTest, OutputValuesKeepReplicationsInOrder) {
  OutputValues values;
  // Replication 2 is entered first, yet the values come back as 4.0, 5.0, in order of replication
  // number and not of entry.
  values.replications[2] = 5.0;
  values.replications[1] = 4.0;
  EXPECT_EQ(values.getReplicationValue(1), 4.0);
  EXPECT_FALSE(values.getReplicationValue(3).has_value());
  EXPECT_EQ(values.getReplicationValues(), (std::vector<double>{4.0, 5.0}));
  OutputValues other;
  EXPECT_FALSE(values.equals(other));
  EXPECT_EQ(values.hashCode(), values.uuid);
}

// ---- the duplicate hash

class SolutionHashTest : public ::testing::Test {
 protected:
  // Returns the variable with its own type, so a test can set hashMultiplier in the same
  // statement.
  template <typename V>
  std::shared_ptr<V> add(std::shared_ptr<V> variable) {
    return addTo(def, std::move(variable));
  }
  // Builds a new solution for each call, so changes to the definition between two calls take
  // effect. The values are given in order of variable index.
  std::int32_t hashOf(const std::vector<double>& values) {
    Solution s(def);
    for (std::size_t i = 0; i < values.size(); ++i)
      s.setVariableValue(static_cast<std::int32_t>(i), values[i]);
    s.calculateHashValue();
    return s.hashValue;
  }
  VantorelDefinition def;
};

TEST_F(SolutionHashTest, ContinuousCodeCountsPrecisionSteps) {
  add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // The value is divided by the quantum, rounded by adding 0.5 and cut to a whole number: 5.04 /
  // 0.1 + 0.5 = 50.9 gives 50. Close values therefore share a code.
  EXPECT_EQ(hashOf({5.04}), 50);  // q = 10 * 0.01 = 0.1
  // NaN gets the fixed code 0, the same as the lower bound.
  EXPECT_EQ(hashOf({kNaN}), 0);
  EXPECT_EQ(hashOf({10.0}), 100);
  // The quantum grows to 10 * 0.5 = 5, and 5.04 / 5 + 0.5 = 1.508 gives 1.
  def.searchParams->STARTING_VARIABLE_PRECISION = 0.5;
  EXPECT_EQ(hashOf({5.04}), 1);
}

TEST_F(SolutionHashTest, DegenerateRangeUsesTheSmallestQuantum) {
  // Equal bounds would make the quantum 0 and the division meaningless, so it doesn't go below
  // 1e-5. The code counts from the lower bound 2.0, not from zero.
  add(std::make_shared<CVantorelContinuousVariable>("x", 2.0, 2.0));
  EXPECT_EQ(hashOf({2.00002}), 2);  // (0.00002 / 1e-5 + 0.5) truncated
}

TEST_F(SolutionHashTest, IntegersFormAMixedRadixNumber) {
  // The multiplier of x1 makes room for the code that follows it; the last variable's code is
  // simply added, so the result is 12 + 7 = 19.
  add(std::make_shared<CVantorelIntegerVariable>("x1", 0.0, 10.0))->hashMultiplier = 4;
  add(std::make_shared<CVantorelIntegerVariable>("x2", 0.0, 10.0));
  EXPECT_EQ(hashOf({3.0, 7.0}), 3 * 4 + 7);
}

TEST_F(SolutionHashTest, DividesBySeventeenOnceTheRadixWouldOverflow) {
  // The value used below lies far beyond the upper bound of 10. The hash doesn't clamp it, which
  // is how a single variable can reach a code this large.
  add(std::make_shared<CVantorelContinuousVariable>("big", 0.0, 10.0))->hashMultiplier = 2;
  add(std::make_shared<CVantorelIntegerVariable>("n", 0.0, 10.0));
  // 1.2e8 / 0.1 gives the code 1200000000, not below 2147483647 / 2: 1200000000 / 17 + 5.
  EXPECT_EQ(hashOf({1.2e8, 5.0}), 1200000000 / 17 + 5);
  // Below the limit it multiplies.
  EXPECT_EQ(hashOf({100.0, 5.0}), 1000 * 2 + 5);
}

TEST_F(SolutionHashTest, OutputAndSelectorVariablesAreIgnored) {
  // The multiplier 11 leaves no trace in the result 6, since no other decision variable follows
  // whose code would need the room.
  add(std::make_shared<CVantorelIntegerVariable>("n", 0.0, 10.0))->hashMultiplier = 11;
  const std::int32_t alone = hashOf({6.0});
  add(std::make_shared<CVantorelUserControlledVariable>("out"))->hashMultiplier = 5;
  add(std::make_shared<OrVariable>())->hashMultiplier = 7;
  // The values 123 and 1 of the output and the selector change nothing, and neither do their
  // multipliers. Solutions that differ only in these get the same hash.
  EXPECT_EQ(hashOf({6.0, 123.0, 1.0}), alone);
  EXPECT_EQ(alone, 6);
}

TEST_F(SolutionHashTest, KindCodes) {
  add(std::make_shared<CVantorelBinaryVariable>("b"));
  add(std::make_shared<CVantorelPermutationVariable>("p"));
  def.addVariable(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 2.5, 4.0}));
  // The id is set by hand to the index in the variable list, the same index under which hashOf
  // stores the value 4.0.
  def.allVariables.back()->id = 2;
  // Radix 1 throughout: the codes add up. Binary 1 -> 1; permutation 3 -> 2; 4.0 is entry 2.
  EXPECT_EQ(hashOf({1.0, 3.0, 4.0}), 1 + 2 + 2);
  // The lowest value of each kind has the code 0: binary 0, permutation position 1, which counts
  // from 1, and the first entry of the enumeration.
  EXPECT_EQ(hashOf({0.0, 1.0, 1.0}), 0);
}

// ---- value equality and order

TEST_F(SolutionTest, IsEqualComparesDecisionVariablesWithinTheirRange) {
  Solution a(def), b(def);
  a.setVariableValue(0, 5.0);
  b.setVariableValue(0, 5.0);
  b.setVariableValue(2, 99.0);  // outputs play no part
  EXPECT_TRUE(a.isEqual(b, 0.0));
  b.setVariableValue(0, 5.1);
  EXPECT_FALSE(a.isEqual(b, 0.0));
  // The tolerance is a fraction of the variable's range: the difference 0.1 over the range 10 is
  // 0.01, which lies within 0.011 but not within 0.009.
  EXPECT_TRUE(a.isEqual(b, 0.011));  // range 10
  EXPECT_FALSE(a.isEqual(b, 0.009));
  // NaN counts as equal to 5.0 even with tolerance 0, so isEqual can't be used to detect a missing
  // value.
  b.setVariableValue(0, kNaN);
  EXPECT_TRUE(a.isEqual(b, 0.0));
}

// One comparison of two solutions; expected is the result of first.compareTo(second), where -1
// means that the first is the better one and sorts earlier.
struct OrderCase {
  const char* name;
  bool minimize;
  double first, second;
  bool firstFeasible, secondFeasible;
  std::int32_t firstIteration, secondIteration;
  std::int32_t expected;
};

// The rules apply in turn: feasibility, then the objective value in the direction of the
// objective, then the iteration. In NegativeZeroBeforeZero the iterations point the other way, so
// -1 can only come from telling -0.0 and 0.0 apart.
const OrderCase kOrderCases[] = {
    {"FeasibleBeforeInfeasible", true, 100.0, 1.0, true, false, 1, 2, -1},
    {"InfeasibleAfterFeasible", true, 1.0, 100.0, false, true, 1, 2, 1},
    {"MinimisingSmallerFirst", true, 1.0, 2.0, true, true, 5, 1, -1},
    {"MaximisingLargerFirst", false, 1.0, 2.0, true, true, 1, 5, 1},
    {"TieSmallerIterationFirst", true, 3.0, 3.0, true, true, 4, 7, -1},
    {"TieLargerIterationLast", false, 3.0, 3.0, true, true, 7, 4, 1},
    {"FullTie", true, 3.0, 3.0, true, true, 4, 4, 0},
    {"NaNLastWhenMinimising", true, kNaN, kInf, true, true, 1, 2, 1},
    {"NaNLastWhenMaximising", false, kNaN, kInf, true, true, 2, 1, 1},
    {"NegativeZeroBeforeZero", true, -0.0, 0.0, true, true, 2, 1, -1},
    {"InfeasibleOrderedByValue", true, 2.0, 1.0, false, false, 1, 2, 1},
};

TEST_F(SolutionTest, OrderOfSolutions) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    // Both solutions refer to this one objective, so the direction has to be set before they are
    // compared.
    cost->isMinimize = c.minimize;
    auto a = evaluated(c.first, c.firstIteration, c.firstFeasible);
    auto b = evaluated(c.second, c.secondIteration, c.secondFeasible);
    EXPECT_EQ(a->compareTo(*b), c.expected);
    // Swapping the two sides must flip the sign; sorting relies on that.
    EXPECT_EQ(b->compareTo(*a), -c.expected);
  }
}

// Without an evaluation there is nothing to rank, so the answer is 0 from either side, even
// against a good solution.
TEST_F(SolutionTest, AnUnevaluatedSolutionComparesEqualToAny) {
  auto good = evaluated(1.0, 1);
  Solution pending(def);
  EXPECT_EQ(pending.compareTo(*good), 0);
  EXPECT_EQ(good->compareTo(pending), 0);
}

TEST_F(SolutionTest, SortBestFirstIsStableAndMatchesCompareTo) {
  // Two entries have the value 5.0 and the iteration 1, so compareTo calls them a full tie and
  // only the stability of the sort fixes their order. The feasible NaN must still come before both
  // infeasible solutions.
  std::vector<std::shared_ptr<Solution>> list = {evaluated(5.0, 1),  evaluated(2.0, 2, false),
                                                 evaluated(1.0, 3),  evaluated(5.0, 1),
                                                 evaluated(kNaN, 4), evaluated(-3.0, 5, false)};
  // The pointers are kept before sorting, because the two tied solutions can't be told apart by
  // value or iteration afterwards.
  const auto tiedFirst = list[0];
  const auto tiedSecond = list[3];
  Solution::sortBestFirst(list);
  std::vector<double> values;
  for (const auto& s : list) values.push_back(s->getObjectiveValue());
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 5.0);
  EXPECT_EQ(values[2], 5.0);
  EXPECT_TRUE(std::isnan(values[3]));
  EXPECT_EQ(values[4], -3.0);
  EXPECT_EQ(values[5], 2.0);
  EXPECT_EQ(list[1], tiedFirst);
  EXPECT_EQ(list[2], tiedSecond);
  // Each neighbouring pair must agree with compareTo, which ties the sort to the same order
  // instead of a second set of rules.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) EXPECT_LE(list[i]->compareTo(*list[i + 1]), 0);
}

TEST_F(SolutionTest, SortBestFirstWhenMaximising) {
  cost->isMinimize = false;
  std::vector<std::shared_ptr<Solution>> list = {evaluated(-0.0, 1),       evaluated(2.0, 2),
                                                 evaluated(kNaN, 3),       evaluated(0.0, 4),
                                                 evaluated(7.0, 5, false), evaluated(2.0, 0)};
  Solution::sortBestFirst(list);
  // The iterations serve as labels, since comparing values with EXPECT_EQ wouldn't tell -0.0 from
  // 0.0 and would fail for NaN.
  std::vector<std::int32_t> iterations;
  for (const auto& s : list) iterations.push_back(s->iteration);
  // The larger values first, +0.0 before -0.0, equal values by iteration, NaN after every
  // number, the infeasible one last.
  EXPECT_EQ(iterations, (std::vector<std::int32_t>{0, 2, 4, 1, 3, 5}));
}

TEST_F(SolutionTest, SortingWithUnevaluatedSolutionsStaysInTheList) {
  // Solutions that compare equal to everything break transitivity; the sort still keeps
  // every solution exactly once.
  std::vector<std::shared_ptr<Solution>> list;
  // Every third solution is unevaluated, 14 of the 40. The others get scrambled values from 0 to
  // 10, such as 7 for i = 1 and 3 for i = 2, so the list doesn't start out sorted.
  for (int i = 0; i < 40; ++i) {
    if (i % 3 == 0) {
      list.push_back(std::make_shared<Solution>(def));
    } else {
      list.push_back(evaluated(static_cast<double>((i * 7) % 11), i));
    }
  }
  auto before = list;
  Solution::sortBestFirst(list);
  ASSERT_EQ(list.size(), before.size());
  // Pointers are counted, so with the size unchanged this shows that no solution was lost or
  // doubled. No particular order is checked, because none is defined for such a list.
  for (const auto& s : before) EXPECT_EQ(std::count(list.begin(), list.end(), s), 1);
}

TEST(DoubleRowComparator, LexicographicTotalOrder) {
  struct Case {
    std::vector<double> a, b;
    std::int32_t expected;
  };
  // The length of the first row governs: {1, 2} equals {1, 2, 9} and an empty row equals any
  // other, while a first row that is longer but otherwise the same comes after. With rows of
  // different length, swapping the sides therefore doesn't simply flip the sign. NaN sorts above
  // infinity and equals itself.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 4}, -1}, {{1, 2, 4}, {1, 2, 3}, 1}, {{-0.0}, {0.0}, -1},
      {{kNaN}, {kInf}, 1},        {{kNaN}, {kNaN}, 0},       {{}, {5.0}, 0},
      {{1, 2}, {1, 2, 9}, 0},     {{1, 2}, {1}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleRowComparator::compare(c.a, c.b), c.expected);
}

}  // namespace
}  // namespace vantorel
