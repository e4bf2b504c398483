// The process-wide element sequence from which variables, objectives, requirements,
// solutions and output values take their uuid. The first number of a process is 1.
//
// Locking: the sequence is one atomic counter; a draw is a single atomic increment, so it
// takes no lock and may be made under any other lock of the engine. This class depends on
// nothing, so every layer may include it.
#pragma once

#include <atomic>
#include <cstdint>

namespace vantorel {

class AtomicSequence {
 public:
  AtomicSequence() = delete;

  // Adds 1 to the sequence (wrapping in 32 bits) and returns the new value.
  static std::int32_t next();

 private:
  // The last number drawn, as its 32-bit pattern: unsigned arithmetic wraps modulo 2^32.
  static std::atomic<std::uint32_t> sequence;
};

}  // namespace vantorel
