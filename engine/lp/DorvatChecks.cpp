// Dorvat: the checks around a solve that look at the user's problem rather than the tableau:
// clamping the user bounds into the solver's number range, the final result check that fills
// BestSolution and the result code, and the debugging sanity check of the final solution.
#include <cassert>
#include <cmath>
#include <iostream>
#include <iterator>
#include <string>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "log/Format.h"
#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "lp/LpUserBounds.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::CheckVariables() {
  // Clamps every variable's bounds (lpbounds::clampUserBounds). A variable with an infinite
  // bound keeps its finite bound: the working problem measures it from there (see
  // copyUserProblem). The solve refuses NaN bounds before this runs. A target value is pulled
  // back to +-2^50 where a bound is infinite or both bounds moved.
  const double inf = lptol::INF;
  auto clampTarget = [this, inf](int j) {
    if (!m_TargetValueSet) return;
    if (m_TargetValue[j] > inf) m_TargetValue[j] = inf;
    if (m_TargetValue[j] < -inf) m_TargetValue[j] = -inf;
  };
  const int n = m_NumberOfVariables;
  double* lower = m_LowerBounds.checkedRange(1, n);
  double* upper = m_UpperBounds.checkedRange(1, n);
  for (int j = 1; j <= n; ++j) {
    const lpbounds::ClampedRange clamped = lpbounds::clampUserBounds(lower[j], upper[j], m_Integer[j]);
    if (clamped == lpbounds::ClampedRange::infinite || clamped == lpbounds::ClampedRange::bothMoved)
      clampTarget(j);
  }
}

void Dorvat::SanityCheck() {
  if (!m_debug) return;
  if (m_NumberOfVariables != userVariables) std::cout << "ERROR: Number of Variables" << '\n';
  if (m_NumberOfConstraints != M) std::cout << "ERROR: Number of Constraints" << '\n';
  std::cout << "Resulting Variable Values" << '\n';
  for (int j = 1; j <= m_NumberOfVariables; ++j) std::cout << Format::formatSmallDouble(12, BestSolution[j]);
  std::cout << '\n';
  for (int i = 1; i <= m_NumberOfConstraints; ++i) {
    const LpArray<double>& row = m_ConstraintCoefficient[i];
    double lhs = 0.0;
    for (int j = 1; j <= m_NumberOfVariables; ++j) lhs += row[j] * BestSolution[j];
    const double rhs = m_ConstraintRHS[i];
    const int type = m_ConstraintTypes[i];
    if (type == 0 && lhs > rhs)
      std::cout << "LE " << i << " constraint infeasible by " << formatDouble(lhs - rhs) << '\n';
    else if (type == 2 && lhs < rhs)
      std::cout << "GE " << i << " constraint infeasible by " << formatDouble(rhs - lhs) << '\n';
    else if (type == 1 && (lhs < rhs || lhs > rhs))  // a NaN left-hand side prints nothing
      std::cout << "EQ " << i << " constraint infeasible by " << formatDouble(std::fabs(lhs - rhs)) << '\n';
  }
}

namespace {

#if defined(__x86_64__)
// Whether every column 1..n is a continuous user variable without a partner and with its own
// sign: partner 0, sign above 0 and a kind other than 2 and -2. Four columns at a time (each
// lane the tail loop's comparisons), without a branch on any column.
bool everyColumnPlain(const int* partners, const int* signs, const int* kinds, int n) {
  int j = 1;
  const __m128i zero = _mm_setzero_si128();
  const __m128i two = _mm_set1_epi32(2);
  const __m128i minusTwo = _mm_set1_epi32(-2);
  __m128i plain = _mm_set1_epi32(-1);
  for (; j + 3 <= n; j += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(partners + j));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + j));
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + j));
    const __m128i integer = _mm_or_si128(_mm_cmpeq_epi32(k, two), _mm_cmpeq_epi32(k, minusTwo));
    plain = _mm_and_si128(
        plain, _mm_andnot_si128(integer, _mm_and_si128(_mm_cmpeq_epi32(p, zero), _mm_cmpgt_epi32(s, zero))));
  }
  bool every = _mm_movemask_epi8(plain) == 0xFFFF;
  for (; j <= n; ++j) every &= partners[j] == 0 && signs[j] > 0 && kinds[j] != 2 && kinds[j] != -2;
  return every;
}

// Whether every sign of columns 1..n is above 0 (everyColumnPlain's sign test alone), four
// columns at a time.
bool everySignPositive(const int* signs, int n) {
  int j = 1;
  const __m128i zero = _mm_setzero_si128();
  __m128i positive = _mm_set1_epi32(-1);
  for (; j + 3 <= n; j += 4)
    positive = _mm_and_si128(
        positive, _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(signs + j)), zero));
  bool every = _mm_movemask_epi8(positive) == 0xFFFF;
  for (; j <= n; ++j) every &= signs[j] > 0;
  return every;
}
#endif

#if defined(__x86_64__)
// The result check of continuous columns without debug lines: each value clamped into its
// bounds and stored back, and the value to report (the lower bound where both lie within
// TOLBOD of zero). pair takes two columns at a time (the bounds by maxpd and minpd, each lane
// the scalar tests' value: see checkResultValues), single one column by the scalar tests.
class ContinuousCheck {
 public:
  explicit ContinuousCheck(double tolbod)
      : tolbod_(tolbod),
        tolerance_(_mm_set1_pd(tolbod)),
        magnitudeBits_(_mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF))) {}

  __m128d pair(const double* plb, const double* pub, double* testsol, int j) const {
    const __m128d lower = _mm_loadu_pd(plb + j);
    const __m128d upper = _mm_loadu_pd(pub + j);
    const __m128d v = _mm_min_pd(upper, _mm_max_pd(lower, _mm_loadu_pd(testsol + j)));
    _mm_storeu_pd(testsol + j, v);
    const __m128d atZero = _mm_and_pd(_mm_cmple_pd(_mm_and_pd(v, magnitudeBits_), tolerance_),
                                      _mm_cmplt_pd(_mm_and_pd(lower, magnitudeBits_), tolerance_));
    return _mm_or_pd(_mm_and_pd(atZero, lower), _mm_andnot_pd(atZero, v));
  }

  double single(const double* plb, const double* pub, double* testsol, int j) const {
    if (testsol[j] < plb[j]) testsol[j] = plb[j];
    if (testsol[j] > pub[j]) testsol[j] = pub[j];
    const double v = testsol[j];
    const double lower = plb[j];
    const bool atZero = (std::fabs(v) <= tolbod_) & (std::fabs(lower) < tolbod_);
    return atZero ? lower : v;
  }

 private:
  double tolbod_;
  __m128d tolerance_;
  __m128d magnitudeBits_;
};
#endif

// A debug line of the result check: label, variable, its value, the relation and the value it
// was held against.
[[gnu::cold, gnu::noinline]] void printValueError(const char* label, int j, double value,
                                                  const char* relation, double other) {
  std::cout << label << j << ": " << Format::formatSmallDouble(10, value) << relation
            << Format::formatSmallDouble(0, other) << '\n';
}

}  // namespace

int Dorvat::checkResultValues(double* testsol, double* best, const double* plb, const double* pub,
                              const int* ksign) {
  // Columns 1..ORIG_N of the working arrays, whose ranges SetAndCheck has checked. The loop
  // keeps its index, the count and the switches in locals and writes its debug lines out of
  // line.
  const int n = ORIG_N;
  const bool debug = m_debug;
  const double tolbod = TOLBOD;
  auto check = [=](int j) {
    if (testsol[j] < plb[j]) {
      if (debug) printValueError("LOWER BOUND ERROR ", j, testsol[j], "<", plb[j]);
      testsol[j] = plb[j];
    }
    if (testsol[j] > pub[j]) {
      if (debug) printValueError("UPPERBOUND ERROR ", j, testsol[j], ">", pub[j]);
      testsol[j] = pub[j];
    }
    const double v = testsol[j];
    if (std::abs(ksign[j]) == 2) {
      // Nearest integer, halves away from zero, limited to the 32-bit range (NaN gives 0).
      const double r = static_cast<double>(toInt32(std::round(v)));
      if (r != v && debug) printValueError("INTEGER ERROR ", j, v, "!=", r);
      best[j] = r;
    } else {
      // A value and lower bound both within TOLBOD of zero report the bound. |v| <= TOLBOD is
      // -TOLBOD <= v <= TOLBOD for every v and TOLBOD (both false for a NaN), and likewise
      // for the strict bound; the two tests are combined without a short cut and the value
      // selected, since which variables lie at a zero bound follows no pattern a branch
      // could predict.
      const double lower = plb[j];
      const bool atZero = (std::fabs(v) <= tolbod) & (std::fabs(lower) < tolbod);
      if (debug && atZero && v != lower) printValueError("ZERO ERROR ", j, v, "!=", lower);
      best[j] = atZero ? lower : v;
    }
  };
  int j = 1;
  // The first user variable that the map back still has to map.
  int unmapped = 1;
#if defined(__x86_64__)
  // Without debug lines, two variables at a time, continuous ones by the same comparisons with
  // each lane's result selected by its mask (a value left as it is is stored again
  // unchanged). The bounds are taken by maxpd(lower, v), which is lower > v ? lower : v, and
  // minpd(upper, v), which is upper < v ? upper : v: the scalar tests' values for every
  // input (a NaN on either side keeps v, a zero of either sign stays). When every working column is a user
  // variable's, each variable without a partner is mapped back as soon as its value is final: the map reads
  // only its own value and sign, so it gives what the map back after the loop gives. From the first variable
  // with a partner on, the loop only checks and the map back maps in its order.
  if (!debug) {
    const __m128i two = _mm_set1_epi32(2);
    const __m128i minusTwo = _mm_set1_epi32(-2);
    auto select = [](__m128d mask, __m128d a, __m128d b) {
      return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    };
    // A pair of continuous variables: each value clamped into its bounds and stored back, and
    // the value to report (the lower bound where both lie within the tolerance of zero).
    const ContinuousCheck continuous(tolbod);
    auto checkContinuousPair = [&](int j) { return continuous.pair(plb, pub, testsol, j); };
    // Whether either of the pair's kinds is integer (|KSIGN| = 2).
    auto anyInteger = [two, minusTwo](const int* kinds) {
      const __m128i k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kinds));
      return (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi32(k, two), _mm_cmpeq_epi32(k, minusTwo))) &
              0xFF) != 0;
    };
    if (n == userVariables && n >= 1 && userPartner.size() > n && userSign.size() > n) {
      const int* partners = userPartner.checkedRange(1, n);
      const int* signs = userSign.checkedRange(1, n);
      const __m128i zero = _mm_setzero_si128();
      for (; j + 1 <= n; j += 2) {
        // One test for the usual pair: no partner and no integer kind.
        const __m128i partnerPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(partners + j));
        const __m128i kindPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ksign + j));
        const __m128i integer =
            _mm_or_si128(_mm_cmpeq_epi32(kindPair, two), _mm_cmpeq_epi32(kindPair, minusTwo));
        const __m128i noPartner = _mm_cmpeq_epi32(partnerPair, zero);
        __m128d value;
        if ((_mm_movemask_epi8(_mm_andnot_si128(integer, noPartner)) & 0xFF) != 0xFF) {
          if ((_mm_movemask_epi8(noPartner) & 0xFF) != 0xFF) break;
          check(j);
          check(j + 1);
          value = _mm_loadu_pd(best + j);
        } else {
          value = checkContinuousPair(j);
        }
        // The map back: the value where the sign is positive, 0 - value elsewhere (which
        // keeps a zero positive).
        const __m128i signPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(signs + j));
        const __m128i positive32 = _mm_cmpgt_epi32(signPair, zero);
        const __m128d positive = _mm_castsi128_pd(_mm_unpacklo_epi32(positive32, positive32));
        _mm_storeu_pd(best + j, select(positive, value, _mm_sub_pd(_mm_setzero_pd(), value)));
      }
      if (j == n && partners[j] == 0) {
        check(j);
        if (!(signs[j] > 0)) best[j] = 0.0 - best[j];
        ++j;
      }
      unmapped = j;
    }
    for (; j + 1 <= n; j += 2) {
      if (anyInteger(ksign + j)) {
        check(j);
        check(j + 1);
        continue;
      }
      _mm_storeu_pd(best + j, checkContinuousPair(j));
    }
  }
#endif
  for (; j <= n; ++j) check(j);
  return unmapped;
}

void Dorvat::SetAndCheck(int lpOnly, [[maybe_unused]] bool noPartnerOrIntegerColumn) {
  if (m_debug) std::cout << '\n' << " *** Launch SetAndCheck ***" << '\n';
  // An integer problem without an incumbent has failed, whatever its end state.
  if (lpOnly == 0 && INTEG == 1 && !MipSolSaved) {
    if (m_debug) std::cout << "  MIP PROBLEM HAS NO FEASIBLE INTEGER SOLUTIONS" << '\n';
    m_Result = static_cast<int>(LpResultCode::Failed);
    return;
  }
  BestSolution[0] = TESTSOL[0];
  // Columns 1..ORIG_N of the working arrays, checked once.
  const int n = ORIG_N;
  double* testsol = TESTSOL.checkedRange(1, n);
  double* best = BestSolution.checkedRange(1, n);
  const double* plb = PLB.checkedRange(1, n);
  const double* pub = PUB.checkedRange(1, n);
  const int* ksign = KSIGN.checkedRange(1, n);
  // The first user variable that the map back below still has to map (0: none checked yet).
  int unmapped = 0;
#if defined(__x86_64__)
  // The usual end: every working column a continuous user variable without a partner and with
  // its own sign (one pass over the maps tells), no debug line. Each pair is only clamped and
  // tested for zero and the map back keeps its values: what the general pass gives such a
  // problem. A caller that knows no column to have a partner or an integer kind leaves only
  // the signs to test (builds with assertions hold it to what it knows).
  if (!m_debug && n == userVariables && n >= 1 && userPartner.size() > n && userSign.size() > n) {
    const int* partners = userPartner.checkedRange(1, n);
    const int* signs = userSign.checkedRange(1, n);
    assert(!noPartnerOrIntegerColumn ||
           everyColumnPlain(partners, signs, ksign, n) == everySignPositive(signs, n));
    if (noPartnerOrIntegerColumn ? everySignPositive(signs, n)
                                 : everyColumnPlain(partners, signs, ksign, n)) {
      const ContinuousCheck pairs(TOLBOD);
      int j = 1;
      for (; j + 1 <= n; j += 2) _mm_storeu_pd(best + j, pairs.pair(plb, pub, testsol, j));
      if (j == n) best[j] = pairs.single(plb, pub, testsol, j);
      unmapped = n + 1;
    }
  }
#endif
  // Any other end (and every end with debug lines) takes the general pass, out of line.
  if (unmapped == 0) unmapped = checkResultValues(testsol, best, plb, pub, ksign);
  LoopI = (n >= 1 ? n : 0) + 1;
  // Nothing is left to map back (and no column to clear) when the pass has mapped every user
  // variable and every working column is a user variable's.
  if (unmapped <= userVariables || userVariables < ORIG_N) mapBackToUserVariables(unmapped);
  if (m_debug)
    std::cout << "Run = " << runCount.load(std::memory_order_relaxed) << ", NFEAS = " << NFEAS
              << ", IPIV = " << IPIV << ", X0GAP = " << formatDouble(X0GAP) << '\n';
  // The code of each end state: optimal or an incumbent (2, 3), unbounded or stopped (-1, 1),
  // infeasible otherwise; looked up by NFEAS + 1 (in unsigned arithmetic, so that every other
  // value falls outside the table).
  static constexpr LpResultCode kEndStateCodes[] = {
      LpResultCode::UnboundedOrStopped, LpResultCode::Infeasible, LpResultCode::UnboundedOrStopped,
      LpResultCode::Solved, LpResultCode::Solved};
  const unsigned endState = static_cast<unsigned>(NFEAS) + 1u;
  const LpResultCode code =
      endState < std::size(kEndStateCodes) ? kEndStateCodes[endState] : LpResultCode::Infeasible;
  m_Result = static_cast<int>(code);
  if (IPIV > LIMPIV) m_Result += 10;
  if (DoSanityCheck) SanityCheck();
}

namespace {

// The end check's allowance at a bound or right-hand side: TOLRHS * max(1, |magnitude|).
// Written as a comparison, which gives fmax's value for every magnitude (NaN included: it
// compares false and gives 1) without a library call; the larger of |magnitude| and 1 is
// taken by the processor's maximum where there is one: maxsd(a, b) is a > b ? a : b, the
// comparison's own value for every input (NaN gives 1), without a branch on bounds that are
// below 1 for some variables and above for others.
double endCheckAllowance(double magnitude) {
  const double size = std::fabs(magnitude);
#if defined(__x86_64__)
  return lptol::TOLRHS * _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(size), _mm_set_sd(1.0)));
#else
  return lptol::TOLRHS * (size > 1.0 ? size : 1.0);
#endif
}

// Whether any of x[1..n] breaks the end check's lower bound lower[j] or upper bound
// upper[j]. Two values at a time where the processor has SSE2: each lane takes the scalar
// test's operations (magnitude, maximum with 1 by maxpd, whose a > b ? a : b is maxsd's,
// product, difference and comparison), each rounded alone as the scalar code rounds them.
bool anyBreaksEndCheckBounds(const double* x, const double* lower, const double* upper, int n) {
  auto breaks = [](double v, double lb, double ub) {
    return !(v >= lb - endCheckAllowance(lb)) | !(v <= ub + endCheckAllowance(ub));
  };
  int j = 1;
  bool broken = false;
#if defined(__x86_64__)
  const __m128d tol = _mm_set1_pd(lptol::TOLRHS);
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d magnitudeBits = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m128d fails = _mm_setzero_pd();
  for (; j + 1 <= n; j += 2) {
    const __m128d v = _mm_loadu_pd(x + j);
    const __m128d lb = _mm_loadu_pd(lower + j);
    const __m128d ub = _mm_loadu_pd(upper + j);
    const __m128d lowAllowance = _mm_mul_pd(tol, _mm_max_pd(_mm_and_pd(lb, magnitudeBits), one));
    const __m128d highAllowance = _mm_mul_pd(tol, _mm_max_pd(_mm_and_pd(ub, magnitudeBits), one));
    // !(v >= lb - a) and !(v <= ub + a): the not-greater-or-equal and not-less-or-equal
    // comparisons, true for NaN as the negated scalar ones are.
    fails = _mm_or_pd(fails, _mm_cmpnge_pd(v, _mm_sub_pd(lb, lowAllowance)));
    fails = _mm_or_pd(fails, _mm_cmpnle_pd(v, _mm_add_pd(ub, highAllowance)));
  }
  broken = _mm_movemask_pd(fails) != 0;
#endif
  for (; j <= n; ++j) broken = broken | breaks(x[j], lower[j], upper[j]);
  return broken;
}

}  // namespace

void Dorvat::mapBackToUserVariables(int from) {
  // Each user variable reads only its own working column and its own partner (after the
  // user variables), so the values are rewritten in place; 0 - y keeps a zero positive.
  // The maps and the user variables' values are checked once for the pass; a partner's value
  // is read with its own check.
  const int n = userVariables;
  if (n >= from) {
    const int* partners = userPartner.checkedRange(from, n);
    const int* signs = userSign.checkedRange(from, n);
    double* best = BestSolution.checkedRange(from, n);
    for (int j = from; j <= n; ++j) {
      const int partner = partners[j];
      if (signs[j] > 0 && partner == 0) continue;
      double x = signs[j] > 0 ? best[j] : 0.0 - best[j];
      if (partner != 0) x -= BestSolution[partner];
      best[j] = x;
    }
  }
  for (int j = userVariables + 1; j <= ORIG_N; ++j) BestSolution[j] = 0.0;
}

bool Dorvat::reportedPointBreaksBounds() const {
  const int n = m_NumberOfVariables;
  return anyBreaksEndCheckBounds(BestSolution.checkedRange(1, n), m_LowerBounds.checkedRange(1, n),
                                 m_UpperBounds.checkedRange(1, n), n);
}

bool Dorvat::reportedPointMeetsBoundsByConstruction() const {
  // The direct route solves only a plain load without rows: every variable continuous and
  // its own working column, with the clamped bounds lb <= ub and working bounds PLB = lb,
  // PUB = ub (sign 1) or, for an infinite lb, PLB = -ub, PUB = 2^50 (sign -1). Its report
  // (without an incumbent) gives each variable the finite value TUB or 0 plus PLB, which
  // SetAndCheck clamps into [PLB, PUB] (or reports PLB) and maps back with its sign, so the
  // point lies within [lb, ub], or within [-2^50, ub] where lb lies within one of -2^50:
  // lb - allowance lies below both, and ub + allowance above ub.
  return directRouteResult == DirectStart::Solved && m_NumberOfConstraints == 0 && !MipSolSaved &&
         ORIG_N == m_NumberOfVariables;
}

void Dorvat::verifyReportedPoint() const {
  if (m_Result != static_cast<int>(LpResultCode::Solved) &&
      m_Result != static_cast<int>(LpResultCode::SolvedPastLimit))
    return;
  const int n = m_NumberOfVariables;
  auto fail = [](const std::string& what, double by) {
    throw LpNumericalError("numerical failure: the point found breaks " + what + " by " + formatDouble(by));
  };
  const double* best = BestSolution.checkedRange(1, n);
  const double* lower = m_LowerBounds.checkedRange(1, n);
  const double* upper = m_UpperBounds.checkedRange(1, n);
  // The bounds are tested in one pass without a branch; only a point that breaks one is
  // walked again to name the first bound it breaks.
  const bool broken = anyBreaksEndCheckBounds(best, lower, upper, n);
  for (int j = 1; j <= n && broken; ++j) {
    const double x = best[j];
    const double lb = lower[j];
    const double ub = upper[j];
    if (!(x >= lb - endCheckAllowance(lb))) fail("the lower bound of variable " + std::to_string(j), lb - x);
    if (!(x <= ub + endCheckAllowance(ub))) fail("the upper bound of variable " + std::to_string(j), x - ub);
  }
  for (int i = 1; i <= m_NumberOfConstraints; ++i) {
    const LpArray<double>& row = m_ConstraintCoefficient[i];
    // A row shorter than the variables (sized before a later SetNumberOfVariables) is read
    // element by element, so that its range failure comes where it did.
    const double* coefficients = row.size() > n ? row.checkedRange(1, n) : nullptr;
    double lhs = 0.0;
    for (int j = 1; j <= n; ++j) lhs += (coefficients != nullptr ? coefficients[j] : row[j]) * best[j];
    // The right-hand side as the solve holds it: limited to +-2^50.
    const double rhs = std::fmax(-lptol::INF, std::fmin(lptol::INF, m_ConstraintRHS[i]));
    const int type = m_ConstraintTypes[i];
    // A row of an unknown type is no constraint; one bounded by +-2^50 on its open side
    // always holds.
    if ((type == 0 && rhs >= lptol::INF) || (type == 2 && rhs <= -lptol::INF)) continue;
    double excess = 0.0;
    if (type == 0)
      excess = lhs - rhs;
    else if (type == 2)
      excess = rhs - lhs;
    else if (type == 1)
      excess = std::fabs(lhs - rhs);
    if (!(excess <= endCheckAllowance(rhs))) fail("constraint " + std::to_string(i), excess);
  }
}

}  // namespace vantorel
