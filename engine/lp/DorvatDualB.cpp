// Dorvat::DualB and its artificial objective: the dual simplex for a start that is neither
// dual nor primal feasible.
//
// Mathematics. The true reduced costs may be negative, so the start is not dual feasible.
// The routine saves the true objective row in the spare row MM + 1 and gives row 1 artificial
// costs, all positive: (d + h) * c + 5k, where h lifts every true cost to at least 1, c scales
// the largest to 3000 (unless it exceeds 3000 already) and 5k (k = 1..30 cyclically) staggers
// equal costs. For the artificial objective the start is dual feasible, and the dual simplex
// drives every basic value into its bounds while every pivot carries the true row along in row
// MM + 1. At every exit the true row is copied back into row 1: the result is a primal
// feasible basis with the true reduced costs, which the primal simplex then takes to the
// optimum. A true cost that grows past 2^31 - 1 replaces its artificial cost (plus a small
// staggering offset), so that the artificial problem never hides a huge true cost.
//
// Glossary: MMPLUS1, MSAVE the spare row and MM at entry; IR, IS pivot row and column;
// NITER iterations (starting at IPIV); NPIVRUN pivots of the call, the tabu clock; TABU,
// TABUTENURE, SMALLCHANGE, TABUMULT the tabu rule (as in the dual simplex A); IPREVIN,
// IPREVOUT, NREPEAT, LIMREPEAT the reverse-pivot rule; NFEAS 2 primal feasible, 0 infeasible,
// 1 stopped; RISKFLAG 1 asks the caller for a re-inversion.
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::installArtificialObjective() {
  double dmin = lptol::INF;
  double dmax = -lptol::INF;
  for (int j = 2; j <= NN; ++j) {
    dmin = nanMin(dmin, t(1, j));
    dmax = nanMax(dmax, t(1, j));
  }
  const std::int64_t spare = std::int64_t{MM} + 1;
  MMPLUS1 = MM + 1;
  MSAVE = MM;
  ILIST[spare] = 0;
  t(spare, 1) = t(1, 1);
  const double h = dmin < 1.0 ? 1.0 - dmin : 0.0;
  const double scaled = 3000.0 / (dmax + h);
  const double c = scaled > 1.0 ? scaled : 1.0;
  for (int j = 2; j <= NN; ++j) {
    const int k = (j - 2) % 30 + 1;
    const double d = t(1, j);
    t(spare, j) = d;
    t(1, j) = (d + h) * c + 5.0 * k;
  }
  artificialOffset_ = 0.005;
  artificialStep_ = 0.005;
  artificialPosition_ = (NN - 1) % 30 + 1;
  t(1, 1) = 0.0;
}

void Dorvat::reinstallTrueObjective() {
  const std::int64_t spare = std::int64_t{MSAVE} + 1;
  for (JJ = 1; JJ <= NN; ++JJ) t(1, JJ) = t(spare, JJ);
}

void Dorvat::replaceLargeCost(int j) {
  // A column whose true cost (carried in the spare row) has grown past 2^31 - 1 gets that
  // cost, staggered by the next offset of the sequence, as its artificial cost.
  const std::int64_t spare = std::int64_t{MM} + 1;
  if (t(spare, j) > lptol::BIG_INT) {
    t(1, j) = t(spare, j) + artificialOffset_;
    if (++artificialPosition_ > 30) {
      artificialStep_ += 0.002;
      if (artificialStep_ > 0.014) artificialStep_ = 0.005;
      artificialOffset_ = artificialStep_;
      artificialPosition_ = 1;
    } else {
      artificialOffset_ += artificialStep_;
    }
  }
}

void Dorvat::DualB() {
  // 1. Entry.
  for (int v = 1; v <= NUMV; ++v) TABU[v] = 0;
  installArtificialObjective();
  IS = 0;
  NFEAS = 1;
  std::int64_t NITER = IPIV;
  std::int64_t NPIVRUN = 0;
  int IPREVIN = 0;
  int IPREVOUT = 0;
  int NREPEAT = 0;

  // 11. The final block of every ending but the reverse-pivot stop.
  auto finalBlock = [this]() {
    if (IS == 0 && IR >= 1) NFEAS = 0;
    reinstallTrueObjective();
    MM = MSAVE;
  };

  for (;;) {
    // 2. Iteration head; 2147483647 means no limit (the count is 64-bit and cannot wrap).
    if (NITER > LIMPIV && LIMPIV != lptol::NO_PIVOT_LIMIT) {
      NFEAS = 1;
      IR = 0;
      IS = 0;
      return finalBlock();
    }
    // 3. Row choice: tabu screening first, violation size second.
    IR = 0;
    double TABURHS = lptol::INF;
    double RHSMIN = lptol::INF;
    int IRTABU = 0;
    dualScreenRows(NPIVRUN, RHSMIN, TABURHS, IRTABU);
    if (RHSMIN > 0) {
      NFEAS = 2;
      return finalBlock();
    }
    if (NN < 2) {
      NFEAS = 0;
      return finalBlock();
    }
    dualChooseRow(RHSMIN, TABURHS, IRTABU);
    // 4. Column choice: complement a row above its range, then the ratio test on the
    // artificial costs. The running best starts at minus infinity, so that a huge cost over
    // a small pivot element stays eligible.
    dualComplementAndChooseColumn();
    // 5. Row without pivot.
    if (IS == 0) {
      NFEAS = 0;
      return finalBlock();
    }
    const double p = t(IR, IS);
    const int e = JLIST[IS];
    const int l = ILIST[IR];
    // 6. Reverse-pivot test.
    if (dualRefusesReversal(e, l, IPREVIN, IPREVOUT, NREPEAT)) {
      reinstallTrueObjective();
      MM = MSAVE;
      return;
    }
    // 7. and 8. The pivot over rows 1..MM + 1, with the large-cost replacement.
    dualExchange(e, l, p, MM + 1, true, NPIVRUN);
    // 9. Numerical risk (also under the target-value objective).
    if (LOOP <= LIMREINVERT && atRisk()) {
      RISKFLAG = 1;
      NFEAS = 1;
      return finalBlock();
    }
    // 10. Pivot limit and the normal end of an iteration.
    if (IPIV >= LIMPIV) {
      if (LIMPIV != lptol::NO_PIVOT_LIMIT) {
        NFEAS = 1;
        return finalBlock();
      }
      IPIV = 0;
    }
    IR = 0;
    IS = 0;
    IPREVIN = e;
    IPREVOUT = l;
    ++NITER;
  }
}

bool Dorvat::dualRefusesReversal(int e, int l, int IPREVIN, int IPREVOUT, int& NREPEAT) {
  if (l != IPREVIN || e != IPREVOUT) {
    NREPEAT = 0;
    return false;
  }
  if (++NREPEAT != LIMREPEAT) return false;
  endOnRefusedReversal();
  return true;
}

void Dorvat::endOnRefusedReversal() {
  // The third reverse pivot in a row is refused. A still violated chosen row means the
  // tableau is not optimal: end as numerical risk so that the caller re-inverts.
  if (IR >= 1 && t(IR, 1) < -TOLRHS) {
    NFEAS = 1;
    RISKFLAG = 1;
  } else {
    NFEAS = 2;
  }
  IR = 0;
  IS = 0;
}

}  // namespace vantorel
