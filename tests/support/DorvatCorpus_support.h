// Loads a reference-corpus instance into the LP/MIP solver through its set-up operations, in
// the order a client makes them. Shared by the corpus tests and the solver benchmarks.
#pragma once

#include "lp/Dorvat.h"
#include "support/LpCorpus_support.h"

namespace vantorel::test {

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
