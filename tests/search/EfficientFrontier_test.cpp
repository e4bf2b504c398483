// The efficient frontier: points made from the bounds in force, the move to the next bound
// setting, and which offered solution a point keeps.
#include "search/EfficientFrontier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelLEConstraint.h"
#include "search/SearchRunModel.h"
#include "search/VantorelDefinition.h"

namespace vantorel {
namespace {

// x in [0, 10] under the linear constraint x <= 5, the minimised "cost", and the requirements
// r <= 5 and q in [0, 5]. Nothing has been seen of the requirements, so each one's range is 100
// and a value 10 above its bound deviates by 0.1.
class EfficientFrontierTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the frontier exists before any
  // constraint or requirement does. It can learn of them only when a point is made. Creating r
  // before q fixes the order the tests rely on: reqbounds[0] is r and reqbounds[1] is q.
  EfficientFrontierTest() {
    constraint = std::make_shared<CVantorelLEConstraint>(5.0);
    constraint->AddVariable(model.x, 1.0);
    def.currentConstraints.push_back(constraint);
    r = requirement(-2147483648.0, 5.0);
    q = requirement(0.0, 5.0);
  }

  std::shared_ptr<CVantorelDualRequirement> requirement(double lower, double upper) {
    auto made = model.requirement(upper);
    made->lowerBound = lower;
    return made;
  }

  // An evaluated solution with that value of x, objective and requirement values.
  std::shared_ptr<Solution> offer(double x, double cost, double rValue, double qValue = 1.0) {
    // Each solution gets the next iteration number, so no two offers of a test share one. The
    // default q of 1 lies inside [0, 5], which leaves x, cost and r to decide the outcome when a
    // call omits it.
    auto s = model.evaluated(cost, ++iteration, {{r.get(), rValue}, {q.get(), qValue}});
    s->setVariableValue(0, x);
    return s;
  }

  // Dereferences the entry, so it may be used only where a point exists. Tests of empty entries
  // look at m_Points directly.
  EfficientFrontier::EfficientFrontierPoint& point(std::size_t i = 0) { return *frontier.m_Points.at(i); }

  // Declaration order matters here: def refers into model and frontier is built from def, and
  // members are initialised from top to bottom. Moving frontier above either would hand it a
  // reference that is not bound yet.
  test::SearchRunModel model;
  VantorelDefinition& def = model.def;
  std::shared_ptr<CVantorelLEConstraint> constraint;
  std::shared_ptr<CVantorelDualRequirement> r;
  std::shared_ptr<CVantorelDualRequirement> q;
  EfficientFrontier frontier{def};
  std::int32_t iteration = 0;
};

TEST_F(EfficientFrontierTest, StartsWithOneEmptyEntry) {
  EXPECT_EQ(&frontier.m_Definition, &def);
  ASSERT_EQ(frontier.m_Points.size(), 1U);
  EXPECT_EQ(frontier.m_Points[0], nullptr);
  EXPECT_EQ(frontier.currentFrontierIndex, 0);
}

TEST_F(EfficientFrontierTest, PointRecordsTheBoundsInForceWhenMade) {
  auto held = offer(1.0, 4.0, 0.0);
  frontier.AddPoint(held);
  // Both live bounds are loosened after the point is made. If the point read them instead of its
  // own copies, x = 7 (7 <= 9) and r = 15 (15 <= 100) would pass below, and either offer, at cost
  // 1 against 4, would replace the held solution.
  constraint->rhs = 9.0;
  r->upperBound = 100.0;
  ASSERT_EQ(point().conbounds.size(), 1U);
  EXPECT_EQ(point().conbounds[0].m_con, constraint);
  EXPECT_EQ(point().conbounds[0].m_rhs, 5.0);
  ASSERT_EQ(point().reqbounds.size(), 2U);
  EXPECT_EQ(point().reqbounds[0].m_req, r);
  EXPECT_EQ(point().reqbounds[0].m_lbound, -2147483648.0);
  EXPECT_EQ(point().reqbounds[0].m_ubound, 5.0);
  EXPECT_EQ(point().reqbounds[1].m_req, q);
  EXPECT_EQ(point().reqbounds[1].m_lbound, 0.0);
  EXPECT_EQ(point().reqbounds[1].m_ubound, 5.0);
  EXPECT_EQ(point().m_Solution, held);
  EXPECT_TRUE(point().m_feasible);
  EXPECT_EQ(point().m_infeasibilityIndex, 0.0);

  // Under the recorded bounds x = 7 breaks the constraint and r = 15 the requirement.
  frontier.EfficientFrontierCheck(offer(7.0, 1.0, 0.0));
  frontier.EfficientFrontierCheck(offer(1.0, 1.0, 15.0));
  EXPECT_EQ(point().m_Solution, held);
}

TEST_F(EfficientFrontierTest, FirstSolutionKeepsItsFeasibilityAndIndex) {
  frontier.AddPoint(offer(1.0, 4.0, 15.0, -10.0));
  EXPECT_FALSE(point().m_feasible);
  // r = 15 is 10 above its upper bound 5 and q = -10 is 10 below its lower bound 0, so each adds
  // 10 / 100 and violations on both sides count. The expected value is written as the same sum so
  // that it compares exactly.
  EXPECT_EQ(point().m_infeasibilityIndex, 10.0 / 100.0 + 10.0 / 100.0);

  // These values meet every bound, so the cleared evaluated flag alone makes the point infeasible.
  // The index has not moved, so this AddPoint replaces the point in entry 0 instead of adding an
  // entry.
  auto unevaluated = offer(1.0, 4.0, 0.0);
  unevaluated->isEvaluated = false;
  frontier.AddPoint(unevaluated);
  EXPECT_EQ(point().m_Solution, unevaluated);
  EXPECT_FALSE(point().m_feasible);
}

TEST_F(EfficientFrontierTest, PointKeepsTheSolutionTheTableChooses) {
  struct Offered {
    double x, cost, rValue, qValue;
  };
  struct Case {
    std::string what;
    Offered held;
    Offered offered;
    // Decides how two infeasible solutions compare. When off, the lower cost wins. When on, the
    // smaller index wins and cost plays no part: held r = 35 at cost 5 (index 0.3) loses to r = 15
    // at cost 9 (index 0.1), and a tie at 0.1 keeps the held one even against cost 1.
    bool useIndex;
    bool taken;
    bool feasibleAfter;
    // The index the point stores afterwards, which is not always the index of the solution it
    // holds. In the row where an infeasible offer wins by objective, r = 35 deviates by 0.3 but
    // the stored value is 0.0.
    double indexAfter;
  };
  const Case cases[] = {
      {"breaks the constraint bound, held infeasible", {1, 9, 15, 1}, {7, 1, 0, 1}, false, false, false, 0.1},
      {"breaks the constraint bound, index on", {1, 9, 15, 1}, {7, 1, 0, 1}, true, false, false, 0.1},
      {"infeasible never replaces feasible", {1, 9, 0, 1}, {1, 1, 15, 1}, false, false, true, 0.0},
      {"infeasible never replaces feasible, index on", {1, 9, 0, 1}, {1, 1, 15, 1}, true, false, true, 0.0},
      {"feasible replaces infeasible", {1, 1, 15, 1}, {2, 9, 0, 1}, false, true, true, 0.0},
      {"feasible replaces infeasible, index on", {1, 1, 15, 1}, {2, 9, 0, 1}, true, true, true, 0.0},
      {"better feasible", {1, 5, 0, 1}, {2, 4, 0, 1}, false, true, true, 0.0},
      {"equal feasible", {1, 5, 0, 1}, {2, 5, 0, 1}, false, false, true, 0.0},
      {"worse feasible", {1, 5, 0, 1}, {2, 6, 0, 1}, true, false, true, 0.0},
      {"better infeasible by objective", {1, 5, 15, 1}, {2, 4, 35, 1}, false, true, false, 0.0},
      {"equal infeasible by objective", {1, 5, 15, 1}, {2, 5, 35, 1}, false, false, false, 0.1},
      {"smaller index", {1, 5, 35, 1}, {2, 9, 15, 1}, true, true, false, 0.1},
      {"equal index keeps the held", {1, 5, 15, 1}, {2, 1, 5, -10}, true, false, false, 0.1},
      {"larger index", {1, 5, 15, 1}, {2, 1, 35, 1}, true, false, false, 0.1},
  };
  for (const Case& c : cases) {
    def.useInfeasibilityIndex = c.useIndex;
    auto held = offer(c.held.x, c.held.cost, c.held.rValue, c.held.qValue);
    // The frontier is shared by all cases. IncrementIndex is never called here, so each AddPoint
    // overwrites entry 0 and no case sees the point of the one before.
    frontier.AddPoint(held);
    auto offered = offer(c.offered.x, c.offered.cost, c.offered.rValue, c.offered.qValue);
    frontier.EfficientFrontierCheck(offered);
    // Compares shared pointers, so it checks which object is held and not whether two solutions
    // have equal values.
    EXPECT_EQ(point().m_Solution, c.taken ? offered : held) << c.what;
    EXPECT_EQ(point().m_feasible, c.feasibleAfter) << c.what;
    EXPECT_EQ(point().m_infeasibilityIndex, c.indexAfter) << c.what;
  }
}

TEST_F(EfficientFrontierTest, IncrementIndexRepeatsThePreviousPointItself) {
  auto first = offer(1.0, 5.0, 0.0);
  frontier.AddPoint(first);
  frontier.IncrementIndex();
  ASSERT_EQ(frontier.m_Points.size(), 2U);
  EXPECT_EQ(frontier.currentFrontierIndex, 1);
  // Pointer equality: IncrementIndex repeats the pointer and does not copy the point.
  EXPECT_EQ(frontier.m_Points[1], frontier.m_Points[0]);

  // Both entries are the same point: a better solution reaches it through both.
  auto better = offer(2.0, 4.0, 0.0);
  frontier.EfficientFrontierCheck(better);
  EXPECT_EQ(point(0).m_Solution, better);

  // The next AddPoint gives the new entry a point of its own under the bounds now in force.
  constraint->rhs = 8.0;
  auto second = offer(7.0, 6.0, 0.0);
  frontier.AddPoint(second);
  EXPECT_NE(frontier.m_Points[1], frontier.m_Points[0]);
  EXPECT_EQ(point(1).m_Solution, second);
  EXPECT_EQ(point(1).conbounds[0].m_rhs, 8.0);
  // Cost 1 beats both held solutions, but x = 6 breaks the 5 recorded in point 0 and meets the 8
  // recorded in point 1. Only point 1 may take it, which shows that each point judges by its own
  // bounds.
  auto third = offer(6.0, 1.0, 0.0);
  frontier.EfficientFrontierCheck(third);
  EXPECT_EQ(point(0).m_Solution, better);
  EXPECT_EQ(point(1).m_Solution, third);
}

TEST_F(EfficientFrontierTest, AddPointWithoutSolutionLeavesTheEntryEmptyAndSkipped) {
  frontier.AddPoint(offer(1.0, 5.0, 0.0));
  frontier.IncrementIndex();
  // After IncrementIndex entry 1 repeats point 0. Passing null clears that entry alone and leaves
  // point 0 in place, and the check that follows has to step over the null entry.
  frontier.AddPoint(nullptr);
  ASSERT_EQ(frontier.m_Points.size(), 2U);
  EXPECT_NE(frontier.m_Points[0], nullptr);
  EXPECT_EQ(frontier.m_Points[1], nullptr);
  auto better = offer(2.0, 1.0, 0.0);
  frontier.EfficientFrontierCheck(better);
  EXPECT_EQ(point(0).m_Solution, better);
  EXPECT_EQ(frontier.m_Points[1], nullptr);

  // Repeating the previous entry holds for an empty one too, so the new entry is also null.
  frontier.IncrementIndex();
  ASSERT_EQ(frontier.m_Points.size(), 3U);
  EXPECT_EQ(frontier.m_Points[2], nullptr);
}

TEST_F(EfficientFrontierTest, IndexSumsThePercentDeviationsOfTheRecordedBounds) {
  frontier.AddPoint(offer(1.0, 5.0, 0.0));
  struct Case {
    double rValue, qValue, index;
  };
  // A value exactly on its bound, such as r = 5 or q = 5, adds nothing. In the last case r = 1000
  // is 995 above its bound, which would be 9.95, but it counts as 0.99, while q = 6 adds 1 / 100.
  const Case cases[] = {
      {0.0, 1.0, 0.0}, {15.0, 1.0, 0.1},           {15.0, -10.0, 0.1 + 0.1},
      {5.0, 5.0, 0.0}, {1000.0, 6.0, 0.99 + 0.01},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(point().InfeasibilityIndex(*offer(1.0, 1.0, c.rValue, c.qValue)), c.index)
        << c.rValue << " " << c.qValue;
  }
  // A point made without AddPoint has no recorded bounds, so there is nothing to sum and even r =
  // 15 gives 0.
  EfficientFrontier::EfficientFrontierPoint bare;
  EXPECT_EQ(bare.InfeasibilityIndex(*offer(1.0, 1.0, 15.0)), 0.0);
}

}  // namespace
}  // namespace vantorel
