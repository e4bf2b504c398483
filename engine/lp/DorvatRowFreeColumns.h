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

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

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
  // The bounds, the objective and the constant first (in column order), then the list from
  // the ranges just stored: two passes that each hold fewer arrays than the registers.
  int j = 1;
  [[maybe_unused]] double next = objective[1];  // with kMovedUp: column j's coefficient
  auto column = [&](int c) {
    const double lower = plb[c];
    const double range = pub[c] > lptol::INF_MINUS_1 ? lptol::INF : pub[c] - lower;
    tlb[c] = lower;
    tub[c] = range;
    double coef;
    if constexpr (kMovedUp) {
      coef = next;
      next = objective[c + 1];
    } else {
      coef = objective[c + 1];
    }
    if (std::fabs(lower) > pzero) rhs = rhs - lower * coef;
    objective[c + 1] = sense * coef;
  };
#if defined(__x86_64__)
  // Two columns at a time, each lane the scalar steps: the range selected by the mask of an
  // infinite upper bound, the products lower * coefficient and sense * coefficient, and the
  // constant's two subtractions in column order. With kMovedUp the pair's coefficients are
  // the one carried from the last pair and the first of the two cells loaded before they are
  // written.
  {
    const __m128d infinite = _mm_set1_pd(lptol::INF_MINUS_1);
    const __m128d inf = _mm_set1_pd(lptol::INF);
    const __m128d senses = _mm_set1_pd(sense);
    for (; j + 1 <= n; j += 2) {
      const __m128d lb = _mm_loadu_pd(plb + j);
      const __m128d ub = _mm_loadu_pd(pub + j);
      const __m128d beyond = _mm_cmpgt_pd(ub, infinite);
      const __m128d range = _mm_or_pd(_mm_and_pd(beyond, inf), _mm_andnot_pd(beyond, _mm_sub_pd(ub, lb)));
      _mm_storeu_pd(tlb + j, lb);
      _mm_storeu_pd(tub + j, range);
      __m128d coefs;
      if constexpr (kMovedUp) {
        const __m128d cells = _mm_loadu_pd(objective + j + 1);
        coefs = _mm_unpacklo_pd(_mm_set_sd(next), cells);
        next = _mm_cvtsd_f64(_mm_unpackhi_pd(cells, cells));
      } else {
        coefs = _mm_loadu_pd(objective + j + 1);
      }
      const __m128d shifts = _mm_mul_pd(lb, coefs);
      if (std::fabs(plb[j]) > pzero) rhs = rhs - _mm_cvtsd_f64(shifts);
      if (std::fabs(plb[j + 1]) > pzero) rhs = rhs - _mm_cvtsd_f64(_mm_unpackhi_pd(shifts, shifts));
      _mm_storeu_pd(objective + j + 1, _mm_mul_pd(senses, coefs));
    }
  }
#endif
  for (; j <= n; ++j) column(j);
  int nn = 1;
  for (j = 1; j <= n; ++j) {
    const double range = tub[j];
    const bool listed = range > pzero3;
    if (listed) {
      ++nn;
      loci[j] = -nn;
      jlist[nn] = j;
    } else {
      loci[j] = 0;
      if (range < pzero) ksign[j] += 100;
    }
    each(j, range, listed);
  }
  return nn;
}

// Zeroes basisCounts[1..count] and tabu[1..count], two of each at a time: a loop of stores
// alone, apart from the column pass, which holds more arrays than there are registers.
inline void clearCounts(int* basisCounts, std::int64_t* tabu, int count) {
  int j = 1;
#if defined(__x86_64__)
  const __m128i zero = _mm_setzero_si128();
  for (; j + 1 <= count; j += 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(basisCounts + j), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tabu + j), zero);
  }
#endif
  for (; j <= count; ++j) {
    basisCounts[j] = 0;
    tabu[j] = 0;
  }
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
    return powerOfTwo ? cost<true>(coef, draw) : cost<false>(coef, draw);
  }
  // The same with the multiplier's form known (kPowerOfTwo is powerOfTwo).
  template <bool kPowerOfTwo>
  double cost(double coef, std::uint64_t draw) const {
    const double u = NumberEngine::unitDraw(start, draw);
    double d = kPowerOfTwo ? (u + 1.0) * reciprocal : (u + 1.0) / multiplier;
    d = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) ^ (std::uint64_t{coef < 0} << 63));
    return coef * multiplier + d;
  }
};

// The arrays of the direct route's pass over the listed columns 2..nn (DorvatDirect.cpp): the
// list, the objective (coefficient of column j in cell j + 1), the perturbed costs (cell
// j + 1), row 1 of T (cell c for place c), the ranges, the kinds and the re-inversion's
// snapshot of kinds and places.
struct ListedColumns {
  const int* jlist;
  const double* objective;
  double* perturbed;
  double* trow;
  const double* tub;
  int* ksign;
  int* ksignz;
  int* locz;
};

// The limits that pass tests against: the start test's TOLCOST, the bound step's -TOLRHS and
// the re-inversion's TOLCOST after its parameter step.
struct ListedLimits {
  double tolCost;
  double stepLimit;
  double tolCostAfter;
};

// What that pass finds besides the arrays.
struct ListedSteps {
  bool belowAtStart;      // a perturbed cost below -TOLCOST: the start is not dual feasible
  bool blocked;           // a column that steps has an unbounded range
  bool belowAtEnd;        // a final cost below the re-inversion's -TOLCOST
  std::int64_t entering;  // the columns that step
  double constant;        // the objective constant with each stepped column's term added
};

// The listed columns 2..nn (nn >= 2) in list order: for place c and column j = jlist[c],
//   perturbed[j + 1] = costs.cost(objective[j + 1], c - 1)   (the draws in place order),
//   step = cost < stepLimit,   final = cost with its sign bit flipped when it steps,
//   trow[c] = final,   ksign[j] = ksignz[j] = -ksign[j] when it steps (else ksign[j]),
//   locz[j] = -c,   constant = constant + final * tub[j] for each column that steps, in
//   place order (the re-inversion's in-place sum),
// with the tests cost < -tolCost (belowAtStart), a stepping column's tub[j] > HALF_INF
// (blocked) and final < -tolCostAfter (belowAtEnd) over all places. jlist is strictly
// increasing. Nothing outside those cells is written. The baseline (SSE2 scalar lanes on
// x86-64) and the AVX2 variant (four places at a time, the draws' 64-bit mix in 32-bit partial
// products) give the same bits; perturbAndStep takes the one the processor supports, and the
// AVX2 one may only be called when lprowupdate::avx2Supported() is true.
ListedSteps perturbAndStep(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                           const ListedLimits& limits, double constant);
ListedSteps perturbAndStepBaseline(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                                   const ListedLimits& limits, double constant);
ListedSteps perturbAndStepAvx2(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                               const ListedLimits& limits, double constant);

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
      [&each, &k](int j, double range, bool listed) { each(k, j, range, listed); });
  lprowfree::clearCounts(basisCounts, tabu, n + 1);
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
