// The process-wide element sequence.
#include "search/AtomicSequence.h"

#include "platform/Numbers.h"

namespace vantorel {

std::mutex AtomicSequence::mutex;
std::int32_t AtomicSequence::sequence = 0;

std::int32_t AtomicSequence::next() {
  std::scoped_lock lock(mutex);
  sequence = wrapAdd(sequence, 1);
  return sequence;
}

}  // namespace vantorel
