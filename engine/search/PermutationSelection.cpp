// Placed items, votes and the two drawn positions of one permutation group.
#include "search/PermutationSelection.h"

#include "platform/Numbers.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

// Keeps placed flags and votes in tables indexed directly by item number, slot 0 unused, and turns
// away items outside 1..n before they reach a table. Clearing the votes leaves the placed flags
// alone, so placements carry over from one voting round to the next. The position scans read items
// through iter, which has to be built before n takes its size from it.
PermutationSelection::PermutationSelection(const CVantorelPermutationGroup& group)
    : iter(group), n(iter.size()) {
  selected.assign(static_cast<std::size_t>(n) + 1, false);
}

void PermutationSelection::setupVoting() {
  votes.assign(static_cast<std::size_t>(n) + 1, 0);
  lowestNumber.assign(static_cast<std::size_t>(n) + 1, 0);
  clearVoting();
}

void PermutationSelection::clearVoting() {
  if (votes.empty()) return;
  for (std::int32_t item = 1; item <= n; ++item) {
    votes[static_cast<std::size_t>(item)] = 0;
    // Starts above the voter numbers up to n + 1, so the first vote from any of them replaces it.
    lowestNumber[static_cast<std::size_t>(item)] = wrapAdd(n, 2);
  }
}

void PermutationSelection::vote(std::int32_t item, std::int32_t voter) {
  if (votes.empty() || item < 1 || item > n) return;
  const auto i = static_cast<std::size_t>(item);
  votes[i] = wrapAdd(votes[i], 1);
  if (voter < lowestNumber[i]) lowestNumber[i] = voter;
}

std::int32_t PermutationSelection::getVoteWinner() const {
  std::int32_t best = 1;
  if (votes.empty()) return best;
  for (std::int32_t item = 2; item <= n; ++item) {
    const auto i = static_cast<std::size_t>(item);
    const auto b = static_cast<std::size_t>(best);
    // With three votes each, item 5 backed by voter 0 beats item 2 backed by voter 1; a full tie
    // keeps the smaller item.
    if (votes[i] > votes[b] || (votes[i] == votes[b] && lowestNumber[i] < lowestNumber[b])) best = item;
  }
  return best;
}

void PermutationSelection::select(std::int32_t item) {
  if (item >= 1 && item <= n) selected[static_cast<std::size_t>(item)] = true;
}

bool PermutationSelection::isSelected(std::int32_t item) const {
  return item >= 1 && item <= n && selected[static_cast<std::size_t>(item)];
}

std::int32_t PermutationSelection::firstNonSelectedPosition(const Solution& solution,
                                                            std::int32_t start) const {
  if (n < 1) return start;
  if (!isSelected(iter.itemAt(solution, start))) return start;
  std::int32_t position = start;
  // The start is already checked, so n - 1 steps visit the rest once: n = 4 from 2 gives 3, 0, 1.
  for (std::int32_t step = 1; step < n; ++step) {
    position = position + 1 < n ? position + 1 : 0;
    if (!isSelected(iter.itemAt(solution, position))) return position;
  }
  return start;
}

std::int32_t PermutationSelection::positionAfter(const Solution& solution, std::int32_t item) const {
  if (n < 1) return 0;
  std::int32_t after = 0;
  for (std::int32_t position = 0; position < n; ++position) {
    // No early exit, so a repeated item yields its last occurrence.
    if (iter.itemAt(solution, position) == item) after = position + 1;
  }
  return after < n ? after : 0;
}

void PermutationSelection::pickTwo(VantorelDefinition& definition) {
  const double span = static_cast<double>(n) - 1.0;
  position1 = toInt32(span * definition.numberEngine.getNextDouble());
  position2 = toInt32(span * definition.numberEngine.getNextDouble());
  // For n = 5, draws 0.6 and 0.7 both give 2, and position1 drops to 1. For n = 2 both give 0, and
  // position1 becomes 1.
  if (position1 == position2) {
    if (position1 != 0) {
      position1 -= 1;
    } else if (n != 1) {
      position1 = 1;
    }
  }
}

}  // namespace vantorel
