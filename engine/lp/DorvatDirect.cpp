// Dorvat::solveWithoutRowsDirect: the LP phase of a problem without constraint rows, written
// as its end state.
//
// Without rows every listed column is nonbasic and stays so; the phase's steps (the start
// tableau, the start test, the primal route's bound steps or the dual route's empty run, the
// re-inversion with its tightened tolerances, the in-place attempt on the undrifted row 1, the
// dual simplex A's empty run and the final report) only decide which columns end at their
// upper bound and sum the objective constant. This route computes that end state in two steps
// over the columns, with the same values, operations, orders and draws:
//   1. the start tableau's column passes (working bounds, the objective moved into columns
//      2..N + 1 and multiplied by SENSE and the shifted constant in column order, two columns
//      at a time; then the column list, and the cleared tabu and basis counts), and the
//      re-inversion's snapshot of each unlisted column;
//   2. one pass over the listed columns in column order, without a branch on them
//      (perturbAndStep): the perturbed cost (the same draws, reserved in one step), its bound
//      step when the primal route would take one (the cost's sign bit and the kind negated),
//      the snapshot, and the objective constant as the re-inversion sums it (the stored
//      constant plus each complemented column's cost times its range, in column order).
// The first step and the counters around it are presetWithoutRows' own (buildRowFreeColumns).
// The final report then reads the point off without testing each column's place, kind and
// partner (wrapupPlainRowFree): every column is nonbasic and plain.
// The tests of the general steps are made on the way: which route the start test takes, that
// no bound step would end the run early (an unbounded range, the pivot limit) and that the
// re-inversion's classification finds no cost below its tolerance. When one of them fails, the
// bound steps are taken back and the start tableau is left exactly as the build leaves it, for
// the general steps to go on from.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "lp/Dorvat.h"
#include "lp/DorvatRowFreeColumns.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"

namespace vantorel {

namespace {

// Zeroes ties[0..30] in eight 16-byte stores (the last one overlapping), where a fill of that
// constant length is compiled into a string store, whose start-up costs more than the stores.
void zeroThirtyOneInts(int* ties) {
#if defined(__x86_64__)
  // Written out: as a loop, the compiler turns the stores into the string store again.
  const __m128i zero = _mm_setzero_si128();
  auto* at = reinterpret_cast<__m128i*>(ties);
  _mm_storeu_si128(at, zero);
  _mm_storeu_si128(at + 1, zero);
  _mm_storeu_si128(at + 2, zero);
  _mm_storeu_si128(at + 3, zero);
  _mm_storeu_si128(at + 4, zero);
  _mm_storeu_si128(at + 5, zero);
  _mm_storeu_si128(at + 6, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ties + 27), zero);
#else
  std::fill_n(ties, 31, 0);
#endif
}

// The arrays of the listed columns' pass: the list, the objective (coefficient of column j in
// cell j + 1), the perturbed costs, row 1 of T, the ranges, the kinds and the re-inversion's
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

// What that pass finds besides the arrays.
struct ListedSteps {
  bool belowAtStart;      // a perturbed cost below -TOLCOST: the start is not dual feasible
  bool blocked;           // a column that steps has an unbounded range
  bool belowAtEnd;        // a final cost below the re-inversion's -TOLCOST
  std::int64_t entering;  // the columns that step
  double constant;        // the objective constant with each stepped column's term added
};

// The listed columns 2..nn in list order: the perturbed cost (perturbLinearObjective's draw and
// operations, the multiplier's form fixed by kPowerOfTwo), the start test's count, the bound
// step the primal route takes when the cost lies below stepLimit (its sign bit and the kind's
// sign flipped, as the one-pass bound steps flip them), the snapshot, and the objective constant
// as the re-inversion's in-place attempt sums it: the stored constant plus each stepped column's
// final cost times its range, in list order. The stepped columns' terms are kept in runs of up
// to kTermRun columns without a branch and each run's terms then added in that order, and the
// tests are gathered in lane masks: which columns step follows the random costs.
template <bool kPowerOfTwo>
[[gnu::noinline]] ListedSteps perturbAndStep(const ListedColumns& a, int nn,
                                             const lprowfree::PerturbedCosts& costs, double tolCost,
                                             double stepLimit, double tolCostAfter, double constant) {
  ListedSteps steps{false, false, false, 0, constant};
#if defined(__x86_64__)
  constexpr int kTermRun = 64;
  double terms[kTermRun];
  const __m128d signBit = _mm_set_sd(-0.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d one = _mm_set_sd(1.0);
  const __m128d multiplier = _mm_set_sd(costs.multiplier);
  const __m128d scale = _mm_set_sd(kPowerOfTwo ? costs.reciprocal : costs.multiplier);
  const __m128d startLimit = _mm_set_sd(-tolCost);
  const __m128d limit = _mm_set_sd(stepLimit);
  const __m128d unbounded = _mm_set_sd(lptol::HALF_INF);
  const __m128d endLimit = _mm_set_sd(-tolCostAfter);
  __m128d belowAtStart = zero;
  __m128d blocked = zero;
  __m128d belowAtEnd = zero;
  for (int first = 2; first <= nn; first += kTermRun) {
    const int last = nn - first < kTermRun ? nn : first + kTermRun - 1;
    int stepped = 0;
    for (int c = first; c <= last; ++c) {
      const int j = a.jlist[c];
      const __m128d coef = _mm_load_sd(a.objective + j + 1);
      const __m128d u = _mm_set_sd(NumberEngine::unitDraw(costs.start, static_cast<std::uint64_t>(c - 1)));
      __m128d d = kPowerOfTwo ? _mm_mul_sd(_mm_add_sd(u, one), scale) : _mm_div_sd(_mm_add_sd(u, one), scale);
      d = _mm_xor_pd(d, _mm_and_pd(_mm_cmplt_sd(coef, zero), signBit));
      const __m128d cost = _mm_add_sd(_mm_mul_sd(coef, multiplier), d);
      _mm_store_sd(a.perturbed + j + 1, cost);
      belowAtStart = _mm_or_pd(belowAtStart, _mm_cmplt_sd(cost, startLimit));
      const __m128d stepMask = _mm_cmplt_sd(cost, limit);
      const __m128d range = _mm_load_sd(a.tub + j);
      blocked = _mm_or_pd(blocked, _mm_and_pd(stepMask, _mm_cmplt_sd(unbounded, range)));
      const __m128d final = _mm_xor_pd(cost, _mm_and_pd(stepMask, signBit));
      _mm_store_sd(a.trow + c, final);
      const int step = _mm_movemask_pd(stepMask) & 1;
      const int kind =
          static_cast<int>((static_cast<unsigned>(a.ksign[j]) ^ (0u - static_cast<unsigned>(step))) +
                           static_cast<unsigned>(step));
      a.ksign[j] = kind;
      a.ksignz[j] = kind;
      a.locz[j] = -c;
      _mm_store_sd(terms + stepped, _mm_mul_sd(final, range));
      stepped += step;
      belowAtEnd = _mm_or_pd(belowAtEnd, _mm_cmplt_sd(final, endLimit));
    }
    for (int t = 0; t < stepped; ++t) steps.constant = steps.constant + terms[t];
    steps.entering += stepped;
  }
  steps.belowAtStart = (_mm_movemask_pd(belowAtStart) & 1) != 0;
  steps.blocked = (_mm_movemask_pd(blocked) & 1) != 0;
  steps.belowAtEnd = (_mm_movemask_pd(belowAtEnd) & 1) != 0;
#else
  for (int c = 2; c <= nn; ++c) {
    const int j = a.jlist[c];
    const double cost = costs.cost<kPowerOfTwo>(a.objective[j + 1], static_cast<std::uint64_t>(c - 1));
    a.perturbed[j + 1] = cost;
    steps.belowAtStart = steps.belowAtStart | (cost < -tolCost);
    const std::uint64_t step = cost < stepLimit ? 1 : 0;
    steps.entering += static_cast<std::int64_t>(step);
    const double range = a.tub[j];
    steps.blocked = steps.blocked | ((step != 0) & (range > lptol::HALF_INF));
    const double final = std::bit_cast<double>(std::bit_cast<std::uint64_t>(cost) ^ (step << 63));
    a.trow[c] = final;
    const auto mask = static_cast<unsigned>(0 - step);
    const int kind =
        static_cast<int>((static_cast<unsigned>(a.ksign[j]) ^ mask) + static_cast<unsigned>(step));
    a.ksign[j] = kind;
    a.ksignz[j] = kind;
    a.locz[j] = -c;
    if (step != 0) steps.constant = steps.constant + final * range;
    steps.belowAtEnd = steps.belowAtEnd | (final < -tolCostAfter);
  }
#endif
  return steps;
}

}  // namespace

void Dorvat::zeroFillTieList() {
  // The re-inversion's tie list as allocateReusing leaves it: sized and zero-filled. When it
  // has that size already, or its storage holds it (a fresh solver's list, in the solver's own
  // storage), only its elements are zeroed.
  static_assert(kReinvertTieListLength == 31);
  if (reinvertTies.size() == kReinvertTieListLength || reinvertTies.resizeInPlace(kReinvertTieListLength))
    zeroThirtyOneInts(reinvertTies.checkedRange(0, kReinvertTieListLength - 1));
  else
    reinvertTies.allocateReusing(kReinvertTieListLength);
}

Dorvat::DirectStart Dorvat::solveWithoutRowsDirect() {
  // The loads and switches the route covers: no row, integer column, target or free variable,
  // no trace (every step's text is left to the general steps), no parameter that lets a step
  // end the run at once.
  if (!(rowFreeRoute && directRowFreeRoute && plainRowFreeLoad && M == 0 && MM == 1 && N >= 1)) {
    return DirectStart::NotTaken;
  }
  if (AnyPrint || TempPrint || DebugPrint0 || DebugPrint1 || DualPrint || InvertPrint || FinalPrint) {
    return DirectStart::NotTaken;
  }
  if (!(TOLRHS >= 0) || LIMPIV < 0 || BIGRISK < 0 || MINEXCESS < 0 || PARAMSET < 0 || PARAMSET > 4) {
    return DirectStart::NotTaken;
  }
  // The re-inversion's parameter step comes before its attempt, which lists the columns by the
  // new PZERO3 (and keeps a working lower bound that lies within the new PZERO of its loaded
  // one): the route is declined when a column would be listed otherwise than the build lists it.
  const double tolRhsAfter = parameterStepTolRhs(PARAMSET);
  const double pzeroAfter = nanMin(1e-16, 0.0001 * (0.1 * tolRhsAfter));
  const double pzero3After = 3 * pzeroAfter;
  if (0 > pzeroAfter) return DirectStart::NotTaken;
  const double tolCostAfter = nanMax(1e-8, tolRhsAfter);

  // 1. buildStartTableau and presetWithoutRows: the counters and the column pass (each
  // coefficient read from cell j before the cell j + 1 it moves to is written), with the
  // snapshot of every unlisted column: the re-inversion leaves its kind (with the 100 a
  // negative range adds) and its LOCI of 0.
  FinalMIP = false;
  int* ksignz = KSIGNZ.checkedRange(1, N);
  int* locz = LOCZ.checkedRange(1, N);
  const double pzero = PZERO;
  const double pzero3 = PZERO3;
  bool relisted = false;  // a column the re-inversion would list otherwise
  // A column is listed otherwise when its range lies above one of the two PZERO3 and not
  // above the other. When the new one is not the larger (the usual case: 3e-16 after 3e-9),
  // that is an unlisted column whose range lies above the new one: a listed column's range
  // lies above both.
  auto columnPass = [&](auto newListingIsWider) {
    return buildRowFreeColumns([&](const RowFreeColumns& cols, int j, double range, bool listed) {
      if constexpr (!decltype(newListingIsWider)::value)
        relisted = relisted | (!(range < pzero) & ((range > pzero3After) != (range > pzero3)));
      if (!listed) {
        if constexpr (decltype(newListingIsWider)::value)
          relisted = relisted | (!(range < pzero) & (range > pzero3After));
        ksignz[j] = cols.ksign[j];
        locz[j] = 0;
      }
    });
  };
  const RowFreeColumns k =
      pzero3After <= pzero3 ? columnPass(std::true_type{}) : columnPass(std::false_type{});
  const int n = N;
  const int nn = NN;
  const double* tub = k.tub;
  int* ksign = k.ksign;
  const int* jlist = k.jlist;
  const double* objective = k.objective;
  double* trow = k.trow;
  // The rest of the build; a tableau without a listed column is left to the general steps.
  auto finishBuild = [this] {
    finishRowFreeBuild();
    NUMINVERT = 0;
    RISKFLAG = 0;
  };
  if (nn < 2) {
    finishBuild();
    return DirectStart::StartBuilt;
  }

  // 2. The listed columns: the perturbed cost (perturbLinearObjective's draw and operations),
  // the start test's counts, the bound step the primal route takes when the cost lies below
  // -TOLRHS (its sign bit and the kind's sign flipped, as the one-pass bound steps flip them),
  // the snapshot, and the objective constant of the re-inversion.
  double* perturbed = APERTURB.checkedRange(2, std::int64_t{n} + 1);
  const lprowfree::PerturbedCosts costs(rand.reserveDraws(static_cast<std::uint64_t>(nn - 1)), PtbMult);
  const double tolCost = TOLCOST;
  const double stepLimit = -TOLRHS;
  int zerosAtStart = 0;
  const ListedColumns listed{
      jlist, objective, perturbed, trow, tub, ksign, KSIGNZ.checkedRange(1, n), LOCZ.checkedRange(1, n)};
  const ListedSteps steps =
      costs.powerOfTwo
          ? perturbAndStep<true>(listed, nn, costs, tolCost, stepLimit, tolCostAfter, objective[1])
          : perturbAndStep<false>(listed, nn, costs, tolCost, stepLimit, tolCostAfter, objective[1]);
  const bool belowAtStart = steps.belowAtStart;
  const std::int64_t entering = steps.entering;
  const bool blocked = steps.blocked;
  const bool belowAtEnd = steps.belowAtEnd;
  const double constant = steps.constant;
  // The start test: dual feasible with at most 10 zero costs takes the dual route, on which no
  // bound step is taken.
  // A perturbed cost lies at least the smallest perturbation from zero (the coefficient's
  // product and the perturbation have the same sign, and a rounded sum of two numbers of one
  // sign is not smaller than either), so the zero costs are counted only when that smallest
  // perturbation lies within TOLCOST of zero; a final cost has the magnitude of its cost.
  if (!(costs.smallest() >= tolCost)) {
    for (int c = 2; c <= nn; ++c) zerosAtStart += std::fabs(trow[c]) < tolCost ? 1 : 0;
  }
  const bool dualRoute = !belowAtStart && zerosAtStart < 11;
  const bool declined = relisted || belowAtEnd || (dualRoute && entering > 0) ||
                        (!dualRoute && (blocked || entering >= LIMPIV || entering >= lptol::NO_PIVOT_LIMIT));
  if (declined) {
    // The bound steps taken back: row 1 and the kinds as the build leaves them.
    for (int c = 2; c <= nn; ++c) {
      const int j = jlist[c];
      const double cost = perturbed[j + 1];
      const std::uint64_t step = cost < stepLimit ? 1 : 0;
      trow[c] = cost;
      const auto mask = static_cast<unsigned>(0 - step);
      ksign[j] = static_cast<int>((static_cast<unsigned>(ksign[j]) ^ mask) + static_cast<unsigned>(step));
    }
    finishBuild();
    return DirectStart::StartBuilt;
  }
  finishBuild();

  // The route (runLpPhase): its bound steps' counts, or the dual simplex A's empty run.
  SolutionTrial = 1;
  if (!dualRoute) {
    ILN2 = LN2;
    IPIV += static_cast<int>(entering);
  }
  // The re-inversion (NewInvert2): the parameter step, one attempt in place and the dual
  // simplex A's empty run, then the final report.
  NotInReinvert = false;
  zeroFillTieList();
  parameterStep();
  resetRiskLimits();
  SOLVETRY = 1;
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  NUMINT = 0;
  X0GAP = nanMax(X0GAP, perturbationGapFloor());
  trow[1] = constant;
  RISKERR = 0;
  INCPIV = 0;
  IDUFEAS = 1;
  JJ = 2;
  NFEAS = 2;
  X0_LP = constant;
  STORELP = true;
  // Every column is nonbasic, continuous and without a partner (a plain load without free
  // variables leaves MATE zero), and the working columns are the user variables.
  if (ORIG_N == n && !MipSolSaved)
    wrapupPlainRowFree(ksign, tub, k.plb, k.pub);
  else
    Wrapup();
  NotInReinvert = true;
  // reinvertAndMark.
  RISKFLAG = 2;
  TRACKPIV = IPIV;
  return DirectStart::Solved;
}

}  // namespace vantorel
