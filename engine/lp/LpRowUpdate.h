// The row kernel of the LP solver's tableau update after a pivot, built for the baseline
// instruction set and for AVX2 and chosen once at run time by the processor.
//
// For every listed row i and every column j of the listed column runs the kernel computes
//     T(i, j) = T(i, j) - q[j] * T(i, s)
// with one rounded multiplication and one rounded subtraction per cell, in that order, as the
// scalar code does. The vector lanes are independent cells, the multiplication and the
// subtraction stay separate instructions (no fused multiply-add, nothing reassociated), so
// every variant gives the same bits as the plain scalar loop.
//
// The rows are taken four at a time (then two, then one), so that each quotient is loaded
// once per group. When the runs leave only a few columns out, each row is swept over the
// whole span of the runs in one loop instead of run by run (vector remainders, scalar tails
// and the branches of many short runs cost more than the few extra cells): the cells outside
// the runs are saved before the sweep and written back after it with the bits they had (the
// pivot column's from the row factors, which are its cells). The AVX2 variant does the last one to three
// cells of a loop with masked loads and stores. Where every row's cells lie at the same offset from a
// 32-byte boundary as the quotients of the same columns (a stride that is a multiple of four cells and
// the tableau placed as the quotients are, as the solver's tableaux and quotients are), its sweeps load
// and store aligned vectors, the span's unaligned first and last four cells taken apart. There, runs
// that leave more columns out are swept over their span in one loop too, every vector of new cells
// blended with the old ones by a mask of the runs' columns (the runs one by one end in masked
// stores and vary in length, which costs more than the skipped cells). Every cell
// inside a run still takes exactly its one
// multiplication and subtraction, and every cell outside keeps its bits, so the result is the same bit for
// bit.
//
// Glossary: tableau the row-major tableau with row stride `stride` (T(i, j) is
// tableau[i * stride + j]); s the pivot column, whose entries are the row factors and which
// no run may contain; rows the rowCount rows to update, all distinct (or, when rows is null,
// the rows 1..rowCount + 1 other than skipRow, in increasing order); q the pivot-row
// quotients indexed by column, readable over the whole span runs[0] .. runs[2 * runCount - 1];
// runs the runCount column ranges in increasing order, run k covering columns runs[2k] ..
// runs[2k + 1].
#pragma once

#include <cstdint>

namespace vantorel::lprowupdate {

struct RowUpdate {
  double* tableau;
  std::int64_t stride;
  int s;
  const int* rows;
  int rowCount;
  const double* q;
  const int* runs;
  int runCount;
  // With exchangeColumn, every listed row's pivot-column cell then takes the column exchange,
  // -T(i, s) / divisor of the factor the row was updated with (the negation exact, the
  // division correctly rounded), in the same pass over the row: the cells negateDivideColumn
  // would give them afterwards.
  bool exchangeColumn = false;
  double divisor = 1.0;
  // Without a row list: the row of rows 1..rowCount + 1 that is left out.
  int skipRow = 0;
  // The rows are taken from the last listed one back to the first. Every row's cells depend
  // on that row alone, so the order changes no bit; alternating it from one update to the
  // next starts each sweep on the rows the last one left in the cache, which matters once
  // the tableau outgrows the core's cache (a sweep in one direction over a tableau somewhat
  // larger than the cache finds none of its rows still there).
  bool backward = false;
  // With skipNegligible, only the rows whose factor T(i, s) is significant, |T(i, s)| > zero
  // (false for NaN), are updated; the others keep every cell (the column exchange included)
  // and are written, in the order the rows are taken, to negligibleRows (room for rowCount
  // rows), their number to *negligibleCount. A caller that decides between updating every row
  // and only the significant ones by their count learns it from the update itself, without a
  // pass over the column of its own, and updates the listed rows afterwards where it needs
  // them.
  bool skipNegligible = false;
  double zero = 0.0;
  int* negligibleRows = nullptr;
  int* negligibleCount = nullptr;
};

// The update with the variant that the processor supports best.
void updateRows(const RowUpdate& u);

// The variants themselves, for the tests that compare them: the baseline (SSE2 on x86-64,
// plain scalar elsewhere) and AVX2, which may only be called when avx2Supported() is true.
void updateRowsBaseline(const RowUpdate& u);
void updateRowsAvx2(const RowUpdate& u);
bool avx2Supported();

// The pivot row's quotients and the runs of columns to update. For j = 1..lastCol,
// q[j] = pivotRow[j] / p (one correctly rounded division per cell, the pivot column's 0 / p
// included); column j is updated when j != s and its entry is not negligible:
//     !(|pivotRow[j]| < tolBod || (|pivotRow[j]| < tol1Bod && |q[j]| < tol0Rat)),
// false for none of the comparisons on a NaN. The updated columns are written as runs of
// adjacent columns, first and last column of each, in increasing order, into runs (room for
// lastCol + 1 entries); the result is the number of runs. The vector variant decides the
// columns lane by lane with the same comparisons, so its runs are those of the scalar loop.
struct PivotRowTolerances {
  double tolBod, tol1Bod, tol0Rat;
};
int quotientRuns(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                 double* q, int* runs);
int quotientRunsBaseline(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                         double* q, int* runs);
int quotientRunsAvx2(const double* pivotRow, double p, int lastCol, int s, const PivotRowTolerances& tol,
                     double* q, int* runs);

// The pivot column's exchange: cell i of the column (column[i * stride], i = 0..count - 1)
// becomes -cell / p, the negation exact and the division correctly rounded, as the scalar
// loop computes it. On x86-64 two cells share one division instruction (the cells of a
// column lie a row apart, so the compiler does not pair them itself).
void negateDivideColumn(double* column, std::int64_t stride, int count, double p);

}  // namespace vantorel::lprowupdate
