// The operators that build and change the values of permutation groups: a solution's values
// of a group of n position variables hold the items 1..n as doubles, one per position.
// Fixed orders, a random order, the two-position moves (swap, invert, scramble), the validity
// test, the count of all permutation assignments and the voting that merges several parents'
// orders. Each operation works on every group of the definition's permutationGroup list, in
// list order, skipping groups without variables, and changes nothing when the model has no
// permutation variable. The random order and the scramble seed their own engine from the
// definition's permRandomSeed (times 266732 in 32 bits) and advance it by one per group.
//
// Threads: no lock. The operators change the definition's permRandomSeed and draw from its
// engine; they run on the thread that builds the candidate, before it is queued.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantorel {

class CVantorelPermutationGroup;
class Solution;
class VantorelDefinition;

class PermutationAlgorithms {
 public:
  // 1, 2, ..., n in position order.
  static void GenerateInOrder(VantorelDefinition& definition, Solution& solution);
  // n, n - 1, ..., 1.
  static void GenerateInReverseOrder(VantorelDefinition& definition, Solution& solution);
  // 1, n, 2, n - 1, 3, ...: the first position 1, then the next high and the next low value
  // in turn, high first.
  static void generateInMixedOrder(VantorelDefinition& definition, Solution& solution);
  // A random order per group, drawn without replacement from 1..n.
  static void GenerateRandom(VantorelDefinition& definition, Solution& solution);

  // Exchanges the values at the two positions.
  static void SwapTwoValues(VantorelDefinition& definition, const CVantorelPermutationGroup& group,
                            Solution& solution, std::int32_t p1, std::int32_t p2);
  // Reverses the values between the two positions, both included.
  static void InvertWithinTwoValues(VantorelDefinition& definition, const CVantorelPermutationGroup& group,
                                    Solution& solution, std::int32_t p1, std::int32_t p2);
  // Shuffles the values between the two positions, both included.
  static void ScrambleWithinTwoValues(VantorelDefinition& definition, const CVantorelPermutationGroup& group,
                                      Solution& solution, std::int32_t p1, std::int32_t p2);
  // Per group, two positions drawn with PermutationSelection::pickTwo, then the move.
  static void GenerateSwapTwoValues(VantorelDefinition& definition, Solution& solution);
  static void GenerateInvertWithinTwoValues(VantorelDefinition& definition, Solution& solution);
  static void GenerateScrambleWithinTwoValues(VantorelDefinition& definition, Solution& solution);

  // True when every group holds a permutation of 1..n (the integer parts of its values).
  static bool checkPermutation(VantorelDefinition& definition, const Solution& solution);
  // The number of distinct permutation assignments (the product of the groups' factorials),
  // returned as soon as it passes the definition's numberOfIterations; formed in 64 bits and
  // saturated at 2147483647. 0 without permutation variables.
  static std::int32_t NumberOfSolutions(const VantorelDefinition& definition);

  // Builds every group of the child from two parents position by position: each parent
  // proposes its first unplaced item, scanning from the left (scanFromLeft) or from the
  // position after the item placed last; with positionRule equal proposals win, else the one
  // found at the smaller position, a draw by the weights deciding only what is still open;
  // without it the draw by the weights decides.
  static void GenerateVoting(VantorelDefinition& definition, Solution& child, const Solution& parent1,
                             const Solution& parent2, double w1, double w2, bool scanFromLeft,
                             bool positionRule);
  // Builds every group of the child by majority: at each position every voter proposes its
  // leftmost unplaced item, the item with most proposals wins, ties to the earliest voter's.
  static void GenerateVotingFromRefSet(VantorelDefinition& definition,
                                       const std::vector<std::shared_ptr<Solution>>& voters, Solution& child);
  // x1 or x2, drawn with the weights w1 and w2 by the definition's engine.
  static double choose(VantorelDefinition& definition, double x1, double w1, double x2, double w2);

 private:
  // Whether the definition's variables include a permutation variable.
  static bool hasPermutationVariable(const VantorelDefinition& definition);
  // The seed of the next group's own engine: permRandomSeed times 266732 in 32 bits, widened
  // with sign; permRandomSeed then moves on by one.
  static std::uint64_t nextPermutationSeed(VantorelDefinition& definition);
  using TwoPositionMove = void (*)(VantorelDefinition&, const CVantorelPermutationGroup&, Solution&,
                                   std::int32_t, std::int32_t);
  // Per group, two positions drawn with PermutationSelection::pickTwo, then the move.
  static void applyAtDrawnPositions(VantorelDefinition& definition, Solution& solution, TwoPositionMove move);
  // Calls the action for every group with at least one variable, in list order; nothing
  // without permutation variables.
  template <typename Action>
  static void forEachGroup(const VantorelDefinition& definition, Action&& action);
};

}  // namespace vantorel
