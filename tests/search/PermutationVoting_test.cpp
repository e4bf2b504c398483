// The permutation voting: the walk over a group, the placed items and votes, the merge of two
// parents and the majority over a list of voters.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/PermutationAlgorithms.h"
#include "search/PermutationIterator.h"
#include "search/PermutationModel.h"
#include "search/PermutationSelection.h"

namespace vantorel {
namespace {

using test::PermutationModel;
using test::valuesOf;
using Values = std::vector<double>;

// The iterator stands before the first position at -1, and next() moves it on before handing out
// the variable. At the end next() gives null and leaves currentVariable on the last position, so
// the index stays valid but no longer tells whether the walk has finished.
TEST(PermutationVotingTest, IteratorWalksThePositionsOnceThenStops) {
  PermutationModel model{3};
  PermutationIterator iter(model.group(0));
  EXPECT_EQ(iter.currentVariable, -1);
  for (std::int32_t i = 0; i < 3; ++i) {
    const CVantorelPermutationVariable* variable = iter.next();
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable, model.group(0).variables[static_cast<std::size_t>(i)].get());
    EXPECT_EQ(iter.currentVariable, i);
  }
  EXPECT_EQ(iter.next(), nullptr);
  EXPECT_EQ(iter.currentVariable, 2);
}

// Items count from 1, so a group of three accepts 1 to 3 and drops 0, 4 and -1 without an error.
// The vote tables have one entry more than the group, which lets an item be its own index and
// leaves entry 0 unused.
TEST(PermutationVotingTest, SelectionIgnoresItemsOutsideTheGroup) {
  PermutationModel model{3};
  PermutationSelection selection(model.group(0));
  for (const std::int32_t item : {0, 4, -1, 2}) selection.select(item);
  EXPECT_FALSE(selection.isSelected(0));
  EXPECT_FALSE(selection.isSelected(1));
  EXPECT_TRUE(selection.isSelected(2));
  EXPECT_FALSE(selection.isSelected(4));
  EXPECT_EQ(selection.getVoteWinner(), 1);  // no vote tables yet
  selection.setupVoting();
  selection.vote(3, 5);
  selection.vote(3, 2);
  selection.vote(0, 0);
  selection.vote(4, 0);
  EXPECT_EQ(selection.votes, (std::vector<std::int32_t>{0, 0, 0, 2}));
  // lowestNumber holds the smallest voter index seen per item: item 3 had voters 5 and 2, so 2
  // stays. Items without a vote keep their starting value, 5 for this group.
  EXPECT_EQ(selection.lowestNumber, (std::vector<std::int32_t>{0, 5, 5, 2}));
  EXPECT_EQ(selection.getVoteWinner(), 3);
  selection.clearVoting();
  EXPECT_EQ(selection.votes, (std::vector<std::int32_t>{0, 0, 0, 0}));
  // With no votes counted the winner falls back to item 1, the same answer as before the tables
  // were set up.
  EXPECT_EQ(selection.getVoteWinner(), 1);
}

// Items 2, 3 and 4 have one vote each at first, so the voter index decides: item 2 came from voter
// 3, items 3 and 4 from voter 1. A second vote then puts item 2 ahead by count.
TEST(PermutationVotingTest, VoteWinnerTiesGoToTheEarliestVoterThenTheSmallerItem) {
  PermutationModel model{4};
  PermutationSelection selection(model.group(0));
  selection.setupVoting();
  selection.vote(4, 1);
  selection.vote(2, 3);
  selection.vote(3, 1);
  EXPECT_EQ(selection.getVoteWinner(), 3);  // 3 and 4 tie on voter 1: the smaller item
  selection.vote(2, 0);
  EXPECT_EQ(selection.getVoteWinner(), 2);
}

TEST(PermutationVotingTest, FirstNonSelectedWrapsAndPositionAfterFollowsLast) {
  PermutationModel model{4};
  auto s = model.solution({3, 1, 4, 2});
  PermutationSelection selection(model.group(0));
  // The search starts at the given position, here 2 with item 4, and goes on to the right,
  // wrapping to position 0. Once 4 and 2 are placed it passes positions 2 and 3 and stops at 0,
  // where item 3 is free.
  EXPECT_EQ(selection.firstNonSelectedPosition(*s, 2), 2);
  selection.select(4);
  selection.select(2);
  EXPECT_EQ(selection.firstNonSelectedPosition(*s, 2), 0);
  selection.select(3);
  EXPECT_EQ(selection.firstNonSelectedPosition(*s, 2), 1);
  selection.select(1);
  // With all items placed the start position comes back, which looks like an ordinary hit, so a
  // caller has to know that an item is left.
  EXPECT_EQ(selection.firstNonSelectedPosition(*s, 2), 2);  // everything placed
  EXPECT_EQ(selection.positionAfter(*s, 3), 1);
  EXPECT_EQ(selection.positionAfter(*s, 4), 3);
  EXPECT_EQ(selection.positionAfter(*s, 2), 0);  // the last position
  // A missing item gives the same 0 as the item in the last position, so the result does not tell
  // the two apart.
  EXPECT_EQ(selection.positionAfter(*s, 7), 0);  // no such item
  auto repeated = model.solution({2, 1, 2, 3});
  // Item 2 stands at positions 0 and 2; the later one counts, hence 3 and not 1.
  EXPECT_EQ(selection.positionAfter(*repeated, 2), 3);
}

// The arguments are value, weight, value, weight. The choice is repeated because it is random in
// general, while these weights must give the same answer for any draw.
TEST(PermutationVotingTest, ChooseWithBothWeightsZeroTakesTheFirstValue) {
  PermutationModel model{2};
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(PermutationAlgorithms::choose(model.def, 7.0, 0.0, 9.0, 0.0), 7.0);
    EXPECT_EQ(PermutationAlgorithms::choose(model.def, 7.0, 0.0, 9.0, 1.0), 9.0);
  }
}

// When the parents agree, both propose the same item at each step, so neither flag nor the weights
// can change the child. The second group has another size and order, which shows that placed items
// are tracked per group.
TEST(PermutationVotingTest, EqualParentsAreReproducedWithEveryFlag) {
  for (const bool scanFromLeft : {false, true}) {
    for (const bool positionRule : {false, true}) {
      PermutationModel model{4, 3};
      const Values order{3, 1, 4, 2, 2, 3, 1};
      auto parent1 = model.solution(order), parent2 = model.solution(order), child = model.solution({});
      PermutationAlgorithms::GenerateVoting(model.def, *child, *parent1, *parent2, 0.5, 0.5, scanFromLeft,
                                            positionRule);
      EXPECT_EQ(valuesOf(*child), order);
    }
  }
}

// Only position 0 is a real choice: both proposals, 1 and 2, are found at position 0, so the
// weights decide. After that the parents' leftmost free items coincide, and the child ends up as a
// copy of the parent that won the first draw. The two bounds on fromFirst ask that each parent
// wins at least once.
TEST(PermutationVotingTest, ScanFromLeftWithThePositionRuleGivesOneOfTheParents) {
  PermutationModel model{3};
  int fromFirst = 0;
  for (int round = 0; round < 40; ++round) {
    auto parent1 = model.solution({1, 2, 3}), parent2 = model.solution({2, 1, 3}), child = model.solution({});
    PermutationAlgorithms::GenerateVoting(model.def, *child, *parent1, *parent2, 0.5, 0.5, true, true);
    const Values got = valuesOf(*child);
    ASSERT_TRUE(got == (Values{1, 2, 3}) || got == (Values{2, 1, 3}));
    if (got[0] == 1.0) ++fromFirst;
  }
  EXPECT_GT(fromFirst, 0);
  EXPECT_LT(fromFirst, 40);
}

TEST(PermutationVotingTest, ScanAfterTheLastItemPlaced) {
  // Position 0 is drawn (weights force parent 1's item 2); then both parents propose 3, the
  // item after 2 (parent 2 wraps to its first position), and 1 comes last.
  for (const bool positionRule : {false, true}) {
    PermutationModel model{3};
    auto parent1 = model.solution({2, 3, 1}), parent2 = model.solution({3, 1, 2}), child = model.solution({});
    // The weights 1 and 0 settle the first position. From there on the parents propose the same
    // item, so the position rule has nothing to decide and both flag values give one result.
    PermutationAlgorithms::GenerateVoting(model.def, *child, *parent1, *parent2, 1.0, 0.0, false,
                                          positionRule);
    EXPECT_EQ(valuesOf(*child), (Values{2, 3, 1}));
  }
}

TEST(PermutationVotingTest, PositionRulePrefersTheProposalFoundFirst) {
  // At position 2 parent 1 proposes its item 3, found at position 2, and parent 2 its item 4,
  // found at position 1: the smaller position wins whatever the weights say.
  PermutationModel model{4};
  auto parent1 = model.solution({1, 2, 3, 4}), parent2 = model.solution({2, 4, 1, 3}),
       child = model.solution({});
  // Position 0 is a tie in place, so the weights choose parent 1's item 1. At position 1 both
  // parents propose 2. At position 2 the rule picks 4 over 3, and 3 is what remains.
  PermutationAlgorithms::GenerateVoting(model.def, *child, *parent1, *parent2, 1.0, 0.0, true, true);
  EXPECT_EQ(valuesOf(*child), (Values{1, 2, 4, 3}));
}

// A voter backs its leftmost item not yet placed, and the item with the most votes takes the
// position. In the third case item 1 wins position 0 with two votes; then the voters back 2, 3, 2
// and 3, and the tie goes to 2 because voter 0 backed it. Without voters each position falls back
// to item 1, so that child is not a permutation.
TEST(PermutationVotingTest, MajorityOfTheVoters) {
  struct Case {
    std::vector<Values> voters;
    Values expected;
  };
  const std::vector<Case> cases = {
      {{{1, 2, 3}, {1, 3, 2}, {2, 1, 3}}, {1, 2, 3}},
      {{{3, 2, 1}, {2, 3, 1}}, {3, 2, 1}},
      {{{2, 3, 1}, {1, 3, 2}, {1, 2, 3}, {3, 2, 1}}, {1, 2, 3}},
      {{}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    PermutationModel model{3};
    std::vector<std::shared_ptr<Solution>> voters;
    for (const Values& v : c.voters) voters.push_back(model.solution(v));
    auto child = model.solution({});
    PermutationAlgorithms::GenerateVotingFromRefSet(model.def, voters, *child);
    EXPECT_EQ(valuesOf(*child), c.expected);
  }
}

// At position 0 both items have one vote, so the order of the list decides and reversing it
// reverses the child. The child is reused for the second call, which overwrites all its values.
TEST(PermutationVotingTest, TieGoesToTheFirstVotersItem) {
  PermutationModel model{2};
  std::vector<std::shared_ptr<Solution>> voters{model.solution({1, 2}), model.solution({2, 1})};
  auto child = model.solution({});
  PermutationAlgorithms::GenerateVotingFromRefSet(model.def, voters, *child);
  EXPECT_EQ(valuesOf(*child), (Values{1, 2}));
  std::vector<std::shared_ptr<Solution>> reversed{voters[1], voters[0]};
  PermutationAlgorithms::GenerateVotingFromRefSet(model.def, reversed, *child);
  EXPECT_EQ(valuesOf(*child), (Values{2, 1}));
}

}  // namespace
}  // namespace vantorel
