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
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lp/Dorvat.h"
#include "lp/LpLineScan.h"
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
  if (IR == 0 && NUMV >= 1) std::fill_n(TABU.checkedRange(1, NUMV) + 1, NUMV, std::int64_t{0});
  if (rowFreeRoute && MM == 1 && IR == 0) {
    // Without constraint rows no row is violated: the first iteration ends optimal, or at
    // the iteration limit as the loop's head tests it, with no pivot column.
    if (std::int64_t{IPIV} > LIMPIV && LIMPIV != lptol::NO_PIVOT_LIMIT) return;
    IS = 0;
    NFEAS = 2;
    return;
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
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Column 1 of rows 2..MM, checked once.
  const std::int64_t stride = LN2;
  if (MM < 2) return;
  const double* tp = T.checkedRange(2 * stride + 1, MM * stride + 1);
  const int* ilist = ILIST.checkedRange(2, MM);
  // The tolerances and the running results in locals: the results are written back once, so
  // that the loop does not read the tolerances again after every write through them.
  const double tolRhs = TOLRHS;
  const double pzero3 = PZERO3;
  const std::int64_t tubSize = TUB.size();
  static constexpr double kNoRange = 0.0;
  const double* tub = tubSize > 0 ? TUB.checkedRange(0, 0) : &kNoRange;
  double rhsMin = RHSMIN;
  double tabuRhs = TABURHS;
  int irTabu = IRTABU;
  // A screened row's offer to the running results: the least violation, and the least among
  // the rows whose variable is not tabu.
  auto offerTabu = [&](int i, int v, double offered) {
    if (offered < tabuRhs && (TABU[v] <= NPIVRUN || CNGBASIS[v] <= SMALLCHANGE)) {
      tabuRhs = offered;
      irTabu = i;
    }
  };
  auto offer = [&](int i, int v, double offered) {
    rhsMin = nanMin(rhsMin, offered);
    offerTabu(i, v, offered);
  };
  // The violated rows with their violations, in row order, for the row choice that follows.
  if (screenedRows_.size() < static_cast<std::size_t>(MM)) {
    screenedRows_.resize(static_cast<std::size_t>(MM));
    screenedViolations_.resize(static_cast<std::size_t>(MM));
  }
  int* listedRow = screenedRows_.data();
  double* listedViolation = screenedViolations_.data();
  int listed = 0;
  // The running results written back once, and the count of listed rows for the row choice:
  // with TOLRHS >= 0 a row lies either below -TOLRHS or above TOLRHS, never both, and every row
  // the row choice can take is on the list (its threshold lies at or below -TOLRHS).
  auto writeBack = [&] {
    RHSMIN = rhsMin;
    TABURHS = tabuRhs;
    IRTABU = irTabu;
    screenedCount_ = tolRhs >= 0 ? listed : -1;
  };
  // When every row's variable indexes the ranges (as a consistent basis has it), the line scan
  // lists the violated rows with their violations, computed as the loop below computes them,
  // and only those rows take part in the running results: a row that is not violated offers
  // +infinity, which changes neither, and the violated rows are taken in row order. Otherwise
  // the scan says so, having read no range outside, and the loop below screens every row.
  const int rangeCount = static_cast<int>(std::min<std::int64_t>(tubSize, std::numeric_limits<int>::max()));
  double least = 0.0;
  listed = lpscan::listViolatedRows(tp + 1, stride, 2, MM, ilist, tub, rangeCount, {tolRhs, pzero3, kHalfInf},
                                    listedRow, listedViolation, &least);
  if (listed >= 0) {
    if (tolRhs >= 0) {
      // Every listed violation lies below -TOLRHS <= 0, so none is NaN or a zero, and on such
      // values nanMin is the plain minimum, whatever order it takes them in: the least of them,
      // which the scan has found, is the running minimum's end, and the rows' offers only feed
      // the tabu result.
      rhsMin = nanMin(rhsMin, least);
      for (int k = 0; k < listed; ++k) offerTabu(listedRow[k], ilist[listedRow[k]], listedViolation[k]);
    } else {
      for (int k = 0; k < listed; ++k) {
        const int i = listedRow[k];
        const int v = ilist[i];
        const double offered = listedViolation[k];
        offer(i, v, offered);
      }
    }
    writeBack();
    return;
  }
  listed = 0;
  // A row is violated below 0 (its value x below -TOLRHS: w = x) or above its finite range
  // (x above TOLRHS and w = range' - x below -TOLRHS, range' the effective range). Which one,
  // if any, follows the basic values, which no branch predictor learns, so the case is taken
  // by bit masks and every row reads its range (the same subtraction as before where the
  // row's range is used). A row that is not violated offers +infinity, which changes neither
  // running result: both callers start RHSMIN and TABURHS at lptol::INF, and they take only
  // violations, which lie below -TOLRHS and so are never NaN. A variable outside the ranges
  // makes the checked read throw where the row would have read its range.
  for (int i = 2; i <= MM; ++i) {
    const int v = ilist[i];
    const double x = tp[i * stride + 1];
    const bool inRanges = static_cast<std::uint64_t>(v) < static_cast<std::uint64_t>(tubSize);
    if (!inRanges) [[unlikely]] {
      if (!(x < -tolRhs) && x > tolRhs) (void)TUB[v];
    }
    const double range = tub[inRanges ? v : 0];
    const bool below = x < -tolRhs;
    const bool above = x > tolRhs;
    const bool bounded = range <= kHalfInf;
    const bool effective = range >= pzero3;
    const double aboveBy =
        std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & (0 - std::uint64_t{effective})) - x;
    const bool aboveViolated = aboveBy < -tolRhs;
    const bool violated = below | (above & bounded & aboveViolated);
    const std::uint64_t belowMask = 0 - std::uint64_t{below};
    const std::uint64_t violatedMask = 0 - std::uint64_t{violated};
    const std::uint64_t w =
        (std::bit_cast<std::uint64_t>(x) & belowMask) | (std::bit_cast<std::uint64_t>(aboveBy) & ~belowMask);
    const double offered =
        std::bit_cast<double>((w & violatedMask) | (std::bit_cast<std::uint64_t>(kInf) & ~violatedMask));
    listedRow[listed] = i;
    listedViolation[listed] = offered;
    listed += violated ? 1 : 0;
    offer(i, v, offered);
  }
  writeBack();
}

void Dorvat::dualChooseRow(double RHSMIN, double TABURHS, int IRTABU) {
  constexpr double kHalfInf = lptol::HALF_INF;
  const double h = nanMin(RHSMIN * TABUMULT, -TOLRHS);
  if (IRTABU >= 1 && TABURHS < h) {
    IR = IRTABU;
    return;
  }
  if (MM < 2) return;
  const int listed = screenedCount_;
  screenedCount_ = -1;
  if (listed >= 0) {
    // The violated rows of the screen just made: a row qualifies when its violation lies
    // below h (h <= -TOLRHS, so a row below -TOLRHS qualifies by its value and a row above its
    // range by the same range' - x), and of those the row with the oldest tabu mark is taken,
    // the first of equal marks, as the pass over the column takes it.
    const int* ilist = ILIST.checkedRange(2, MM);
    std::int64_t MINTABU = std::numeric_limits<std::int64_t>::max();
    int chosen = IR;
    for (int k = 0; k < listed; ++k) {
      const int i = screenedRows_[static_cast<std::size_t>(k)];
      if (screenedViolations_[static_cast<std::size_t>(k)] < h && TABU[ilist[i]] < MINTABU) {
        chosen = i;
        MINTABU = TABU[ilist[i]];
      }
    }
    IR = chosen;
    return;
  }
  // Column 1 of rows 2..MM and their variables, checked once; the chosen row is kept in a
  // local and written back once.
  const std::int64_t stride = LN2;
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
  const std::int64_t stride = LN2;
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
  // The eligible columns (entry below -TOLPIV) are gathered a chunk at a time without a branch
  // (the signs of the row's entries follow no pattern a branch could predict) and then taken
  // in column order, as one pass over the row takes them.
  const double tolPiv = TOLPIV;
  constexpr int kChunk = 64;
  int eligible[kChunk];
  const int nn = NN;
  for (int first = 2; first <= nn; first += kChunk) {
    const int last = std::min(nn, first + kChunk - 1);
    int count = 0;
    for (int j = first; j <= last; ++j) {
      eligible[count] = j;
      count += row[j] < -tolPiv ? 1 : 0;
    }
    for (int h = 0; h < count; ++h) {
      const int j = eligible[h];
      const double x = row[j];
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
}

}  // namespace vantorel
