// Step geometry: the direction between two solutions, the step to the nearest bound, the locks
// at bounds and at tight constraints, the move along the direction, and the position blocks of
// tuple variables.
#include "search/Distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/VariablesByType.h"
#include "search/StepModel.h"

namespace vantorel {
namespace {

using test::StepModel;

// x and y on [0, 10].
struct TwoVariables {
  // Declaration order sets the positions: x is 0 and y is 1, so a point written as {4.0, 5.0}
  // means x = 4 and y = 5. Both variables have to exist before finish() is called.
  TwoVariables() {
    x = model.continuous("x", 0.0, 10.0);
    y = model.continuous("y", 0.0, 10.0);
    model.finish();
  }
  StepModel model;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
};

// The points a and b only give the direction, b - a. The room to the bounds is measured from s,
// which may be a different point.
struct BoundsCase {
  const char* name;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> s;
  bool gradientZero;
  double distance;
};

TEST(Distance, DistanceToBoundsIsTheSmallestPositiveRatioOfAFreePosition) {
  // In the second case the direction is (3, -1): from (4, 5), x has (10 - 4) / 3 = 2 and y has (0
  // - 5) / -1 = 5, so the answer is 2. In the fourth, x has a ratio of 0.000001 and y has 3, yet 0
  // is expected: a nearly blocked position ends the walk instead of leaving it to y.
  const BoundsCase cases[] = {
      {"a equals b", {3.0, 7.0}, {3.0, 7.0}, {3.0, 7.0}, true, 0.0},
      {"x up by 3 from 4, y down by 1 from 5", {1.0, 6.0}, {4.0, 5.0}, {4.0, 5.0}, false, 2.0},
      {"both towards the lower bounds", {7.0, 8.0}, {5.0, 5.0}, {5.0, 5.0}, false, 5.0 / 3.0},
      {"best ratio 0.000001 beside a ratio of 3", {0.0, 0.0}, {1.0, 2.0}, {9.999999, 4.0}, false, 0.0},
      {"no qualifying ratio: x on its upper bound", {0.0, 0.0}, {1.0, 0.0}, {10.0, 10.0}, false, 0.0},
      {"a direction of 0.000005 is skipped", {0.0, 0.0}, {0.000005, 1.0}, {0.0, 5.0}, false, 5.0},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwoVariables m;
    // A fresh model for each case, so no lock or bound carries over from one row to the next.
    const Distance d(m.model.def, *m.model.solution(c.a), *m.model.solution(c.b));
    EXPECT_EQ(d.gradientZero(), c.gradientZero);
    EXPECT_EQ(d.calculateDistanceToBounds(*m.model.solution(c.s)), c.distance);
  }
}

TEST(Distance, GradientIsBMinusAAndZeroOutsideTheMovingVariables) {
  StepModel model;
  auto x = model.continuous("x", 0.0, 10.0);
  auto out = model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  auto y = model.continuous("y", 0.0, 10.0);
  model.finish();
  const Distance d(model.def, *model.solution({1.5, 4.0, 9.0}), *model.solution({4.0, 7.0, 2.5}));
  // The user-controlled variable changes from 4 to 7, yet its entry is 0. It keeps position 1 all
  // the same, so y stays at position 2.
  EXPECT_EQ(d.gradient, (std::vector<double>{2.5, 0.0, -6.5}));
  // One entry more than there are variables; the extra last one is 0.
  EXPECT_EQ(d.varIDmap, (std::vector<std::int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(d.getGradientVal(*x), 2.5);
  EXPECT_EQ(d.getGradientVal(*out), 0.0);
  EXPECT_EQ(d.getGradientVal(*y), -6.5);
  // Just x and y are in the list of moving variables.
  EXPECT_EQ(d.varList.size(), 2u);
  // Like the position map, this has one entry beyond the count: the model has no constraint, and
  // the size is 1.
  EXPECT_EQ(d.constFixed.size(), 1u);
}

TEST(Distance, ModelLargerThanTheArraysInPlaceKeepsEveryPosition) {
  // More variables than the arrays keep inside the object: the positions spill to the heap.
  constexpr std::size_t n = Distance::kInPlace + 5;
  StepModel model;
  std::vector<std::shared_ptr<CVantorelContinuousVariable>> variables;
  for (std::size_t i = 0; i < n; ++i)
    variables.push_back(model.continuous("x" + std::to_string(i), 0.0, 100.0));
  model.finish();
  std::vector<double> a(n), b(n), expected(n);
  // Each variable's first position is its id; the entry past the list is 0.
  std::vector<std::int32_t> idMap(n + 1, 0);
  // Variable i has the direction 2i + 0.5 and the room 99.5 - 3i, so the ratio shrinks as i grows
  // and the last variable is the first to reach its bound. This relies on b staying within [0,
  // 100], which holds up to i = 33 (b = 99.5); at i = 34, b would be 102.5.
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = static_cast<double>(i);
    b[i] = static_cast<double>(3 * i) + 0.5;
    expected[i] = b[i] - a[i];
    idMap[i] = static_cast<std::int32_t>(i);
  }
  Distance d(model.def, *model.solution(a), *model.solution(b));
  EXPECT_EQ(d.gradient, expected);
  EXPECT_EQ(d.varIDmap, idMap);
  EXPECT_EQ(d.varList.size(), n);
  EXPECT_FALSE(d.areAllFixed());
  // The last variable reaches its upper bound first: 100 = 60.5 + step * 40.5 at step 39.5 / 40.5.
  const auto at = model.solution(b);
  const double step = d.calculateDistanceToBounds(*at);
  EXPECT_EQ(step, (100.0 - b[n - 1]) / expected[n - 1]);
  EXPECT_TRUE(d.lockVariablesAtBound(step, *at));
  EXPECT_TRUE(d.isVarFixed(*variables[n - 1]));
  EXPECT_EQ(d.getFixedValue(*variables[n - 1]), 100.0);
  // Variable 0 only gets from 0.5 to about 0.99 with this step, far from either bound.
  EXPECT_FALSE(d.isVarFixed(*variables[0]));
}

// The direction is (3, -1) from (4, 5). Step 2 takes x to 10 and locks it; measured again from the
// same point, x would still give 2, so the answer 5 can only come from y.
TEST(Distance, LockedPositionDoesNotLimitTheStep) {
  TwoVariables m;
  const auto s = m.model.solution({4.0, 5.0});
  Distance d(m.model.def, *m.model.solution({1.0, 6.0}), *s);
  d.lockVariablesAtBound(2.0, *s);
  ASSERT_TRUE(d.isVarFixed(*m.x));
  EXPECT_EQ(d.calculateDistanceToBounds(*s), 5.0);
}

// The position tested is value + 3 * step. In `fixed`, 0.0 is also what an unlocked position
// holds, so `locked` is what tells a lock on a lower bound of 0 from no lock.
struct LockCase {
  const char* name;
  double lower;
  double upper;
  double value;
  double step;
  bool locked;
  double fixed;
};

TEST(Distance, LockAtBoundHoldsTheExactBoundWithinTolerance) {
  // The direction of x is 3 in every case.
  const LockCase cases[] = {
      {"lands on the upper bound", 0.0, 10.0, 4.0, 2.0, true, 10.0},
      {"lands 0.000009 above the upper bound", 0.0, 10.0, 4.0, 2.000003, true, 10.0},
      {"stops 0.00003 short of the upper bound", 0.0, 10.0, 4.0, 1.99999, false, 0.0},
      {"lands on the lower bound", 0.0, 10.0, 4.0, -4.0 / 3.0, true, 0.0},
      {"within both bounds: the upper one wins", 5.0, 5.000001, 5.0, 0.0, true, 5.000001},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepModel model;
    auto x = model.continuous("x", c.lower, c.upper);
    model.finish();
    const auto s = model.solution({c.value});
    // The direction comes from 0 and 3, separate from the starting value in s, so every row can
    // start elsewhere and keep the same slope.
    Distance d(model.def, *model.solution({0.0}), *model.solution({3.0}));
    // The report says whether the lock changed; the same lock again changes nothing.
    EXPECT_EQ(d.lockVariablesAtBound(c.step, *s), c.locked);
    EXPECT_EQ(d.isVarFixed(*x), c.locked);
    EXPECT_EQ(d.getFixedValue(*x), c.fixed);
    EXPECT_FALSE(d.lockVariablesAtBound(c.step, *s));
  }
  // A locked position that another step brings to its other bound takes that bound: a change.
  StepModel model;
  auto x = model.continuous("x", 0.0, 10.0);
  model.finish();
  const auto s = model.solution({4.0});
  Distance d(model.def, *model.solution({0.0}), *model.solution({3.0}));
  ASSERT_TRUE(d.lockVariablesAtBound(2.0, *s));
  // Measured from s again, not from the held value 10: 4 - 4 = 0, the lower bound. The variable
  // was locked before and still is, so the true result reports the changed value.
  EXPECT_TRUE(d.lockVariablesAtBound(-4.0 / 3.0, *s));
  EXPECT_EQ(d.getFixedValue(*x), 0.0);
}

TEST(Distance, WalkLocksTheVariableAtItsBoundAndMovesTheOthers) {
  TwoVariables m;
  const auto b = m.model.solution({4.0, 5.0});
  Distance d(m.model.def, *m.model.solution({1.0, 6.0}), *b);
  const double step = d.calculateDistanceToBounds(*b);
  ASSERT_EQ(step, 2.0);
  Solution moved(m.model.def, *b);
  d.updateSolution(step, moved);
  EXPECT_EQ(moved.varValues, (std::vector<double>{10.0, 3.0}));
  // The lock takes the point before the move together with the step, so it gets b and not `moved`,
  // which has already been advanced.
  d.lockVariablesAtBound(step, *b);
  EXPECT_TRUE(d.isVarFixed(*m.x));
  EXPECT_FALSE(d.isVarFixed(*m.y));
  EXPECT_EQ(d.getFixedValue(*m.x), 10.0);
  EXPECT_FALSE(d.areAllFixed());

  // With x locked, only y counts: from 3 with direction -1 the lower bound is 3 steps away.
  const double next = d.calculateDistanceToBounds(moved);
  ASSERT_EQ(next, 3.0);
  d.updateSolution(next, moved);
  EXPECT_EQ(moved.varValues, (std::vector<double>{10.0, 0.0}));
  // The point before the second step is written out because `moved` already holds (10, 0); the
  // same step from there would put y at -3.
  d.lockVariablesAtBound(next, *m.model.solution({10.0, 3.0}));
  EXPECT_TRUE(d.areAllFixed());
  // Once no position is free, no ratio is left and the distance is 0.
  EXPECT_EQ(d.calculateDistanceToBounds(moved), 0.0);
}

// A tuple of two components, then a continuous variable, then a constraint c <= 8.
struct TupleFirst {
  // The value of a tuple variable is the 1-based number of its tuple: 1 is (0, 0), 2 is (1, 2) and
  // 3 is (3, 4). The constraint gives c a limit of 8, tighter than its bound of 10.
  TupleFirst() {
    tuple = model.add(std::make_shared<CVantorelTupleVariable>(
        "t", std::vector<std::vector<double>>{{0.0, 0.0}, {1.0, 2.0}, {3.0, 4.0}}));
    c = model.continuous("c", 0.0, 10.0);
    model.finish();
    auto limit = std::make_shared<CVantorelLEConstraint>(8.0);
    limit->AddVariable(c, 1.0);
    model.def.addConstraint(limit);
  }
  StepModel model;
  std::shared_ptr<CVantorelTupleVariable> tuple;
  std::shared_ptr<CVantorelContinuousVariable> c;
};

TEST(Distance, TupleBlockPutsTheNextVariableAtPositionTwo) {
  TupleFirst m;
  const auto b = m.model.solution({2.0, 5.0});
  Distance d(m.model.def, *m.model.solution({1.0, 2.0}), *b);
  // The tuple has id 0 and fills positions 0 and 1, so c, with id 1, starts at position 2. From
  // here on, ids and positions differ.
  EXPECT_EQ(d.varIDmap, (std::vector<std::int32_t>{0, 2, 0}));
  EXPECT_EQ(d.gradient, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(d.getGradientVal(*m.tuple), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(d.getGradientVal(*m.c), 3.0);
  EXPECT_EQ(d.constFixed.size(), 2u);

  // Ratios from (1, 2) and 5: 2 and 1 for the components, 5/3 for c.
  const double step = d.calculateDistanceToBounds(*b);
  // The bounds of a component are its extremes over the tuples, 0 to 3 and 0 to 4. The limit on c
  // plays no part in this distance.
  ASSERT_EQ(step, 1.0);
  d.lockVariablesAtBound(step, *b);
  // Components lock one by one: component 1 reaches 2 + 2 = 4, its upper bound, while component 0
  // gets to 2 out of 3.
  EXPECT_EQ(d.isVarFixed(*m.tuple), (std::vector<bool>{false, true}));
  EXPECT_EQ(d.getFixedValue(*m.tuple), (std::vector<double>{0.0, 4.0}));
  EXPECT_FALSE(d.isVarFixed(*m.c));

  // The slope of c <= 8 is read at position 2: 5 + 1 x 3 = 8 makes it tight.
  d.lockVariablesAtConstraints(step, *b);
  EXPECT_TRUE(d.isVarFixed(*m.c));
  EXPECT_EQ(d.getFixedValue(*m.c), 8.0);
  EXPECT_EQ(d.constFixed, (std::vector<bool>{true, false}));
  EXPECT_FALSE(d.areAllFixed());

  // Component 0 moves to 2, component 1 is held at 4: the nearest tuple is (3, 4).
  Solution moved(m.model.def, *b);
  d.updateSolution(step, moved);
  // The stored value is again a tuple number: (2, 4) is at distance 1 from (3, 4) and further from
  // (1, 2), so tuple 3 is chosen.
  EXPECT_EQ(moved.varValues, (std::vector<double>{3.0, 8.0}));
}

struct ConstraintCase {
  const char* name;
  bool greaterOrEqual;
  double rhs;
  double step;
  bool locked;
};

TEST(Distance, LockAtConstraintsNeedsAStepOfAtLeastTheTolerance) {
  // x moves from 0 with direction 1 and y stays at 2; the constraint is x + y against rhs.
  const double inf = std::numeric_limits<double>::infinity();
  // The first and fourth cases would land exactly on their right-hand sides, 0 + 0.000001 + 2 and
  // 0 - 1 + 2, so it is the step itself that gets them refused. In the last one the sum is 4.9
  // against 5, which leaves the constraint slack.
  const ConstraintCase cases[] = {
      {"step 0.000001 onto the right-hand side", false, 2.000001, 0.000001, false},
      {"NaN step", false, 2.0, std::nan(""), false},
      {"infinite step", false, inf, inf, false},
      {"negative step", false, 1.0, -1.0, false},
      {"step 0.00002 onto the right-hand side", false, 2.00002, 0.00002, true},
      {"a greater-or-equal constraint made tight", true, 5.0, 3.0, true},
      {"a step that leaves the constraint slack", false, 5.0, 2.9, false},
  };
  for (const ConstraintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwoVariables m;
    std::shared_ptr<CVantorelConstraint> constraint;
    if (c.greaterOrEqual) {
      constraint = std::make_shared<CVantorelGEConstraint>(c.rhs);
    } else {
      constraint = std::make_shared<CVantorelLEConstraint>(c.rhs);
    }
    constraint->AddVariable(m.x, 1.0);
    constraint->AddVariable(m.y, 1.0);
    // Added before the Distance is built, whose constFixed has an entry for each constraint of the
    // definition plus one.
    m.model.def.addConstraint(constraint);
    const auto s = m.model.solution({0.0, 2.0});
    Distance d(m.model.def, *m.model.solution({0.0, 2.0}), *m.model.solution({1.0, 2.0}));
    EXPECT_EQ(d.lockVariablesAtConstraints(c.step, *s), c.locked);
    EXPECT_EQ(d.constFixed, (std::vector<bool>{c.locked, false}));
    // A tight constraint locks both of its variables, y included, although y has direction 0 and
    // would not move anyway.
    EXPECT_EQ(d.varFixed, (std::vector<bool>{c.locked, c.locked}));
    // x is held where the step takes it, 0 + step * 1, and y where it already stands.
    const std::vector<double> fixed =
        c.locked ? std::vector<double>{c.step, 2.0} : std::vector<double>{0.0, 0.0};
    EXPECT_EQ(d.fixedValue, fixed);
  }
}

TEST(Distance, TupleValueOutsideItsTuplesRaisesInsteadOfReadingOutOfRange) {
  struct Case {
    const char* name;
    // Each action receives the model so that its points belong to the same definition as the
    // Distance it builds.
    std::function<void(TupleFirst&)> action;
    std::string message;
  };
  // The index in the message is the tuple number minus 1: 0 gives -1 and 4 gives 3, one past the
  // last of three tuples. NaN is reported as -1 too.
  const Case cases[] = {
      {"tuple value 0 in a",
       [](TupleFirst& m) {
         Distance(m.model.def, *m.model.solution({0.0, 1.0}), *m.model.solution({1.0, 1.0}));
       },
       "Tuple index -1 out of bounds for length 3"},
      {"tuple value 4 in b",
       [](TupleFirst& m) {
         Distance(m.model.def, *m.model.solution({1.0, 1.0}), *m.model.solution({4.0, 1.0}));
       },
       "Tuple index 3 out of bounds for length 3"},
      {"tuple value 0 in the point of the distance",
       [](TupleFirst& m) {
         const Distance d(m.model.def, *m.model.solution({1.0, 1.0}), *m.model.solution({2.0, 1.0}));
         d.calculateDistanceToBounds(*m.model.solution({0.0, 1.0}));
       },
       "Tuple index -1 out of bounds for length 3"},
      {"tuple value 0 in the point locked at bounds",
       [](TupleFirst& m) {
         Distance d(m.model.def, *m.model.solution({1.0, 1.0}), *m.model.solution({2.0, 1.0}));
         d.lockVariablesAtBound(1.0, *m.model.solution({0.0, 1.0}));
       },
       "Tuple index -1 out of bounds for length 3"},
      {"tuple value NaN in the moved solution",
       [](TupleFirst& m) {
         // Built from two valid points, so the constructor passes and the error has to come from
         // the call that reads the bad value.
         const Distance d(m.model.def, *m.model.solution({1.0, 1.0}), *m.model.solution({2.0, 1.0}));
         auto target = m.model.solution({std::nan(""), 1.0});
         d.updateSolution(1.0, *target);
       },
       "Tuple index -1 out of bounds for length 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TupleFirst m;
    test::expectEngineError([&] { c.action(m); }, -10000, "Internal Vantorel Error. (" + c.message + ")");
  }
}

// A moving variable that the position map does not cover: the position table built with the
// object must not read a position for it, and the walk raises the index error when it reaches
// the variable, in the constructor or later.
TEST(Distance, MovingVariableOutsideThePositionMapRaisesWhereTheWalkReachesIt) {
  struct Case {
    const char* name;
    std::int32_t id;
    std::vector<std::vector<double>> points;
    bool inConstructor;
    std::string message;
  };
  // The map is {0, 1, 0}. Id 2 reads the extra last entry and starts at position 0, so a
  // three-component block needs position 2 when only 0 and 1 exist. Id 9 lies past the map, but a
  // block without components gives the constructor nothing to store, so the error waits for the
  // later walks.
  const Case cases[] = {
      {"a three-component block past the two positions",
       2,
       {{1.0, 2.0, 3.0}},
       true,
       "Position index 2 out of bounds for length 2"},
      {"a block of no components with an id past the map",
       9,
       {},
       false,
       "Variable index 9 out of bounds for length 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoVariables m;
    auto outsider = std::make_shared<CVantorelTupleVariable>("t", c.points);
    // The id is set by hand because the outsider is never added to the model; it only goes into
    // the list of moving variables, after the set-up is complete.
    outsider->id = c.id;
    // First in the list, so that every walk meets it before any early return.
    auto& moving = m.model.def.varsByType->varItrConDis;
    moving.insert(moving.begin(), outsider);
    const auto a = m.model.solution({1.0, 1.0});
    const auto b = m.model.solution({2.0, 3.0});
    const std::string expected = "Internal Vantorel Error. (" + c.message + ")";
    if (c.inConstructor) {
      test::expectEngineError([&] { Distance(m.model.def, *a, *b); }, -10000, expected);
      // The constructor threw, so there is no object on which to try the later walks.
      continue;
    }
    const Distance d(m.model.def, *a, *b);
    // The outsider leaves the entries of the two regular variables untouched: 2 - 1 and 3 - 1.
    EXPECT_EQ(d.gradient, (std::vector<double>{1.0, 2.0}));
    test::expectEngineError([&] { d.gradientZero(); }, -10000, expected);
    test::expectEngineError([&] { d.calculateDistanceToBounds(*a); }, -10000, expected);
    test::expectEngineError([&] { d.areAllFixed(); }, -10000, expected);
  }
}

}  // namespace
}  // namespace vantorel
