// Dorvat::Reset: the starting tableau of the linear objective rebuilt from the stored
// problem for the working bounds as they stand (the integer search narrows them as it
// branches).
//
// Mathematics. With x_J = TLB[J] + y_J, every right-hand side is the stored one (shifted by
// the loaded lower bounds PLB) less D_J * a(., J) for the distance D_J = TLB[J] - PLB[J] by
// which the working lower bound has moved up; the objective constant moves by D_J times the
// perturbed cost. Every slack is basic, every structural variable with a range above PZERO3
// nonbasic at its working lower bound with its perturbed cost, nothing complemented. The
// rebuild reads only A and APERTURB, never the current T, so pivoting drift is discarded.
//
// Glossary: A the stored problem; APERTURB the perturbed costs of the linear build; PLB the
// loaded lower bounds; TLB, TUB the working lower bound and range; KSIGN the kind (+100 left
// out at the build); TOLROUND the rounding of integer working bounds; X0GAP, IPURE, PtbMult,
// PtbMultSubtract the gap floor.
#include <algorithm>
#include <cstdlib>

#include "lp/Dorvat.h"
#include "lp/LpIntegerBounds.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::roundIntegerBounds(int v, double tol) {
  TLB[v] = lpbounds::wholeWithin(TLB[v], tol);
  if (TUB[v] > PZERO3 || TUB[v] < PZERO) TUB[v] = static_cast<double>(toInt32(TUB[v] + tol));
}

void Dorvat::rebuildRows(int shifts, int copies) {
  if (MM < 2 || (shifts == 0 && copies == 0)) return;
  const std::int64_t stride = LN2;
  const int* shiftColumn = resetShiftColumn.checkedRange(1, shifts);
  const double* shiftDistance = resetShiftDistance.checkedRange(1, shifts);
  const int* copyColumn = resetCopyColumn.checkedRange(1, copies);
  // Shifted and copied columns ascend, so the cells read of A lie between rows 2..MM of the
  // first and last of them, and the cells written of T in columns 1..NN: both checked once.
  int first = N + 1, last = 0;
  if (shifts > 0) first = std::min(first, shiftColumn[1]), last = std::max(last, shiftColumn[shifts]);
  if (copies > 0) first = std::min(first, copyColumn[1]), last = std::max(last, copyColumn[copies]);
  const double* ap = A.checkedRange(2 * stride + first + 1, MM * stride + last + 1);
  double* tp = T.checkedRange(2 * stride + 1, MM * stride + std::max(NN, 1));
  // Each row's right-hand side takes its shifts in column order, a chain of dependent
  // operations; four rows at a time run four such chains side by side, each row's still in
  // column order, so that one row's operations need not wait for the one before.
  const int lastRow = MM;
  int i = 2;
  for (; i + 3 <= lastRow; i += 4) {
    const double* from0 = ap + i * stride + 1;  // from0[J] is A(i, J + 1)
    const double* from1 = from0 + stride;
    const double* from2 = from1 + stride;
    const double* from3 = from2 + stride;
    double* row0 = tp + i * stride;
    double* row1 = row0 + stride;
    double* row2 = row1 + stride;
    double* row3 = row2 + stride;
    double rhs0 = row0[1], rhs1 = row1[1], rhs2 = row2[1], rhs3 = row3[1];
    for (int k = 1; k <= shifts; ++k) {
      const double d = shiftDistance[k];
      const int c = shiftColumn[k];
      rhs0 = rhs0 - d * from0[c];
      rhs1 = rhs1 - d * from1[c];
      rhs2 = rhs2 - d * from2[c];
      rhs3 = rhs3 - d * from3[c];
    }
    row0[1] = rhs0;
    row1[1] = rhs1;
    row2[1] = rhs2;
    row3[1] = rhs3;
    for (int k = 1; k <= copies; ++k) {
      const int c = copyColumn[k];
      row0[k + 1] = from0[c];
      row1[k + 1] = from1[c];
      row2[k + 1] = from2[c];
      row3[k + 1] = from3[c];
    }
  }
  for (; i <= lastRow; ++i) {
    const double* from = ap + i * stride + 1;  // from[J] is A(i, J + 1)
    double* row = tp + i * stride;
    double rhs = row[1];
    for (int k = 1; k <= shifts; ++k) rhs = rhs - shiftDistance[k] * from[shiftColumn[k]];
    row[1] = rhs;
    for (int k = 1; k <= copies; ++k) row[k + 1] = from[copyColumn[k]];
  }
}

void Dorvat::Reset() {
  rebuildFromStoredProblem<false>();
}

bool Dorvat::snapshotAndResetWithoutRows() {
  return rebuildFromStoredProblem<true>();
}

template <bool kSnapshot>
bool Dorvat::rebuildFromStoredProblem() {
  // 1. and 2.
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  NFEAS = 1;
  // The bound in a local: a store through ksign could otherwise alias NUMV. (With the
  // snapshot, NUMV is N and the column pass takes each variable's magnitude in turn.)
  if constexpr (!kSnapshot) {
    if (const int numv = NUMV; numv >= 1) {
      int* ksign = KSIGN.checkedRange(1, numv);
      for (int v = 1; v <= numv; ++v) ksign[v] = std::abs(ksign[v]);
    }
  }
  // 3. Right-hand sides and the slack basis.
  t(1, 1) = a(1, 1);
  for (int i = 2; i <= MM; ++i) {
    t(i, 1) = a(i, 1);
    LOCI[N + i - 1] = i;
    ILIST[i] = N + i - 1;
  }
  // 4. Columns. The pass over the columns settles each column's bounds, shift D and place;
  // the constraint rows then take the shifts and the copied columns row by row, each cell
  // with the same operations in the same column order as a column-by-column rebuild.
  NUMINT = 0;
  NN = 1;
  int shifts = 0;
  int copies = 0;
  // With the snapshot: whether every variable leaves the rebuild listed in its column or
  // with LOCI 0, and none was basic before (the lists then agree without a test).
  bool plain = true;
  if (N >= 1) {
    // The column pass reads and writes columns 1..N of the variable arrays and row 1 of T
    // up to column N + 1, all checked once; the counters, the objective constant and the gap
    // are kept in locals and stored after the pass (nothing in it reads them but the pass).
    int* shiftColumn = resetShiftColumn.checkedRange(1, N);
    double* shiftDistance = resetShiftDistance.checkedRange(1, N);
    int* copyColumn = resetCopyColumn.checkedRange(1, N);
    int* ksign = KSIGN.checkedRange(1, N);
    const double* tlb = TLB.checkedRange(1, N);
    const double* plb = PLB.checkedRange(1, N);
    const double* tub = TUB.checkedRange(1, N);
    const double* perturbed = APERTURB.checkedRange(2, std::int64_t{N} + 1);
    int* loci = LOCI.checkedRange(1, N);
    int* jlist = JLIST.checkedRange(2, std::int64_t{N} + 1);
    int* intlist = INTLIST.checkedRange(1, N);
    int* ksignz = kSnapshot ? KSIGNZ.checkedRange(1, N) : nullptr;
    int* locz = kSnapshot ? LOCZ.checkedRange(1, N) : nullptr;
    double* costs = T.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + N + 1) + LN2;
    double constant = costs[1];
    double gap = X0GAP;
    int nn = 1;
    int numint = 0;
    int lastColumn = 0;
    const double pzero = PZERO;
    const double pzero3 = PZERO3;
    const double gapFloor = perturbationGapFloor();
    const int n = N;
    for (int J = 1; J <= n; ++J) {
      if constexpr (kSnapshot) {
        // The snapshot of the drifted state (its basis counts and tabu marks are cleared
        // with the rest below), then the magnitude.
        const int sign = ksign[J];
        ksignz[J] = sign;
        locz[J] = loci[J];
        plain = plain && loci[J] < 1;
        ksign[J] = std::abs(sign);
      }
      const int k = std::abs(ksign[J]);
      if (k >= 101) {
        if constexpr (kSnapshot) plain = plain && loci[J] == 0;
        continue;
      }
      lastColumn = J;
      if (k == 2) {
        roundIntegerBounds(J, TOLROUND);
      }
      const double D = tlb[J] - plb[J];
      if (D > pzero) {
        constant = constant - D * perturbed[J + 1];
        ++shifts;
        shiftColumn[shifts] = J;
        shiftDistance[shifts] = D;
      }
      const double U = tub[J];
      if (U > pzero3) {
        if (k == 2) intlist[++numint] = J;
        ++nn;
        costs[nn] = perturbed[J + 1];
        copyColumn[++copies] = J;
        loci[J] = -nn;
        jlist[nn] = J;
      } else if (U < pzero) {
        loci[J] = 0;
      } else if constexpr (kSnapshot) {
        plain = plain && loci[J] == 0;
      }
    }
    // The gap floor applies once any column is listed; applying it again changes nothing
    // (nanMax(nanMax(g, f), f) is nanMax(g, f) for every g and f, NaN and zeros included).
    if (nn > 1) gap = nanMax(gap, gapFloor);
    costs[1] = constant;
    X0GAP = gap;
    NN = nn;
    NUMINT = numint;
    if (lastColumn != 0) JJ = lastColumn + 1;
  }
  rebuildRows(shifts, copies);
  // 5. to 7.
  NNFULL = NN;
  RISKERR = 0;
  INCPIV = 0;
  clearTabuAndBasisCounts();
  IDUFEAS = 0;
  buildEndDump(" ### End of Reset", true, false);
  return plain;
}

}  // namespace vantorel
