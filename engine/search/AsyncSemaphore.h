// A small counting semaphore of permits: the background surrogate search of a run takes a
// permit without waiting and gives it back when its thread ends; the driver waits for all of
// its permits to come back before the run completes.
//
// Lock: its own mutex, a leaf below every other lock of the engine (nothing else is taken
// while it is held, and it is held only inside these operations).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vantorel {

class AsyncSemaphore {
 public:
  explicit AsyncSemaphore(std::int32_t permits) : capacity(permits), available(permits) {}

  AsyncSemaphore(const AsyncSemaphore&) = delete;
  AsyncSemaphore& operator=(const AsyncSemaphore&) = delete;

  // Takes one permit when one is free; false (and nothing taken) otherwise. Never waits.
  bool tryAcquire();
  // Gives one permit back and wakes the waiters.
  void release();
  // Waits until n permits are free and takes them all; release(n) gives them back. More
  // permits than the semaphore was made with could never come back: that raises
  // CVantorelException -10000 instead of waiting for ever.
  void acquire(std::int32_t n);
  void release(std::int32_t n);
  std::int32_t availablePermits() const;
  // Waits until n permits are free and takes none of them (the completion of a run waits so
  // for its background search). More permits than the semaphore was made with raises -10000.
  void waitUntilAvailable(std::int32_t n) const;

 private:
  // Raises -10000 when n permits could never come back.
  void checkCount(const char* operation, std::int32_t n) const;

  mutable std::mutex mutex;
  mutable std::condition_variable permitReturned;
  const std::int32_t capacity;
  std::int32_t available;
};

}  // namespace vantorel
