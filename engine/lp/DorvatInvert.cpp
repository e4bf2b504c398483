// Dorvat::NewInvert2: the guarded re-inversion of the tableau and the re-solves that follow it.
//
// Mathematics. Pivot after pivot the simplex routines update T in place, so rounding error
// accumulates in it. A re-inversion discards T and rebuilds the starting tableau from the
// stored problem (A with the reset, or the target-value re-map), which has the slack basis
// and nothing complemented. It then brings the rebuilt tableau back to the drifted tableau's
// state: every variable whose complementing differs from the snapshot is complemented again
// (a column: T(i, 1) -= T(i, c) * range and the column changes sign; a row: T(r, 1) becomes
// range - T(r, 1) and the row changes sign), and every variable that was basic in the
// snapshot but is nonbasic now is pivoted back into the basis against one of the rebuilt
// basic variables that the snapshot did not have. The pairs are chosen greedily among a
// window of at most 9 candidates that moves on cyclically: the candidate whose line meets the
// fewest non-zero entries among the other list's lines is taken first (ties by the fewest
// non-zero entries on its whole line), and the pivot element is the largest entry above
// ZEROINVERT on that line, so the re-pivots stay sparse and well conditioned. The result is
// classified as dual feasible, primal infeasible, optimal or primal feasible only and solved
// with the fitting simplex routine.
//
// One call makes up to 500 attempts: an attempt whose solve raises the risk flag again is
// followed by another; a clean finish that took more pivots than the re-pivoting and ran
// with high risk is followed by a clean-up attempt (at most 4 per call); and once per call
// the tolerances are tightened by one parameter step and one more attempt runs under them.
//
// Glossary: SOLVETRY the attempt; KSIGNZ, LOCZ the snapshot of KSIGN and LOCI; JLISTZ (END1
// entries) the snapshot-basic variables that are nonbasic after the rebuild; ILISTZ (END2) the
// rebuilt basic variables that the snapshot did not have; W the window size, e the end of the
// previous window, k and k2 the entries left in the lists; ZEROINVERT the entry size that
// counts as zero; GSAFECOUNT the limit on zero reduced costs of a dual feasible start;
// IDUFEAS the dual feasibility found; PARAMSET the parameter steps made (up to 4); STORELP
// asks the integer search to store the result; NotInReinvert false while the call runs.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "lp/Dorvat.h"
#include "lp/LpLineScan.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

constexpr int kMaxAttempts = 500;
constexpr int kMaxCleanups = 4;
constexpr int kWindow = 9;
constexpr int kMaxTies = 8;
// Below these sizes the plain loops cost less than a call of the line scans: the whole-row
// count first (columns 2..NN), and the search of the pivot element among the k cross columns.
constexpr int kWholeRowFirst = 16;
constexpr int kVectorElementSearch = 8;

}  // namespace

void Dorvat::complementRow(int r, int v) {
  // Row r's columns 1..NN, checked once (the first and the last cell the loop and t(r, 1)
  // touch).
  const std::int64_t at = std::int64_t{r} * LN2;
  const int nn = NN;
  double* row = T.checkedRange(at + 1, at + std::max(nn, 1)) + at;
  for (int c = 2; c <= nn; ++c) row[c] = -row[c];
  row[1] = TUB[v] - row[1];
  KSIGN[v] = -KSIGN[v];
}

void Dorvat::complementColumn(int c, int v) {
  const double range = TUB[v];
  const std::int64_t stride = LN2;
  // Rows 1..MM of columns 1 and c, checked once (without constraint rows, MM = 1, the
  // objective row alone).
  double* tp = MM >= 1 ? T.checkedRange(stride + std::min(c, 1), MM * stride + std::max(c, 1)) : nullptr;
  for (int r = 1; r <= MM; ++r) {
    double* row = tp + r * stride;
    row[c] = -row[c];
    row[1] = row[1] + row[c] * range;
  }
  KSIGN[v] = -KSIGN[v];
}

void Dorvat::restoreRowComplement(int r, int v) {
  if (KSIGN[v] != KSIGNZ[v] && TUB[v] < PZERO3) KSIGNZ[v] = KSIGN[v];
  if (KSIGN[v] != KSIGNZ[v]) complementRow(r, v);
}

namespace {

// The tolerances one parameter step sets from its TOLRHS t, each by the step's own
// arithmetic (every operation one correctly rounded product or quotient of two doubles, at
// compile time as at run time). The fields are the solver's, in the order the solver declares
// them, so that the copy into the solver reads and writes neighbours together.
struct ToleranceStep {
  double tolrhs, tolrhsz, tolrhs1, tolcost, tolbod, origtolbod, tolbodz, tol1bod, tolpiv, tolpivz, zeropiv;
  double zeroinvert, tolrat, tol0rat, tolint, tolint1, smalltol, pzero, nzero, pzero2, pzero3;
};

constexpr ToleranceStep toleranceStep(double t) {
  // nanMin(1e-16, x) and nanMax(1e-8, x), whose first operand is neither NaN nor zero.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  auto lowerOf = [nan](double x) { return x != x ? nan : 1e-16 < x ? 1e-16 : x; };
  auto higherOf = [nan](double x) { return x != x ? nan : 1e-8 > x ? 1e-8 : x; };
  const double b = 0.1 * t;
  ToleranceStep s{};
  s.tolrhs = t;
  s.tolrhsz = 0.001 * t;
  s.tolint = s.tolint1 = s.tolrhs1 = 10 * t;
  s.tolbod = s.origtolbod = s.tolpiv = b;
  s.zeroinvert = 0.1 * b;
  s.tolbodz = 1000 * b;
  s.tol1bod = 10 * b;
  s.tol0rat = 0.0001 * b;
  s.tolpivz = 0.001 * b;
  s.zeropiv = 0.001 * b;
  s.tolrat = b / 5;
  s.smalltol = b / 10;
  s.pzero = lowerOf(s.tol0rat);
  s.nzero = -s.pzero;
  s.pzero2 = 2 * s.pzero;
  s.pzero3 = 3 * s.pzero;
  s.tolcost = higherOf(t);
  return s;
}

// The step from each PARAMSET 0..4 (those a solve gives it), with parameterStepTolRhs's TOLRHS.
constexpr ToleranceStep kToleranceSteps[5] = {toleranceStep(1e-8), toleranceStep(1e-9), toleranceStep(1e-10),
                                              toleranceStep(1e-11), toleranceStep(1e-11)};

}  // namespace

void Dorvat::parameterStep() {
  auto apply = [this](const ToleranceStep& s) {
    TOLRHS = s.tolrhs;
    TOLRHSZ = s.tolrhsz;
    TOLRHS1 = s.tolrhs1;
    TOLCOST = s.tolcost;
    TOLBOD = s.tolbod;
    OrigTOLBOD = s.origtolbod;
    TOLBODZ = s.tolbodz;
    TOL1BOD = s.tol1bod;
    TOLPIV = s.tolpiv;
    TOLPIVZ = s.tolpivz;
    ZEROPIV = s.zeropiv;
    ZEROINVERT = s.zeroinvert;
    TOLRAT = s.tolrat;
    TOL0RAT = s.tol0rat;
    TOLINT = s.tolint;
    TOLINT1 = s.tolint1;
    SMALLTOL = s.smalltol;
    PZERO = s.pzero;
    NZERO = s.nzero;
    PZERO2 = s.pzero2;
    PZERO3 = s.pzero3;
  };
  // The usual PARAMSET reads its step from the table, without the two divisions and the
  // chain of products behind them.
  const int paramset = PARAMSET;
  if (paramset < 4) PARAMSET = paramset + 1;
  if (paramset >= 0 && paramset <= 4)
    apply(kToleranceSteps[paramset]);
  else
    apply(toleranceStep(parameterStepTolRhs(paramset)));
}

bool Dorvat::dualCheckPassed() {
  // Row 1's costs in columns 2..NN, checked once.
  const int nn = NN;
  const double* costs =
      nn >= 2 ? T.checkedRange(std::int64_t{LN2} + 2, std::int64_t{LN2} + nn) + LN2 : nullptr;
  int feasible = 1;
  double ZMIN = -TOLCOST;
  for (int c = 2; c <= nn; ++c) {
    if (costs[c] < ZMIN) {
      ZMIN = costs[c];
      feasible = 0;
    }
  }
  IDUFEAS = feasible;
  return feasible == 1;
}

int Dorvat::repivotWindow(int k, int& W, int& e, int (&positions)[kWindow]) {
  W = std::min(W, k);
  int start = 1;
  int count = k;
  if (k > W) {
    start = e + 1 > k ? 1 : e + 1;
    count = W;
  }
  for (int i = 0; i < count; ++i) positions[i] = start + i > k ? start + i - k : start + i;
  if (count > 0) e = positions[count - 1];
  return count;
}

const int* Dorvat::markCrossColumns(const int* cross, int crossCount, std::int64_t lowCross,
                                    std::int64_t highCross) {
  if (crossCount < 1 || lowCross < 0 || highCross >= repivotMarks.size()) return nullptr;
  // A pass over the span reads every column of it; it only pays when the cross columns fill
  // at least half of the span.
  if (2 * std::int64_t{crossCount} < highCross - lowCross + 1) return nullptr;
  int* marks = repivotMarks.checkedRange(lowCross, highCross);
  std::fill(marks + lowCross, marks + highCross + 1, 0);
  for (int q = 1; q <= crossCount; ++q) {
    if (marks[cross[q]] != 0) return nullptr;
    marks[cross[q]] = 1;
  }
  return marks;
}

void Dorvat::repivotToSnapshot(LpArray<int>& ties, int end1, int end2) {
  int k = end1;
  int k2 = end2;
  int W = kWindow;
  int e = 0;
  const std::int64_t stride = LN2;
  // With fewer columns than rows the candidates are the columns of the variables to bring
  // back, scored over the rows they could take; otherwise the rows, scored over the columns.
  const bool byColumn = N < M;
  // By row, the cross lines are the columns of the first k entries of JLISTZ. They are looked
  // up once and then kept as the list and the tableau change: a re-pivot takes its entering
  // variable out of the list (the last entry moves into its place, as in JLISTZ) and, when its
  // leaving variable leaves the tableau or is parked, moves the variable of the last active
  // column into the pivot column. No other variable of the list changes its column (the
  // leaving variables are basic, the list's are not), so the kept columns are those a fresh
  // look-up would give.
  int* kept = nullptr;
  if (!byColumn) {
    kept = repivotLines.checkedRange(1, end1);
    for (int q = 1; q <= end1; ++q) kept[q] = -LOCI[JLISTZ[q]];
  }
  bool tiesLikely = true;
  for (int iteration = 1; iteration <= end1; ++iteration) {
    int window[kWindow];
    const int count = repivotWindow(k, W, e, window);
    // The other list is scanned over its k first entries (the rebuilt basis has at least as
    // many new basic variables as the snapshot has variables to bring back).
    const int other = std::min(k, k2);

    // The tableau lines of this iteration, looked up once: line[i] is the line of candidate
    // window[i] (its column by column, its row by row; 0 for a row beyond k2, which is not
    // scored), and the cross lines are the rows of the other list's first `other` entries by
    // column, the columns of the first k entries of the column list by row.
    int line[kWindow] = {};
    bool scored = false;
    int lowLine = 0, highLine = 0;
    for (int i = 0; i < count; ++i) {
      if (byColumn) {
        line[i] = -LOCI[JLISTZ[window[i]]];
      } else {
        if (window[i] > k2) continue;
        line[i] = LOCI[ILISTZ[window[i]]];
      }
      lowLine = scored ? std::min(lowLine, line[i]) : line[i];
      highLine = scored ? std::max(highLine, line[i]) : line[i];
      scored = true;
    }
    const int crossCount = !scored ? 0 : byColumn ? other : k;
    int* cross = kept;
    if (byColumn) {
      cross = repivotLines.checkedRange(1, crossCount);
      for (int q = 1; q <= crossCount; ++q) cross[q] = LOCI[ILISTZ[q]];
    }
    debugCheckKeptCrossColumns(kept, k);
    // Every scored candidate meets every cross line, so the cells that the scoring and the
    // choice of the pivot element read lie between the cells of the smallest and of the
    // largest line and cross line: those two are checked once and the loops read the raw
    // elements.
    const double* tp = T.checkedRange(0, -1);
    std::int64_t lowCross = 0;
    std::int64_t highCross = -1;
    if (crossCount > 0) {
      // Both in one pass of running minimum and maximum (which the compiler vectorises).
      int low = cross[1];
      int high = cross[1];
      for (int q = 2; q <= crossCount; ++q) {
        low = std::min(low, cross[q]);
        high = std::max(high, cross[q]);
      }
      lowCross = low;
      highCross = high;
      if (byColumn)
        tp = T.checkedRange(lowCross * stride + lowLine, highCross * stride + highLine);
      else
        tp = T.checkedRange(lowLine * stride + lowCross, highLine * stride + highCross);
    }
    // By row, a candidate's negligible entries on its whole line (columns 2..NN) are counted
    // first, in one contiguous pass. That count is its tie-break count, and a candidate with
    // none there has none among the cross columns either when these lie in 2..NN: it scores
    // 0 without a pass over them. (In most re-pivots no candidate has any.) Only the others
    // are scored over the cross columns.
    const bool lineFirst =
        !byColumn && tiesLikely && NN > kWholeRowFirst && crossCount > 0 && lowCross >= 2 && highCross <= NN;
    int lineZeros[kWindow] = {};
    // The chosen candidate (its window index), once the choice is made.
    int chosen = 0;
    int chosenIndex = 0;
    bool decided = false;
    if (lineFirst) {
      // The scored candidates' rows in one call of the scan (window order; a candidate beyond
      // k2 is not scored and keeps its 0).
      const double* rows = T.checkedRange(lowLine * stride + 2, highLine * stride + NN);
      int scoredLines[kWindow];
      int scoredAt[kWindow];
      int scoredCount = 0;
      for (int i = 0; i < count; ++i) {
        scoredLines[scoredCount] = line[i];
        scoredAt[scoredCount] = i;
        scoredCount += window[i] <= k2 ? 1 : 0;
      }
      int zeros[kWindow];
      lpscan::countNegligibleRows(rows, stride, scoredLines, scoredCount, nullptr, 2, NN, ZEROINVERT, zeros);
      int anyZeros = 0;
      for (int h = 0; h < scoredCount; ++h) {
        lineZeros[scoredAt[h]] = zeros[h];
        anyZeros |= zeros[h];
      }
      if (anyZeros == 0) {
        // No scored row holds a negligible entry, so every score and every tie-break count is 0:
        // the first kMaxTies scored candidates tie, and the first of them is chosen, as the
        // steps below would find. (A scored candidate exists: its line gave a cross count.)
        const int tieCount = std::min(scoredCount, kMaxTies);
        for (int h = 0; h < tieCount; ++h) ties[h + 1] = window[scoredAt[h]];
        tiesLikely = tieCount > 1;
        chosenIndex = scoredAt[0];
        chosen = window[chosenIndex];
        decided = true;
      }
    }
    if (!decided) {
      // By row, the cross columns are marked over their span (when some candidate needs them),
      // so that the candidates that take a score over them are counted in contiguous passes over
      // that span, in one call of the scan, instead of one gathered cell per cross column (their
      // rows lie between the lines checked above). The count is the same as long as every cross
      // column is marked once: a column met twice (or a span the marks cannot hold) keeps the
      // gathered loop.
      int crossScore[kWindow] = {};
      if (!byColumn && crossCount > 0) {
        int needLines[kWindow];
        int needAt[kWindow];
        int needCount = 0;
        for (int i = 0; i < count; ++i) {
          needLines[needCount] = line[i];
          needAt[needCount] = i;
          needCount += window[i] <= k2 && (!lineFirst || lineZeros[i] != 0) ? 1 : 0;
        }
        if (needCount > 0) {
          const int* marks = markCrossColumns(cross, crossCount, lowCross, highCross);
          if (marks != nullptr) {
            int scores[kWindow];
            lpscan::countNegligibleRows(tp, stride, needLines, needCount, marks, static_cast<int>(lowCross),
                                        static_cast<int>(highCross), ZEROINVERT, scores);
            for (int h = 0; h < needCount; ++h) crossScore[needAt[h]] = scores[h];
          } else {
            for (int h = 0; h < needCount; ++h) {
              const double* row = tp + needLines[h] * stride;
              int score = 0;
              for (int q = 1; q <= crossCount; ++q)
                if (std::fabs(row[cross[q]]) < ZEROINVERT) ++score;
              crossScore[needAt[h]] = score;
            }
          }
        }
      }

      // Candidates in window order; the best score restarts the tie list.
      int best = -1;
      int tieCount = 0;
      int tieIndex[kMaxTies + 1] = {};  // window index of each tie
      for (int i = 0; i < count; ++i) {
        const int p = window[i];
        if (!byColumn && p > k2) continue;
        int score = 0;
        if (byColumn) {
          const double* column = tp + line[i];
          for (int q = 1; q <= crossCount; ++q)
            if (std::fabs(column[cross[q] * stride]) < ZEROINVERT) ++score;
        } else {
          score = crossScore[i];
        }
        if (score > best) {
          best = score;
          tieCount = 1;
          ties[1] = p;
          tieIndex[1] = i;
        } else if (score == best && tieCount < kMaxTies) {
          ties[++tieCount] = p;
          tieIndex[tieCount] = i;
        }
      }
      if (tieCount == 0) return;
      // Whether the next choice is likely to need the tie-break as well (the counts of whole
      // rows then serve both); either way the choice is the same.
      tiesLikely = tieCount > 1;
      // Tie-break by the zero entries on the candidate's whole line.
      chosen = ties[1];
      chosenIndex = tieIndex[1];
      if (tieCount > 1) {
        // By row without the whole-row counts, the tied rows are counted in one call of the scan.
        int tiedZeros[kMaxTies + 1] = {};
        if (!lineFirst && !byColumn) {
          int tiedLines[kMaxTies];
          for (int i = 1; i <= tieCount; ++i) tiedLines[i - 1] = line[tieIndex[i]];
          int lowTied = tiedLines[0], highTied = tiedLines[0];
          for (int i = 1; i < tieCount; ++i) {
            lowTied = std::min(lowTied, tiedLines[i]);
            highTied = std::max(highTied, tiedLines[i]);
          }
          const double* rows = T.checkedRange(lowTied * stride + 2, highTied * stride + NN);
          lpscan::countNegligibleRows(rows, stride, tiedLines, tieCount, nullptr, 2, NN, ZEROINVERT,
                                      tiedZeros + 1);
        }
        int bestLine = -1;
        for (int i = 1; i <= tieCount; ++i) {
          const int p = ties[i];
          const int c = line[tieIndex[i]];
          int zeros = 0;
          if (lineFirst) {
            zeros = lineZeros[tieIndex[i]];
          } else if (!byColumn) {
            zeros = tiedZeros[i];
          } else {
            const double* column = T.checkedRange(2 * stride + c, MM * stride + c) + c;
            for (int r = 2; r <= MM; ++r)
              if (std::fabs(column[r * stride]) < ZEROINVERT) ++zeros;
          }
          if (zeros > bestLine) {
            bestLine = zeros;
            chosen = p;
            chosenIndex = tieIndex[i];
          }
        }
      }
    }
    debugCheckRepivotChoice(window, count, line, k2, byColumn ? other : k, chosenIndex);
    // The pivot element: the largest entry above ZEROINVERT of the chosen line, the first of
    // equal maxima winning.
    int usedJ = 0;  // position in JLISTZ of the variable that enters
    int usedI = 0;  // position in ILISTZ of the variable that leaves
    double largest = ZEROINVERT;
    if (byColumn) {
      IS = line[chosenIndex];
      IR = 0;
      usedJ = chosen;
      for (int q = 1; q <= other; ++q) {
        const int r = cross[q];
        const double x = std::fabs(tp[r * stride + IS]);
        if (x > largest) {
          largest = x;
          IR = r;
          usedI = q;
        }
      }
    } else {
      IR = line[chosenIndex];
      usedI = chosen;
      const double* row = tp + IR * stride;
      if (k >= kVectorElementSearch) {
        const int at = lpscan::largestAt(row, cross + 1, k, largest);
        IS = at < 0 ? 0 : cross[at + 1];
        usedJ = at + 1;
      } else {
        int column = 0;
        for (int q = 1; q <= k; ++q) {
          const double x = std::fabs(row[cross[q]]);
          if (x > largest) {
            largest = x;
            column = cross[q];
            usedJ = q;
          }
        }
        IS = column;
      }
    }
    if (IR == 0 || IS == 0) {
      // No admissible element: the remaining entries stay as rebuilt.
      IR = 0;
      IS = 0;
      return;
    }
    IRSAVE = IR;
    const int lastColumn = NN;
    const int pivotColumn = IS;
    Pivot();
    IR = IRSAVE;
    if (kept != nullptr) {
      if (NN < lastColumn && pivotColumn != lastColumn)
        for (int q = 1; q <= k; ++q) kept[q] = kept[q] == lastColumn ? pivotColumn : kept[q];
      kept[usedJ] = kept[k];
    }
    // The entering variable takes the complementing state it had in the snapshot.
    const int j = JLISTZ[usedJ];
    restoreRowComplement(IR, j);
    IR = 0;
    IS = 0;
    JLISTZ[usedJ] = JLISTZ[k];
    --k;
    ILISTZ[usedI] = ILISTZ[k2];
    --k2;
  }
}

void Dorvat::debugCheckKeptCrossColumns(const int* kept, int k) const {
#ifndef NDEBUG
  if (kept == nullptr) return;
  for (int q = 1; q <= k; ++q)
    if (kept[q] != -LOCI[JLISTZ[q]])
      throw std::logic_error("Re-pivot cross column " + std::to_string(q) + " kept as " +
                             std::to_string(kept[q]) + ", looked up as " + std::to_string(-LOCI[JLISTZ[q]]));
#else
  (void)kept;
  (void)k;
#endif
}

void Dorvat::debugCheckRepivotChoice(const int* window, int count, const int* line, int k2, int crossCount,
                                     int chosenIndex) const {
#ifndef NDEBUG
  // The choice made as plainly as it reads: every candidate's score cell by cell over the
  // cross lines, the first kMaxTies of the best score, and among them the first with the most
  // negligible entries on its whole line.
  const bool byColumn = N < M;
  auto negligible = [&](int candidateLine, int crossLine) {
    return std::fabs(byColumn ? t(crossLine, candidateLine) : t(candidateLine, crossLine)) < ZEROINVERT;
  };
  int best = -1, tieCount = 0, expected = -1, bestLine = -1;
  int tieIndex[kMaxTies + 1] = {};
  for (int i = 0; i < count; ++i) {
    if (!byColumn && window[i] > k2) continue;
    int score = 0;
    for (int q = 1; q <= crossCount; ++q)
      score += negligible(line[i], byColumn ? LOCI[ILISTZ[q]] : -LOCI[JLISTZ[q]]) ? 1 : 0;
    if (score > best) {
      best = score;
      tieCount = 1;
      tieIndex[1] = i;
    } else if (score == best && tieCount < kMaxTies) {
      tieIndex[++tieCount] = i;
    }
  }
  for (int i = 1; i <= tieCount; ++i) {
    int zeros = 0;
    for (int other = 2; other <= (byColumn ? MM : NN); ++other)
      zeros += negligible(line[tieIndex[i]], other) ? 1 : 0;
    if (tieCount == 1 || zeros > bestLine) {
      bestLine = zeros;
      expected = tieIndex[i];
    }
    if (tieCount == 1) break;
  }
  if (expected != chosenIndex)
    throw std::logic_error("Re-pivot chose candidate " + std::to_string(chosenIndex) +
                           " of the window, the plain choice is " + std::to_string(expected));
#else
  (void)window;
  (void)count;
  (void)line;
  (void)k2;
  (void)crossCount;
  (void)chosenIndex;
#endif
}

void Dorvat::snapshotAndRebuild() {
  // Snapshot of the drifted tableau's basis and bound states.
  CNGBASIS[NUMV + 1] = 0;
  if (NUMV >= 1) {
    // Variables 1..NUMV of each array, checked once; the count is read once (the stores
    // could otherwise alias it).
    const int numv = NUMV;
    int* cngbasis = CNGBASIS.checkedRange(1, numv);
    std::int64_t* tabu = TABU.checkedRange(1, numv);
    int* ksignz = KSIGNZ.checkedRange(1, numv);
    const int* ksign = KSIGN.checkedRange(1, numv);
    int* locz = LOCZ.checkedRange(1, numv);
    const int* loci = LOCI.checkedRange(1, numv);
    for (int j = 1; j <= numv; ++j) {
      cngbasis[j] = 0;
      tabu[j] = 0;
      ksignz[j] = ksign[j];
      locz[j] = loci[j];
    }
  }
  // Rebuild from the stored problem.
  if (INMAP == 0)
    Reset();
  else
    NewReMap();
}

Dorvat::ReinvertOutcome Dorvat::reinvertAttempt(LpArray<int>& ties, int gsafe, int& markIPIV,
                                                int& markINCPIV) {
  // 1. Start.
  if (SOLVETRY >= 3) INMAP = IMAP;
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  RISKFLAG = 0;
  // 2. and 3. The snapshot and the rebuild; without rows (and with NUMV = N) in one pass,
  // which also tells whether the rest may take its own one pass.
  if (rowFreeRoute && MM == 1 && INMAP == 0 && NUMV == N) {
    ReinvertOutcome outcome = ReinvertOutcome::ConsistencyError;
    if (reinvertInPlaceWithoutRows(gsafe, markIPIV, markINCPIV, outcome)) return outcome;
    if (snapshotAndResetWithoutRows())
      return complementBackAndClassifyWithoutRows(gsafe, markIPIV, markINCPIV);
  } else {
    snapshotAndRebuild();
  }
  // 4. The rebuilt lists must agree with each other.
  if (NUMV >= 1) {
    const int numv = NUMV;
    const int* loci = LOCI.checkedRange(1, numv);
    for (int j = 1; j <= numv; ++j) {
      const int p = loci[j];
      JJ = std::abs(p);
      if ((p < 0 && JLIST[-p] != j) || (p > 0 && ILIST[p] != j)) return ReinvertOutcome::ConsistencyError;
    }
  }
  // 5. Columns: note the snapshot-basic variables, complement the others back.
  int end1 = 0;
  if (NN >= 2) {
    // The rebuild has just listed a variable of 1..NUMV in each column 2..NN: each array is
    // checked once for the pass, and the counts are read once (the stores could otherwise
    // alias them).
    const int nn = NN;
    const int mm = MM;
    const int numv = NUMV;
    const std::int64_t stride = LN2;
    const int* jlist = JLIST.checkedRange(2, nn);
    const int* locz = LOCZ.checkedRange(1, numv);
    int* ksign = KSIGN.checkedRange(1, numv);
    const int* ksignz = KSIGNZ.checkedRange(1, numv);
    int* jlistz = JLISTZ.checkedRange(1, nn - 1);
    if (rowFreeRoute && mm == 1) {
      // Row 1 alone: its column 1 is kept in a register, and a column is complemented by
      // selects (whether it is follows the random costs of the LP phase, which no branch
      // predictor learns). An unselected value is computed and dropped, so every cell and
      // sign ends as the general loop leaves it.
      const double* tub = TUB.checkedRange(1, numv);
      double* row = T.checkedRange(stride + 1, stride + nn) + stride;
      double objective = row[1];
      for (int c = 2; c <= nn; ++c) {
        const int j = jlist[c];
        if (locz[j] >= 1) {
          jlistz[++end1] = j;
          continue;
        }
        const bool flip = ksign[j] != ksignz[j];
        const double d = row[c];
        const double flipped = -d;
        const double moved = objective + flipped * tub[j];
        row[c] = flip ? flipped : d;
        objective = flip ? moved : objective;
        ksign[j] = flip ? -ksign[j] : ksign[j];
      }
      row[1] = objective;
    } else {
      // A column complemented back is complementColumn's work: its cells change sign and each
      // row's column 1 adds the new cell times the range. Each row takes its columns in column
      // order, as the pass column by column gives them, so the columns are gathered (a chunk
      // at a time) and applied row by row, each row's cells read in one pass instead of one
      // cache line per row and column. The tableau's rows 1..MM of columns 1..NN and the ranges
      // are checked at the first such column.
      double* tp = nullptr;
      const double* tub = nullptr;
      constexpr int kChunk = 64;
      int columns[kChunk];
      double ranges[kChunk];
      int gathered = 0;
      auto apply = [&] {
        for (int r = 1; r <= mm; ++r) {
          double* row = tp + r * stride;
          double rhs = row[1];
          for (int h = 0; h < gathered; ++h) {
            const double cell = -row[columns[h]];
            row[columns[h]] = cell;
            rhs = rhs + cell * ranges[h];
          }
          row[1] = rhs;
        }
        gathered = 0;
      };
      for (int c = 2; c <= nn; ++c) {
        const int j = jlist[c];
        if (locz[j] >= 1) {
          jlistz[++end1] = j;
        } else if (ksign[j] != ksignz[j]) {
          if (tub == nullptr) {
            tub = TUB.checkedRange(1, numv);
            if (mm >= 1) tp = T.checkedRange(stride + 1, mm * stride + nn);
          }
          columns[gathered] = c;
          ranges[gathered] = tub[j];
          if (++gathered == kChunk) apply();
          ksign[j] = -ksign[j];
        }
      }
      if (gathered > 0) apply();
    }
  }
  // 6. Rows: note the new basic variables, complement every basic variable back (one with an
  // empty range keeps its rebuilt state).
  int end2 = 0;
  for (int r = 2; r <= MM; ++r) {
    const int j = ILIST[r];
    if (LOCZ[j] < 1) ILISTZ[++end2] = j;
    restoreRowComplement(r, j);
  }
  // 7. and 8. Re-pivot to the snapshot's basis.
  repivotToSnapshot(ties, end1, end2);
  // 9. Classification.
  IR = 0;
  IS = 0;
  IDUFEAS = 1;
  JJ = 2;
  markIPIV = IPIV;
  markINCPIV = INCPIV;
  // Test A: dual feasible with at most gsafe zero reduced costs.
  int zeros = 0;
  const double* costs = T.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + std::max(NN, 1)) + LN2;
  for (int c = 2; c <= NN; ++c) {
    const double d = costs[c];
    if (d < -TOLCOST) {
      IDUFEAS = 0;
      break;
    }
    if (std::fabs(d) < TOLCOST) ++zeros;
  }
  if (IDUFEAS == 1 && zeros > gsafe) IDUFEAS = 0;
  if (IDUFEAS == 1) return ReinvertOutcome::DualFeasible;
  // Test B: primal feasibility.
  for (int r = 2; r <= MM; ++r) {
    const double b = t(r, 1);
    if (b < -TOLRHS || b > TUB[ILIST[r]] + TOLRHS) return ReinvertOutcome::PrimalInfeasible;
  }
  // Test C: dual feasibility without the limit on zero costs.
  IDUFEAS = 1;
  for (int c = 2; c <= NN; ++c) {
    if (costs[c] < -TOLCOST) {
      IDUFEAS = 0;
      return ReinvertOutcome::PrimalFeasibleOnly;
    }
  }
  NFEAS = 2;
  return ReinvertOutcome::Optimal;
}

Dorvat::ReinvertOutcome Dorvat::complementBackAndClassifyWithoutRows(int gsafe, int& markIPIV,
                                                                     int& markINCPIV) {
  // Steps 4 to 9 of an attempt on a tableau without rows whose rebuild left every variable
  // listed in its column or with LOCI 0 and none basic before: the lists agree (step 4 finds
  // nothing), no variable is to be brought back (steps 6 to 8 do nothing), and each column
  // is complemented back and judged in one pass. Row 1's column 1 is kept in a register and
  // a column is complemented by selects, as the general pass does; the classification counts
  // the final costs below -TOLCOST and those within TOLCOST of zero (the latter matter only
  // when there is none of the former, as the general test's early end leaves them).
  const int nn = NN;
  bool below = false;
  int zeros = 0;
  if (nn >= 2) {
    const int numv = NUMV;
    const std::int64_t stride = LN2;
    const int* jlist = JLIST.checkedRange(2, nn);
    int* ksign = KSIGN.checkedRange(1, numv);
    const int* ksignz = KSIGNZ.checkedRange(1, numv);
    const double* tub = TUB.checkedRange(1, numv);
    double* row = T.checkedRange(stride + 1, stride + nn) + stride;
    const double tolcost = TOLCOST;
    double objective = row[1];
    for (int c = 2; c <= nn; ++c) {
      const int j = jlist[c];
      const bool flip = ksign[j] != ksignz[j];
      const double d = row[c];
      const double flipped = -d;
      const double moved = objective + flipped * tub[j];
      const double cost = flip ? flipped : d;
      row[c] = cost;
      objective = flip ? moved : objective;
      ksign[j] = flip ? -ksign[j] : ksign[j];
      below = below || cost < -tolcost;
      zeros += std::fabs(cost) < tolcost ? 1 : 0;
    }
    row[1] = objective;
  }
  return classifyWithoutRows(below, zeros, gsafe, markIPIV, markINCPIV);
}

Dorvat::ReinvertOutcome Dorvat::classifyWithoutRows(bool below, int zeros, int gsafe, int& markIPIV,
                                                    int& markINCPIV) {
  // 9. Classification: test A (dual feasible with at most gsafe zero costs), test B (primal
  // feasible: no rows) and test C (dual feasible).
  IR = 0;
  IS = 0;
  JJ = 2;
  markIPIV = IPIV;
  markINCPIV = INCPIV;
  if (below) {
    IDUFEAS = 0;
    return ReinvertOutcome::PrimalFeasibleOnly;
  }
  IDUFEAS = 1;
  if (zeros <= gsafe) return ReinvertOutcome::DualFeasible;
  NFEAS = 2;
  return ReinvertOutcome::Optimal;
}

bool Dorvat::reinvertInPlaceWithoutRows(int gsafe, int& markIPIV, int& markINCPIV, ReinvertOutcome& outcome) {
  // Steps 2 to 9 of an attempt on a tableau without rows whose row 1 has not drifted from
  // what the rebuild would give it: no variable basic, no integer column, no working lower
  // bound moved off its loaded one, each column listed where the rebuild would list it, and
  // each listed cost the stored perturbed cost, negated exactly for a complemented variable.
  // The rebuild would then write back the lists and costs that are there, and complementing
  // back would negate again the costs it restored: every cell, list and sign ends as it
  // stands. What changes is left: the snapshot, the signs of the unlisted variables (their
  // magnitudes), the objective constant (the stored one plus each complemented column's
  // cost times its range, in column order, as complementing back sums it), the counters and
  // the classification. The snapshot is taken in the same pass; when a variable fails a
  // condition, the signs taken so far are put back from it and false is returned for the
  // general steps, which take the snapshot again (it is written before it is read). The
  // rebuild's end dump prints only under DebugPrint1, which takes the general steps.
  if (N < 1 || DebugPrint1) return false;
  const int n = N;
  const std::int64_t stride = LN2;
  int* ksign = KSIGN.checkedRange(1, n);
  const int* loci = LOCI.checkedRange(1, n);
  const double* tlb = TLB.checkedRange(1, n);
  const double* plb = PLB.checkedRange(1, n);
  const double* tub = TUB.checkedRange(1, n);
  const double* perturbed = APERTURB.checkedRange(2, std::int64_t{n} + 1);
  const int* jlist = JLIST.checkedRange(2, std::int64_t{n} + 1);
  double* row = T.checkedRange(stride + 1, stride + n + 1) + stride;
  int* ksignz = KSIGNZ.checkedRange(1, n);
  int* locz = LOCZ.checkedRange(1, n);
  const double pzero = PZERO;
  const double pzero3 = PZERO3;
  const double tolcost = TOLCOST;
  double objective = a(1, 1);
  int nn = 1;
  bool below = false;
  int zeros = 0;
  for (int J = 1; J <= n; ++J) {
    const int sign = ksign[J];
    const int at = loci[J];
    ksignz[J] = sign;
    locz[J] = at;
    const int k = std::abs(sign);
    bool same;
    if (k >= 101) {
      same = at == 0;
      ksign[J] = k;
    } else {
      const double D = tlb[J] - plb[J];
      const bool kept = (k != 2) & !(D > pzero);
      if (tub[J] > pzero3) {
        ++nn;
        const double p = perturbed[J + 1];
        const double cost = row[nn];
        const std::uint64_t expected = std::bit_cast<std::uint64_t>(p) ^ (std::uint64_t{sign < 0} << 63);
        same = kept & (at == -nn) & (jlist[nn] == J) & (std::bit_cast<std::uint64_t>(cost) == expected);
        // A complemented column's cost is the negated perturbed cost that complementing back
        // adds times its range.
        const double moved = objective + cost * tub[J];
        objective = sign < 0 ? moved : objective;
        below = below | (cost < -tolcost);
        zeros += std::fabs(cost) < tolcost ? 1 : 0;
      } else {
        same = kept & (at == 0);
        ksign[J] = k;
      }
    }
    if (!same) {
      for (int j = 1; j <= J; ++j) ksign[j] = ksignz[j];
      return false;
    }
  }
  // The rebuild's counters and gap, and the objective constant.
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  NFEAS = 1;
  NUMINT = 0;
  if (nn > 1) X0GAP = nanMax(X0GAP, perturbationGapFloor());
  NN = nn;
  row[1] = objective;
  NNFULL = NN;
  RISKERR = 0;
  INCPIV = 0;
  clearTabuAndBasisCounts();
  IDUFEAS = 0;
  outcome = classifyWithoutRows(below, zeros, gsafe, markIPIV, markINCPIV);
  return true;
}

void Dorvat::reinvertReportIfPrinting() {
  if (INVTEST >= 1 && AnyPrint) Wrapup();
}

void Dorvat::NewInvert2() {
  NotInReinvert = false;
  const int gsafe = GSAFECOUNT;
  LpOwningArray<int>& ties = reinvertTies;
  ties.allocateReusing(kReinvertTieListLength);
  // The parameter step is made at entry when the call does not answer a risk stop; the
  // attempt that follows is then the final solve.
  bool finalSolve = false;
  if (RISKFLAG == 0 && NFEAS >= 1) {
    parameterStep();
    finalSolve = true;
  }
  resetRiskLimits();
  int cleanups = 0;
  for (SOLVETRY = 1; SOLVETRY <= kMaxAttempts; ++SOLVETRY) {
    int markIPIV = 0;
    int markINCPIV = 0;
    const ReinvertOutcome outcome = reinvertAttempt(ties, gsafe, markIPIV, markINCPIV);
    bool repeat = false;
    switch (outcome) {
      case ReinvertOutcome::ConsistencyError:
        // Nothing more is done: no re-pivot, no solve, STORELP untouched.
        reinvertReportIfPrinting();
        NotInReinvert = true;
        return;
      case ReinvertOutcome::DualFeasible:
        DualA();
        // Without rows the dual simplex A (entered with IR 0) changes no cost: the
        // classification has just found none below -TOLCOST, so the dual check would pass
        // and set IDUFEAS to the 1 it holds.
        if (RISKFLAG == 1) {
          repeat = true;
        } else if (!(rowFreeRoute && MM == 1) && !dualCheckPassed()) {
          Primal0C();
          repeat = RISKFLAG == 1;
        }
        break;
      case ReinvertOutcome::PrimalInfeasible:
        IR = 0;
        DualB();
        if (RISKFLAG == 1) {
          repeat = true;
        } else if (NFEAS != 0) {
          Primal0C();
          repeat = RISKFLAG == 1;
        }
        break;
      case ReinvertOutcome::Optimal:
        break;
      case ReinvertOutcome::PrimalFeasibleOnly:
        Primal0C();
        repeat = RISKFLAG == 1;
        break;
    }
    if (repeat) continue;
    // A finished attempt.
    IR = 0;
    IS = 0;
    X0_LP = t(1, 1);
    const std::int64_t pivotsSince = std::int64_t{IPIV} - markIPIV;
    if (cleanups < kMaxCleanups && pivotsSince > markINCPIV && RISKERR > SMALLRISK && SCRATCHOPT) {
      ++cleanups;
      reinvertReportIfPrinting();
      continue;
    }
    if (finalSolve) break;
    reinvertReportIfPrinting();
    parameterStep();
    finalSolve = true;
  }
  STORELP = true;
  // The report of the result: TESTSOL and the measured errors are brought up to date; it
  // prints only when a print switch is already on.
  Wrapup();
  NotInReinvert = true;
}

}  // namespace vantorel
