// The combination generator's state, kept by the solution factory for the whole run and handed
// to every new combination generator: the number of combination calls so far (the batch tag
// its candidates carry) and which stages of the rounded-values schedule have run.
//
// Threads: no lock; a plain record used by the generators the factory runs, one at a time.
#pragma once

#include <cstdint>

namespace vantorel {

class CombinationGeneratorData {
 public:
  // Calls of the combination generator so far; raised by 1 at the start of each call.
  std::int32_t batch = 0;
  // Set when stage 1 ... 7 of the rounded-values schedule has run.
  bool isRoundOff1 = false;
  bool isRoundOff2 = false;
  bool isRoundOff3 = false;
  bool isRoundOff4 = false;
  bool isRoundOff5 = false;
  bool isRoundOff6 = false;
  bool isRoundOff7 = false;
};

}  // namespace vantorel
