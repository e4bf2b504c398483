// Dorvat: the checks around a solve that look at the user's problem rather than the tableau:
// clamping the user bounds into the solver's number range, the final result check that fills
// BestSolution and the result code, and the debugging sanity check of the final solution.
#include <cmath>
#include <iostream>

#include "log/Format.h"
#include "lp/Dorvat.h"
#include "lp/LpResultCode.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

void Dorvat::CheckVariables() {
  // Pulls every bound beyond 2^50 back to it, and gives a variable whose range is 2^50 or
  // wider a range of about 2^50 by moving one or both bounds inward. Comparisons with a NaN
  // are false, so a NaN bound is never clamped.
  const double inf = lptol::INF;
  for (int j = 1; j <= m_NumberOfVariables; ++j) {
    if (m_LowerBounds[j] < -inf) m_LowerBounds[j] = -inf;
    if (m_UpperBounds[j] > inf) m_UpperBounds[j] = inf;
    const double lb = m_LowerBounds[j];
    const double ub = m_UpperBounds[j];
    if (ub - lb < inf) continue;
    if (std::fabs(lb) <= 1000.0) {
      m_UpperBounds[j] = lb + inf;
    } else if (std::fabs(ub) < 1000.0) {
      m_LowerBounds[j] = ub - inf;
    } else {
      double shift = ((ub - lb) - inf) / 2.0 + 1.0;
      if (m_Integer[j]) shift = roundHalfUp(shift);
      m_LowerBounds[j] = lb + shift;
      m_UpperBounds[j] = ub - shift;
      if (m_TargetValueSet) {
        if (m_TargetValue[j] > inf) m_TargetValue[j] = inf;
        if (m_TargetValue[j] < -inf) m_TargetValue[j] = -inf;
      }
    }
  }
}

void Dorvat::SanityCheck() {
  if (!m_debug) return;
  if (m_NumberOfVariables != ORIG_N) std::cout << "ERROR: Number of Variables" << '\n';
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

void Dorvat::SetAndCheck(int lpOnly) {
  if (m_debug) std::cout << '\n' << " *** Launch SetAndCheck ***" << '\n';
  // An integer problem without an incumbent has failed, whatever its end state.
  if (lpOnly == 0 && INTEG == 1 && !MipSolSaved) {
    if (m_debug) std::cout << "  MIP PROBLEM HAS NO FEASIBLE INTEGER SOLUTIONS" << '\n';
    m_Result = static_cast<int>(LpResultCode::Failed);
    return;
  }
  BestSolution[0] = TESTSOL[0];
  for (LoopI = 1; LoopI <= ORIG_N; ++LoopI) {
    const int j = LoopI;
    if (TESTSOL[j] < PLB[j]) {
      if (m_debug)
        std::cout << "LOWER BOUND ERROR " << j << ": " << Format::formatSmallDouble(10, TESTSOL[j]) << "<"
                  << Format::formatSmallDouble(0, PLB[j]) << '\n';
      TESTSOL[j] = PLB[j];
    }
    if (TESTSOL[j] > PUB[j]) {
      if (m_debug)
        std::cout << "UPPERBOUND ERROR " << j << ": " << Format::formatSmallDouble(10, TESTSOL[j]) << ">"
                  << Format::formatSmallDouble(0, PUB[j]) << '\n';
      TESTSOL[j] = PUB[j];
    }
    const double v = TESTSOL[j];
    if (std::abs(KSIGN[j]) == 2) {
      // Nearest integer, halves away from zero, limited to the 32-bit range (NaN gives 0).
      const double r = static_cast<double>(toInt32(std::round(v)));
      if (r != v && m_debug)
        std::cout << "INTEGER ERROR " << j << ": " << Format::formatSmallDouble(10, v)
                  << "!=" << Format::formatSmallDouble(0, r) << '\n';
      BestSolution[j] = r;
    } else if (-TOLBOD <= v && v <= TOLBOD && -TOLBOD < PLB[j] && PLB[j] < TOLBOD) {
      if (v != PLB[j] && m_debug)
        std::cout << "ZERO ERROR " << j << ": " << Format::formatSmallDouble(10, v)
                  << "!=" << Format::formatSmallDouble(0, PLB[j]) << '\n';
      BestSolution[j] = PLB[j];
    } else {
      BestSolution[j] = v;
    }
  }
  if (m_debug)
    std::cout << "Run = " << runCount.load(std::memory_order_relaxed) << ", NFEAS = " << NFEAS
              << ", IPIV = " << IPIV << ", X0GAP = " << formatDouble(X0GAP) << '\n';
  LpResultCode code;
  switch (NFEAS) {
    case 2:
    case 3:
      code = LpResultCode::Solved;
      break;
    case -1:
    case 1:
      code = LpResultCode::UnboundedOrStopped;
      break;
    default:
      code = LpResultCode::Infeasible;
      break;
  }
  m_Result = static_cast<int>(code);
  if (IPIV > LIMPIV) m_Result += 10;
  if (DoSanityCheck) SanityCheck();
}

}  // namespace vantorel
