// The permutation operators: fixed, mixed and random orders, the two-position moves, the
// validity test and the count of permutation assignments.
#include "search/PermutationAlgorithms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "search/NumberEngine.h"
#include "search/PermutationModel.h"
#include "search/PermutationSelection.h"

namespace vantorel {
namespace {

using test::PermutationModel;
using test::valuesOf;
using Values = std::vector<double>;

// Three groups in one solution show that the numbering starts again at 1 for each group and that a
// group of one gets 1. The mixed order takes values from the low and the high end in turn: for
// five positions 1, 5, 2, 4 and then the middle value 3.
TEST(PermutationAlgorithmsTest, FixedOrdersForEveryGroup) {
  struct Case {
    void (*op)(VantorelDefinition&, Solution&);
    Values expected;
  };
  const Case cases[] = {
      {&PermutationAlgorithms::GenerateInOrder, {1, 2, 3, 4, 5, 1, 2, 3, 4, 1}},
      {&PermutationAlgorithms::GenerateInReverseOrder, {5, 4, 3, 2, 1, 4, 3, 2, 1, 1}},
      {&PermutationAlgorithms::generateInMixedOrder, {1, 5, 2, 4, 3, 1, 4, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    PermutationModel model{5, 4, 1};
    auto s = model.solution({});
    c.op(model.def, *s);
    EXPECT_EQ(valuesOf(*s), c.expected);
  }
}

// With one continuous variable and no group, the operators leave both the value 7.5 and the seed
// alone, so a call on such a problem does not shift later random orders. checkPermutation answers
// true because there is no group to break the rule, yet the count of assignments is 0 and not the
// empty product 1.
TEST(PermutationAlgorithmsTest, NothingChangesWithoutPermutationVariables) {
  VantorelDefinition def;
  test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  def.buildVariableLists();
  Solution s(def);
  s.setVariableValue(0, 7.5);
  for (auto op : {&PermutationAlgorithms::GenerateInOrder, &PermutationAlgorithms::GenerateRandom,
                  &PermutationAlgorithms::GenerateSwapTwoValues}) {
    op(def, s);
  }
  EXPECT_EQ(s.varValues, Values{7.5});
  EXPECT_EQ(def.permRandomSeed, VantorelDefinition::kDefaultPermRandomSeed);
  EXPECT_TRUE(PermutationAlgorithms::checkPermutation(def, s));
  EXPECT_EQ(PermutationAlgorithms::NumberOfSolutions(def), 0);
}

// The orders of tools/permutation_draws.py: each group's engine seeded with permRandomSeed
// times 266732 in 32 bits, permRandomSeed moving on by one per group.
TEST(PermutationAlgorithmsTest, RandomOrderFollowsThePermutationSeed) {
  PermutationModel model{5, 5};
  auto s = model.solution({});
  PermutationAlgorithms::GenerateRandom(model.def, *s);
  EXPECT_EQ(valuesOf(*s), (Values{2, 3, 1, 4, 5, 2, 1, 5, 4, 3}));
  // Two groups move the seed by two per call, from 21212 to 21214 and then to 21216, so the second
  // call gives other orders than the first.
  EXPECT_EQ(model.def.permRandomSeed, 21214);
  PermutationAlgorithms::GenerateRandom(model.def, *s);
  EXPECT_EQ((Values{s->varValues.begin(), s->varValues.begin() + 5}), (Values{3, 2, 4, 1, 5}));
  EXPECT_EQ(model.def.permRandomSeed, 21216);
}

// Stepping a signed 32-bit integer past its maximum is undefined in C++, so the move to the
// minimum expected here needs wrapping arithmetic and not a plain increment of the field.
TEST(PermutationAlgorithmsTest, PermutationSeedWrapsInThirtyTwoBits) {
  PermutationModel model{4};
  model.def.permRandomSeed = std::numeric_limits<std::int32_t>::max();
  auto s = model.solution({});
  PermutationAlgorithms::GenerateRandom(model.def, *s);
  EXPECT_EQ(valuesOf(*s), (Values{3, 2, 1, 4}));
  EXPECT_EQ(model.def.permRandomSeed, std::numeric_limits<std::int32_t>::min());
}

TEST(PermutationAlgorithmsTest, GroupOfOneAlwaysHoldsOne) {
  PermutationModel model{1};
  auto s = model.solution({0.0});
  for (auto op : {&PermutationAlgorithms::GenerateInOrder, &PermutationAlgorithms::GenerateInReverseOrder,
                  &PermutationAlgorithms::generateInMixedOrder, &PermutationAlgorithms::GenerateRandom}) {
    // Set back to 0 before each generator, so that the 1 has to come from this call and not from
    // the one before.
    s->setVariableValue(0, 0.0);
    op(model.def, *s);
    EXPECT_EQ(valuesOf(*s), Values{1});
  }
  // The moves start from the 1 left by the last generator. Both drawn positions are 0 in a group
  // of one, so there is nothing to exchange.
  for (auto op :
       {&PermutationAlgorithms::GenerateSwapTwoValues, &PermutationAlgorithms::GenerateInvertWithinTwoValues,
        &PermutationAlgorithms::GenerateScrambleWithinTwoValues}) {
    op(model.def, *s);
    EXPECT_EQ(valuesOf(*s), Values{1});
  }
}

// The positions drawn for a group of two are fixed at 1 and 0, so swap and invert turn {2, 1} into
// {1, 2} in every round. The model is built once per operator, outside the rounds, so the 20
// rounds run on from one another instead of repeating the first draw.
TEST(PermutationAlgorithmsTest, TwoVariablesSwapInvertExchangeScrambleKeeps) {
  struct Case {
    void (*op)(VantorelDefinition&, Solution&);
    Values expected;
  };
  const Case cases[] = {
      {&PermutationAlgorithms::GenerateSwapTwoValues, {1, 2}},
      {&PermutationAlgorithms::GenerateInvertWithinTwoValues, {1, 2}},
      {&PermutationAlgorithms::GenerateScrambleWithinTwoValues, {2, 1}},
      {&PermutationAlgorithms::GenerateRandom, {1, 2}},
  };
  for (const Case& c : cases) {
    PermutationModel model{2};
    for (int round = 0; round < 20; ++round) {
      auto s = model.solution({2, 1});
      c.op(model.def, *s);
      EXPECT_EQ(valuesOf(*s), c.expected);
    }
  }
}

// Positions count from 0, so for a group of three the draw is limited to 0 and 1. As the two must
// differ, each round adds one to both counters: 2000 rounds give 4000 draws in all and none for
// position 2.
TEST(PermutationAlgorithmsTest, PickTwoForThreeNeverYieldsTheLastPosition) {
  PermutationModel model{3};
  std::vector<int> drawn(3, 0);
  for (int round = 0; round < 2000; ++round) {
    PermutationSelection selection(model.group(0));
    selection.pickTwo(model.def);
    EXPECT_NE(selection.position1, selection.position2);
    ++drawn[static_cast<std::size_t>(selection.position1)];
    ++drawn[static_cast<std::size_t>(selection.position2)];
  }
  EXPECT_EQ(drawn[2], 0);
  EXPECT_EQ(drawn[0] + drawn[1], 4000);
  EXPECT_GT(drawn[0], 0);
  EXPECT_GT(drawn[1], 0);
}

TEST(PermutationAlgorithmsTest, PickTwoForTwoIsOneThenZeroAndForOneBothZero) {
  PermutationModel model{2, 1};
  PermutationSelection two(model.group(0));
  two.pickTwo(model.def);
  EXPECT_EQ(two.position1, 1);
  EXPECT_EQ(two.position2, 0);
  PermutationSelection one(model.group(1));
  one.pickTwo(model.def);
  EXPECT_EQ(one.position1, 0);
  EXPECT_EQ(one.position2, 0);
}

// The solution is carried through all 200 rounds, so an error in one move would stay visible in
// the next. Only the drawn pair decides which positions move, and that draw leaves out the last
// one, so the 5 stays put while the first four values change places.
TEST(PermutationAlgorithmsTest, MovesNeverChangeTheLastPositionOfALargerGroup) {
  PermutationModel model{5};
  for (auto op :
       {&PermutationAlgorithms::GenerateSwapTwoValues, &PermutationAlgorithms::GenerateInvertWithinTwoValues,
        &PermutationAlgorithms::GenerateScrambleWithinTwoValues}) {
    auto s = model.solution({1, 2, 3, 4, 5});
    for (int round = 0; round < 200; ++round) {
      op(model.def, *s);
      ASSERT_EQ(s->varValues[4], 5.0);
      ASSERT_TRUE(PermutationAlgorithms::checkPermutation(model.def, *s));
    }
  }
}

TEST(PermutationAlgorithmsTest, TwoPositionMoves) {
  PermutationModel model{6};
  struct Case {
    // These forms take the group and two positions from the caller instead of drawing them. The
    // positions count from 0 and may come in either order.
    void (*op)(VantorelDefinition&, const CVantorelPermutationGroup&, Solution&, std::int32_t, std::int32_t);
    std::int32_t p1, p2;
    Values expected;
  };
  // Swapping positions 1 and 4 exchanges the values 2 and 5. Inverting includes both ends: 4 and 1
  // reverse 2, 3, 4, 5, and 0 and 5 reverse the whole group, last position included, so the limit
  // on the last position belongs to the draw and not to the move. Equal positions change nothing.
  const Case cases[] = {
      {&PermutationAlgorithms::SwapTwoValues, 1, 4, {1, 5, 3, 4, 2, 6}},
      {&PermutationAlgorithms::InvertWithinTwoValues, 4, 1, {1, 5, 4, 3, 2, 6}},
      {&PermutationAlgorithms::InvertWithinTwoValues, 0, 5, {6, 5, 4, 3, 2, 1}},
      {&PermutationAlgorithms::InvertWithinTwoValues, 3, 3, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    auto s = model.solution({1, 2, 3, 4, 5, 6});
    c.op(model.def, model.group(0), *s, c.p1, c.p2);
    EXPECT_EQ(valuesOf(*s), c.expected);
  }
}

TEST(PermutationAlgorithmsTest, ScrambleShufflesInPlaceAndMovesTheSeed) {
  PermutationModel model{6};
  auto s = model.solution({1, 2, 3, 4, 5, 6});
  // The positions arrive in descending order and span 1 to 4, so the values at 0 and 5 must
  // survive. The order in between is left open; it only has to remain a permutation. One scramble
  // uses one step of the seed.
  PermutationAlgorithms::ScrambleWithinTwoValues(model.def, model.group(0), *s, 4, 1);
  EXPECT_EQ(s->varValues[0], 1.0);
  EXPECT_EQ(s->varValues[5], 6.0);
  EXPECT_TRUE(PermutationAlgorithms::checkPermutation(model.def, *s));
  EXPECT_EQ(model.def.permRandomSeed, VantorelDefinition::kDefaultPermRandomSeed + 1);
}

TEST(PermutationAlgorithmsTest, CheckPermutationReadsIntegerParts) {
  struct Case {
    Values values;
    bool expected;
  };
  // The fraction is cut off and not rounded: 1.9 counts as 1 and 2.2 as 2. A group of three
  // accepts 1 to 3, so 0 and 4 fail, and a repeated item in either group fails the whole solution.
  const Case cases[] = {
      {{1, 2, 2, 1, 2}, false}, {{3, 1, 2, 1, 2}, true},  {{3, 1, 2, 1.9, 2.2}, true},
      {{3, 1, 2, 2, 2}, false}, {{0, 1, 2, 1, 2}, false}, {{4, 1, 2, 1, 2}, false},
  };
  for (const Case& c : cases) {
    PermutationModel model{3, 2};
    EXPECT_EQ(PermutationAlgorithms::checkPermutation(model.def, *model.solution(c.values)), c.expected);
  }
}

// The count is the product of the groups' factorials, and multiplying ends once the limit is
// passed. Sizes 3 and 4 give 6 * 24 = 144. For 9 and 5, 9! = 362880 already exceeds 250000, so 5!
// is left out. The product that passes the limit is returned as it is, not cut down to the limit.
TEST(PermutationAlgorithmsTest, NumberOfSolutionsStopsPastTheIterationLimit) {
  struct Case {
    std::initializer_list<std::int32_t> sizes;
    std::int32_t limit;
    std::int32_t expected;
  };
  const Case cases[] = {
      {{3, 4}, 250000, 144}, {{9}, 250000, 362880}, {{9, 5}, 250000, 362880},      {{8, 3}, 250000, 241920},
      {{1}, 250000, 1},      {{3}, 5, 6},           {{12}, 2147483647, 479001600},
  };
  for (const Case& c : cases) {
    PermutationModel model(c.sizes);
    model.def.numberOfIterations = c.limit;
    EXPECT_EQ(PermutationAlgorithms::NumberOfSolutions(model.def), c.expected);
  }
}

TEST(PermutationAlgorithmsTest, NumberOfSolutionsSaturatesInsteadOfWrapping) {
  // 13! is 6227020800: in 32 bits it would wrap to 1932053504, and with more groups negative.
  for (const auto sizes :
       {std::initializer_list<std::int32_t>{13}, std::initializer_list<std::int32_t>{12, 13}}) {
    PermutationModel model(sizes);
    // No 32-bit result can lie above this limit, so the cap has to come from the arithmetic
    // itself. For 12 and 13 the first factor, 479001600, still fits and the second takes the
    // product over.
    model.def.numberOfIterations = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(PermutationAlgorithms::NumberOfSolutions(model.def), 2147483647);
  }
}

}  // namespace
}  // namespace vantorel
