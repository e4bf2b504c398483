// The per-run statistics of the generators and of the mapping outcomes: counters that only
// grow, and per-generator tables (by SolutionGeneratorId 0..69, and by permutation operator
// id - 1000 for the ids 1001..1021) made by CreateGeneratorInfo.
//
// Threads: the counters and table entries are std::atomic, so the background searches count
// without a lock. The tables are made under the model's lock before any background search of
// the run starts and are never replaced afterwards, so reading a table pointer needs no lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace vantorel {

class InternalStats {
 public:
  static constexpr std::size_t kGeneratorCount = 70;
  static constexpr std::size_t kPermutationCount = 22;

  using GeneratorTimes = std::array<std::atomic<std::int64_t>, kGeneratorCount>;
  using GeneratorCounts = std::array<std::atomic<std::int32_t>, kGeneratorCount>;
  using PermutationCounts = std::array<std::atomic<std::int32_t>, kPermutationCount>;

  InternalStats() = default;
  InternalStats(const InternalStats&) = delete;
  InternalStats& operator=(const InternalStats&) = delete;

  // Makes each of the nine tables, zero-filled, when it is still absent; tables that exist
  // keep their counts, so a second loop over the same definition continues counting.
  void CreateGeneratorInfo();

  std::atomic<std::int32_t> m_TabuSuccess{0};
  std::atomic<std::int32_t> m_TabuFailure{0};
  std::atomic<std::int32_t> m_BoundsSuccess{0};
  std::atomic<std::int32_t> m_BoundsFailure{0};
  std::atomic<std::int32_t> m_BoundsInvalid{0};
  std::atomic<std::int32_t> m_DuplicateSolution{0};
  std::atomic<std::int32_t> m_AddedSolution{0};
  std::unique_ptr<GeneratorTimes> generatorTime;
  std::unique_ptr<GeneratorCounts> generatorDuplicateSolution;
  std::unique_ptr<GeneratorCounts> m_GeneratorSuccess;
  std::unique_ptr<GeneratorCounts> m_GeneratorRefSuccess;
  std::unique_ptr<GeneratorCounts> m_GeneratorBestSuccess;
  std::unique_ptr<PermutationCounts> m_PGeneratorDuplicates;
  std::unique_ptr<PermutationCounts> m_PGeneratorSuccess;
  std::unique_ptr<PermutationCounts> m_PGeneratorRefSuccess;
  std::unique_ptr<PermutationCounts> m_PGeneratorBestSuccess;
  std::atomic<std::int32_t> nonLinearSuccess{0};
  std::atomic<std::int32_t> nonLinearFailure{0};
  std::atomic<std::int32_t> m_MILPSuccess{0};
  std::atomic<std::int32_t> m_MILPFailure{0};
  std::atomic<std::int32_t> m_MILPInvalid{0};
  std::atomic<std::int32_t> m_SelectionSuccess{0};
  std::atomic<std::int32_t> m_ResourceSuccess{0};
  std::atomic<std::int32_t> m_ResourceFailure{0};
};

}  // namespace vantorel
