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
#include <immintrin.h>
#endif

#include "lp/Dorvat.h"
#include "lp/DorvatRowFreeColumns.h"
#include "lp/LpRowUpdate.h"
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

// The baseline pass (see DorvatRowFreeColumns.h): one place at a time, without a branch on the
// data. The multiplier's form is fixed by kPowerOfTwo. The stepped columns' terms are kept in
// runs of up to kTermRun columns and each run's terms then added in that order, and the tests
// are gathered in lane masks: which columns step follows the random costs.
template <bool kPowerOfTwo>
lprowfree::ListedSteps baselineSteps(const lprowfree::ListedColumns& a, int nn,
                                     const lprowfree::PerturbedCosts& costs,
                                     const lprowfree::ListedLimits& limits, double constant) {
  lprowfree::ListedSteps steps{false, false, false, 0, constant};
#if defined(__x86_64__)
  constexpr int kTermRun = 64;
  double terms[kTermRun];
  const __m128d signBit = _mm_set_sd(-0.0);
  const __m128d zero = _mm_setzero_pd();
  const __m128d one = _mm_set_sd(1.0);
  const __m128d multiplier = _mm_set_sd(costs.multiplier);
  const __m128d scale = _mm_set_sd(kPowerOfTwo ? costs.reciprocal : costs.multiplier);
  const __m128d startLimit = _mm_set_sd(-limits.tolCost);
  const __m128d limit = _mm_set_sd(limits.stepLimit);
  const __m128d unbounded = _mm_set_sd(lptol::HALF_INF);
  const __m128d endLimit = _mm_set_sd(-limits.tolCostAfter);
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
    steps.belowAtStart = steps.belowAtStart | (cost < -limits.tolCost);
    const std::uint64_t step = cost < limits.stepLimit ? 1 : 0;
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
    steps.belowAtEnd = steps.belowAtEnd | (final < -limits.tolCostAfter);
  }
#endif
  return steps;
}

#if defined(__x86_64__)

// The low 64 bits of each lane's product with the constant whose low and high 32-bit halves
// stand in the lanes of low and high: lo(z) * lo(C) + ((hi(z) * lo(C) + lo(z) * hi(C)) << 32),
// wrapping as the 64-bit multiplication does.
__attribute__((target("avx2"))) inline __m256i avx2MultiplyLow(__m256i z, __m256i low, __m256i high) {
  const __m256i cross =
      _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(z, 32), low), _mm256_mul_epu32(z, high));
  return _mm256_add_epi64(_mm256_mul_epu32(z, low), _mm256_slli_epi64(cross, 32));
}

// 1 + unitDraw for the four states of z (NumberEngine::mix, then its top 53 bits scaled by
// 2^-53 and 1 added), in lanes. The draw is m * 2^-53 exactly (m = the mixed value's top 53
// bits), and 1 + m * 2^-53 in [1, 2] rounds to a multiple of 2^-52: with q = m >> 1 and r its
// low bit, it is 1 + q * 2^-52 when r is 0 and, when r is 1 (halfway), the even one of q and
// q + 1 (q + 1 when q is odd). That value's bits are those of 1.0 plus q + (r & q & 1), 2.0
// included (q + 1 = 2^52 carries into the exponent).
struct Avx2Mix {
  __m256i firstLow, firstHigh, secondLow, secondHigh, lowBit, oneBits;
};

__attribute__((target("avx2"))) inline __m256d avx2OnePlusDraw(__m256i z, const Avx2Mix& k) {
  z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 30));
  z = avx2MultiplyLow(z, k.firstLow, k.firstHigh);
  z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 27));
  z = avx2MultiplyLow(z, k.secondLow, k.secondHigh);
  z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
  const __m256i q = _mm256_srli_epi64(z, 12);
  const __m256i up = _mm256_and_si256(_mm256_and_si256(_mm256_srli_epi64(z, 11), q), k.lowBit);
  return _mm256_castsi256_pd(_mm256_add_epi64(_mm256_add_epi64(q, up), k.oneBits));
}

// The low 32 bits of each 64-bit lane of a lane mask, as four 32-bit lane masks.
__attribute__((target("avx2"))) inline __m128i avx2NarrowMask(__m256d mask) {
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(_mm256_castpd256_pd128(mask)),
                                         _mm_castpd_ps(_mm256_extractf128_pd(mask, 1)),
                                         _MM_SHUFFLE(2, 0, 2, 0)));
}

// The AVX2 pass: places c..c + 3 at a time, each lane the baseline's operations on its place.
// Four listed columns side by side (jlist[c + 3] - jlist[c] == 3, the list rising) are read and
// written as vectors, others lane by lane; a last group of fewer than four places takes lanes
// 0..count - 1 (the other lanes repeat place c's column and are neither written nor counted).
// Each lane's term is added to the constant in place order, a lane that does not step adding
// -0.0 (x + -0.0 is x for every x, either zero and NaN included).
template <bool kPowerOfTwo>
class Avx2ListedPass {
 public:
  __attribute__((target("avx2")))
  Avx2ListedPass(const lprowfree::ListedColumns& a, const lprowfree::PerturbedCosts& costs,
                 const lprowfree::ListedLimits& limits, double constant)
      : jlist(a.jlist),
        objective(a.objective + 1),
        perturbed(a.perturbed + 1),
        trow(a.trow),
        tub(a.tub),
        ksign(a.ksign),
        ksignz(a.ksignz),
        locz(a.locz),
        multiplier(_mm256_set1_pd(costs.multiplier)),
        scale(_mm256_set1_pd(kPowerOfTwo ? costs.reciprocal : costs.multiplier)),
        startLimit(_mm256_set1_pd(-limits.tolCost)),
        limit(_mm256_set1_pd(limits.stepLimit)),
        endLimit(_mm256_set1_pd(-limits.tolCostAfter)),
        states(_mm256_setr_epi64x(static_cast<long long>(costs.start + kGamma),
                                  static_cast<long long>(costs.start + 2 * kGamma),
                                  static_cast<long long>(costs.start + 3 * kGamma),
                                  static_cast<long long>(costs.start + 4 * kGamma))),
        places(_mm_setr_epi32(-2, -3, -4, -5)),
        belowAtStart(_mm256_setzero_pd()),
        blocked(_mm256_setzero_pd()),
        belowAtEnd(_mm256_setzero_pd()),
        sum(constant) {}

  // Places c..c + 3, all of them listed.
  __attribute__((target("avx2"))) void group(int c) {
    const int j0 = jlist[c];
    if (jlist[c + 3] - j0 == 3) {
      const Lanes l =
          lanes(_mm256_loadu_pd(objective + j0), _mm256_loadu_pd(tub + j0),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(ksign + j0)), _mm256_setzero_pd());
      _mm256_storeu_pd(perturbed + j0, l.cost);
      _mm256_storeu_pd(trow + c, l.final);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ksign + j0), l.kinds);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ksignz + j0), l.kinds);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(locz + j0), places);
    } else {
      const int j1 = jlist[c + 1];
      const int j2 = jlist[c + 2];
      const int j3 = jlist[c + 3];
      const Lanes l = lanes(_mm256_setr_pd(objective[j0], objective[j1], objective[j2], objective[j3]),
                            _mm256_setr_pd(tub[j0], tub[j1], tub[j2], tub[j3]),
                            _mm_setr_epi32(ksign[j0], ksign[j1], ksign[j2], ksign[j3]), _mm256_setzero_pd());
      const __m128d lowCosts = _mm256_castpd256_pd128(l.cost);
      const __m128d highCosts = _mm256_extractf128_pd(l.cost, 1);
      _mm_storel_pd(perturbed + j0, lowCosts);
      _mm_storeh_pd(perturbed + j1, lowCosts);
      _mm_storel_pd(perturbed + j2, highCosts);
      _mm_storeh_pd(perturbed + j3, highCosts);
      _mm256_storeu_pd(trow + c, l.final);
      storeLane(j0, l.kinds, _mm_cvtsi128_si32(places));
      storeLane(j1, _mm_srli_si128(l.kinds, 4), _mm_extract_epi32(places, 1));
      storeLane(j2, _mm_srli_si128(l.kinds, 8), _mm_extract_epi32(places, 2));
      storeLane(j3, _mm_srli_si128(l.kinds, 12), _mm_extract_epi32(places, 3));
    }
    advance();
  }

  // The last places c..c + count - 1 (count 1..3).
  __attribute__((target("avx2"))) void tail(int c, int count) {
    const int j[4] = {jlist[c], count > 1 ? jlist[c + 1] : jlist[c], count > 2 ? jlist[c + 2] : jlist[c],
                      jlist[c]};
    const __m256d unused =
        _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setr_epi64x(1, 2, 3, 4), _mm256_set1_epi64x(count)));
    const Lanes l = lanes(_mm256_setr_pd(objective[j[0]], objective[j[1]], objective[j[2]], objective[j[3]]),
                          _mm256_setr_pd(tub[j[0]], tub[j[1]], tub[j[2]], tub[j[3]]),
                          _mm_setr_epi32(ksign[j[0]], ksign[j[1]], ksign[j[2]], ksign[j[3]]), unused);
    alignas(32) double costLanes[4];
    alignas(32) double finalLanes[4];
    alignas(16) int kindLanes[4];
    alignas(16) int placeLanes[4];
    _mm256_store_pd(costLanes, l.cost);
    _mm256_store_pd(finalLanes, l.final);
    _mm_store_si128(reinterpret_cast<__m128i*>(kindLanes), l.kinds);
    _mm_store_si128(reinterpret_cast<__m128i*>(placeLanes), places);
    for (int k = 0; k < count; ++k) {
      perturbed[j[k]] = costLanes[k];
      trow[c + k] = finalLanes[k];
      ksign[j[k]] = kindLanes[k];
      ksignz[j[k]] = kindLanes[k];
      locz[j[k]] = placeLanes[k];
    }
  }

  __attribute__((target("avx2"))) lprowfree::ListedSteps steps() const {
    return {_mm256_movemask_pd(belowAtStart) != 0, _mm256_movemask_pd(blocked) != 0,
            _mm256_movemask_pd(belowAtEnd) != 0, entering, sum};
  }

 private:
  static constexpr std::uint64_t kGamma = NumberEngine::kGoldenGamma;
  static constexpr std::uint64_t kFirst = NumberEngine::kMixFirst;
  static constexpr std::uint64_t kSecond = NumberEngine::kMixSecond;

  struct Lanes {
    __m256d cost, final;
    __m128i kinds;
  };

  // The four lanes' cost, final cost and kind, with their tests and terms taken; the lanes set
  // in unused are neither tested nor counted nor summed.
  __attribute__((target("avx2"))) Lanes lanes(__m256d coef, __m256d range, __m128i kinds, __m256d unused) {
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d onePlusDraw = avx2OnePlusDraw(
        states, Avx2Mix{_mm256_set1_epi64x(static_cast<long long>(kFirst & 0xFFFFFFFFu)),
                        _mm256_set1_epi64x(static_cast<long long>(kFirst >> 32)),
                        _mm256_set1_epi64x(static_cast<long long>(kSecond & 0xFFFFFFFFu)),
                        _mm256_set1_epi64x(static_cast<long long>(kSecond >> 32)), _mm256_set1_epi64x(1),
                        _mm256_set1_epi64x(static_cast<long long>(0x3FF0000000000000ULL))});
    __m256d d = kPowerOfTwo ? _mm256_mul_pd(onePlusDraw, scale) : _mm256_div_pd(onePlusDraw, scale);
    d = _mm256_xor_pd(d, _mm256_and_pd(_mm256_cmp_pd(coef, _mm256_setzero_pd(), _CMP_LT_OQ), signBit));
    Lanes l;
    l.cost = _mm256_add_pd(_mm256_mul_pd(coef, multiplier), d);
    const __m256d stepMask = _mm256_cmp_pd(l.cost, limit, _CMP_LT_OQ);
    l.final = _mm256_xor_pd(l.cost, _mm256_and_pd(stepMask, signBit));
    const __m128i stepped = avx2NarrowMask(stepMask);
    l.kinds = _mm_sub_epi32(_mm_xor_si128(kinds, stepped), stepped);
    const __m256d counted = _mm256_andnot_pd(unused, stepMask);
    belowAtStart =
        _mm256_or_pd(belowAtStart, _mm256_andnot_pd(unused, _mm256_cmp_pd(l.cost, startLimit, _CMP_LT_OQ)));
    belowAtEnd =
        _mm256_or_pd(belowAtEnd, _mm256_andnot_pd(unused, _mm256_cmp_pd(l.final, endLimit, _CMP_LT_OQ)));
    blocked = _mm256_or_pd(
        blocked, _mm256_and_pd(counted, _mm256_cmp_pd(range, _mm256_set1_pd(lptol::HALF_INF), _CMP_GT_OQ)));
    entering += std::popcount(static_cast<unsigned>(_mm256_movemask_pd(counted)));
    // The terms of the columns that step, -0.0 for the others, added in place order.
    const __m256d terms = _mm256_or_pd(_mm256_and_pd(counted, _mm256_mul_pd(l.final, range)),
                                       _mm256_andnot_pd(counted, signBit));
    const __m128d lowTerms = _mm256_castpd256_pd128(terms);
    const __m128d highTerms = _mm256_extractf128_pd(terms, 1);
    sum = sum + _mm_cvtsd_f64(lowTerms);
    sum = sum + _mm_cvtsd_f64(_mm_unpackhi_pd(lowTerms, lowTerms));
    sum = sum + _mm_cvtsd_f64(highTerms);
    sum = sum + _mm_cvtsd_f64(_mm_unpackhi_pd(highTerms, highTerms));
    return l;
  }

  __attribute__((target("avx2"))) void storeLane(int j, __m128i kinds, int place) {
    const int kind = _mm_cvtsi128_si32(kinds);
    ksign[j] = kind;
    ksignz[j] = kind;
    locz[j] = place;
  }

  __attribute__((target("avx2"))) void advance() {
    states = _mm256_add_epi64(states, _mm256_set1_epi64x(static_cast<long long>(4 * kGamma)));
    places = _mm_add_epi32(places, _mm_set1_epi32(-4));
  }

  const int* jlist;
  const double* objective;  // objective[j] is the coefficient of column j
  double* perturbed;        // perturbed[j] is the perturbed cost of column j
  double* trow;
  const double* tub;
  int* ksign;
  int* ksignz;
  int* locz;
  __m256d multiplier, scale, startLimit, limit, endLimit;
  __m256i states;  // the states of the group's draws, c - 1 .. c + 2
  __m128i places;  // -c .. -(c + 3)
  __m256d belowAtStart, blocked, belowAtEnd;
  std::int64_t entering = 0;
  double sum;
};

template <bool kPowerOfTwo>
__attribute__((target("avx2"))) lprowfree::ListedSteps avx2Steps(const lprowfree::ListedColumns& a, int nn,
                                                                 const lprowfree::PerturbedCosts& costs,
                                                                 const lprowfree::ListedLimits& limits,
                                                                 double constant) {
  Avx2ListedPass<kPowerOfTwo> pass(a, costs, limits, constant);
  int c = 2;
  for (; c + 3 <= nn; c += 4) pass.group(c);
  if (c <= nn) pass.tail(c, nn - c + 1);
  return pass.steps();
}

#endif

}  // namespace

namespace lprowfree {

ListedSteps perturbAndStepBaseline(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                                   const ListedLimits& limits, double constant) {
  return costs.powerOfTwo ? baselineSteps<true>(a, nn, costs, limits, constant)
                          : baselineSteps<false>(a, nn, costs, limits, constant);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) ListedSteps perturbAndStepAvx2(const ListedColumns& a, int nn,
                                                               const PerturbedCosts& costs,
                                                               const ListedLimits& limits, double constant) {
  return costs.powerOfTwo ? avx2Steps<true>(a, nn, costs, limits, constant)
                          : avx2Steps<false>(a, nn, costs, limits, constant);
}
#else
ListedSteps perturbAndStepAvx2(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                               const ListedLimits& limits, double constant) {
  return perturbAndStepBaseline(a, nn, costs, limits, constant);
}
#endif

ListedSteps perturbAndStep(const ListedColumns& a, int nn, const PerturbedCosts& costs,
                           const ListedLimits& limits, double constant) {
  return lprowupdate::avx2Supported() ? perturbAndStepAvx2(a, nn, costs, limits, constant)
                                      : perturbAndStepBaseline(a, nn, costs, limits, constant);
}

}  // namespace lprowfree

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
  const lprowfree::ListedColumns listed{
      jlist, objective, perturbed, trow, tub, ksign, KSIGNZ.checkedRange(1, n), LOCZ.checkedRange(1, n)};
  const lprowfree::ListedSteps steps =
      lprowfree::perturbAndStep(listed, nn, costs, {tolCost, stepLimit, tolCostAfter}, objective[1]);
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
