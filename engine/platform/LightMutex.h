// A small non-recursive mutex for short critical sections whose lock is usually free: the
// uncontended lock is one atomic exchange and the unlock one release store, with no library
// call. A thread that finds it locked spins briefly, then yields, then sleeps in steps of 20
// microseconds until the lock is free; no unlock has to wake anyone, which is what keeps the
// unlock a plain store. It meets the Lockable requirements, so std::scoped_lock and
// std::unique_lock take it. Depends on the standard library only.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace vantorel {

class LightMutex {
 public:
  LightMutex() = default;
  LightMutex(const LightMutex&) = delete;
  LightMutex& operator=(const LightMutex&) = delete;

  void lock() noexcept {
    if (tryLockOnce()) return;
    lockContended();
  }

  // One attempt, the uncontended lock's atomic exchange alone: true when it took the lock.
  bool tryLockOnce() noexcept { return !locked_.exchange(true, std::memory_order_acquire); }

  bool try_lock() noexcept {
    return !locked_.load(std::memory_order_relaxed) && !locked_.exchange(true, std::memory_order_acquire);
  }

  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  // Out of line, so that the uncontended lock stays a few instructions in its caller.
  [[gnu::noinline]] void lockContended() noexcept {
    for (unsigned attempt = 0;; ++attempt) {
      if (try_lock()) return;
      if (attempt < kSpins) continue;
      if (attempt < kSpins + kYields) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
      }
    }
  }

  static constexpr unsigned kSpins = 64;
  static constexpr unsigned kYields = 64;
  std::atomic<bool> locked_{false};
};

}  // namespace vantorel
