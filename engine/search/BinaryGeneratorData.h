// The binary combination generator's state, kept by the solution factory for the whole run:
// the single-variable population's current subset of positions, which continues where the
// previous step stopped.
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantorel {

class BinaryGeneratorData {
 public:
  // The size of the current subset minus 1.
  std::int32_t curIdx = 0;
  // The positions of the current subset, increasing in entries 0 .. curIdx; none until the
  // generator first allocates it (n entries of -1).
  std::optional<std::vector<std::int32_t>> lastIdx;
};

}  // namespace vantorel
