// The process-wide element sequence from which variables, objectives, requirements,
// solutions and output values take their uuid. The first number of a process is 1.
//
// Locking: the sequence holds its own process-wide mutex for each draw; it is a leaf lock
// below every other lock of the engine (nothing else is taken while it is held). This class
// depends on nothing, so every layer may include it.
#pragma once

#include <cstdint>
#include <mutex>

namespace vantorel {

class AtomicSequence {
 public:
  AtomicSequence() = delete;

  // Adds 1 to the sequence (wrapping in 32 bits) and returns the new value.
  static std::int32_t next();

 private:
  static std::mutex mutex;
  static std::int32_t sequence;
};

}  // namespace vantorel
