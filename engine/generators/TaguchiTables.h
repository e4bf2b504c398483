// The built-in library of designed experiments: one three-level design of 24 columns and ten
// two-level designs (Hadamard matrices of orders 100, 28, 36, 44, 52, 60, 68, 72, 84 and 92,
// '1' for +1 and '0' for -1), in that order. The three-level rows are typed in; the two-level
// rows are generated from their constructions (quadratic residues modulo a prime, or
// circulant blocks in a four-by-four array) the first time the library is asked for, once
// per process and never changed afterwards.
//
// Threads: the library is a constant built under the language's once-only initialisation of
// a function-local static; a TaguchiTables object serves the one call that made it.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/DOEExperiment.h"
#include "generators/Taguchi.h"

namespace vantorel {

class VantorelDefinition;

class TaguchiTables : public Taguchi {
 public:
  // nDoeVariables counts the definition's variables that are neither user-controlled nor
  // or-selectors.
  explicit TaguchiTables(const VantorelDefinition& definition);
  // The library for that many variables (for callers without a definition).
  explicit TaguchiTables(std::int32_t nDoeVariables);

  // Appends the eleven designs to experiments, in library order.
  void setupExperiments();

  // The eleven designs, built once.
  static const std::vector<DOEExperiment>& library();
};

}  // namespace vantorel
