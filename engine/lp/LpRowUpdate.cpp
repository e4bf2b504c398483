// The row kernel of the tableau update: the baseline and AVX2 variants and the run-time choice.
#include "lp/LpRowUpdate.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantorel::lprowupdate {

namespace {

// The cells j..end of one row: row[j] = row[j] - q[j] * f.
using RunCells = void (*)(double* row, const double* q, double f, int j, int end);

// The traversal every variant shares: each listed row with its pivot-column factor, each run
// of columns handed to the variant's cell loop.
template <RunCells cells>
inline void forEachRun(const RowUpdate& u) {
  for (int k = 0; k < u.rowCount; ++k) {
    double* row = u.tableau + u.rows[k] * u.stride;
    const double f = row[u.s];
    for (int r = 0; r < u.runCount; ++r) cells(row, u.q, f, u.runs[2 * r], u.runs[2 * r + 1]);
  }
}

// The scalar cells of one run, and those a vector loop leaves at the run's end.
inline void scalarCells(double* row, const double* q, double f, int j, int end) {
  for (; j <= end; ++j) row[j] = row[j] - q[j] * f;
}

#if defined(__x86_64__)

inline void sse2Cells(double* row, const double* q, double f, int j, int end) {
  const __m128d fv = _mm_set1_pd(f);
  for (; j + 1 <= end; j += 2) {
    const __m128d product = _mm_mul_pd(_mm_loadu_pd(q + j), fv);
    _mm_storeu_pd(row + j, _mm_sub_pd(_mm_loadu_pd(row + j), product));
  }
  scalarCells(row, q, f, j, end);
}

__attribute__((target("avx2"))) void avx2Cells(double* row, const double* q, double f, int j, int end) {
  const __m256d fv = _mm256_set1_pd(f);
  for (; j + 7 <= end; j += 8) {
    const __m256d p0 = _mm256_mul_pd(_mm256_loadu_pd(q + j), fv);
    const __m256d p1 = _mm256_mul_pd(_mm256_loadu_pd(q + j + 4), fv);
    _mm256_storeu_pd(row + j, _mm256_sub_pd(_mm256_loadu_pd(row + j), p0));
    _mm256_storeu_pd(row + j + 4, _mm256_sub_pd(_mm256_loadu_pd(row + j + 4), p1));
  }
  for (; j + 3 <= end; j += 4) {
    const __m256d product = _mm256_mul_pd(_mm256_loadu_pd(q + j), fv);
    _mm256_storeu_pd(row + j, _mm256_sub_pd(_mm256_loadu_pd(row + j), product));
  }
  scalarCells(row, q, f, j, end);
}

#endif

}  // namespace

#if defined(__x86_64__)

void updateRowsBaseline(const RowUpdate& u) {
  forEachRun<sse2Cells>(u);
}

void updateRowsAvx2(const RowUpdate& u) {
  forEachRun<avx2Cells>(u);
}

bool avx2Supported() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

#else

void updateRowsBaseline(const RowUpdate& u) {
  forEachRun<scalarCells>(u);
}

void updateRowsAvx2(const RowUpdate& u) {
  forEachRun<scalarCells>(u);
}

bool avx2Supported() {
  return false;
}

#endif

void updateRows(const RowUpdate& u) {
  if (avx2Supported())
    updateRowsAvx2(u);
  else
    updateRowsBaseline(u);
}

}  // namespace vantorel::lprowupdate
