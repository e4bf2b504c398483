// The kriging system: construction of the bordered matrix, its factorisation and the predictions.
#include "metamodel/Krig.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "model/CVantorelException.h"
#include "numeric/VTFMA.h"

namespace vantorel {

namespace {

// Turns blocks of observations into one bordered linear system, solves it once and answers
// predictions from the stored result. Both public constructors go through makeBlocks, which
// validates and packs the arrays, and then through build, which numbers the points of all blocks
// consecutively, fills matCov, factorises it and leaves the weights in vecYinv. A value prediction
// is then a dot product of those weights with the variogram vector of the query point; the error
// needs one more solve with LU, while the gradient reuses the weights.
void checkBlock(const KrigPoints& x, const std::vector<double>& y, const std::vector<double>& err,
                std::size_t nDim) {
  if (y.size() < x.size() || err.size() < x.size()) {
    throw CVantorelException(-10000, "Kriging: a value or error array is shorter than its points");
  }
  for (const std::vector<double>& point : x) {
    if (point.size() < nDim) {
      throw CVantorelException(-10000, "Kriging: a point has fewer coordinates than the first point");
    }
  }
}

}  // namespace

Krig::Blocks Krig::makeBlocks(KrigPoints x, std::vector<double> y, std::vector<double> err,
                              std::optional<std::vector<KrigPoints>> coX,
                              std::optional<std::vector<std::vector<double>>> coY,
                              std::optional<std::vector<std::vector<double>>> coErr) {
  std::size_t k = 0;
  if (coX && coY && coErr) {
    k = coX->size();
    if (coY->size() != k || coErr->size() != k) {
      throw CVantorelException(-10000, "Dimensions of CoKrig Points are inconsistent");
    }
  }
  if (x.empty()) {
    throw CVantorelException(-10000, "Kriging: block 0 has no points");
  }
  Blocks blocks;
  blocks.x.reserve(k + 1);
  blocks.x.push_back(std::move(x));
  blocks.y.push_back(std::move(y));
  blocks.err.push_back(std::move(err));
  for (std::size_t b = 0; b < k; ++b) {
    blocks.x.push_back(std::move((*coX)[b]));
    blocks.y.push_back(std::move((*coY)[b]));
    blocks.err.push_back(std::move((*coErr)[b]));
  }
  // Block 0 is known to be non-empty here, so its first point exists and sets the dimension for
  // all blocks. Longer points pass the check, and a further block may be empty: it then adds no
  // rows.
  const std::size_t nDim = blocks.x[0][0].size();
  for (std::size_t b = 0; b <= k; ++b) {
    checkBlock(blocks.x[b], blocks.y[b], blocks.err[b], nDim);
  }
  return blocks;
}

Krig::VariogramMatrix Krig::singleVariogram(std::shared_ptr<const IKrigVariogram> variogram) {
  VariogramMatrix matrix(1);
  matrix[0].push_back(std::move(variogram));
  return matrix;
}

Krig::Krig(KrigPoints x, std::vector<double> y, std::vector<double> err,
           std::optional<std::vector<KrigPoints>> coX, std::optional<std::vector<std::vector<double>>> coY,
           std::optional<std::vector<std::vector<double>>> coErr, VariogramMatrix variogram)
    : Krig(makeBlocks(std::move(x), std::move(y), std::move(err), std::move(coX), std::move(coY),
                      std::move(coErr)),
           std::move(variogram)) {}

Krig::Krig(KrigPoints x, std::vector<double> y, std::vector<double> err,
           std::shared_ptr<const IKrigVariogram> variogram)
    : Krig(makeBlocks(std::move(x), std::move(y), std::move(err), std::nullopt, std::nullopt, std::nullopt),
           singleVariogram(std::move(variogram))) {}

// Fields are initialised in the order the class declares them, not in the order of this list.
// nBlocks and nDim must therefore be declared before x, because they read blocks.x before it is
// moved out. LU must stay last: build() reads the other fields and fills nOffset, matCov, vecYinv
// and nPoints, which have to exist by then.
Krig::Krig(Blocks blocks, VariogramMatrix variogramMatrix)
    : err(std::move(blocks.err)),
      variogram(std::move(variogramMatrix)),
      nBlocks(static_cast<std::int32_t>(blocks.x.size())),
      nPoints(0),
      nDim(static_cast<std::int32_t>(blocks.x[0][0].size())),
      x(std::move(blocks.x)),
      y(std::move(blocks.y)),
      LU(build()) {}

LUDecomposition Krig::build() {
  const auto blocks = static_cast<std::size_t>(nBlocks);
  if (variogram.size() < blocks) {
    throw CVantorelException(-10000, "Kriging: the variogram matrix is missing a row");
  }
  for (std::size_t i = 0; i < blocks; ++i) {
    for (std::size_t j = i; j < blocks; ++j) {
      // Rows are indexed by the full column number, so with two blocks row 1 still needs two
      // entries, although its first may be null. Checking here lets the loops below dereference
      // without a test.
      if (variogram[i].size() <= j || !variogram[i][j]) {
        throw CVantorelException(-10000, "Kriging: the variogram matrix is missing an entry");
      }
    }
  }
  // Sizes in 64 bits: a total the index type cannot hold is refused, not wrapped.
  nOffset.assign(blocks + 1, 0);
  std::int64_t total = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    total += static_cast<std::int64_t>(x[b].size());
    // Refusing the maximum itself leaves room for the border: at most 2147483646 points pass, so n
    // + 1 still fits 32 bits.
    if (total >= std::numeric_limits<std::int32_t>::max()) {
      throw CVantorelException(-10000, "Kriging: too many points");
    }
    // Blocks of 3 and 2 points give offsets 0, 3, 5: the second point of block 1 is row 4, and row
    // 5 is the border.
    nOffset[b + 1] = static_cast<std::int32_t>(total);
  }
  nPoints = nOffset[blocks];
  const auto n = static_cast<std::size_t>(nPoints);

  matCov.assign(n + 1, std::vector<double>(n + 1, 0.0));
  std::vector<double> r(n + 1, 0.0);
  for (std::size_t i = 0; i < blocks; ++i) {
    for (std::size_t j = i; j < blocks; ++j) {
      const IKrigVariogram& v = *variogram[i][j];
      for (std::size_t a = 0; a < x[i].size(); ++a) {
        const std::size_t p = static_cast<std::size_t>(nOffset[i]) + a;
        r[p] = y[i][a];
        for (std::size_t c = 0; c < x[j].size(); ++c) {
          const std::size_t q = static_cast<std::size_t>(nOffset[j]) + c;
          // This skips only the lower half of a diagonal block, since a later block has larger row
          // numbers throughout. Each pair is evaluated once and mirrored, which keeps the matrix
          // exactly symmetric.
          if (p > q) {
            continue;
          }
          const double value = v.getCovariance(x[i][a], x[j][c]);
          matCov[p][q] = value;
          matCov[q][p] = value;
        }
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    matCov[n][k] = 1.0;
    matCov[k][n] = 1.0;
  }
  matCov[n][n] = 0.0;
  // The zero on the right of the border row ties the point weights together: apart from the small
  // diagonal shift applied below, they must sum to zero.
  r[n] = 0.0;

  // The largest off-diagonal magnitude, border included; a NaN entry makes it NaN.
  double m = 0.0;
  for (std::size_t i = 0; i <= n; ++i) {
    for (std::size_t j = 0; j <= n; ++j) {
      if (i == j) {
        continue;
      }
      const double magnitude = std::fabs(matCov[i][j]);
      if (std::isnan(magnitude)) {
        m = magnitude;
      } else if (!std::isnan(m) && magnitude > m) {
        m = magnitude;
      }
    }
  }
  // The border of ones makes m at least 1, so the shift is positive even if all variogram values
  // are zero. With 4 points and m = 3 it is 2 * 1e-6 * 3 = 6e-6. A NaN in m spreads from here to
  // the whole diagonal.
  const double delta = std::sqrt(static_cast<double>(n)) * 1e-6 * m;
  for (std::size_t k = 0; k <= n; ++k) {
    matCov[k][k] -= delta;
  }

  // The noise terms enter the factorised matrix only; matCov gets them back afterwards.
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t a = 0; a < x[b].size(); ++a) {
      const std::size_t p = static_cast<std::size_t>(nOffset[b]) + a;
      matCov[p][p] -= err[b][a] * err[b][a];
    }
  }
  LUDecomposition lu(matCov);
  // The last weight acts as the constant term. One point of value 5 with zero error and zero
  // variogram at distance 0 gives the matrix [-1e-6, 1; 1, -1e-6] and weights of about 5e-6 and 5,
  // so predictions stay near 5 while the variogram is moderate.
  vecYinv = lu.vecSolve(r);
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t a = 0; a < x[b].size(); ++a) {
      const std::size_t p = static_cast<std::size_t>(nOffset[b]) + a;
      matCov[p][p] += err[b][a] * err[b][a];
    }
  }
  return lu;
}

double Krig::interpolate(std::span<const double> xout, std::span<double> g) const {
  if (xout.size() != static_cast<std::size_t>(nDim)) {
    throw CVantorelException(-10000, "Parameter xout is the wrong size.");
  }
  const auto n = static_cast<std::size_t>(nPoints);
  if (g.size() < n + 1) {
    throw CVantorelException(-10000, "Parameter g is the wrong size.");
  }
  // The variogram calls may raise; they fill a buffer first so that g stays untouched then.
  std::vector<double> column(n + 1);
  for (std::size_t b = 0; b < static_cast<std::size_t>(nBlocks); ++b) {
    const IKrigVariogram& v = *variogram[b][b];
    for (std::size_t a = 0; a < x[b].size(); ++a) {
      column[static_cast<std::size_t>(nOffset[b]) + a] = v.getCovariance(xout, x[b][a]);
    }
  }
  // Matches the border column of the matrix, so that the last weight enters the sum unscaled.
  column[n] = 1.0;
  double s = 0.0;
  for (std::size_t k = 0; k <= n; ++k) {
    s = VTFMA::FMA(vecYinv[k], column[k], s);
  }
  std::copy(column.begin(), column.end(), g.begin());
  return s;
}

KrigResult Krig::interpolate(std::span<const double> xout, std::int32_t mask) const {
  const auto n = static_cast<std::size_t>(nPoints);
  std::vector<double> g(n + 1);
  KrigResult result;
  // Also checks the size of xout for the gradient part below, and leaves in g the vector that the
  // error part solves for.
  result.y = interpolate(xout, g);
  if ((mask & kMaskError) != 0) {
    // The squared error is g^T M^-1 g, with M the factorised matrix including the noise terms. The
    // absolute value further down keeps the root real when this sum comes out negative.
    const std::vector<double> v = LU.vecSolve(g);
    double s = 0.0;
    for (std::size_t k = 0; k <= n; ++k) {
      s = VTFMA::FMA(v[k], g[k], s);
    }
    result.error = std::sqrt(std::fabs(s));
  }
  if ((mask & kMaskGradient) != 0) {
    const auto dims = static_cast<std::size_t>(nDim);
    std::vector<double> sums(dims, 0.0);
    for (std::size_t b = 0; b < static_cast<std::size_t>(nBlocks); ++b) {
      const IKrigVariogram& v = *variogram[b][b];
      for (std::size_t a = 0; a < x[b].size(); ++a) {
        const std::size_t p = static_cast<std::size_t>(nOffset[b]) + a;
        // Only the n point weights take part: the border entry of the variogram vector is the
        // constant 1, whose derivative is zero.
        const std::vector<double> gradient = v.getGradient(xout, x[b][a]);
        if (gradient.size() < dims) {
          throw CVantorelException(-10000, "Kriging: the variogram has no gradient");
        }
        for (std::size_t d = 0; d < dims; ++d) {
          sums[d] = VTFMA::FMA(vecYinv[p], gradient[d], sums[d]);
        }
      }
    }
    double acc = 0.0;
    for (std::size_t d = 0; d < dims; ++d) {
      acc = VTFMA::FMA(sums[d], sums[d], acc);
    }
    // The components are summed over all points before the length is taken, so opposite
    // contributions cancel. Sums of 3 and 4 give a length of 5.
    result.grad = std::sqrt(acc);
  }
  if ((mask & kMaskCurvature) != 0) {
    double s = 0.0;
    for (std::size_t p = 0; p < n; ++p) {
      s = VTFMA::FMA(vecYinv[p], 0.0, s);
    }
    result.curv = s;
  }
  return result;
}

}  // namespace vantorel
