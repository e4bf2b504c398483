// Principal components of variables observed together: the eigenvalues (ascending) and unit
// eigenvectors (columns) of their population covariance matrix.
#pragma once

#include <vector>

#include "numeric/EigenvalueDecomposition.h"

namespace vantorel {

class PrincipalComponentAnalysis {
 public:
  // data holds one row per variable with its observations; the observation count n is the
  // length of row 0 (later values of longer rows are ignored). No rows, or a row shorter than
  // row 0, raises std::out_of_range. A covariance that is not finite (no observations, or NaN
  // or infinite data) raises CVantorelException -10000 "The covariance matrix holds a NaN or
  // infinite element.".
  explicit PrincipalComponentAnalysis(const std::vector<std::vector<double>>& data);

  const std::vector<double>& getEigenvalues() const noexcept { return decomposition.getRealEigenvalues(); }
  const std::vector<std::vector<double>>& getEigenvectors() const noexcept { return decomposition.getV(); }

 private:
  EigenvalueDecomposition decomposition;
};

}  // namespace vantorel
