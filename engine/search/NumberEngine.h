// The run's random-number engines. NumberEngine is a 64-bit SplitMix64 generator with a few
// draws built on one uniform draw; OrderedNumberEngine adds random orderings of an index
// range (drawing without replacement, shuffling a slice, a precomputed circular order).
//
// Threads: the definition's engine may be reached from the client's thread and from the
// background surrogate search; every draw advances `state` with one atomic read-modify-write,
// so each draw stays whole and advances the state by exactly its own steps (reserveDraws takes
// a run of consecutive draws in one such step). The engines take no lock. This class depends
// on nothing, so every layer may include it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace vantorel {

class NumberEngine {
 public:
  static constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;
  // The two multipliers of the output mix (mix below).
  static constexpr std::uint64_t kMixFirst = 0xBF58476D1CE4E5B9ULL;
  static constexpr std::uint64_t kMixSecond = 0x94D049BB133111EBULL;

  NumberEngine() noexcept : state(0) {}
  explicit NumberEngine(std::uint64_t seed) noexcept : state(seed) {}
  NumberEngine(const NumberEngine& other) noexcept : state(other.getState()) {}
  NumberEngine& operator=(const NumberEngine& other) noexcept {
    setState(other.getState());
    return *this;
  }

  // One uniform draw in [0, 1).
  double getNextDouble() noexcept { return toUnit(mix(advance())); }

  // A uniform integer of lo..hi (hi when lo > hi); always advances the state once.
  std::int32_t discreteUniform(std::int32_t lo, std::int32_t hi) noexcept;

  // Sum of twelve uniforms minus six, scaled: an approximately normal deviate.
  double getNextNormal(double mean, double sd) noexcept;

  // An index 0..n-1 drawn with probability proportional to w[0..n-1]; n - 1 when n < 1.
  std::int32_t pickBasedOnWeights(const double* w, std::int32_t n) noexcept;

  // An index drawn by the cumulative probabilities p[0..n-1]; fills low/high (n entries each)
  // with each index's interval.
  std::int32_t whichRange(const double* p, std::int32_t n, double* low, double* high) noexcept;

  // Takes `count` uniform draws in one atomic step and returns the state before them: the
  // k-th of them (k = 1..count) is unitDraw(base, k), the value the k-th of `count`
  // consecutive getNextDouble calls gives, and the state ends where those calls leave it.
  std::uint64_t reserveDraws(std::uint64_t count) noexcept {
    return state.fetch_add(count * kGoldenGamma, std::memory_order_relaxed);
  }
  static double unitDraw(std::uint64_t base, std::uint64_t k) noexcept {
    return toUnit(mix(base + k * kGoldenGamma));
  }

  std::uint64_t getState() const noexcept { return state.load(std::memory_order_relaxed); }
  void setState(std::uint64_t s) noexcept { state.store(s, std::memory_order_relaxed); }

  // The SplitMix64 output mix of a state, and the top 53 bits of a mixed value scaled by 2^-53.
  static std::uint64_t mix(std::uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * kMixFirst;
    z = (z ^ (z >> 27)) * kMixSecond;
    return z ^ (z >> 31);
  }
  static double toUnit(std::uint64_t z) noexcept { return static_cast<double>(z >> 11) * 0x1.0p-53; }

 protected:
  // Adds the golden gamma to the state and returns the new state.
  std::uint64_t advance() noexcept {
    return state.fetch_add(kGoldenGamma, std::memory_order_relaxed) + kGoldenGamma;
  }

 private:
  std::atomic<std::uint64_t> state;
};

class OrderedNumberEngine : public NumberEngine {
 public:
  OrderedNumberEngine() noexcept = default;
  explicit OrderedNumberEngine(std::uint64_t seed) noexcept : NumberEngine(seed) {}

  // array = lo, lo+1, ..., hi; every index not yet drawn.
  void setRange(std::int32_t lo, std::int32_t hi);
  // The next index of the range without replacement; minimum - 1 once all are drawn.
  std::int32_t getNext() noexcept;
  // Shuffles a[lo..hi] in place.
  void randomize(std::int32_t lo, std::int32_t hi, std::int32_t* a);
  // Draws a whole order of lo..hi into randomArray and resets the circular reader.
  void setRangeCircular(std::int32_t lo, std::int32_t hi);
  // The next entry of the circular order, wrapping after the last.
  std::int32_t getNextCircular() noexcept;

  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t randomIndex = 0;
  std::int32_t currentNumberOfElements = 0;
  std::vector<std::int32_t> array;
  std::vector<std::int32_t> randomArray;
};

}  // namespace vantorel
