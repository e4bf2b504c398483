// Principal components: the population covariance by one-pass running means, then its
// symmetric eigen decomposition.
//
// Variance (Welford): delta = x_k - mean; mean += delta / (k+1); M2 += (x_k - mean) * delta;
// C_ii = M2 / n. Co-moment: dx = x_k - mx; my += (y_k - my) / (k+1); S += dx * (y_k - my);
// mx += dx / (k+1); C_ij = C_ji = S / n. Each pair is computed once and stored in both halves,
// so the matrix is exactly symmetric and the decomposition takes its symmetric path.
#include "numeric/PrincipalComponentAnalysis.h"

#include <limits>
#include <memory>
#include <stdexcept>

#include "numeric/LinearAlgebraSupport.h"
#include "numeric/Matrix.h"

namespace vantorel {
namespace {

Matrix covariance(const std::vector<std::vector<double>>& data) {
  if (data.empty()) throw std::out_of_range("Principal components need at least one variable.");
  const std::size_t d = data.size();
  const std::size_t n = data[0].size();
  for (const std::vector<double>& row : data) {
    if (row.size() < n) throw std::out_of_range("A variable has fewer observations than the first.");
  }
  if (d > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Too many variables.");
  auto c =
      std::make_shared<Matrix::Rows>(d, std::vector<double>(d, std::numeric_limits<double>::quiet_NaN()));
  if (n > 0) {
    const double count = static_cast<double>(n);
    for (std::size_t i = 0; i < d; ++i) {
      const std::vector<double>& x = data[i];
      double mean = 0.0;
      double m2 = 0.0;
      for (std::size_t k = 0; k < n; ++k) {
        const double delta = x[k] - mean;
        mean = delta / static_cast<double>(k + 1) + mean;
        m2 = m2 + (x[k] - mean) * delta;
      }
      (*c)[i][i] = m2 / count;
      for (std::size_t j = i + 1; j < d; ++j) {
        const std::vector<double>& y = data[j];
        double mx = 0.0;
        double my = 0.0;
        double s = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
          const double dx = x[k] - mx;
          my = (y[k] - my) / static_cast<double>(k + 1) + my;
          s = s + dx * (y[k] - my);
          mx = dx / static_cast<double>(k + 1) + mx;
        }
        (*c)[i][j] = s / count;
        (*c)[j][i] = s / count;
      }
    }
  }
  const std::int32_t order = static_cast<std::int32_t>(d);
  linalg::requireFinite(*c, order, order, "The covariance matrix");
  return Matrix(c, order, order);
}

}  // namespace

PrincipalComponentAnalysis::PrincipalComponentAnalysis(const std::vector<std::vector<double>>& data)
    : decomposition(covariance(data)) {}

}  // namespace vantorel
