// The node list of the integer search: reduced-cost forcing, bound records and backtracking.
//
// The search keeps no tree. Its one stack, entries 1..LIFEND of the parallel arrays IPLIST,
// X0_BB, OLDTLB, OLDTUB, IPLB, IPUB, holds both the open alternatives of the branchings made
// on the way down (IPLIST[k] = +v, X0_BB[k] the bound estimate of the open child) and the
// undo records of every bound change (IPLIST[k] = -v). Entries leave only from the top, so the
// bounds of the current node are the root bounds changed by entries 1..LIFEND in order.
#include <cmath>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

int Dorvat::roundedLowerBound(int v) const {
  const double lower = TLB[v];
  return lower < 0.0 ? toInt32(lower - TOLROUND) : toInt32(lower + TOLROUND);
}

int Dorvat::roundedRange(int v) const {
  return toInt32(TOLROUND + TUB[v]);
}

int Dorvat::pushUndoRecord(int v, double bound) {
  ensureNodeArrays();
  const int k = LIFEND + 1;
  if (k > MAXIP) return 0;
  OLDTLB[k] = roundedLowerBound(v);
  OLDTUB[k] = roundedRange(v);
  IPLIST[k] = -v;
  X0_BB[k] = bound;
  LIFEND = k;
  return k;
}

void Dorvat::narrowTableauRange(int v, double low, double high) {
  // In the tableau coordinate w of v (0 <= w <= TUB), the new range is [low, high]. The
  // coordinate's origin moves up by low: a basic row value falls by low. The user bounds
  // follow: uncomplemented, w = x - TLB, so TLB rises by low; complemented, w = TLB + TUB - x,
  // so the upper bound TLB + TUB falls by low and TLB rises by TUB - high.
  const int row = LOCI[v];
  if (row >= 1) t(row, 1) -= low;
  if (KSIGN[v] > 0)
    TLB[v] += low;
  else
    TLB[v] += TUB[v] - high;
  TUB[v] = high - low;
}

void Dorvat::forceByReducedCost() {
  ensureNodeArrays();
  PENLIM = nanMin(X0_LP - X0MEET, lptol::HALF_INF);
  NUMFORCE = 0;
  NOFORCE = true;
  IRSAVE = 0;
  for (int k = 1; k <= NUMINT; ++k) {
    const int v = INTLIST[k];
    const int position = LOCI[v];
    if (position >= 0) continue;
    // A column fixed already (by an earlier forcing or branching) is passed over: forcing it
    // again would push another record for a change that changes nothing, and the node would
    // be re-solved again and again.
    if (!(TUB[v] > PZERO3)) continue;
    const double d = t(1, -position);
    if (!(d > PENLIM)) continue;
    // Moving v off the bound where it sits by one unit would lose more than the node can
    // afford: fix it there.
    if (pushUndoRecord(v, X0_LP - d) == 0) break;
    ++NUMFORCE;
    ++forcedFixings;
    NOFORCE = false;
    CURSOL[v] = 1.0;
    if (KSIGN[v] < 0) TLB[v] += TUB[v];
    TUB[v] = 0.0;
    // The cut-off alternative counts as a node cut off by its bound.
    nodeBoundMax = nanMax(nodeBoundMax, X0_LP - d);
    if (LIFEND >= MAXIP) break;
  }
}

bool Dorvat::backtrack() {
  ensureNodeArrays();
  if (LIFEND == 0) return false;
  if (NUMIP == PRESTOP) return false;
  for (int k = LIFEND; k >= 1; --k) {
    const int entry = IPLIST[k];
    if (entry > 0 && X0_BB[k] >= X0MEET) {
      // Restore the open child of the branching on v at entry k.
      const int v = entry;
      if (TLB[v] > OLDTLB[k] + 0.5) {
        // The first child was the up branch: the open one is v <= TLB - 1.
        TUB[v] = static_cast<double>(toInt32(TLB[v] - OLDTLB[k] - 1.0 + TOLINT));
        TLB[v] = OLDTLB[k];
      } else {
        // The first child was the down branch v <= TLB + TUB: the open one is above it.
        const int step = toInt32(1.0 + TUB[v] + TOLINT);
        TLB[v] = static_cast<double>(OLDTLB[k]) + step;
        TUB[v] = static_cast<double>(OLDTUB[k]) - step;
      }
      IPLIST[k] = -v;
      X0_BB[k] = -lptol::INF;
      IPLB[k] = toInt32(TLB[v]);
      IPUB[k] = toInt32(TLB[v] + TUB[v]);
      if (LIFCHECK >= 0 && k > LIFCHECK && X0BEST < TESTX0 - FUGIP) {
        LIFEND = k;
        return false;
      }
      LIFEND = k;
      return true;
    }
    // An undo record, or an alternative that can no longer reach the target.
    const int v = std::abs(entry);
    TLB[v] = static_cast<double>(OLDTLB[k]);
    TUB[v] = static_cast<double>(OLDTUB[k]);
    LIFEND = k - 1;
    if (LIFCHECK >= 0 && k == LIFCHECK) MASK = 0;
  }
  return false;
}

}  // namespace vantorel
