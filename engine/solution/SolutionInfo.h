// The provenance of a generated solution: the generator that made it (SolutionGeneratorId
// 1..69), the permutation operator of its permutation values (PermutationAlgorithmId
// 1001..1021, -1 for none), its parents by iteration number, the reference set it was made
// from, and the position at which the reference set's list took it in.
//
// Threads: no lock; a record belongs to the solutions that share it and is written by the
// thread that creates or files them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solution/GeneratorIds.h"

namespace vantorel {

class Solution;

class SolutionInfo {
 public:
  // A record of the generator with no parents, no reference set, iteration 0.
  explicit SolutionInfo(std::int32_t algorithm);
  explicit SolutionInfo(SolutionGeneratorId algorithm);
  // As above, with the iteration and the iteration numbers of the given reference-set
  // solutions, in order (an empty list gives an empty, present array).
  SolutionInfo(std::int32_t algorithm, std::int32_t iteration,
               const std::vector<std::shared_ptr<Solution>>& referenceSolutions);
  SolutionInfo(SolutionGeneratorId algorithm, std::int32_t iteration,
               const std::vector<std::shared_ptr<Solution>>& referenceSolutions);
  // As above, given the reference-set solutions' iteration numbers themselves.
  SolutionInfo(std::int32_t algorithm, std::int32_t iteration, std::vector<std::int32_t> referenceIterations);
  SolutionInfo(SolutionGeneratorId algorithm, std::int32_t iteration,
               std::vector<std::int32_t> referenceIterations);

  // Records one more parent; the parent array grows by two slots whenever it is full.
  void addReferenceSolution(std::int32_t parentIteration);
  // One of the four voting operators: (true, true) 1010, (true, false) 1011, (false, true)
  // 1012, (false, false) 1013.
  void setPermutationAlgorithmVoting(bool a, bool b);
  // Generator text, permutation suffix, ",iteration,position,", the parents "S12/S15", ",",
  // the reference set "S3/S12/S15".
  std::string description() const;

  // "UNKNOWN" for ids without a text of their own (29, 49) and outside 1..69.
  static std::string_view generatorText(std::int32_t algorithm);
  // Empty outside 1001..1021.
  static std::string_view permutationSuffix(std::int32_t permutationAlgorithm);

  std::int32_t algorithm;
  std::int32_t permutationAlgorithm = -1;
  std::optional<std::vector<std::int32_t>> referenceSet;
  std::vector<std::int32_t> referenceSolution = std::vector<std::int32_t>(2, 0);
  std::int32_t iteration = 0;
  std::int32_t referenceIndex = -1;
  std::int32_t referenceSetPosition = -1;
};

}  // namespace vantorel
