// The process-wide element sequence.
#include "search/AtomicSequence.h"

namespace vantorel {

std::atomic<std::uint32_t> AtomicSequence::sequence{0};

std::int32_t AtomicSequence::next() {
  // The increment returns the value before it; the draw is the value after, read back as the
  // signed 32-bit number with the same bits.
  return static_cast<std::int32_t>(sequence.fetch_add(1U) + 1U);
}

}  // namespace vantorel
