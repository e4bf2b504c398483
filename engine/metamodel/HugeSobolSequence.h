// The Sobol sequence for up to 21,202 dimensions with 52-bit coordinates, over the Joe-Kuo
// direction numbers that the engine library holds as the resource "/new-joe-kuo-6.21201"
// (21,201 dimensions; a 21,202nd dimension has no numbers and stays 0).
//
// Threads: a sequence has one user at a time and takes no lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "metamodel/QuasiRandomSequence.h"

namespace vantorel {

class HugeSobolSequence final : public QuasiRandomSequence {
 public:
  static constexpr std::int32_t kMaxDimensions = 21202;

  // The direction numbers of `dimension` dimensions and the Gray-code walk over them.
  class SobolSequenceGenerator {
   public:
    static constexpr std::int32_t kBits = 52;
    static constexpr std::int32_t kMaxDegree = kBits;

    // The first dimension gets V_k = 2^(52 - k) (the base-2 van der Corput sequence); the
    // others have all-zero direction numbers until initFromStream fills them. A dimension
    // count outside 1..21202 raises -10000 "Number of dimensions must be between 1 and 21202".
    explicit SobolSequenceGenerator(std::int32_t dimension);

    // Reads direction numbers from a table text: a header line (skipped), then lines
    // "d s a m_1 .. m_s" of decimal integers separated by blanks, any line end. Lines with d
    // below 2 are skipped; the first line with d above the dimension count ends the reading;
    // the others fill the rows 1, 2, ... in the order of the lines (so the lines must be
    // sorted by d). A line with a missing or non-integer token, with s outside 1..52, with an
    // m_k outside 0..2^k - 1, or one more line than there are rows ends the reading without
    // an error: the rows not filled keep zero direction numbers. Returns the number of
    // dimensions that have direction numbers.
    std::int32_t initFromStream(std::string_view text);

    // Fills direction row d (0-based; row d is dimension d + 1) from the inner coefficients a
    // and the initial integers m_1..m_s (s = m.size()). A row outside the table, s outside
    // 1..52 or an m_k outside 0..2^k - 1 raises -10000 "Sobol direction numbers out of range".
    void initDirectionVector(std::int32_t d, std::int64_t a, std::span<const std::int64_t> m);

    // The next point, the origin first: a new array of `dimension` coordinates.
    std::vector<double> nextVector();
    // The same into the caller's array of exactly `dimension` entries.
    void nextVector(std::span<double> out);

    // V_level (level 1..52) of direction row `row` (0-based).
    std::int64_t directionNumber(std::int32_t row, std::int32_t level) const {
      return direction[static_cast<std::size_t>(level) * static_cast<std::size_t>(dimension) +
                       static_cast<std::size_t>(row)];
    }
    std::int32_t getDimension() const { return dimension; }

   private:
    // Points produced so far, the origin included (32-bit, wrapping).
    std::int32_t count = 0;
    // Direction numbers level-major: V_c of row i at c * dimension + i, c = 0..52 (level 0
    // is never read). One step of the walk then reads one contiguous row.
    std::vector<std::int64_t> direction;
    // Current integer coordinate of each dimension, always below 2^52.
    std::vector<std::int64_t> x;
    std::int32_t dimension;
  };

  // n outside 1..21202 raises -10000 "Number of dimensions must be between 1 and 21202";
  // a generator that cannot be built raises -10000 "Can't create Sobol Generator". The origin
  // is drawn and dropped, so the first point is (0.5, ..., 0.5).
  explicit HugeSobolSequence(std::int32_t n);
  // The same over a direction table text given by the caller; none stands for a missing
  // resource.
  HugeSobolSequence(std::int32_t n, std::optional<std::string_view> directionText);

  std::vector<double> getNext() override { return generator.nextVector(); }
  // The next point into the caller's array of exactly n entries.
  void getNext(std::span<double> out) { generator.nextVector(out); }

  SobolSequenceGenerator generator;
};

}  // namespace vantorel
