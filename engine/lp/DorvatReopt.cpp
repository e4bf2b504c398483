// Dorvat::LP_REOPT and the stored copy it restores: the re-optimisation of a node of the
// integer search from an optimised tableau stored earlier in the same solve.
//
// Mathematics. The stored tableau A2 is optimal for the bounds it was stored with, and its
// objective row does not depend on the bounds. For a node whose integer variables have
// narrower working bounds, the tableau is restored and each integer variable's origin moved
// by the whole number of units s by which the bound it is measured from has moved: for a
// basic variable only its own row's value changes (by s); for a nonbasic variable in column c
// every row's value changes by s * A2(i, c), the objective constant included, from the row
// relation basic = T(i, 1) - sum T(i, c) * nonbasic. A nonbasic integer variable whose range
// has become empty keeps no column. The reduced costs are those of the stored optimum, so the
// result is dual feasible and the dual simplex A repairs the right-hand sides.
//
// Each variable is measured from the working bounds it had when the copy was stored (TLBG, and
// TLBG + TUBG when complemented), which the copy keeps: a variable split at its target by the
// target-value build is complemented with the range up to its target, not up to its loaded
// upper bound, and a copy stored after a re-inversion at a node measures every variable from
// that node's bounds.
//
// Glossary: A2, ILISTG, JLISTG, KSIGNG, NN1 the stored tableau, its row and column lists, the
// complementing states and its last column; TLBG, TUBG the working bounds of the copy; TLB,
// TUB the node's working lower bound and range; TOLINT the rounding tolerance of the integer
// bounds; PZERO, PZERO3 the empty and tiny range bands; NUMINT, INTLIST the integer columns.
#include <cmath>

#include "lp/Dorvat.h"
#include "lp/LpIntegerBounds.h"

namespace vantorel {

void Dorvat::storeLpCopy() {
  STORELP = false;
  NN1 = NN;
  markQuietArraysWritten();
  for (int i = 1; i <= MM; ++i) {
    ILISTG[i] = ILIST[i];
    for (int c = 1; c <= NN; ++c) A2[std::int64_t{i} * LN2 + c] = t(i, c);
  }
  for (int c = 2; c <= NN; ++c) JLISTG[c] = JLIST[c];
  const std::int64_t vars = std::int64_t{MN2} + 1;
  if (TLBG.size() != vars) {
    TLBG.allocate(vars);
    TUBG.allocate(vars);
  }
  for (int v = 1; v <= NUMV; ++v) {
    KSIGNG[v] = KSIGN[v];
    TLBG[v] = TLB[v];
    TUBG[v] = TUB[v];
  }
}

double Dorvat::reoptIntegerShift(int v) {
  // Rounding of the node's bounds; a range from PZERO up to PZERO3 is left as it is.
  roundIntegerBounds(v, TOLINT);
  if (KSIGNG[v] > 0) return -lpbounds::wholeWithin(TLB[v] - TLBG[v], TOLINT);
  return -lpbounds::wholeWithin((TLBG[v] + TUBG[v]) - (TLB[v] + TUB[v]), TOLINT);
}

void Dorvat::LP_REOPT() {
  auto a2 = [this](int i, int c) -> double { return A2[std::int64_t{i} * LN2 + c]; };
  // 1. and 2.
  IR = 0;
  IS = 0;
  NFEAS = 1;
  for (int v = 1; v <= NUMV; ++v) LOCI[v] = 0;
  NUMINT = 0;
  t(1, 1) = a2(1, 1);
  // 3. Rows: the stored basis; a basic integer variable's value moves by its shift.
  for (int i = 2; i <= MM; ++i) {
    const int K = ILISTG[i];
    ILIST[i] = K;
    KSIGN[K] = KSIGNG[K];
    double s = 0.0;
    if (std::abs(KSIGNG[K]) == 2) {
      s = reoptIntegerShift(K);
      if (TUB[K] > PZERO3) INTLIST[++NUMINT] = K;
    } else if (K > N) {
      TUB[K] = PUB[K];
    }
    LOCI[K] = i;
    t(i, 1) = a2(i, 1) + s;
  }
  // 4. Columns in stored order; a fixed integer column is folded into the right-hand sides.
  NN = 1;
  JJ = 2;
  for (int c = 2; c <= NN1; ++c) {
    const int J = JLISTG[c];
    KSIGN[J] = KSIGNG[J];
    double s = 0.0;
    if (std::abs(KSIGNG[J]) == 2) {
      s = reoptIntegerShift(J);
      if (TUB[J] < PZERO) {
        LOCI[J] = 0;
        if (std::fabs(s) > PZERO)
          for (int i = 1; i <= MM; ++i) t(i, 1) = t(i, 1) + s * a2(i, c);
        JJ = c + 1;
        continue;
      }
      if (TUB[J] > PZERO3) INTLIST[++NUMINT] = J;
    } else if (J > N) {
      TUB[J] = PUB[J];
    }
    ++NN;
    LOCI[J] = -NN;
    JLIST[NN] = J;
    const bool shifted = std::fabs(s) > PZERO;
    for (int i = 1; i <= MM; ++i) {
      t(i, NN) = a2(i, c);
      if (shifted) t(i, 1) = t(i, 1) + s * a2(i, c);
    }
    JJ = c + 1;
  }
  // The restored tableau has no columns beyond NN (the copy holds none), so the primal
  // simplex, which keeps columns up to NNFULL current, is given none either.
  NNFULL = NN;
  // 5. and 6.
  IDUFEAS = 1;
  RISKERR = 0;
  INCPIV = 0;
  for (int v = 1; v <= NUMV + 1; ++v) {
    CNGBASIS[v] = 0;
    TABU[v] = 0;
  }
}

}  // namespace vantorel
