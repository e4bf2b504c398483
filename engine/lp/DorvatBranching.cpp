// The branching step of the integer search: the candidate scan, the penalties of the two
// children of each candidate (per-unit dual ratios, refined by the deep look-ahead), the
// tightening of bounds the penalties prove, the choice of the branching variable and the
// branch itself.
//
// A basic integer column v with tableau value x = T(LOCI[v], 1) = q + f (q whole, 0 < f < 1)
// is branched on in its tableau coordinate w: the up child w >= q + 1, the down child w <= q.
// For a complemented column (measured down from its range) the tableau's up child is the
// client's down child; the node list records bounds in the client's coordinates, so the
// restore of the open child needs no knowledge of the direction.
//
// Per-unit penalties. Raising w above x means some nonbasic column j with T(r, j) < 0 must
// enter; each unit of w then costs at least |T(1, j)| / |T(r, j)| of objective, and the
// degradation of the LP value is convex in the move, so (move) * (smallest such ratio) is a
// lower bound of the loss. Lowering w likewise uses the columns with T(r, j) > 0.
#include <algorithm>
#include <cmath>

#include "lp/Dorvat.h"
#include "platform/Numbers.h"

namespace vantorel {

namespace {

// A direction without an eligible column keeps this ratio: its child is infeasible.
constexpr double kNoColumn = lptol::INF_MINUS_1;

}  // namespace

void Dorvat::unitPenalties(int v, double& up, double& down) {
  const int r = LOCI[v];
  up = kNoColumn;
  down = kNoColumn;
  double upEntry = 0.0, downEntry = 0.0;
  for (int j = 2; j <= NN; ++j) {
    if (!(TUB[JLIST[j]] > PZERO3)) continue;
    const double a = t(r, j);
    const double d = std::fabs(t(1, j));
    if (a < -TOLPIV) {
      const double ratio = d / -a;
      if (ratio < up - TOLRAT || (ratio < up + TOLRAT && -a > upEntry)) {
        up = nanMin(up, ratio);
        upEntry = -a;
      }
    } else if (a > TOLPIV) {
      const double ratio = d / a;
      if (ratio < down - TOLRAT || (ratio < down + TOLRAT && a > downEntry)) {
        down = nanMin(down, ratio);
        downEntry = a;
      }
    } else if (BUGTEST1 >= 1 && std::fabs(a) > TOLPIVZ) {
      MINPIVERR = NMINPIV == 0 ? std::fabs(a) : nanMin(MINPIVERR, std::fabs(a));
      ++NMINPIV;
    }
  }
}

void Dorvat::allocateSearchArrays() {
  integralList.allocate(65);
  candidateScore.allocate(65);
  candidateScore[0] = lptol::INF;
}

Dorvat::NodeStep Dorvat::branchAtNode() {
  ensureNodeArrays();
  if (candidateScore.empty()) allocateSearchArrays();
  // 1. Candidate scan.
  CandidateScan scan;
  scanBranchCandidates(scan);
  if (scan.sorted == 0) return NodeStep::Integral;
  // 2. Score threshold from the best candidate.
  const double threshold = candidateThreshold();
  // 3. Debug stop.
  if ((IPIV < BUGPIV1 || IPIV > BUGPIV2) && IPIV >= BUGPIVLIM) return NodeStep::Stop;
  // Penalty tightening: before the candidates, the integral basic integer columns (they are
  // only tightened, never branched on).
  tighteningCutsPoint = false;
  bool nodeClosed = DO_PENLIM && tightenIntegralColumns(scan.integral);
  // 4.-6. Penalties, look-ahead and score of each candidate.
  BranchChoice choice;
  int evaluated = 0;
  for (int k = 1; k <= LMAX0 && !nodeClosed; ++k) {
    if (candidateScore[k] < threshold) continue;
    nodeClosed = evaluateCandidate(k, evaluated, choice);
  }
  if (nodeClosed) return NodeStep::Backtrack;
  if (tighteningCutsPoint) return NodeStep::Resolve;
  if (choice.chosen == 0) return NodeStep::Backtrack;
  // 7. Branch on the chosen column.
  return branchOn(choice);
}

double Dorvat::candidateWeight(int v) const {
  if (!NEWSORT) return 1.0;
  const double w1 = nanMin(20.0, PUB[v] - PLB[v]);
  const double w2 = nanMin(20.0, TUB[v]);
  return w1 >= 1.0 + TOLINT ? (w1 + w2) / 2.0 : 1.0;
}

void Dorvat::scanBranchCandidates(CandidateScan& scan) {
  // The fractional basic integer columns, the best MAXSORT of them sorted by the distance of
  // their value to the nearest whole number, the others after them in scan order.
  scan.overflowCap = std::max(MAXSPACE - MAXSORT, 1);
  candidateScore[0] = lptol::INF;
  for (int k = 1; k <= NUMINT; ++k) {
    const int v = INTLIST[k];
    const int r = LOCI[v];
    if (r < 1) continue;
    const double x = t(r, 1);
    const double f = x - static_cast<double>(toInt32(x + TOLINT));
    if (f < TOLINT) {
      if (scan.integral < 64) integralList[++scan.integral] = v;
      continue;
    }
    const double s = nanMin(f, 1.0 - f) / candidateWeight(v);
    if (scan.sorted < MAXSORT || s > candidateScore[scan.sorted])
      insertSortedCandidate(scan, v, k, s);
    else
      insertOverflowCandidate(scan, v, k);
  }
  if (scan.sorted == 0) return;
  const int candidates = scan.sorted + scan.overflow;
  for (int k = 1; k <= scan.overflow; ++k) {
    const int v = INTLISTB[k];
    ID[scan.sorted + k] = v;
    const double x = t(LOCI[v], 1);
    const double f = x - static_cast<double>(toInt32(x + TOLINT));
    candidateScore[scan.sorted + k] = nanMin(f, 1.0 - f) / candidateWeight(v);
  }
  LMAX0 = std::min(std::min(std::max(LIMCHOICE, 4), candidates), 30);
}

void Dorvat::insertSortedCandidate(CandidateScan& scan, int v, int k, double s) {
  int moved = 0, movedScan = 0;
  if (scan.sorted == MAXSORT) {
    moved = ID[scan.sorted];
    movedScan = scan.sortedScan[scan.sorted];
  } else {
    ++scan.sorted;
  }
  int position = scan.sorted;
  while (position > 1 && s > candidateScore[position - 1]) {
    ID[position] = ID[position - 1];
    candidateScore[position] = candidateScore[position - 1];
    scan.sortedScan[position] = scan.sortedScan[position - 1];
    --position;
  }
  ID[position] = v;
  candidateScore[position] = s;
  scan.sortedScan[position] = k;
  if (moved != 0) insertOverflowCandidate(scan, moved, movedScan);
}

void Dorvat::insertOverflowCandidate(CandidateScan& scan, int u, int k) {
  // The overflow list keeps the scan order, also for entries pushed out of the sorted list;
  // when it is full, a later variable takes the last slot.
  if (scan.overflow < scan.overflowCap) {
    ++scan.overflow;
  } else if (k < scan.overflowScan[scan.overflow]) {
    // full: an earlier entry displaces the last one
  } else {
    INTLISTB[scan.overflow] = u;
    scan.overflowScan[scan.overflow] = k;
    return;
  }
  int position = scan.overflow;
  while (position > 1 && scan.overflowScan[position - 1] > k) {
    INTLISTB[position] = INTLISTB[position - 1];
    scan.overflowScan[position] = scan.overflowScan[position - 1];
    --position;
  }
  INTLISTB[position] = u;
  scan.overflowScan[position] = k;
}

double Dorvat::candidateThreshold() const {
  const double s1 = candidateScore[1];
  const double w = candidateWeight(ID[1]);
  double threshold = 0.35 * s1;
  if (0.1 / w > threshold) threshold = nanMin(0.1 / w, 0.4 * s1);
  if (0.08 / w > threshold) threshold = nanMin(0.08 / w, 0.45 * s1);
  if (0.06 / w > threshold) threshold = nanMin(0.06 / w, 0.5 * s1);
  return threshold;
}

bool Dorvat::tightenIntegralColumns(int integral) {
  for (int k = 1; k <= integral; ++k) {
    const int v = integralList[k];
    double up, down;
    unitPenalties(v, up, down);
    if (tightenByPenalties(v, up, down)) return true;
  }
  return false;
}

bool Dorvat::tightenByPenalties(int v, double upRatio, double downRatio) {
  // The bound on a side moves in when the whole room on that side, at the per-unit ratio,
  // would cost more than the node can lose (PENLIM). The new bound is the last whole value
  // the lower bound of the loss still allows: for the up side the largest k with
  // (q + k - x) * ratio <= PENLIM, for the down side the largest k with
  // (x - (q - k)) * ratio <= PENLIM (SMALLTOL absorbs rounding). A bound moves only when it
  // becomes tighter by a whole unit, so a node is not re-solved for nothing.
  if (!DO_PENLIM || !(TUB[v] > PZERO3)) return false;
  const int r = LOCI[v];
  const double x = t(r, 1);
  const double q = static_cast<double>(toInt32(x + TOLINT));
  const double f = x - q;
  const double range = TUB[v];
  double low = 0.0, high = range;
  double cutBound = -lptol::INF;
  if (upRatio < kNoColumn && upRatio > 0.0 && (range - x + UBFORCE) * upRatio > PENLIM) {
    const double k = std::floor(f + PENLIM / upRatio + SMALLTOL);
    if (q + k < range - 0.5) {
      high = q + k;
      cutBound = nanMax(cutBound, X0_LP - (high + 1.0 - x) * upRatio);
    }
  }
  if (downRatio < kNoColumn && downRatio > 0.0 && (x + UBFORCE) * downRatio > PENLIM) {
    const double k = std::floor(PENLIM / downRatio - f + SMALLTOL);
    if (q - k > 0.5) {
      low = q - k;
      cutBound = nanMax(cutBound, X0_LP - (x - (low - 1.0)) * downRatio);
    }
  }
  if (low == 0.0 && high == range) return false;
  // Neither side can reach the target: the node is closed.
  if (low > high) return true;
  if (pushUndoRecord(v, cutBound) == 0) return false;
  ++NUMFORCE;
  ++forcedFixings;
  NOFORCE = false;
  CURSOL[v] = 1.0;
  nodeBoundMax = nanMax(nodeBoundMax, cutBound);
  if (x < low - TOLINT || x > high + TOLINT) tighteningCutsPoint = true;
  narrowTableauRange(v, low, high);
  return false;
}

bool Dorvat::evaluateCandidate(int k, int& evaluated, BranchChoice& choice) {
  const int v = ID[k];
  ++evaluated;
  const int r = LOCI[v];
  double x = t(r, 1);
  double q = static_cast<double>(toInt32(x + TOLINT));
  double f = x - q;
  if (MASK < 4) CURSOL[v] = KSIGN[v] < 0 ? TLB[v] + TUB[v] - x : TLB[v] + x;
  double upRatio, downRatio;
  unitPenalties(v, upRatio, downRatio);
  PENUP[v] = upRatio;
  PENDN[v] = downRatio;
  // The penalties of the children from the per-unit ratios: the up child moves the value by
  // 1 - f, the down child by f.
  double up = upRatio >= kNoColumn ? lptol::INF : (1.0 - f) * upRatio;
  double down = downRatio >= kNoColumn ? lptol::INF : f * downRatio;
  if (tightenByPenalties(v, upRatio, downRatio)) return true;
  if (tighteningCutsPoint) return false;  // the node is re-solved before any branch: no look-ahead
  // A tightening that keeps the point moves the origin of the column's tableau coordinate by
  // a whole number.
  x = t(r, 1);
  q = static_cast<double>(toInt32(x + TOLINT));
  f = x - q;
  double upLook = up, downLook = down;
  if (DODEEP && f > TOLINT) {
    LEVEL0 = evaluated <= DEEPLEV0 ? 20 : (evaluated <= DEEPLEV1 ? LEVEL : 3);
    const int depth = LEVEL0;
    up = lookAheadChild(v, r, q, depth, true, upLook);
    down = lookAheadChild(v, r, q, depth, false, downLook);
  }
  if (f <= TOLINT) return false;  // an integral column is only tightened
  // Both children proven empty (no column moves the value either way, or no integer point
  // beyond either side): no integer point lies in the node, which is closed.
  if (up >= lptol::HALF_INF && down >= lptol::HALF_INF) return true;
  const double score = branchRuleScore(up, down, upLook, downLook, x);
  if (choice.chosen == 0 || score > choice.bestScore) {
    choice.chosen = v;
    choice.bestScore = score;
    // Direction of the first child: the cheaper one (for the look-ahead rule, the one with
    // the better look-ahead score).
    choice.downFirst = IRULE1 != 0 ? down < up : downLook < upLook;
    choice.up = up;
    choice.down = down;
  }
  return false;
}

void Dorvat::applyChildBound(int v, int r, double q, bool upChild) {
  if (upChild) {
    t(r, 1) -= q + 1.0;
    TUB[v] = TUB1 - (q + 1.0);
  } else {
    TUB[v] = q;
  }
}

double Dorvat::lookAheadChild(int v, int r, double q, int depth, bool upChild, double& look) {
  TUB1 = TUB[v];
  const double value = t(r, 1);
  auto undo = [&] {
    t(r, 1) = value;
    TUB[v] = TUB1;
  };
  applyChildBound(v, r, q, upChild);
  IR = r;
  IS = upChild ? -10 : -20;
  LEVEL0 = depth;
  DeepLookO();
  const double degradation = PENDEEP;
  const double score = lookAheadScore(upChild, q);
  IR = IS = 0;
  undo();
  if (BUGTEST >= 1 && DEEPLEV0 == 0) {
    const double pentest = PENTEST;
    const int lev0 = LEV0;
    applyChildBound(v, r, q, upChild);
    IR = r;
    DUALBUG();
    IR = IS = 0;
    undo();
    if (lev0 >= 1 && lev0 <= 20 && std::fabs(PENX0[lev0] - pentest) > TOLRHS) {
      ++lookAheadMismatches;
      traceLookAheadMismatch(pentest, lev0);
    }
  }
  if (upChild)
    PENUP[v] = degradation;
  else
    PENDN[v] = degradation;
  look = score;
  return degradation;
}

double Dorvat::lookAheadScore(bool upChild, double q) const {
  const double sum = FRACSUM + VIOLSUM;
  if (!(sum >= TOLRHS)) return PENDEEP - lptol::HALF_INF;
  double score = PENDEEP * W3 + FRACSUM * W1 + 100.0 + VIOLSUM * W2;
  // With the integer-infeasibility rule, a child close to integral on a column with little
  // room gets a small whole-number score: the smaller of its floor and its remaining range,
  // plus the whole part of the infeasibility sum (at most 20). An infeasible child keeps its
  // weighted score.
  if (IRULE1 == 0 && sum < 50.0 && PENDEEP < lptol::HALF_INF) {
    const double room = upChild ? TUB1 - (q + 1.0) : q;
    if (q < 21.0 || room < 21.0) score = nanMin(q, room) + nanMin(20.0, static_cast<double>(toInt32(sum)));
  }
  return score;
}

double Dorvat::branchRuleScore(double up, double down, double upLook, double downLook, double x) const {
  // A and B are the children's degradations; the rule combines them.
  double larger = nanMax(up, down), smaller = nanMin(up, down);
  if (NUMLP < 20) {
    // Early in the search many penalties are zero (degenerate optima): the smaller one is
    // floored so that the larger one still separates the candidates.
    const double floor = nanMax(SMALLVALUE, 0.005 * std::fabs(x));
    smaller = nanMax(smaller, floor);
    larger = nanMax(larger, smaller);
  }
  double rule;
  switch (IRULE1) {
    case 0:
      // The child with the best look-ahead score decides: a look-ahead that reached an
      // integer-feasible point (score below zero by 2^49) makes the candidate win.
      rule = -nanMin(upLook, downLook);
      break;
    case 2:
      rule = larger - 0.01 * smaller;
      break;
    case 3:
      rule = (larger - smaller) * larger;
      break;
    case 4:
      rule = (smaller + 1.0) * larger;
      break;
    case 5:
      rule = (larger + smaller) * (larger - smaller);
      break;
    case 6:
      rule = std::pow(larger + smaller, 1.5) * (larger - smaller);
      break;
    case 7:
      rule = std::pow(smaller, 0.3) * (larger + smaller);
      break;
    case 8:
      rule = std::pow(smaller, 0.5) * (larger + smaller);
      break;
    default:
      rule = 1.3 * larger - smaller;
      break;
  }
  return rule + larger / 1024.0;
}

Dorvat::NodeStep Dorvat::branchOn(const BranchChoice& choice) {
  const int v = choice.chosen;
  const bool downFirst = choice.downFirst;
  const int k = LIFEND + 1;
  if (k > MAXIP) return NodeStep::Backtrack;  // the node list is full
  IRSAVE = LOCI[v];
  OLDTLB[k] = roundedLowerBound(v);
  OLDTUB[k] = roundedRange(v);
  IS = 0;
  const double x = t(IRSAVE, 1);
  const double q = static_cast<double>(toInt32(x + TOLINT));
  if (downFirst)
    narrowTableauRange(v, 0.0, q);
  else
    narrowTableauRange(v, q + 1.0, TUB[v]);
  IPLIST[k] = v;
  X0_BB[k] = X0_LP - (downFirst ? choice.up : choice.down);
  IPLB[k] = toInt32(TLB[v]);
  IPUB[k] = toInt32(TLB[v] + TUB[v]);
  LIFEND = k;
  NUMBRANCH = wrapAdd(NUMBRANCH, 1);
  if (LIFCHECK >= 0 && k < LIFCHECK && TESTX[v] != 0.0 && (TESTX[v] < TLB[v] || TESTX[v] > TLB[v] + TUB[v]))
    MASK = 0;
  return NodeStep::Branched;
}

}  // namespace vantorel
