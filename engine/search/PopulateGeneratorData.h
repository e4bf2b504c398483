// The population generator's state, kept by the solution factory for the whole run: the binary
// combination state it shares with the factory, the solutions a population call produced, and
// the quasi-random sequence that outlives each generator (made by the generator on first use).
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace vantorel {

class BinaryGeneratorData;
class QuasiRandomSequence;
class Solution;

class PopulateGeneratorData {
 public:
  explicit PopulateGeneratorData(std::shared_ptr<BinaryGeneratorData> binary)
      : binaryData(std::move(binary)) {}

  // The factory's binary combination state.
  std::shared_ptr<BinaryGeneratorData> binaryData;
  // Empty at creation.
  std::vector<std::shared_ptr<Solution>> popSolutions;
  // The quasi-random sequence of the population calls; absent until the first call makes it.
  std::shared_ptr<QuasiRandomSequence> sequence;
};

}  // namespace vantorel
