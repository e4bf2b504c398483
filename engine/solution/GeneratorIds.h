// The ids a generator stamps on the provenance of its candidates: the generator
// (SolutionGeneratorId, 1..69) and the operator that built the permutation values
// (PermutationAlgorithmId, 1001..1021, None when no operator did). The values are part of the
// run statistics' tables and of the solution log's text and are never renumbered. toString
// gives the display name of a generator and the display suffix of a permutation operator.
//
// Threads: constants and pure functions only.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantorel {

enum class SolutionGeneratorId : std::int32_t {
  High = 1,
  MidOriginalBounds = 2,
  MidModifiedBounds = 3,
  Low = 4,
  Zero = 5,
  Populate = 6,
  CenterOfGravity = 7,
  HighLowPerVariable = 8,
  Enumeration = 9,
  CombinationForward = 10,
  CombinationBackward = 11,
  CombinationBackwardTwice = 12,
  CombinationSwapped = 13,
  Crossover = 14,
  Boundary12 = 15,
  Boundary21 = 16,
  BoundaryBounds12 = 17,
  BoundaryBounds21 = 18,
  BoundaryConstraints12 = 19,
  BoundaryConstraints21 = 20,
  GradientAnalysis = 21,
  VariableSwap = 22,
  Regression = 23,
  KestraneStarting = 24,
  SelectNVariables = 25,
  RoundedValues = 26,
  UserSuggested = 27,
  DiscreteMove = 28,
  Doe = 30,
  DoeRule1 = 31,
  DoeRule2 = 32,
  DoeRule3 = 33,
  SavedSolution = 34,
  CrossEntropy = 35,
  ExtremePoints = 36,
  ArithmeticCrossover = 37,
  UniformCrossover = 38,
  InvertBinaryMutate = 39,
  RandomDesignMutate = 40,
  CentralLimitMutate = 41,
  NormalMutate = 42,
  UniformMutate = 43,
  SpsaGradient1 = 44,
  SpsaGradient2 = 45,
  SpsaNextLocation = 46,
  Pso = 47,
  NelderAndMead = 48,
  LpGenerated = 50,
  BiSearch = 51,
  ElectroMagnetism = 52,
  DoeLinear = 53,
  DoeNonlinear = 54,
  DoeGradient = 55,
  Midpoint = 56,
  BinaryCm3 = 57,
  BinaryCm4 = 58,
  BinaryCm5 = 59,
  BinaryCm6 = 60,
  BinaryCm7 = 61,
  BinaryPopulateRandom = 62,
  BinaryPopulateHComplement = 63,
  BinaryPopulateSubsetComplement = 64,
  BinaryPopulateSingle = 65,
  Krig = 66,
  KrigForHeatmap = 67,
  QuadraticCombination = 68,
  FrontierCombination = 69,
};

enum class PermutationAlgorithmId : std::int32_t {
  None = -1,
  ReverseOrder = 1001,
  InOrder = 1002,
  MixedOrder = 1003,
  Random = 1004,
  Scramble = 1005,
  Invert = 1006,
  Crossover = 1007,
  CenterOfGravity = 1008,
  Swap = 1009,
  VoteLeftToRightPosition = 1010,
  VoteNextUnassigned = 1011,
  VoteLeftToRightUnassigned = 1012,
  VoteNextPosition = 1013,
  GaCrossOrder1 = 1014,
  GaMutateReverse = 1015,
  GaMutateMove = 1016,
  GaMutateSwap = 1017,
  GaCrossOrder2 = 1018,
  Pmx = 1019,
  Cycle = 1020,
  Position = 1021,
};

// The smallest and largest ids of each family, and the number of entries of the run
// statistics' tables indexed by them (generator id 0..69; permutation id - 1000, 0..21).
inline constexpr std::int32_t kFirstGeneratorId = 1;
inline constexpr std::int32_t kLastGeneratorId = 69;
inline constexpr std::int32_t kFirstPermutationId = 1001;
inline constexpr std::int32_t kLastPermutationId = 1021;

constexpr std::int32_t toInt(SolutionGeneratorId id) noexcept {
  return static_cast<std::int32_t>(id);
}
constexpr std::int32_t toInt(PermutationAlgorithmId id) noexcept {
  return static_cast<std::int32_t>(id);
}

// The generator's display name; "UNKNOWN" for a value that names no generator (29, 49 and
// anything outside 1..69).
std::string_view toString(SolutionGeneratorId id) noexcept;
// The operator's display suffix ("/Random"); empty for None and outside 1001..1021.
std::string_view toString(PermutationAlgorithmId id) noexcept;

}  // namespace vantorel
