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

inline int scalarCount(const double* line, const int* marks, int c, int last, double zero, int count) {
  for (; c <= last; ++c)
    if ((marks == nullptr || marks[c] != 0) && std::fabs(line[c]) < zero) ++count;
  return count;
}

// Rows i..last of listViolatedRows, appended from slot `listed` on; returns the new count.
// Branch free: each row is written to the next slot, which the count keeps or moves past.
inline int scalarViolatedRows(const double* column, std::int64_t stride, int i, int last, const int* vars,
                              const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                              double* violations, int listed) {
  for (; i <= last; ++i) {
    if (static_cast<unsigned>(vars[i]) >= static_cast<unsigned>(rangeCount)) return -1;
    const double x = column[i * stride];
    const double range = ranges[vars[i]];
    const bool below = x < -screen.tolRhs;
    const bool above = x > screen.tolRhs;
    const bool bounded = range <= screen.halfInf;
    const bool effective = range >= screen.effectiveRange;
    const double aboveBy =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & (0 - std::uint64_t{effective})) - x;
    const bool violated = below | (above & bounded & (aboveBy < -screen.tolRhs));
    rows[listed] = i;
    violations[listed] = below ? x : aboveBy;
    listed += violated ? 1 : 0;
  }
  return listed;
}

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
    const bool negative = !positive & (a < -screen.tolPiv);
    const std::uint64_t positiveMask = 0 - std::uint64_t{positive};
    const bool limits = positive | (negative & (range < screen.halfInf));
    const std::uint64_t limitsMask = 0 - std::uint64_t{limits};
    const double shift = std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & ~positiveMask);
    const std::uint64_t quotient = std::bit_cast<std::uint64_t>((b - shift) / a);
    ratio[i - first] = std::bit_cast<double>((quotient & limitsMask) | (nanBits & ~limitsMask));
    magnitude[i - first] =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & (kMagnitudeBits | positiveMask));
  }
  return true;
}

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

}  // namespace

#if defined(__x86_64__)

// Each lane keeps the largest of its positions, taking a magnitude only when it exceeds the
// lane's (max(x, m) is x when x > m and m otherwise, a NaN x included), from floor on; the
// lanes and the tail are combined the same way. The largest magnitude m is then one of the
// cells, and the first position that holds it is the one the plain loop ends on.
__attribute__((target("avx2"))) int largestAtAvx2(const double* line, const int* columns, int count,
                                                  double floor) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  __m256d acc = _mm256_set1_pd(floor);
  int q = 0;
  for (; q + 3 < count; q += 4) {
    const __m256d x = _mm256_and_pd(
        _mm256_set_pd(line[columns[q + 3]], line[columns[q + 2]], line[columns[q + 1]], line[columns[q]]),
        absMask);
    acc = _mm256_max_pd(x, acc);
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, acc);
  double largest = lanes[0];
  for (int lane = 1; lane < 4; ++lane) largest = lanes[lane] > largest ? lanes[lane] : largest;
  for (; q < count; ++q) {
    const double x = std::fabs(line[columns[q]]);
    largest = x > largest ? x : largest;
  }
  if (!(largest > floor)) return -1;
  for (int p = 0; p < count; ++p)
    if (std::fabs(line[columns[p]]) == largest) return p;
  return -1;
}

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
      const __m128i m = _mm_set_epi64x(marks[c + 1] != 0 ? -1 : 0, marks[c] != 0 ? -1 : 0);
      hit = _mm_and_si128(hit, m);
    }
    acc = _mm_sub_epi64(acc, hit);
  }
  const long long count = _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
  return scalarCount(line, marks, c, last, zero, static_cast<int>(count));
}

__attribute__((target("avx2"))) int countNegligibleAvx2(const double* line, const int* marks, int first,
                                                        int last, double zero) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d zv = _mm256_set1_pd(zero);
  __m256i acc = _mm256_setzero_si256();
  int c = first;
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
      const __m256i marked = _mm256_cvtepi32_epi64(_mm_xor_si128(unmarked, _mm_set1_epi32(-1)));
      acc = _mm256_sub_epi64(acc, _mm256_and_si256(_mm256_castpd_si256(hit), marked));
    }
  }
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  const long long count = _mm_cvtsi128_si64(half) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half));
  return scalarCount(line, marks, c, last, zero, static_cast<int>(count));
}

// Four rows per step: the comparisons and the violation above the range lane by lane, the
// lanes' verdicts as four bits, and only the violated rows listed (in order, from the bits).
__attribute__((target("avx2"))) int listViolatedRowsAvx2(const double* column, std::int64_t stride, int first,
                                                         int last, const int* vars, const double* ranges,
                                                         int rangeCount, const RowScreen& screen, int* rows,
                                                         double* violations) {
  const __m256d lowLimit = _mm256_set1_pd(-screen.tolRhs);
  const __m256d highLimit = _mm256_set1_pd(screen.tolRhs);
  const __m256d halfInf = _mm256_set1_pd(screen.halfInf);
  const __m256d effectiveRange = _mm256_set1_pd(screen.effectiveRange);
  // A variable lies inside 0..rangeCount - 1 when, as a signed number, it is above -1 and
  // below rangeCount (rangeCount >= 0).
  const __m128i belowFirst = _mm_set1_epi32(-1);
  const __m128i count = _mm_set1_epi32(rangeCount);
  int listed = 0;
  int i = first;
  for (; i + 3 <= last; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vars + i));
    const __m128i inside = _mm_and_si128(_mm_cmpgt_epi32(v, belowFirst), _mm_cmpgt_epi32(count, v));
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
    alignas(32) double w[4];
    _mm256_store_pd(w, _mm256_blendv_pd(aboveBy, x, below));
    for (int r = 0; r < 4; ++r) {
      rows[listed] = i + r;
      violations[listed] = w[r];
      listed += static_cast<int>((bits >> r) & 1U);
    }
  }
  return scalarViolatedRows(column, stride, i, last, vars, ranges, rangeCount, screen, rows, violations,
                            listed);
}

// One lane per column; the lanes beyond count read the first column's cells and are dropped.
__attribute__((target("avx2"))) void scoreColumnsAvx2(const double* line, std::int64_t stride, int first,
                                                      int last, const int* columns, int count, double tol,
                                                      int* entries, double* sum) {
  const int c0 = columns[0];
  const int c1 = count > 1 ? columns[1] : c0;
  const int c2 = count > 2 ? columns[2] : c0;
  const int c3 = count > 3 ? columns[3] : c0;
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d tv = _mm256_set1_pd(tol);
  __m256i e = _mm256_setzero_si256();
  __m256d s = _mm256_setzero_pd();
  for (int i = first; i <= last; ++i) {
    const double* row = line + i * stride;
    const __m256d x = _mm256_and_pd(_mm256_set_pd(row[c3], row[c2], row[c1], row[c0]), absMask);
    e = _mm256_sub_epi64(e, _mm256_castpd_si256(_mm256_cmp_pd(x, tv, _CMP_GT_OQ)));
    s = _mm256_add_pd(s, x);
  }
  alignas(32) long long counts[4];
  alignas(32) double sums[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(counts), e);
  _mm256_store_pd(sums, s);
  for (int k = 0; k < count; ++k) {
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
    if (_mm_movemask_epi8(inside) != 0xFFFF) return false;
    const double* a4 = column + i * stride;
    const double* b4 = rhs + i * stride;
    const __m256d a = _mm256_set_pd(a4[3 * stride], a4[2 * stride], a4[stride], a4[0]);
    const __m256d b = _mm256_set_pd(b4[3 * stride], b4[2 * stride], b4[stride], b4[0]);
    const __m256d range =
        _mm256_set_pd(ranges[vars[i + 3]], ranges[vars[i + 2]], ranges[vars[i + 1]], ranges[vars[i]]);
    const __m256d positive = _mm256_cmp_pd(a, high, _CMP_GT_OQ);
    const __m256d negative = _mm256_andnot_pd(positive, _mm256_cmp_pd(a, low, _CMP_LT_OQ));
    const __m256d limits =
        _mm256_or_pd(positive, _mm256_and_pd(negative, _mm256_cmp_pd(range, halfInf, _CMP_LT_OQ)));
    const __m256d shift = _mm256_andnot_pd(positive, range);
    const __m256d quotient = _mm256_div_pd(_mm256_sub_pd(b, shift), a);
    _mm256_storeu_pd(ratio + (i - first), _mm256_blendv_pd(nan, quotient, limits));
    _mm256_storeu_pd(magnitude + (i - first), _mm256_and_pd(a, _mm256_or_pd(absMask, positive)));
  }
  return scalarRatioCells(column, rhs, stride, i, first, last, vars, ranges, rangeCount, screen, ratio,
                          magnitude);
}

#else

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
                         double* violations) {
  return scalarViolatedRows(column, stride, first, last, vars, ranges, rangeCount, screen, rows, violations,
                            0);
}

int countNegligibleBaseline(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

int countNegligibleAvx2(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

#endif

int listViolatedRowsBaseline(const double* column, std::int64_t stride, int first, int last, const int* vars,
                             const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                             double* violations) {
  return scalarViolatedRows(column, stride, first, last, vars, ranges, rangeCount, screen, rows, violations,
                            0);
}

int listViolatedRows(const double* column, std::int64_t stride, int first, int last, const int* vars,
                     const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                     double* violations) {
  if (lprowupdate::avx2Supported())
    return listViolatedRowsAvx2(column, stride, first, last, vars, ranges, rangeCount, screen, rows,
                                violations);
  return listViolatedRowsBaseline(column, stride, first, last, vars, ranges, rangeCount, screen, rows,
                                  violations);
}

void scoreColumnsBaseline(const double* line, std::int64_t stride, int first, int last, const int* columns,
                          int count, double tol, int* entries, double* sum) {
  scalarScores(line, stride, first, last, columns, count, tol, entries, sum);
}

void scoreColumns(const double* line, std::int64_t stride, int first, int last, const int* columns, int count,
                  double tol, int* entries, double* sum) {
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
  int k0 = 0, k1 = 0, k2 = 0, k3 = 0;
  int i = 0;
  for (; i + 3 < count; i += 4) {
    const double* cells = column + i * stride;
    k0 += std::fabs(cells[0]) > zero;
    k1 += std::fabs(cells[stride]) > zero;
    k2 += std::fabs(cells[2 * stride]) > zero;
    k3 += std::fabs(cells[3 * stride]) > zero;
  }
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
  if (lprowupdate::avx2Supported()) return largestAtAvx2(line, columns, count, floor);
  return largestAtBaseline(line, columns, count, floor);
}

int countNegligible(const double* line, const int* marks, int first, int last, double zero) {
  if (lprowupdate::avx2Supported()) return countNegligibleAvx2(line, marks, first, last, zero);
  return countNegligibleBaseline(line, marks, first, last, zero);
}

}  // namespace vantorel::lpscan
