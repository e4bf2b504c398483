// Dorvat::DeepLookO: the deep look-ahead of the integer search.
//
// For one tentative branch (the caller has shifted the branching variable's row and range so
// that the row violates a bound, and set IR to it) the look-ahead runs up to nine pivots of
// the bounded-variable dual simplex on a simulated tableau and reports the objective
// degradation until the branch is primal feasible again (PENTEST, PENDEEP with a closing
// rounding penalty), how deep it got (LEV0) and, in one rule, how integer infeasible the end
// point is (FRACSUM, VIOLSUM).
//
// The tableau T is never pivoted. The look-ahead works in product form: it keeps its own
// right-hand-side column RHSCOL and objective row X0ROW (both first entries start at 0 and
// accumulate the change of the objective entry), stores each level's normalised pivot row in
// PIVROW and transformed pivot column in PIVCOL, and rebuilds a further row or column from T
// and the stored levels. A pivot at level q on (r_q, s_q) with element p changes
//     row i != r_q:   T'(i, j) = T(i, j) - T(i, s_q) * PIVROW_q[j]   (j != s_q),
//                     T'(i, s_q) = -T(i, s_q) * PIVROW_q[s_q]
//     column j != s_q: T'(i, j) = T(i, j) + T(r_q, j) * PIVCOL_q[i]  (i != r_q),
//                     T'(r_q, j) = T(r_q, j) * PIVCOL_q[r_q]
// with PIVROW_q = row r_q / p (entry s_q = 1 / p) and PIVCOL_q = -column s_q / p (entry
// r_q = 1 / p). A row whose basic variable entered at level k starts from PIVROW_k; a column
// whose variable left at level q starts from PIVCOL_q. A level whose leaving row violated
// its upper bound complements the leaving variable first: the row is negated and its value
// becomes range - value, which the column rebuild follows by negating that row's entry.
//
// The basis lists ILIST, JLIST, LOCI and the signs KSIGN follow the simulated pivots and are
// restored before the routine returns; T and TUB are only read.
#include <cmath>
#include <limits>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

constexpr int kMaxLevels = 9;

struct LookLevel {
  int leaving = 0;      // variable basic in the pivot row before the pivot
  int leavingSign = 0;  // its KSIGN before the level
  int row = 0;          // pivot row
  int entering = 0;     // variable nonbasic in the pivot column before the pivot
  int column = 0;       // pivot column
  bool complemented = false;
};

}  // namespace

void Dorvat::DeepLookO() {
  const double inf = lptol::INF;
  const double halfInf = lptol::HALF_INF;
  auto range = [this](int v) {
    const double u = TUB[v];
    return u < PZERO3 ? 0.0 : u;
  };
  auto kindOf = [this](int v) { return std::abs(KSIGN[v]); };

  NFEAS = 1;
  const int depth = LEVEL0 <= kMaxLevels ? LEVEL0 : kMaxLevels;
  LEVEL0 = depth;
  LEV0 = depth;
  for (int i = 1; i <= MM; ++i) RHSCOL[i] = t(i, 1);
  for (int j = 1; j <= NN; ++j) X0ROW[j] = t(1, j);
  RHSCOL[1] = 0.0;
  X0ROW[1] = 0.0;

  LookLevel level[kMaxLevels + 1];
  int completed = 0;     // levels pivoted
  int lastEntering = 0;  // entering variable of the last level pivoted
  enum class End { AllLevels, Feasible, Infeasible } end = End::AllLevels;

  // Rebuilds the current row of variable v (basic in row r) into PIVROW1 from T and levels
  // 1..completed.
  auto rebuildRow = [&](int v, int r) {
    int from = 0;
    for (int q = completed; q >= 1; --q)
      if (level[q].entering == v) {
        from = q;
        break;
      }
    if (from > 0) {
      const std::int64_t base = std::int64_t{from - 1} * N2;
      for (int j = 1; j <= NN; ++j) PIVROW1[j] = PIVROW[base + j];
    } else {
      for (int j = 1; j <= NN; ++j) PIVROW1[j] = t(r, j);
    }
    for (int q = from + 1; q <= completed; ++q) {
      const int s = level[q].column;
      const double c = PIVROW1[s];
      if (std::fabs(c) > TOLBOD) {
        const std::int64_t base = std::int64_t{q - 1} * N2;
        for (int j = 1; j <= NN; ++j) PIVROW1[j] -= c * PIVROW[base + j];
        PIVROW1[s] = -c * PIVROW[base + s];
      }
    }
  };

  int r = IR;
  for (int L = 1; L <= depth; ++L) {
    // 1. Leaving row: the given row first, then the most violated bound.
    if (L > 1) {
      IR = 0;
      double least = ALLINT != 0 ? -TOLRHS1 : -TOLRHS;
      for (int i = 2; i <= MM; ++i) {
        const double x = RHSCOL[i];
        if (x < least) {
          least = x;
          IR = i;
          continue;
        }
        if (BUGTEST1 >= 1 && x >= -TOLRHS && x < -TOLRHSZ) {
          ++NRHSBUG;
          MINRHSBUG = nanMin(MINRHSBUG, std::fabs(x));
          continue;
        }
        const double over = range(ILIST[i]) - x;
        if (over < least) {
          least = over;
          IR = i;
        } else if (BUGTEST1 >= 1 && over >= -TOLRHS && over < -TOLRHSZ) {
          ++NRHSBUG;
          MINRHSBUG = nanMin(MINRHSBUG, std::fabs(over));
        }
      }
      if (IR == 0) {
        end = End::Feasible;
        break;
      }
      const int kind = kindOf(ILIST[IR]);
      if ((kind == 2 || kind == 3) && !(least < -TOLRHS1)) {
        IR = 0;
        end = End::Feasible;
        break;
      }
      r = IR;
    }
    // 2. Record the level.
    const int v = ILIST[r];
    LookLevel& lv = level[L];
    lv.leaving = v;
    lv.leavingSign = KSIGN[v];
    lv.row = r;
    // 3. Pivot row.
    rebuildRow(v, r);
    // 4. Ratio test of the bounded-variable dual simplex. A row above its range is negated
    // (it will be complemented) so that the violation reads as a negative value.
    IS = 0;
    double best = -std::numeric_limits<double>::infinity();
    double pivotValue = 0.0;
    const bool negate = RHSCOL[r] >= 0.0;
    for (int j = 2; j <= NN; ++j) {
      if (negate) PIVROW1[j] = -PIVROW1[j];
      if (TUB[JLIST[j]] < PZERO3) continue;
      const double a = PIVROW1[j];
      if (a < -TOLPIV) {
        const double ratio = std::fabs(X0ROW[j]) / a;
        if (ratio > best + TOLRAT) {
          best = ratio;
          pivotValue = a;
          IS = j;
        } else if (ratio > best - TOLRAT && a < pivotValue) {
          pivotValue = a;
          IS = j;
        }
      } else if (a < -TOLPIVZ && BUGTEST1 >= 1) {
        ++NPIVBUG;
        MINPIVBUG = nanMin(MINPIVBUG, std::fabs(a));
      }
    }
    if (IS == 0) {
      LEV0 = L;
      end = End::Infeasible;
      break;
    }
    const int s = IS;
    // 5. Complement the leaving variable of a row above its range.
    if (negate) {
      KSIGN[v] = -KSIGN[v];
      const double value = range(v) - RHSCOL[r];
      RHSCOL[r] = value;
      PIVROW1[1] = value;
      lv.complemented = true;
    } else {
      lv.complemented = false;
    }
    // 6. The entering variable.
    const int e = JLIST[s];
    lv.entering = e;
    lv.column = s;
    // 7. Pivot column.
    {
      int from = 0;
      for (int q = L - 1; q >= 1; --q)
        if (level[q].leaving == e) {
          from = q;
          break;
        }
      if (from > 0) {
        const std::int64_t base = std::int64_t{from - 1} * M2;
        for (int i = 1; i <= MM; ++i) PIVCOL1[i] = PIVCOL[base + i];
      } else {
        for (int i = 1; i <= MM; ++i) PIVCOL1[i] = t(i, s);
      }
      for (int q = from + 1; q <= L - 1; ++q) {
        const int rq = level[q].row;
        double c = PIVCOL1[rq];
        if (std::fabs(c) > TOLBOD) {
          if (level[q].complemented) c = -c;
          const std::int64_t base = std::int64_t{q - 1} * M2;
          for (int i = 1; i <= MM; ++i) PIVCOL1[i] += c * PIVCOL[base + i];
          PIVCOL1[rq] = c * PIVCOL[base + rq];
        }
      }
      if (lv.complemented) PIVCOL1[r] = -PIVCOL1[r];
    }
    // 8. Row side of the pivot: the normalised row and the objective row.
    {
      const double p = PIVROW1[s];
      const std::int64_t base = std::int64_t{L - 1} * N2;
      for (int j = 1; j <= NN; ++j) PIVROW[base + j] = PIVROW1[j] / p;
      if (std::fabs(X0ROW[s]) > TOLBOD) {
        const double d = X0ROW[s];
        for (int j = 1; j <= NN; ++j) X0ROW[j] -= d * PIVROW1[j] / p;
        X0ROW[s] = -d / p;
      }
      PIVROW[base + s] = 1.0 / p;
    }
    // 9. Column side of the pivot: the transformed column and the right-hand sides.
    {
      const double p = PIVCOL1[r];
      const std::int64_t base = std::int64_t{L - 1} * M2;
      for (int i = 1; i <= MM; ++i) PIVCOL[base + i] = -PIVCOL1[i] / p;
      if (std::fabs(RHSCOL[r]) > TOLBOD) {
        const double b = RHSCOL[r];
        for (int i = 1; i <= MM; ++i) RHSCOL[i] += PIVCOL[base + i] * b;
        RHSCOL[r] = b / p;
      }
      PIVCOL[base + r] = 1.0 / p;
    }
    // 10. Basis lists of the simulated tableau.
    ILIST[r] = e;
    JLIST[s] = v;
    LOCI[e] = r;
    LOCI[v] = -s;
    lastEntering = e;
    completed = L;
  }

  // Ends.
  if (end == End::Infeasible) {
    PENTEST = PENDEEP = inf;
  } else {
    PENTEST = PENDEEP = -X0ROW[1];
    if (end == End::Feasible) {
      IS = -1;
      LEV0 = completed;
      // Closing rounding penalty: the last entering variable, an integer at a fractional
      // value, must still move to a whole number; the cheaper of its two directions counts.
      const int e = lastEntering;
      if (PENDEEP < halfInf && e != 0 && std::abs(KSIGN[e]) == 2) {
        const double x = RHSCOL[LOCI[e]];
        const double f = x - static_cast<double>(toInt32(x + TOLINT));
        const double delta = nanMin(f, 1.0 - f);
        double score = delta;
        if (NEWSORT) {
          const double w = nanMin(PUB[e] - PLB[e], 20.0);
          if (!(w < 1.0 + TOLINT)) score = delta / ((w + nanMin(TUB[e], 20.0)) / 2.0);
        }
        if (delta > TOLINT && score > 0.0) {
          IR = LOCI[e];
          rebuildRow(e, IR);
          double up = inf, down = inf;
          for (int j = 2; j <= NN; ++j) {
            if (!(TUB[JLIST[j]] > PZERO3)) continue;
            const double a = PIVROW1[j];
            const double d = std::fabs(X0ROW[j]);
            const int kind = std::abs(KSIGN[JLIST[j]]);
            if (CUTPEN == 0 || kind == 1) {
              if (a < -TOLPIV)
                up = nanMin(up, d / std::fabs(a));
              else if (a > TOLPIV)
                down = nanMin(down, d / a);
              else if (BUGTEST1 >= 1 && std::fabs(a) > TOLPIVZ) {
                ++NPIVBUG;
                MINPIVBUG = nanMin(MINPIVBUG, std::fabs(a));
              }
            } else {
              // Integer columns move in whole units: only the fractional part of the entry
              // acts on the row.
              const double shifted = a >= 0.0 ? a : a + static_cast<double>(toInt32(std::fabs(a) + 2.0));
              const double g = shifted - static_cast<double>(toInt32(shifted + 1.0 - TOLINT1));
              if (g <= f - 1.0) {
                down = nanMin(down, d / (g + 1.0));
              } else if (g < -TOLINT1) {
                up = nanMin(up, d / -g);
              } else if (BUGTEST1 >= 1 && g < -TOLPIVZ) {
                ++NINTBUG;
                MININTBUG = nanMin(MININTBUG, std::fabs(g));
              }
            }
          }
          up = up > halfInf ? inf : up * (1.0 - f);
          down = down > halfInf ? inf : down * f;
          const double pen = nanMin(up, down);
          PENDEEP = pen > halfInf ? inf : PENDEEP + pen;
        }
      }
    }
  }

  // End sums.
  if (PENDEEP > halfInf) {
    PENDEEP = inf;
  } else {
    FRACSUM = 0.0;
    VIOLSUM = 0.0;
    if (IRULE1 == 0 && NOFORCE) {
      for (int i = 2; i <= MM; ++i) {
        const double x = RHSCOL[i];
        const double u = range(ILIST[i]);
        if (x < 0.0) {
          VIOLSUM += -x;
        } else if (u - x < 0.0) {
          VIOLSUM += x - u;
        } else if (std::abs(KSIGN[ILIST[i]]) == 2) {
          const double f = x - static_cast<double>(toInt32(x + TOLINT));
          if (f > TOLINT) FRACSUM += nanMin(f, 1.0 - f);
        }
      }
    }
  }

  // Undo the simulated pivots, last level first.
  for (int L = completed; L >= 1; --L) {
    const LookLevel& lv = level[L];
    IR = lv.row;
    IS = lv.column;
    const int e = lv.entering;
    const int v = lv.leaving;
    ILIST[LOCI[e]] = v;
    JLIST[-LOCI[v]] = e;
    const int swap = LOCI[e];
    LOCI[e] = LOCI[v];
    LOCI[v] = swap;
    KSIGN[v] = lv.leavingSign;
  }
}

}  // namespace vantorel
