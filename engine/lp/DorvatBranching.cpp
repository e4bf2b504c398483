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
#include <cmath>
#include <iostream>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"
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
  const double inf = lptol::INF;
  const double halfInf = lptol::HALF_INF;

  // 1. Candidate scan: the fractional basic integer columns, the best MAXSORT of them sorted
  // by the distance of their value to the nearest whole number.
  auto weightOf = [this](int v) {
    if (!NEWSORT) return 1.0;
    const double w1 = nanMin(20.0, PUB[v] - PLB[v]);
    const double w2 = nanMin(20.0, TUB[v]);
    return w1 >= 1.0 + TOLINT ? (w1 + w2) / 2.0 : 1.0;
  };
  const int overflowCap = std::max(MAXSPACE - MAXSORT, 1);
  int sorted = 0, overflow = 0, integral = 0;
  int sortedScan[65] = {}, overflowScan[65] = {};
  candidateScore[0] = inf;
  for (int k = 1; k <= NUMINT; ++k) {
    const int v = INTLIST[k];
    const int r = LOCI[v];
    if (r < 1) continue;
    const double x = t(r, 1);
    const double f = x - static_cast<double>(toInt32(x + TOLINT));
    if (f < TOLINT) {
      if (integral < 64) integralList[++integral] = v;
      continue;
    }
    const double s = nanMin(f, 1.0 - f) / weightOf(v);
    // The overflow list keeps the scan order, also for entries pushed out of the sorted
    // list; when it is full, a later variable takes the last slot.
    auto toOverflow = [&](int u, int scan) {
      if (overflow < overflowCap) {
        ++overflow;
      } else if (scan < overflowScan[overflow]) {
        // full: an earlier entry displaces the last one
      } else {
        INTLISTB[overflow] = u;
        overflowScan[overflow] = scan;
        return;
      }
      int position = overflow;
      while (position > 1 && overflowScan[position - 1] > scan) {
        INTLISTB[position] = INTLISTB[position - 1];
        overflowScan[position] = overflowScan[position - 1];
        --position;
      }
      INTLISTB[position] = u;
      overflowScan[position] = scan;
    };
    if (sorted < MAXSORT || s > candidateScore[sorted]) {
      int moved = 0, movedScan = 0;
      if (sorted == MAXSORT) {
        moved = ID[sorted];
        movedScan = sortedScan[sorted];
      } else {
        ++sorted;
      }
      int position = sorted;
      while (position > 1 && s > candidateScore[position - 1]) {
        ID[position] = ID[position - 1];
        candidateScore[position] = candidateScore[position - 1];
        sortedScan[position] = sortedScan[position - 1];
        --position;
      }
      ID[position] = v;
      candidateScore[position] = s;
      sortedScan[position] = k;
      if (moved != 0) toOverflow(moved, movedScan);
    } else {
      toOverflow(v, k);
    }
  }
  if (sorted == 0) return NodeStep::Integral;
  const int candidates = sorted + overflow;
  for (int k = 1; k <= overflow; ++k) {
    const int v = INTLISTB[k];
    ID[sorted + k] = v;
    const double x = t(LOCI[v], 1);
    const double f = x - static_cast<double>(toInt32(x + TOLINT));
    candidateScore[sorted + k] = nanMin(f, 1.0 - f) / weightOf(v);
  }
  LMAX0 = std::min(std::min(std::max(LIMCHOICE, 4), candidates), 30);

  // 2. Score threshold from the best candidate.
  double threshold;
  {
    const double s1 = candidateScore[1];
    const double w = weightOf(ID[1]);
    threshold = 0.35 * s1;
    if (0.1 / w > threshold) threshold = nanMin(0.1 / w, 0.4 * s1);
    if (0.08 / w > threshold) threshold = nanMin(0.08 / w, 0.45 * s1);
    if (0.06 / w > threshold) threshold = nanMin(0.06 / w, 0.5 * s1);
  }

  // 3. Debug stop.
  if ((IPIV < BUGPIV1 || IPIV > BUGPIV2) && IPIV >= BUGPIVLIM) return NodeStep::Stop;

  // Penalty tightening: before the candidates, the integral basic integer columns (they are
  // only tightened, never branched on).
  bool nodeClosed = false;
  // A tightening that leaves the node's LP point inside the new range leaves that LP optimal:
  // only one that cuts the point off makes the node be solved again before it is branched on.
  bool pointCutOff = false;
  auto tighten = [&](int v, double upRatio, double downRatio) {
    // The bound on a side moves in when the whole room on that side, at the per-unit
    // ratio, would cost more than the node can lose (PENLIM). The new bound is the last
    // whole value the lower bound of the loss still allows: for the up side the largest
    // k with (q + k - x) * ratio <= PENLIM, for the down side the largest k with
    // (x - (q - k)) * ratio <= PENLIM (SMALLTOL absorbs rounding). A bound moves only when
    // it becomes tighter by a whole unit, so a node is not re-solved for nothing.
    if (!DO_PENLIM || !(TUB[v] > PZERO3)) return;
    const int r = LOCI[v];
    const double x = t(r, 1);
    const double q = static_cast<double>(toInt32(x + TOLINT));
    const double f = x - q;
    const double range = TUB[v];
    double low = 0.0, high = range;
    double cutBound = -inf;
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
    if (low == 0.0 && high == range) return;
    if (low > high) {
      // Neither side can reach the target: the node is closed.
      nodeClosed = true;
      return;
    }
    if (pushUndoRecord(v, cutBound) == 0) return;
    ++NUMFORCE;
    ++forcedFixings;
    NOFORCE = false;
    CURSOL[v] = 1.0;
    nodeBoundMax = nanMax(nodeBoundMax, cutBound);
    if (x < low - TOLINT || x > high + TOLINT) pointCutOff = true;
    narrowTableauRange(v, low, high);
  };
  if (DO_PENLIM) {
    for (int k = 1; k <= integral && !nodeClosed; ++k) {
      const int v = integralList[k];
      double up, down;
      unitPenalties(v, up, down);
      tighten(v, up, down);
    }
  }

  // 4.-6. Penalties, look-ahead and score of each candidate.
  int chosen = 0;
  double bestScore = -inf;
  bool chosenDownFirst = false;
  double chosenUp = inf, chosenDown = inf;
  int evaluated = 0;
  for (int k = 1; k <= LMAX0 && !nodeClosed; ++k) {
    const int v = ID[k];
    if (candidateScore[k] < threshold) continue;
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
    // The penalties of the children from the per-unit ratios: the up child moves the value
    // by 1 - f, the down child by f.
    double up = upRatio >= kNoColumn ? inf : (1.0 - f) * upRatio;
    double down = downRatio >= kNoColumn ? inf : f * downRatio;
    tighten(v, upRatio, downRatio);
    if (nodeClosed) break;
    if (pointCutOff) continue;  // the node is re-solved before any branch: no look-ahead
    // A tightening moves the origin of the column's tableau coordinate by a whole number.
    x = t(r, 1);
    q = static_cast<double>(toInt32(x + TOLINT));
    f = x - q;
    double upLook = up, downLook = down;
    if (DODEEP && f > TOLINT) {
      LEVEL0 = evaluated <= DEEPLEV0 ? 20 : (evaluated <= DEEPLEV1 ? LEVEL : 3);
      const int depth = LEVEL0;
      auto lookAhead = [&](bool upChild) {
        TUB1 = TUB[v];
        const double value = t(r, 1);
        auto apply = [&] {
          if (upChild) {
            t(r, 1) -= q + 1.0;
            TUB[v] = TUB1 - (q + 1.0);
          } else {
            TUB[v] = q;
          }
        };
        auto undo = [&] {
          t(r, 1) = value;
          TUB[v] = TUB1;
        };
        apply();
        IR = r;
        IS = upChild ? -10 : -20;
        LEVEL0 = depth;
        DeepLookO();
        const double degradation = PENDEEP;
        const double sum = FRACSUM + VIOLSUM;
        double score;
        if (sum >= TOLRHS) {
          score = PENDEEP * W3 + FRACSUM * W1 + 100.0 + VIOLSUM * W2;
          // With the integer-infeasibility rule, a child close to integral on a column
          // with little room gets a small whole-number score: the smaller of its floor
          // and its remaining range, plus the whole part of the infeasibility sum (at
          // most 20). An infeasible child keeps its weighted score.
          if (IRULE1 == 0 && sum < 50.0 && PENDEEP < halfInf) {
            const double room = upChild ? TUB1 - (q + 1.0) : q;
            if (q < 21.0 || room < 21.0)
              score = nanMin(q, room) + nanMin(20.0, static_cast<double>(toInt32(sum)));
          }
        } else {
          score = PENDEEP - halfInf;
        }
        IR = IS = 0;
        undo();
        if (BUGTEST >= 1 && DEEPLEV0 == 0) {
          const double pentest = PENTEST;
          const int lev0 = LEV0;
          apply();
          IR = r;
          DUALBUG();
          IR = IS = 0;
          undo();
          if (lev0 >= 1 && lev0 <= 20 && std::fabs(PENX0[lev0] - pentest) > TOLRHS) {
            ++lookAheadMismatches;
            if (MipPrint || DebugPrint1)
              std::cout << " LOOK-AHEAD DIFFERS FROM DUAL PASS: PENTEST = " << formatDouble(pentest)
                        << "   PENX0 = " << formatDouble(PENX0[lev0]) << "   LEV0 = " << lev0 << '\n';
          }
        }
        if (upChild) {
          PENUP[v] = degradation;
          upLook = score;
        } else {
          PENDN[v] = degradation;
          downLook = score;
        }
        return degradation;
      };
      up = lookAhead(true);
      down = lookAhead(false);
    }
    if (f <= TOLINT) continue;  // an integral column is only tightened
    // Both children proven empty (no column can move the value either way, or every
    // integer point beyond each side is cut off): no integer point lies in the node.
    if (up >= halfInf && down >= halfInf) {
      nodeClosed = true;
      break;
    }
    // 6. Candidate score. A and B are the children's degradations; the rule combines them.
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
    const double score = rule + larger / 1024.0;
    if (chosen == 0 || score > bestScore) {
      chosen = v;
      bestScore = score;
      // Direction of the first child: the cheaper one (for the look-ahead rule, the one
      // with the better look-ahead score).
      chosenDownFirst = IRULE1 != 0 ? down < up : downLook < upLook;
      chosenUp = up;
      chosenDown = down;
    }
  }
  if (nodeClosed) return NodeStep::Backtrack;
  if (pointCutOff) return NodeStep::Resolve;
  if (chosen == 0) return NodeStep::Backtrack;

  // 7. Branch on the chosen column.
  const int v = chosen;
  const bool downFirst = chosenDownFirst;
  const double up = chosenUp, down = chosenDown;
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
  X0_BB[k] = X0_LP - (downFirst ? up : down);
  IPLB[k] = toInt32(TLB[v]);
  IPUB[k] = toInt32(TLB[v] + TUB[v]);
  LIFEND = k;
  NUMBRANCH = wrapAdd(NUMBRANCH, 1);
  if (LIFCHECK >= 0 && k < LIFCHECK && TESTX[v] != 0.0 && (TESTX[v] < TLB[v] || TESTX[v] > TLB[v] + TUB[v]))
    MASK = 0;
  return NodeStep::Branched;
}

}  // namespace vantorel
