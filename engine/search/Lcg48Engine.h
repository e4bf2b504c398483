// The 48-bit linear congruential random engine: state' = state * 0x5DEECE66D + 0xB modulo
// 2^48, with the usual derived draws: the top bits of the state, a double from 53 random bits
// and an integer below a bound by rejecting the uneven remainder. The candidate shuffle of the
// sampling mode seeds a new engine at every call.
//
// Threads: an engine has one user at a time and takes no lock. This class depends on the
// standard library and platform/ only, so every layer may include it.
#pragma once

#include <cstdint>

namespace vantorel {

class Lcg48Engine {
 public:
  static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
  static constexpr std::uint64_t kAddend = 0xBULL;
  static constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;

  // The state is the low 48 bits of seed ^ kMultiplier.
  explicit Lcg48Engine(std::uint64_t seed) noexcept : state((seed ^ kMultiplier) & kMask) {}

  // Advances the state once and returns its top `bits` bits (1..32) as a signed int, so that
  // 32 bits may come out negative.
  std::int32_t next(int bits) noexcept;

  // (next(26) * 2^27 + next(27)) * 2^-53: a uniform double in [0, 1).
  double nextDouble() noexcept;

  // A uniform integer in 0..bound - 1 for bound >= 1: a power of two takes the top bits of
  // next(31); any other bound takes next(31) mod bound, drawing again while the draw falls
  // into the last, incomplete run of bound values. A bound below 1 gives 0 without a draw.
  std::int32_t nextInt(std::int32_t bound) noexcept;

  std::uint64_t getState() const noexcept { return state; }

 private:
  std::uint64_t state;
};

}  // namespace vantorel
