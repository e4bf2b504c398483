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
// client's and leaves the 32-bit range early). The gap X0GAP is widened every
// 6000 pivots once an incumbent exists, so that a long search cuts off more nodes as it goes.
#include <cmath>
#include <cstdint>
#include <iostream>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

constexpr int kLoopEnd = 2000000000;

}  // namespace

void Dorvat::endIntegerSearch(double bndmax) {
  if (MipPrint) std::cout << '\n' << "      %%%% end NEWIPSUB solution completed %%%% " << '\n';
  if (MASK >= 7) return;
  NFEAS = NUMIP >= 1 ? 2 : 0;
  if (NUMLP == 1) return;
  BNDMAX = bndmax;
  if (IPURE == 0 && BNDMAX > rootLpValue) BNDMAX = rootLpValue;
  if (NUMIP == PRESTOP) BNDMAX = openBoundRecord;
  if (IPURE == 1)
    BNDMAX = BNDMAX >= 0.0 ? std::trunc(BNDMAX + FUGIP / 2.0) : std::trunc(BNDMAX - 1.0 + FUGIP / 2.0);
  X0DEV = (BNDMAX - X0BEST) / X0SCALE;
  if (SafePrint)
    std::cout << " *** WITHIN NEWIPSUB AFTER (11.0): X0DEV= " << formatDouble(X0DEV) << "   IPURE = " << IPURE
              << "   IPIV = " << IPIV << '\n'
              << "   BNDMAX = " << formatDouble(BNDMAX) << '\n';
  if (X0DEV > 100.0 * TOLRHS) NFEAS = 3;
}

void Dorvat::NewIPsub() {
  const double inf = lptol::INF;
  allocateSearchArrays();
  ensureNodeArrays();

  // 1. Entry.
  NUMBRANCH = BESTBRANCH = 0;
  for (int j = 1; j <= N2 && j < CURSOL.size(); ++j) CURSOL[j] = 0.0;
  if (DebugPrint1) std::cout << '\n' << " %%%% LAUNCH NEWIPSUB %%%% " << '\n';
  TESTLIST = FULLTEST == 0 && NEWSTART == 1 ? 0 : 1;
  SMALLVALUE = TOLPIV;
  ILIST[1] = 0;
  X0BEST = -inf;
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
  firstCheckInterval = IMAP == 1 ? 6000.0 : 200000.0;
  CHECKPIV = IMAP == 1 ? 6000 : 200000;
  // The start tableau. The separate target-value start is never requested by a solve
  // (DOTARGETSOLVE stays false); the target-value build serves in its place.
  if (IMAP >= 1)
    NewPremap();
  else
    Preset();
  for (int v = 1; v <= NUMV + 1; ++v) {
    CNGBASIS[v] = 0;
    TABU[v] = 0;
  }
  STORELP = true;
  SCRATCHOPT = true;
  if (INPUT_TEST) {
    NFEAS = 2;
    if (AnyPrint) Wrapup();
    if (DebugPrint1) std::cout << "WRAPUP CALLED INSIDE NEWIPSUB" << '\n' << '\n';
    FinalMIP = false;
  }
  BIGRISK1 = 200;
  SMALLRISK1 = 40;
  MAXFRACERR1 = 0.5;
  BIGRISK0 = BIGRISK;
  SMALLRISK0 = SMALLRISK;
  MAXFRACERR0 = MAXFRACERR;
  WATCHPIV = IPIV;
  LOOP = 1;
  LOOPSTATE = 1;
  restartMode = NEWSTART;
  nodeBoundMax = inf;
  baseGap = X0GAP;
  openBoundRecord = -inf;
  rootLpValue = 0.0;
  X0XUP = 0.0;
  postOptCount = 0;
  postOptReference = 0;
  lookAheadMismatches = 0;
  forcedFixings = 0;
  if (BUGPIV1 <= IPIV && IPIV <= BUGPIV2 && BUGPIVLIM == 0) return;

  // Post-optimisation may go on while it has run fewer than MXPOST times and used fewer
  // than MXIPIV pivots since the last fresh or stored start.
  auto mayPostOptimise = [this] {
    return std::int64_t{IPIV} <= std::int64_t{postOptReference} + MXIPIV && postOptCount + 1 <= MXPOST;
  };
  auto reinvert = [this] {
    NewInvert2();
    RISKFLAG = 2;
    TRACKPIV = IPIV;
  };

  for (;;) {
    // 2. Head of the pass.
    if (LOOP > kLoopEnd) {
      endIntegerSearch(nodeBoundMax);
      return;
    }
    if (LOOP > m_maxPivots) return;
    if (IPIV > CHECKPIV && NUMIP >= 1) {
      const double f = static_cast<double>(IPIV) / firstCheckInterval;
      X0GAP += nanMax(0.02 * f * std::fabs(X0BEST), 0.005 * f);
      X0GAP = IPURE == 1 ? nanMax(X0GAP, PtbMult - PtbMultSubtract) : nanMax(X0GAP, PtbMult / 2.0);
      if (SafePrint || AnyPrint)
        std::cout << '\n'
                  << " *** WITHIN NEWIPSUB: X0GAP= " << formatDouble(X0GAP) << "   IPURE = " << IPURE
                  << "   IPIV = " << IPIV << '\n'
                  << "   CHECKPIV = " << CHECKPIV << '\n';
      X0TARG = X0BEST + X0GAP;
      if (IPURE == 1) {
        const double sign = X0TARG < 0.0 ? -1.0 : 1.0;
        X0TARG = sign * std::trunc(std::fabs(X0TARG) + 0.99999);
      }
      X0MEET = X0TARG;
      CHECKPIV = wrapAdd(CHECKPIV, 6000);
    }
    RISKFLAG = 0;
    if (LOOP >= 2) {
      BIGRISK = BIGRISK1;
      SMALLRISK = SMALLRISK1;
      MAXFRACERR = MAXFRACERR1;
    }
    int state = LOOPSTATE;
    if (state == 3 && restartMode == 0) state = 1;

    if (state == 1) {
      // 3. From the start tableau.
      if (LOOP > 1) {
        if (IMAP == 0 && NUMTARGET == 0) {
          if (MipPrint) std::cout << " TRACE (5a) FOR LOOPSTATE = 1 & LOOP > 1, CALL RESET" << '\n';
          Reset();
        } else {
          if (MipPrint) std::cout << " TRACE (5b) FOR LOOPSTATE = 1 & LOOP > 1, CALL NEWREMAP" << '\n';
          NewReMap();
        }
      }
      postOptCount = 0;
      postOptReference = IPIV;
      IRSAVE = IR = 0;
      if (IDUFEAS != 1 || GSAFECOUNT < 100) {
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
      if (IDUFEAS == 1) {
        if (MipPrint)
          std::cout << "MIP - FROM SCRATCH - START DUALA: NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
        IS = 0;
        DualA();
        if (MipPrint)
          std::cout << "MIP - FROM SCRATCH - END DUALA: NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
        if (RISKFLAG == 1 && LOOP <= LIMREINVERT) {
          if (MipPrint || DualPrint) std::cout << " *** CALL (5ab) NEWINVERT2 ***" << '\n';
          reinvert();
        }
      } else {
        bool primal = true;
        for (int i = 2; i <= MM && primal; ++i) {
          const double x = t(i, 1);
          if (x < -TOLRHS || x > TUB[ILIST[i]] + TOLRHS) primal = false;
        }
        if (primal) {
          if (MipPrint) std::cout << " TRACE (6) solve by Primal0C" << '\n';
          Primal0C();
          if (RISKFLAG == 1 && LOOP <= LIMREINVERT) {
            if (MipPrint) std::cout << " *** Trace (7) NEWINVERT2 ***" << '\n';
            reinvert();
          }
        } else {
          if (MipPrint) std::cout << " TRACE (7a) solve by DualB" << '\n';
          IR = 0;
          IS = 0;
          DualB();
          if (RISKFLAG == 1 && LOOP <= LIMREINVERT) {
            if (MipPrint) std::cout << " *** Trace (7ab) NEWINVERT2 ***" << '\n';
            reinvert();
          } else if (NFEAS != 0 && RISKFLAG != 2) {
            if (MipPrint) std::cout << " TRACE (7b) solve by Primal0C" << '\n';
            Primal0C();
            if (RISKFLAG == 1 && LOOP <= LIMREINVERT) {
              if (MipPrint) std::cout << " *** Trace (7bb) NEWINVERT2 ***" << '\n';
              reinvert();
            }
          }
        }
      }
      if (RISKFLAG == 0 && RISKERR > SMALLRISK && LOOP <= LIMREINVERT) {
        if (MipPrint) std::cout << " *** Trace (5-7) NEWINVERT2 ***" << '\n';
        NewInvert2();
      }
      RISKFLAG = 0;
      IRSAVE = 0;
    } else {
      if (state == 3) {
        // 5. From the stored root tableau, finished by the post-optimisation below.
        if (MipPrint)
          std::cout << " TRACE (3a) START LP_REOPT: NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
        LP_REOPT();
        if (MipPrint)
          std::cout << " TRACE (3b) END LP_REOPT: NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
        IRSAVE = IR = 0;
        TRACKPIV = IPIV;
        postOptCount = 0;
        postOptReference = IPIV;
      }
      // 4. Post-optimisation of the current tableau, starting at the branching row.
      IR = IRSAVE;
      IS = 0;
      if (MipPrint)
        std::cout << '\n'
                  << "           LOOPSTATE = 2 - TRACE (8)" << '\n'
                  << "MIP - POST-OPT - START DUALA: NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
      DualA();
      if (MipPrint)
        std::cout << "MIP - POST-OPT - END DUALA:  NFEAS = " << NFEAS << "   IPIV = " << IPIV << '\n';
      IRSAVE = IR = IS = 0;
      if (RISKFLAG == 1) {
        if (MipPrint) std::cout << " TRACE (9) - POST-OPTIMIZE - CALL NEWINVERT2 ***" << '\n';
        reinvert();
      }
    }

    // 6. The root tableau is stored once, after the first LP.
    if (STORELP) {
      if (NFEAS == 0) {
        if (MipPrint)
          std::cout << " TRACE (10) DON'T STORE OPTIMIZED INITIAL TABLEAU IN A2 BECAUSES INFEAS" << '\n';
        return;
      }
      if (MipPrint)
        std::cout << '\n' << " TRACE (11) STORE CURRENT OPTIMIZED LP TABLEAU IN A2 MATRIX" << '\n' << '\n';
      storeLpCopy();
      if ((IPIV < BUGPIV1 || IPIV > BUGPIV2) && BUGTEST1 < 3 && IPIV >= BUGPIVLIM) return;
    }
    // 7.
    RISKFLAG = 0;
    if (IPIV == 2147483647) return;
    // 8. The LP's value; the root is recorded.
    X0_LP = t(1, 1);
    if (NUMLP == 0) {
      WATCHPIV = IPIV;
      if (MipPrint)
        std::cout << '\n'
                  << " TRACE (15) NUMLP = 0" << '\n'
                  << '\n'
                  << " TRACE (16): RECORD FIRST LP:  NUMLP = 0, IPIV= " << IPIV << '\n'
                  << '\n';
      rootLpValue = X0_LP;
      if (IPURE != 0) {
        const double sign = X0_LP < 0.0 ? -1.0 : 1.0;
        X0XUP = sign * std::trunc(std::fabs(X0_LP) + TOLINT);
        if (X0_LP < 0.0 && std::fabs(X0_LP - X0XUP) > TOLINT) X0XUP -= 1.0;
      } else {
        X0XUP = X0_LP;
      }
      if (SafePrint)
        std::cout << " *** WITHIN NEWIPSUB: X0XUP= " << formatDouble(X0XUP) << "   IPURE = " << IPURE
                  << "   IPIV = " << IPIV << '\n';
      if (NFEAS == 0) {
        if (MipPrint)
          std::cout << '\n' << " %%%% NFEAS = 0 - end NEWIPSUB - 1st LP not feasible %%%% " << '\n';
        return;
      }
      if (NFEAS == 1) {
        if (MipPrint)
          std::cout << '\n'
                    << " TRACE (19) BRANCH NFEAS == 1, BREAK TO JUMP OUT OF MAIN LOOP" << '\n'
                    << '\n';
        if (MipSolSaved) NFEAS = 2;
        endIntegerSearch(X0XUP);
        return;
      }
      const int p = IPIV;
      MXIPIV = std::max(MXIPIV, p + p / 3);
    }
    // 9. Node test.
    if (NUMLP >= 1 && IPIV - WATCHPIV > 50) {
      MipPrint = false;
      DualPrint = false;
    }
    ++NUMLP;
    if (X0_LP >= X0MEET && NFEAS != 0) {
      IFEAS = 1;
    } else {
      IFEAS = 0;
      if (MipPrint)
        std::cout << '\n' << " TRACE (21) NO IMPROVED SOL POSSIBLE SET IFEAS=0 TO BACKTRACK" << '\n' << '\n';
      if (NFEAS != 0) nodeBoundMax = nanMax(nodeBoundMax, X0_LP);
    }
    if (IPIV > LIMPIV) {
      double bound = nanMax(nodeBoundMax, X0_LP);
      for (int k = 1; k <= LIFEND; ++k) bound = nanMax(bound, X0_BB[k]);
      endIntegerSearch(bound);
      return;
    }

    // 10. Node step.
    if (IFEAS == 1) {
      if (NN >= 2) {
        forceByReducedCost();
      } else {
        PENLIM = nanMin(X0_LP - X0MEET, lptol::HALF_INF);
        NUMFORCE = 0;
        NOFORCE = true;
        IRSAVE = 0;
      }
      const NodeStep step = branchAtNode();
      switch (step) {
        case NodeStep::Stop:
          return;
        case NodeStep::Integral:
          if (recordIncumbent()) {
            endIntegerSearch(nodeBoundMax);
            return;
          }
          IFEAS = 0;
          break;
        case NodeStep::Resolve:
          if (mayPostOptimise()) {
            ++postOptCount;
            LOOPSTATE = 2;
          } else {
            LOOPSTATE = 3;
          }
          ++LOOP;
          continue;
        case NodeStep::Branched:
          if (mayPostOptimise()) {
            ++postOptCount;
            LOOPSTATE = 2;
          } else {
            LOOPSTATE = 1;
          }
          ++LOOP;
          continue;
        case NodeStep::Backtrack:
          IFEAS = 0;
          break;
      }
    }
    if (MipPrint) std::cout << " TRACE (21A) GO BACKTRACK FOR IFEAS == 0" << '\n';
    if (!backtrack()) {
      endIntegerSearch(nodeBoundMax);
      return;
    }
    LOOPSTATE = 3;
    ++LOOP;
  }
}

}  // namespace vantorel
