// The frontier engine's values: the pattern frontier and dominance, the member ranges with the
// small coefficient, the frontier value of each phase with its components, the setup-log text,
// and the orderings that see frontier values with NaN among them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "generators/MultiObjectiveComponents.h"
#include "generators/MultiObjectiveGapFinder.h"
#include "model/CVantorelStringObjective.h"
#include "solution/EvaluatedSet.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

// Quiet NaN stands for a member value that cannot be compared: both < and > are false against it,
// and it does not even equal itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of input: the iteration number identifies the solution in the expected lists, a and b
// are its two member values, and rows that leave out the last field are feasible.
struct Offer {
  std::int32_t iteration;
  double a;
  double b;
  bool feasible = true;
};

// The offers are made in order to a fresh model. The expected frontier holds iteration numbers in
// list order, and minObjs and maxObjs hold one entry per member, a first, over everything offered
// and not just over the frontier.
struct DominanceCase {
  const char* name;
  bool aMinimizes;
  bool bMinimizes;
  std::vector<Offer> offers;
  std::vector<std::int32_t> frontier;
  std::vector<double> minObjs;
  std::vector<double> maxObjs;
};

// Ranges also grow from solutions that are refused or later replaced: in
// DominatedSolutionIsRefused the refused (2, 1) still lifts the maximum of a to 2. In
// DominatorReplacesAllAndIsAppended, (2.5, 2.5) beats (3, 4) and (4, 3) but neither (1, 6) nor (6,
// 1), so 1 and 4 keep their places and 5 goes to the end.
const DominanceCase kDominanceCases[] = {
    {"InfeasibleWidensRangesOnly", true, true, {{1, 1, 5}, {2, -3, 9, false}}, {1}, {-3, 5}, {1, 9}},
    {"EqualSolutionsBothStay", true, true, {{1, 2, 2}, {2, 2, 2}}, {1, 2}, {2, 2}, {2, 2}},
    {"DominatedSolutionIsRefused", true, true, {{1, 1, 1}, {2, 2, 1}}, {1}, {1, 1}, {2, 1}},
    {"DominatorReplacesAllAndIsAppended",
     true,
     true,
     {{1, 1, 6}, {2, 3, 4}, {3, 4, 3}, {4, 6, 1}, {5, 2.5, 2.5}},
     {1, 4, 5},
     {1, 1},
     {6, 6}},
    // A NaN member value makes a solution infeasible: it widens nothing in that member.
    {"NaNMemberValueIsInfeasible", true, true, {{1, 1, 1}, {2, kNaN, 0.5}}, {1}, {1, 0.5}, {1, 1}},
    {"EachMemberInItsOwnDirection", false, true, {{1, 1, 1}, {2, 2, 1}, {3, 3, 0}}, {3}, {1, 0}, {3, 1}},
};

// The lists are compared as whole vectors, so the order of the frontier counts as well as its
// members.
TEST(FrontierMultiObjectiveTest, PatternFrontierTable) {
  for (const DominanceCase& c : kDominanceCases) {
    SCOPED_TRACE(c.name);
    FrontierRunModel model(c.aMinimizes, c.bMinimizes);
    for (const Offer& o : c.offers) model.offer(o.iteration, o.a, o.b, o.feasible);
    EXPECT_EQ(model.frontierIterations(), c.frontier);
    EXPECT_EQ(model.frontier().minObjs, c.minObjs);
    EXPECT_EQ(model.frontier().maxObjs, c.maxObjs);
  }
}

// A NaN value is neither better nor worse: only the other member decides.
TEST(FrontierMultiObjectiveTest, NaNValueIsNeitherBetterNorWorse) {
  // These solutions are compared directly and never offered, so the feasibility rule for NaN
  // members plays no part. With a undecided, b = 0.5 beats 1 and 1 beats 2, but b = 1 against 1 is
  // a tie, and dominance needs at least one member strictly better.
  FrontierRunModel model;
  FrontierMultiObjective& f = model.frontier();
  const auto one = model.solution(1, 1, 1);
  EXPECT_TRUE(f.dominates(*model.solution(2, kNaN, 0.5), *one));
  EXPECT_TRUE(f.dominates(*one, *model.solution(3, kNaN, 2)));
  EXPECT_FALSE(f.dominates(*model.solution(4, kNaN, 1), *one));
  EXPECT_FALSE(f.dominates(*one, *model.solution(5, kNaN, 1)));
  EXPECT_FALSE(f.dominates(*one, *model.solution(6, 1, 1)));
}

// A solution does not dominate itself, so a second offer neither replaces nor is refused, and a
// caller that must not list a solution twice has to offer it once. Equal values alone do not make
// another solution a member.
TEST(FrontierMultiObjectiveTest, SolutionOfferedTwiceIsListedTwice) {
  FrontierRunModel model;
  auto s = model.solution(1, 1, 1);
  model.frontier().updateUndominated(s);
  model.frontier().updateUndominated(s);
  EXPECT_EQ(model.frontierIterations(), (std::vector<std::int32_t>{1, 1}));
  EXPECT_TRUE(model.frontier().isOnPatternFrontier(*s));
  EXPECT_FALSE(model.frontier().isOnPatternFrontier(*model.solution(2, 1, 1)));
}

// Neither of (1, 3) and (3, 1) dominates the other, so both stay, and iteration 4 comes out first
// because it was offered first: the export does not sort by iteration.
TEST(FrontierMultiObjectiveTest, PatternFrontierExportInListOrder) {
  FrontierRunModel model;
  EXPECT_TRUE(model.frontier().getPatternFrontier().empty());
  model.offer(4, 1, 3);
  model.offer(2, 3, 1);
  const std::vector<CVantorelSolution> records = model.frontier().getPatternFrontier();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].solution->iteration, 4);
  EXPECT_EQ(records[1].solution->iteration, 2);
}

// Only the frontier rows are offered. The scored solution is built but not offered, so it changes
// neither the frontier nor the ranges it is measured against.
struct ScoreCase {
  const char* name;
  std::vector<Offer> frontier;
  Offer scored;
  double expected;
};

// Both members minimise. A dominated solution is charged, per member, its distance to the
// dominating solution divided by the spread of that member on the frontier, and the smallest sum
// counts. For (5, 5) the spreads are 3 and 3: (1, 4) gives 4/3 + 1/3, (3, 3) gives 2/3 + 2/3 and
// (4, 1) gives 1/3 + 4/3.
const ScoreCase kScoreCases[] = {
    {"MemberOfTheFrontierScoresZero", {{1, 1, 3}, {2, 3, 1}}, {2, 3, 1}, 0.0},
    {"UndominatedOutsiderScoresZero", {{1, 1, 3}, {2, 3, 1}}, {7, 2, 2}, 0.0},
    // Dominated by (1, 3) only: (2 - 1) / 2 + (4 - 3) / 2.
    {"ShortfallToTheDominatingMember", {{1, 1, 3}, {2, 3, 1}}, {7, 2, 4}, 1.0},
    // Dominated by all three; the nearest, (3, 3), sets the score: 2 / 3 + 2 / 3 (the others
    // are 5 / 3 behind).
    {"NearestDominatingMemberWins", {{1, 1, 4}, {2, 3, 3}, {3, 4, 1}}, {7, 5, 5}, 4.0 / 3.0},
    // Every member has equal values on the frontier: no member adds to the score.
    {"MembersWithEqualFrontierValuesAddNothing", {{1, 1, 3}, {2, 1, 3}}, {7, 2, 5}, 0.0},
    // Infeasible: the reference values stay +infinity (the frontier objective minimises).
    {"InfeasibleScoresMinusInfinity", {{1, 1, 3}, {2, 3, 1}}, {7, 2, 2, false}, -kInf},
};

// Exact comparison works even for 4/3, because adding 2/3 to itself only doubles it and adds no
// rounding, and because equal infinities compare equal.
TEST(FrontierMultiObjectiveTest, DominanceScoreTable) {
  for (const ScoreCase& c : kScoreCases) {
    SCOPED_TRACE(c.name);
    FrontierRunModel model;
    for (const Offer& o : c.frontier) model.offer(o.iteration, o.a, o.b, o.feasible);
    auto s = model.solution(c.scored.iteration, c.scored.a, c.scored.b, c.scored.feasible);
    EXPECT_EQ(model.frontier().calculateDominance(model.def(), *s), c.expected);
  }
}

// The minima and maxima are passed in by hand, one entry per member; changed is the return value
// that tells whether the coefficient moved from its start of 1e-6.
struct CoefficientCase {
  const char* name;
  std::vector<double> min;
  std::vector<double> max;
  double expected;
  bool changed;
};

// The product P of the range widths, each counted as at least 1, picks the coefficient: up to 1000
// it stays 1e-6, above that and up to 10^4 it is 1e-7, and just above 10^4 it is 1e-8. 10 * 100 is
// exactly 1000 and changes nothing, while nextafter gives the very next double, so both limits are
// shown to belong to the lower band.
const CoefficientCase kCoefficientCases[] = {
    {"NoMembers", {}, {}, 1e-6, false},
    {"ProductOfAThousandKeepsTheStart", {0, 0}, {10, 100}, 1e-6, false},
    {"JustAboveAThousand", {0, 0}, {1, std::nextafter(1000.0, 2000.0)}, 1e-7, true},
    {"FiveThousand", {0, 0}, {100, 50}, 1e-7, true},
    {"TenThousand", {0, 0}, {100, 100}, 1e-7, true},
    {"JustAboveTenThousand", {0, 0}, {1, std::nextafter(1e4, 2e4)}, 1e-8, true},
    {"RangesBelowOneCountAsOne", {0, 0}, {0.5, 0.001}, 1e-6, false},
    {"NaNRangeCountsAsOne", {0, kNaN}, {5000, 1}, 1e-7, true},
};

TEST(FrontierMultiObjectiveTest, SmallCoefficientTable) {
  for (const CoefficientCase& c : kCoefficientCases) {
    SCOPED_TRACE(c.name);
    FrontierRunModel model;
    EXPECT_EQ(model.frontier().adjustObjectiveCoefficient(c.min, c.max), c.changed);
    EXPECT_EQ(model.frontier().smallObjectiveCoefficient, c.expected);
  }
}

// An infinite product exceeds every limit, so the adjustment has to end by itself, and it must
// stop at a positive number: a coefficient of zero would remove the second member from the value
// altogether.
TEST(FrontierMultiObjectiveTest, InfiniteRangeGivesATinyCoefficient) {
  FrontierRunModel model;
  EXPECT_TRUE(model.frontier().adjustObjectiveCoefficient({0, 0}, {kInf, 1}));
  EXPECT_GT(model.frontier().smallObjectiveCoefficient, 0.0);
  EXPECT_LT(model.frontier().smallObjectiveCoefficient, 1e-300);
}

// Counts the frontier values the evaluated store asks for, then computes them.
class CountingHooks : public FrontierHooks {
 public:
  // Keeps a reference to the engine of the model, so the hooks may be called only while that
  // engine lives.
  explicit CountingHooks(FrontierMultiObjective& engine) : frontier(engine) {}
  void calculateObjective(VantorelDefinition& d, Solution& s) override {
    ++calculated;
    frontier.calculateObjective(d, s);
  }
  // Goes through calculateObjective, so first calculations and recalculations share one counter.
  void recalculateObjective(VantorelDefinition& d, Solution& s) override { calculateObjective(d, s); }
  // This and the next two do nothing, so calls the definition makes through them neither reach the
  // engine nor count.
  void updateObjectiveRanges(VantorelDefinition&, Solution&) override {}
  void updateUndominated(const std::shared_ptr<Solution>&) override {}
  void multiObjectivePhaseSwitch(VantorelDefinition&, std::int32_t) override {}
  // Still forwarded, since the frontier must let go of its solutions when the definition goes,
  // whichever hooks are installed.
  void releaseSolutions() override { frontier.releaseSolutions(); }

  FrontierMultiObjective& frontier;
  std::int32_t calculated = 0;
};

// The infeasible (10, 100) widens the ranges to P = 1000, which is still within the first band.
// The third solution raises a's range to 100, so the coefficient drops and stored values would be
// out of date: solutions 1 and 3 are recalculated, the infeasible one is skipped.
TEST(FrontierMultiObjectiveTest, RangesRecalculateStoredFeasibleSolutionsOnce) {
  FrontierRunModel model;
  auto hooks = std::make_shared<CountingHooks>(model.frontier());
  model.def().frontierHooks = hooks;
  model.file(1, 0, 0);
  model.file(2, 10, 100, false);  // infeasible: P = 1000
  EXPECT_EQ(model.frontier().smallObjectiveCoefficient, 1e-6);
  EXPECT_EQ(hooks->calculated, 0);
  auto third = model.file(3, 100, 50);  // P = 100 * 100 = 10^4
  EXPECT_EQ(model.frontier().smallObjectiveCoefficient, 1e-7);
  // One recalculation: each of the two stored feasible solutions once.
  EXPECT_EQ(hooks->calculated, 2);
  // The expected value repeats the sum term by term with the new coefficient, 100 + 50 * 1e-7, so
  // that it rounds the same way and can be compared exactly.
  EXPECT_EQ(third->getObjectiveValue(*model.objective), 0.0 + 1.0 * 1.0 * 100.0 + 1.0 * 1e-7 * 50.0);
}

// Only a changed coefficient causes a recalculation. P goes from 5000 to 160 * 50 = 8000, both in
// the 1e-7 band, so the second widening leaves the count at 1.
TEST(FrontierMultiObjectiveTest, RangesOfOneHundredAndFiftyThenEightThousand) {
  FrontierRunModel model;
  auto hooks = std::make_shared<CountingHooks>(model.frontier());
  model.def().frontierHooks = hooks;
  model.file(1, 0, 0);
  model.file(2, 100, 50, false);  // P = 5000
  EXPECT_EQ(model.frontier().smallObjectiveCoefficient, 1e-7);
  EXPECT_EQ(hooks->calculated, 1);
  model.file(3, 160, 0, false);  // P = 8000
  EXPECT_EQ(model.frontier().smallObjectiveCoefficient, 1e-7);
  EXPECT_EQ(hooks->calculated, 1);
  EXPECT_EQ(model.frontier().getObjectiveRange(0), 160.0);
  EXPECT_EQ(model.frontier().getObjectiveRange(1), 50.0);
  // An index past the last member yields a range of zero instead of an out-of-bounds read.
  EXPECT_EQ(model.frontier().getObjectiveRange(2), 0.0);  // -1.0 - -1.0 past the end
}

// The frontier objective minimises here, so a maximising member enters with sign -1: the value is
// -2 + 3e-6. The first member has weight 1 and the second the small coefficient, which makes it
// little more than a tie-break. The components keep the raw member values, without the sign.
TEST(FrontierMultiObjectiveTest, PhaseZeroEntersAMaximisingFirstMemberNegated) {
  FrontierRunModel model(false, true);
  ASSERT_TRUE(model.objective->isMinimize);
  auto s = model.solution(1, 2.0, 3.0);
  model.frontier().calculateObjective(model.def(), *s);
  EXPECT_EQ(s->getObjectiveValue(*model.objective), 0.0 + -1.0 * 1.0 * 2.0 + 1.0 * 1e-6 * 3.0);
  ASSERT_NE(s->multiObjComponents, nullptr);
  EXPECT_EQ(s->multiObjComponents->phase, 0);
  EXPECT_EQ(s->multiObjComponents->curObjs, (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(s->multiObjComponents->targets, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(s->multiObjComponents->numUndominated, 0);
}

// Nothing has been offered, so there are no ranges to normalise with. The value is 0 and the
// components stay null, which code reading them in a gap phase must allow for.
TEST(FrontierMultiObjectiveTest, GapValueBeforeRangesIsZeroWithoutComponents) {
  FrontierRunModel model;
  model.frontier().multiobjPhase = 2;
  auto s = model.solution(1, 2.0, 3.0);
  model.frontier().calculateObjective(model.def(), *s);
  EXPECT_EQ(s->getObjectiveValue(*model.objective), 0.0);
  EXPECT_EQ(s->multiObjComponents, nullptr);
}

// Ranges a in [0, 10], b in [0, 20] (the infeasible corners), frontier (2, 16) and (6, 4) as
// the target pair with weights 1/2: targets 0.4 and 0.5, directed 0.6 and 0.5.
class GapComponentsTest : public ::testing::Test {
 protected:
  // The infeasible corners set the overall ranges without joining the frontier. The weights go
  // with the target pair by index: a is 0.5 * 0.2 + 0.5 * 0.6 = 0.4 and b is 0.5 * 0.8 + 0.5 * 0.2
  // = 0.5. Both members minimise, so each is turned into 1 minus itself and larger is better,
  // which is why the objective is switched to maximising for this phase.
  GapComponentsTest() {
    model.offer(1, 0, 20, false);
    model.offer(2, 10, 0, false);
    left = model.offer(3, 2, 16);
    right = model.offer(4, 6, 4);
    FrontierMultiObjective& f = model.frontier();
    f.multiobjPhase = 2;
    model.objective->isMinimize = false;
    f.multiobjGapFinder = std::make_unique<MultiObjectiveGapFinder>(f, model.def(), *model.objective);
    f.multiobjGapFinder->m_vTargetUndominated = {left, right};
    f.multiobjGapFinder->multiobj_targetLocation = {0.5, 0.5};
  }

  FrontierRunModel model;
  std::shared_ptr<Solution> left;
  std::shared_ptr<Solution> right;
};

// (7, 10) is not offered, so the frontier still has two members. In the sums below A is the
// directed solution and B the directed target; cfx and z0 use what is left of A after taking away
// za * B, which is 0 for a and 0.25 for b.
TEST_F(GapComponentsTest, ComponentsOfADominatedSolutionByHand) {
  auto s = model.solution(9, 7, 10);
  model.frontier().calculateObjective(model.def(), *s);
  const auto& c = s->multiObjComponents;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->phase, 2);
  EXPECT_EQ(c->numUndominated, 2);
  // x = (0.7, 0.5): A = (0.3, 0.5); B = (0.6, 0.5).
  ASSERT_EQ(c->curObjs.size(), 2u);
  EXPECT_NEAR(c->curObjs[0], 0.3, 1e-15);
  EXPECT_NEAR(c->curObjs[1], 0.5, 1e-15);
  EXPECT_NEAR(c->targets[0], 0.6, 1e-15);
  EXPECT_NEAR(c->targets[1], 0.5, 1e-15);
  EXPECT_NEAR(c->zb, 0.3 * 0.6 + 0.25, 1e-15);   // 0.43
  EXPECT_NEAR(c->za, 0.5, 1e-15);                // min(0.3 / 0.6, 0.5 / 0.5)
  EXPECT_NEAR(c->cfx, 0.25, 1e-15);              // (0.3 - 0.3) + (0.5 - 0.25)
  EXPECT_NEAR(c->z0, 0.125, 1e-15);              // 0.6 * 0 + 0.5 * 0.25
  // The divisors are the spreads on the frontier, 6 - 2 and 16 - 4, not the overall ranges 10 and
  // 20 used for A and B. (2, 16) does not dominate, as its b is worse than 10.
  EXPECT_NEAR(c->dominance, 0.25 + 0.5, 1e-15);  // behind (6, 4): 1 / 4 + 6 / 12
  // zb + (sum of targets * 100) * za
  EXPECT_NEAR(s->getObjectiveValue(*model.objective), 0.43 + 110.0 * 0.5, 1e-12);
}

// (4, 10) is dominated by neither frontier solution, so infeasibility alone drives the result. The
// sign is opposite to the -infinity of the score table because the objective maximises here. NaN
// never equals itself, hence isnan.
TEST_F(GapComponentsTest, InfeasibleSolutionsGapValueIsNaN) {
  auto s = model.solution(9, 4, 10, false);
  model.frontier().calculateObjective(model.def(), *s);
  ASSERT_NE(s->multiObjComponents, nullptr);
  EXPECT_EQ(s->multiObjComponents->dominance, kInf);
  EXPECT_TRUE(std::isnan(s->getObjectiveValue(*model.objective)));
}

// A width of zero would mean dividing by zero. A half is the same in either direction, since 1 -
// 0.5 = 0.5.
TEST_F(GapComponentsTest, MemberWithAnEmptyOverallRangeIsNormalisedToAHalf) {
  model.frontier().minObjs[1] = model.frontier().maxObjs[1] = 5.0;
  auto s = model.solution(9, 7, 10);
  auto c = model.frontier().calculateComponents(model.def(), *s);
  EXPECT_EQ(c->curObjs[1], 0.5);
}

// Members are written in the order they were added, each with its own direction and its equation
// text unchanged, while the enclosing element carries only its type.
TEST(FrontierMultiObjectiveTest, SetupTextWithTwoTextObjectives) {
  CVantorelFrontierMultiObjective objective;
  objective.AddObjective(std::make_shared<CVantorelStringObjective>("a", "x", true));
  objective.AddObjective(std::make_shared<CVantorelStringObjective>("b", "(1-x)^2 + y", false));
  EXPECT_EQ(objective.toXML(),
            "<MultiObjective>\n"
            "<Type>CVantorelFrontierMultiObjective</Type>\n"
            "<Objective>\n"
            "<Type>CVantorelStringObjective</Type>\n"
            "<Name>a</Name>\n"
            "<ObjectiveDirection>Minimize</ObjectiveDirection>\n"
            "<Equation>x</Equation>\n"
            "</Objective>\n"
            "<Objective>\n"
            "<Type>CVantorelStringObjective</Type>\n"
            "<Name>b</Name>\n"
            "<ObjectiveDirection>Maximize</ObjectiveDirection>\n"
            "<Equation>(1-x)^2 + y</Equation>\n"
            "</Objective>\n"
            "</MultiObjective>\n");
}

// The uuid grows with each objective created. The frontier exists from construction on and is the
// very object handed out as hooks, so both pointers share its state.
TEST(FrontierMultiObjectiveTest, NewObjectiveStartsMinimisingWithoutName) {
  CVantorelFrontierMultiObjective objective;
  CVantorelFrontierMultiObjective later;
  EXPECT_EQ(objective.name, "");
  EXPECT_TRUE(objective.isMinimize);
  EXPECT_TRUE(objective.isChanged);
  EXPECT_EQ(objective.minGoal, -kInf);
  EXPECT_EQ(objective.maxGoal, kInf);
  EXPECT_TRUE(objective.objectives.empty());
  EXPECT_GT(later.uuid, objective.uuid);
  ASSERT_NE(objective.frontier, nullptr);
  EXPECT_EQ(objective.getFrontierHooks(), objective.frontier);
}

// The orderings that see frontier values put NaN last in both directions: the solution
// ordering, the evaluated set's sort and the reference set's list.
TEST(FrontierMultiObjectiveTest, NaNFrontierValuesSortLastEverywhere) {
  // A plain < is false both ways for NaN, which would break the consistent order a sort relies on,
  // so NaN needs a rule of its own. Reversing the direction must reverse just the numbers: 1, 2, 3
  // become 3, 2, 1 and the NaN solutions 1 and 3 stay behind them.
  for (const bool minimize : {true, false}) {
    SCOPED_TRACE(minimize ? "minimising" : "maximising");
    FrontierRunModel model;
    model.objective->isMinimize = minimize;
    std::vector<std::shared_ptr<Solution>> list;
    const double values[] = {kNaN, 1.0, kNaN, 3.0, 2.0};
    for (std::int32_t i = 0; i < 5; ++i) {
      auto s = model.solution(i + 1, 0, 0);
      s->setObjectiveValue(*model.objective, values[i]);
      // The objective value and the penalised value are set alike, so the expected order holds
      // whichever of them an ordering reads.
      s->penObjValue = values[i];
      list.push_back(s);
    }
    const std::vector<std::int32_t> expected =
        minimize ? std::vector<std::int32_t>{2, 5, 4, 1, 3} : std::vector<std::int32_t>{4, 5, 2, 1, 3};
    // Sorting a copy keeps the original list in iteration order for the index checks and the two
    // containers below.
    auto sorted = list;
    Solution::sortBestFirst(sorted);
    EXPECT_EQ(iterationsOf(sorted), expected);
    EXPECT_EQ(list[0]->compareTo(*list[1]), 1);
    EXPECT_EQ(list[1]->compareTo(*list[0]), -1);
    EXPECT_EQ(list[0]->compareTo(*list[2]), -1);  // equal NaN: by iteration

    EvaluatedSet set;
    for (const auto& s : list) set.addSolution(s);
    set.sort();
    EXPECT_EQ(iterationsOf(set.getAllSolutions()), expected);

    // The list places a solution before the equal ones already there, so the second NaN goes
    // before the first.
    SolutionManager& refList = *model.run.referenceSet().refSet;
    for (const auto& s : list) refList.add(s);
    std::vector<std::int32_t> listed = expected;
    std::swap(listed[3], listed[4]);
    EXPECT_EQ(iterationsOf(refList.getSolutions()), listed);
  }
}

}  // namespace
}  // namespace vantorel::test

namespace vantorel::test {
namespace {

// A solution's objective slots hold the frontier objective, which owns the frontier that lists
// the solution: the definition breaks that loop as it goes.
TEST(FrontierMultiObjectiveTest, FrontierSolutionsDieWithTheDefinition) {
  // Weak pointers observe the objects without keeping them alive, so expiry shows that nothing
  // else still owns them.
  std::weak_ptr<Solution> member;
  std::weak_ptr<CVantorelFrontierMultiObjective> objective;
  {
    FrontierRunModel model;
    member = model.file(1, 1, 3);
    model.file(2, 3, 1);
    objective = model.objective;
    // Both solutions must be on the frontier before the scope ends; otherwise there would be no
    // ownership loop and their expiry would prove nothing.
    ASSERT_EQ(model.frontier().undominated.size(), 2u);
  }
  EXPECT_TRUE(member.expired());
  EXPECT_TRUE(objective.expired());
}

}  // namespace
}  // namespace vantorel::test
