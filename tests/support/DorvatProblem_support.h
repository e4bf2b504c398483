// Test helpers for the LP solver: a small problem description loaded through the set-up
// protocol, a hand-sized working state for hand-made tableaux, and readers of the result.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"

namespace vantorel::test {

struct Row {
  std::vector<double> coef;
  int type;  // 0 LE, 1 EQ, 2 GE
  double rhs;
};

struct Problem {
  Problem() = default;
  Problem(std::vector<double> lower, std::vector<double> upper, std::vector<double> cost, std::vector<Row> r)
      : lb(std::move(lower)), ub(std::move(upper)), c(std::move(cost)), rows(std::move(r)) {}
  std::vector<double> lb, ub, c;
  std::vector<Row> rows;
  std::vector<bool> integer;  // empty = all continuous
  bool minimize = true;
  std::vector<double> target;  // empty = linear objective
};

// Loads the problem through the public set-up operations.
inline void load(Dorvat& d, const Problem& p) {
  const int n = static_cast<int>(p.lb.size());
  d.SetNumberOfVariables(n);
  d.SetNumberOfConstraints(static_cast<int>(p.rows.size()));
  for (int j = 1; j <= n; ++j) {
    d.SetLowerBound(j, p.lb[j - 1]);
    d.SetUpperBound(j, p.ub[j - 1]);
    d.SetInteger(j, !p.integer.empty() && p.integer[j - 1]);
    if (!p.target.empty())
      d.SetTargetValue(j, p.target[j - 1]);
    else
      d.SetObjectiveCoefficient(j, p.c[j - 1]);
  }
  d.SetMinimize(p.minimize);
  for (int i = 1; i <= static_cast<int>(p.rows.size()); ++i) {
    const Row& r = p.rows[i - 1];
    d.SetConstraintType(i, r.type);
    d.SetConstraintRHS(i, r.rhs);
    for (int j = 1; j <= n; ++j) d.SetConstraintCoefficient(i, j, r.coef[j - 1]);
  }
}

// Values of the user variables read off the tableau (a split variable adds its partner).
inline std::vector<double> values(const Dorvat& d) {
  std::vector<double> x;
  for (int j = 1; j <= d.ORIG_N; ++j) {
    double v = d.workingValue(j);
    if (d.MATE[j] > 0) v += d.workingValue(d.MATE[j]);
    x.push_back(v);
  }
  return x;
}

// The LP routes of a solve on the built start: the dual simplex A for a dual feasible start
// with at most 10 zero costs; otherwise the dual simplex B and then the primal simplex for a
// primal infeasible start, the primal simplex alone for a primal feasible one. Returns the
// route taken: 'A', 'B' (B then primal) or 'P'.
inline char runLp(Dorvat& d) {
  int zeros = 0;
  bool dual = true;
  for (int c = 2; c <= d.NN; ++c) {
    const double t = d.t(1, c);
    if (std::fabs(t) < d.TOLCOST) ++zeros;
    if (t < -d.TOLCOST) {
      dual = false;
      break;
    }
  }
  d.IR = d.IS = 0;
  if (dual && zeros <= 10) {
    d.DualA();
    return 'A';
  }
  bool primal = true;
  for (int r = 2; r <= d.MM && primal; ++r) {
    const double x = d.t(r, 1);
    if (x < -d.TOLRHS || x > d.TUB[d.ILIST[r]] + d.TOLRHS) primal = false;
  }
  if (primal) {
    d.Primal0C();
    return 'P';
  }
  d.DualB();
  if (d.NFEAS == 2) d.Primal0C();
  return 'B';
}

// Loads the problem, prepares the solve, builds the start and runs the LP routes.
inline char solve(Dorvat& d, const Problem& p) {
  load(d, p);
  d.prepareWorkingProblem(false);
  d.buildStartTableau();
  return runLp(d);
}

inline double objective(const Problem& p, const std::vector<double>& x) {
  double z = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) z += p.c[j] * x[j];
  return z;
}

// Sizes the working state of a solver by hand for n structural columns and m rows, allocates
// the work arrays and sets the default tolerances, so that a test can write a tableau into T.
inline void sizeByHand(Dorvat& d, int n, int m) {
  d.M = m;
  d.N = n;
  d.ORIG_N = n;
  d.M2 = m + 3;
  d.N2 = 2 * n + 2;
  d.LN2 = static_cast<int>(Dorvat::tableauStride(d.N2));
  d.MN2 = d.M2 + d.N2;
  d.MN2_2 = 2 * d.MN2;
  d.M3_N2 = d.M2 * d.LN2;
  d.M210 = 20 * d.M2;
  d.N210 = 20 * d.N2;
  d.MAXIP = 10000;
  d.allocateWorkArrays(n, m);
  d.Parameters1();
  d.LIMREPEAT = 3;
  d.SMALLCHANGE = 1;
  d.MM = m + 1;
  d.NN = n + 1;
  d.NNFULL = n + 1;
  d.NUMV = n + m;
}

// A slack basis over a hand-made tableau: structural v in column v + 1, slack n + k in row k + 1,
// every variable with the given range (slacks: ranges of their own).
inline void slackBasis(Dorvat& d, const std::vector<double>& columnRanges,
                       const std::vector<double>& slackRanges) {
  const int n = d.N;
  for (int v = 1; v <= n; ++v) {
    d.JLIST[v + 1] = v;
    d.LOCI[v] = -(v + 1);
    d.KSIGN[v] = 1;
    d.TUB[v] = columnRanges[v - 1];
  }
  for (int k = 1; k <= d.M; ++k) {
    d.ILIST[k + 1] = n + k;
    d.LOCI[n + k] = k + 1;
    d.KSIGN[n + k] = 1;
    d.TUB[n + k] = slackRanges[k - 1];
  }
}

// Writes rows of a tableau (row r = 1.., each with columns 1..) into T.
inline void writeTableau(Dorvat& d, const std::vector<std::vector<double>>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      d.t(static_cast<int>(r) + 1, static_cast<int>(c) + 1) = rows[r][c];
}

// Appends the parts of the work arrays that a solve writes before any step reads them and that
// later steps read: the stored problem A's rows 1..MM at the columns the copy of the problem
// writes (1..N + 1 of the constraint rows; 1..N of the objective row, which the linear build
// then moves one column right, while the target build rewrites only its listed columns), the
// loaded lower bounds PLB of the working columns 1..N and the integer list INTLIST's entries
// 1..NUMINT (their other elements are whatever the block held).
inline void appendWrittenParts(std::vector<std::uint64_t>& out, const Dorvat& d) {
  out.push_back(static_cast<std::uint64_t>(d.A.size()));
  for (std::int64_t i = d.IMAP == 0 ? 1 : 2; i <= d.MM; ++i)
    for (std::int64_t c = 1; c <= std::int64_t{d.N} + (i == 1 ? 0 : 1); ++c)
      out.push_back(std::bit_cast<std::uint64_t>(d.a(i, c)));
  out.push_back(static_cast<std::uint64_t>(d.PLB.size()));
  for (std::int64_t v = 1; v <= d.N; ++v) out.push_back(std::bit_cast<std::uint64_t>(d.PLB[v]));
  out.push_back(static_cast<std::uint64_t>(d.INTLIST.size()));
  for (std::int64_t k = 1; k <= d.NUMINT; ++k) out.push_back(static_cast<std::uint64_t>(d.INTLIST[k]));
}

// Appends the size and every element's bits of each work array that a solve zero-fills (the
// tableaux, the lists and bounds of the columns, the results and the partner maps): the state
// a solve leaves for what reads it next. The other work arrays are written before they are
// read at every use.
inline void appendZeroFilledWorkArrays(std::vector<std::uint64_t>& out, const Dorvat& d) {
  auto append = [&out](const auto& x) {
    out.push_back(static_cast<std::uint64_t>(x.size()));
    for (std::int64_t i = 0; i < x.size(); ++i) {
      if constexpr (std::is_same_v<typename std::remove_cvref_t<decltype(x)>::value_type, double>)
        out.push_back(std::bit_cast<std::uint64_t>(x[i]));
      else
        out.push_back(static_cast<std::uint64_t>(x[i]));
    }
  };
  for (const LpArray<double>* x : {&d.T, &d.A2, &d.XMAP, &d.APERTURB, &d.TLB, &d.BSTSOL, &d.TESTSOL,
                                   &d.BestSolution, &d.TUB, &d.ReducedCostVar, &d.ReducedCostCon})
    append(*x);
  for (const LpArray<int>* x :
       {&d.ILIST, &d.ITYPE, &d.JLIST, &d.MATE, &d.KSIGN, &d.LOCI, &d.userPartner, &d.partnerOwner})
    append(*x);
  appendWrittenParts(out, d);
}

}  // namespace vantorel::test
