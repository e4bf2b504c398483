// The deterministic random stream of the dumpers: SplitMix64 with the draws they make of it.
// It is written here rather than taken from the engine so that a dumper draws the same
// problems whatever the revision it is compiled against.
#pragma once

#include <cstdint>

namespace bitcheck {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number 0..n-1.
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // A double in [0, 1) from the top 53 bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // A whole number lo..hi.
  int range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // True with probability percent / 100.
  bool chance(int percent) { return range(0, 99) < percent; }
  // A short decimal: whole, or a multiple of 0.1 or 0.01, within -scale..scale.
  double decimal(int scale) {
    switch (range(0, 2)) {
      case 0:
        return range(-scale, scale);
      case 1:
        return range(-10 * scale, 10 * scale) / 10.0;
      default:
        return range(-100 * scale, 100 * scale) / 100.0;
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace bitcheck
