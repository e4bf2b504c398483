// The incumbent of the integer search: recording an integer-feasible node, moving the gap and
// the targets, and the completion test.
//
// Objective values are in the internal maximisation sense. The gap moves in a saw-tooth: it
// returns to its floored base value at each incumbent and the main loop widens it during a
// long search. X0TARG = X0BEST + gap is the value a better solution must reach; X0MEET, a
// little below it, is the value a node's LP must reach to be explored further.
#include <cmath>
#include <iostream>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// Whole-number rounding of an integer column's recorded value: up from TOLROUND below a
// whole number for values above NZERO, mirrored below it.
double roundRecorded(double x, double tolRound, double nzero) {
  return x > nzero ? static_cast<double>(toInt32(x + tolRound)) : -static_cast<double>(toInt32(tolRound - x));
}

}  // namespace

bool Dorvat::recordIncumbent() {
  // 1. Debug hook: the tree trace from the first incumbent on.
  if (BUGWATCH == 1 && NUMIP == 0) {
    MASK = 0;
    LIMPRTBB = 1;
  }
  // 2.
  ++NUMIP;
  // 3. The gap returns to its base value, floored.
  X0GAP = baseGap;
  X0GAP = nanMax(X0GAP, perturbationGapFloor());
  baseGap = X0GAP;
  if (SafePrint)
    std::cout << '\n'
              << " *** WITHIN NEWIPSUB (after 5.0): X0GAP= " << formatDouble(X0GAP)
              << " RETURNS TO PREVIOUS VALUE FOR  IPIV = " << IPIV << '\n';
  // 4.
  DO_PENLIM = true;
  BESTBRANCH = NUMBRANCH;
  // 5. Incumbent value and targets. Objective values are rounded as doubles: the internal
  // objective (128 times the client's) passes the 32-bit range long before a double loses
  // whole numbers.
  if (IPURE == 1) {
    const double sign = X0_LP < 0.0 ? -1.0 : 1.0;
    X0_LP = sign * std::trunc(std::fabs(X0_LP) + 0.5);
    X0BEST = X0_LP;
    X0TARG = X0BEST + std::trunc(X0GAP + 1.5);
    X0MEET = X0TARG - FUGIP;
  } else {
    X0BEST = X0_LP;
    X0TARG = X0BEST + X0GAP;
    X0MEET = nanMax(X0TARG - FUGIP, X0BEST + 100.0 * TOLRHS);
  }
  if (SafePrint)
    std::cout << " *** WITHIN NEWIPSUB AFTER (5.1): X0XUP= " << formatDouble(X0BEST) << "   IPURE = " << IPURE
              << "   IPIV = " << IPIV << '\n'
              << "   X0MEET = " << formatDouble(X0MEET) << '\n';
  // 6. The target in the client's sense, for the tree trace.
  BNDSEE = -SENSE * X0TARG;
  if (NUMIP != 0 && X0TARG != -lptol::INF_MINUS_1) BNDSEE /= X0SCALE;

  // 7. The solution in the client's variables.
  auto tableauValue = [this](int v) {
    double y = 0.0;
    const int row = LOCI[v];
    if (row >= 1) {
      y = t(row, 1);
      if (std::fabs(y) <= TOLRHS)
        y = 0.0;
      else if (std::fabs(y - TUB[v]) <= TOLRHS)
        y = TUB[v];
    }
    if (KSIGN[v] < 0) y = TUB[v] - y;
    return y;
  };
  auto traceRounding = [this](double rounded, double value, const char* label) {
    if (!DebugPrint1) return;
    std::cout << '\n'
              << " ##### NEW MIP SOLUTION OBTAINED: IPIV = " << IPIV
              << "   XCHECK = " << formatDouble(rounded) << '\n'
              << " %%%% ROUNDING ERROR %%%%  " << label << " = " << formatDouble(value) << '\n';
  };
  for (int j = 1; j <= ORIG_N; ++j) {
    const int kind = std::abs(KSIGN[j]);
    // An implied integer is whole in its tableau coordinate, measured from a lower bound that
    // need not be whole (x + y = 4.8 with x integer, y in [-2.8, -2.7]): its value is rounded
    // there, before the bound is added.
    if (kind == 3 && MATE[j] < 1) {
      const double y = tableauValue(j);
      const double r = roundRecorded(y, TOLROUND, NZERO);
      if (std::fabs(r - y) > TOLINTCHECK) traceRounding(r, y, "XX");
      BSTSOL[j] = TESTSOL[j] = r + (INTEG == 1 ? TLB[j] : PLB[j]);
      continue;
    }
    double x = tableauValue(j) + (INTEG == 1 ? TLB[j] : PLB[j]);
    const bool integral = kind == 2 || kind == 3;
    if (integral) {
      const double r = roundRecorded(x, TOLROUND, NZERO);
      if (std::fabs(r - x) > TOLINTCHECK) traceRounding(r, x, "XX");
      x = r;
    }
    JMATE = MATE[j];
    if (JMATE >= 1) {
      double z = tableauValue(JMATE);
      if (INTEG == 1) z += TLB[JMATE];
      if (integral) {
        const double r = roundRecorded(z, TOLROUND, NZERO);
        if (std::fabs(r - z) > TOLINTCHECK) traceRounding(r, z, "X");
        z = r;
      }
      x += z;
    }
    BSTSOL[j] = x;
    TESTSOL[j] = x;
  }
  // 8.
  MipSolSaved = true;
  MipSolutionChanged = true;
  // 9. Open-bound record of the early incumbents (used when the search stops at PRESTOP).
  if (MASK < 4 && NUMIP < 5) {
    double open = X0_LP;
    for (int k = 1; k <= LIFEND; ++k) open = nanMax(open, X0_BB[k]);
    openBoundRecord = open;
  }
  // 10. Completion test.
  if (NUMLP == 1) {
    X0TARG = X0BEST;
    return true;
  }
  nodeBoundMax = X0BEST;
  if (!(rootLpValue > X0TARG)) return true;
  baseGap = X0GAP;
  return false;
}

}  // namespace vantorel
