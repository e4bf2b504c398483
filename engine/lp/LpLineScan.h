// Read-only scans over one contiguous tableau line (a row of the row-major tableau), built for
// the baseline instruction set and for AVX2 and chosen once at run time by the processor.
//
// countNegligible counts the positions c in first..last whose entry is negligible,
// |line[c]| < zero, and, when a mark array is given, whose mark marks[c] is not 0. A NaN entry
// never counts (the comparison is false for it, in every variant). The count is an integer, so
// every variant gives exactly the count of the plain scalar loop, whatever order the lanes
// take the positions in.
//
// Glossary: line the row's cells indexed by column; marks one int per column, 0 for a column
// outside the counted set; first, last the column range (nothing is counted when last <
// first); zero the size under which an entry counts as zero.
#pragma once

#include <cstdint>

namespace vantorel::lpscan {

int countNegligible(const double* line, const int* marks, int first, int last, double zero);

// countNegligible(rows + lines[k] * stride, marks, first, last, zero) for k = 0..count - 1,
// into counts[k]: the negligible cells of several rows of a tableau in one call (marks may be
// nullptr, as there). The AVX2 variant takes two rows side by side, so that the loads of both
// are under way together, and reads each step's marks once for both.
void countNegligibleRows(const double* rows, std::int64_t stride, const int* lines, int count,
                         const int* marks, int first, int last, double zero, int* counts);
void countNegligibleRowsBaseline(const double* rows, std::int64_t stride, const int* lines, int count,
                                 const int* marks, int first, int last, double zero, int* counts);
void countNegligibleRowsAvx2(const double* rows, std::int64_t stride, const int* lines, int count,
                             const int* marks, int first, int last, double zero, int* counts);

// The variants themselves, for the tests that compare them with the scalar loop: the baseline
// (SSE2 on x86-64, plain scalar elsewhere) and AVX2, which may only be called when the
// processor supports it (lprowupdate::avx2Supported()).
int countNegligibleBaseline(const double* line, const int* marks, int first, int last, double zero);
int countNegligibleAvx2(const double* line, const int* marks, int first, int last, double zero);

// The number of cells i = 0..count - 1 of a tableau column, column[i * stride], whose size
// exceeds zero, |cell| > zero (never for a NaN). One variant for every processor: the cells lie
// a row apart, and scalar loads of four of them at a time beat a vector gather.
int countSignificantInColumn(const double* column, std::int64_t stride, int count, double zero);
int countSignificantInColumnBaseline(const double* column, std::int64_t stride, int count, double zero);

// The dual simplex's violated rows. Row i of first..last has the value x = column[i * stride]
// and the range r = ranges[vars[i]]; it is violated below 0 when x < -tolRhs (its violation
// w = x) or above its range when x > tolRhs, r <= halfInf and w = r' - x < -tolRhs, where r' is
// r when r >= effectiveRange and +0 otherwise. The violated rows are listed in increasing
// order with their violations (rows[k], violations[k]; both lists have room for the
// last - first + 1 rows, and the slots past the result are scratch); the result is their number, or -1
// when some vars[i] lies outside 0..rangeCount - 1 (the lists then hold nothing of use, and
// no range outside was read). Each violation is the one subtraction of the scalar loop, and
// every comparison is false on a NaN, in every variant. *least is the least listed violation
// (+infinity when none is listed), as a loop finds it that takes a violation when it lies below
// the least so far; a violation is never NaN, and the variants, which may take the rows in
// another order, give the same value bit for bit unless zeros of both signs are listed.
struct RowScreen {
  double tolRhs, effectiveRange, halfInf;
};
int listViolatedRows(const double* column, std::int64_t stride, int first, int last, const int* vars,
                     const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                     double* violations, double* least);
int listViolatedRowsBaseline(const double* column, std::int64_t stride, int first, int last, const int* vars,
                             const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                             double* violations, double* least);
int listViolatedRowsAvx2(const double* column, std::int64_t stride, int first, int last, const int* vars,
                         const double* ranges, int rangeCount, const RowScreen& screen, int* rows,
                         double* violations, double* least);

// The primal ratio test's cells of rows first..last: with a = column[i * stride] and
// b = rhs[i * stride], a row limits when a > tolPiv, or when a < -tolPiv and its variable's
// range r = ranges[vars[i]] lies below halfInf; its ratio is (b - 0.0) / a or (b - r) / a
// respectively (one subtraction and one correctly rounded division), NaN for a row that does
// not limit, and its magnitude a when a > tolPiv and |a| otherwise. They are written to
// ratio[i - first] and magnitude[i - first]. The result is false, with the cells unwritten
// from some row on, when some row's vars[i] lies outside 0..rangeCount - 1 (no range outside
// is read): the caller then takes those rows itself.
struct RatioScreen {
  double tolPiv, halfInf;
};
bool ratioCells(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                double* ratio, double* magnitude);
bool ratioCellsBaseline(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                        const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                        double* ratio, double* magnitude);
bool ratioCellsAvx2(const double* column, const double* rhs, std::int64_t stride, int first, int last,
                    const int* vars, const double* ranges, int rangeCount, const RatioScreen& screen,
                    double* ratio, double* magnitude);

// The entries above tol and the sums of magnitudes of count (1 to 5) tableau columns over rows
// first..last: for every row i in increasing order and every k < count, with
// x = |line[i * stride + columns[k]]|, entries[k] counts x > tol (never for a NaN) and sum[k]
// adds x, from +0 on, in row order, as one scalar loop per column adds it. The AVX2 variant
// takes the first four columns as the lanes of one vector (one addition per lane and row, in
// row order) and a fifth in a scalar chain of the same pass, so its sums are those of the
// scalar loops bit for bit.
void scoreColumns(const double* line, std::int64_t stride, int first, int last, const int* columns, int count,
                  double tol, int* entries, double* sum);
void scoreColumnsBaseline(const double* line, std::int64_t stride, int first, int last, const int* columns,
                          int count, double tol, int* entries, double* sum);
void scoreColumnsAvx2(const double* line, std::int64_t stride, int first, int last, const int* columns,
                      int count, double tol, int* entries, double* sum);

// The position q in 0..count - 1 of the largest magnitude |line[columns[q]]| above floor, the
// first of equal maxima (as a loop that takes a magnitude when it exceeds the largest so far,
// from floor on, finds it); -1 when none lies above floor. A NaN never counts. The AVX2 variant
// finds the largest magnitude with four positions per step and then the first position that
// holds it; magnitudes are compared exactly, so it gives the plain loop's position.
int largestAt(const double* line, const int* columns, int count, double floor);
int largestAtBaseline(const double* line, const int* columns, int count, double floor);
int largestAtAvx2(const double* line, const int* columns, int count, double floor);

// The smallest cell of each of eight lanes: lane l of cells[0..count - 1] holds the cells
// l, l + 8, l + 16, ... of the first count - count % 8 cells (the last count % 8 take no part),
// and minima[l] is what a loop leaves that takes a cell x when x < m, from m = +infinity on
// (so a NaN never enters, and of equal cells the first stays). One variant for every
// processor: the baseline (SSE2 on x86-64) gives it with two lanes per instruction.
void laneMinima(const double* cells, int count, double* minima);
// The fifth smallest of laneMinima's eight minima (none of which is NaN), by a sorting network of
// comparisons without branches; of equal minima (zeros of both signs) either may be given.
double fifthSmallestLaneMinimum(const double* cells, int count);

// The positions c of first..last, in increasing order, whose cell lies below limit and at or
// below bound, line[c] < limit and line[c] <= bound (never for a NaN), written to
// list[0..result - 1]; list has room for last - first + 1 positions. The AVX2 variant tests
// four cells per step and reads the positions off the bits of 64 at a time.
int listBelow(const double* line, int first, int last, double limit, double bound, int* list);
int listBelowBaseline(const double* line, int first, int last, double limit, double bound, int* list);
int listBelowAvx2(const double* line, int first, int last, double limit, double bound, int* list);

}  // namespace vantorel::lpscan
