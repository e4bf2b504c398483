// Dorvat::NewIPsub: the integer search, a depth-first branch and bound over the integer
// columns of the working problem.
//
// Each pass of the main loop solves one node's LP and examines it. The LP is solved in one
// of three ways (LOOPSTATE): 1 from the start tableau (the first pass, and when
// post-optimisation has run too long), 2 by post-optimising the current tableau with the
// dual simplex A after one bound has moved (a branch, or bounds forced at the node), 3 by
// re-optimising from the root tableau stored after the first LP (after a backtrack). A node
// whose LP cannot reach X0MEET is closed; otherwise the node step forces bounds by reduced
// costs, records an integer-feasible node as the incumbent, or branches (DorvatBranching.cpp).
// A closed node sends the search back through the node list (DorvatNodeList.cpp).
//
// Objective values are those of the internal maximisation; they are rounded to whole numbers
// as doubles, never through a 32-bit integer (the internal objective is 128 times the
// client's and leaves the 32-bit range early). The gap X0GAP stays at the client's gap (with
// its floor) for the whole search: a long search is not allowed to cut off nodes that could
// beat the incumbent by more than that gap, so a finished search is optimal within it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

constexpr int kLoopEnd = 2000000000;

}  // namespace

void Dorvat::endIntegerSearch(double bndmax) {
  traceSearch("\n      %%%% end NEWIPSUB solution completed %%%% ");
  if (MASK >= 7) return;
  NFEAS = NUMIP >= 1 ? 2 : 0;
  if (NUMLP == 1) return;
  BNDMAX = bndmax;
  if (IPURE == 0 && BNDMAX > rootLpValue) BNDMAX = rootLpValue;
  if (NUMIP == PRESTOP) BNDMAX = openBoundRecord;
  if (IPURE == 1)
    BNDMAX = BNDMAX >= 0.0 ? std::trunc(BNDMAX + FUGIP / 2.0) : std::trunc(BNDMAX - 1.0 + FUGIP / 2.0);
  X0DEV = (BNDMAX - X0BEST) / X0SCALE;
  traceSearchEnd();
  if (X0DEV > 100.0 * TOLRHS) NFEAS = 3;
}

void Dorvat::NewIPsub() {
  startIntegerSearch();
  if (BUGPIV1 <= IPIV && IPIV <= BUGPIV2 && BUGPIVLIM == 0) return;
  for (;;) {
    // 2. Head of the pass.
    if (LOOP > kLoopEnd) {
      endIntegerSearch(nodeBoundMax);
      return;
    }
    // At the pass limit the search ends like one stopped by the pivot limit: its end state
    // says whether an incumbent exists, never the state of the last node's LP.
    if (LOOP > m_maxPivots) {
      endIntegerSearch(openNodeBound());
      return;
    }
    useSearchRiskLimits();
    // 3. to 5. The node's LP.
    int state = LOOPSTATE;
    if (state == 3 && restartMode == 0) state = 1;
    if (state == 1) {
      solveNodeFromStart();
    } else {
      if (state == 3) restoreStoredRoot();
      postOptimiseNode();
    }
    // 6. The root tableau is stored once, after the first LP.
    if (storeRootTableauOnce()) return;
    // 7.
    RISKFLAG = 0;
    if (IPIV == 2147483647) return;
    // 8. The LP's value; the root is recorded.
    X0_LP = t(1, 1);
    if (NUMLP == 0 && recordRootLp()) return;
    // 9. Node test.
    testNode();
    if (IPIV > LIMPIV) {
      endIntegerSearch(openNodeBound());
      return;
    }
    // 10. Node step.
    if (IFEAS == 1) {
      forceAtNode();
      switch (branchAtNode()) {
        case NodeStep::Stop:
          return;
        case NodeStep::Integral:
          // Only the point of an LP solved to its optimum is known to satisfy the rows; a
          // stopped LP's integral point is no incumbent.
          if (NFEAS != 2) {
            IFEAS = 0;
            break;
          }
          if (recordIncumbent()) {
            endIntegerSearch(nodeBoundMax);
            return;
          }
          IFEAS = 0;
          break;
        case NodeStep::Resolve:
          LOOPSTATE = nextLoopState(3);
          ++LOOP;
          continue;
        case NodeStep::Branched:
          LOOPSTATE = nextLoopState(1);
          ++LOOP;
          continue;
        case NodeStep::Backtrack:
          IFEAS = 0;
          break;
      }
    }
    traceSearch(" TRACE (21A) GO BACKTRACK FOR IFEAS == 0");
    if (!backtrack()) {
      endIntegerSearch(nodeBoundMax);
      return;
    }
    LOOPSTATE = 3;
    ++LOOP;
  }
}

void Dorvat::startIntegerSearch() {
  allocateSearchWorkArrays();
  allocateSearchArrays();
  ensureNodeArrays();
  resetSearchCounters();
  buildSearchStartTableau();
  resetSearchLoopState();
}

void Dorvat::resetSearchCounters() {
  NUMBRANCH = BESTBRANCH = 0;
  for (int j = 1; j <= N2 && j < CURSOL.size(); ++j) CURSOL[j] = 0.0;
  traceDebug1("\n %%%% LAUNCH NEWIPSUB %%%% ");
  TESTLIST = FULLTEST == 0 && NEWSTART == 1 ? 0 : 1;
  SMALLVALUE = TOLPIV;
  ILIST[1] = 0;
  X0BEST = -lptol::INF;
  X0MEET = -lptol::HALF_INF;
  NUMSETUP = NCOUNT = 0;
  OLDTUB[MAXIP] = OLDTLB[MAXIP] = 0;
  RISKERR = 0;
  TRACKPIV = IPIV;
  for (int j = 1; j <= N; ++j) TRACK[j] = 0;
  MINPIVERR = MINRATERR = MINRHSBUG = MINPIVBUG = MININTBUG = MINBODBUG = 0.0;
  MINBODERR = 1.0;
  NMINPIV = NMINRHS = NMININT = NRATERR = NBODERR = NDPIVERR = NRHSBUG = NPIVBUG = NINTBUG = NBODBUG = 0;
  LIFEND = NUMLP = NUMIP = 0;
  DO_PENLIM = false;
  IPIV = IRSAVE = IR = IS = 0;
}

void Dorvat::buildSearchStartTableau() {
  // The separate target-value start is never requested by a solve (DOTARGETSOLVE stays
  // false); the target-value build serves in its place.
  if (IMAP >= 1)
    NewPremap();
  else
    Preset();
  // The build leaves the threshold of its own objective cut in X0MEET; the search starts
  // from -2^49 whatever the build left, so that every feasible node passes the node test and
  // an open alternative already proven empty (bound estimate X0_LP - 2^50) is never restored.
  X0MEET = -lptol::HALF_INF;
  clearTabuAndBasisCounts();
  STORELP = true;
  SCRATCHOPT = true;
  if (INPUT_TEST) {
    NFEAS = 2;
    if (AnyPrint) Wrapup();
    traceDebug1("WRAPUP CALLED INSIDE NEWIPSUB\n");
    FinalMIP = false;
  }
}

void Dorvat::resetSearchLoopState() {
  BIGRISK1 = lptol::SEARCH_BIGRISK1;
  SMALLRISK1 = lptol::SEARCH_SMALLRISK1;
  MAXFRACERR1 = lptol::SEARCH_MAXFRACERR1;
  BIGRISK0 = BIGRISK;
  SMALLRISK0 = SMALLRISK;
  MAXFRACERR0 = MAXFRACERR;
  WATCHPIV = IPIV;
  LOOP = 1;
  LOOPSTATE = 1;
  restartMode = NEWSTART;
  nodeBoundMax = lptol::INF;
  baseGap = X0GAP;
  openBoundRecord = -lptol::INF;
  rootLpValue = 0.0;
  X0XUP = 0.0;
  postOptCount = 0;
  postOptReference = 0;
  lookAheadMismatches = 0;
  forcedFixings = 0;
}

void Dorvat::useSearchRiskLimits() {
  RISKFLAG = 0;
  if (LOOP >= 2) {
    BIGRISK = BIGRISK1;
    SMALLRISK = SMALLRISK1;
    MAXFRACERR = MAXFRACERR1;
  }
}

void Dorvat::reinvertAndMark() {
  NewInvert2();
  RISKFLAG = 2;
  TRACKPIV = IPIV;
}

bool Dorvat::reinvertNodeAtRisk(const char* trace, bool alsoUnderDualPrint) {
  if (!(RISKFLAG == 1 && LOOP <= LIMREINVERT)) return false;
  traceSearch(trace, alsoUnderDualPrint);
  reinvertAndMark();
  return true;
}

void Dorvat::searchStartDualTest() {
  if (IDUFEAS == 1 && GSAFECOUNT >= 100) return;
  IDUFEAS = 1;
  int zeros = 0;
  for (JJ = 2; JJ <= NN; ++JJ) {
    const double d = t(1, JJ);
    if (std::fabs(d) < TOLCOST) ++zeros;
    if (d < -TOLCOST) {
      IDUFEAS = 0;
      break;
    }
  }
  if (zeros > GSAFECOUNT) IDUFEAS = 0;
}

bool Dorvat::basicValuesWithinRanges() const {
  for (int i = 2; i <= MM; ++i) {
    const double x = t(i, 1);
    if (x < -TOLRHS || x > TUB[ILIST[i]] + TOLRHS) return false;
  }
  return true;
}

void Dorvat::solveNodeFromStart() {
  if (LOOP > 1) {
    if (IMAP == 0 && NUMTARGET == 0) {
      traceSearch(" TRACE (5a) FOR LOOPSTATE = 1 & LOOP > 1, CALL RESET");
      Reset();
    } else {
      traceSearch(" TRACE (5b) FOR LOOPSTATE = 1 & LOOP > 1, CALL NEWREMAP");
      NewReMap();
    }
  }
  postOptCount = 0;
  postOptReference = IPIV;
  IRSAVE = IR = 0;
  searchStartDualTest();
  if (IDUFEAS == 1) {
    traceSearchState("MIP - FROM SCRATCH - START DUALA: NFEAS = ");
    IS = 0;
    DualA();
    traceSearchState("MIP - FROM SCRATCH - END DUALA: NFEAS = ");
    reinvertNodeAtRisk(" *** CALL (5ab) NEWINVERT2 ***", true);
  } else if (basicValuesWithinRanges()) {
    traceSearch(" TRACE (6) solve by Primal0C");
    Primal0C();
    reinvertNodeAtRisk(" *** Trace (7) NEWINVERT2 ***");
  } else {
    solveNodeByDualThenPrimal();
  }
  if (RISKFLAG == 0 && RISKERR > SMALLRISK && LOOP <= LIMREINVERT) {
    traceSearch(" *** Trace (5-7) NEWINVERT2 ***");
    NewInvert2();
  }
  RISKFLAG = 0;
  IRSAVE = 0;
}

void Dorvat::solveNodeByDualThenPrimal() {
  traceSearch(" TRACE (7a) solve by DualB");
  IR = 0;
  IS = 0;
  DualB();
  if (reinvertNodeAtRisk(" *** Trace (7ab) NEWINVERT2 ***")) return;
  // The primal simplex needs the primal feasible basis of a dual simplex B that ended
  // optimal; one stopped at a limit leaves rows violated, and the primal simplex would take
  // that point for an optimum.
  if (NFEAS == 2 && RISKFLAG != 2) {
    traceSearch(" TRACE (7b) solve by Primal0C");
    Primal0C();
    reinvertNodeAtRisk(" *** Trace (7bb) NEWINVERT2 ***");
  }
}

void Dorvat::restoreStoredRoot() {
  traceSearchState(" TRACE (3a) START LP_REOPT: NFEAS = ");
  LP_REOPT();
  traceSearchState(" TRACE (3b) END LP_REOPT: NFEAS = ");
  IRSAVE = IR = 0;
  TRACKPIV = IPIV;
  postOptCount = 0;
  postOptReference = IPIV;
}

void Dorvat::postOptimiseNode() {
  // The dual simplex A starts at the branching row.
  IR = IRSAVE;
  IS = 0;
  traceSearch("\n           LOOPSTATE = 2 - TRACE (8)");
  traceSearchState("MIP - POST-OPT - START DUALA: NFEAS = ");
  DualA();
  traceSearchState("MIP - POST-OPT - END DUALA:  NFEAS = ");
  IRSAVE = IR = IS = 0;
  if (RISKFLAG == 1) {
    traceSearch(" TRACE (9) - POST-OPTIMIZE - CALL NEWINVERT2 ***");
    reinvertAndMark();
  }
}

bool Dorvat::storeRootTableauOnce() {
  if (!STORELP) return false;
  if (NFEAS == 0) {
    traceSearch(" TRACE (10) DON'T STORE OPTIMIZED INITIAL TABLEAU IN A2 BECAUSES INFEAS");
    return true;
  }
  traceSearch("\n TRACE (11) STORE CURRENT OPTIMIZED LP TABLEAU IN A2 MATRIX\n");
  storeLpCopy();
  return (IPIV < BUGPIV1 || IPIV > BUGPIV2) && BUGTEST1 < 3 && IPIV >= BUGPIVLIM;
}

bool Dorvat::recordRootLp() {
  WATCHPIV = IPIV;
  traceRootLp();
  rootLpValue = X0_LP;
  if (IPURE != 0) {
    const double sign = X0_LP < 0.0 ? -1.0 : 1.0;
    X0XUP = sign * std::trunc(std::fabs(X0_LP) + TOLINT);
    if (X0_LP < 0.0 && std::fabs(X0_LP - X0XUP) > TOLINT) X0XUP -= 1.0;
  } else {
    X0XUP = X0_LP;
  }
  traceRootBound();
  if (NFEAS == 0) {
    traceSearch("\n %%%% NFEAS = 0 - end NEWIPSUB - 1st LP not feasible %%%% ");
    return true;
  }
  if (NFEAS == 1) {
    traceSearch("\n TRACE (19) BRANCH NFEAS == 1, BREAK TO JUMP OUT OF MAIN LOOP\n");
    if (MipSolSaved) NFEAS = 2;
    endIntegerSearch(X0XUP);
    return true;
  }
  const int p = IPIV;
  MXIPIV = std::max(MXIPIV, p + p / 3);
  return false;
}

void Dorvat::testNode() {
  if (NUMLP >= 1 && IPIV - WATCHPIV > 50) {
    MipPrint = false;
    DualPrint = false;
  }
  ++NUMLP;
  if (X0_LP >= X0MEET && NFEAS != 0) {
    IFEAS = 1;
  } else {
    IFEAS = 0;
    traceSearch("\n TRACE (21) NO IMPROVED SOL POSSIBLE SET IFEAS=0 TO BACKTRACK\n");
    if (NFEAS != 0) nodeBoundMax = nanMax(nodeBoundMax, X0_LP);
  }
}

double Dorvat::openNodeBound() const {
  double bound = nanMax(nodeBoundMax, X0_LP);
  for (int k = 1; k <= LIFEND; ++k) bound = nanMax(bound, X0_BB[k]);
  return bound;
}

void Dorvat::forceAtNode() {
  if (NN >= 2) {
    forceByReducedCost();
    return;
  }
  PENLIM = nanMin(X0_LP - X0MEET, lptol::HALF_INF);
  NUMFORCE = 0;
  NOFORCE = true;
  IRSAVE = 0;
}

int Dorvat::nextLoopState(int otherwise) {
  // Post-optimisation may go on while it has run fewer than MXPOST times and used fewer
  // than MXIPIV pivots since the last fresh or stored start.
  if (std::int64_t{IPIV} <= std::int64_t{postOptReference} + MXIPIV && postOptCount + 1 <= MXPOST) {
    ++postOptCount;
    return 2;
  }
  return otherwise;
}

}  // namespace vantorel
