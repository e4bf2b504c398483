// The state that the pick-N and selection repairs keep for one problem definition: the seed of
// their random orders of equal values, and scratch arrays made by the first call of either
// repair and kept for the rest of the run.
//
// Threads: no lock of its own. Every mapping of a candidate holds the definition's
// mappingLock for its whole duration, and that lock guards this record (lock order: command
// lock, model lock, mappingLock, store and queue locks).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantorel {

class MapToFeasibleData {
 public:
  static constexpr std::int32_t kInitialMapRandomSeed = 38904;

  MapToFeasibleData() = default;
  explicit MapToFeasibleData(std::int32_t seed) : mapRandomSeed(seed) {}

  // The seed of the next random order; each order uses it and then adds 1 (wrapping).
  std::int32_t mapRandomSeed = kInitialMapRandomSeed;
  // Variable indexes in the order of treatment; absent until the first call of a repair.
  std::optional<std::vector<std::int32_t>> mapIndices;
  // True for the zero-one variables.
  std::vector<bool> mapVariables;
  // Per key variable, the groups of variables tied to it by a row key - members ? 0 (class
  // 11 or 12), in the order the rows were met; made by the selection repair only.
  std::vector<std::vector<std::vector<std::int32_t>>> mapDependencies;
  // Per key variable and group: whether the group's row is LE or EQ, so that switching the
  // key on needs a member of the group on.
  std::vector<std::vector<bool>> mapDependencyNeedsMember;
  // Marks of the selection repair; cleared at the start of every call of either repair.
  std::vector<bool> mapReset;
};

}  // namespace vantorel
