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
// Glossary: tableau the row-major tableau with row stride `stride` (T(i, j) is
// tableau[i * stride + j]); s the pivot column, whose entries are the row factors and which
// no run may contain; rows the rowCount rows to update; q the pivot-row quotients indexed by
// column; runs the runCount column ranges, run k covering columns runs[2k] .. runs[2k + 1].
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
};

// The update with the variant that the processor supports best.
void updateRows(const RowUpdate& u);

// The variants themselves, for the tests that compare them: the baseline (SSE2 on x86-64,
// plain scalar elsewhere) and AVX2, which may only be called when avx2Supported() is true.
void updateRowsBaseline(const RowUpdate& u);
void updateRowsAvx2(const RowUpdate& u);
bool avx2Supported();

}  // namespace vantorel::lprowupdate
