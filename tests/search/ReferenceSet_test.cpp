// The reference set: its sizes by evaluator count and binary rules, the growth at restarts,
// what a restart keeps, the penalty for missed requirements and or-requirements, the
// re-valuing after a new best, the observed ranges, the per-generator counts and the restart
// of a frontier run.
#include "search/ReferenceSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelOrRequirement.h"
#include "search/FrontierHooks.h"
#include "search/SearchRunModel.h"
#include "solution/SolutionManager.h"

namespace vantorel {
namespace {

using Solutions = std::vector<std::shared_ptr<Solution>>;
// Doubles as the mark of an empty range: the minimum starts at this value and the maximum at its
// negative, so the first number seen replaces both.
constexpr double kLargest = std::numeric_limits<double>::max();

struct SizeCase {
  std::string name;
  std::int32_t evaluators;
  bool pureBinary;
  bool doubleFlag;
  // Adds one binary variable to the definition, apart from pureBinary, which sets the definition's
  // flag directly without adding a variable.
  bool binaryVariable;
  bool equalConstraints;
  bool requirement;
  std::int32_t starting;
  std::int32_t ending;
  std::int32_t remain;
  // What canPopulate answers while the list is still empty.
  bool canPopulate;
};

class RefSetSizes : public ::testing::TestWithParam<SizeCase> {};

// The order matters: flags, parameters, variables and requirements go in first, then prepare()
// with the evaluator count, then the reference set, which works out its sizes while it is
// constructed. A parameter changed later would not alter them.
TEST_P(RefSetSizes, FollowEvaluatorsAndBinaryRules) {
  const SizeCase& c = GetParam();
  test::SearchRunModel model;
  model.def.isPureBinary = c.pureBinary;
  model.params().bBINARYDOUBLEREFSET = c.doubleFlag;
  if (c.binaryVariable) test::addTo(model.def, std::make_shared<CVantorelBinaryVariable>("b"));
  model.def.hasEqualConstraints = c.equalConstraints;
  if (c.requirement) model.requirement(5.0);
  model.prepare(c.evaluators);

  ReferenceSet refSet(model.def);
  EXPECT_EQ(refSet.startingRefSize, c.starting);
  EXPECT_EQ(refSet.currentRefSize, c.starting);
  EXPECT_EQ(refSet.endingRefSize, c.ending);
  EXPECT_EQ(refSet.numRemainInRefSet, c.remain);
  EXPECT_EQ(refSet.refSet->getMaximumSolutions(), c.starting);
  EXPECT_EQ(refSet.refSet->mgrName, "ReferenceSet");
  EXPECT_EQ(refSet.refSet->getSortType(), SolutionManager::SortType::SORT_PENALIZEDOBJ);
  EXPECT_TRUE(refSet.refSet->isTrackNewSolutions);
  EXPECT_EQ(refSet.canPopulate(), c.canPopulate);  // the list is empty
  EXPECT_EQ(refSet.numRestarts, 0);
  EXPECT_EQ(refSet.minObjValue, kLargest);
  EXPECT_EQ(refSet.maxObjValue, -kLargest);
  EXPECT_EQ(refSet.getBestSolution(), nullptr);
}

// From 100 evaluators on the sizes go from 3 and 3 to 10 and 15, the number kept at a restart goes
// from 1 to 3, and canPopulate turns false even for an empty list. Sizes double for an all-binary
// problem if the flag is on, and for a binary variable together with equalities or a requirement
// even with the flag off. A binary variable alone, or constraints without one, does not double
// them. Doubling leaves the number kept as it is: 20, 30 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefSetSizes,
    ::testing::Values(SizeCase{"Defaults", 1, false, true, false, false, false, 3, 3, 1, true},
                      SizeCase{"Evaluators99", 99, false, true, false, false, false, 3, 3, 1, true},
                      SizeCase{"Evaluators100", 100, false, true, false, false, false, 10, 15, 3, false},
                      SizeCase{"Evaluators150", 150, false, true, false, false, false, 10, 15, 3, false},
                      SizeCase{"AllBinary", 1, true, true, false, false, false, 6, 6, 1, true},
                      SizeCase{"AllBinaryNoDoubling", 1, true, false, false, false, false, 3, 3, 1, true},
                      SizeCase{"BinaryWithEqualities", 1, false, false, true, true, false, 6, 6, 1, true},
                      SizeCase{"BinaryWithRequirement", 1, false, false, true, false, true, 6, 6, 1, true},
                      SizeCase{"BinaryAlone", 1, false, true, true, false, false, 3, 3, 1, true},
                      SizeCase{"RequirementNoBinary", 1, false, true, false, true, true, 3, 3, 1, true},
                      SizeCase{"AllBinary100Evaluators", 100, true, true, false, false, false, 20, 30, 3,
                               false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(ReferenceSetTest, LargeParallelThresholdIsTheSearchParameter) {
  test::SearchRunModel model;
  model.params().LARGEPARALLEL = 4;
  // Four evaluators meet a threshold of 4, so the comparison includes the threshold itself.
  model.prepare(4);
  ReferenceSet refSet(model.def);
  EXPECT_EQ(refSet.startingRefSize, 10);
  EXPECT_EQ(refSet.endingRefSize, 15);
  EXPECT_FALSE(refSet.canPopulate());
  // The sizes stay as constructed, but canPopulate compares the evaluator count with the parameter
  // again, so the answer flips for the same object.
  model.params().LARGEPARALLEL = 5;  // read at each call
  EXPECT_TRUE(refSet.canPopulate());
}

TEST(ReferenceSetTest, WithoutAnEvaluationManagerTheRunCountsAsSerial) {
  test::SearchRunModel model;
  model.params().LARGEPARALLEL = 1;
  // Builds the variable lists directly instead of through prepare(), which leaves the definition
  // without an evaluation manager. The run then counts as one evaluator, and the threshold of 1
  // makes even that a large parallel run.
  model.def.buildVariableLists();
  ReferenceSet refSet(model.def);
  EXPECT_EQ(refSet.startingRefSize, 10);
  EXPECT_FALSE(refSet.canPopulate());
}

// Twice 1073741825 is 2147483650, which is 4294967296 too large for the signed range and becomes
// -2147483646; twice 2147483647 becomes -2 in the same way. The negative sizes are kept as they
// are, without a clamp.
TEST(ReferenceSetTest, DoublingHugeSizesWrapsInThirtyTwoBits) {
  test::SearchRunModel model;
  model.def.isPureBinary = true;
  model.params().REFSET_LG_PRLL_STARTING_SIZE = 1073741825;
  model.params().REFSET_LG_PRLL_ENDING_SIZE = 2147483647;
  model.prepare(100);
  ReferenceSet refSet(model.def);
  EXPECT_EQ(refSet.startingRefSize, -2147483646);
  EXPECT_EQ(refSet.endingRefSize, -2);
  EXPECT_EQ(refSet.currentRefSize, -2147483646);
}

struct GrowthCase {
  std::string name;
  std::int32_t starting;
  std::int32_t ending;
  std::vector<std::int32_t> sizes;  // after restarts 1, 2, ...
};

class RefSetGrowth : public ::testing::TestWithParam<GrowthCase> {};

// The size goes up by one at restarts 2, 4, 6 and so on until it reaches the ending size. From 3
// to 5 this gives 3, 4, 4, 5, 5 and then no further change. The capacity of the underlying list
// has to follow at each restart, which is why both are recorded, while startingRefSize keeps its
// first value.
TEST_P(RefSetGrowth, GrowsAtEverySecondRestart) {
  const GrowthCase& c = GetParam();
  test::SearchRunModel model;
  model.params().REFSET_STARTING_SIZE = c.starting;
  model.params().REFSET_ENDING_SIZE = c.ending;
  model.prepare();
  ReferenceSet refSet(model.def);
  EXPECT_EQ(refSet.currentRefSize, c.starting);
  std::vector<std::int32_t> sizes, maxima;
  for (std::size_t i = 0; i < c.sizes.size(); ++i) {
    refSet.restart();
    sizes.push_back(refSet.currentRefSize);
    maxima.push_back(refSet.refSet->getMaximumSolutions());
  }
  EXPECT_EQ(sizes, c.sizes);
  EXPECT_EQ(maxima, c.sizes);
  EXPECT_EQ(refSet.numRestarts, static_cast<std::int32_t>(c.sizes.size()));
  EXPECT_EQ(refSet.startingRefSize, c.starting);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefSetGrowth,
                         ::testing::Values(GrowthCase{"ThreeToFive", 3, 5, {3, 4, 4, 5, 5, 5}},
                                           GrowthCase{"DefaultsNeverGrow", 3, 3, {3, 3, 3, 3, 3, 3}},
                                           GrowthCase{"TwoToSix", 2, 6, {2, 3, 3, 4, 4, 5, 5, 6, 6, 6}}),
                         [](const ::testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

TEST(ReferenceSetTest, SizeBelowTheStartIsRaisedToItWithoutGrowing) {
  test::SearchRunModel model;
  model.params().REFSET_ENDING_SIZE = 5;
  model.prepare();
  ReferenceSet refSet(model.def);
  // Puts the set in a state that the growth rule alone does not reach: a size below the start,
  // just before an even-numbered restart. That restart lifts the size from 1 to 3 and does not add
  // the usual one on top; the next growth comes at restart 4.
  refSet.currentRefSize = 1;
  refSet.numRestarts = 1;
  refSet.restart();  // the second restart would grow the list
  EXPECT_EQ(refSet.numRestarts, 2);
  EXPECT_EQ(refSet.currentRefSize, 3);
  refSet.restart();
  refSet.restart();
  EXPECT_EQ(refSet.currentRefSize, 4);
}

class ReferenceSetListTest : public ::testing::Test {
 protected:
  // The members are initialised before this body runs, so here the reference set is constructed
  // ahead of prepare(), unlike in the other tests. The default sizes come out the same because a
  // definition without an evaluation manager counts as serial.
  ReferenceSetListTest() { model.prepare(); }

  // Gives each solution its own iteration number and hands the pointer back, so that tests can
  // compare identity and change the values of a member already in the list.
  std::shared_ptr<Solution> offer(double objective) {
    auto s = model.evaluated(objective, ++iteration);
    refSet.addSolution(s);
    return s;
  }

  // Must stay declared before refSet, which is initialised from model.def; members are also
  // destroyed in reverse order, so the definition outlives the set that uses it.
  test::SearchRunModel model;
  ReferenceSet refSet{model.def};
  std::int32_t iteration = 0;
};

// The list has three places, so 7 is refused, yet that solution has still been valued and counted
// in the range. A restart in a run without frontier hooks keeps the best one and also the range 3
// to 7. It frees two places, so canPopulate turns true and even a poor 9 gets in.
TEST_F(ReferenceSetListTest, DefaultListHoldsThreeAndARestartKeepsTheBest) {
  auto s1 = offer(5.0), s2 = offer(3.0), s3 = offer(4.0), s4 = offer(7.0);
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s2, s3, s1}));
  EXPECT_EQ(refSet.getBestSolution(), s2);
  EXPECT_EQ(s4->penObjValue, 7.0);  // no requirements: the objective value
  EXPECT_EQ(refSet.minObjValue, 3.0);
  EXPECT_EQ(refSet.maxObjValue, 7.0);  // the refused solution widens the range too
  EXPECT_FALSE(refSet.canPopulate());

  refSet.restart();
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s2}));
  EXPECT_EQ(refSet.getBestSolution(), s2);
  EXPECT_EQ(refSet.minObjValue, 3.0);
  EXPECT_EQ(refSet.maxObjValue, 7.0);
  EXPECT_EQ(refSet.currentRefSize, 3);
  EXPECT_TRUE(refSet.canPopulate());

  auto s5 = offer(9.0);
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s2, s5}));
  EXPECT_EQ(refSet.getBestSolution(), s2);
}

// An empty list has no best solution to keep, but the restart still counts towards the growth
// rule.
TEST_F(ReferenceSetListTest, RestartOnAnEmptyListRemovesNothing) {
  refSet.restart();
  EXPECT_EQ(refSet.refSet->getNumberOfSolutions(), 0);
  EXPECT_EQ(refSet.getBestSolution(), nullptr);
  EXPECT_EQ(refSet.numRestarts, 1);
}

TEST_F(ReferenceSetListTest, RefSetSolutionsAreACopyBestFirst) {
  auto s1 = offer(2.0), s2 = offer(1.0);
  Solutions copy = refSet.getRefSetSolutions();
  EXPECT_EQ(copy, (Solutions{s2, s1}));
  // Emptying the returned vector must not touch the set's own list; the solutions in it are
  // shared, the vector is not.
  copy.clear();
  EXPECT_EQ(refSet.refSet->getNumberOfSolutions(), 2);
}

TEST_F(ReferenceSetListTest, MaximisingKeepsTheLargestFirst) {
  // Set after the reference set has been constructed, so the direction has to be read from the
  // objective when solutions are added.
  model.cost->isMinimize = false;
  auto s1 = offer(5.0), s2 = offer(3.0), s3 = offer(8.0);
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s3, s1, s2}));
  EXPECT_EQ(refSet.getBestSolution(), s3);
}

TEST_F(ReferenceSetListTest, SortOfFewerThanTwoLeavesTheList) {
  auto s1 = offer(5.0);
  s1->penObjValue = 99.0;
  refSet.sortRefSet();
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s1}));
}

TEST_F(ReferenceSetListTest, SortPlacesEveryMemberByItsCurrentValue) {
  auto s1 = offer(1.0), s2 = offer(2.0), s3 = offer(3.0);
  // Changing penObjValue from outside does not move a member, so the list is out of order until
  // sortRefSet() runs. The sort has to place the members by 0.5, 2 and 10 and not by the
  // objectives they came in with.
  s1->penObjValue = 10.0;
  s3->penObjValue = 0.5;
  refSet.sortRefSet();
  EXPECT_EQ(refSet.getRefSetSolutions(), (Solutions{s3, s2, s1}));
}

struct RangeCase {
  std::string name;
  std::vector<double> objectives;
  double minValue;
  double maxValue;
  double range;
};

class RefSetRange : public ::testing::TestWithParam<RangeCase> {};

// Values go straight into the range without joining the list. With nothing seen the range is 100,
// so that deviations can be scaled from the start. A single value has no spread, and the range is
// then 100 plus twice its size: -7 gives 114. From two different values on it is the plain
// difference, 10 - 3 = 7.
TEST_P(RefSetRange, FollowsTheValuesSeen) {
  const RangeCase& c = GetParam();
  test::SearchRunModel model;
  model.prepare();
  ReferenceSet refSet(model.def);
  std::int32_t iteration = 0;
  for (const double v : c.objectives) refSet.updateObjectiveRange(*model.evaluated(v, ++iteration));
  EXPECT_EQ(refSet.minObjValue, c.minValue);
  EXPECT_EQ(refSet.maxObjValue, c.maxValue);
  EXPECT_EQ(refSet.objectiveRange(), c.range);
}

// NaN compares false with any number, so as an objective it neither lowers the minimum nor raises
// the maximum, and a run that has seen nothing else still counts as empty.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Cases, RefSetRange,
                         ::testing::Values(RangeCase{"NothingSeen", {}, kLargest, -kLargest, 100.0},
                                           RangeCase{"OnlyNaN", {kNaN}, kLargest, -kLargest, 100.0},
                                           RangeCase{"FirstValue", {-7.0}, -7.0, -7.0, 114.0},
                                           RangeCase{"TwoValues", {3.0, 10.0, kNaN, 5.0}, 3.0, 10.0, 7.0},
                                           RangeCase{"Negative", {-3.0, -10.0}, -10.0, -3.0, 7.0}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// The or-requirement's member gets the values 8 and 9 but keeps its empty range, while the plain
// requirement widens from -2 to 4 and skips the NaN. The same call also widens the objective
// range, here to 1 and 3.
TEST(ReferenceSetTest, RequirementRangesCoverThePlainRequirementsOnly) {
  test::SearchRunModel model;
  auto r = model.requirement(5.0);
  auto group = std::make_shared<CVantorelOrRequirement>();
  auto member = std::make_shared<CVantorelDualRequirement>();
  member->hasUserVariables = true;
  group->requirements.push_back(member);
  model.def.orRequirements.push_back(group);
  model.prepare();
  ReferenceSet refSet(model.def);
  refSet.updateRanges(*model.evaluated(1.0, 1, {{r.get(), 4.0}, {member.get(), 8.0}}));
  refSet.updateRanges(*model.evaluated(2.0, 2, {{r.get(), -2.0}, {member.get(), 9.0}}));
  refSet.updateRanges(*model.evaluated(3.0, 3, {{r.get(), kNaN}}));
  EXPECT_EQ(r->minValue, -2.0);
  EXPECT_EQ(r->maxValue, 4.0);
  EXPECT_EQ(member->minValue, kLargest);
  EXPECT_EQ(member->maxValue, -kLargest);
  EXPECT_EQ(refSet.minObjValue, 1.0);
  EXPECT_EQ(refSet.maxObjValue, 3.0);
}

struct PenaltyCase {
  std::string name;
  bool minimize;
  bool soft;                // a soft requirement leaves the solution feasible
  double requirementValue;  // the bound is 5, the requirement's range 100
  double objective;
  double bestObjective;
  double expected;
};

class RefSetPenalty : public ::testing::TestWithParam<PenaltyCase> {};

// The objective range is 100 (nothing seen yet); the deviation is (value - 5) / 100.
TEST_P(RefSetPenalty, ChargesDeviationAgainstBest) {
  const PenaltyCase& c = GetParam();
  test::SearchRunModel model;
  model.cost->isMinimize = c.minimize;
  auto r = model.requirement(5.0, c.soft);
  model.prepare();
  ReferenceSet refSet(model.def);
  // Stored directly and not through addSolution, which would fill the ranges with this solution's
  // values; the ranges must stay empty for the factor of 100 to hold.
  refSet.bestSolution.store(model.evaluated(c.bestObjective, 1));
  auto s = model.evaluated(c.objective, 2, {{r.get(), c.requirementValue}});
  // A missed soft requirement still brings a penalty although the solution counts as feasible, and
  // the two kinds are charged differently.
  EXPECT_EQ(s->isFeasible(), c.soft || c.requirementValue <= 5.0);
  EXPECT_EQ(refSet.calculatePenalizedObjValue(*s), c.expected);
}

// Infeasible: 50 + 100 * 0.2 = 70, or 50 - 20 = 30 when maximising, with the deviation capped at
// 0.99 (50 + 99 = 149). For the soft cases at 5.05 the charge is 0.1, a thousandth of the range,
// although the deviation is 0.0005. A feasible solution ahead of the best is valued from the best:
// 40 against 50 is ahead by 0.1 of the range, so 50 + 0.1 * 0.9 = 50.09. That share stops at 0.95,
// giving 50.005 for -100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefSetPenalty,
    ::testing::Values(PenaltyCase{"InfeasibleMinimising", true, false, 25.0, 50.0, 30.0, 70.0},
                      PenaltyCase{"FeasibleAheadOfTheBest", true, true, 5.05, 40.0, 50.0, 50.09},
                      PenaltyCase{"InfeasibleMaximising", false, false, 25.0, 50.0, 70.0, 30.0},
                      PenaltyCase{"FeasibleAheadMaximising", false, true, 5.05, 60.0, 50.0, 49.91},
                      PenaltyCase{"FarAheadCappedRebate", true, true, 5.05, -100.0, 50.0, 50.005},
                      PenaltyCase{"FeasibleBehindTheBest", true, true, 5.05, 60.0, 50.0, 60.1},
                      PenaltyCase{"InfeasibleAheadNoRebate", true, false, 25.0, 10.0, 50.0, 30.0},
                      PenaltyCase{"DeviationCappedBelowOne", true, false, 500.0, 50.0, 30.0, 149.0},
                      PenaltyCase{"RequirementMet", true, false, 3.0, 40.0, 50.0, 40.0}),
    [](const ::testing::TestParamInfo<PenaltyCase>& info) { return info.param.name; });

TEST(ReferenceSetTest, WithoutABestNoShareOfThePenaltyIsSpared) {
  test::SearchRunModel model;
  auto r = model.requirement(5.0, true);
  model.prepare();
  ReferenceSet refSet(model.def);
  auto s = model.evaluated(40.0, 1, {{r.get(), 25.0}});
  // A soft miss of 0.2 costs the full 20 on top of 40. There is no best solution to be ahead of,
  // so the value is built on the solution's own objective.
  EXPECT_EQ(refSet.calculatePenalizedObjValue(*s), 60.0);
}

// The deviation of 0.2 is reported, yet the penalized value stays at the objective. A definition
// needs a plain requirement before a deviation is turned into a penalty.
TEST(ReferenceSetTest, OrRequirementsAloneNeverPenalize) {
  test::SearchRunModel model;
  auto group = std::make_shared<CVantorelOrRequirement>();
  auto member = std::make_shared<CVantorelDualRequirement>();
  member->upperBound = 5.0;
  member->hasUserVariables = true;
  group->requirements.push_back(member);
  model.def.orRequirements.push_back(group);
  model.prepare();
  ReferenceSet refSet(model.def);
  auto s = model.evaluated(40.0, 1, {{member.get(), 25.0}});
  EXPECT_EQ(refSet.getMaxPercentDeviation(*s), 0.2);
  EXPECT_EQ(refSet.calculatePenalizedObjValue(*s), 40.0);
}

struct DeviationCase {
  std::string name;
  double plainValue;  // a penalized requirement <= 5
  bool plainPenalized;
  std::vector<double> memberValues;  // members of one or-requirement, each <= 5
  double expected;
};

class RefSetDeviation : public ::testing::TestWithParam<DeviationCase> {};

// Every requirement's range is 100: a value v above the bound 5 deviates by (v - 5) / 100.
TEST_P(RefSetDeviation, OverRequirementsAndOrGroups) {
  const DeviationCase& c = GetParam();
  test::SearchRunModel model;
  auto plain = model.requirement(5.0);
  plain->isPenalized = c.plainPenalized;
  auto group = std::make_shared<CVantorelOrRequirement>();
  for (std::size_t i = 0; i < c.memberValues.size(); ++i) {
    auto member = std::make_shared<CVantorelDualRequirement>();
    member->upperBound = 5.0;
    member->hasUserVariables = true;
    group->requirements.push_back(member);
  }
  model.def.orRequirements.push_back(group);
  model.prepare();
  ReferenceSet refSet(model.def);
  auto s = model.evaluated(1.0, 1, {{plain.get(), c.plainValue}});
  // Member values are written into the finished solution. No ranges are updated in this test, so
  // the scale stays at 100.
  for (std::size_t i = 0; i < c.memberValues.size(); ++i)
    s->setRequirementValue(*group->requirements[i], c.memberValues[i]);
  EXPECT_EQ(refSet.getMaxPercentDeviation(*s), c.expected);
}

// Members at 25 and 95 give 0.9, the larger of 0.2 and 0.9. A member at 5.0009 deviates by
// 0.000009 and passes as met, while 5.001 lands just above 0.00001 and is reported with its
// rounding error, hence the long literal. A plain requirement at 55 gives 0.5, unless it is not
// penalized, when the group's 0.1 is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefSetDeviation,
    ::testing::Values(DeviationCase{"MetMemberInTheMiddle", 0.0, true, {25.0, 5.0, 95.0}, 0.0},
                      DeviationCase{"NoMemberMet", 0.0, true, {25.0, 95.0}, 0.9},
                      DeviationCase{"TinyDeviationCountsAsMet", 0.0, true, {95.0, 5.0009}, 0.0},
                      DeviationCase{"JustAboveTheBandNotMet", 0.0, true, {5.001}, 1.000000000000334e-05},
                      DeviationCase{"PlainRequirementLarger", 55.0, true, {25.0, 15.0}, 0.5},
                      DeviationCase{"GroupLarger", 15.0, true, {25.0, 35.0}, 0.3},
                      DeviationCase{"UnpenalizedIgnored", 55.0, false, {15.0}, 0.1},
                      DeviationCase{"EverythingMet", 5.0, true, {5.0}, 0.0}),
    [](const ::testing::TestParamInfo<DeviationCase>& info) { return info.param.name; });

// A maximum kept with a plain greater-than test would drop the NaN, because that comparison is
// false. The NaN has to come through both the deviation and the penalized value.
TEST(ReferenceSetTest, NaNDeviationMakesTheMaximumNaN) {
  test::SearchRunModel model;
  auto r = model.requirement(5.0);
  model.prepare();
  ReferenceSet refSet(model.def);
  auto s = model.evaluated(1.0, 1, {{r.get(), 25.0}});
  r->minValue = 3.0;
  r->maxValue = kNaN;  // a NaN range gives a NaN deviation
  EXPECT_TRUE(std::isnan(refSet.getMaxPercentDeviation(*s)));
  EXPECT_TRUE(std::isnan(refSet.calculatePenalizedObjValue(*s)));
}

// A hard requirement <= 5: each new best re-values the members with the ranges seen so far,
// so a member valued under an older range can move ahead of another and stay in the list.
TEST(ReferenceSetTest, NewBestRevaluesAndReordersTheMembers) {
  test::SearchRunModel model;
  auto r = model.requirement(5.0);
  model.prepare();
  ReferenceSet refSet(model.def);
  auto s1 = model.evaluated(10.0, 1, {{r.get(), 25.0}});
  auto s2 = model.evaluated(20.0, 2, {{r.get(), 5.0}});
  auto s3 = model.evaluated(12.0, 3, {{r.get(), 26.0}});
  auto s4 = model.evaluated(15.0, 4, {{r.get(), 5.0}});

  refSet.addSolution(s1);  // the first is the best; ranges 100 and 100
  // 10 + 100 * (25 - 5) / 100 = 30. A solution is valued with the ranges as they stood before its
  // own values are counted.
  EXPECT_EQ(s1->penObjValue, 30.0);
  refSet.addSolution(s2);  // feasible beats infeasible; s1 re-valued with ranges 120 and 150
  EXPECT_EQ(refSet.getBestSolution(), s2);
  // After s1 alone each range is 100 plus twice the single value seen: 120 for the objective 10
  // and 150 for the requirement 25. So s1 becomes 10 + 120 * 20 / 150 = 26.
  EXPECT_EQ(s1->penObjValue, 26.0);
  EXPECT_EQ(s2->penObjValue, 20.0);
  refSet.addSolution(s3);  // ranges 10 and 20; deviation 1.05 capped at 0.99
  EXPECT_EQ(refSet.getBestSolution(), s2);
  // 12 + 10 * 0.99 = 21.9. As s2 stays the best, s1 is not valued again and keeps 26, which puts
  // it behind s3 in the list.
  EXPECT_EQ(s3->penObjValue, 21.9);
  EXPECT_EQ(refSet.refSet->toString(), "-S2 S3 S1 ");
  refSet.addSolution(s4);  // new best: s1 becomes 10 + 10 * 20 / 21
  EXPECT_EQ(refSet.getBestSolution(), s4);
  EXPECT_EQ(s1->penObjValue, 19.523809523809526);
  // The requirement range is now 5 to 26, so the deviation is 21 / 21 = 1 and is capped at 0.99
  // again. With s1 down to about 19.52 and s2 at 20, s3 is the last of four and drops out of the
  // three places.
  EXPECT_EQ(s3->penObjValue, 21.9);
  EXPECT_EQ(refSet.refSet->toString(), "-S4 S1 S2 ");
}

TEST(ReferenceSetTest, AddingCountsReferenceSuccessByGenerator) {
  test::SearchRunModel model;
  model.prepare();
  ReferenceSet refSet(model.def);
  // Makes a solution whose provenance names the given generator number, which serves as the index
  // into the count table.
  const auto counted = [&](std::int32_t algorithm) {
    auto s = model.evaluated(1.0, 1);
    s->solutionInfo = std::make_shared<SolutionInfo>(algorithm);
    return s;
  };
  refSet.addSolution(counted(10));
  refSet.addSolution(counted(10));
  // A negative generator number is counted in entry 0 and does not index outside the table.
  refSet.addSolution(counted(-3));
  refSet.addSolution(counted(69));
  refSet.addSolution(model.evaluated(1.0, 5));  // no provenance: not counted
  const auto& table = *model.def.internalStats.m_GeneratorRefSuccess;
  EXPECT_EQ(table[10], 2);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[69], 1);
  std::int32_t total = 0;
  for (const auto& count : table) total += count;
  // Four of the five additions carry provenance, and all four are counted although the list has
  // just three places. The table of general generator success is separate and stays at 0.
  EXPECT_EQ(total, 4);
  EXPECT_EQ((*model.def.internalStats.m_GeneratorSuccess)[10], 0);
}

// Records the frontier calls and what the reference set looked like at the phase switch.
class RecordingFrontier : public FrontierHooks {
 public:
  // Takes a reference to the caller's pointer, not the pointer's value. The hooks are set on the
  // definition before the reference set is constructed, so the pointer is still null here and is
  // filled in afterwards.
  explicit RecordingFrontier(ReferenceSet*& seen) : refSet(seen) {}
  void calculateObjective(VantorelDefinition&, Solution&) override {}
  void recalculateObjective(VantorelDefinition&, Solution&) override {}
  void updateObjectiveRanges(VantorelDefinition&, Solution&) override {}
  void updateUndominated(const std::shared_ptr<Solution>&) override {}
  // Runs in the middle of a restart and notes the state at that moment, which shows what has
  // already been reset and what has not.
  void multiObjectivePhaseSwitch(VantorelDefinition&, std::int32_t numRemain) override {
    switches.push_back(numRemain);
    listSizeAtSwitch = refSet->refSet->getNumberOfSolutions();
    rangeAtSwitch = refSet->objectiveRange();
  }

  ReferenceSet*& refSet;
  std::vector<std::int32_t> switches;
  std::int32_t listSizeAtSwitch = -1;
  double rangeAtSwitch = 0.0;
};

// With frontier hooks a restart hands the list over to the phase switch instead of cutting it down
// itself. It clears the objective range first, calls the switch with the number to keep, and then
// fills the range again from the evaluated store.
TEST(ReferenceSetTest, FrontierRestartSwitchesPhaseAndRebuildsRangeFromStore) {
  test::SearchRunModel model;
  auto r = model.requirement(5.0);
  model.params().REFSET_ENDING_SIZE = 4;
  model.prepare();
  ReferenceSet* seen = nullptr;
  auto frontier = std::make_shared<RecordingFrontier>(seen);
  model.def.frontierHooks = frontier;
  ReferenceSet refSet(model.def);
  // Has to be set before the first restart, because the recorder reads the set through this
  // pointer during the switch.
  seen = &refSet;
  // The store: feasible 4 and 9, infeasible 1 and 20.
  std::int32_t iteration = 0;
  for (const auto& [objective, value] :
       std::vector<std::pair<double, double>>{{9.0, 0.0}, {1.0, 25.0}, {4.0, 0.0}, {20.0, 25.0}}) {
    model.def.queueEvaluated->addSolution(model.evaluated(objective, ++iteration, {{r.get(), value}}));
  }
  // These widen the range to -50 and 70 and sit in the list, but they are not in the store, so
  // neither value may show up after the restart.
  for (const double v : {-50.0, 70.0, 3.0}) refSet.addSolution(model.evaluated(v, ++iteration));

  refSet.restart();
  EXPECT_EQ(frontier->switches, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(frontier->listSizeAtSwitch, 3);   // the list is not emptied
  EXPECT_EQ(frontier->rangeAtSwitch, 100.0);  // the range starts again empty
  EXPECT_EQ(refSet.refSet->getNumberOfSolutions(), 3);
  // Infeasible solutions in the store count as well: 1 and 20 come from those two, while the
  // feasible ones alone would give 4 and 9.
  EXPECT_EQ(refSet.minObjValue, 1.0);
  EXPECT_EQ(refSet.maxObjValue, 20.0);
  refSet.restart();
  EXPECT_EQ(refSet.currentRefSize, 4);  // the size rule applies as in any run
  EXPECT_EQ(frontier->switches, (std::vector<std::int32_t>{1, 1}));
}

// The rebuild reads the store and not the list: the member with objective 5 is still there after
// the restart, yet the range stays at its empty marks.
TEST(ReferenceSetTest, FrontierRestartWithAnEmptyStoreLeavesTheRangeEmpty) {
  test::SearchRunModel model;
  model.prepare();
  ReferenceSet* seen = nullptr;
  model.def.frontierHooks = std::make_shared<RecordingFrontier>(seen);
  ReferenceSet refSet(model.def);
  seen = &refSet;
  refSet.addSolution(model.evaluated(5.0, 1));
  refSet.restart();
  EXPECT_EQ(refSet.minObjValue, kLargest);
  EXPECT_EQ(refSet.maxObjValue, -kLargest);
  EXPECT_EQ(refSet.refSet->getNumberOfSolutions(), 1);
}

}  // namespace
}  // namespace vantorel
