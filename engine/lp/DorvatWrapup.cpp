// Dorvat::Wrapup: the final report of a solve.
//
// It reads the final solution in the user's variables off the tableau (or copies the
// integer search's incumbent) into TESTSOL, and for an optimal end measures how far that
// solution misses the stored rows and the loaded bounds: MAXERROR is the largest row error
// (lhs - rhs of an inequality row, |lhs - rhs| of an equality row, both in the stored rows of
// A, whose variables are shifted by PLB and whose greater-or-equal rows are negated), MAXERRORB
// the largest bound violation. The report itself is printed only under the print switches.
//
// Glossary: LOCI, KSIGN, TUB, TLB, PLB, MATE as in the tableau; BSTSOL the incumbent;
// MipSolSaved an incumbent is stored; TOLRHS the snapping of basic values to their bounds;
// TOLROUND the rounding of integer values; ERROR_THRESHOLD the error that counts as a
// violation; 5e-8 and 1e-5 the large and huge error classes.
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// An integer column's value rounded to a whole number within tol; saturating, NaN gives 0.
double roundedInteger(double v, double nzero, double tol) {
  return v > nzero ? static_cast<double>(toInt32(v + tol)) : -static_cast<double>(toInt32(tol - v));
}

#if defined(__x86_64__)
// The reported values of two plain nonbasic columns j and j + 1, in lanes: TUB - 0 kept where
// atUpper is all ones (a complemented column), the lower bound added, stored to testsol; the
// two bound tests against plb and pub are or-ed into beyond.
inline void reportPlainPair(int j, __m128d atUpper, const double* tub, const double* lower, const double* plb,
                            const double* pub, __m128d limit, double* testsol, __m128d& beyond) {
  const __m128d x = _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(tub + j), _mm_setzero_pd()), atUpper);
  const __m128d v = _mm_add_pd(x, _mm_loadu_pd(lower + j));
  _mm_storeu_pd(testsol + j, v);
  beyond = _mm_or_pd(beyond, _mm_cmpgt_pd(_mm_sub_pd(_mm_loadu_pd(plb + j), v), limit));
  beyond = _mm_or_pd(beyond, _mm_cmpgt_pd(_mm_sub_pd(v, _mm_loadu_pd(pub + j)), limit));
}
#endif

}  // namespace

double Dorvat::wrapupMeasuredValue(int v) const {
  const int r = LOCI[v];
  double x = 0.0;
  if (r >= 1) {
    x = t(r, 1);
    if (std::fabs(x) < TOLRHS) x = 0.0;
    if (std::fabs(x - TUB[v]) < TOLRHS) x = TUB[v];
  }
  if (KSIGN[v] < 0) x = TUB[v] - x;
  return x;
}

void Dorvat::Wrapup() {
  // 1. to 4.
  MAXERROR = 0.0;
  MAXERRORB = 0.0;
  traceWrapupCounters();
  TESTLIST = 1;
  // 5. The end state decides what follows.
  if (!wrapupEndStateHasSolution()) return;
  // 6.
  if (USELINK == 0 && IDUFEAS >= 2) --NUMV;
  // 7. The solution in the user's variables.
  const bool withinBounds = buildFinalSolution();
  // 8. and 9.
  traceDebug1("\n ### Within WRAPUP");
  if (NFEAS != 2) return;
  // 10. Objective, in the client's sense.
  // The objective is only printed.
  if (DebugPrint1 || AnyPrint) traceWrapupObjective(finalObjective());
  // 11. Rows.
  traceWrapupLineIf(DebugPrint0 || AnyPrint);
  WrapupErrors errors = measureRowErrors();
  traceWrapupLineIf(DebugPrint0 || TempPrint);
  // 12. Bounds. Values the build has found within their bounds leave nothing to measure
  // unless the values are traced.
  errors.boundViolations = withinBounds && !(AnyPrint && TempPrint) ? 0 : measureBoundErrors();
  // 13. Statistics.
  traceWrapupStatistics(errors);
}

bool Dorvat::wrapupEndStateHasSolution() {
  if (INTEG == 1 && NUMIP == 0 && INVTEST == 0) {
    if (!MipSolSaved) traceWrapup("*** PROBLEM HAS NO INTEGER FEASIBLE SOLUTIONS ***");
    return false;
  }
  if (NFEAS == -1) {
    traceWrapup(" *** PROBLEM HAS UNBOUNDED OPTIMUM ***");
    return false;
  }
  if (NFEAS == 0) {
    if (INTEG < 1) {
      traceWrapup("*** LP PROBLEM HAS NO FEASIBLE SOLUTION ***");
      traceWrapup(" INFEASIBLE TRIAL SOLUTION FOLLOWS (POSSIBLE CLUE)");
    } else if (!MipSolSaved) {
      traceWrapup("*** PROBLEM HAS NO INTEGER FEASIBLE SOLUTIONS ***");
      return false;
    }
  } else if (NFEAS != 2 && NFEAS != 3 && INVTEST == 0 && !MipSolSaved) {
    NFEAS = 3;
    traceWrapup("TERMINATION BY EXCEEDING PARAMETER LIMITS");
    if (MASK != 6) return false;
  }
  return true;
}

bool Dorvat::buildFinalSolution() {
  if (ORIG_N < 1) return false;
  // Columns 1..ORIG_N of the working arrays, checked once (a partner is read per access).
  double* testsol = TESTSOL.checkedRange(1, ORIG_N);
  if (MipSolSaved) {
    const double* incumbent = BSTSOL.checkedRange(1, ORIG_N);
    for (int j = 1; j <= ORIG_N; ++j) testsol[j] = incumbent[j];
    return false;
  }
  const int n = ORIG_N;
  const int* ksign = KSIGN.checkedRange(1, n);
  const int* mate = MATE.checkedRange(1, n);
  const int* loci = LOCI.checkedRange(1, n);
  const double* tub = TUB.checkedRange(1, n);
  const double* lower = INTEG == 1 ? TLB.checkedRange(1, n) : PLB.checkedRange(1, n);
  const double* plb = PLB.checkedRange(1, n);
  const double* pub = PUB.checkedRange(1, n);
  // The bound test of measureBoundErrors on each value, gathered without a branch.
  const double threshold = ERROR_THRESHOLD;
  bool outside = false;
  auto column = [&](int j) {
    const bool integral = std::abs(ksign[j]) == 2 || std::abs(ksign[j]) == 3;
    // wrapupMeasuredValue(j), read here for a nonbasic column (every column of a tableau
    // without rows).
    // A column at its upper bound (complemented) gives TUB - 0, any other 0 (+0.0, all bits
    // clear), selected by a mask: which columns end at their upper bound follows no pattern
    // a branch could predict.
    double x = 0.0;
    if (loci[j] >= 1) {
      x = wrapupMeasuredValue(j);
    } else {
      const std::uint64_t atUpper = std::uint64_t{0} - std::uint64_t{ksign[j] < 0};
      x = std::bit_cast<double>(std::bit_cast<std::uint64_t>(tub[j] - x) & atUpper);
    }
    double v = x + lower[j];
    if (integral) v = roundedInteger(v, NZERO, TOLROUND);
    const int m = mate[j];
    if (m >= 1) {
      double w = wrapupMeasuredValue(m);
      if (INTEG == 1) w += TLB[m];
      if (integral) w = roundedInteger(w, NZERO, TOLROUND);
      v += w;
    }
    testsol[j] = v;
    outside = outside | (plb[j] - v > threshold) | (v - pub[j] > threshold);
  };
  int j = 1;
#if defined(__x86_64__)
  // Two nonbasic continuous columns without a partner at a time: each lane takes the same
  // operations (TUB - 0 kept by the mask of a complemented column, the lower bound added,
  // the two bound tests); a pair with any other column takes the steps above.
  const __m128d limit = _mm_set1_pd(threshold);
  __m128d beyond = _mm_setzero_pd();
  auto plainColumn = [&](int i) {
    const int kind = std::abs(ksign[i]);
    return loci[i] < 1 && kind != 2 && kind != 3 && mate[i] < 1;
  };
  for (; j + 1 <= n; j += 2) {
    if (!(plainColumn(j) && plainColumn(j + 1))) {
      column(j);
      column(j + 1);
      continue;
    }
    const __m128d atUpper =
        _mm_castsi128_pd(_mm_set_epi64x(-std::int64_t{ksign[j + 1] < 0}, -std::int64_t{ksign[j] < 0}));
    reportPlainPair(j, atUpper, tub, lower, plb, pub, limit, testsol, beyond);
  }
  outside = _mm_movemask_pd(beyond) != 0;
#endif
  for (; j <= n; ++j) column(j);
  return !outside;
}

void Dorvat::wrapupPlainRowFree(const int* ksign, const double* tub, const double* plb, const double* pub) {
  // Wrapup's steps on that end: the end state has a solution, NUMV stays, no row error is
  // measured and nothing is printed.
  MAXERROR = 0.0;
  MAXERRORB = 0.0;
  TESTLIST = 1;
  // buildFinalSolution's values: TUB - 0 for a complemented column and +0.0 for any other,
  // plus the lower bound, and the same two bound tests, two columns at a time in the same
  // lanes as its pairs and the last one as its scalar step.
  const int n = ORIG_N;
  double* testsol = TESTSOL.checkedRange(1, n);
  const double threshold = ERROR_THRESHOLD;
  bool outside = false;
  int j = 1;
#if defined(__x86_64__)
  const __m128d limit = _mm_set1_pd(threshold);
  __m128d beyond = _mm_setzero_pd();
  for (; j + 1 <= n; j += 2) {
    // Each kind's sign bit spread over its lane: all ones for a negative kind.
    const __m128i signs = _mm_srai_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ksign + j)), 31);
    const __m128d atUpper = _mm_castsi128_pd(_mm_unpacklo_epi32(signs, signs));
    reportPlainPair(j, atUpper, tub, plb, plb, pub, limit, testsol, beyond);
  }
  outside = _mm_movemask_pd(beyond) != 0;
#endif
  for (; j <= n; ++j) {
    const std::uint64_t atUpper = std::uint64_t{0} - std::uint64_t{ksign[j] < 0};
    const double x = std::bit_cast<double>(std::bit_cast<std::uint64_t>(tub[j] - 0.0) & atUpper);
    const double v = x + plb[j];
    testsol[j] = v;
    outside = outside | (plb[j] - v > threshold) | (v - pub[j] > threshold);
  }
  if (outside) measureBoundErrors();
}

double Dorvat::finalObjective() const {
  const int objectiveRow = IMAP == 0 && NUMTARGET >= 1 ? M + 2 : 1;
  double z = -a(1, 1);
  for (int j = 1; j <= ORIG_N; ++j)
    if (KSIGN[j] <= 100) z += (TESTSOL[j] - PLB[j]) * a(objectiveRow, j + 1);
  return z;
}

Dorvat::WrapupErrors Dorvat::measureRowErrors() {
  WrapupErrors errors;
  if (M < 1) return errors;
  // Columns 1..ORIG_N of the working arrays and rows 2..M + 1 of A, checked once.
  const int n = ORIG_N;
  const int* ksign = KSIGN.checkedRange(1, n);
  const double* testsol = TESTSOL.checkedRange(1, n);
  const double* plb = PLB.checkedRange(1, n);
  const std::int64_t stride = LN2;
  const double* stored = A.checkedRange(2 * stride + 1, (std::int64_t{M} + 1) * stride + n + 1);
  // Row i's error from its left-hand side, in row order.
  auto take = [&](int i, double lhs) {
    const double rhs = a(std::int64_t{i} + 1, 1);
    const double e = TUB[N + i] > PZERO ? lhs - rhs : std::fabs(lhs - rhs);
    MAXERROR = nanMax(MAXERROR, e);
    if (e > ERROR_THRESHOLD) {
      ++errors.violations;
      errors.errorSum += e;
      if (e > kLargeError) {
        ++errors.large;
        errors.largeSum += e;
        if (e > kHugeError) {
          ++errors.huge;
          errors.hugeSum += e;
        }
      }
      traceRowViolation(i, e, errors.violations);
    }
  };
  // Each row's left-hand side adds (TESTSOL - PLB) * a over its columns in column order, one
  // chain of dependent additions; four rows run four such chains side by side (each column's
  // difference computed once for the four), so that one row's additions need not wait for the
  // one before. The rows then take their errors in row order.
  int i = 1;
  for (; i + 3 <= M; i += 4) {
    const double* row0 = stored + (std::int64_t{i} + 1) * stride + 1;  // row0[j] is a(i + 1, j + 1)
    const double* row1 = row0 + stride;
    const double* row2 = row1 + stride;
    const double* row3 = row2 + stride;
    double lhs0 = 0.0, lhs1 = 0.0, lhs2 = 0.0, lhs3 = 0.0;
    for (int j = 1; j <= n; ++j) {
      if (ksign[j] > 100) continue;
      const double d = testsol[j] - plb[j];
      lhs0 += d * row0[j];
      lhs1 += d * row1[j];
      lhs2 += d * row2[j];
      lhs3 += d * row3[j];
    }
    take(i, lhs0);
    take(i + 1, lhs1);
    take(i + 2, lhs2);
    take(i + 3, lhs3);
  }
  for (; i <= M; ++i) {
    const double* row = stored + (std::int64_t{i} + 1) * stride + 1;  // row[j] is a(i + 1, j + 1)
    double lhs = 0.0;
    for (int j = 1; j <= n; ++j)
      if (ksign[j] <= 100) lhs += (testsol[j] - plb[j]) * row[j];
    take(i, lhs);
  }
  return errors;
}

int Dorvat::measureBoundErrors() {
  int boundViolations = 0;
  const double* testsol = TESTSOL.checkedRange(1, ORIG_N);
  const double* plb = PLB.checkedRange(1, ORIG_N);
  const double* pub = PUB.checkedRange(1, ORIG_N);
  // The value trace's switches are read once (printing does not change them), so that the
  // loop calls out only when it prints.
  const bool traceValues = AnyPrint && TempPrint;
  for (int j = 1; j <= ORIG_N; ++j) {
    const double v = testsol[j];
    if (traceValues) traceFinalValue(j, v);
    double d = plb[j] - v;
    if (d > ERROR_THRESHOLD) {
      MAXERRORB = nanMax(MAXERRORB, d);
      ++boundViolations;
      traceBoundViolation(j, "   VIOLATES LB BY ", d, boundViolations);
    }
    d = v - pub[j];
    if (d > ERROR_THRESHOLD) {
      MAXERRORB = nanMax(MAXERRORB, d);
      ++boundViolations;
      traceBoundViolation(j, "   VIOLATES UB BY ", d, boundViolations);
    }
  }
  return boundViolations;
}

}  // namespace vantorel
