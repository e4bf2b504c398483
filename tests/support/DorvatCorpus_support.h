// Loads a reference-corpus instance into the LP/MIP solver through its set-up operations, in
// the order a client makes them. Shared by the corpus tests and the solver benchmarks.
#pragma once

#include <cmath>

#include "lp/Dorvat.h"
#include "support/LpCorpus_support.h"

namespace vantorel::test {

// A whole-number objective: every column integer, every cost whole.
inline bool corpusPureInteger(const LpCorpusInstance& in) {
  for (bool b : in.integer)
    if (!b) return false;
  for (double c : in.objective)
    if (c != std::trunc(c)) return false;
  return true;
}

// The largest effect on the client's objective of the solver's tie-breaking perturbation
// (less than 2/128 per unit of each column's range, in an objective scaled by 128).
inline double corpusPerturbationBound(const LpCorpusInstance& in) {
  double width = 0.0;
  for (int j = 0; j < in.n; ++j) width += in.upper[j] - in.lower[j];
  return 2.0 / (128.0 * 128.0) * width;
}

inline void loadCorpusInstance(Dorvat& d, const LpCorpusInstance& in) {
  d.SetNumberOfVariables(in.n);
  d.SetNumberOfConstraints(in.m);
  for (int j = 1; j <= in.n; ++j) {
    d.SetLowerBound(j, in.lower[j - 1]);
    d.SetUpperBound(j, in.upper[j - 1]);
    d.SetInteger(j, in.integer[j - 1]);
    d.SetObjectiveCoefficient(j, in.objective[j - 1]);
  }
  d.SetMinimize(in.minimize);
  for (int i = 1; i <= in.m; ++i) {
    const CorpusRow& row = in.rows[i - 1];
    d.SetConstraintType(i, static_cast<int>(row.kind));
    d.SetConstraintRHS(i, row.rhs);
    for (int j = 1; j <= in.n; ++j) d.SetConstraintCoefficient(i, j, row.coefficients[j - 1]);
  }
}

}  // namespace vantorel::test
