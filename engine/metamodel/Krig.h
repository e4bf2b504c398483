// The kriging system: ordinary kriging in its dual, semivariance form. Built from observed
// points, their values and standard errors and a matrix of variograms, it sets up the bordered
// matrix [Gamma - delta I - E, 1; 1^T, -delta], factorises it once and then predicts the value,
// the kriging standard error and the length of the prediction's gradient at any point.
//
// Observations come in blocks: block 0 holds the points of the output predicted, further
// (co-kriging) blocks related data; variogram[i][j] (i <= j) relates block i to block j.
//
// Ownership: a Krig keeps its own copies of the points, values and errors and shares
// ownership of its variograms, so it stays valid whatever becomes of the caller's arrays.
//
// Threads: immutable after construction and takes no lock; several threads may predict with
// one Krig at once (the variograms allow concurrent reads).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "metamodel/IKrigVariogram.h"
#include "numeric/LUDecomposition.h"

namespace vantorel {

// A full prediction: value, standard error, gradient length and the curvature slot (always
// 0.0 for finite weights); the parts not requested are 0.0.
struct KrigResult {
  double y = 0.0;
  double error = 0.0;
  double grad = 0.0;
  double curv = 0.0;
};

class Krig {
 public:
  using VariogramMatrix = std::vector<std::vector<std::shared_ptr<const IKrigVariogram>>>;

  // Request flags of a full prediction.
  static constexpr std::int32_t kMaskError = 1;
  static constexpr std::int32_t kMaskGradient = 2;
  static constexpr std::int32_t kMaskCurvature = 4;

  // The general form. When coX, coY and coErr are all present they give one block each
  // (lengths that differ raise -10000 "Dimensions of CoKrig Points are inconsistent"); when
  // any one is absent the system has block 0 alone. variogram is (K+1) x (K+1), of which only
  // the upper triangle is read. Raises -10000 for a block 0 without points, a value or error
  // array shorter than its points, a point shorter than the first one, or a variogram that is
  // missing; passes on the failures of the variograms and of the factorisation.
  Krig(KrigPoints x, std::vector<double> y, std::vector<double> err,
       std::optional<std::vector<KrigPoints>> coX, std::optional<std::vector<std::vector<double>>> coY,
       std::optional<std::vector<std::vector<double>>> coErr, VariogramMatrix variogram);

  // One block with one variogram, the form the factory and the response surface use.
  Krig(KrigPoints x, std::vector<double> y, std::vector<double> err,
       std::shared_ptr<const IKrigVariogram> variogram);

  // The predicted value at xout (nDim coordinates, else -10000 "Parameter xout is the wrong
  // size."). g, at least nPoints + 1 doubles, receives the variogram vector of xout; a
  // shorter one raises -10000 "Parameter g is the wrong size.". Nothing is written on failure.
  double interpolate(std::span<const double> xout, std::span<double> g) const;

  // The value and, as mask asks, the standard error (& 1), the gradient length (& 2) and the
  // curvature slot (& 4). A variogram without a gradient makes a request with & 2 raise
  // -10000 "Kriging: the variogram has no gradient".
  KrigResult interpolate(std::span<const double> xout, std::int32_t mask) const;

  std::int32_t blockCount() const noexcept { return nBlocks; }
  std::int32_t pointCount() const noexcept { return nPoints; }
  std::int32_t dimension() const noexcept { return nDim; }
  // The regularised bordered matrix without the noise terms.
  const std::vector<std::vector<double>>& covariance() const noexcept { return matCov; }
  // The kriging weights M^-1 [values; 0].
  const std::vector<double>& weights() const noexcept { return vecYinv; }

 private:
  struct Blocks {
    std::vector<KrigPoints> x;
    std::vector<std::vector<double>> y;
    std::vector<std::vector<double>> err;
  };

  Krig(Blocks blocks, VariogramMatrix variogram);

  static Blocks makeBlocks(KrigPoints x, std::vector<double> y, std::vector<double> err,
                           std::optional<std::vector<KrigPoints>> coX,
                           std::optional<std::vector<std::vector<double>>> coY,
                           std::optional<std::vector<std::vector<double>>> coErr);
  static VariogramMatrix singleVariogram(std::shared_ptr<const IKrigVariogram> variogram);
  // Solves the system; returns the LU factors of the noisy matrix and fills matCov and vecYinv.
  LUDecomposition build();

  std::vector<std::vector<double>> err;
  VariogramMatrix variogram;
  std::vector<std::int32_t> nOffset;
  std::vector<std::vector<double>> matCov;
  std::vector<double> vecYinv;
  std::int32_t nBlocks;
  std::int32_t nPoints;
  std::int32_t nDim;
  std::vector<KrigPoints> x;
  std::vector<std::vector<double>> y;
  LUDecomposition LU;  // last: built from the fields above
};

}  // namespace vantorel
