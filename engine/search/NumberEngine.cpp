// Draws of the SplitMix64 engine and the ordered index draws built on it.
#include "search/NumberEngine.h"

#include "platform/Numbers.h"

namespace vantorel {

// Walks the cumulative bounds w, 2w, 3w and so on until one exceeds u, so the cost grows with the
// range. For 1..4, w is 0.25, and u = 0.6 passes 0.25 and 0.5, then returns 3 at 0.75.
std::int32_t NumberEngine::discreteUniform(std::int32_t lo, std::int32_t hi) noexcept {
  const std::uint64_t s = advance();
  if (lo > hi) return hi;
  const double u = toUnit(mix(s));
  const double w = 1.0 / ((static_cast<double>(hi) - static_cast<double>(lo)) + 1.0);
  if (u < w) return lo;
  double acc = w + w;
  // The bounds are accumulated by repeated addition, in 64-bit so that hi = INT32_MAX ends.
  for (std::int64_t k = static_cast<std::int64_t>(lo) + 1; k <= hi; ++k) {
    if (u < acc) return static_cast<std::int32_t>(k);
    acc = acc + w;
  }
  // Reached when rounding leaves the accumulated sum at or below a u close to 1.
  return hi;
}

// Twelve uniforms have mean 6 and variance 1, so sd scales the sum directly. Results stay within
// six sd of the mean, and a call advances the state twelve times.
double NumberEngine::getNextNormal(double mean, double sd) noexcept {
  double sum = 0.0;
  for (int i = 0; i < 12; ++i) sum = sum + getNextDouble();
  return mean + sd * (sum - 6.0);
}

// The weights need not sum to 1. With weights 1 and 3 and u = 0.5, r starts at 2, drops to 1, then
// to -2, giving index 1. If all weights are zero, index 0 is returned.
std::int32_t NumberEngine::pickBasedOnWeights(const double* w, std::int32_t n) noexcept {
  double total = 0.0;
  for (std::int32_t i = 0; i < n; ++i) total = total + w[i];
  const std::uint64_t s = advance();
  if (n < 1) return n - 1;
  double r = toUnit(mix(s)) * total + 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    r = r - w[i];
    if (r <= 0) return i;  // a NaN r compares false: it counts as positive
  }
  return n - 1;
}

std::int32_t NumberEngine::whichRange(const double* p, std::int32_t n, double* low, double* high) noexcept {
  if (n >= 1) {
    low[0] = 0.0;
    high[0] = 0.0 + p[0];
    for (std::int32_t i = 1; i < n; ++i) {
      low[i] = high[i - 1];
      high[i] = low[i] + p[i];
    }
  }
  // Drawn even for n < 1, so the state moves one step per call whatever the input.
  const std::uint64_t s = advance();
  if (n >= 1) {
    const double u = toUnit(mix(s));
    for (std::int32_t i = 0; i < n; ++i) {
      if (u < high[i] + 1e-05) return i;
    }
  }
  // No interval took u, as when the probabilities sum to less than 1: the largest one wins, the
  // first on ties.
  std::int32_t best = 0;
  for (std::int32_t i = 1; i < n; ++i) {
    if (p[i] > p[best]) best = i;
  }
  return best;
}

void OrderedNumberEngine::setRange(std::int32_t lo, std::int32_t hi) {
  const std::int64_t count = static_cast<std::int64_t>(hi) - lo + 1;
  array.clear();
  if (count > 0) {
    array.reserve(static_cast<std::size_t>(count));
    for (std::int64_t v = lo; v <= hi; ++v) array.push_back(static_cast<std::int32_t>(v));
  }
  currentNumberOfElements = count > 0 ? static_cast<std::int32_t>(count) : 0;
  minimum = lo;
  maximum = hi;
}

std::int32_t OrderedNumberEngine::getNext() noexcept {
  if (currentNumberOfElements < 1) return wrapSub(minimum, 1);
  const double u = getNextDouble();
  // The multiplier is the count minus one: the last open slot is never drawn directly.
  std::int32_t k = toInt32(static_cast<double>(currentNumberOfElements - 1) * u + 0.0);
  const std::int32_t r = array[static_cast<std::size_t>(k)];
  // The last open entry fills the hole, keeping the undrawn values contiguous at the front:
  // drawing 2 from 1, 2, 3, 4 leaves 1, 4, 3.
  array[static_cast<std::size_t>(k)] = array[static_cast<std::size_t>(currentNumberOfElements - 1)];
  currentNumberOfElements -= 1;
  return r;
}

void OrderedNumberEngine::randomize(std::int32_t lo, std::int32_t hi, std::int32_t* a) {
  if (hi < lo) return;
  // The copy keeps the old values readable while a is overwritten.
  std::vector<std::int32_t> copy(a + lo, a + hi + 1);
  setRange(lo, hi);
  for (std::int32_t i = lo; i <= hi; ++i) a[i] = copy[static_cast<std::size_t>(getNext() - lo)];
}

void OrderedNumberEngine::setRangeCircular(std::int32_t lo, std::int32_t hi) {
  setRange(lo, hi);
  const std::int32_t m = currentNumberOfElements;
  randomArray.assign(static_cast<std::size_t>(m), 0);
  for (std::int32_t j = 0; j < m; ++j) randomArray[static_cast<std::size_t>(j)] = getNext();
  // getNextCircular increments before it reads, so -1 makes entry 0 come first.
  randomIndex = -1;
}

std::int32_t OrderedNumberEngine::getNextCircular() noexcept {
  if (randomArray.empty()) return wrapSub(minimum, 1);
  randomIndex += 1;
  // Relies on the bounds from setRangeCircular; setRange and randomize replace them but leave
  // randomArray alone.
  if (randomIndex > maximum - minimum) randomIndex = 0;
  return randomArray[static_cast<std::size_t>(randomIndex)];
}

}  // namespace vantorel
