// The Sobol sequence for at most 6 dimensions with 30-bit coordinates, over a fixed direction
// table built into the program; and the direction-number recurrence that both Sobol
// generators use.
//
// Threads: a sequence has one user at a time and takes no lock; the shared direction table
// is built once, before its first use, and only read afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "metamodel/QuasiRandomSequence.h"

namespace vantorel {

// Fills V_1..V_bits (out[1..bits]; out[0] is left alone) of one dimension whose primitive
// polynomial over GF(2) has degree s = m.size(), inner coefficients a (the s - 1 coefficients
// between the leading and the constant term, most significant first) and initial integers
// m_1..m_s:
//   V_k = m_k 2^(bits - k)                                   for k = 1..s,
//   V_k = V_(k-s) ^ (V_(k-s) >> s) ^ XOR{ V_(k-l) : bit (s-1-l) of a set, l = 1..s-1 }
//                                                            for k = s+1..bits.
// The caller keeps 1 <= s <= bits <= 63 and every m_k below 2^k, so that no shift leaves the
// word and every V_k is below 2^bits.
void fillSobolDirectionNumbers(std::int32_t bits, std::int64_t a, std::span<const std::int64_t> m,
                               std::span<std::int64_t> out);

class SobolSequence final : public QuasiRandomSequence {
 public:
  static constexpr std::int32_t kMaxDimensions = 6;
  static constexpr std::int32_t kBits = 30;
  // Points the sequence yields: 2^30 - 1 (the origin is never returned).
  static constexpr std::int32_t kMaxRequests = (std::int32_t{1} << kBits) - 1;

  // n outside 1..6 raises -10000 "Number of dimensions must be between 1 and 6".
  explicit SobolSequence(std::int32_t n);

  // The next point in Gray-code order, coordinates ix[k] / 2^30. The 2^30-th request, and
  // every later one, raises -10000 "Sequence Expired!".
  std::vector<double> getNext() override;

  // Moves the sequence to where it stands after `requests` requests (0..2^30 - 1): the
  // request counter is set and each coordinate's integer becomes that of Gray-code point
  // `requests`. Other counts raise -10000 "Request count must be between 0 and 1073741823".
  void fastForward(std::int32_t requests);

  // Requests made so far (they stop counting at 2^30).
  std::int32_t requestCount() const { return in; }

  // The built-in direction table: 30 bit levels x 6 dimensions, level-major, the entry of bit
  // level j (1..30) and dimension k (1..6) at (j - 1) 6 + (k - 1).
  static const std::array<std::int32_t, kBits * kMaxDimensions>& directionTable();

 private:
  std::int32_t n;
  std::array<std::int32_t, kMaxDimensions> ix{};
  std::int32_t in = 0;
};

}  // namespace vantorel
