// The row kernel of the tableau update: the baseline and AVX2 variants and the run-time choice.
#include "lp/LpRowUpdate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vantorel::lprowupdate {

namespace {

// The cells j..end of one row: row[j] = row[j] - q[j] * f.
using RunCells = void (*)(double* row, const double* q, double f, int j, int end);

// The cells j..end of two distinct rows at once, each with its own factor: the quotients are
// loaded once for both rows.
using PairCells = void (*)(double* a, double* b, const double* q, double fa, double fb, int j, int end);

// The scalar cells of one run, and those a vector loop leaves at the run's end.
inline void scalarCells(double* row, const double* q, double f, int j, int end) {
  for (; j <= end; ++j) row[j] = row[j] - q[j] * f;
}

inline void scalarPairCells(double* a, double* b, const double* q, double fa, double fb, int j, int end) {
  scalarCells(a, q, fa, j, end);
  scalarCells(b, q, fb, j, end);
}

// The cells j..end of four distinct rows at once: rows[0..3] with the factors f[0..3].
using QuadCells = void (*)(double* const* rows, const double* q, const double* f, int j, int end);

// The pivot-column cells of a group of one, two or four rows after their update:
// rows[r][s] = -f[r] / p, with the factors f the rows were updated with.
using ExchangeCells = void (*)(double* const* rows, const double* f, int count, int s, double p);

inline void scalarExchange(double* const* rows, const double* f, int count, int s, double p) {
  for (int r = 0; r < count; ++r) rows[r][s] = -f[r] / p;
}

// Four rows as two pairs, for the variants without a four-row loop of their own.
template <PairCells pairCells>
inline void quadAsPairs(double* const* rows, const double* q, const double* f, int j, int end) {
  pairCells(rows[0], rows[1], q, f[0], f[1], j, end);
  pairCells(rows[2], rows[3], q, f[2], f[3], j, end);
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

inline void sse2PairCells(double* a, double* b, const double* q, double fa, double fb, int j, int end) {
  const __m128d fav = _mm_set1_pd(fa);
  const __m128d fbv = _mm_set1_pd(fb);
  for (; j + 1 <= end; j += 2) {
    const __m128d qv = _mm_loadu_pd(q + j);
    const __m128d pa = _mm_mul_pd(qv, fav);
    const __m128d pb = _mm_mul_pd(qv, fbv);
    _mm_storeu_pd(a + j, _mm_sub_pd(_mm_loadu_pd(a + j), pa));
    _mm_storeu_pd(b + j, _mm_sub_pd(_mm_loadu_pd(b + j), pb));
  }
  scalarPairCells(a, b, q, fa, fb, j, end);
}

// Two factors per division instruction: the sign flipped exactly, each lane one correctly
// rounded division.
inline void sse2Exchange(double* const* rows, const double* f, int count, int s, double p) {
  const __m128d pv = _mm_set1_pd(p);
  const __m128d sign = _mm_set1_pd(-0.0);
  int r = 0;
  for (; r + 1 < count; r += 2) {
    const __m128d y = _mm_div_pd(_mm_xor_pd(_mm_loadu_pd(f + r), sign), pv);
    _mm_storel_pd(rows[r] + s, y);
    _mm_storeh_pd(rows[r + 1] + s, y);
  }
  if (r < count) rows[r][s] = -f[r] / p;
}

// The mask of the first `lanes` (1 to 3) of four lanes.
__attribute__((target("avx2"))) inline __m256i avx2TailMask(int lanes) {
  static const long long kMaskBits[6] = {-1, -1, -1, 0, 0, 0};
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBits + 3 - lanes));
}

// Inlined into the AVX2 traversal below, which is compiled for AVX2 as a whole, so that a
// run costs no call.
__attribute__((target("avx2"))) inline void avx2Cells(double* row, const double* q, double f, int j,
                                                      int end) {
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
  if (j <= end) {
    // The last one to three cells with masked loads and stores: the lanes beyond the run are
    // neither read nor written.
    const __m256i mask = avx2TailMask(end - j + 1);
    const __m256d product = _mm256_mul_pd(_mm256_maskload_pd(q + j, mask), fv);
    _mm256_maskstore_pd(row + j, mask, _mm256_sub_pd(_mm256_maskload_pd(row + j, mask), product));
  }
}

__attribute__((target("avx2"))) inline void avx2PairCells(double* a, double* b, const double* q, double fa,
                                                          double fb, int j, int end) {
  const __m256d fav = _mm256_set1_pd(fa);
  const __m256d fbv = _mm256_set1_pd(fb);
  for (; j + 7 <= end; j += 8) {
    const __m256d q0 = _mm256_loadu_pd(q + j);
    const __m256d q1 = _mm256_loadu_pd(q + j + 4);
    const __m256d pa0 = _mm256_mul_pd(q0, fav);
    const __m256d pa1 = _mm256_mul_pd(q1, fav);
    const __m256d pb0 = _mm256_mul_pd(q0, fbv);
    const __m256d pb1 = _mm256_mul_pd(q1, fbv);
    _mm256_storeu_pd(a + j, _mm256_sub_pd(_mm256_loadu_pd(a + j), pa0));
    _mm256_storeu_pd(a + j + 4, _mm256_sub_pd(_mm256_loadu_pd(a + j + 4), pa1));
    _mm256_storeu_pd(b + j, _mm256_sub_pd(_mm256_loadu_pd(b + j), pb0));
    _mm256_storeu_pd(b + j + 4, _mm256_sub_pd(_mm256_loadu_pd(b + j + 4), pb1));
  }
  for (; j + 3 <= end; j += 4) {
    const __m256d qv = _mm256_loadu_pd(q + j);
    const __m256d pa = _mm256_mul_pd(qv, fav);
    const __m256d pb = _mm256_mul_pd(qv, fbv);
    _mm256_storeu_pd(a + j, _mm256_sub_pd(_mm256_loadu_pd(a + j), pa));
    _mm256_storeu_pd(b + j, _mm256_sub_pd(_mm256_loadu_pd(b + j), pb));
  }
  if (j <= end) {
    const __m256i mask = avx2TailMask(end - j + 1);
    const __m256d qv = _mm256_maskload_pd(q + j, mask);
    const __m256d pa = _mm256_mul_pd(qv, fav);
    const __m256d pb = _mm256_mul_pd(qv, fbv);
    _mm256_maskstore_pd(a + j, mask, _mm256_sub_pd(_mm256_maskload_pd(a + j, mask), pa));
    _mm256_maskstore_pd(b + j, mask, _mm256_sub_pd(_mm256_maskload_pd(b + j, mask), pb));
  }
}

// Four factors per division instruction.
__attribute__((target("avx2"))) inline void avx2Exchange(double* const* rows, const double* f, int count,
                                                         int s, double p) {
  if (count == 4) {
    const __m256d y =
        _mm256_div_pd(_mm256_xor_pd(_mm256_loadu_pd(f), _mm256_set1_pd(-0.0)), _mm256_set1_pd(p));
    const __m128d low = _mm256_castpd256_pd128(y);
    const __m128d high = _mm256_extractf128_pd(y, 1);
    _mm_storel_pd(rows[0] + s, low);
    _mm_storeh_pd(rows[1] + s, low);
    _mm_storel_pd(rows[2] + s, high);
    _mm_storeh_pd(rows[3] + s, high);
  } else {
    sse2Exchange(rows, f, count, s, p);
  }
}

// One vector of a row's cells less the quotients times the row's factor, with aligned or
// unaligned loads and stores.
template <bool kAligned>
__attribute__((target("avx2"))) inline void avx2SubtractVector(double* cells, __m256d quotients,
                                                               __m256d factor) {
  const __m256d product = _mm256_mul_pd(quotients, factor);
  if constexpr (kAligned)
    _mm256_store_pd(cells, _mm256_sub_pd(_mm256_load_pd(cells), product));
  else
    _mm256_storeu_pd(cells, _mm256_sub_pd(_mm256_loadu_pd(cells), product));
}

// Eight cells from j of four rows, each quotient vector loaded once for the four.
template <bool kAligned>
__attribute__((target("avx2"))) inline void avx2QuadEight(double* a, double* b, double* c, double* d,
                                                          const double* q, __m256d fa, __m256d fb, __m256d fc,
                                                          __m256d fd, int j) {
  const __m256d q0 = kAligned ? _mm256_load_pd(q + j) : _mm256_loadu_pd(q + j);
  const __m256d q1 = kAligned ? _mm256_load_pd(q + j + 4) : _mm256_loadu_pd(q + j + 4);
  avx2SubtractVector<kAligned>(a + j, q0, fa);
  avx2SubtractVector<kAligned>(a + j + 4, q1, fa);
  avx2SubtractVector<kAligned>(b + j, q0, fb);
  avx2SubtractVector<kAligned>(b + j + 4, q1, fb);
  avx2SubtractVector<kAligned>(c + j, q0, fc);
  avx2SubtractVector<kAligned>(c + j + 4, q1, fc);
  avx2SubtractVector<kAligned>(d + j, q0, fd);
  avx2SubtractVector<kAligned>(d + j + 4, q1, fd);
}

// Four cells from j of four rows.
template <bool kAligned>
__attribute__((target("avx2"))) inline void avx2QuadFour(double* a, double* b, double* c, double* d,
                                                         const double* q, __m256d fa, __m256d fb, __m256d fc,
                                                         __m256d fd, int j) {
  const __m256d qv = kAligned ? _mm256_load_pd(q + j) : _mm256_loadu_pd(q + j);
  avx2SubtractVector<kAligned>(a + j, qv, fa);
  avx2SubtractVector<kAligned>(b + j, qv, fb);
  avx2SubtractVector<kAligned>(c + j, qv, fc);
  avx2SubtractVector<kAligned>(d + j, qv, fd);
}

// Four rows share each load of the quotients.
__attribute__((target("avx2"))) inline void avx2QuadCells(double* const* rows, const double* q,
                                                          const double* f, int j, int end) {
  double* const a = rows[0];
  double* const b = rows[1];
  double* const c = rows[2];
  double* const d = rows[3];
  const __m256d fa = _mm256_set1_pd(f[0]);
  const __m256d fb = _mm256_set1_pd(f[1]);
  const __m256d fc = _mm256_set1_pd(f[2]);
  const __m256d fd = _mm256_set1_pd(f[3]);
  for (; j + 7 <= end; j += 8) avx2QuadEight<false>(a, b, c, d, q, fa, fb, fc, fd, j);
  if (j + 3 <= end) {
    avx2QuadFour<false>(a, b, c, d, q, fa, fb, fc, fd, j);
    j += 4;
  }
  if (j <= end) {
    const __m256i mask = avx2TailMask(end - j + 1);
    const __m256d qv = _mm256_maskload_pd(q + j, mask);
    _mm256_maskstore_pd(a + j, mask, _mm256_sub_pd(_mm256_maskload_pd(a + j, mask), _mm256_mul_pd(qv, fa)));
    _mm256_maskstore_pd(b + j, mask, _mm256_sub_pd(_mm256_maskload_pd(b + j, mask), _mm256_mul_pd(qv, fb)));
    _mm256_maskstore_pd(c + j, mask, _mm256_sub_pd(_mm256_maskload_pd(c + j, mask), _mm256_mul_pd(qv, fc)));
    _mm256_maskstore_pd(d + j, mask, _mm256_sub_pd(_mm256_maskload_pd(d + j, mask), _mm256_mul_pd(qv, fd)));
  }
}

// The whole vectors of cells j..end - 1 (end - j a multiple of four, q + j on a 32-byte
// boundary) of one, two or four distinct rows whose cells lie at the same offsets from a
// boundary as the quotients: aligned loads and stores, each quotient vector loaded once for
// every row of the group.
__attribute__((target("avx2"))) inline void avx2AlignedCells(double* const* rows, const double* q,
                                                             const double* f, int j, int end) {
  double* const a = rows[0];
  const __m256d fa = _mm256_set1_pd(f[0]);
  for (; j < end; j += 4)
    _mm256_store_pd(a + j, _mm256_sub_pd(_mm256_load_pd(a + j), _mm256_mul_pd(_mm256_load_pd(q + j), fa)));
}

__attribute__((target("avx2"))) inline void avx2AlignedPairCells(double* const* rows, const double* q,
                                                                 const double* f, int j, int end) {
  double* const a = rows[0];
  double* const b = rows[1];
  const __m256d fa = _mm256_set1_pd(f[0]);
  const __m256d fb = _mm256_set1_pd(f[1]);
  for (; j < end; j += 4) {
    const __m256d qv = _mm256_load_pd(q + j);
    _mm256_store_pd(a + j, _mm256_sub_pd(_mm256_load_pd(a + j), _mm256_mul_pd(qv, fa)));
    _mm256_store_pd(b + j, _mm256_sub_pd(_mm256_load_pd(b + j), _mm256_mul_pd(qv, fb)));
  }
}

__attribute__((target("avx2"))) inline void avx2AlignedQuadCells(double* const* rows, const double* q,
                                                                 const double* f, int j, int end) {
  double* const a = rows[0];
  double* const b = rows[1];
  double* const c = rows[2];
  double* const d = rows[3];
  const __m256d fa = _mm256_set1_pd(f[0]);
  const __m256d fb = _mm256_set1_pd(f[1]);
  const __m256d fc = _mm256_set1_pd(f[2]);
  const __m256d fd = _mm256_set1_pd(f[3]);
  for (; j + 8 <= end; j += 8) avx2QuadEight<true>(a, b, c, d, q, fa, fb, fc, fd, j);
  if (j < end) avx2QuadFour<true>(a, b, c, d, q, fa, fb, fc, fd, j);
}

// The cells first..last (at least four) of one, two or four distinct rows whose cells lie at
// the same offset from a 32-byte boundary as the quotients of the same columns (rows a
// multiple of four cells apart, the tableau and the quotients placed alike): the vectors from
// the first boundary inside the span to the last are loaded and stored aligned, so that none
// of them straddles a cache line. The span's first and last four cells are taken as unaligned
// vectors, computed from the cells as they are before any store and written after the
// aligned ones: where they overlap those, they write the same values, as every cell takes the
// same multiplication and subtraction from its own entry whichever vector holds it.
template <int count>
__attribute__((target("avx2"))) inline void avx2AlignedSpan(double* const* rows, const double* q,
                                                            const double* f, int first, int last) {
  // The first column on a boundary (0 to 3 cells on), and one past the last aligned vector.
  const int begin = first + static_cast<int>((0 - (reinterpret_cast<std::uintptr_t>(q + first) >> 3)) & 3);
  const int end = begin + ((last + 1 - begin) & ~3);
  __m256d head[count], tail[count];
  const __m256d qHead = _mm256_loadu_pd(q + first);
  const __m256d qTail = _mm256_loadu_pd(q + last - 3);
  for (int r = 0; r < count; ++r) {
    const __m256d fv = _mm256_set1_pd(f[r]);
    head[r] = _mm256_sub_pd(_mm256_loadu_pd(rows[r] + first), _mm256_mul_pd(qHead, fv));
    tail[r] = _mm256_sub_pd(_mm256_loadu_pd(rows[r] + last - 3), _mm256_mul_pd(qTail, fv));
  }
  if constexpr (count == 4)
    avx2AlignedQuadCells(rows, q, f, begin, end);
  else if constexpr (count == 2)
    avx2AlignedPairCells(rows, q, f, begin, end);
  else
    avx2AlignedCells(rows, q, f, begin, end);
  for (int r = 0; r < count; ++r) {
    _mm256_storeu_pd(rows[r] + first, head[r]);
    _mm256_storeu_pd(rows[r] + last - 3, tail[r]);
  }
}

// The cells first..last (at least four) of one, two or four rows as avx2AlignedSpan takes
// them, with every computed vector blended with the cells it replaces by the span's column
// mask (mask[j - first] all ones for a column of the runs, zero for one outside them; the
// mask placed from a 32-byte boundary as the quotients are): a cell of a run takes its one
// multiplication and subtraction, every other cell is written back with the bits it had
// (whatever the computation gave for it, NaN included, is dropped by the blend).
template <int count>
__attribute__((target("avx2"))) inline void avx2BlendedSpan(double* const* rows, const double* q,
                                                            const std::uint64_t* mask, const double* f,
                                                            int first, int last) {
  const int begin = first + static_cast<int>((0 - (reinterpret_cast<std::uintptr_t>(q + first) >> 3)) & 3);
  const int end = begin + ((last + 1 - begin) & ~3);
  __m256d fv[count], head[count], tail[count];
  const __m256d qHead = _mm256_loadu_pd(q + first);
  const __m256d qTail = _mm256_loadu_pd(q + last - 3);
  const __m256d mHead = _mm256_castsi256_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask)));
  const __m256d mTail =
      _mm256_castsi256_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + (last - 3 - first))));
  for (int r = 0; r < count; ++r) {
    fv[r] = _mm256_set1_pd(f[r]);
    const __m256d h = _mm256_loadu_pd(rows[r] + first);
    const __m256d t = _mm256_loadu_pd(rows[r] + last - 3);
    head[r] = _mm256_blendv_pd(h, _mm256_sub_pd(h, _mm256_mul_pd(qHead, fv[r])), mHead);
    tail[r] = _mm256_blendv_pd(t, _mm256_sub_pd(t, _mm256_mul_pd(qTail, fv[r])), mTail);
  }
  for (int j = begin; j < end; j += 4) {
    const __m256d qv = _mm256_load_pd(q + j);
    const __m256d mv =
        _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(mask + (j - first))));
    for (int r = 0; r < count; ++r) {
      const __m256d old = _mm256_load_pd(rows[r] + j);
      _mm256_store_pd(rows[r] + j, _mm256_blendv_pd(old, _mm256_sub_pd(old, _mm256_mul_pd(qv, fv[r])), mv));
    }
  }
  for (int r = 0; r < count; ++r) {
    _mm256_storeu_pd(rows[r] + first, head[r]);
    _mm256_storeu_pd(rows[r] + last - 3, tail[r]);
  }
}

// The sweeps of the AVX2 variant: aligned where the rows and the quotients allow it.
struct Avx2AlignedSpans {
  static constexpr bool enabled = true;
  template <int count>
  __attribute__((target("avx2"))) static void span(double* const* rows, const double* q, const double* f,
                                                   int first, int last) {
    avx2AlignedSpan<count>(rows, q, f, first, last);
  }
  template <int count>
  __attribute__((target("avx2"))) static void blendedSpan(double* const* rows, const double* q,
                                                          const std::uint64_t* mask, const double* f,
                                                          int first, int last) {
    avx2BlendedSpan<count>(rows, q, mask, f, first, last);
  }
};

#endif

// The sweeps of the other variants, which have no aligned form.
struct NoAlignedSpans {
  static constexpr bool enabled = false;
  template <int count>
  static void span(double* const*, const double*, const double*, int, int) {}
  template <int count>
  static void blendedSpan(double* const*, const double*, const std::uint64_t*, const double*, int, int) {}
};

// Whether every listed row's cells lie at the same offset from a 32-byte boundary as the
// quotients of the same columns: the stride a multiple of four cells and the tableau placed
// as the quotients are (the solver's tableaux and quotients start on cache lines).
inline bool rowsAlignWithQuotients(const RowUpdate& u) {
  const auto offset = reinterpret_cast<std::uintptr_t>(u.tableau) - reinterpret_cast<std::uintptr_t>(u.q);
  return (u.stride & 3) == 0 && (offset & 31) == 0;
}

// The shortest span that a sweep takes with aligned vectors. A short row's update is over
// before the cache matters, and its first and last four cells, stored apart over the aligned
// ones, are read by the next update while the stores may still be in flight (a load that
// straddles two of them waits until both have reached the cache).
constexpr int kMinAlignedSpan = 64;

// The columns a sweep over a whole span computes although no run holds them: the pivot column
// and the few columns between runs. The sweep rewrites them and puts the values they had back.
constexpr int kMaxRestored = 24;

// The shortest and the longest span that a blended sweep takes (its column mask lies on the
// stack: 8 KB). Short spans gain from it too: the runs one by one in the small tableaux of
// small LPs end in masked stores nearly every time.
constexpr int kMinBlendedSpan = 8;
constexpr int kMaxBlendedSpan = 1024;

struct Gaps {
  int first = 0, last = -1;  // the span of the runs
  int count = 0;             // the gap columns, the pivot column included
  // The gap columns other than the pivot column s, whose cells are saved; s, when it lies
  // inside the span, is put back from the row factors, which are its cells.
  int saved = 0;
  bool pivotColumn = false;
  int columns[kMaxRestored];
};

// The gaps between the runs, when they are few enough for one sweep over the span to cost
// less than the runs one by one (each run ends in a vector remainder and a scalar tail, and
// their varying lengths cost branch mispredictions); false otherwise.
inline bool sweepGaps(const RowUpdate& u, Gaps& g) {
  if (u.runCount < 1) return false;
  g.first = u.runs[0];
  g.last = u.runs[2 * u.runCount - 1];
  for (int r = 1; r < u.runCount; ++r)
    for (int j = u.runs[2 * r - 1] + 1; j < u.runs[2 * r]; ++j) {
      if (g.count == kMaxRestored) return false;
      ++g.count;
      if (j == u.s)
        g.pivotColumn = true;
      else
        g.columns[g.saved++] = j;
    }
  return 4 * g.count <= g.last - g.first + 1;
}

// The cell loop for a group of one, two or four rows.
template <int count, RunCells cells, PairCells pairCells, QuadCells quadCells>
__attribute__((always_inline)) inline void groupCells(double* const* rows, const double* q, const double* f,
                                                      int j, int end) {
  if constexpr (count == 4)
    quadCells(rows, q, f, j, end);
  else if constexpr (count == 2)
    pairCells(rows[0], rows[1], q, f[0], f[1], j, end);
  else
    cells(rows[0], q, f[0], j, end);
}

// The listed rows taken four at a time, then two, then one (the rows of a list are
// distinct), so that each quotient is loaded once per group, in list order or backward (a
// compile-time choice, so that the forward traversal costs nothing extra per row); each group
// is handed with its rows' factors to step.group<count>. With skipNegligible (also a
// compile-time choice), the groups are made of the rows whose factor is significant, and the
// others are listed in u.negligibleRows.
template <bool backward, bool skipNegligible, class Step>
__attribute__((always_inline)) inline void forEachRowGroup(const RowUpdate& u, Step& step) {
  double* rows[4];
  double f[4];
  // Without a list, entry k is row k + 1, or k + 2 from the skipped row on. Backward, the
  // k-th row taken is entry rowCount - 1 - k.
  auto rowAt = [&](int k) {
    const int listed = backward ? u.rowCount - 1 - k : k;
    return u.rows != nullptr ? u.rows[listed] : listed + 1 + (listed + 1 >= u.skipRow ? 1 : 0);
  };
  int k = 0;
  if constexpr (skipNegligible) {
    // The rows are read four at a time; four significant ones (the usual case) are a group
    // at once. Otherwise each of them goes to the next slot of a group being gathered and to
    // the next negligible entry, and its factor's test moves past the one or the other
    // (branch free); a gathered group is updated when full. The fields are read once (the
    // list's stores could alias them).
    double* const tableau = u.tableau;
    const std::int64_t stride = u.stride;
    const int s = u.s;
    const double zero = u.zero;
    const int* const list = u.rows;
    const int rowCount = u.rowCount;
    const int skipRow = u.skipRow;
    int* const negligibleRows = u.negligibleRows;
    auto index = [&](int k) {
      const int listed = backward ? rowCount - 1 - k : k;
      return list != nullptr ? list[listed] : listed + 1 + (listed + 1 >= skipRow ? 1 : 0);
    };
    int taken = 0;
    int skipped = 0;
    auto gather = [&](int i, double* row, double x) {
      const bool significant = std::fabs(x) > zero;
      rows[taken] = row;
      f[taken] = x;
      negligibleRows[skipped] = i;
      taken += significant;
      skipped += !significant;
      if (taken == 4) {
        step.template group<4>(rows, f);
        taken = 0;
      }
    };
    for (; k + 3 < rowCount; k += 4) {
      int i4[4];
      double* r4[4];
      double f4[4];
      for (int r = 0; r < 4; ++r) {
        i4[r] = index(k + r);
        r4[r] = tableau + i4[r] * stride;
        f4[r] = r4[r][s];
      }
      if ((std::fabs(f4[0]) > zero) & (std::fabs(f4[1]) > zero) & (std::fabs(f4[2]) > zero) &
          (std::fabs(f4[3]) > zero)) [[likely]] {
        step.template group<4>(r4, f4);
        continue;
      }
      for (int r = 0; r < 4; ++r) gather(i4[r], r4[r], f4[r]);
    }
    for (; k < rowCount; ++k) {
      const int i = index(k);
      double* const row = tableau + i * stride;
      gather(i, row, row[s]);
    }
    int t = 0;
    if (taken >= 2) {
      step.template group<2>(rows, f);
      t = 2;
    }
    if (t < taken) step.template group<1>(rows + t, f + t);
    *u.negligibleCount = skipped;
    return;
  }
  auto take = [&](int k, int count) {
    for (int r = 0; r < count; ++r) {
      rows[r] = u.tableau + rowAt(k + r) * u.stride;
      f[r] = rows[r][u.s];
    }
  };
  for (; k + 3 < u.rowCount; k += 4) {
    take(k, 4);
    step.template group<4>(rows, f);
  }
  if (k + 1 < u.rowCount) {
    take(k, 2);
    step.template group<2>(rows, f);
    k += 2;
  }
  if (k < u.rowCount) {
    take(k, 1);
    step.template group<1>(rows, f);
  }
}

// The traversal of u's rows for step, in the order and selection u asks for.
template <class Step>
__attribute__((always_inline)) inline void forEachRowGroupOf(const RowUpdate& u, Step& step) {
  if (u.skipNegligible) {
    if (u.backward)
      forEachRowGroup<true, true>(u, step);
    else
      forEachRowGroup<false, true>(u, step);
  } else if (u.backward) {
    forEachRowGroup<true, false>(u, step);
  } else {
    forEachRowGroup<false, false>(u, step);
  }
}

// One sweep over the whole span of the runs per group of listed rows: the gap cells are saved
// before and written back after, so every cell outside the runs keeps its bits and every cell
// inside takes exactly the operations of the runs (each cell depends on its own entry, q and
// the row's factor only, which is read before the sweep).
template <RunCells cells, PairCells pairCells, QuadCells quadCells, ExchangeCells exchange,
          class AlignedSpans>
struct SweepStep {
  // The saved cells are written before they are read, group by group, so they start
  // uninitialised (a zero-fill per update cost more than the few cells it saves).
  SweepStep(const RowUpdate& update, const Gaps& gaps)
      : u(update),
        g(gaps),
        aligned(AlignedSpans::enabled && g.last - g.first + 1 >= kMinAlignedSpan &&
                rowsAlignWithQuotients(update)) {}
  const RowUpdate& u;
  const Gaps& g;
  const bool aligned;  // the span is swept by AlignedSpans
  double saved[4][kMaxRestored];
  template <int count>
  __attribute__((always_inline)) void group(double* const* rows, const double* f) {
    for (int m = 0; m < g.saved; ++m)
      for (int r = 0; r < count; ++r) saved[r][m] = rows[r][g.columns[m]];
    if (AlignedSpans::enabled && aligned)
      AlignedSpans::template span<count>(rows, u.q, f, g.first, g.last);
    else
      groupCells<count, cells, pairCells, quadCells>(rows, u.q, f, g.first, g.last);
    for (int m = 0; m < g.saved; ++m)
      for (int r = 0; r < count; ++r) rows[r][g.columns[m]] = saved[r][m];
    if (u.exchangeColumn)
      exchange(rows, f, count, u.s, u.divisor);
    else if (g.pivotColumn)
      for (int r = 0; r < count; ++r) rows[r][u.s] = f[r];
  }
};

// One aligned sweep over the whole span of the runs per group, each vector blended by the
// span's column mask (see avx2BlendedSpan), for runs with more gaps than a sweep puts back.
template <ExchangeCells exchange, class AlignedSpans>
struct BlendedStep {
  const RowUpdate& u;
  int first, last;
  const std::uint64_t* mask;  // the mask of column first
  template <int count>
  __attribute__((always_inline)) void group(double* const* rows, const double* f) {
    AlignedSpans::template blendedSpan<count>(rows, u.q, mask, f, first, last);
    if (u.exchangeColumn) exchange(rows, f, count, u.s, u.divisor);
  }
};

// The runs one by one per group.
template <RunCells cells, PairCells pairCells, QuadCells quadCells, ExchangeCells exchange>
struct RunStep {
  const RowUpdate& u;
  template <int count>
  __attribute__((always_inline)) void group(double* const* rows, const double* f) {
    for (int r = 0; r < u.runCount; ++r)
      groupCells<count, cells, pairCells, quadCells>(rows, u.q, f, u.runs[2 * r], u.runs[2 * r + 1]);
    if (u.exchangeColumn) exchange(rows, f, count, u.s, u.divisor);
  }
};

// The traversal every variant shares, handed the variant's cell loops. Always inlined (as
// its parts are), so that each variant's entry compiles it with its own instruction set.
template <RunCells cells, PairCells pairCells, QuadCells quadCells, ExchangeCells exchange,
          class AlignedSpans = NoAlignedSpans>
__attribute__((always_inline)) inline void updateWith(const RowUpdate& u) {
  Gaps g;
  if (sweepGaps(u, g)) {
    SweepStep<cells, pairCells, quadCells, exchange, AlignedSpans> step(u, g);
    forEachRowGroupOf(u, step);
    return;
  }
  // Many or wide gaps: with aligned vectors, one sweep over the span, blended by its column
  // mask, costs less than the runs one by one (their tails take masked stores, which are slow,
  // and their lengths cost branch mispredictions).
  const int first = u.runCount > 0 ? u.runs[0] : 0;
  const int last = u.runCount > 0 ? u.runs[2 * u.runCount - 1] : -1;
  if (AlignedSpans::enabled && last - first + 1 >= kMinBlendedSpan && last - first + 1 <= kMaxBlendedSpan &&
      rowsAlignWithQuotients(u)) {
    // The mask of column j at mask[j - first], from a 32-byte boundary as q + j lies.
    alignas(32) std::uint64_t maskCells[kMaxBlendedSpan + 3];
    std::uint64_t* const mask = maskCells + ((reinterpret_cast<std::uintptr_t>(u.q + first) >> 3) & 3);
    int j = first;
    for (int r = 0; r < u.runCount; ++r) {
      for (; j < u.runs[2 * r]; ++j) mask[j - first] = 0;
      for (; j <= u.runs[2 * r + 1]; ++j) mask[j - first] = ~std::uint64_t{0};
    }
    BlendedStep<exchange, AlignedSpans> step{u, first, last, mask};
    forEachRowGroupOf(u, step);
  } else {
    RunStep<cells, pairCells, quadCells, exchange> step{u};
    forEachRowGroupOf(u, step);
  }
}

}  // namespace

#if defined(__x86_64__)

void updateRowsBaseline(const RowUpdate& u) {
  updateWith<sse2Cells, sse2PairCells, quadAsPairs<sse2PairCells>, sse2Exchange>(u);
}

__attribute__((target("avx2"))) void updateRowsAvx2(const RowUpdate& u) {
  updateWith<avx2Cells, avx2PairCells, avx2QuadCells, avx2Exchange, Avx2AlignedSpans>(u);
}

bool avx2Supported() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

#else

void updateRowsBaseline(const RowUpdate& u) {
  updateWith<scalarCells, scalarPairCells, quadAsPairs<scalarPairCells>, scalarExchange>(u);
}

void updateRowsAvx2(const RowUpdate& u) {
  updateWith<scalarCells, scalarPairCells, quadAsPairs<scalarPairCells>, scalarExchange>(u);
}

bool avx2Supported() {
  return false;
}

#endif

void negateDivideColumn(double* column, std::int64_t stride, int count, double p) {
  int i = 0;
#if defined(__x86_64__)
  const __m128d pv = _mm_set1_pd(p);
  const __m128d sign = _mm_set1_pd(-0.0);
  for (; i + 1 < count; i += 2) {
    double* a = column + i * stride;
    double* b = a + stride;
    const __m128d x = _mm_xor_pd(_mm_loadh_pd(_mm_load_sd(a), b), sign);
    const __m128d y = _mm_div_pd(x, pv);
    _mm_storel_pd(a, y);
    _mm_storeh_pd(b, y);
  }
#endif
  for (; i < count; ++i) column[i * stride] = -column[i * stride] / p;
}

namespace {

// Whether column j's pivot-row entry x, with quotient qj, asks for the column's update.
inline bool updatesColumn(double x, double qj, const PivotRowTolerances& tol) {
  const double ax = std::fabs(x);
  return !(ax < tol.tolBod || (ax < tol.tol1Bod && std::fabs(qj) < tol.tol0Rat));
}

}  // namespace

int quotientRunsBaseline(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                         double* q, int* runs) {
  // The quotients in a loop of their own, which the compiler turns into vector divisions.
  for (int j = 1; j <= lastCol; ++j) q[j] = pivotRow[j] / p;
  int runCount = 0;
  bool inRun = false;
  for (int j = 1; j <= lastCol; ++j) {
    const bool update = j != s && updatesColumn(pivotRow[j], q[j], tol);
    if (update && !inRun) runs[2 * runCount] = j;
    if (!update && inRun) runs[2 * runCount++ + 1] = j - 1;
    inRun = update;
  }
  if (inRun) runs[2 * runCount++ + 1] = lastCol;
  return runCount;
}

#if defined(__x86_64__)

// Blocks of 64 columns: the quotients are divided four lanes at a time and each lane's
// decision becomes one bit of the block's word (bit b for column base + b); the runs are then
// read off the word's changes from one column to the next, so the cost per column is a few
// vector instructions and the cost per run a few scalar ones.
__attribute__((target("avx2"))) int quotientRunsAvx2(const double* pivotRow, double p, int lastCol, int s,
                                                     const PivotRowTolerances& tol, double* q, int* runs) {
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
  const __m256d pv = _mm256_set1_pd(p);
  const __m256d bod = _mm256_set1_pd(tol.tolBod);
  const __m256d bod1 = _mm256_set1_pd(tol.tol1Bod);
  const __m256d rat0 = _mm256_set1_pd(tol.tol0Rat);
  int runCount = 0;
  std::uint64_t previous = 0;  // the decision of the column before the block, in bit 0
  for (int base = 1; base <= lastCol; base += 64) {
    const int end = std::min(lastCol, base + 63);
    std::uint64_t word = 0;
    int j = base;
    for (; j + 3 <= end; j += 4) {
      const __m256d x = _mm256_loadu_pd(pivotRow + j);
      const __m256d qv = _mm256_div_pd(x, pv);
      _mm256_storeu_pd(q + j, qv);
      const __m256d ax = _mm256_and_pd(x, absMask);
      const __m256d aq = _mm256_and_pd(qv, absMask);
      const __m256d skip = _mm256_or_pd(
          _mm256_cmp_pd(ax, bod, _CMP_LT_OQ),
          _mm256_and_pd(_mm256_cmp_pd(ax, bod1, _CMP_LT_OQ), _mm256_cmp_pd(aq, rat0, _CMP_LT_OQ)));
      const unsigned keep = ~static_cast<unsigned>(_mm256_movemask_pd(skip)) & 0xFu;
      word |= static_cast<std::uint64_t>(keep) << (j - base);
    }
    for (; j <= end; ++j) {
      q[j] = pivotRow[j] / p;
      if (updatesColumn(pivotRow[j], q[j], tol)) word |= std::uint64_t{1} << (j - base);
    }
    if (s >= base && s <= end) word &= ~(std::uint64_t{1} << (s - base));
    // Bit b of changes is set where column base + b decides otherwise than the column before.
    const int width = end - base + 1;
    std::uint64_t changes = word ^ ((word << 1) | previous);
    if (width < 64) changes &= (std::uint64_t{1} << width) - 1;
    while (changes != 0) {
      const int b = __builtin_ctzll(changes);
      changes &= changes - 1;
      if ((word >> b) & 1)
        runs[2 * runCount] = base + b;
      else
        runs[2 * runCount++ + 1] = base + b - 1;
    }
    previous = (word >> (width - 1)) & 1;
  }
  if (previous != 0) runs[2 * runCount++ + 1] = lastCol;
  return runCount;
}

#else

int quotientRunsAvx2(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                     double* q, int* runs) {
  return quotientRunsBaseline(pivotRow, p, lastCol, s, tol, q, runs);
}

#endif

int quotientRuns(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                 double* q, int* runs) {
  if (avx2Supported()) return quotientRunsAvx2(pivotRow, p, lastCol, s, tol, q, runs);
  return quotientRunsBaseline(pivotRow, p, lastCol, s, tol, q, runs);
}

void updateRows(const RowUpdate& u) {
  if (avx2Supported())
    updateRowsAvx2(u);
  else
    updateRowsBaseline(u);
}

}  // namespace vantorel::lprowupdate
