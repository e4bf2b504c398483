// The permutation operators and the permutation voting.
#include "search/PermutationAlgorithms.h"

#include <algorithm>
#include <limits>

#include "model/CVantorelPermutationGroup.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"
#include "search/PermutationIterator.h"
#include "search/PermutationSelection.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

// Fills, alters, combines and checks the permutation part of a solution, one permutation group at
// a time. Positions run from 0 to n - 1 and the items placed there from 1 to n, where n is the
// group's size. The operators go through forEachGroup, so a model without permutation variables
// leaves the solution untouched. The swap, invert and scramble moves start from a solution that
// already holds a permutation and only exchange values, while the voting operators build a child
// position by position, marking each placed item as selected. Random steps advance state in the
// definition, either its permutation seed or its number engine, so the order of calls affects
// later results.
bool PermutationAlgorithms::hasPermutationVariable(const VantorelDefinition& definition) {
  return definition.varsByType != nullptr && definition.varsByType->hasPermutationVariable;
}

// Multiplies the current seed in wrapping 32-bit arithmetic, then moves the stored seed on by one.
// A stored 1 gives 266732 and the next call 533464. From 8052 the product passes the int32 range
// and turns negative, and the cast through int64 extends that sign into the upper half of the
// result.
std::uint64_t PermutationAlgorithms::nextPermutationSeed(VantorelDefinition& definition) {
  const std::int32_t seed = wrapMul(definition.permRandomSeed, 266732);
  definition.permRandomSeed = wrapAdd(definition.permRandomSeed, 1);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
}

// Null and empty groups are skipped here, so an action may rely on having at least one position.
// The action cannot end the walk early; one that is finished must ignore the remaining groups
// itself.
template <typename Action>
void PermutationAlgorithms::forEachGroup(const VantorelDefinition& definition, Action&& action) {
  if (!hasPermutationVariable(definition)) return;
  for (const auto& group : definition.permutationGroup) {
    if (group && !group->variables.empty()) action(*group);
  }
}

void PermutationAlgorithms::GenerateInOrder(VantorelDefinition& definition, Solution& solution) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationIterator iter(group);
    for (std::int32_t i = 0; i < iter.size(); ++i) iter.setValueAt(solution, i, i + 1.0);
  });
}

void PermutationAlgorithms::GenerateInReverseOrder(VantorelDefinition& definition, Solution& solution) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationIterator iter(group);
    const std::int32_t n = iter.size();
    for (std::int32_t i = 0; i < n; ++i) iter.setValueAt(solution, i, static_cast<double>(n - i));
  });
}

// Alternates between the lowest and highest items still unused: a group of 5 becomes 1, 5, 2, 4,
// 3.
void PermutationAlgorithms::generateInMixedOrder(VantorelDefinition& definition, Solution& solution) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationIterator iter(group);
    const std::int32_t n = iter.size();
    // Item 1 is placed outside the loop, which is why low starts at 2. Position 0 exists because
    // empty groups never get here.
    iter.setValueAt(solution, 0, 1.0);
    std::int32_t high = n;
    std::int32_t low = 2;
    for (std::int32_t i = 1; i < n; ++i) {
      const bool takeHigh = i % 2 == 1;
      iter.setValueAt(solution, i, static_cast<double>(takeHigh ? high-- : low++));
    }
  });
}

void PermutationAlgorithms::GenerateRandom(VantorelDefinition& definition, Solution& solution) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    // Made inside the group action, so each group draws from a seed of its own.
    OrderedNumberEngine engine(nextPermutationSeed(definition));
    PermutationIterator iter(group);
    engine.setRange(1, iter.size());
    while (const CVantorelPermutationVariable* variable = iter.next()) {
      solution.setVariableValue(variable->id, static_cast<double>(engine.getNext()));
    }
  });
}

// Both values are read before either is written; otherwise the second write would copy the first
// and lose an item. Equal positions leave the solution unchanged. An exchange keeps a valid
// permutation valid, and the invert and scramble moves rest on this.
void PermutationAlgorithms::SwapTwoValues(VantorelDefinition&, const CVantorelPermutationGroup& group,
                                          Solution& solution, std::int32_t p1, std::int32_t p2) {
  const PermutationIterator iter(group);
  const double first = iter.valueAt(solution, p1);
  const double second = iter.valueAt(solution, p2);
  iter.setValueAt(solution, p1, second);
  iter.setValueAt(solution, p2, first);
}

// Reverses the stretch between the two positions, ends included, by swapping inwards. Positions 4
// and 1 swap 1 with 4, then 2 with 3; a middle position stays put.
void PermutationAlgorithms::InvertWithinTwoValues(VantorelDefinition& definition,
                                                  const CVantorelPermutationGroup& group, Solution& solution,
                                                  std::int32_t p1, std::int32_t p2) {
  std::int32_t lo = std::min(p1, p2);
  std::int32_t hi = std::max(p1, p2);
  while (lo < hi) SwapTwoValues(definition, group, solution, lo++, hi--);
}

void PermutationAlgorithms::ScrambleWithinTwoValues(VantorelDefinition& definition,
                                                    const CVantorelPermutationGroup& group,
                                                    Solution& solution, std::int32_t p1, std::int32_t p2) {
  const std::int32_t lo = std::min(p1, p2);
  const std::int32_t hi = std::max(p1, p2);
  OrderedNumberEngine engine(nextPermutationSeed(definition));
  engine.setRange(lo, hi);
  // Each position in the stretch is exchanged with a drawn one from the same stretch, so items
  // outside it do not move.
  for (std::int32_t i = lo; i <= hi; ++i) SwapTwoValues(definition, group, solution, i, engine.getNext());
}

// Draws a fresh pair of positions for each group and passes them to the move. Every move must
// therefore share one signature, which is why SwapTwoValues takes a definition it does not use.
void PermutationAlgorithms::applyAtDrawnPositions(VantorelDefinition& definition, Solution& solution,
                                                  TwoPositionMove move) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationSelection selection(group);
    selection.pickTwo(definition);
    move(definition, group, solution, selection.position1, selection.position2);
  });
}

void PermutationAlgorithms::GenerateSwapTwoValues(VantorelDefinition& definition, Solution& solution) {
  applyAtDrawnPositions(definition, solution, &SwapTwoValues);
}

void PermutationAlgorithms::GenerateInvertWithinTwoValues(VantorelDefinition& definition,
                                                          Solution& solution) {
  applyAtDrawnPositions(definition, solution, &InvertWithinTwoValues);
}

void PermutationAlgorithms::GenerateScrambleWithinTwoValues(VantorelDefinition& definition,
                                                            Solution& solution) {
  applyAtDrawnPositions(definition, solution, &ScrambleWithinTwoValues);
}

// Marks the item at every position, then looks for an unmarked one. With n positions and n items,
// a duplicate always leaves a gap: 1, 1, 3 fails because 2 is missing. Without permutation
// variables the answer is true.
bool PermutationAlgorithms::checkPermutation(VantorelDefinition& definition, const Solution& solution) {
  bool valid = true;
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    if (!valid) return;
    PermutationSelection selection(group);
    for (std::int32_t i = 0; i < selection.size(); ++i) selection.select(selection.iter.itemAt(solution, i));
    for (std::int32_t item = 1; item <= selection.size(); ++item) {
      if (!selection.isSelected(item)) {
        valid = false;
        return;
      }
    }
  });
  return valid;
}

// Multiplies the factorials of the group sizes, but only until the product exceeds the iteration
// limit. Any result above the limit means "more than the limit" and is not the true count: with a
// limit of 100, groups of 4 and 3 give 24, 48, then 144 and stop. Without permutation variables it
// is 0.
std::int32_t PermutationAlgorithms::NumberOfSolutions(const VantorelDefinition& definition) {
  if (!hasPermutationVariable(definition)) return 0;
  constexpr std::int64_t kMaximum = std::numeric_limits<std::int32_t>::max();
  const std::int64_t limit = definition.numberOfIterations;
  // Before each product count is at most the limit (an int32) and the factor at most a group
  // size (an int32), so the 64-bit product cannot overflow.
  std::int64_t count = 1;
  for (const auto& group : definition.permutationGroup) {
    if (!group || group->variables.empty()) continue;
    // Only a limit below 1 gets here with count above it, since the inner loop returns as soon as
    // a product exceeds the limit.
    if (count > limit) break;
    const std::int64_t n = PermutationIterator(*group).size();
    for (std::int64_t k = 2; k <= n; ++k) {
      count *= k;
      if (count > limit) return static_cast<std::int32_t>(std::min(count, kMaximum));
    }
  }
  return static_cast<std::int32_t>(std::min(count, kMaximum));
}

double PermutationAlgorithms::choose(VantorelDefinition& definition, double x1, double w1, double x2,
                                     double w2) {
  const double weights[2] = {w1, w2};
  return definition.numberEngine.pickBasedOnWeights(weights, 2) == 0 ? x1 : x2;
}

void PermutationAlgorithms::GenerateVoting(VantorelDefinition& definition, Solution& child,
                                           const Solution& parent1, const Solution& parent2, double w1,
                                           double w2, bool scanFromLeft, bool positionRule) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationSelection selection(group);
    const PermutationIterator& iter = selection.iter;
    std::int32_t last = 0;
    for (std::int32_t i = 0; i < selection.size(); ++i) {
      // Scanning from the left restarts at position 0 each time; otherwise each parent's scan
      // resumes after the item placed last, so the child tends to follow that parent's sequence.
      // The initial 0 matches no item, as items start at 1.
      const std::int32_t start1 = scanFromLeft ? 0 : selection.positionAfter(parent1, last);
      const std::int32_t start2 = scanFromLeft ? 0 : selection.positionAfter(parent2, last);
      const std::int32_t q1 = selection.firstNonSelectedPosition(parent1, start1);
      const std::int32_t q2 = selection.firstNonSelectedPosition(parent2, start2);
      const double x1 = iter.valueAt(parent1, q1);
      const double x2 = iter.valueAt(parent2, q2);
      double value;
      // Under the position rule, agreeing parents settle the value without a draw, then the
      // candidate standing earlier in its parent wins, and only a tie is drawn by weight. Take
      // parents 1, 2, 3 and 2, 3, 1, scanned from the left. Position 0 is a tie; if 2 is drawn,
      // the next candidates are 1 at position 0 and 3 at position 1, so 1 wins and the child
      // becomes 2, 1, 3.
      if (!positionRule) {
        value = choose(definition, x1, w1, x2, w2);
      } else if (x2 - 1e-05 < x1 && x1 < x2 + 1e-05) {
        value = x1;
      } else if (q1 < q2) {
        value = x1;
      } else if (q2 < q1) {
        value = x2;
      } else {
        value = choose(definition, x1, w1, x2, w2);
      }
      iter.setValueAt(child, i, value);
      last = toInt32(value);
      // Must happen before the next round, or both scans could offer the same item again and the
      // child would hold a duplicate.
      selection.select(last);
    }
  });
}

void PermutationAlgorithms::GenerateVotingFromRefSet(VantorelDefinition& definition,
                                                     const std::vector<std::shared_ptr<Solution>>& voters,
                                                     Solution& child) {
  forEachGroup(definition, [&](const CVantorelPermutationGroup& group) {
    PermutationSelection selection(group);
    selection.setupVoting();
    for (std::int32_t i = 0; i < selection.size(); ++i) {
      // Votes count for one position only and are cleared before each round, while the selected
      // items carry over to the following rounds.
      selection.clearVoting();
      std::int32_t voter = 0;
      for (const auto& solution : voters) {
        // Each voter backs its own earliest item not yet placed in the child, so voters whose
        // first choice is gone still take part.
        const std::int32_t q = selection.firstNonSelectedPosition(*solution, 0);
        selection.vote(selection.iter.itemAt(*solution, q), voter);
        voter = wrapAdd(voter, 1);
      }
      const std::int32_t winner = selection.getVoteWinner();
      selection.iter.setValueAt(child, i, static_cast<double>(winner));
      selection.select(winner);
    }
  });
}

}  // namespace vantorel
