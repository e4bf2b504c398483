// The column pass that the start tableau of a problem without constraint rows shares between
// the solver's row-free steps (DorvatPreset.cpp) and its direct route (DorvatDirect.cpp).
#pragma once

#include <cmath>

#include "lp/LpTolerances.h"

namespace vantorel::lprowfree {

// The column pass of a problem without rows or integer columns: each column's working bounds
// (its lower bound and its range, INF for an infinite upper bound), the objective constant's
// shift by lower * coefficient in column order, the coefficient multiplied by SENSE, and the
// column list (a listed column gets its place in LOCI as a negative number, a column of
// negative range has 100 added to its KSIGN). With kMovedUp the coefficient of column j stands
// in cell j and moves to cell j + 1 (each cell is read before it is written), otherwise it
// stands in cell j + 1 already. rhs takes the shifts; each(j, range, listed) is the caller's own work on the
// column, given its range and whether it was listed. Returns NN, the list's last place.
template <bool kMovedUp, class Each>
int boundAndListWithoutRows(int n, const double* plb, const double* pub, double* tlb, double* tub,
                            double* objective, int* loci, int* ksign, int* jlist, double sense, double pzero,
                            double pzero3, double& rhs, Each each) {
  int nn = 1;
  [[maybe_unused]] double next = objective[1];
  for (int j = 1; j <= n; ++j) {
    const double lower = plb[j];
    const double range = pub[j] > lptol::INF_MINUS_1 ? lptol::INF : pub[j] - lower;
    tlb[j] = lower;
    tub[j] = range;
    double coef;
    if constexpr (kMovedUp) {
      coef = next;
      next = objective[j + 1];
    } else {
      coef = objective[j + 1];
    }
    if (std::fabs(lower) > pzero) rhs = rhs - lower * coef;
    objective[j + 1] = sense * coef;
    loci[j] = 0;
    const bool listed = range > pzero3;
    if (listed) {
      ++nn;
      loci[j] = -nn;
      jlist[nn] = j;
    } else if (range < pzero) {
      ksign[j] += 100;
    }
    each(j, range, listed);
  }
  return nn;
}

}  // namespace vantorel::lprowfree
