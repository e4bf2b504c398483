// Dorvat::Preset: the starting tableau of a problem with a linear objective.
//
// Mathematics. Each variable x_j with bounds [l_j, u_j] is written x_j = l_j + y_j with
// 0 <= y_j <= u_j - l_j (the working range TUB). Every constraint becomes a less-or-equal row
// sum_j a_kj y_j + s_k = b_k - sum_j a_kj l_j with its slack s_k basic (a greater-or-equal
// row is negated; an equality row's slack has range 0). The objective row is the linear
// objective multiplied by SENSE (so the tableau maximises -SENSE * c.x), scaled by PtbMult and
// perturbed by a small random amount in each coefficient's direction, which breaks ties
// between degenerate vertices.
//
// On integer problems the build also rounds the right-hand side of inequality rows whose
// terms are all integer (a valid cut: such a row's left side only takes whole values), marks
// implied integers (continuous variables and slacks that are integral in every solution), and
// decides whether the objective is integral at integer points (IPURE), which sets the gap.
//
// Glossary: A the stored problem (row 1 objective, row k + 1 constraint k, column 1 the
// right-hand side, column j + 1 variable j); T the working tableau; PLB, PUB the loaded bounds;
// TLB, TUB the working lower bound and range; KSIGN the kind (1 continuous, 2 integer,
// 3 implied integer, +100 left out); ITYPE 1 LE, 0 EQ, -1 GE; APERTURB the perturbed costs;
// NN, NNFULL the last column; NUMINT, INTLIST the integer columns; X0GAP the integer gap.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "lp/Dorvat.h"
#include "lp/DorvatRowFreeColumns.h"
#include "lp/LpIntegerBounds.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"

namespace vantorel {

using lpbounds::fractionOff;

void Dorvat::Preset() {
  // 1. to 3. Linear objective, aligned with the constraint rows, and the counters.
  startLinearBuild();
  // 4. and 5. Integer bounds to whole numbers and the integer flag.
  roundLinearIntegerBounds();
  if (rowFreeRoute && M == 0 && MM == 1 && INTEG == 0 && N >= 1) {
    // 6. to 8. in one pass: no row to shift or to give a slack.
    boundAndListColumnsWithoutRows();
  } else {
    // 6. Working bounds; shift every right-hand side to the lower bounds.
    setWorkingBounds(1);
    // 7. Slack basis; greater-or-equal rows become less-or-equal rows.
    installSlackBasis(N);
    // 8. Objective sense and the column list.
    listLinearColumns();
  }
  // 9. Integer rows.
  if (INTEG == 1) {
    roundIntegerRowRightHandSides();
    const int marked = markLinearImpliedIntegers();
    ALLINT = N == NUMINT + marked ? 1 : 0;
    IPURE = linearObjectiveIsIntegral() ? 1 : 0;
  }
  // 10. and 11.
  IDUFEAS = 0;
  PtbMult = lptol::PTB_MULT;
  // 12. and 13. Perturbed objective and the tableau.
  perturbLinearObjective();
  fillLinearTableau();
  // 14. Gap floor.
  X0GAP = IPURE == 1 ? nanMax(X0GAP, PtbMult - PtbMultSubtract) : nanMax(X0GAP, 64.0);
  // 15. Integer-search values.
  if (INTEG == 1) setLinearSearchValues();
  // 16. Closing.
  clearTabuAndBasisCounts();
  RISKERR = 0;
  INCPIV = 0;
  MSAVE = MM;
  buildEndDump(" ### End of Preset", false, true);
}

void Dorvat::startLinearBuild() {
  resetBuildCounters();
  // The coefficient of j moves into column j + 1 (row 1's columns 1..N + 1, checked once).
  if (N >= 1) {
    double* objective = A.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + N + 1) + LN2;
    std::copy_backward(objective + 1, objective + N + 1, objective + N + 2);
  }
  a(1, 1) = 0.0;
  NUMINT = 0;
}

void Dorvat::roundLinearIntegerBounds() {
  // Rounded inward (to the nearest integer only within TOLROUND: rounding 2.5 up to 3 would
  // let the variable leave its range), saturating. Fixed integer variables count too.
  if (N < 1) return;
  const int n = N;
  const int* ksign = KSIGN.checkedRange(1, n);
  double* pub = PUB.checkedRange(1, n);
  double* plb = PLB.checkedRange(1, n);
  // The integer columns are counted in a local and added once.
  int integers = 0;
  for (int j = 1; j <= n; ++j) {
    if (ksign[j] != 2) continue;
    pub[j] = lpbounds::wholeUpperBound(pub[j], TOLROUND);
    plb[j] = lpbounds::wholeLowerBound(plb[j], TOLROUND);
    ++integers;
  }
  if (integers > 0) {
    NUMINT += integers;
    INTEG = 1;
  }
}

void Dorvat::setWorkingBounds(int firstShiftedRow) {
  if (N < 1) return;
  // Columns 1..N of the bounds and rows firstShiftedRow..MM, columns 1..N + 1 of A, checked
  // once; each right-hand side takes the shifts in column order as before.
  const double* plb = PLB.checkedRange(1, N);
  const double* pub = PUB.checkedRange(1, N);
  double* tlb = TLB.checkedRange(1, N);
  double* tub = TUB.checkedRange(1, N);
  const std::int64_t stride = LN2;
  double* ap =
      MM >= firstShiftedRow ? A.checkedRange(firstShiftedRow * stride + 1, MM * stride + N + 1) : nullptr;
  for (int j = 1; j <= N; ++j) {
    const double lower = plb[j];
    tlb[j] = lower;
    tub[j] = pub[j] > lptol::INF_MINUS_1 ? lptol::INF : pub[j] - lower;
  }
  // Row by row: each right-hand side, kept in a local, takes its shifts in column order (the
  // same operations in the same order as column by column; no shift writes a cell it reads).
  const double pzero = PZERO;
  for (int r = firstShiftedRow; r <= MM; ++r) {
    double* row = ap + r * stride;
    double rhs = row[1];
    for (int j = 1; j <= N; ++j) {
      const double lower = plb[j];
      if (std::fabs(lower) > pzero) rhs = rhs - lower * row[j + 1];
    }
    row[1] = rhs;
  }
}

void Dorvat::installSlackBasis(int slackOffset) {
  for (int k = 1; k <= M; ++k) {
    const int s = slackOffset + k;
    ILIST[k + 1] = s;
    LOCI[s] = k + 1;
    KSIGN[s] = 1;
    if (ITYPE[k] == -1) {
      for (int c = 1; c <= N + 1; ++c) a(k + 1, c) = -a(k + 1, c);
    }
    TUB[s] = PUB[s] = ITYPE[k] == 0 ? 0.0 : lptol::INF;
  }
}

void Dorvat::listLinearColumns() {
  NN = 1;
  NUMINT = 0;
  a(1, 1) = SENSE * a(1, 1);
  if (const int n = N; n >= 1) {
    // Row 1 of A and the lists for variables and columns 1..N + 1, checked once. The
    // counters and the constants are kept in locals (stores through the lists could
    // otherwise alias them) and stored after the pass.
    double* objective = A.checkedRange(std::int64_t{LN2} + 2, std::int64_t{LN2} + n + 1) + LN2;
    int* loci = LOCI.checkedRange(1, n);
    int* ksign = KSIGN.checkedRange(1, n);
    const double* tub = TUB.checkedRange(1, n);
    int* jlist = JLIST.checkedRange(2, n + 1);
    int* intlist = INTLIST.checkedRange(1, n);
    const double sense = SENSE;
    const double pzero = PZERO;
    const double pzero3 = PZERO3;
    int nn = 1;
    int numint = 0;
    for (int j = 1; j <= n; ++j) {
      objective[j + 1] = sense * objective[j + 1];
      loci[j] = 0;
      if (tub[j] > pzero3) {
        ++nn;
        loci[j] = -nn;
        jlist[nn] = j;
        if (ksign[j] == 2) intlist[++numint] = j;
      } else if (tub[j] < pzero) {
        ksign[j] += 100;
      }
    }
    NN = nn;
    NUMINT = numint;
  }
  NNFULL = NN;
}

void Dorvat::boundAndListColumnsWithoutRows() {
  // Row 1 is the only row: its constant takes the shifts of setWorkingBounds in column order
  // from the coefficients before listLinearColumns multiplies them by SENSE, and is then
  // multiplied itself. M is 0, so installSlackBasis has nothing to do. Without integer
  // columns no variable is listed as integer.
  const int n = N;
  const double* plb = PLB.checkedRange(1, n);
  const double* pub = PUB.checkedRange(1, n);
  double* tlb = TLB.checkedRange(1, n);
  double* tub = TUB.checkedRange(1, n);
  double* objective = A.checkedRange(std::int64_t{LN2} + 1, std::int64_t{LN2} + n + 1) + LN2;
  int* loci = LOCI.checkedRange(1, n);
  int* ksign = KSIGN.checkedRange(1, n);
  int* jlist = JLIST.checkedRange(2, n + 1);
  double rhs = objective[1];
  const int nn =
      lprowfree::boundAndListWithoutRows<false>(n, plb, pub, tlb, tub, objective, loci, ksign, jlist, SENSE,
                                                PZERO, PZERO3, rhs, [](int, double, bool) {});
  objective[1] = SENSE * rhs;
  NN = nn;
  NUMINT = 0;
  NNFULL = NN;
}

void Dorvat::presetWithoutRows() {
  // startLinearBuild, roundLinearIntegerBounds, boundAndListColumnsWithoutRows, the counters
  // of steps 10 and 11 and clearTabuAndBasisCounts.
  const RowFreeColumns k = buildRowFreeColumns([](const RowFreeColumns&, int, double, bool) {});
  // perturbLinearObjective (every listed column draws, in column order) and
  // fillLinearTableau's row 1 in one pass.
  if (const int nn = NN; nn >= 2) {
    double* perturbed = APERTURB.checkedRange(2, std::int64_t{N} + 1);
    const lprowfree::PerturbedCosts costs(rand.reserveDraws(static_cast<std::uint64_t>(nn - 1)), PtbMult);
    for (int c = 2; c <= nn; ++c) {
      const int j = k.jlist[c];
      const double cost = costs.cost(k.objective[j + 1], static_cast<std::uint64_t>(c - 1));
      perturbed[j + 1] = cost;
      k.trow[c] = cost;
    }
  }
  finishRowFreeBuild();
  buildEndDump(" ### End of Preset", false, true);
}

void Dorvat::roundIntegerRowRightHandSides() {
  // An equality row keeps its right-hand side: rounding it would change the set of
  // solutions, not cut off fractions.
  for (int i = 2; i <= MM; ++i) {
    const double rhs = a(i, 1);
    if (fractionOff(std::fabs(rhs), TOLINT1) < TOLINT1) continue;
    if (ITYPE[i - 1] == 0) continue;
    // A right-hand side beyond the 32-bit range (a row shifted to the saturated bound of a
    // free integer variable) cannot be rounded in int arithmetic: it keeps its value.
    if (!(std::fabs(rhs) < lptol::BIG_INT)) continue;
    bool allInteger = true;
    for (int c = 2; c <= NN && allInteger; ++c) {
      const int j = JLIST[c];
      const double coef = std::fabs(a(i, j + 1));
      if (coef < PZERO) continue;
      if (KSIGN[j] == 1 || fractionOff(coef, TOLINT1) > TOLINT1) allInteger = false;
    }
    if (allInteger)
      a(i, 1) = rhs > 0 ? static_cast<double>(toInt32(rhs + TOLINT1))
                        : -static_cast<double>(toInt32(1.0 - rhs - TOLINT1));
  }
}

int Dorvat::markLinearImpliedIntegers() {
  int marked = 0;
  for (int i = 2; i <= MM; ++i) {
    const double rhs = std::fabs(a(i, 1));
    if (fractionOff(rhs, TOLINT1) > TOLINT1) continue;
    const int s = N + i - 1;
    const bool equality = TUB[s] < PZERO;
    int accepted = 0;
    bool fails = false;
    for (int j = 1; j <= N && !fails; ++j) {
      if (!(TUB[j] >= PZERO3)) continue;
      const double coef = std::fabs(a(i, j + 1));
      if (fractionOff(coef, TOLINT1) > TOLINT1) {
        fails = true;
      } else if (KSIGN[j] == 1 && coef > PZERO) {
        if (equality && accepted == 0 && std::fabs(coef - 1.0) <= PZERO)
          accepted = j;
        else
          fails = true;
      }
    }
    if (fails) continue;
    KSIGN[s] = 3;
    if (accepted != 0) {
      KSIGN[accepted] = 3;
      ++marked;
    }
  }
  return marked;
}

bool Dorvat::linearObjectiveIsIntegral() const {
  const double constant = std::fabs(a(1, 1));
  if (fractionOff(constant, TOLINT) > PZERO2) return false;
  for (int j = 1; j <= N; ++j) {
    if (KSIGN[j] >= 101) continue;
    const double coef = std::fabs(a(1, j + 1));
    if (coef < PZERO3) continue;
    if ((KSIGN[j] != 2 && KSIGN[j] != 3) || fractionOff(coef, TOLINT) > PZERO) return false;
  }
  return true;
}

void Dorvat::perturbLinearObjective() {
  // Every coefficient scaled by PtbMult, then a random amount from 1/PtbMult up to
  // 2/PtbMult added in its direction (a zero coefficient gets a positive one). Scaling every
  // coefficient alike keeps small objectives from being swamped by the noise.
  if (NN < 2) return;
  // The columns' variables lie in 1..N: row 1 of A and APERTURB are checked once for them.
  const int* jlist = JLIST.checkedRange(2, NN);
  const double* objective = A.checkedRange(std::int64_t{LN2} + 2, std::int64_t{LN2} + N + 1) + LN2;
  double* perturbed = APERTURB.checkedRange(2, N + 1);
  const std::int64_t owners = partnerOwner.size();
  const int* owner = partnerOwner.checkedRange(0, owners - 1);
  // The negative part of a split free variable takes the negated cost of its positive part
  // (listed before it) and draws nothing; every other column takes the next draw in column
  // order. The draws are taken from the engine in one step.
  // Those negative parts are the columns after the user variables (copyUserProblem): with
  // no free variable split, every column draws and the draws are counted by the columns.
  const bool split = N > userVariables;
  auto drawsNothing = [owner, owners, split](int j) { return split && j < owners && owner[j] != 0; };
  std::uint64_t draws = static_cast<std::uint64_t>(NN - 1);
  if (split) {
    draws = 0;
    for (int c = 2; c <= NN; ++c) draws += drawsNothing(jlist[c]) ? 0 : 1;
  }
  const std::uint64_t start = rand.reserveDraws(draws);
  std::uint64_t drawn = 0;
  // (u + 1) / PtbMult lies in [1, 2) / PtbMult. For a power of two between 1 and 2^1000 it
  // is exactly (u + 1) times the reciprocal (which is exact and leaves the result normal),
  // so the division is made once.
  const double multiplier = PtbMult;
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;  // the stored significand bits
  const bool powerOfTwo = multiplier >= 1.0 && multiplier <= 0x1p1000 &&
                          (std::bit_cast<std::uint64_t>(multiplier) & kFraction) == 0;
  const double reciprocal = powerOfTwo ? 1.0 / multiplier : 0.0;
  for (int c = 2; c <= NN; ++c) {
    const int j = jlist[c];
    if (drawsNothing(j)) {
      perturbed[j + 1] = -perturbed[owner[j] + 1];
      continue;
    }
    const double coef = objective[j + 1];
    const double u = NumberEngine::unitDraw(start, ++drawn);
    double d = powerOfTwo ? (u + 1.0) * reciprocal : (u + 1.0) / multiplier;
    // d = -d for a negative coefficient, by its sign bit: the signs of a cost row follow no
    // pattern a branch could predict.
    d = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) ^ (std::uint64_t{coef < 0} << 63));
    perturbed[j + 1] = coef * multiplier + d;
  }
}

void Dorvat::fillLinearTableau() {
  for (int i = 1; i <= MM; ++i) t(i, 1) = a(i, 1);
  if (NN < 2) return;
  // Rows 1..MM, columns 2..NN of T and the variables' columns 2..N + 1 of A, checked once.
  const std::int64_t stride = LN2;
  const int* jlist = JLIST.checkedRange(2, NN);
  const double* perturbed = APERTURB.checkedRange(2, N + 1);
  double* tp = T.checkedRange(stride + 2, MM * stride + NN);
  const double* ap = MM >= 2 ? A.checkedRange(2 * stride + 2, MM * stride + N + 1) : nullptr;
  for (int c = 2; c <= NN; ++c) tp[stride + c] = perturbed[jlist[c] + 1];
  // The constraint rows row by row (plain copies: their order changes no value).
  for (int i = 2; i <= MM; ++i) {
    double* to = tp + i * stride;
    const double* from = ap + i * stride + 1;  // from[j] is A(i, j + 1)
    for (int c = 2; c <= NN; ++c) to[c] = from[jlist[c]];
  }
}

void Dorvat::setLinearSearchValues() {
  X0TARG = X0GOAL;
  X0MEET = X0GOAL < -lptol::HALF_INF ? -lptol::INF_MINUS_1 - FUGIP : X0GOAL;
  BNDSEE = -SENSE * X0GOAL;
  if (IPURE == 1) X0GAP = static_cast<double>(toInt32(X0GAP + 0.5));
  FUGIP = nanMax(TOLFUGIP, nanMin(0.05, X0GAP / 3.0));
  X0BEST = -lptol::INF;
}

void Dorvat::clearTabuAndBasisCounts() {
  if (NUMV < 0) return;
  std::fill_n(CNGBASIS.checkedRange(1, NUMV + 1) + 1, NUMV + 1, 0);
  std::fill_n(TABU.checkedRange(1, NUMV + 1) + 1, NUMV + 1, std::int64_t{0});
}

}  // namespace vantorel
