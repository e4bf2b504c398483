// Dorvat::Primal0C: the bounded-variable primal simplex method.
//
// Mathematics. The tableau is primal feasible (every basic value within [0, its range]) and
// row 1 holds the reduced costs d(j) of the maximised objective. Raising the nonbasic
// variable of a column j with d(j) < 0 by theta raises T(1, 1) by theta * |d(j)| and lowers
// each basic value T(i, 1) by theta * T(i, j). The step length theta is the smallest of the
// entering variable's own range and, for each row, the distance its basic variable may move
// before reaching 0 (entry > 0) or its range (entry < 0). When the entering variable's range
// is the limit, it moves to its other bound (a bound step: its column is complemented) and the
// basis stays; otherwise the limiting row's variable leaves (complemented first when it
// reaches its upper bound). A step longer than 2^49 means the objective is unbounded.
//
// Pricing: of the five most negative reduced costs, those within a factor 70 of the best are
// candidates, and the candidate whose column has the fewest entries above TOLPIV (then the
// smallest sum of magnitudes) enters, which keeps the pivots sparse.
//
// Glossary: IR, IS the limiting row and entering column; JJ the pricing cursor; TUB the
// ranges; KSIGN the complementing state; NNFULL the last column kept current (columns beyond
// NN included); RISKERR, INCPIV the numerical-risk counts; NFEAS 2 optimal, -1 unbounded,
// 1 stopped; RISKFLAG 1 asks the caller for a re-inversion.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "lp/Dorvat.h"
#include "lp/LpLineScan.h"

namespace vantorel {

namespace {

// The most negative reduced costs below -TOLRHS, most negative first, of equal costs the
// lower column first; unfilled slots hold column 0 and the start value. A list of `capacity`
// slots (5, or wider to serve several steps) holds the `capacity` smallest of the columns it
// was offered, so its first five slots are what a list of five would hold.
struct Candidates {
  static constexpr int kWide = 16;
  int capacity = 5;
  int filled = 0;
  double start;
  int column[kWide] = {};
  double cost[kWide];

  Candidates(double startValue, int slots) { reset(startValue, slots); }
  // Empty slots again, in place.
  void reset(double startValue, int slots) {
    capacity = slots;
    filled = 0;
    start = startValue;
    for (int& c : column) c = 0;
    for (double& c : cost) c = startValue;
  }
  void offer(int j, double d) {
    const int last = capacity - 1;
    if (!(d < cost[last])) return;
    int position = 0;
    while (position < last && !(d < cost[position])) ++position;
    for (int k = last; k > position; --k) {
      column[k] = column[k - 1];
      cost[k] = cost[k - 1];
    }
    column[position] = j;
    cost[position] = d;
    if (filled < capacity) ++filled;
  }
  // Takes slot k out (its column has left the candidates); the later slots move up.
  void remove(int k) {
    // Slots from `filled` on hold column 0 and the start value already.
    for (int i = k; i + 1 < filled; ++i) {
      column[i] = column[i + 1];
      cost[i] = cost[i + 1];
    }
    --filled;
    column[filled] = 0;
    cost[filled] = start;
  }
};

// The pricing scan of a five-slot list over columns 2..nn of row 1, offered only the costs that
// can reach the slots. Eight cells, the smallest of each of eight lanes, lie at or below the
// fifth smallest of them, the bound; so at least five costs do, and each of the five smallest
// costs lies at or below it. The list offered the costs below its start value and at or below
// the bound, in column order, therefore ends as the list offered every cost: the five smallest
// below the start value, of equal costs the lower column first, and as many filled slots (five
// when the bound lies below the start value, since five costs lie at or below it; otherwise
// the same costs are offered). Whether a cost is offered follows no pattern a branch predictor
// learns, and most costs of a long row are not.
constexpr int kBoundedScan = 32;

void offerToFiveSlots(Candidates& candidates, const double* costs, int nn) {
  const double bound = lpscan::fifthSmallestLaneMinimum(costs + 2, nn - 1);
  constexpr int kChunk = 64;
  int offered[kChunk];
  for (int first = 2; first <= nn; first += kChunk) {
    const int count =
        lpscan::listBelow(costs, first, std::min(nn, first + kChunk - 1), candidates.start, bound, offered);
    for (int h = 0; h < count; ++h) candidates.offer(offered[h], costs[offered[h]]);
  }
#ifndef NDEBUG
  // The list that every cost offered in column order gives.
  Candidates plain(candidates.start, 5);
  for (int j = 2; j <= nn; ++j) plain.offer(j, costs[j]);
  bool same = plain.filled == candidates.filled;
  for (int k = 0; k < 5; ++k)
    same = same && plain.column[k] == candidates.column[k] &&
           std::bit_cast<std::uint64_t>(plain.cost[k]) == std::bit_cast<std::uint64_t>(candidates.cost[k]);
  if (!same) throw std::logic_error("The bounded pricing scan differs from the plain one");
#endif
}

// The entries above tolPiv and the sums of magnitudes of `count` candidate columns over rows
// 2..lastRow, each sum in row order as one loop per column adds it. The counts and sums live in
// registers for the whole pass (in arrays indexed by a run-time count they went through memory
// at every row).
template <int count>
void scoreCandidateColumns(const double* tp, std::int64_t stride, int lastRow, const int* column,
                           double tolPiv, int* entries, double* sum) {
  int e[count] = {};
  double s[count] = {};
  for (int i = 2; i <= lastRow; ++i) {
    const double* row = tp + i * stride;
    for (int k = 0; k < count; ++k) {
      const double x = std::fabs(row[column[k]]);
      e[k] += x > tolPiv ? 1 : 0;
      s[k] += x;
    }
  }
  for (int k = 0; k < count; ++k) {
    entries[k] = e[k];
    sum[k] = s[k];
  }
}

}  // namespace

void Dorvat::primalBoundStepsOnly() {
  // Without constraint rows the ratio test finds no row, so every entering column crosses
  // its whole range (or proves the problem unbounded), and a step changes only its own
  // reduced cost, which turns positive (above TOLRHS >= 0, so it never enters again), and
  // column 1. The columns therefore enter in the order of one pricing scan: the reduced costs
  // below -TOLRHS, most negative first, of equal costs the lower column first; this is the
  // order in which the general loop's candidate lists hand them out. The list below holds the
  // kSlots first of that order and is scanned again when it runs out. Each step makes the
  // general loop's bound step: the same complementing, counts and risk test.
  constexpr int kSlots = 64;
  int column[kSlots];
  double cost[kSlots];
  int filled = 0;
  int next = 0;
  bool holdsEveryCandidate = false;
  // Row 1, checked once after the first end test (no step resizes T); its column 1 is kept
  // in a local as well (only the steps change it) and stored at every step.
  double* costs = nullptr;
  double objective = 0.0;
  for (;;) {
    if (primalRunEnds()) return;
    if (costs == nullptr) {
      costs = T.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + NN) + LN2;
      objective = costs[1];
    }
    if (next == filled && !holdsEveryCandidate) {
      const double limit = -TOLRHS;
      filled = 0;
      next = 0;
      bool dropped = false;
      // The columns below the limit are gathered a chunk at a time without a branch (the
      // signs of the reduced costs follow no pattern a branch could predict) and offered in
      // column order, as one pass over the row offers them.
      constexpr int kChunk = 64;
      int below[kChunk];
      for (int first = 2; first <= NN; first += kChunk) {
        const int last = std::min(NN, first + kChunk - 1);
        int count = 0;
        for (int j = first; j <= last; ++j) {
          below[count] = j;
          count += costs[j] < limit ? 1 : 0;
        }
        for (int h = 0; h < count; ++h) {
          const int j = below[h];
          const double d = costs[j];
          if (filled == kSlots) {
            dropped = true;
            if (!(d < cost[kSlots - 1])) continue;
            --filled;
          }
          int p = filled;
          while (p > 0 && d < cost[p - 1]) {
            column[p] = column[p - 1];
            cost[p] = cost[p - 1];
            --p;
          }
          column[p] = j;
          cost[p] = d;
          ++filled;
        }
      }
      holdsEveryCandidate = !dropped;
    }
    JJ = NN + 1;
    if (next == filled) {
      IS = 0;
      NFEAS = 2;
      return;
    }
    const int j = column[next++];
    const int e = JLIST[j];
    IS = j;
    IR = 0;
    const double range = TUB[e];
    if (range > lptol::HALF_INF) {
      NFEAS = -1;
      costs[1] = lptol::INF_MINUS_1;
      return;
    }
    // The bound step: complementColumn on the one row.
    costs[j] = -costs[j];
    objective = objective + costs[j] * range;
    costs[1] = objective;
    KSIGN[e] = -KSIGN[e];
    if (countBoundStepAndStop(e)) return;
  }
}

int Dorvat::primalRatioRow(const double* tp, int j, double& theta, double& largestPivot) const {
  // The ratio test of column j over rows 2..MM: a row whose entry lies above TOLPIV limits the
  // step at b / a, one below -TOLPIV whose basic variable has a finite range at
  // (b - range) / a, and every other row not at all. Which case a row is in follows the signs
  // of the column, which no branch predictor learns, and each mispredicted row waited for its
  // two cells (a cache line each) and its division again, so the case is taken by bit masks:
  // the numerator is b - 0.0 (which is b, bit for bit) or b - range, divided by a as before,
  // and a row that does not limit gets NaN, which neither comparison below takes, as the loop
  // that skipped such a row left it. The basic variable and its range are read for every
  // row; a row whose list entry or variable lies outside its array makes the checked read
  // throw where the row would have read it (only a row below -TOLPIV reads them).
  constexpr double kHalfInf = lptol::HALF_INF;
  constexpr std::uint64_t kMagnitudeBits = 0x7fffffffffffffffULL;
  const std::uint64_t nanBits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
  static constexpr double kNoRange = 0.0;
  static constexpr int kNoVariable = 0;
  const std::int64_t stride = LN2;
  const double tolPiv = TOLPIV;
  const double tolRat = TOLRAT;
  const std::int64_t tubSize = TUB.size();
  const double* tub = tubSize > 0 ? TUB.checkedRange(0, 0) : &kNoRange;
  const std::int64_t ilistSize = ILIST.size();
  const int* ilist = ilistSize > 0 ? ILIST.checkedRange(0, 0) : &kNoVariable;
  const int lastRow = MM;
  double limit = theta;
  double largest = largestPivot;
  int row = 0;
  // Row i's step into the running results, from its ratio (NaN for a row that does not
  // limit) and its pivot magnitude.
  auto take = [&](int i, double ratio, double magnitude) {
    if (ratio < limit - tolRat) {
      row = i;
      limit = ratio;
      largest = magnitude;
    } else if (ratio < limit + tolRat && magnitude > largest) {
      row = i;
      largest = magnitude;
    }
  };
  // The rows in chunks: when every row of a chunk has its list entry and its variable's range,
  // the line scan works out the chunk's ratios and magnitudes with the operations below, four
  // rows per step, and the chunk's rows are then taken in row order; otherwise the chunk's
  // rows are taken one by one below, with the checked reads.
  constexpr int kChunk = 64;
  double ratios[kChunk];
  double magnitudes[kChunk];
  const int rangeCount = static_cast<int>(std::min<std::int64_t>(tubSize, std::numeric_limits<int>::max()));
  const bool everyRowListed = lastRow < ilistSize;
  for (int first = 2; first <= lastRow; first += kChunk) {
    const int last = std::min(lastRow, first + kChunk - 1);
    if (everyRowListed && lpscan::ratioCells(tp + j, tp + 1, stride, first, last, ilist, tub, rangeCount,
                                             {tolPiv, kHalfInf}, ratios, magnitudes)) {
      if (tolRat >= 0) {
        // The limit only falls, so a row whose ratio is not below the limit so far plus TOLRAT
        // (NaN included) is taken by neither test at its turn either: with TOLRAT >= 0 both
        // tests' thresholds lie at or below that sum then. Four rows are passed over together
        // when none of them is below it, which most rows of a long column are not.
        int i = first;
        for (; i + 3 <= last; i += 4) {
          const double* r4 = ratios + (i - first);
          const double above = limit + tolRat;
          if (!((r4[0] < above) | (r4[1] < above) | (r4[2] < above) | (r4[3] < above))) continue;
          for (int h = 0; h < 4; ++h) take(i + h, r4[h], magnitudes[i + h - first]);
        }
        for (; i <= last; ++i) take(i, ratios[i - first], magnitudes[i - first]);
      } else {
        for (int i = first; i <= last; ++i) take(i, ratios[i - first], magnitudes[i - first]);
      }
      continue;
    }
    for (int i = first; i <= last; ++i) {
      const double a = tp[i * stride + j];
      const double b = tp[i * stride + 1];
      const bool positive = a > tolPiv;
      const bool negative = !positive & (a < -tolPiv);
      const bool listed = i < ilistSize;
      if (negative && !listed) [[unlikely]]
        (void)ILIST[i];
      const int v = ilist[listed ? i : 0];
      const bool inRanges = static_cast<std::uint64_t>(v) < static_cast<std::uint64_t>(tubSize);
      if (negative && !inRanges) [[unlikely]]
        (void)TUB[v];
      const double range = tub[inRanges ? v : 0];
      const std::uint64_t positiveMask = 0 - std::uint64_t{positive};
      const bool finite = range < kHalfInf;
      const bool limits = positive | (negative & finite);
      const std::uint64_t limitsMask = 0 - std::uint64_t{limits};
      const double shift = std::bit_cast<double>(std::bit_cast<std::uint64_t>(range) & ~positiveMask);
      const std::uint64_t quotient = std::bit_cast<std::uint64_t>((b - shift) / a);
      const double ratio = std::bit_cast<double>((quotient & limitsMask) | (nanBits & ~limitsMask));
      const double magnitude =
          std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & (kMagnitudeBits | positiveMask));
      take(i, ratio, magnitude);
    }
  }
  theta = limit;
  largestPivot = largest;
  return row;
}

bool Dorvat::boundStepsBeforeRebuild() {
  // primalBoundStepsOnly's steps taken together: without constraint rows every column whose
  // reduced cost lies below -TOLRHS enters once and crosses its range, whatever the order, as
  // long as no step ends the run (the pivot limit, an unbounded range, a risk stop). When
  // that is certain from the start, one pass complements every such column, in column order,
  // with the same counts. The objective value T(1, 1), which the pricing order would sum, is
  // left as it is: the caller re-inverts next, and the rebuild sets it from the stored
  // problem before anything reads it. Nothing changes when the pass does not apply.
  if (!rowFreeRoute || MM != 1 || NN < 2 || !(TOLRHS >= 0) || N < 1) return false;
  // With RISKERR at most BIGRISK and MINEXCESS, and no step adding to it (every entering
  // variable unmarked), the risk test fails after every step.
  if (RISKERR > BIGRISK || RISKERR > MINEXCESS) return false;
  const int nn = NN;
  const int n = N;
  double* costs = T.checkedRange(std::int64_t{LN2} + 2, std::int64_t{LN2} + nn) + LN2;
  const int* jlist = JLIST.checkedRange(2, nn);
  const double* tub = TUB.checkedRange(1, n);
  int* ksign = KSIGN.checkedRange(1, n);
  int* cngbasis = CNGBASIS.checkedRange(1, n);
  const double limit = -TOLRHS;
  // First pass: how many enter, and whether any of them would end the run early. (The build
  // has listed a variable of 1..N in each column 2..NN.)
  std::int64_t entering = 0;
  bool blocked = false;
  for (int c = 2; c <= nn; ++c) {
    const int e = jlist[c];
    const bool enters = costs[c] < limit;
    entering += enters ? 1 : 0;
    blocked = blocked | (enters & ((tub[e] > lptol::HALF_INF) | (cngbasis[e] != 0)));
  }
  if (blocked || std::int64_t{IPIV} + entering >= LIMPIV ||
      std::int64_t{INCPIV} + entering >= lptol::NO_PIVOT_LIMIT)
    return false;
  // Second pass: the bound steps, without a branch (which columns enter follows the random
  // costs): an entering column's cost changes sign (its sign bit flipped, which is -d),
  // its variable's KSIGN is negated (in unsigned arithmetic: (k ^ -1) + 1 is -k) and its
  // basis count grows by one; the others keep every bit.
  for (int c = 2; c <= nn; ++c) {
    const int e = jlist[c];
    const std::uint64_t step = costs[c] < limit ? 1 : 0;
    costs[c] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(costs[c]) ^ (step << 63));
    const auto mask = static_cast<unsigned>(0 - step);
    ksign[e] = static_cast<int>((static_cast<unsigned>(ksign[e]) ^ mask) + static_cast<unsigned>(step));
    cngbasis[e] = cngbasis[e] + static_cast<int>(step);
  }
  IPIV += static_cast<int>(entering);
  INCPIV += static_cast<int>(entering);
  if (entering > 0) IR = 0;
  IS = 0;
  JJ = nn + 1;
  NFEAS = 2;
  return true;
}

bool Dorvat::primalRunEnds() {
  // The pivot limit, then the empty tableau.
  if (IPIV > LIMPIV) {
    IR = 0;
    IS = 0;
    return true;
  }
  if (NN < 2) {
    NFEAS = 2;
    return true;
  }
  return false;
}

bool Dorvat::primalStopsForRisk() {
  if (LOOP <= LIMREINVERT && IMAP == 0 && atRisk()) {
    RISKFLAG = 1;
    return true;
  }
  return false;
}

bool Dorvat::countBoundStepAndStop(int e) {
  if (CNGBASIS[e] >= 1) ++RISKERR;
  ++CNGBASIS[e];
  countPivot();
  if (primalStopsForRisk()) return true;
  if (IPIV >= LIMPIV && LIMPIV == lptol::NO_PIVOT_LIMIT) IPIV = 0;
  return false;
}

void Dorvat::Primal0C() {
  constexpr double kHalfInf = lptol::HALF_INF;
  NFEAS = 1;
  if (rowFreeRoute && MM == 1 && TOLRHS >= 0) return primalBoundStepsOnly();
  double largestPivot = 0.0;
  auto unbounded = [this]() {
    NFEAS = -1;
    t(1, 1) = lptol::INF_MINUS_1;
  };

  // A bound step changes only the entering column (and column 1): every other reduced cost
  // stays, and the entering one turns positive. After a bound step the candidates of the
  // previous scan less the entering column are therefore exactly what a new scan would
  // find, as long as that scan held every candidate (it had slots left) or still holds five.
  // Runs of bound steps scan a wider list; a pivot changes the whole row and needs a scan.
  Candidates candidates(-TOLRHS, 5);
  bool candidatesCurrent = false;
  bool holdsEveryCandidate = false;  // the last scan had slots left over
  bool wideScan = MM < 2;
  for (;;) {
    // 1. and 2. Limit and empty tableau.
    if (primalRunEnds()) return;
    // 3. Pricing scan.
    // Row 1's columns 2..NN, checked once; JJ ends past the last column as the scan leaves it.
    if (!candidatesCurrent) {
      candidates.reset(-TOLRHS, wideScan ? Candidates::kWide : 5);
      const double* costs = T.checkedRange(std::int64_t{LN2} + 2, std::int64_t{LN2} + NN) + LN2;
      if (!wideScan && NN - 1 >= kBoundedScan) {
        offerToFiveSlots(candidates, costs, NN);
      } else {
        for (int j = 2; j <= NN; ++j) candidates.offer(j, costs[j]);
      }
      holdsEveryCandidate = candidates.filled < candidates.capacity;
    }
    JJ = NN + 1;
    // 4. Optimal when no reduced cost lies below -TOLRHS.
    IS = candidates.column[0];
    if (IS == 0) {
      NFEAS = 2;
      return;
    }
    // 5. Candidates within a factor 70 of the best.
    int count = 1;
    while (count < 5 && candidates.column[count] != 0 && 70.0 * candidates.cost[count] <= candidates.cost[0])
      ++count;
    // 6. The sparsest candidate column enters. The candidates' columns are counted in one
    // pass over the rows (each sum still in row order); the cells lie between rows 2..MM of
    // the smallest and the largest candidate column, checked once.
    const std::int64_t stride = LN2;
    int chosen = 0;
    // Without constraint rows every candidate scores 0 entries and a sum of 0: slot 1 enters.
    if (count > 1 && MM >= 2) {
      int entries[5] = {0, 0, 0, 0, 0};
      double sum[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
      const int* column = candidates.column;
      const int low = *std::min_element(column, column + count);
      const int high = *std::max_element(column, column + count);
      const double* tp = MM >= 2 ? T.checkedRange(2 * stride + low, MM * stride + high) : nullptr;
      if (count >= 3) {
        // Up to five candidates in one pass of the scan module (four as the lanes of one vector
        // where the processor has AVX2, a fifth beside them).
        lpscan::scoreColumns(tp, stride, 2, MM, column, count, TOLPIV, entries, sum);
      } else {
        scoreCandidateColumns<2>(tp, stride, MM, column, TOLPIV, entries, sum);
      }
      for (int k = 1; k < count; ++k) {
        if (entries[k] < entries[chosen] || (entries[k] == entries[chosen] && sum[k] < sum[chosen]))
          chosen = k;
      }
    }
    // 7. Ratio test (rows 2..MM of columns 1..j, checked once).
    const int j = candidates.column[chosen];
    const int e = JLIST[j];
    IS = j;
    IR = 0;
    double theta = TUB[e];
    const double* tp = MM >= 2 ? T.checkedRange(2 * stride + 1, MM * stride + j) : nullptr;
    IR = primalRatioRow(tp, j, theta, largestPivot);
    // 8. Unbounded.
    if (theta > kHalfInf) return unbounded();
    // 9. Bound step: the entering variable crosses its whole range, the basis stays.
    const double range = TUB[e];
    if (IR == 0 || range < theta + TOLRAT) {
      complementColumn(IS, e);
      candidates.remove(chosen);
      candidatesCurrent = holdsEveryCandidate || candidates.filled >= 5;
      wideScan = true;
      if (countBoundStepAndStop(e)) return;
      continue;
    }
    // 10. Pivot; a leaving variable that reaches its upper bound is complemented first.
    const int l = ILIST[IR];
    if (t(IR, IS) < 0) {
      if (TUB[l] > lptol::INF_MINUS_1) return unbounded();
      t(IR, 1) = TUB[l] - t(IR, 1);
      KSIGN[l] = -KSIGN[l];
      for (int c = 2; c <= NNFULL; ++c) t(IR, c) = -t(IR, c);
    }
    candidatesCurrent = false;
    wideScan = false;
    const double p = pivotRowOperations(MM, NNFULL, false);
    countBasisChange(e, l);
    LOCI[e] = IR;
    ILIST[IR] = e;
    placeLeavingColumn(l, p, MM, false);
    countPivot();
    debugCheckAfterPivot();
    if (primalStopsForRisk()) return;
    if (IPIV >= LIMPIV && LIMPIV == lptol::NO_PIVOT_LIMIT) IPIV = 0;
    IR = 0;
    IS = 0;
  }
}

}  // namespace vantorel
