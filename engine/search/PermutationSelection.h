// The bookkeeping of one permutation group while an operator builds or changes its values:
// which items (1..n) are placed, the votes per item with the smallest voter number behind
// each, and the two positions the two-position operators work on.
//
// Threads: no lock; a selection belongs to the one operation that made it. pickTwo draws from
// the definition's engine, whose draws are atomic.
#pragma once

#include <cstdint>
#include <vector>

#include "search/PermutationIterator.h"

namespace vantorel {

class CVantorelPermutationGroup;
class Solution;
class VantorelDefinition;

class PermutationSelection {
 public:
  // No item placed; the vote tables are absent until setupVoting.
  explicit PermutationSelection(const CVantorelPermutationGroup& group);

  // Makes the vote tables and clears them.
  void setupVoting();
  // Every item gets 0 votes and the smallest voter n + 2.
  void clearVoting();
  // One vote of the voter for the item; items outside 1..n (and votes before setupVoting)
  // are ignored.
  void vote(std::int32_t item, std::int32_t voter);
  // The item with the most votes, ties to the smaller smallest voter, then to the smaller
  // item; placed items are not excluded. Without vote tables: item 1.
  std::int32_t getVoteWinner() const;
  // Marks the item placed; items outside 1..n are ignored.
  void select(std::int32_t item);
  // Whether the item is placed; false outside 1..n.
  bool isSelected(std::int32_t item) const;
  // The first position from start on, wrapping after n - 1, whose item in the solution is
  // not placed; start itself when there is none (or the group is empty).
  std::int32_t firstNonSelectedPosition(const Solution& solution, std::int32_t start) const;
  // The position after the last occurrence of the item in the solution; 0 when the item does
  // not occur, stands last, or the group is empty.
  std::int32_t positionAfter(const Solution& solution, std::int32_t item) const;
  // Draws position1 and position2 from the definition's engine: the integer parts of
  // (n - 1) times two uniforms, made different when n > 1 (both within 0..n - 2 for n > 2).
  void pickTwo(VantorelDefinition& definition);

  std::int32_t size() const { return n; }

  std::vector<std::int32_t> lowestNumber;
  std::int32_t position1 = 0;
  std::int32_t position2 = 0;
  PermutationIterator iter;
  std::vector<bool> selected;
  std::vector<std::int32_t> votes;

 private:
  std::int32_t n;
};

}  // namespace vantorel
