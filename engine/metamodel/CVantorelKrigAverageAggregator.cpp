// The averaged evaluator: equal or principal-component weights over lined-up points.
#include "metamodel/CVantorelKrigAverageAggregator.h"

#include <cmath>
#include <utility>

#include "numeric/PrincipalComponentAnalysis.h"

namespace vantorel {

std::vector<double> CVantorelKrigAverageAggregator::getWeights(const KrigLinedUpPoints& points) const {
  const std::size_t n = allEvaluators.size();
  const std::size_t m = points.size();
  std::vector<double> w(n, 1.0 / static_cast<double>(n));
  // Principal components are used only with at least two evaluators and more lined-up points than
  // evaluators; otherwise the equal weights stand.
  if (averageType != Type::PCA || n <= 1 || m <= n) {
    return w;
  }
  // Rows are the evaluators (variables), columns the lined-up points (observations).
  std::vector<std::vector<double>> D(n, std::vector<double>(m));
  std::size_t j = 0;
  for (const auto& [key, entries] : points) {
    for (std::size_t i = 0; i < n; ++i) {
      D[i][j] = entries[i]->getMu();
    }
    ++j;
  }
  const PrincipalComponentAnalysis pca(D);
  const std::vector<double>& eigenvalues = pca.getEigenvalues();
  const std::vector<std::vector<double>>& eigenvectors = pca.getEigenvectors();
  // The largest eigenvalue; ties keep the earlier index and NaN never moves it.
  std::size_t k = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (eigenvalues[k] < eigenvalues[i]) {
      k = i;
    }
  }
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    s = s + eigenvectors[i][k];
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Dividing by the sum makes the weights add up to 1 and cancels the arbitrary sign of an
    // eigenvector: (-0.6, -0.8) has sum -1.4 and gives 3/7 and 4/7.
    w[i] = eigenvectors[i][k] / s;
  }
  return w;
}

// The weights are computed from the same lined-up points they are applied to, so w[i] and
// entries[i] belong to the same evaluator.
std::shared_ptr<CVantorelKrigEvaluator> CVantorelKrigAverageAggregator::getAggregatedEvaluator() const {
  const KrigLinedUpPoints points = getAllControlPoints();
  const std::vector<double> w = getWeights(points);
  auto result = std::make_shared<CVantorelKrigEvaluator>(krigFactory, false);
  for (const auto& [key, entries] : points) {
    double mu = 0.0;
    double v = 0.0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const double se = entries[i]->getStd();
      mu = mu + entries[i]->getMu() * w[i];
      // Squared errors are averaged with the plain weights, and the root is taken at the end. Two
      // equal weights with means 2 and 4 and errors 1 and 0 give mean 3 and error sqrt(0.5), about
      // 0.71; a predicted entry adds no error of its own.
      v = v + (se * se) * w[i];
    }
    result->add(std::make_shared<CVantorelKrigControlPoint>(entries[0]->x, mu, std::sqrt(v)));
  }
  return result;
}

}  // namespace vantorel
