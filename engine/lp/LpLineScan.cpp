// The read-only line scans: the baseline and AVX2 variants and the run-time choice.
#include "lp/LpLineScan.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp/LpRowUpdate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantorel::lpscan {

namespace {

// Adds to `count` the positions c..last whose magnitude is strictly below `zero`, skipping those
// with a zero mark when marks are given; null marks let every position take part. The vector
// counters hand it their subtotal and the first position they did not reach, so an empty rest (c >
// last) gives the subtotal back unchanged. A NaN cell fails the compare and is not counted.
inline int scalarCount(const double* line, const int* marks, int c, int last, double zero, int count) {
  for (; c <= last; ++c)
    if ((marks == nullptr || marks[c] != 0) && std::fabs(line[c]) < zero) ++count;
  return count;
}

// Rows i..last of listViolatedRows, appended from slot `listed` on; returns the new count.
// Branch free: each row is written to the next slot, which the count keeps or moves past.
inline int scalarViolatedRows(const double* column, std::int64_t stride, int i, int last, const int* vars,
                              const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                              double* violations, int listed, double& least) {
  for (; i <= last; ++i) {
    // The unsigned cast turns a negative variable into a huge number, so one compare rejects both
    // ends of the range before `ranges` is read. A return of -1 can follow rows that are already
    // written, so the caller must drop the lists in that case.
    if (static_cast<unsigned>(vars[i]) >= static_cast<unsigned>(rangeCount)) return -1;
    const double x = column[i * stride];
    const double range = ranges[vars[i]];
    const bool below = x < -screen.tolRhs;
    const bool above = x > screen.tolRhs;
    // A range beyond halfInf counts as no upper limit: a value above zero can then never violate,
    // however large it is.
    const bool bounded = range <= screen.halfInf;
    const bool effective = range >= screen.effectiveRange;
    // Subtracting 0 or 1 from 0 gives a mask of no bits or all bits, so a range below
    // effectiveRange is taken as 0.0 without a branch. aboveBy is negative when x exceeds the
    // range: range 4 and x 6 give -2, while range 4 and x 3 give 1.
    const double aboveBy =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & (0 - std::uint64_t{effective})) - x;
    // The bitwise operators evaluate every test, which keeps the row free of branches. A NaN x
    // fails both `below` and `above`, so such a row is never listed and never reaches `least`.
    const bool violated = below | (above & bounded & (aboveBy < -screen.tolRhs));
    // Both kinds of violation are kept as negative numbers, x itself below zero and range - x
    // above the range, so the smallest w is the worst violation whichever side it is on.
    const double w = below ? x : aboveBy;
    // The slot is written before the verdict is known, so both lists need room for every scanned
    // row, not just for the violated ones. Entries from the returned count on are leftovers.
    rows[listed] = i;
    violations[listed] = w;
    listed += violated ? 1 : 0;
    least = violated && w < least ? w : least;
  }
  return listed;
}

// For each listed column, counts the cells of rows first..last whose magnitude exceeds tol and
// sums all magnitudes, including those at or below tol. An empty row range gives 0 and 0.0. The
// additions run in row order, which the vector variant keeps per column so that its rounded sums
// agree.
inline void scalarScores(const double* line, std::int64_t stride, int first, int last, const int* columns,
                         int count, double tol, int* entries, double* sum) {
  for (int k = 0; k < count; ++k) {
    int e = 0;
    double s = 0.0;
    for (int i = first; i <= last; ++i) {
      const double x = std::fabs(line[i * stride + columns[k]]);
      e += x > tol ? 1 : 0;
      s += x;
    }
    entries[k] = e;
    sum[k] = s;
  }
}

// Computes a ratio and a pivot magnitude for rows i..last, stored at i - first, so a vector loop
// can pass on its rest while the output stays indexed from `first`. A row that sets no limit gets
// a NaN ratio, which fails every ordered compare. Returns false at the first variable outside
// `ranges`; cells before it are already written.
inline bool scalarRatioCells(const double* column, const double* rhs, std::int64_t stride, int i, int first,
                             int last, const int* vars, const double* ranges, int rangeCount,
                             const RatioScreen& screen, double* ratio, double* magnitude) {
  constexpr std::uint64_t kMagnitudeBits = 0x7fffffffffffffffULL;
  const std::uint64_t nanBits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
  for (; i <= last; ++i) {
    if (static_cast<unsigned>(vars[i]) >= static_cast<unsigned>(rangeCount)) return false;
    const double a = column[i * stride];
    const double b = rhs[i * stride];
    const double range = ranges[vars[i]];
    const bool positive = a > screen.tolPiv;
    // Cells within tolPiv of zero, and NaN cells, are neither positive nor negative and so end
    // with a NaN ratio.
    const bool negative = !positive & (a < -screen.tolPiv);
    const std::uint64_t positiveMask = 0 - std::uint64_t{positive};
    // A positive cell limits in any case, a negative one only when its variable has a finite
    // range, since its basic value moves towards the upper end. The compare is strict here,
    // whereas the violated row scan accepts a range equal to its halfInf.
    const bool limits = positive | (negative & (range < screen.halfInf));
    const std::uint64_t limitsMask = 0 - std::uint64_t{limits};
    // The shift is 0.0 for a positive cell and the range for any other. With a = 2 and b = 6 the
    // ratio is 6 / 2 = 3; with a = -2, b = 3 and range 5 it is (3 - 5) / -2 = 1.
    const double shift = std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & ~positiveMask);
    // The division is carried out for every row, even where a is zero. An infinity or NaN from it
    // does no harm, because the limits mask on the next step replaces the quotient of a row that
    // does not limit.
    const std::uint64_t quotient = std::bit_cast<std::uint64_t>((b - shift) / a);
    ratio[i - first] = std::bit_cast<double>((quotient & limitsMask) | (nanBits & ~limitsMask));
    // The mask clears the sign bit of every cell that is not positive and leaves a positive one
    // untouched, so a = -2 is stored as 2. This happens for rows with a NaN ratio as well.
    magnitude[i - first] =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & (kMagnitudeBits | positiveMask));
  }
  return true;
}

// Returns the place q within `columns`, not the column number, of the largest magnitude strictly
// above `floor`, or -1 when none exceeds it. The strict compare makes the first of equal
// magnitudes win, a rule the vector variant has to reproduce.
inline int scalarLargestAt(const double* line, const int* columns, int count, double floor) {
  int at = -1;
  double largest = floor;
  for (int q = 0; q < count; ++q) {
    const double x = std::fabs(line[columns[q]]);
    if (x > largest) {
      largest = x;
      at = q;
    }
  }
  return at;
}

// Appends each position c..last whose value is below `limit` and at most `bound`, starting at slot
// `listed`, and returns the new count. Because the write precedes the test, the list needs a free
// slot for each position scanned here. A NaN value fails both tests.
inline int scalarBelow(const double* line, int c, int last, double limit, double bound, int* list,
                       int listed) {
  // Branch free: each position is written to the next slot, which the test keeps or moves past.
  for (; c <= last; ++c) {
    const double x = line[c];
    list[listed] = c;
    listed += (x < limit) & (x <= bound) ? 1 : 0;
  }
  return listed;
}

}  // namespace

#if defined(__x86_64__)

// Each lane keeps the largest magnitude of its positions (q = lane, lane + 4, ...) and where it
// first met it, taking a magnitude only when it exceeds the lane's largest so far, from floor on
// (as the plain loop does, so a NaN never enters). The plain loop's position holds the largest
// magnitude of all, and it is the first of the lanes' positions that hold it; the positions past
// the last full step come after all of those and are taken as the plain loop takes them.
__attribute__((target("avx2"))) int largestAtAvx2(const double* line, const int* columns, int count,
                                                  double floor) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  // Every lane starts from the floor with position -1, so a lane that never meets a larger
  // magnitude can be told apart afterwards.
  __m256d acc = _mm256_set1_pd(floor);
  __m256d at = _mm256_set1_pd(-1.0);
  __m256d position = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
  const __m256d four = _mm256_set1_pd(4.0);
  int q = 0;
  for (; q + 3 < count; q += 4) {
    // _mm256_set_pd takes its highest lane first, hence the reversed order: lane 0 must hold place
    // q to match the starting positions 0, 1, 2, 3.
    const __m256d x = _mm256_and_pd(
        _mm256_set_pd(line[columns[q + 3]], line[columns[q + 2]], line[columns[q + 1]], line[columns[q]]),
        absMask);
    const __m256d larger = _mm256_cmp_pd(x, acc, _CMP_GT_OQ);
    acc = _mm256_blendv_pd(acc, x, larger);
    at = _mm256_blendv_pd(at, position, larger);
    position = _mm256_add_pd(position, four);
  }
  // _mm256_store_pd requires 32-byte alignment, so the alignas on these two buffers must stay.
  alignas(32) double lanes[4];
  alignas(32) double lanePositions[4];
  _mm256_store_pd(lanes, acc);
  _mm256_store_pd(lanePositions, at);
  double largest = floor;
  int found = -1;
  for (int lane = 0; lane < 4; ++lane) {
    // Positions are whole numbers below 2^31, exact as doubles.
    const int p = static_cast<int>(lanePositions[lane]);
    if (p < 0) continue;
    // The tie rule restores the scalar order, since a later lane can hold an earlier place. If the
    // largest magnitude stands at places 4 and 1, lane 0 offers 4 first and lane 1 then replaces
    // it with 1.
    if (lanes[lane] > largest || (lanes[lane] == largest && found >= 0 && p < found)) {
      largest = lanes[lane];
      found = p;
    }
  }
  // Up to three places are left over. They come after all the places in the lanes, so the strict
  // compare is enough for an equal magnitude found earlier to keep its place.
  for (; q < count; ++q) {
    const double x = std::fabs(line[columns[q]]);
    if (x > largest) {
      largest = x;
      found = q;
    }
  }
  return found;
}

// Four cells per step give four bits of a 64-bit word; the word's set bits are then listed in
// increasing order. Only the loop over the set bits branches, once per listed position.
__attribute__((target("avx2"))) int listBelowAvx2(const double* line, int first, int last, double limit,
                                                  double bound, int* list) {
  const __m256d lv = _mm256_set1_pd(limit);
  const __m256d bv = _mm256_set1_pd(bound);
  int listed = 0;
  int c = first;
  while (c + 3 <= last) {
    const int base = c;
    std::uint64_t word = 0;
    // One word covers at most 16 steps of four cells, with bit k standing for position base + k.
    // The second condition ends the word early when fewer than four cells remain.
    for (int shift = 0; shift < 64 && c + 3 <= last; shift += 4, c += 4) {
      const __m256d x = _mm256_loadu_pd(line + c);
      const __m256d hit = _mm256_and_pd(_mm256_cmp_pd(x, lv, _CMP_LT_OQ), _mm256_cmp_pd(x, bv, _CMP_LE_OQ));
      // With base 8, the step at shift 4 reads cells 12..15; a hit in its third lane sets bit 6,
      // which is listed as 8 + 6 = 14.
      word |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_pd(hit))) << shift;
    }
    while (word != 0) {
      list[listed++] = base + std::countr_zero(word);
      // Clears the lowest set bit, so the loop runs once per hit and the positions come out in
      // increasing order.
      word &= word - 1;
    }
  }
  // The remaining cells, at most three, are appended behind the hits already listed, which keeps
  // the whole list ascending.
  return scalarBelow(line, c, last, limit, bound, list, listed);
}

// Uses only SSE2, which every x86-64 processor has, so it can run without a processor check. The
// total is a whole number, so counting in lanes gives exactly what scalarCount gives.
int countNegligibleBaseline(const double* line, const int* marks, int first, int last, double zero) {
  // Two lanes per step; a lane's compare gives all ones (-1 as a 64-bit integer) or 0, and
  // subtracting it counts. The mark of a lane widens to all ones or 0 the same way.
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  const __m128d zv = _mm_set1_pd(zero);
  __m128i acc = _mm_setzero_si128();
  int c = first;
  for (; c + 1 <= last; c += 2) {
    __m128i hit = _mm_castpd_si128(_mm_cmplt_pd(_mm_and_pd(_mm_loadu_pd(line + c), absMask), zv));
    if (marks != nullptr) {
      // _mm_set_epi64x takes the high lane first, so the mark of c + 1 comes before the mark of c.
      // Swapping them would pair each cell with its neighbour's mark.
      const __m128i m = _mm_set_epi64x(marks[c + 1] != 0 ? -1 : 0, marks[c] != 0 ? -1 : 0);
      hit = _mm_and_si128(hit, m);
    }
    acc = _mm_sub_epi64(acc, hit);
  }
  const long long count = _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
  // At most one position is left when the length of the range is odd, and scalarCount applies the
  // same tests to it.
  return scalarCount(line, marks, c, last, zero, static_cast<int>(count));
}

__attribute__((target("avx2"))) int countNegligibleAvx2(const double* line, const int* marks, int first,
                                                        int last, double zero) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d zv = _mm256_set1_pd(zero);
  __m256i acc = _mm256_setzero_si256();
  int c = first;
  // The test for null marks stands outside the loops, so that an unmarked scan never touches
  // `marks` and does not pay for the widening.
  if (marks == nullptr) {
    for (; c + 3 <= last; c += 4) {
      const __m256d hit = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(line + c), absMask), zv, _CMP_LT_OQ);
      acc = _mm256_sub_epi64(acc, _mm256_castpd_si256(hit));
    }
  } else {
    const __m128i none = _mm_setzero_si128();
    for (; c + 3 <= last; c += 4) {
      const __m256d hit = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(line + c), absMask), zv, _CMP_LT_OQ);
      // Four marks, each 0 or not, widened to 64-bit lanes of all ones (marked) or 0.
      const __m128i unmarked =
          _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + c)), none);
      // The equality test finds the unmarked lanes, so its result has to be flipped before use. A
      // mark of 5 compares as 0 and flips to -1, which sign extension turns into 64 set bits; a
      // mark of 0 compares as -1 and flips to 0.
      const __m256i marked = _mm256_cvtepi32_epi64(_mm_xor_si128(unmarked, _mm_set1_epi32(-1)));
      acc = _mm256_sub_epi64(acc, _mm256_and_si256(_mm256_castpd_si256(hit), marked));
    }
  }
  // Folds the four lane counts into two by adding the upper half to the lower; the next step adds
  // those two.
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  const long long count = _mm_cvtsi128_si64(half) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half));
  return scalarCount(line, marks, c, last, zero, static_cast<int>(count));
}

// Two rows per step, each with its own count; a last odd row alone.
__attribute__((target("avx2"))) void countNegligibleRowsAvx2(const double* rows, std::int64_t stride,
                                                             const int* lines, int count, const int* marks,
                                                             int first, int last, double zero, int* counts) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d zv = _mm256_set1_pd(zero);
  const __m128i none = _mm_setzero_si128();
  int k = 0;
  for (; k + 1 < count; k += 2) {
    // `lines` holds row numbers, and the 64-bit stride makes the product 64 bits wide. The two
    // rows are scanned at the same columns, so they share one loop position and one load of the
    // marks per step.
    const double* a = rows + lines[k] * stride;
    const double* b = rows + lines[k + 1] * stride;
    __m256i accA = _mm256_setzero_si256();
    __m256i accB = _mm256_setzero_si256();
    int c = first;
    if (marks == nullptr) {
      for (; c + 3 <= last; c += 4) {
        const __m256d hitA = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(a + c), absMask), zv, _CMP_LT_OQ);
        const __m256d hitB = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(b + c), absMask), zv, _CMP_LT_OQ);
        accA = _mm256_sub_epi64(accA, _mm256_castpd_si256(hitA));
        accB = _mm256_sub_epi64(accB, _mm256_castpd_si256(hitB));
      }
    } else {
      for (; c + 3 <= last; c += 4) {
        // Four marks, each 0 or not, widened to 64-bit lanes of all ones (marked) or 0.
        const __m128i unmarked =
            _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + c)), none);
        const __m256i marked = _mm256_cvtepi32_epi64(_mm_xor_si128(unmarked, _mm_set1_epi32(-1)));
        const __m256d hitA = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(a + c), absMask), zv, _CMP_LT_OQ);
        const __m256d hitB = _mm256_cmp_pd(_mm256_and_pd(_mm256_loadu_pd(b + c), absMask), zv, _CMP_LT_OQ);
        accA = _mm256_sub_epi64(accA, _mm256_and_si256(_mm256_castpd_si256(hitA), marked));
        accB = _mm256_sub_epi64(accB, _mm256_and_si256(_mm256_castpd_si256(hitB), marked));
      }
    }
    const __m128i halfA = _mm_add_epi64(_mm256_castsi256_si128(accA), _mm256_extracti128_si256(accA, 1));
    const __m128i halfB = _mm_add_epi64(_mm256_castsi256_si128(accB), _mm256_extracti128_si256(accB, 1));
    const long long countA = _mm_cvtsi128_si64(halfA) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(halfA, halfA));
    const long long countB = _mm_cvtsi128_si64(halfB) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(halfB, halfB));
    // Both tails start at the same c, the first column the paired loop did not reach, and each
    // continues its own row's subtotal.
    counts[k] = scalarCount(a, marks, c, last, zero, static_cast<int>(countA));
    counts[k + 1] = scalarCount(b, marks, c, last, zero, static_cast<int>(countB));
  }
  if (k < count) counts[k] = countNegligibleAvx2(rows + lines[k] * stride, marks, first, last, zero);
}

// Four rows per step: the comparisons and the violation above the range lane by lane, the
// lanes' verdicts as four bits, and only the violated rows listed (in order, from the bits).
__attribute__((target("avx2"))) int listViolatedRowsAvx2(const double* column, std::int64_t stride, int first,
                                                         int last, const int* vars, const double* ranges,
                                                         int rangeCount, const RowScreen& screen, int* rows,
                                                         double* violations, double* least) {
  // The lower limit serves twice: for values below zero, and for range - x in the test above the
  // range, just as in the scalar loop.
  const __m256d lowLimit = _mm256_set1_pd(-screen.tolRhs);
  const __m256d highLimit = _mm256_set1_pd(screen.tolRhs);
  const __m256d halfInf = _mm256_set1_pd(screen.halfInf);
  const __m256d effectiveRange = _mm256_set1_pd(screen.effectiveRange);
  // A variable lies inside 0..rangeCount - 1 when, as a signed number, it is above -1 and
  // below rangeCount (rangeCount >= 0).
  const __m128i belowFirst = _mm_set1_epi32(-1);
  const __m128i count = _mm_set1_epi32(rangeCount);
  // Each lane's least violation (+infinity for a row that is not violated): _mm256_min_pd(w, m)
  // is w < m ? w : m, the loop's step.
  const __m256d none = _mm256_set1_pd(std::numeric_limits<double>::infinity());
  __m256d leastLanes = none;
  int listed = 0;
  int i = first;
  for (; i + 3 <= last; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vars + i));
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(v, belowFirst), _mm_cmpgt_epi32(count, v));
    // The byte mask has 16 bits, four per variable, so 0xFFFF means that all four lie inside. The
    // test must come before the ranges are loaded, as those loads use the variables as indices.
    // This early return leaves *least unset, so the caller has to look at the result first.
    if (_mm_movemask_epi8(inside) != 0xFFFF) return -1;
    const double* cells = column + i * stride;
    const __m256d x = _mm256_set_pd(cells[3 * stride], cells[2 * stride], cells[stride], cells[0]);
    const __m256d range =
        _mm256_set_pd(ranges[vars[i + 3]], ranges[vars[i + 2]], ranges[vars[i + 1]], ranges[vars[i]]);
    const __m256d below = _mm256_cmp_pd(x, lowLimit, _CMP_LT_OQ);
    const __m256d above = _mm256_cmp_pd(x, highLimit, _CMP_GT_OQ);
    const __m256d bounded = _mm256_cmp_pd(range, halfInf, _CMP_LE_OQ);
    const __m256d effective = _mm256_cmp_pd(range, effectiveRange, _CMP_GE_OQ);
    const __m256d aboveBy = _mm256_sub_pd(_mm256_and_pd(range, effective), x);
    const __m256d aboveViolated = _mm256_cmp_pd(aboveBy, lowLimit, _CMP_LT_OQ);
    const __m256d violated = _mm256_or_pd(below, _mm256_and_pd(above, _mm256_and_pd(bounded, aboveViolated)));
    // Without a branch on the verdicts (which rows are violated follows no pattern, and a
    // mispredicted branch here throws away the loads of the next rows under way): each row is
    // written to the next slot, which its bit keeps or moves past. The slot is at most the
    // row's own place in first..last, so it lies inside the lists.
    const unsigned bits = static_cast<unsigned>(_mm256_movemask_pd(violated));
    // A row below zero carries x and any other row range - x, the same choice the scalar loop
    // makes.
    const __m256d wv = _mm256_blendv_pd(aboveBy, x, below);
    leastLanes = _mm256_min_pd(_mm256_blendv_pd(none, wv, violated), leastLanes);
    alignas(32) double w[4];
    _mm256_store_pd(w, wv);
    for (int r = 0; r < 4; ++r) {
      rows[listed] = i + r;
      violations[listed] = w[r];
      // Example: with verdict bits 1010 for rows 8..11 and nothing listed yet, row 8 is written to
      // slot 0 and overwritten by row 9, then row 10 goes to slot 1 and is overwritten by row 11.
      // The list ends as 9, 11.
      listed += static_cast<int>((bits >> r) & 1U);
    }
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, leastLanes);
  double m = lanes[0];
  for (int lane = 1; lane < 4; ++lane) m = lanes[lane] < m ? lanes[lane] : m;
  // The scalar tail goes on from the lanes' least value and listed count, so its result covers the
  // whole range. With no violated row at all, m is still +infinity. A bad variable in the tail
  // makes this result -1.
  const int result = scalarViolatedRows(column, stride, i, last, vars, ranges, rangeCount, screen, rows,
                                        violations, listed, m);
  *least = m;
  return result;
}

// One lane per column; the lanes beyond count read the first column's cells and are dropped.
__attribute__((target("avx2"))) void scoreColumnsAvx2(const double* line, std::int64_t stride, int first,
                                                      int last, const int* columns, int count, double tol,
                                                      int* entries, double* sum) {
  // Takes one to five columns: the first is read unconditionally, four fit the lanes and one more
  // has the scalar chain. Lanes without a column repeat the first one, so that they read only
  // cells the scan reads anyway.
  const int c0 = columns[0];
  const int c1 = count > 1 ? columns[1] : c0;
  const int c2 = count > 2 ? columns[2] : c0;
  const int c3 = count > 3 ? columns[3] : c0;
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d tv = _mm256_set1_pd(tol);
  __m256i e = _mm256_setzero_si256();
  __m256d s = _mm256_setzero_pd();
  if (count > 4) {
    // The fifth column's chain runs beside the vector's, in the same pass over the rows.
    const int c4 = columns[4];
    int e4 = 0;
    double s4 = 0.0;
    for (int i = first; i <= last; ++i) {
      const double* row = line + i * stride;
      const __m256d x = _mm256_and_pd(_mm256_set_pd(row[c3], row[c2], row[c1], row[c0]), absMask);
      // A true compare is -1 as a 64-bit integer, so subtracting it adds one to the lane's count;
      // the sum below takes every magnitude regardless of tol.
      e = _mm256_sub_epi64(e, _mm256_castpd_si256(_mm256_cmp_pd(x, tv, _CMP_GT_OQ)));
      s = _mm256_add_pd(s, x);
      const double x4 = std::fabs(row[c4]);
      e4 += x4 > tol ? 1 : 0;
      s4 += x4;
    }
    entries[4] = e4;
    sum[4] = s4;
  } else {
    for (int i = first; i <= last; ++i) {
      const double* row = line + i * stride;
      const __m256d x = _mm256_and_pd(_mm256_set_pd(row[c3], row[c2], row[c1], row[c0]), absMask);
      e = _mm256_sub_epi64(e, _mm256_castpd_si256(_mm256_cmp_pd(x, tv, _CMP_GT_OQ)));
      s = _mm256_add_pd(s, x);
    }
  }
  alignas(32) long long counts[4];
  alignas(32) double sums[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(counts), e);
  _mm256_store_pd(sums, s);
  // Only real columns are stored, so `entries` and `sum` need no room for the repeated lanes. The
  // fifth column, if there is one, is already stored.
  for (int k = 0; k < count && k < 4; ++k) {
    entries[k] = static_cast<int>(counts[k]);
    sum[k] = sums[k];
  }
}

// Four rows per step, each lane with the scalar loop's operations.
__attribute__((target("avx2"))) bool ratioCellsAvx2(const double* column, const double* rhs,
                                                    std::int64_t stride, int first, int last, const int* vars,
                                                    const double* ranges, int rangeCount,
                                                    const RatioScreen& screen, double* ratio,
                                                    double* magnitude) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d nan = _mm256_set1_pd(std::numeric_limits<double>::quiet_NaN());
  const __m256d high = _mm256_set1_pd(screen.tolPiv);
  const __m256d low = _mm256_set1_pd(-screen.tolPiv);
  const __m256d halfInf = _mm256_set1_pd(screen.halfInf);
  const __m128i belowFirst = _mm_set1_epi32(-1);
  const __m128i count = _mm_set1_epi32(rangeCount);
  int i = first;
  for (; i + 3 <= last; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vars + i));
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(v, belowFirst), _mm_cmpgt_epi32(count, v));
    // All four variables are checked before any of them indexes `ranges`. Results of earlier steps
    // stay in the output arrays when this returns false.
    if (_mm_movemask_epi8(inside) != 0xFFFF) return false;
    const double* a4 = column + i * stride;
    const double* b4 = rhs + i * stride;
    const __m256d a = _mm256_set_pd(a4[3 * stride], a4[2 * stride], a4[stride], a4[0]);
    const __m256d b = _mm256_set_pd(b4[3 * stride], b4[2 * stride], b4[stride], b4[0]);
    const __m256d range =
        _mm256_set_pd(ranges[vars[i + 3]], ranges[vars[i + 2]], ranges[vars[i + 1]], ranges[vars[i]]);
    const __m256d positive = _mm256_cmp_pd(a, high, _CMP_GT_OQ);
    // The andnot keeps the two signs exclusive, and the ordered compares leave a NaN cell in
    // neither group.
    const __m256d negative = _mm256_andnot_pd(positive, _mm256_cmp_pd(a, low, _CMP_LT_OQ));
    const __m256d limits =
        _mm256_or_pd(positive, _mm256_and_pd(negative, _mm256_cmp_pd(range, halfInf, _CMP_LT_OQ)));
    // andnot inverts its first operand: positive lanes get a shift of 0.0 and all others their
    // range.
    const __m256d shift = _mm256_andnot_pd(positive, range);
    const __m256d quotient = _mm256_div_pd(_mm256_sub_pd(b, shift), a);
    // The quotient is kept only in limiting lanes, so whatever a division by zero gave in another
    // lane is replaced by NaN.
    _mm256_storeu_pd(ratio + (i - first), _mm256_blendv_pd(nan, quotient, limits));
    // Or-ing `positive` into the mask leaves positive cells whole, while the others lose their
    // sign bit.
    _mm256_storeu_pd(magnitude + (i - first), _mm256_and_pd(a, _mm256_or_pd(absMask, positive)));
  }
  // The tail is given both i and first: it starts at row i but still stores at i - first, directly
  // behind the last full step.
  return scalarRatioCells(column, rhs, stride, i, first, last, vars, ranges, rangeCount, screen, ratio,
                          magnitude);
}

#else

// On other processors the functions with the AVX2 names run the plain loops, so the same set of
// names exists on every platform and gives the same results.
int largestAtAvx2(const double* line, const int* columns, int count, double floor) {
  return scalarLargestAt(line, columns, count, floor);
}

bool ratioCellsAvx2(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                    const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                    double* ratio, double* magnitude) {
  return scalarRatioCells(column, rhs, stride, first, first, last, vars, ranges, rangeCount, screen, ratio,
                          magnitude);
}

void scoreColumnsAvx2(const double* line, std::int64_t stride, int first, int last, const int* columns,
                      int count, double tol, int* entries, double* sum) {
  scalarScores(line, stride, first, last, columns, count, tol, entries, sum);
}

int listViolatedRowsAvx2(const double* column, std::int64_t stride, int first, int last, const int* vars,
                         const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                         double* violations, double* least) {
  *least = std::numeric_limits<double>::infinity();
  // The list starts at slot 0 and *least is set to +infinity beforehand, because the shared loop
  // only ever lowers it.
  return scalarViolatedRows(column, stride, first, last, vars, ranges, rangeCount, screen, rows, violations,
                            0, *least);
}

int countNegligibleBaseline(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

int countNegligibleAvx2(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

int listBelowAvx2(const double* line, int first, int last, double limit, double bound, int* list) {
  return scalarBelow(line, first, last, limit, bound, list, 0);
}

void countNegligibleRowsAvx2(const double* rows, std::int64_t stride, const int* lines, int count,
                             const int* marks, int first, int last, double zero, int* counts) {
  for (int k = 0; k < count; ++k)
    counts[k] = scalarCount(rows + lines[k] * stride, marks, first, last, zero, 0);
}

#endif

int listViolatedRowsBaseline(const double* column, std::int64_t stride, int first, int last, const int* vars,
                             const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                             double* violations, double* least) {
  *least = std::numeric_limits<double>::infinity();
  return scalarViolatedRows(column, stride, first, last, vars, ranges, rangeCount, screen, rows, violations,
                            0, *least);
}

// Lists the rows whose value lies below zero or above its variable's range by more than the
// tolerance, in increasing order, and returns their number, or -1 for a variable outside `ranges`.
// Both variants give the same list and the same least value.
int listViolatedRows(const double* column, std::int64_t stride, int first, int last, const int* vars,
                     const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                     double* violations, double* least) {
  if (lprowupdate::avx2Supported())
    return listViolatedRowsAvx2(column, stride, first, last, vars, ranges, rangeCount, screen, rows,
                                violations, least);
  return listViolatedRowsBaseline(column, stride, first, last, vars, ranges, rangeCount, screen, rows,
                                  violations, least);
}

void scoreColumnsBaseline(const double* line, std::int64_t stride, int first, int last, const int* columns,
                          int count, double tol, int* entries, double* sum) {
  scalarScores(line, stride, first, last, columns, count, tol, entries, sum);
}

void scoreColumns(const double* line, std::int64_t stride, int first, int last, const int* columns, int count,
                  double tol, int* entries, double* sum) {
  // The scalar variant accepts any number of columns, the AVX2 one only one to five. Callers
  // therefore have to stay within five, whichever processor they run on.
  if (lprowupdate::avx2Supported())
    scoreColumnsAvx2(line, stride, first, last, columns, count, tol, entries, sum);
  else
    scoreColumnsBaseline(line, stride, first, last, columns, count, tol, entries, sum);
}

bool ratioCellsBaseline(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                        const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                        double* ratio, double* magnitude) {
  return scalarRatioCells(column, rhs, stride, first, first, last, vars, ranges, rangeCount, screen, ratio,
                          magnitude);
}

bool ratioCells(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                double* ratio, double* magnitude) {
  // Both variants fill the arrays from index 0 for row `first`, and both may leave them partly
  // filled when they return false.
  if (lprowupdate::avx2Supported())
    return ratioCellsAvx2(column, rhs, stride, first, last, vars, ranges, rangeCount, screen, ratio,
                          magnitude);
  return ratioCellsBaseline(column, rhs, stride, first, last, vars, ranges, rangeCount, screen, ratio,
                            magnitude);
}

// Four rows per step into four counts, so that the loads of the four cells, a row apart and
// each on a cache line of its own, are under way together. (A gather of the four cells took
// about half as long again on the processors the solver is measured on.)
int countSignificantInColumnBaseline(const double* column, std::int64_t stride, int count, double zero) {
  // Each compare adds 0 or 1 to its own count, so the loop neither branches on a cell nor makes
  // one row's addition wait for another's.
  int k0 = 0, k1 = 0, k2 = 0, k3 = 0;
  int i = 0;
  for (; i + 3 < count; i += 4) {
    const double* cells = column + i * stride;
    k0 += std::fabs(cells[0]) > zero;
    k1 += std::fabs(cells[stride]) > zero;
    k2 += std::fabs(cells[2 * stride]) > zero;
    k3 += std::fabs(cells[3 * stride]) > zero;
  }
  // The last rows, at most three, all go to k0, since only the total matters. The strict compare
  // leaves out NaN cells and cells whose magnitude equals `zero`.
  for (; i < count; ++i) k0 += std::fabs(column[i * stride]) > zero;
  return k0 + k1 + k2 + k3;
}

int countSignificantInColumn(const double* column, std::int64_t stride, int count, double zero) {
  return countSignificantInColumnBaseline(column, stride, count, zero);
}

int largestAtBaseline(const double* line, const int* columns, int count, double floor) {
  return scalarLargestAt(line, columns, count, floor);
}

int largestAt(const double* line, const int* columns, int count, double floor) {
  // The result is a place in `columns`, or -1; a caller must check for -1 before it uses the
  // result as an index.
  if (lprowupdate::avx2Supported()) return largestAtAvx2(line, columns, count, floor);
  return largestAtBaseline(line, columns, count, floor);
}

void countNegligibleRowsBaseline(const double* rows, std::int64_t stride, const int* lines, int count,
                                 const int* marks, int first, int last, double zero, int* counts) {
  for (int k = 0; k < count; ++k)
    counts[k] = countNegligibleBaseline(rows + lines[k] * stride, marks, first, last, zero);
}

void countNegligibleRows(const double* rows, std::int64_t stride, const int* lines, int count,
                         const int* marks, int first, int last, double zero, int* counts) {
  if (lprowupdate::avx2Supported())
    countNegligibleRowsAvx2(rows, stride, lines, count, marks, first, last, zero, counts);
  else
    countNegligibleRowsBaseline(rows, stride, lines, count, marks, first, last, zero, counts);
}

int countNegligible(const double* line, const int* marks, int first, int last, double zero) {
  if (lprowupdate::avx2Supported()) return countNegligibleAvx2(line, marks, first, last, zero);
  return countNegligibleBaseline(line, marks, first, last, zero);
}

void laneMinima(const double* cells, int count, double* minima) {
  // Only whole groups of eight are read, so up to seven trailing cells are ignored: a count of 21
  // covers cells 0..15. With fewer than eight cells all minima stay +infinity.
  const int full = count - count % 8;
#if defined(__x86_64__)
  // _mm_min_pd(x, m) is x < m ? x : m lane by lane, the loop's own step.
  const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
  __m128d m0 = inf, m1 = inf, m2 = inf, m3 = inf;
  for (int i = 0; i < full; i += 8) {
    // The operand order matters. When the cell is NaN the second operand is returned, which is the
    // minimum so far, so a NaN never enters a lane.
    m0 = _mm_min_pd(_mm_loadu_pd(cells + i), m0);
    m1 = _mm_min_pd(_mm_loadu_pd(cells + i + 2), m1);
    m2 = _mm_min_pd(_mm_loadu_pd(cells + i + 4), m2);
    m3 = _mm_min_pd(_mm_loadu_pd(cells + i + 6), m3);
  }
  _mm_storeu_pd(minima, m0);
  _mm_storeu_pd(minima + 2, m1);
  _mm_storeu_pd(minima + 4, m2);
  _mm_storeu_pd(minima + 6, m3);
#else
  for (int l = 0; l < 8; ++l) minima[l] = std::numeric_limits<double>::infinity();
  for (int i = 0; i < full; ++i) {
    // Cell i belongs to lane i % 8, the same split as the four registers of two lanes above.
    const double x = cells[i];
    minima[i % 8] = x < minima[i % 8] ? x : minima[i % 8];
  }
#endif
}

// Takes the minimum of each of eight interleaved lanes and returns the fifth smallest of them.
// Lanes share no cells, so when the result is finite at least five different cells are at or below
// it. It can lie above the true fifth smallest cell, because one lane may hold several of the
// small ones.
double fifthSmallestLaneMinimum(const double* cells, int count) {
  double m[8];
  laneMinima(cells, count, m);
#if defined(__x86_64__)
  // _mm_min_sd(b, a) is b < a ? b : a and _mm_max_sd(a, b) is a > b ? a : b: each comparator
  // puts the smaller first without a branch.
  __m128d v[8];
  for (int l = 0; l < 8; ++l) v[l] = _mm_set_sd(m[l]);
  // Puts the smaller of two slots into a and the larger into b. Both results must be taken from
  // the old values, so v[a] is written last. The minima hold no NaN, so the compares order every
  // pair.
  auto order = [&v](int a, int b) {
    const __m128d low = _mm_min_sd(v[b], v[a]);
    v[b] = _mm_max_sd(v[a], v[b]);
    v[a] = low;
  };
#else
  double* v = m;
  auto order = [v](int a, int b) {
    const double low = v[b] < v[a] ? v[b] : v[a];
    v[b] = v[b] < v[a] ? v[a] : v[b];
    v[a] = low;
  };
#endif
  // A fixed network of 19 comparators that sorts eight values. The pairs on one line share no
  // slot, but each line builds on the one before, so the lines cannot be reordered. For 8, 7, 6,
  // 5, 4, 3, 2, 1 the first line gives 6, 5, 8, 7, 2, 1, 4, 3, the second 2, 1, 4, 3, 6, 5, 8, 7,
  // and the third sorts them, leaving 5 in slot 4.
  order(0, 2), order(1, 3), order(4, 6), order(5, 7);
  order(0, 4), order(1, 5), order(2, 6), order(3, 7);
  order(0, 1), order(2, 3), order(4, 5), order(6, 7);
  order(2, 4), order(3, 5);
  order(1, 4), order(3, 6);
  order(1, 2), order(3, 4), order(5, 6);
#if defined(__x86_64__)
  return _mm_cvtsd_f64(v[4]);
#else
  return v[4];
#endif
}

int listBelowBaseline(const double* line, int first, int last, double limit, double bound, int* list) {
  return scalarBelow(line, first, last, limit, bound, list, 0);
}

// Lists the positions themselves, not offsets from `first`, in increasing order. The list should
// have room for the whole range, since the scalar loop writes a slot for each position it tests.
int listBelow(const double* line, int first, int last, double limit, double bound, int* list) {
  if (lprowupdate::avx2Supported()) return listBelowAvx2(line, first, last, limit, bound, list);
  return listBelowBaseline(line, first, last, limit, bound, list);
}

}  // namespace vantorel::lpscan
