// Dorvat::DualA: the dual simplex method on the bounded-variable tableau, from a dual
// feasible start, with a tabu rule against cycling under degeneracy.
//
// Mathematics. The tableau is dual feasible (no reduced cost T(1, j) below -TOLCOST). Each
// iteration picks a primal infeasible row r, whose basic value lies below 0 or above its
// range (a row above its range is first complemented, so its value becomes negative), and an
// entering column s by the dual ratio test: among the entries T(r, j) < -TOLPIV the one that
// minimises |T(1, j)| / |T(r, j)|, which keeps every reduced cost non-negative after the pivot.
// The run ends optimal when no row is violated, infeasible when a violated row has no
// eligible entry (its basic variable cannot be brought back in range), or at a safeguard.
//
// The leaving row is chosen by tabu screening first and violation size second: the most
// violated row whose basic variable is not tabu (or has rarely changed basis) is taken only
// when its violation exceeds TABUMULT times the largest one; otherwise the row with the
// smallest tabu mark among the rows violated beyond that threshold is taken.
//
// Glossary: IR, IS pivot row and column; NITER iterations of this call (starting at IPIV);
// NPIVRUN pivots of this call, the clock of the tabu marks TABU; TABUTENURE how long a moved
// variable stays tabu; SMALLCHANGE basis changes under which a tabu row stays admissible;
// IPREVIN, IPREVOUT the previous pivot's entering and leaving variable; NREPEAT reverse pivots
// in a row, LIMREPEAT their limit; TUB'(v) the effective range (0 below PZERO3); RISKERR,
// INCPIV, BIGRISK, MINEXCESS, MAXFRACERR the numerical-risk test; DO_PENLIM, X0MEET the
// objective cut of the integer search; NFEAS the end state (0 infeasible, 1 stopped,
// 2 optimal); RISKFLAG 1 asks the caller for a re-inversion.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// Room for the four most violated rows, best first.
struct ViolatedRows {
  int row[4] = {0, 0, 0, 0};
  double value[4];

  explicit ViolatedRows(double start) {
    for (double& v : value) v = start;
  }
  // Enters a row whose violation undercuts the fourth slot, behind every slot it does not
  // strictly undercut, so that among equal violations the earlier row ranks first.
  void offer(int i, double w) {
    if (!(w < value[3])) return;
    int position = 0;
    while (position < 3 && !(w < value[position])) ++position;
    for (int k = 3; k > position; --k) {
      row[k] = row[k - 1];
      value[k] = value[k - 1];
    }
    row[position] = i;
    value[position] = w;
  }
};

}  // namespace

void Dorvat::DualA() {
  NFEAS = 1;
  if (IR == 0 && NUMV >= 1) {
    for (int v = 1; v <= NUMV; ++v) TABU[v] = 0;
  }
  std::int64_t NITER = IPIV;
  std::int64_t NPIVRUN = 0;
  int IPREVIN = 0;
  int IPREVOUT = 0;
  int NREPEAT = 0;
  bool givenRow = IR >= 1;

  auto violation = [&](int i) {
    const double x = t(i, 1);
    return x <= 0 ? x : dualEffectiveRange(ILIST[i]) - x;
  };
  // The common ending: a row left without a pivot column is an infeasible end.
  auto commonEnding = [this]() {
    if (IS == 0 && IR >= 1) NFEAS = 0;
  };

  for (;;) {
    // Iteration head.
    // The iteration limit; 2147483647 means no limit (the count is 64-bit and cannot wrap).
    if (NITER > LIMPIV && LIMPIV != lptol::NO_PIVOT_LIMIT) {
      // A stop at the iteration limit is "not finished", never "infeasible".
      NFEAS = 1;
      return;
    }
    IS = 0;
    if (givenRow) {
      givenRow = false;
      if (NN < 2) {
        NFEAS = 0;
        return commonEnding();
      }
      --CNGBASIS[ILIST[IR]];
    } else {
      // Row choice, stage 1: the four most violated rows and the infeasibility screen.
      IR = 0;
      ViolatedRows candidates(-TOLRHS);
      for (int i = 2; i <= MM; ++i) candidates.offer(i, violation(i));
      IR = candidates.row[0];
      if (IR == 0) {
        NFEAS = 2;
        return commonEnding();
      }
      if (NN < 2) {
        NFEAS = 0;
        return commonEnding();
      }
      for (int k = 0; k < 4 && candidates.row[k] != 0; ++k) {
        IR = candidates.row[k];
        const bool below = t(IR, 1) < 0;
        bool offersPivot = false;
        for (int j = 2; j <= NN && !offersPivot; ++j) {
          const double x = t(IR, j);
          offersPivot = below ? x < -TOLPIV : x > TOLPIV;
        }
        if (!offersPivot) {
          NFEAS = 0;
          return commonEnding();
        }
      }
      // Row choice, stage 2: tabu screening first, violation size second.
      IR = 0;
      double TABURHS = lptol::INF;
      double RHSMIN = lptol::INF;
      int IRTABU = 0;
      dualScreenRows(NPIVRUN, RHSMIN, TABURHS, IRTABU);
      if (RHSMIN > 0) {
        IR = 0;
        NFEAS = 2;
        return commonEnding();
      }
      dualChooseRow(RHSMIN, TABURHS, IRTABU);
    }

    // Column choice for row IR: complement a row above its range, then the dual ratio test.
    dualComplementAndChooseColumn();
    if (IS == 0) {
      // A violated row without an eligible entry: no feasible solution.
      NFEAS = 0;
      return commonEnding();
    }

    // The pivot T(IR, IS).
    const double p = t(IR, IS);
    const int e = JLIST[IS];
    const int l = ILIST[IR];
    if (DO_PENLIM) {
      // Objective cut of the integer search: a pivot predicted to fall below X0MEET is not made.
      const double TEST1X0 = t(1, 1) - t(IR, 1) * t(1, IS) / p;
      X0_LP = TEST1X0;
      if (X0_LP < X0MEET) {
        t(1, 1) = X0_LP;
        countPivotOnly();
        NFEAS = 0;
        return commonEnding();
      }
    }
    if (dualRefusesReversal(e, l, IPREVIN, IPREVOUT, NREPEAT)) return;
    dualExchange(e, l, p, MM, false, NPIVRUN);

    // Numerical-risk test (not under the target-value objective).
    if (LOOP <= LIMREINVERT && IMAP == 0 && atRisk()) {
      RISKFLAG = 1;
      NFEAS = 1;
      return commonEnding();
    }
    // Pivot limit; 2147483647 means no limit and the count restarts.
    if (IPIV >= LIMPIV) {
      if (LIMPIV != lptol::NO_PIVOT_LIMIT) {
        NFEAS = 1;
        return;
      }
      IPIV = 0;
    }
    IPREVIN = e;
    IPREVOUT = l;
    ++NITER;
  }
}

bool Dorvat::atRisk() const {
  const double fraction = static_cast<double>(RISKERR) / static_cast<double>(INCPIV);
  return RISKERR > BIGRISK || (RISKERR > MINEXCESS && INCPIV >= 11 && fraction > MAXFRACERR);
}

void Dorvat::countPivotOnly() {
  if (IPIV < lptol::NO_PIVOT_LIMIT) ++IPIV;
}

// ---- Row and column choice and the exchange shared by the two dual methods.

void Dorvat::dualExchange(int e, int l, double p, int lastRow, bool replaceLargeCosts,
                          std::int64_t& NPIVRUN) {
  pivotRowOperations(lastRow, NN, replaceLargeCosts);
  countBasisChange(e, l);
  ++NPIVRUN;
  TABU[e] = TABU[l] = NPIVRUN + TABUTENURE;
  LOCI[e] = IR;
  ILIST[IR] = e;
  placeLeavingColumn(l, p, lastRow, replaceLargeCosts);
  countPivot();
  debugCheckAfterPivot();
}

double Dorvat::dualEffectiveRange(int v) const {
  return TUB[v] >= PZERO3 ? TUB[v] : 0.0;
}

void Dorvat::dualScreenRows(std::int64_t NPIVRUN, double& RHSMIN, double& TABURHS, int& IRTABU) {
  constexpr double kHalfInf = lptol::HALF_INF;
  // Column 1 of rows 2..MM, checked once.
  const std::int64_t stride = N2;
  if (MM < 2) return;
  const double* tp = T.checkedRange(2 * stride + 1, MM * stride + 1);
  const int* ilist = ILIST.checkedRange(2, MM);
  // The tolerance and the running results in locals: the results are written back once, so
  // that the loop does not read the tolerances again after every write through them.
  const double tolRhs = TOLRHS;
  double rhsMin = RHSMIN;
  double tabuRhs = TABURHS;
  int irTabu = IRTABU;
  for (int i = 2; i <= MM; ++i) {
    const int v = ilist[i];
    const double x = tp[i * stride + 1];
    double w;
    if (x < -tolRhs) {
      w = x;
    } else if (x > tolRhs && TUB[v] <= kHalfInf) {
      w = dualEffectiveRange(v) - x;
      if (!(w < -tolRhs)) continue;
    } else {
      continue;
    }
    rhsMin = nanMin(rhsMin, w);
    if (w < tabuRhs && (TABU[v] <= NPIVRUN || CNGBASIS[v] <= SMALLCHANGE)) {
      tabuRhs = w;
      irTabu = i;
    }
  }
  RHSMIN = rhsMin;
  TABURHS = tabuRhs;
  IRTABU = irTabu;
}

void Dorvat::dualChooseRow(double RHSMIN, double TABURHS, int IRTABU) {
  constexpr double kHalfInf = lptol::HALF_INF;
  const double h = nanMin(RHSMIN * TABUMULT, -TOLRHS);
  if (IRTABU >= 1 && TABURHS < h) {
    IR = IRTABU;
    return;
  }
  if (MM < 2) return;
  // Column 1 of rows 2..MM and their variables, checked once; the chosen row is kept in a
  // local and written back once.
  const std::int64_t stride = N2;
  const double* tp = T.checkedRange(2 * stride + 1, MM * stride + 1);
  const int* ilist = ILIST.checkedRange(2, MM);
  const double tolRhs = TOLRHS;
  std::int64_t MINTABU = std::numeric_limits<std::int64_t>::max();
  int chosen = IR;
  for (int i = 2; i <= MM; ++i) {
    const int v = ilist[i];
    const double x = tp[i * stride + 1];
    const bool qualifies = x < h || (x > tolRhs && TUB[v] <= kHalfInf && dualEffectiveRange(v) - x < h);
    if (qualifies && TABU[v] < MINTABU) {
      chosen = i;
      MINTABU = TABU[v];
    }
  }
  IR = chosen;
}

void Dorvat::dualComplementAndChooseColumn() {
  IS = 0;
  // Rows IR and 1 over columns 1..NN, each checked once; the loops read the raw elements.
  const std::int64_t stride = N2;
  double* row = T.checkedRange(IR * stride + 1, IR * stride + std::max(NN, 1)) + IR * stride;
  const double* costs = T.checkedRange(stride + 1, stride + std::max(NN, 1)) + stride;
  if (row[1] > 0) {
    const int v = ILIST[IR];
    KSIGN[v] = -KSIGN[v];
    row[1] = dualEffectiveRange(v) - row[1];
    for (int j = 2; j <= NN; ++j) row[j] = -row[j];
  }
  // The running best starts at minus infinity, so that any eligible column, however large
  // its cost against its pivot element, can be chosen.
  double best = -std::numeric_limits<double>::infinity();
  std::int64_t bestMark = std::numeric_limits<std::int64_t>::max();
  double bestPivot = std::numeric_limits<double>::infinity();
  for (int j = 2; j <= NN; ++j) {
    const double x = row[j];
    if (!(x < -TOLPIV)) continue;
    const double ratio = std::fabs(costs[j]) / x;
    if (ratio <= best - TOLRAT) continue;
    const std::int64_t mark = TABU[JLIST[j]];
    if (ratio > best + TOLRAT) {
      IS = j;
      best = ratio;
      bestMark = mark;
      bestPivot = x;
    } else if (mark < bestMark || (mark == bestMark && x < bestPivot)) {
      IS = j;
      bestMark = mark;
      bestPivot = x;
      best = nanMax(best, ratio);
    }
  }
}

}  // namespace vantorel
