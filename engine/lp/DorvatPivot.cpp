// Dorvat: the pivot step on the compact bounded-variable tableau, the row operations that the
// simplex routines share with it, and the debug check of the basis lists.
//
// Mathematics. Every row i of the compact tableau (the objective row 1 included) states
//     basic(i) = T(i, 1) - sum over c of T(i, c) * nonbasic(c).
// Exchanging the nonbasic variable of column s with the basic variable of row r, with the
// pivot element p = T(r, s), gives the standard compact-tableau update:
//     new pivot entry       1 / p
//     new pivot-row entries T(r, j) / p                       (j != s)
//     new pivot-column      -T(i, s) / p                      (i != r)
//     every other entry     T(i, j) - T(i, s) * T(r, j) / p.
// The right-hand side column j = 1 is updated like any other column. A leaving variable whose
// range is (nearly) zero does not take the pivot column: with a zero range it leaves the
// tableau, with a tiny range it is parked just beyond the last active column.
//
// Glossary: IR, IS pivot row and column; MM, NN last row and active column; NON0 a row list of
// the update (the rows above ZEROPIV in the pivot column for a small sparse update, the rows
// not above it for a large update); TOLBOD, TOL1BOD,
// TOL0RAT the tests under which a pivot-row entry counts as zero and its column is skipped;
// PZERO, PZERO3 the range bands of a leaving variable; CNGBASIS, RISKERR the basis-change
// counts behind the numerical-risk test; IPIV, INCPIV the pivot counts.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "lp/Dorvat.h"
#include "lp/LpLineScan.h"
#include "lp/LpRowUpdate.h"

namespace vantorel {

double Dorvat::pivotRowOperations(int lastRow, int lastCol, bool replaceLargeCosts) {
  const int r = IR;
  const int s = IS;
  const std::int64_t stride = LN2;
  // The loops below stay inside rows 1..lastRow and columns 1..lastCol; both ranges and the
  // pivot cell are checked once here, and the loops use the raw elements. A row holds N2
  // columns (the cells from N2 to the stride are padding).
  if (r < 1 || r > lastRow || s < 1 || s > lastCol || lastCol >= N2) [[unlikely]]
    lparray_detail::throwIndex("T (pivot cell)", r * stride + s, T.size());
  double* tp = T.checkedRange(stride + 1, lastRow * stride + lastCol);
  int* nonzero = NON0.checkedRange(1, lastRow);
  double* quotient = pivotQuotient.checkedRange(1, lastCol);
  // At most one run per two columns, two entries each.
  int* runs = updateRuns.checkedRange(0, lastCol);
  const std::int64_t rowR = r * stride;
  const double p = tp[rowR + s];
  tp[rowR + s] = 0.0;

  // The pivot-row quotients of the columns to update, gathered in runs of adjacent columns.
  // A column whose pivot-row entry is negligible is skipped and keeps its entries. Each
  // quotient is one correctly rounded division; the pivot column's quotient (0 / p) is never
  // read.
  const int runCount =
      lprowupdate::quotientRuns(tp + rowR, p, lastCol, s, {TOLBOD, TOL1BOD, TOL0RAT}, quotient, runs);

  // Every cell (i, j) of an updated column takes T(i, j) - q(j) * T(i, s); the cells depend
  // on their own entry, the column's quotient and the row's pivot-column entry only, so the
  // rows are updated one after the other with the same operations per cell as column by
  // column. The update is dense (every row but r) unless fewer than MM - 10 rows have a
  // pivot-column entry above ZEROPIV; then it is sparse (only those rows). Row r is never
  // updated: its factor is the 0 just stored, so its update would change no cell that the
  // quotients below do not overwrite (the cells outside the runs keep their bits, its
  // pivot-column cell stays 0 until the leaving variable is placed), and it never counts.
  // A larger update first takes the rows whose entry is above ZEROPIV, which both updates have,
  // counting and listing the others as it reads each row's factor; the listed rows then take
  // their update only when the count makes it dense. When the leaving variable is to take
  // the pivot column, every row's cell of it takes its exchange -T(i, s) / p as the row is
  // updated (nothing reads or writes column s between the two), a listed row's in the dense
  // update or else on its own, and placeLeavingColumn leaves the column as it is; row r's
  // cell is written with 1 / p there as before.
  // Updates of at most 4,096 cells (the core's first-level data cache, see kCachedCells) count
  // the column in a pass of their own first: their rows are short, and a branch on each row's
  // factor inside the update costs them more than the pass (small and degenerate LPs have
  // many zero factors in no pattern).
  constexpr std::int64_t kCachedCells = 4096;
  if (std::int64_t{lastRow - 1} * lastCol <= kCachedCells) {
    int k = lpscan::countSignificantInColumn(tp + stride + s, stride, lastRow, ZEROPIV);
    const bool sparse = k < MM - 10;
    if (sparse) {
      k = 0;
      // Branch free: each row is written to the next slot, which the count keeps or moves past.
      for (int i = 1; i <= lastRow; ++i) {
        nonzero[k + 1] = i;
        k += std::fabs(tp[i * stride + s]) > ZEROPIV;
      }
    }
    lprowupdate::RowUpdate update{tp, stride, s, nonzero + 1, k, quotient, runs, runCount};
    if (!sparse) {
      update.rows = nullptr;
      update.rowCount = lastRow - 1;
      update.skipRow = r;
      update.exchangeColumn = leavingTakesPivotColumn(ILIST[r]);
      update.divisor = p;
    }
    pivotColumnExchanged = update.exchangeColumn;
    lprowupdate::updateRows(update);
  } else {
    int negligible = 0;
    lprowupdate::RowUpdate update{tp, stride, s, nullptr, lastRow - 1, quotient, runs, runCount};
    update.skipRow = r;
    update.exchangeColumn = leavingTakesPivotColumn(ILIST[r]);
    update.divisor = p;
    update.skipNegligible = true;
    update.zero = ZEROPIV;
    update.negligibleRows = nonzero + 1;
    update.negligibleCount = &negligible;
    // When the rows to update hold more cells than the core's first-level data cache (32 KB,
    // 4,096 cells; a smaller tableau stays in it whatever the order), every other update runs
    // backward over the rows, so that it starts on the rows the one before left in the cache
    // (see RowUpdate::backward): in the first-level cache at n = m = 100, where a sweep reads
    // about 70 KB, in the second-level one at 300. No cell depends on the order.
    update.backward = backwardRowUpdate;
    backwardRowUpdate = !backwardRowUpdate;
    pivotColumnExchanged = update.exchangeColumn;
    lprowupdate::updateRows(update);
    const bool sparse = lastRow - 1 - negligible < MM - 10;
    if (!sparse && negligible > 0) {
      lprowupdate::RowUpdate rest = update;
      rest.rows = nonzero + 1;
      rest.rowCount = negligible;
      rest.skipNegligible = false;
      rest.backward = false;
      lprowupdate::updateRows(rest);
    } else if (sparse && update.exchangeColumn) {
      for (int k = 1; k <= negligible; ++k) {
        double& cell = tp[nonzero[k] * stride + s];
        cell = -cell / p;
      }
    }
  }
  // Row r takes the quotients, each run as a block copy.
  for (int run = 0; run < runCount; ++run)
    std::copy(quotient + runs[2 * run], quotient + runs[2 * run + 1] + 1, tp + rowR + runs[2 * run]);
  // The large-cost replacement reads each updated column's spare-row entry (row MM + 1, just
  // updated) and writes its cost cell in row 1; row r, which the copy wrote, is neither (it
  // lies in 2..MM), so the replacement may follow the copy. Its offset sequence advances with
  // every replacement, so it runs in column order. Only a spare-row entry above 2^31 - 1 is
  // replaced: those are found on the raw row when it lies inside T (the replacement checks
  // its cells itself), and each column is handed over otherwise.
  if (replaceLargeCosts && runCount > 0) {
    const std::int64_t spareRow = (std::int64_t{MM} + 1) * stride;
    if (spareRow + runs[2 * runCount - 1] < T.size()) {
      const double* spare = T.checkedRange(0, -1) + spareRow;
      for (int run = 0; run < runCount; ++run)
        for (int j = runs[2 * run]; j <= runs[2 * run + 1]; ++j)
          if (spare[j] > lptol::BIG_INT) replaceLargeCost(j);
    } else {
      for (int run = 0; run < runCount; ++run)
        for (int j = runs[2 * run]; j <= runs[2 * run + 1]; ++j) replaceLargeCost(j);
    }
  }
  return p;
}

void Dorvat::countBasisChange(int e, int l) {
  if (CNGBASIS[e] >= 1) ++RISKERR;
  if (CNGBASIS[l] >= 1) ++RISKERR;
  ++CNGBASIS[e];
  ++CNGBASIS[l];
}

void Dorvat::placeLeavingColumn(int l, double p, int lastRow, bool replaceLargeCosts) {
  const int r = IR;
  const int s = IS;
  const std::int64_t stride = LN2;
  // Every access below lies in rows 1..lastRow of columns s and NN; that range and the pivot
  // cell are checked once here, and the loops use the raw elements.
  if (r < 1 || r > lastRow || s < 1 || NN < 1) [[unlikely]]
    lparray_detail::throwIndex("T (leaving column)", r * stride + s, T.size());
  double* tp = T.checkedRange(stride + 1, lastRow * stride + std::max(s, NN));
  const double range = TUB[l];
  const bool exchanged = pivotColumnExchanged;
  pivotColumnExchanged = false;
  if (leavingTakesPivotColumn(l)) {
    // Ordinary exchange: l takes the pivot column (its cells -T(i, s) / p, unless the row
    // update has already made them).
    if (!exchanged) lprowupdate::negateDivideColumn(tp + stride + s, stride, lastRow, p);
    tp[r * stride + s] = 1.0 / p;
    JLIST[s] = l;
    LOCI[l] = -s;
    if (replaceLargeCosts) replaceLargeCost(s);
  } else if (range < PZERO) {
    // Zero range: l leaves the tableau; the last active column moves into the pivot column.
    if (s != NN) {
      for (int i = 1; i <= lastRow; ++i) tp[i * stride + s] = tp[i * stride + NN];
      LOCI[JLIST[NN]] = -s;
      JLIST[s] = JLIST[NN];
    }
    LOCI[l] = 0;
    --NN;
  } else {
    // Tiny range: l keeps its transformed column, parked in the last active column.
    if (s < NN) {
      for (int i = 1; i <= lastRow; ++i) {
        const double old = tp[i * stride + s];
        tp[i * stride + s] = tp[i * stride + NN];
        tp[i * stride + NN] = -old / p;
      }
      tp[r * stride + NN] = 1.0 / p;
      JLIST[s] = JLIST[NN];
      LOCI[JLIST[s]] = -s;
      JLIST[NN] = l;
      LOCI[l] = -NN;
    } else {
      for (int i = 1; i <= lastRow; ++i) tp[i * stride + s] = -tp[i * stride + s] / p;
      tp[r * stride + s] = 1.0 / p;
      JLIST[s] = l;
      LOCI[l] = -s;
    }
    --NN;
  }
}

void Dorvat::Pivot() {
  const int r = IR;
  const int e = JLIST[IS];
  const int l = ILIST[r];
  const double p = pivotRowOperations(MM, NN, false);
  countBasisChange(e, l);
  LOCI[e] = r;
  ILIST[r] = e;
  placeLeavingColumn(l, p, MM, false);
  countPivot();
  if (IPIV >= LIMPIV && LIMPIV == lptol::NO_PIVOT_LIMIT) IPIV = 0;
  IR = 0;
  IS = 0;
  debugCheckAfterPivot();
}

std::string Dorvat::basisListsFault() const {
  for (int i = 2; i <= MM; ++i) {
    const int v = ILIST[i];
    if (v < 1 || v >= LOCI.size() || LOCI[v] != i)
      return "row " + std::to_string(i) + ": ILIST " + std::to_string(v) + " has LOCI " +
             (v >= 0 && v < LOCI.size() ? std::to_string(LOCI[v]) : std::string("out of range"));
  }
  for (int c = 2; c <= NN; ++c) {
    const int v = JLIST[c];
    if (v < 1 || v >= LOCI.size() || LOCI[v] != -c)
      return "column " + std::to_string(c) + ": JLIST " + std::to_string(v) + " has LOCI " +
             (v >= 0 && v < LOCI.size() ? std::to_string(LOCI[v]) : std::string("out of range"));
  }
  return std::string();
}

void Dorvat::debugCheckAfterPivot() const {
#ifndef NDEBUG
  const std::string fault = basisListsFault();
  if (!fault.empty())
    throw std::logic_error("Basis lists broken after pivot " + std::to_string(IPIV) + ": " + fault);
#endif
}

}  // namespace vantorel
