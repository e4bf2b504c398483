// Dorvat::NewPremap and Dorvat::NewReMap: the starting tableau when the objective is the
// weighted deviation of the variables from target values, and its rebuild for new working
// bounds.
//
// Mathematics. The working problem minimises sum_v w_v |x_v - t_v| over the linear
// constraints (held as a maximisation of its negation). A variable whose target lies strictly
// inside its range is split at the target into a part below it (the variable itself,
// complemented, with range t: its working value is the shortfall t - x) and a partner above
// it (range U - t: the excess), both with cost w, so the deviation is linear in the split
// variables. A variable whose target lies at or outside a bound keeps one column, priced
// w (1 + d / U) where d is how far the target lies outside the range, and starts at the bound
// nearest its target (complemented when that is the upper bound), so every reduced cost is
// non-negative and the start is dual feasible. The weights w grow as a variable's range
// shrinks relative to the others (S, r below) and carry a random part that breaks ties;
// integer variables weigh 16 times more, and 0/1 variables are pulled toward the nearer of
// 0 and 1 by the signed distance of their target from 0.5. Variables without a target get
// small cyclic costs 0.005 .. 0.014.
//
// Glossary: XMAP the targets (below -(2^50 - 1): none); TLB, TUB working lower bound and
// range; PLB, PUB the bounds; MATE the partner of a split variable (-1 left out, 0 none);
// JMATE the last variable number given; N, NN, NNFULL structural variables and last column;
// KSIGN kind (1 continuous, 2 integer, 3 implied integer), sign = complemented, +100 = left
// out; S the spread of the ranges (at most 500); w the weight; m_coeffsum, X0GAP the integer
// gap and its scale.
#include <cmath>

#include "lp/Dorvat.h"
#include "lp/LpIntegerBounds.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"

namespace vantorel {

namespace {

double truncated(double x) {
  return static_cast<double>(toInt32(x));
}

}  // namespace

using lpbounds::fractionOff;

void Dorvat::NewPremap() {
  // 1. Start. The integer gap's scale belongs to this solve alone.
  startTargetBuild();
  // 2. Kinds and integer bounds.
  int K3 = roundTargetIntegerBounds();
  // 3. Working bounds; right-hand sides shifted to the lower bounds.
  setWorkingBounds(2);
  // 4. Slacks under provisional numbers after the room for partners.
  installSlackBasis(2 * ORIG_N);
  // 5. Columns.
  double maxU = 0.0;
  double minU = lptol::INF;
  listTargetColumns(maxU, minU);
  // 6. and 7.
  const double S = nanMin(maxU + 1.0 - minU, 500.0);
  INTEG = NUMINT > 0 ? 1 : 0;
  MM = M + 1;
  NNFULL = NN;
  // 8. Integer rows.
  if (INTEG == 1) {
    roundIntegerRowRightHandSides();
    K3 += markTargetImpliedIntegers();
  }
  // 9.
  ALLINT = N == K3 + NUMINT ? 1 : 0;
  // 10. Objective row and columns.
  priceTargetColumns(S, minU);
  // 11. Objective constant and sizes.
  a(1, 1) = -t(1, 1);
  t(1, 1) = 0.0;
  NN = NNFULL;
  N = JMATE;
  NUMV = N + M;
  // 12. The slacks take the numbers after the last partner.
  renumberTargetSlacks();
  // 13. Lists and counters.
  clearTabuAndBasisCounts();
  MSAVE = MM;
  IDUFEAS = 1;
  RISKERR = 0;
  INCPIV = 0;
  // 14. Integer-search controls.
  if (INTEG == 1) setTargetSearchValues();
  buildEndDump(" ### End of NewPremap", true, false);
}

void Dorvat::startTargetBuild() {
  N = ORIG_N;
  X0SCALE = 1.0;
  IRSAVE = 0;
  IR = 0;
  NFEAS = 1;
  IPIV = 0;
  ALLINT = 0;
  NUMINT = 0;
  ++NUMSETUP;
  m_coeffsum = 0.0;
}

int Dorvat::roundTargetIntegerBounds() {
  int K3 = 0;
  for (int v = 1; v <= N; ++v) {
    KSIGN[v] = std::abs(KSIGN[v]);
    if (KSIGN[v] == 2 || KSIGN[v] == 3) {
      // Rounded inward, so the variable cannot leave its range (see Preset).
      PUB[v] = lpbounds::wholeUpperBound(PUB[v], TOLROUND);
      PLB[v] = lpbounds::wholeLowerBound(PLB[v], TOLROUND);
    }
    if (KSIGN[v] == 3) ++K3;
  }
  return K3;
}

void Dorvat::listTargetColumns(double& maxU, double& minU) {
  NN = 1;
  INTEG = 0;
  for (int v = 1; v <= N; ++v) {
    if (TUB[v] > PZERO3) {
      ++NN;
      LOCI[v] = -NN;
      JLIST[NN] = v;
      if (KSIGN[v] == 2) INTLIST[++NUMINT] = v;
      maxU = nanMax(maxU, TUB[v]);
      minU = nanMin(minU, TUB[v]);
    } else {
      LOCI[v] = 0;
      MATE[v] = -1;
      KSIGN[v] += 100;
    }
  }
}

int Dorvat::markTargetImpliedIntegers() {
  // A slack of an integral row whose terms are integer, with at most one continuous column
  // of coefficient 1 (which becomes implied integer with it); returns the columns marked.
  int marked = 0;
  for (int i = 2; i <= MM; ++i) {
    if (fractionOff(std::fabs(a(i, 1)), TOLINT1) > TOLINT1) continue;
    const int s = ILIST[i];
    int candidate = TUB[s] < PZERO ? -1 : 0;
    bool passes = true;
    for (int c = 2; c <= NN && passes; ++c) {
      const int v = JLIST[c];
      const double coef = std::fabs(a(i, v + 1));
      if (fractionOff(coef, TOLINT1) > TOLINT1) {
        passes = false;
      } else if (KSIGN[v] == 1 && coef > PZERO) {
        if (candidate != -1 || std::fabs(coef - 1.0) > PZERO)
          passes = false;
        else
          candidate = v;
      }
    }
    if (!passes) continue;
    KSIGN[s] = 3;
    if (candidate >= 1) {
      KSIGN[candidate] = 3;
      ++marked;
    }
  }
  return marked;
}

void Dorvat::priceTargetColumns(double S, double minU) {
  a(1, 1) = 0.0;
  t(1, 1) = 0.0;
  JMATE = N;
  for (int i = 2; i <= MM; ++i) t(i, 1) = a(i, 1);
  double g = 0.0;
  const int lastColumn = NN;
  for (int c = 2; c <= lastColumn; ++c) {
    const int v = JLIST[c];
    if (XMAP[v] < -lptol::INF_MINUS_1) {
      priceUntargetedColumn(c, v, g);
      continue;
    }
    double target = XMAP[v] - TLB[v];
    const double U = TUB[v];
    bool binary = false;
    const double w = targetWeight(v, U, minU, S, target, binary);
    if (!binary && PZERO < target && target < U - PZERO)
      splitAtTarget(c, v, target, w, U);
    else
      startAtNearestBound(c, v, target, w, U);
  }
}

void Dorvat::priceUntargetedColumn(int c, int v, double& g) {
  // No target: a small cyclic cost, no draw.
  a(1, v + 1) = t(1, c) = g + 0.005;
  for (int i = 2; i <= MM; ++i) t(i, c) = a(i, v + 1);
  g += 0.001;
  if (g > 0.0095) g = 0.0;
}

double Dorvat::targetWeight(int v, double U, double minU, double S, double& target, bool& binary) {
  const double r = nanMin(U + 1.0 - minU, S);
  const double s = 1.0 / (r + 1.0) + S;
  const double u = rand.getNextDouble();
  double w = s + std::ceil(u * s) / 100.0;
  const int kind = KSIGN[v];
  binary = false;
  if (kind == 2 || kind == 3) {
    if (toInt32(U + TOLINT) == 1) {
      binary = true;
      if (target <= PZERO) {
        // w unchanged
      } else if (target >= 1.0 - PZERO) {
        if (target > 1.0 - PZERO) w = -w;
      } else if (target > 0.5 + PZERO) {
        w = -w * (target - 0.5) / 0.5;
      } else if (target < 0.5 - PZERO) {
        w = w * (0.5 - target) / 0.5;
      } else {
        w = 0.05;
      }
    } else {
      target = truncated(target + 0.5);
    }
    w = 16.0 * w;
  }
  return w;
}

void Dorvat::splitAtTarget(int c, int v, double target, double w, double U) {
  // v (complemented, range target) measures the shortfall, the partner m the excess. An
  // integer partner's range follows the rounded target, so every value of the variable's
  // range stays reachable.
  const int kind = KSIGN[v];
  const int n = ++NNFULL;
  const int m = ++JMATE;
  MATE[v] = m;
  MATE[m] = v;
  if (kind == 2) INTLIST[++NUMINT] = m;
  KSIGN[m] = KSIGN[v];
  LOCI[m] = -n;
  JLIST[n] = m;
  PUB[m] = TUB[m] = kind == 1 ? PUB[v] - XMAP[v] : U - target;
  PLB[m] = TLB[m] = 0.0;
  TUB[v] = target;
  a(1, v + 1) = -w;
  for (int i = 1; i <= MM; ++i) {
    t(i, c) = -a(i, v + 1);
    t(i, 1) = t(i, 1) - target * a(i, v + 1);
    a(i, m + 1) = a(i, v + 1);
    t(i, n) = a(i, v + 1);
  }
  a(1, m + 1) = w;
  t(1, n) = w;
  KSIGN[v] = -KSIGN[v];
}

void Dorvat::startAtNearestBound(int c, int v, double target, double w, double U) {
  // One column priced w (1 + d / U), d how far the target lies outside the range, at the
  // bound nearest the target (complemented at the upper bound).
  MATE[v] = 0;
  const double d = nanMax(nanMax(target - U, -target), 0.0);
  if (target >= U - PZERO || w < NZERO) {
    a(1, v + 1) = -(std::fabs(w) * d / U + std::fabs(w));
    for (int i = 1; i <= MM; ++i) {
      t(i, c) = -a(i, v + 1);
      t(i, 1) = t(i, 1) - U * a(i, v + 1);
    }
    KSIGN[v] = -KSIGN[v];
  } else {
    a(1, v + 1) = w * d / U + w;
    for (int i = 1; i <= MM; ++i) t(i, c) = a(i, v + 1);
  }
}

void Dorvat::renumberTargetSlacks() {
  if (MM < 2) return;
  for (int i = 2; i <= MM; ++i) {
    const int o = ILIST[i];
    const int n = N + i - 1;
    KSIGN[n] = KSIGN[o];
    PUB[n] = PUB[o];
    TUB[n] = TUB[o];
    ILIST[i] = n;
    LOCI[n] = i;
  }
}

void Dorvat::setTargetSearchValues() {
  for (int c = 2; c <= NN; ++c) {
    if (KSIGN[JLIST[c]] == 2) m_coeffsum += std::fabs(t(1, c));
  }
  X0GAP = m_gap * m_coeffsum / NUMINT;
  X0TARG = X0GOAL;
  BNDSEE = -SENSE * X0GOAL;
  X0MEET = X0GOAL >= -lptol::HALF_INF ? X0GOAL : -lptol::INF_MINUS_1 - FUGIP;
  if (IPURE == 1) X0GAP = truncated(X0GAP + 0.5);
  FUGIP = nanMax(nanMin(X0GAP / 3.0, 0.05), TOLFUGIP);
  X0BEST = -lptol::INF;
}

void Dorvat::NewReMap() {
  // 1. and 2. Right-hand sides and the slack basis from the stored problem.
  MM = M + 1;
  NUMV = M + N;
  IRSAVE = 0;
  IR = 0;
  IS = 0;
  NFEAS = 1;
  t(1, 1) = a(1, 1);
  for (int i = 2; i <= MM; ++i) {
    t(i, 1) = a(i, 1);
    const int s = N + i - 1;
    LOCI[s] = i;
    ILIST[i] = s;
    KSIGN[s] = std::abs(KSIGN[s]);
  }
  // 3. and 4. Columns for the current working bounds.
  NUMINT = 0;
  NN = 1;
  for (int v = 1; v <= N; ++v) {
    KSIGN[v] = std::abs(KSIGN[v]);
    if (KSIGN[v] >= 101) continue;
    if (KSIGN[v] == 2) {
      TLB[v] = lpbounds::wholeWithin(TLB[v], TOLROUND);
      TUB[v] = truncated(TUB[v] + TOLROUND);
    }
    const double d = TLB[v] - PLB[v];
    const double U = TUB[v];
    if (d > PZERO) {
      for (int i = 1; i <= MM; ++i) t(i, 1) = t(i, 1) - d * a(i, v + 1);
    }
    if (U > PZERO3) {
      ++NN;
      LOCI[v] = -NN;
      JLIST[NN] = v;
      if (KSIGN[v] == 2) INTLIST[++NUMINT] = v;
      if (a(1, v + 1) > 0) {
        for (int i = 1; i <= MM; ++i) t(i, NN) = a(i, v + 1);
      } else {
        KSIGN[v] = -KSIGN[v];
        for (int i = 1; i <= MM; ++i) {
          t(i, NN) = -a(i, v + 1);
          t(i, 1) = t(i, 1) - U * a(i, v + 1);
        }
      }
    } else {
      LOCI[v] = 0;
    }
  }
  // 5. and 6.
  clearTabuAndBasisCounts();
  IDUFEAS = 0;
  MSAVE = MM;
  RISKERR = 0;
  INCPIV = 0;
  NNFULL = NN;
  buildEndDump(" ### End of NewRemap", true, false);
}

}  // namespace vantorel
