// Dorvat::DUALBUG: the dual pass that verifies the deep look-ahead.
//
// For the same tentative branch as DeepLookO (the caller has shifted the branching row and
// range, and set IR to the row), the pass runs the bounded-variable dual simplex explicitly on
// a full copy TZ of the tableau, with copies of the basis lists (ILISTZ, JLISTZ, LOCZ) and
// signs (KSIGNZ), and records the objective degradation after every pivot in PENX0
// (PENX0[k] = -TZ(1, 1) after k pivots; 2^50 in the entry after the last pivot when the branch
// proves infeasible). When the look-ahead followed the same pivots, PENX0[LEV0] equals its
// PENTEST up to rounding. T and the basis lists are only read.
#include <cmath>
#include <limits>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::DUALBUG() {
  auto tz = [this](std::int64_t i, std::int64_t j) -> double& { return TZ[i * LN2 + j]; };
  auto range = [this](int v) {
    const double u = TUB[v];
    return u < PZERO3 ? 0.0 : u;
  };

  // 1. Copy.
  NFEAS = 1;
  for (int j = 2; j <= NN; ++j) JLISTZ[j] = JLIST[j];
  for (int i = 2; i <= MM; ++i) ILISTZ[i] = ILIST[i];
  for (int v = 1; v <= NUMV; ++v) {
    KSIGNZ[v] = KSIGN[v];
    LOCZ[v] = LOCI[v];
  }
  for (int i = 1; i <= MM; ++i)
    for (int j = 1; j <= NN; ++j) tz(i, j) = t(i, j);
  tz(1, 1) = 0.0;
  int pivots = 0;
  int r = IR;

  for (;;) {
    // 2. Leaving row: the given row first, then the most violated bound.
    if (pivots > 0) {
      r = 0;
      double least = ALLINT != 0 ? -TOLRHS1 : -TOLRHS;
      for (int i = 2; i <= MM; ++i) {
        const double x = tz(i, 1);
        if (x < least) {
          least = x;
          r = i;
          continue;
        }
        if (BUGTEST1 >= 1 && x >= -TOLRHS && x < -TOLRHSZ) {
          ++NRHSBUG;
          MINRHSBUG = nanMin(MINRHSBUG, std::fabs(x));
          continue;
        }
        const double over = range(ILISTZ[i]) - x;
        if (over < least) {
          least = over;
          r = i;
        } else if (BUGTEST1 >= 1 && over >= -TOLRHS && over < -TOLRHSZ) {
          ++NRHSBUG;
          MINRHSBUG = nanMin(MINRHSBUG, std::fabs(over));
        }
      }
      if (r == 0) return;
      const int kind = std::abs(KSIGNZ[ILISTZ[r]]);
      if ((kind == 2 || kind == 3) && !(least < -TOLRHS1)) return;
    }
    // 3. Ratio test on row r of the copy; a row above its range is negated in place.
    const bool negate = tz(r, 1) >= 0.0;
    double best = -std::numeric_limits<double>::infinity();
    double pivotValue = 0.0;
    int s = 0;
    for (int j = 2; j <= NN; ++j) {
      if (negate) tz(r, j) = -tz(r, j);
      if (TUB[JLISTZ[j]] < PZERO3) continue;
      const double a = tz(r, j);
      if (a < -TOLPIV) {
        const double ratio = std::fabs(tz(1, j)) / a;
        if (ratio > best + TOLRAT) {
          best = ratio;
          pivotValue = a;
          s = j;
        } else if (ratio > best - TOLRAT && a < pivotValue) {
          pivotValue = a;
          s = j;
        }
      } else if (a < -TOLPIVZ && BUGTEST1 >= 1) {
        ++NPIVBUG;
        MINPIVBUG = nanMin(MINPIVBUG, std::fabs(a));
      }
    }
    // 4. Complement the leaving variable of a negated row.
    if (negate) {
      const int v = ILISTZ[r];
      KSIGNZ[v] = -KSIGNZ[v];
      tz(r, 1) = range(v) - tz(r, 1);
    }
    if (s == 0) {
      PENX0[pivots + 1] = lptol::INF;
      return;
    }
    // 5. Early cut once an incumbent exists (only with BUGTEST >= 101).
    if (BUGTEST >= 101 && X0MEET > -lptol::HALF_INF) {
      const double projected = best * tz(r, 1) - tz(1, 1);
      if (projected > PENLIM) {
        PENX0[pivots + 1] = projected;
        return;
      }
    }
    // 6. Pivot limit.
    if (pivots == 10) return;
    // 7. Pivot on p = TZ(r, s).
    const double p = tz(r, s);
    for (int j = 1; j <= NN; ++j) {
      if (j == s) continue;
      const double a = tz(r, j);
      if (std::fabs(a) < TOLBOD) continue;
      const double q = a / p;
      if (std::fabs(a) < TOL1BOD && std::fabs(q) < TOL0RAT) continue;
      if (BUGTEST1 >= 1 && std::fabs(a) < TOLBODZ) {
        ++NBODBUG;
        MINBODBUG = nanMin(MINBODBUG, std::fabs(a));
      }
      for (int i = 1; i <= MM; ++i) tz(i, j) -= q * tz(i, s);
      tz(r, j) = q;
    }
    for (int i = 1; i <= MM; ++i) tz(i, s) = -tz(i, s) / p;
    tz(r, s) = 1.0 / p;
    // 8. Lists of the copy.
    const int e = JLISTZ[s];
    const int v = ILISTZ[r];
    ILISTZ[r] = e;
    JLISTZ[s] = v;
    LOCZ[e] = r;
    LOCZ[v] = -s;
    ++pivots;
    PENX0[pivots] = -tz(1, 1);
  }
}

}  // namespace vantorel
