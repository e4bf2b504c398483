// The enumeration generator's state between calls, kept by the solution factory for the whole
// run: whether the model can be enumerated at all, the select-N subset in progress, the
// pseudo-enumeration fallbacks and the odometer of full enumeration. It also holds the size
// limit of the value lists: the bounds and steps come from the model text, so a variable such
// as an integer on 0 .. 2e9 would otherwise make the enumeration allocate billions of entries.
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time,
// and cleared by the definition's reset of the solution managers on the driver's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vantorel {

class CVantorelVariable;

class EnumerationGeneratorData {
 public:
  // Full enumeration and pseudo-enumeration refuse a model one of whose enumerated variables
  // has more values (or sub-ranges) than this, or whose value lists hold more than
  // kMaxValuesInAll together.
  static constexpr std::int64_t kMaxValuesPerVariable = 1000000;
  static constexpr std::int64_t kMaxValuesInAll = 10000000;

  // The number of entries the enumeration keeps for the variable: its value count or its
  // sub-range count, whichever is larger (a permutation position: the size of its group);
  // 0 for a count below 0.
  static std::int64_t numberOfEntries(const CVantorelVariable& variable);
  // Whether the enumerated variables stay within both limits, counted in 64 bits.
  static bool isWithinSizeLimit(const std::vector<std::shared_ptr<CVantorelVariable>>& enumerated);

  // A copy of the factory's answer whether every non-user variable can be enumerated; while
  // false the generator does nothing.
  bool isEnumerable = false;
  // Select-N: the current subset size k.
  std::int32_t numberOfVariablesToFix = -1;
  // Select-N: every subset of the current size has been produced.
  bool thisNumComplete = true;
  // Select-N: the indices of the variables of the current subset; none before the first.
  std::optional<std::vector<std::int32_t>> selectedVariables;
  // Select-N would need more subsets than the iteration budget: pseudo-enumeration is used.
  bool isFillEnumeration = false;
  // Pseudo-enumeration kept failing: full enumeration is used.
  bool isFillEnumerationFailed = false;
  // The value lists of full enumeration have been built.
  bool fullEnumerationInitialized = false;
  // Full enumeration: per enumerated variable, its list of values; none before they are built.
  std::optional<std::vector<std::vector<double>>> enumAllValues;
  // Full enumeration: per enumerated variable, the index of its current value.
  std::optional<std::vector<std::int32_t>> enumValueIndex;
};

}  // namespace vantorel
