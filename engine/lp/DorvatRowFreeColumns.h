// The column pass that the start tableau of a problem without constraint rows shares between
// the solver's row-free steps (DorvatPreset.cpp) and its direct route (DorvatDirect.cpp), the
// start of the build around it and the perturbed cost of a listed column.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "lp/Dorvat.h"
#include "lp/LpTolerances.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"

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

// perturbLinearObjective's cost of a listed column when every listed column draws in column
// order: the coefficient times the multiplier plus (u + 1) / multiplier in the coefficient's
// direction (its sign bit), u the column's draw from the block reserved at start. For a power
// of two between 1 and 2^1000 the division is exactly the product with the reciprocal.
struct PerturbedCosts {
  std::uint64_t start;
  double multiplier;
  bool powerOfTwo;
  double reciprocal;

  PerturbedCosts(std::uint64_t first, double mult) : start(first), multiplier(mult) {
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;  // the stored significand bits
    powerOfTwo = multiplier >= 1.0 && multiplier <= 0x1p1000 &&
                 (std::bit_cast<std::uint64_t>(multiplier) & kFraction) == 0;
    reciprocal = powerOfTwo ? 1.0 / multiplier : 0.0;
  }
  // The smallest magnitude a perturbation takes: 1 / multiplier (u + 1 is at least 1).
  double smallest() const { return powerOfTwo ? reciprocal : 1.0 / multiplier; }
  // The cost of the column with the given draw number (1 for the first listed column).
  double cost(double coef, std::uint64_t draw) const {
    const double u = NumberEngine::unitDraw(start, draw);
    double d = powerOfTwo ? (u + 1.0) * reciprocal : (u + 1.0) / multiplier;
    d = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) ^ (std::uint64_t{coef < 0} << 63));
    return coef * multiplier + d;
  }
};

}  // namespace vantorel::lprowfree

namespace vantorel {

template <class Each>
Dorvat::RowFreeColumns Dorvat::buildRowFreeColumns(Each each) {
  // startLinearBuild's counters; without integer columns roundLinearIntegerBounds changes
  // nothing.
  resetBuildCounters();
  // boundAndListColumnsWithoutRows on the objective as startLinearBuild leaves it: the
  // coefficient of column j read from cell j before the cell j + 1 it moves to is
  // overwritten (each cell is read before it is written), the constant starting at zero.
  const int n = N;
  RowFreeColumns k;
  k.plb = PLB.checkedRange(1, n);
  k.pub = PUB.checkedRange(1, n);
  k.tlb = TLB.checkedRange(1, n);
  k.tub = TUB.checkedRange(1, n);
  k.objective = A.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + n + 1) + LN2;
  k.loci = LOCI.checkedRange(1, n);
  k.ksign = KSIGN.checkedRange(1, n);
  k.jlist = JLIST.checkedRange(2, n + 1);
  // clearTabuAndBasisCounts over variables 1..NUMV + 1 (NUMV is N).
  int* basisCounts = CNGBASIS.checkedRange(1, std::int64_t{n} + 1);
  std::int64_t* tabu = TABU.checkedRange(1, std::int64_t{n} + 1);
  double rhs = 0.0;
  const int nn = lprowfree::boundAndListWithoutRows<true>(
      n, k.plb, k.pub, k.tlb, k.tub, k.objective, k.loci, k.ksign, k.jlist, SENSE, PZERO, PZERO3, rhs,
      [&each, &k, basisCounts, tabu](int j, double range, bool listed) {
        each(k, j, range, listed);
        basisCounts[j] = 0;
        tabu[j] = 0;
      });
  basisCounts[n + 1] = 0;
  tabu[n + 1] = 0;
  k.objective[1] = SENSE * rhs;
  NN = nn;
  NUMINT = 0;
  NNFULL = NN;
  IDUFEAS = 0;
  PtbMult = lptol::PTB_MULT;
  // fillLinearTableau's constant of row 1.
  k.trow = T.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + NN) + LN2;
  k.trow[1] = k.objective[1];
  return k;
}

inline void Dorvat::finishRowFreeBuild() {
  X0GAP = IPURE == 1 ? nanMax(X0GAP, PtbMult - PtbMultSubtract) : nanMax(X0GAP, 64.0);
  RISKERR = 0;
  INCPIV = 0;
  MSAVE = MM;
}

}  // namespace vantorel
