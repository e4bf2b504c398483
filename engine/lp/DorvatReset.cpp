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
#include "lp/Dorvat.h"
#include "lp/LpIntegerBounds.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::roundIntegerBounds(int v, double tol) {
  TLB[v] = lpbounds::wholeWithin(TLB[v], tol);
  if (TUB[v] > PZERO3 || TUB[v] < PZERO) TUB[v] = static_cast<double>(toInt32(TUB[v] + tol));
}

void Dorvat::Reset() {
  // 1. and 2.
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  NFEAS = 1;
  for (int v = 1; v <= NUMV; ++v) KSIGN[v] = std::abs(KSIGN[v]);
  // 3. Right-hand sides and the slack basis.
  t(1, 1) = a(1, 1);
  for (int i = 2; i <= MM; ++i) {
    t(i, 1) = a(i, 1);
    LOCI[N + i - 1] = i;
    ILIST[i] = N + i - 1;
  }
  // 4. Columns.
  NUMINT = 0;
  NN = 1;
  for (int J = 1; J <= N; ++J) {
    const int k = std::abs(KSIGN[J]);
    if (k >= 101) continue;
    JJ = J + 1;
    if (k == 2) {
      roundIntegerBounds(J, TOLROUND);
    }
    const double D = TLB[J] - PLB[J];
    if (D > PZERO) {
      t(1, 1) = t(1, 1) - D * APERTURB[J + 1];
      for (int i = 2; i <= MM; ++i) t(i, 1) = t(i, 1) - D * a(i, J + 1);
    }
    const double U = TUB[J];
    if (U > PZERO3) {
      if (k == 2) INTLIST[++NUMINT] = J;
      ++NN;
      t(1, NN) = APERTURB[J + 1];
      for (int i = 2; i <= MM; ++i) t(i, NN) = a(i, J + 1);
      X0GAP = IPURE == 1 ? nanMax(X0GAP, PtbMult - PtbMultSubtract) : nanMax(X0GAP, PtbMult / 2.0);
      LOCI[J] = -NN;
      JLIST[NN] = J;
    } else if (U < PZERO) {
      LOCI[J] = 0;
    }
  }
  // 5. to 7.
  NNFULL = NN;
  RISKERR = 0;
  INCPIV = 0;
  for (int v = 1; v <= NUMV + 1; ++v) {
    CNGBASIS[v] = 0;
    TABU[v] = 0;
  }
  IDUFEAS = 0;
  buildEndDump(" ### End of Reset", true, false);
}

}  // namespace vantorel
