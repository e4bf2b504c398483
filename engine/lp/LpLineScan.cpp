// The read-only line scans: the baseline and AVX2 variants and the run-time choice.
#include "lp/LpLineScan.h"

#include <cmath>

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

}  // namespace

#if defined(__x86_64__)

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

#else

int countNegligibleBaseline(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

int countNegligibleAvx2(const double* line, const int* marks, int first, int last, double zero) {
  return scalarCount(line, marks, first, last, zero, 0);
}

#endif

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

int countNegligible(const double* line, const int* marks, int first, int last, double zero) {
  if (lprowupdate::avx2Supported()) return countNegligibleAvx2(line, marks, first, last, zero);
  return countNegligibleBaseline(line, marks, first, last, zero);
}

}  // namespace vantorel::lpscan
