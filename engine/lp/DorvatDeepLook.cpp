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

void Dorvat::DeepLookO() {
  const int depth = startLookAhead();
  LookAhead look;
  int r = IR;
  for (int L = 1; L <= depth; ++L) {
    // 1. Leaving row: the given row first, then the most violated bound.
    if (L > 1) {
      if (!chooseLookAheadRow()) {
        look.end = LookAheadEnd::Feasible;
        break;
      }
      r = IR;
    }
    // 2. Record the level.
    const int v = ILIST[r];
    LookLevel& lv = look.level[L];
    lv.leaving = v;
    lv.leavingSign = KSIGN[v];
    lv.row = r;
    // 3. Pivot row.
    rebuildLookAheadRow(look, v, r);
    // 4. Ratio test of the bounded-variable dual simplex.
    const bool negate = RHSCOL[r] >= 0.0;
    lookAheadRatioTest(negate);
    if (IS == 0) {
      LEV0 = L;
      look.end = LookAheadEnd::Infeasible;
      break;
    }
    const int s = IS;
    // 5. Complement the leaving variable of a row above its range.
    lv.complemented = negate;
    if (negate) complementLookAheadLeaving(v, r);
    // 6. The entering variable.
    const int e = JLIST[s];
    lv.entering = e;
    lv.column = s;
    // 7. Pivot column.
    rebuildLookAheadColumn(look, L, e, s, r);
    // 8. and 9. The pivot's row side and column side.
    storeLookAheadPivotRow(L, s);
    storeLookAheadPivotColumn(L, r);
    // 10. Basis lists of the simulated tableau.
    ILIST[r] = e;
    JLIST[s] = v;
    LOCI[e] = r;
    LOCI[v] = -s;
    look.lastEntering = e;
    look.completed = L;
  }
  finishLookAhead(look);
  lookAheadEndSums();
  undoLookAheadPivots(look);
}

double Dorvat::lookAheadRange(int v) const {
  const double u = TUB[v];
  return u < PZERO3 ? 0.0 : u;
}

int Dorvat::startLookAhead() {
  NFEAS = 1;
  const int depth = LEVEL0 <= kMaxLookAheadLevels ? LEVEL0 : kMaxLookAheadLevels;
  LEVEL0 = depth;
  LEV0 = depth;
  for (int i = 1; i <= MM; ++i) RHSCOL[i] = t(i, 1);
  for (int j = 1; j <= NN; ++j) X0ROW[j] = t(1, j);
  RHSCOL[1] = 0.0;
  X0ROW[1] = 0.0;
  return depth;
}

bool Dorvat::chooseLookAheadRow() {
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
    const double over = lookAheadRange(ILIST[i]) - x;
    if (over < least) {
      least = over;
      IR = i;
    } else if (BUGTEST1 >= 1 && over >= -TOLRHS && over < -TOLRHSZ) {
      ++NRHSBUG;
      MINRHSBUG = nanMin(MINRHSBUG, std::fabs(over));
    }
  }
  if (IR == 0) return false;
  // An integer row violated by no more than TOLRHS1 counts as feasible.
  const int kind = std::abs(KSIGN[ILIST[IR]]);
  if ((kind == 2 || kind == 3) && !(least < -TOLRHS1)) {
    IR = 0;
    return false;
  }
  return true;
}

void Dorvat::rebuildLookAheadRow(const LookAhead& look, int v, int r) {
  // The current row of variable v (basic in row r) into PIVROW1, from T and the levels
  // 1..completed.
  int from = 0;
  for (int q = look.completed; q >= 1; --q)
    if (look.level[q].entering == v) {
      from = q;
      break;
    }
  if (from > 0) {
    const std::int64_t base = std::int64_t{from - 1} * N2;
    for (int j = 1; j <= NN; ++j) PIVROW1[j] = PIVROW[base + j];
  } else {
    for (int j = 1; j <= NN; ++j) PIVROW1[j] = t(r, j);
  }
  for (int q = from + 1; q <= look.completed; ++q) {
    const int s = look.level[q].column;
    const double c = PIVROW1[s];
    if (std::fabs(c) > TOLBOD) {
      const std::int64_t base = std::int64_t{q - 1} * N2;
      for (int j = 1; j <= NN; ++j) PIVROW1[j] -= c * PIVROW[base + j];
      PIVROW1[s] = -c * PIVROW[base + s];
    }
  }
}

void Dorvat::lookAheadRatioTest(bool negate) {
  // A row above its range is negated (it will be complemented) so that the violation reads
  // as a negative value.
  IS = 0;
  double best = -std::numeric_limits<double>::infinity();
  double pivotValue = 0.0;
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
}

void Dorvat::complementLookAheadLeaving(int v, int r) {
  KSIGN[v] = -KSIGN[v];
  const double value = lookAheadRange(v) - RHSCOL[r];
  RHSCOL[r] = value;
  PIVROW1[1] = value;
}

void Dorvat::rebuildLookAheadColumn(const LookAhead& look, int L, int e, int s, int r) {
  // The current column of variable e (nonbasic in column s) into PIVCOL1, from T and the
  // levels 1..L-1; level L's own complementing negates its row's entry.
  int from = 0;
  for (int q = L - 1; q >= 1; --q)
    if (look.level[q].leaving == e) {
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
    const int rq = look.level[q].row;
    double c = PIVCOL1[rq];
    if (std::fabs(c) > TOLBOD) {
      if (look.level[q].complemented) c = -c;
      const std::int64_t base = std::int64_t{q - 1} * M2;
      for (int i = 1; i <= MM; ++i) PIVCOL1[i] += c * PIVCOL[base + i];
      PIVCOL1[rq] = c * PIVCOL[base + rq];
    }
  }
  if (look.level[L].complemented) PIVCOL1[r] = -PIVCOL1[r];
}

void Dorvat::storeLookAheadPivotRow(int L, int s) {
  // The normalised pivot row of level L and the updated objective row.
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

void Dorvat::storeLookAheadPivotColumn(int L, int r) {
  // The transformed pivot column of level L and the updated right-hand sides.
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

void Dorvat::finishLookAhead(const LookAhead& look) {
  if (look.end == LookAheadEnd::Infeasible) {
    PENTEST = PENDEEP = lptol::INF;
    return;
  }
  PENTEST = PENDEEP = -X0ROW[1];
  if (look.end != LookAheadEnd::Feasible) return;
  IS = -1;
  LEV0 = look.completed;
  // Closing rounding penalty: the last entering variable, an integer at a fractional value,
  // must still move to a whole number; the cheaper of its two directions counts.
  const int e = look.lastEntering;
  if (!(PENDEEP < lptol::HALF_INF && e != 0 && std::abs(KSIGN[e]) == 2)) return;
  const double x = RHSCOL[LOCI[e]];
  const double f = x - static_cast<double>(toInt32(x + TOLINT));
  const double delta = nanMin(f, 1.0 - f);
  double score = delta;
  if (NEWSORT) {
    const double w = nanMin(PUB[e] - PLB[e], 20.0);
    if (!(w < 1.0 + TOLINT)) score = delta / ((w + nanMin(TUB[e], 20.0)) / 2.0);
  }
  if (!(delta > TOLINT && score > 0.0)) return;
  IR = LOCI[e];
  rebuildLookAheadRow(look, e, IR);
  double up = lptol::INF, down = lptol::INF;
  roundingPenaltyRatios(f, up, down);
  up = up > lptol::HALF_INF ? lptol::INF : up * (1.0 - f);
  down = down > lptol::HALF_INF ? lptol::INF : down * f;
  const double pen = nanMin(up, down);
  PENDEEP = pen > lptol::HALF_INF ? lptol::INF : PENDEEP + pen;
}

void Dorvat::roundingPenaltyRatios(double f, double& up, double& down) {
  // Per-unit costs of moving the rebuilt row PIVROW1 (value fraction f) up and down.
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
      // Integer columns move in whole units: only the fractional part of the entry acts on
      // the row.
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
}

void Dorvat::lookAheadEndSums() {
  if (PENDEEP > lptol::HALF_INF) {
    PENDEEP = lptol::INF;
    return;
  }
  FRACSUM = 0.0;
  VIOLSUM = 0.0;
  if (!(IRULE1 == 0 && NOFORCE)) return;
  for (int i = 2; i <= MM; ++i) {
    const double x = RHSCOL[i];
    const double u = lookAheadRange(ILIST[i]);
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

void Dorvat::undoLookAheadPivots(const LookAhead& look) {
  // Last level first.
  for (int L = look.completed; L >= 1; --L) {
    const LookLevel& lv = look.level[L];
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
