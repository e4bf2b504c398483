// Dorvat::dorvatSolve and Dorvat::Solve: the solve entry and the driver of one solve.
//
// The driver prepares the working problem from the loaded user problem (reset, parameters,
// sizes, arrays, clamping, copies), then runs the integer search for a problem with integer
// columns or the LP phase otherwise, and ends with the result check that fills BestSolution
// and m_Result. The LP phase builds the starting tableau and takes one of three routes by the
// start it finds:
//   dual feasible (no reduced cost below -TOLCOST, at most 10 zero costs): the dual simplex A;
//   otherwise, primal feasible (every basic value within [-TOLRHS, range + TOLRHS]): the
//     primal simplex;
//   otherwise: the dual simplex B and, once it has a primal feasible basis, the primal simplex.
// After the dual simplex A and after the primal simplex route the result is always re-inverted
// and re-solved under tightened tolerances (NewInvert2); on the third route only when a routine
// stopped for numerical risk or did not reach the optimum, or afterwards when its risk count
// has grown beyond SMALLRISK. RISKFLAG = 2 marks a re-inversion done.
//
// No exception leaves dorvatSolve: a failure anywhere inside sets m_Result = 1 and writes its
// description to standard error. Nothing else is written unless a trace switch is on.
#include <cmath>
#include <exception>
#include <iostream>

#include "log/Format.h"
#include "lp/Dorvat.h"
#include "lp/LpIntegerBounds.h"
#include "lp/LpResultCode.h"

namespace vantorel {

void Dorvat::printBanner(const std::string& label) const {
  std::cout << "\n\n"
            << " ***### Dorvat Experiment 2C - TABU - HYBRID 7-1 (GSAFECOUNT=10) PARAMSET=0 SMALLCHANGE=1 "
               "TENURE=MN1 ###***\n"
            << " \t   \t \t  TABU SCREENING FIRST, COEF SIZE SECOND FOR DEGENERACY\n"
            << " \t                    TABUMULT=0.75  TABUTENURE= 1(M,N)  MINEXCESS=500\n"
            << "  PREPROCESS INTEGER RHS, DODEEP=TRUE, IRULE1=1 (UNLESS DODEEP=FALSE), DOSCALE= FALSE , "
               "LIMPIV="
            << LIMPIV << "\n\n\n"
            << (m_Minimize ? "MINIMIZE for " : "MAXIMIZE for ") << label << " using " << m_from << '\n';
  if (m_TargetValueSet) {
    std::cout << "Target Values\n";
    for (int j = 1; j <= m_NumberOfVariables; ++j)
      std::cout << Format::formatSmallDouble(12, m_TargetValue[j]) << ' ';
  } else {
    std::cout << "Coefficients\n";
    for (int j = 1; j <= m_NumberOfVariables; ++j)
      std::cout << Format::formatSmallDouble(12, m_ConstraintCoefficient[0][j]);
  }
  std::cout << '\n';
}

void Dorvat::dorvatSolve(const std::string& label, int lpOnly, bool firstIntegerFeasible) {
  // No failure leaves a solve: its callers expect a result code, never an exception.
  try {
    if (m_debug) printBanner(label);
    Solve(lpOnly, firstIntegerFeasible);
    if (m_debug) SanityCheck();
    if (FinalPrint)
      std::cout << "\n\n****** DORVAT DONE - BEGIN NEW PROBLEM OR END GLOBALLY ******\n\n\n\n\n";
  } catch (const std::exception& e) {
    // An index outside its array, a size that does not fit, or any other failure.
    m_Result = static_cast<int>(LpResultCode::Failed);
    std::cerr << "Dorvat solve for " << label << " failed: " << e.what() << '\n';
  } catch (...) {
    m_Result = static_cast<int>(LpResultCode::Failed);
    std::cerr << "Dorvat solve for " << label << " failed: unknown failure" << '\n';
  }
}

void Dorvat::dorvatSolveFirstIPFeasible(const std::string& label) {
  dorvatSolve(label, 0, true);
}

namespace {

void printCounters(int ipiv, int limpiv, int numtarget) {
  std::cout << "  IPIV = " << ipiv << "   LIMPIV = " << limpiv << "   NUMTARGET = " << numtarget << '\n';
}

}  // namespace

void Dorvat::runLpPhase(int lpOnly) {
  // A plain load without rows: its end state written at once, or (when a test of the general
  // steps declines that) its start tableau built.
  const DirectStart direct = solveWithoutRowsDirect();
  directRouteResult = direct;
  if (direct == DirectStart::Solved) return;
  // 13.1 and 13.2: the starting tableau, risk counters and marks cleared.
  if (direct == DirectStart::NotTaken) buildStartTableau();
  // The report of an optimal end. A re-inversion that ended normally has just made the same
  // report on the same state as its last step; unless a print switch asks for its lines, it
  // is not made a second time.
  bool reported = false;
  auto report = [this, lpOnly, &reported](const char* trace) {
    if (!(reported && wrapupRepeatIsSilent())) Wrapup();
    if (AnyPrint && DebugPrint1) std::cout << trace << '\n' << '\n';
    if (AnyPrint) SetAndCheck(lpOnly);
  };
  // 13.3 and 13.4: the dual test of the start.
  IDUFEAS = 1;
  int zeroCosts = 0;
  for (JJ = 2; JJ <= NN; ++JJ) {
    const double d = t(1, JJ);
    if (std::fabs(d) < TOLCOST) ++zeroCosts;
    if (d < -TOLCOST) {
      IDUFEAS = 0;
      break;
    }
  }
  if (IDUFEAS == 1 && zeroCosts >= 11) IDUFEAS = 0;
  if (IDUFEAS == 1) {
    // 13.6 Dual route.
    SolutionTrial = 1;
    IR = 0;
    IS = 0;
    DualA();
    if (RISKFLAG < 2) {
      if (DualPrint) {
        std::cout << '\n' << "DUALA FOLLOWED BY NewInvert2() BECAUSE RISKFLAG " << RISKFLAG << '\n';
        printCounters(IPIV, LIMPIV, NUMTARGET);
      }
      reported = reinvertForRoute();
    }
    if (NFEAS == 2) report(" WRAPUP CALLED AFTER DUALA - LP (2)");
  } else {
    // 13.5 The primal test of the start.
    bool primalFeasible = true;
    ILN2 = LN2;
    for (int r = 2; r <= MM && primalFeasible; ++r) {
      ILN2 = r * LN2;
      const double x = t(r, 1);
      II = ILIST[r];
      if (x < -TOLRHS || x > TUB[II] + TOLRHS) primalFeasible = false;
    }
    SolutionTrial = 1;
    if (primalFeasible) {
      // 13.7 Primal route (re-inverted next: a tableau without rows may take its bound steps
      // at once).
      if (!boundStepsBeforeRebuild()) Primal0C();
      if (RISKFLAG < 2) {
        if (DualPrint) {
          std::cout << " PRIMAL0C FOLLOWED BY NewInvert2() BECAUSE RISKFLAG = " << RISKFLAG << '\n';
          printCounters(IPIV, LIMPIV, NUMTARGET);
        }
        reported = reinvertForRoute();
      }
      if (NFEAS == 2) report(" WRAPUP CALLED AFTER LP (3) ");
    } else {
      // 13.8 Dual-then-primal route.
      IR = 0;
      IS = 0;
      DualB();
      if (RISKFLAG == 1 && NFEAS != 2) {
        if (DualPrint) {
          std::cout << " DUALB FOLLOWED BY NewInvert2() BECAUSE RISKFLAG = 1" << '\n';
          printCounters(IPIV, LIMPIV, NUMTARGET);
        }
        reinvertAndMark();
      }
      if (NFEAS == 2) {
        Primal0C();
        reported = false;
        if (RISKFLAG < 2 && NFEAS != 2) {
          if (DualPrint) {
            std::cout << " PRIMAL0C FOLLOWED BY NewInvert2() BECAUSE RISKFLAG = " << RISKFLAG << '\n';
            printCounters(IPIV, LIMPIV, NUMTARGET);
          }
          reported = reinvertForRoute();
        }
        if (NFEAS == 2) report(" WRAPUP CALLED AFTER LP (4)");
      }
    }
  }
  // 14. Re-inversion check: a risk count grown large without a stop.
  if (RISKFLAG == 0 && RISKERR > SMALLRISK) {
    NewInvert2();
    TRACKPIV = IPIV;
  }
  // The perturbed costs of the linear build can make a problem unbounded whose set of optima
  // is merely unbounded: along a ray on which the true objective is constant (as a free
  // variable's two parts, or two free variables, give) the perturbation may decrease. An
  // unbounded end is therefore priced again with the true costs and the primal simplex goes
  // on from its (primal feasible) basis, without risk stops: a re-inversion would rebuild
  // the perturbed costs.
  if (NFEAS == -1 && IMAP == 0) {
    priceTrueObjective();
    const int limit = LIMREINVERT;
    LIMREINVERT = 0;
    Primal0C();
    LIMREINVERT = limit;
    reported = false;
    if (NFEAS == 2) report(" WRAPUP CALLED AFTER LP (5)");
  }
}

bool Dorvat::reinvertForRoute() {
  // The normal exit of NewInvert2 sets STORELP and then reports the final state (Wrapup);
  // its consistency-error exit does neither. STORELP is cleared for the call to tell the two
  // apart and otherwise keeps the value the call leaves or the one it had.
  const bool stored = STORELP;
  STORELP = false;
  reinvertAndMark();
  const bool reported = STORELP;
  STORELP = STORELP || stored;
  return reported;
}

bool Dorvat::wrapupRepeatIsSilent() const {
  // Wrapup on an unchanged state writes the same TESTSOL, MAXERROR and MAXERRORB again; it
  // changes nothing else but NUMV (with USELINK 0 and IDUFEAS 2 or more) and prints only
  // under these switches.
  return !(AnyPrint || TempPrint || DebugPrint0 || DebugPrint1) && !(USELINK == 0 && IDUFEAS >= 2);
}

void Dorvat::priceTrueObjective() {
  // Row 1 of T from the unperturbed objective A(1, .) of the linear build: the reduced cost
  // of nonbasic column c is cost(v) - sum over rows i of cost(ILIST[i]) * T(i, c), and T(1, 1)
  // the constant that goes with it; a complemented variable's cost is negated and its range
  // enters the constant. Slacks and variables left out of the tableau cost nothing here.
  auto cost = [this](int v) {
    if (v > N || std::abs(KSIGN[v]) >= 101) return 0.0;
    const double c = a(1, std::int64_t{v} + 1);
    return KSIGN[v] < 0 ? -c : c;
  };
  double constant = a(1, 1);
  for (int v = 1; v <= N; ++v)
    if (KSIGN[v] < 0 && std::abs(KSIGN[v]) < 101) constant -= a(1, std::int64_t{v} + 1) * TUB[v];
  for (int c = 2; c <= NN; ++c) {
    double d = cost(JLIST[c]);
    for (int i = 2; i <= MM; ++i) d -= cost(ILIST[i]) * t(i, c);
    t(1, c) = d;
  }
  for (int i = 2; i <= MM; ++i) constant -= cost(ILIST[i]) * t(i, 1);
  t(1, 1) = constant;
}

int Dorvat::Solve(int lpOnly, bool firstIntegerFeasible) {
  // Step 1's trace reads switches that the reset leaves alone.
  if (DebugPrint1 && AnyPrint) std::cout << '\n' << "       CALL NEWINVERT2 INSTEAD OF TARGETSOLVE" << '\n';
  directRouteResult = DirectStart::NotTaken;
  // 1. to 10.
  prepareWorkingProblem(firstIntegerFeasible);
  // A variable whose lower bound lies above its upper bound (or whose bounds are both NaN)
  // has no value at all: the tableau build would fix it at its lower bound and the result
  // check would then report a point outside the bounds as solved. Such a problem is
  // infeasible (an integer one has no incumbent) without running any phase.
  // An integer variable is judged by its bounds rounded inward, as the builds round them.
  // Columns 1..ORIG_N of the bounds and kinds, checked once.
  bool emptyRange = false;
  auto rangeIsEmpty = [this](int kind, double lower, double upper) {
    if (kind == 2)
      return !(lpbounds::wholeLowerBound(lower, TOLROUND) <= lpbounds::wholeUpperBound(upper, TOLROUND));
    return !(lower <= upper);
  };
  const int n = ORIG_N;
  if (copiedWithoutRows) {
    // The copy has tested the ranges as it wrote them.
    emptyRange = emptyRangeLoaded;
  } else if (KSIGN.size() > n && PLB.size() > n && PUB.size() > n) {
    // The arrays hold columns 1..ORIG_N (they are sized for it): read after one range check.
    const int* ksign = KSIGN.checkedRange(0, n);
    const double* plb = PLB.checkedRange(0, n);
    const double* pub = PUB.checkedRange(0, n);
    for (int j = 1; j <= n && !emptyRange; ++j) emptyRange = rangeIsEmpty(ksign[j], plb[j], pub[j]);
  } else {
    for (int j = 1; j <= n && !emptyRange; ++j) {
      const int kind = KSIGN[j];
      const double lower = PLB[j];
      emptyRange = rangeIsEmpty(kind, lower, PUB[j]);
    }
  }
  // 11. to 13. One pass of the chosen phase (the trial loop makes one pass when no target
  // solve runs).
  if (emptyRange) {
    NFEAS = 0;
  } else if (INTEG == 1 && lpOnly == 0) {
    // Integer phase: the branch and bound runs its own LPs; without an incumbent the result
    // check reports the problem as failed.
    DOTARGETSOLVE = false;
    SolutionTrial = 1;
    NewIPsub();
    FinalMIP = true;
    if (MipSolSaved) {
      Wrapup();
      if (AnyPrint && DebugPrint1) std::cout << " WRAPUP CALLED AFTER NEWIPSUB" << '\n' << '\n';
      if (AnyPrint) SetAndCheck(0);
    }
  } else {
    runLpPhase(lpOnly);
  }
  // 15. Final step.
  INVTEST = 1;
  if (DebugPrint1 || FinalPrint) std::cout << "\n\n\n        *** FINAL WRAPUP *** ";
  if (FinalPrint) {
    AnyPrint = true;
    TempPrint = true;
    Wrapup();
  }
  DoSanityCheck = false;
  // The direct route solves only a plain load (no integer column, target or free variable): the
  // copy gives every column the kind 1 and no partner (the partner map stays as bindQuietArrays
  // zero-filled it), and the route only negates kinds or adds 100 to them; nothing after it
  // changes them.
  SetAndCheck(lpOnly, directRouteResult == DirectStart::Solved);
  // A result of 0 stands only for a point that meets the problem as the client gave it (the
  // direct route's point meets it by construction; builds with assertions check it anyway, so
  // that the sanitizer runs of the test suite hold the construction to it).
#ifdef NDEBUG
  if (!reportedPointMeetsBoundsByConstruction()) verifyReportedPoint();
#else
  verifyReportedPoint();
#endif
  return 1;
}

}  // namespace vantorel
