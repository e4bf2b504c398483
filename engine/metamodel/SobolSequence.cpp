// The direction-number recurrence, and the 6-dimensional Sobol sequence with its built-in
// table.
//
// A dimension's coordinate integer moves from point i to point i + 1 (the origin is point 0)
// by an XOR with the direction number V_c, where c - 1 is the position of the lowest zero bit
// of i (the Gray-code order); the coordinate is the integer over 2^bits.
#include "metamodel/SobolSequence.h"

#include <bit>

#include "model/CVantorelException.h"

namespace vantorel {

void fillSobolDirectionNumbers(std::int32_t bits, std::int64_t a, std::span<const std::int64_t> m,
                               std::span<std::int64_t> out) {
  const auto s = static_cast<std::int32_t>(m.size());
  for (std::int32_t k = 1; k <= s; ++k) {
    out[static_cast<std::size_t>(k)] = m[static_cast<std::size_t>(k - 1)] << (bits - k);
  }
  // The offsets l whose coefficient is set, found once: the recurrence then has no branch
  // that depends on the coefficients.
  std::array<std::size_t, 64> taps{};
  std::size_t tapCount = 0;
  for (std::int32_t l = 1; l < s; ++l) {
    if ((a >> (s - 1 - l)) & 1) taps[tapCount++] = static_cast<std::size_t>(l);
  }
  for (auto k = static_cast<std::size_t>(s) + 1; k <= static_cast<std::size_t>(bits); ++k) {
    const std::int64_t back = out[k - static_cast<std::size_t>(s)];
    std::int64_t v = back ^ (back >> s);
    for (std::size_t t = 0; t < tapCount; ++t) v ^= out[k - taps[t]];
    out[k] = v;
  }
}

namespace {

// Degree, inner coefficients and initial integers of the six built-in dimensions.
struct BuiltInDimension {
  std::int64_t a;
  std::vector<std::int64_t> m;
};

std::array<std::int32_t, SobolSequence::kBits * SobolSequence::kMaxDimensions> buildDirectionTable() {
  const std::array<BuiltInDimension, SobolSequence::kMaxDimensions> dimensions{{
      {0, {1}},
      {1, {1, 1}},
      {1, {1, 3, 7}},
      {2, {1, 3, 3}},
      {1, {1, 1, 3, 13}},
      {4, {1, 1, 5, 9}},
  }};
  std::array<std::int32_t, SobolSequence::kBits * SobolSequence::kMaxDimensions> table{};
  std::array<std::int64_t, SobolSequence::kBits + 1> v{};
  for (std::size_t k = 0; k < dimensions.size(); ++k) {
    fillSobolDirectionNumbers(SobolSequence::kBits, dimensions[k].a, dimensions[k].m, v);
    for (std::size_t j = 1; j <= SobolSequence::kBits; ++j) {
      table[(j - 1) * SobolSequence::kMaxDimensions + k] = static_cast<std::int32_t>(v[j]);
    }
  }
  return table;
}

constexpr double kUnit = 1073741824.0;  // 2^30

}  // namespace

const std::array<std::int32_t, SobolSequence::kBits * SobolSequence::kMaxDimensions>&
SobolSequence::directionTable() {
  static const auto table = buildDirectionTable();
  return table;
}

SobolSequence::SobolSequence(std::int32_t n) : n(n) {
  if (n < 1 || n > kMaxDimensions) {
    throw CVantorelException(-10000, "Number of dimensions must be between 1 and 6");
  }
}

std::vector<double> SobolSequence::getNext() {
  const std::int32_t i = in;
  // The counter stops at 2^30, so that requests after the last point keep failing instead
  // of starting the Gray code over from a point that is not the origin.
  if (in <= kMaxRequests) in = i + 1;
  if (i >= kMaxRequests) throw CVantorelException(-10000, "Sequence Expired!");
  const auto j = static_cast<std::size_t>(std::countr_one(static_cast<std::uint32_t>(i)));
  const auto& iv = directionTable();
  std::vector<double> point(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < point.size(); ++k) {
    ix[k] ^= iv[j * kMaxDimensions + k];
    point[k] = ix[k] / kUnit;
  }
  return point;
}

void SobolSequence::fastForward(std::int32_t requests) {
  if (requests < 0 || requests > kMaxRequests) {
    throw CVantorelException(-10000, "Request count must be between 0 and 1073741823");
  }
  // After `requests` steps the integers are the XOR of V_(b+1) over the set bits b of the
  // Gray code requests ^ (requests >> 1).
  const auto gray = static_cast<std::uint32_t>(requests ^ (requests >> 1));
  const auto& iv = directionTable();
  ix.fill(0);
  for (std::size_t b = 0; b < static_cast<std::size_t>(kBits); ++b) {
    if ((gray >> b) & 1u) {
      for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) ix[k] ^= iv[b * kMaxDimensions + k];
    }
  }
  in = requests;
}

}  // namespace vantorel
