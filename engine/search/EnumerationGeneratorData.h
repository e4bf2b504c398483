// The enumeration generator's state between calls, kept by the solution factory for the whole
// run: whether the model can be enumerated at all, the select-N subset in progress, the
// pseudo-enumeration fallbacks and the odometer of full enumeration.
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time,
// and cleared by the definition's reset of the solution managers on the driver's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantorel {

class EnumerationGeneratorData {
 public:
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
