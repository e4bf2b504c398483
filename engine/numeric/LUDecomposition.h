// LU decomposition of a square matrix by Gaussian elimination in outer-product order with
// implicit row scaling for the choice of pivots (scaled partial pivoting), and the solve of
// A*x = b with it.
//
// Glossary: nA the order; matLU the factors of the row-permuted matrix P*A = L*U in one array
// (multipliers of L below the diagonal, U on and above it); vecIndex[k] the row exchanged with
// row k at step k. A pivot that is exactly zero is replaced by 1e-40 and the elimination goes
// on; only a row of zeros is reported as singular. The object is read-only after construction,
// so several threads may solve with it at once.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class LUDecomposition {
 public:
  // Factorises matA (nA = its number of rows; the first nA elements of each row are used, and
  // a shorter row raises std::out_of_range). A row of zeros raises CVantorelException -10000
  // "Matrix matA is singular.". matA itself is not changed.
  explicit LUDecomposition(const std::vector<std::vector<double>>& matA);

  // x with matA*x = vecB; a vector of the wrong length raises CVantorelException -10000
  // "Parameter vecB is the wrong size.". vecB is not changed.
  std::vector<double> vecSolve(const std::vector<double>& vecB) const;

  std::int32_t order() const noexcept { return nA; }
  const std::vector<std::vector<double>>& getLU() const noexcept { return matLU; }
  const std::vector<std::int32_t>& getIndex() const noexcept { return vecIndex; }

 private:
  std::int32_t nA;
  std::vector<std::vector<double>> matLU;
  std::vector<std::int32_t> vecIndex;
};

}  // namespace vantorel
