// The kriging system: the one-point closed form, its error texts and input checks, the request
// flags, both multiply-add modes, concurrent predictions on a system whose inputs are gone, and
// predictions, standard errors and gradient lengths against numpy's solve of the same bordered
// system (tools/gen_krig_reference.py).
#include "metamodel/Krig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "metamodel/CVantorelKrigEuclideanDistance.h"
#include "metamodel/KrigFittedVariogram.h"
#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigVariogramCloud.h"
#include "numeric/VTFMA.h"
#include "support/EngineError_support.h"
#include "support/KrigReference_support.h"

namespace vantorel {
namespace {

using V = std::vector<double>;
using Blocks = std::vector<KrigPoints>;
using Arrays = std::vector<V>;

// A variogram c f(h/a) of one shape with a given sill and range over the Euclidean distance.
template <typename Shape>
class FixedVariogram final : public IKrigVariogram {
 public:
  // The sill multiplies the shape and the range divides the distance. Both are used as given, with
  // no fitting, so a system's matrix depends on the test's own numbers alone.
  FixedVariogram(double sill, double range) : c(sill), a(range) {}
  double getCovariance(std::span<const double> x1, std::span<const double> x2) const override {
    return c * Shape::at(dist.getDistance(x1, x2), a).f;
  }
  std::vector<double> getGradient(std::span<const double> x1, std::span<const double> x2) const override {
    const double h = dist.getDistance(x1, x2);
    // Chain rule: the derivative of c f(h/a) by h is (c/a) f'(h/a), and the helper applies that
    // slope to the gradient of the distance. With sill 1 and range 2 the factor c / a is 0.5.
    return scaledDistanceGradient(dist, x1, x2, h, (c / a) * Shape::at(h, a).fp);
  }

 private:
  CVantorelKrigEuclideanDistance dist;
  double c;
  double a;
};

// The names are those on the system lines of the reference file, which the reference tests pass in
// unchanged.
std::shared_ptr<const IKrigVariogram> makeVariogram(const std::string& kind, double sill, double range) {
  if (kind == "SPHERICAL") {
    return std::make_shared<FixedVariogram<krigShapes::Spherical>>(sill, range);
  }
  if (kind == "EXP") {
    return std::make_shared<FixedVariogram<krigShapes::Exponential>>(sill, range);
  }
  if (kind == "GAUSSIAN") {
    return std::make_shared<FixedVariogram<krigShapes::Gaussian>>(sill, range);
  }
  if (kind == "MATERN") {
    return std::make_shared<FixedVariogram<krigShapes::Matern>>(sill, range);
  }
  // Records a failure without leaving the function, which still has to return a value. The null
  // pointer then makes the Krig constructor throw its missing-entry error.
  ADD_FAILURE() << "unknown kind " << kind;
  return nullptr;
}

// The range of 2 exceeds the longest distance in kSquare, the diagonal of about 1.41, so its pairs
// all lie on the rising part of the curve. Separate calls give separate objects with equal values.
std::shared_ptr<const IKrigVariogram> spherical() {
  return makeVariogram("SPHERICAL", 1.0, 2.0);
}

// The corners of the unit square and one inner point. The tests rely on this order: index 3 is the
// corner (1, 1), and the co-kriging test cuts the list after index 2.
const KrigPoints kSquare{{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.4, 0.6}};
const V kSquareValues{1.0, 2.0, 0.5, 3.0, 1.7};
// Parentheses give five zeros, one per point of kSquare; braces would give the two numbers 5 and
// 0.
const V kNoErrors(5, 0.0);

// The tests append the detail text and a closing parenthesis to this.
const std::string kEngineError = "Internal Vantorel Error. (";

TEST(Krig, OnePointSystemHasTheClosedFormWeights) {
  const double v = 2.5;
  const Krig krig(KrigPoints{{0.3, 0.7}}, V{v}, V{0.0}, spherical());
  ASSERT_EQ(krig.pointCount(), 1);
  const V& w = krig.weights();
  ASSERT_EQ(w.size(), 2U);
  // The matrix is -1e-6 on the diagonal and 1 off it, with determinant 1e-12 - 1, and the right
  // side is (v, 0). Cramer's rule gives both weights: about 2.5e-6 for the point and about 2.5 for
  // the border.
  EXPECT_TRUE(test::relativelyNear(w[0], -1e-6 * v / (1e-12 - 1.0), 1e-15));
  EXPECT_TRUE(test::relativelyNear(w[1], -v / (1e-12 - 1.0), 1e-15));
  const KrigResult at = krig.interpolate(V{0.3, 0.7}, 0);
  // At the observed point the vector of variogram values is (0, 1), so the prediction is just the
  // border weight.
  EXPECT_TRUE(test::relativelyNear(at.y, v / (1.0 - 1e-12), 1e-15));
  EXPECT_DOUBLE_EQ(krig.covariance()[0][0], -1e-6);
  EXPECT_DOUBLE_EQ(krig.covariance()[1][1], -1e-6);
}

TEST(Krig, RequestFlagsSelectTheParts) {
  const Krig krig(kSquare, kSquareValues, kNoErrors, spherical());
  // Flag 0 asks for the value alone and leaves the other parts at 0. Bit 1 adds the error and bit
  // 2 the gradient length.
  const KrigResult none = krig.interpolate(V{0.2, 0.3}, 0);
  EXPECT_EQ(none.error, 0.0);
  EXPECT_EQ(none.grad, 0.0);
  EXPECT_EQ(none.curv, 0.0);
  // 7 sets the three lowest bits. The value must stay exactly the same, and the curvature stays 0
  // even with bit 4 set.
  const KrigResult all = krig.interpolate(V{0.2, 0.3}, 7);
  EXPECT_EQ(all.y, none.y);
  EXPECT_GT(all.error, 0.0);
  EXPECT_GT(all.grad, 0.0);
  EXPECT_EQ(all.curv, 0.0);
  // One slot per point plus one for the border, 5 + 1 = 6. The -1 filling shows that the call
  // really writes the entries checked below.
  V g(6, -1.0);
  EXPECT_EQ(krig.interpolate(V{0.2, 0.3}, g), none.y);
  EXPECT_EQ(g[5], 1.0);
  EXPECT_EQ(g[0], spherical()->getCovariance(V{0.2, 0.3}, kSquare[0]));
}

TEST(Krig, ExactAtObservedPointsAndSmoothedWithNoise) {
  const Krig exact(kSquare, kSquareValues, kNoErrors, spherical());
  const Krig noisy(kSquare, kSquareValues, V(5, 0.5), spherical());
  for (std::size_t p = 0; p < kSquare.size(); ++p) {
    // Not exact to the last digit: the small -1e-6 on the diagonal, seen in the one-point test,
    // shifts the prediction slightly even without noise.
    EXPECT_NEAR(exact.interpolate(kSquare[p], 0).y, kSquareValues[p], 1e-5);
  }
  // The point at (1, 1) holds the largest value: noise pulls it towards its neighbours.
  EXPECT_LT(noisy.interpolate(kSquare[3], 0).y, kSquareValues[3] - 0.1);
  // The noise terms stay out of the kept matrix (up to the rounding of taking them off again).
  for (std::size_t i = 0; i < exact.covariance().size(); ++i) {
    for (std::size_t j = 0; j < exact.covariance().size(); ++j) {
      EXPECT_NEAR(noisy.covariance()[i][j], exact.covariance()[i][j], 1e-15);
    }
  }
}

TEST(Krig, InconsistentCoKrigingBlocksAreRefused) {
  const Blocks two{KrigPoints{{0.5, 0.5}}, KrigPoints{{0.2, 0.1}}};
  test::expectEngineError(
      [&] {
        // Two extra blocks come with two value arrays but three error arrays, and the variogram
        // matrix has a single entry.
        Krig(kSquare, kSquareValues, kNoErrors, two, Arrays{V{1.0}, V{2.0}}, Arrays{V{0.0}, V{0.0}, V{0.0}},
             Krig::VariogramMatrix{{spherical()}});
      },
      -10000, kEngineError + "Dimensions of CoKrig Points are inconsistent)");
  // Without coY the other co-kriging arrays are ignored.
  const Krig single(kSquare, kSquareValues, kNoErrors, two, std::nullopt, Arrays{V{0.0}, V{0.0}, V{0.0}},
                    Krig::VariogramMatrix{{spherical()}});
  // With no co-kriging values the extra blocks drop out: one block remains, holding the five
  // points of kSquare.
  EXPECT_EQ(single.blockCount(), 1);
  EXPECT_EQ(single.pointCount(), 5);
}

TEST(Krig, CoKrigingBlocksJoinTheSystem) {
  const auto v = spherical();
  // Splits kSquare into a main block of three points and a co-kriging block of two, in the same
  // order as the single system. The null entry below the diagonal of the variogram matrix is
  // accepted, so the upper triangle is enough.
  const Krig blocks(KrigPoints(kSquare.begin(), kSquare.begin() + 3),
                    V(kSquareValues.begin(), kSquareValues.begin() + 3), V(3, 0.0),
                    Blocks{KrigPoints(kSquare.begin() + 3, kSquare.end())},
                    Arrays{V(kSquareValues.begin() + 3, kSquareValues.end())}, Arrays{V(2, 0.0)},
                    Krig::VariogramMatrix{{v, v}, {nullptr, v}});
  const Krig whole(kSquare, kSquareValues, kNoErrors, v);
  EXPECT_EQ(blocks.blockCount(), 2);
  // Same points, same order and one shared variogram, so the matrices must be equal to the last
  // bit, not merely close.
  EXPECT_EQ(blocks.covariance(), whole.covariance());
  EXPECT_EQ(blocks.interpolate(V{0.2, 0.3}, 3).y, whole.interpolate(V{0.2, 0.3}, 3).y);
}

TEST(Krig, WrongSizedPredictionPointIsRefused) {
  const Krig krig(kSquare, kSquareValues, kNoErrors, spherical());
  test::expectEngineError(
      [&] {
        krig.interpolate(V{0.1, 0.2, 0.3}, 1);
      },
      -10000, kEngineError + "Parameter xout is the wrong size.)");
  V g(6, -1.0);
  test::expectEngineError([&] { krig.interpolate(V{0.1}, g); }, -10000,
                          kEngineError + "Parameter xout is the wrong size.)");
  // The sizes must be checked before anything is written, so a refused call leaves the caller's
  // buffer as it was.
  EXPECT_EQ(g, V(6, -1.0));
  // Room for the five points but not for the border entry.
  V shortG(5, -1.0);
  test::expectEngineError(
      [&] {
        krig.interpolate(V{0.1, 0.2}, shortG);
      },
      -10000, kEngineError + "Parameter g is the wrong size.)");
}

TEST(Krig, UncheckedInputsGetAClearError) {
  // Inputs for one refused construction; detail is the inner text, without the common prefix and
  // closing parenthesis.
  struct Case {
    KrigPoints x;
    V y;
    V err;
    std::string detail;
  };
  // Each case breaks one thing: no points at all, four values for five points, four errors for
  // five points, and a second point with one coordinate where the first has two.
  const std::vector<Case> cases{
      {{}, {}, {}, "Kriging: block 0 has no points"},
      {kSquare, V(4, 1.0), kNoErrors, "Kriging: a value or error array is shorter than its points"},
      {kSquare, kSquareValues, V(4, 0.0), "Kriging: a value or error array is shorter than its points"},
      {{{0.0, 0.0}, {1.0}},
       V(2, 1.0),
       V(2, 0.0),
       "Kriging: a point has fewer coordinates than the first point"},
  };
  for (const Case& c : cases) {
    test::expectEngineError([&] { Krig(c.x, c.y, c.err, spherical()); }, -10000,
                            kEngineError + c.detail + ")");
  }
  // The data arrays are valid here, so the missing variogram is the one thing left to report.
  test::expectEngineError([&] { Krig(kSquare, kSquareValues, kNoErrors, nullptr); }, -10000,
                          kEngineError + "Kriging: the variogram matrix is missing an entry)");
}

TEST(Krig, PartitionVariogramHasNoGradientButAnError) {
  const auto partition = std::make_shared<KrigPartitionVariogram>(kSquare, kSquareValues, nullptr);
  const Krig krig(kSquare, kSquareValues, kNoErrors, partition);
  // The error needs variogram values alone, so flag 1 works with this kind. Flag 2 needs the
  // gradient, which the partition kind returns empty.
  EXPECT_TRUE(std::isfinite(krig.interpolate(V{0.2, 0.3}, 1).error));
  test::expectEngineError(
      [&] {
        krig.interpolate(V{0.2, 0.3}, 2);
      },
      -10000, kEngineError + "Kriging: the variogram has no gradient)");
}

TEST(Krig, BothMultiplyAddModesAgree) {
  const KrigPoints x{{0.1, 0.2}, {0.7, 0.3}, {0.4, 0.9}, {0.8, 0.8}, {0.5, 0.5}, {0.2, 0.6}};
  const V y{0.3, -0.2, 1.1, 0.4, 0.0, 0.9};
  const V err{0.0, 0.05, 0.0, 0.1, 0.0, 0.02};
  std::vector<KrigResult> results;
  // The casts give both list elements one pointer type; an initializer list cannot be deduced from
  // two different ones.
  for (const IVTFMA* impl : {static_cast<const IVTFMA*>(&VTFastFMA::instance()),
                             static_cast<const IVTFMA*>(&VTLegacyFMA::instance())}) {
    // Installed before the system is built, so the solve and the prediction both run in the same
    // mode.
    VTFMA::install(*impl);
    const Krig krig(x, y, err, makeVariogram("GAUSSIAN", 0.8, 0.6));
    results.push_back(krig.interpolate(V{0.45, 0.35}, 7));
  }
  // Undoes the install, so that later tests do not run in whichever mode the loop ended with.
  VTFMA::resetForTesting();
  // Compared within a bound, since a fused multiply-add rounds once where a separate multiply and
  // add round twice.
  EXPECT_TRUE(test::relativelyNear(results[0].y, results[1].y, 1e-12));
  EXPECT_TRUE(test::relativelyNear(results[0].error, results[1].error, 1e-12));
  EXPECT_TRUE(test::relativelyNear(results[0].grad, results[1].grad, 1e-12));
}

TEST(Krig, OwnsItsDataAndPredictsFromSeveralThreads) {
  std::unique_ptr<Krig> krig;
  KrigResult expected;
  {
    KrigPoints x = kSquare;
    V y = kSquareValues;
    V err(5, 0.01);
    krig = std::make_unique<Krig>(x, y, err, spherical());
    expected = krig->interpolate(V{0.3, 0.4}, 7);
    // Overwrites the inputs before they go out of scope: a system that still looked at them would
    // now predict from nines.
    x.assign(5, V{9.0, 9.0});
    y.assign(5, 9.0);
  }
  // Sized before the threads start, so each can write its own element without a lock.
  std::vector<KrigResult> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    // t is captured by value because the loop changes it while earlier threads are still running.
    threads.emplace_back([&, t] {
      for (int repeat = 0; repeat < 200; ++repeat) {
        seen[t] = krig->interpolate(V{0.3, 0.4}, 7);
      }
    });
  }
  // Joining first makes the writes to seen visible here and ends the use of krig before it is
  // destroyed.
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const KrigResult& r : seen) {
    // Exact equality holds because the calls repeat the same arithmetic on unchanged data.
    EXPECT_EQ(r.y, expected.y);
    EXPECT_EQ(r.error, expected.error);
    EXPECT_EQ(r.grad, expected.grad);
  }
}

// One system of the reference file: y[i] and err[i] belong to the point x[i].
struct SystemCase {
  std::string kind;
  double sill = 0.0;
  double range = 0.0;
  KrigPoints x;
  V y;
  V err;
  std::vector<V> predictions;  // xout..., value, error, gradient length
};

std::vector<SystemCase> systemCases() {
  std::vector<SystemCase> cases;
  std::size_t dims = 0;
  for (const test::KrigReferenceLine& line : test::readKrigReference("krig_system_reference.txt")) {
    if (line.keyword == "system") {
      cases.emplace_back();
      cases.back().kind = line.word;
      // Kept for the kpoint lines that follow, which do not state their own number of coordinates.
      // A system line must therefore come before its points.
      dims = static_cast<std::size_t>(line.numbers[2]);
      cases.back().sill = line.numbers[3];
      cases.back().range = line.numbers[4];
    } else if (line.keyword == "kpoint") {
      cases.back().x.emplace_back(line.numbers.begin(),
                                  line.numbers.begin() + static_cast<std::ptrdiff_t>(dims));
      // The value follows the coordinates and the error follows the value: with two dimensions,
      // entries 0 and 1 are the point, 2 the value and 3 the error.
      cases.back().y.push_back(line.numbers[dims]);
      cases.back().err.push_back(line.numbers[dims + 1]);
    } else if (line.keyword == "predict") {
      cases.back().predictions.push_back(line.numbers);
    }
  }
  return cases;
}

TEST(Krig, PredictionsMatchNumpySolveOfTheBorderedSystem) {
  const std::vector<SystemCase> cases = systemCases();
  // A lower bound, so the reference file may grow, while an empty or cut-off one fails.
  ASSERT_GE(cases.size(), 50U);
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const SystemCase& c = cases[index];
    SCOPED_TRACE("system " + std::to_string(index));
    const Krig krig(c.x, c.y, c.err, makeVariogram(c.kind, c.sill, c.range));
    const std::size_t dims = c.x[0].size();
    for (const V& p : c.predictions) {
      // Splits a stored line by the system's dimension: with two coordinates, p[2] is the value,
      // p[3] the error and p[4] the gradient length.
      const V xout(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(dims));
      const KrigResult r = krig.interpolate(xout, 3);
      EXPECT_TRUE(test::relativelyNear(r.y, p[dims], 1e-9));
      EXPECT_TRUE(test::relativelyNear(r.error, p[dims + 1], 1e-9));
      EXPECT_TRUE(test::relativelyNear(r.grad, p[dims + 2], 1e-9));
    }
  }
}

// The same systems for EXP, GAUSSIAN and MATERN against a Gaussian process with fixed kernels
// and a (nearly) flat prior on the mean; tools/gen_krig_sklearn_reference.py holds the kernel
// correspondence and why the two agree to about 1e-5 rather than exactly.
TEST(Krig, PredictionsMatchAGaussianProcessWithFixedKernels) {
  const std::vector<SystemCase> cases = systemCases();
  std::size_t checked = 0;
  for (const test::KrigReferenceLine& line : test::readKrigReference("krig_sklearn_reference.txt")) {
    // A position in the order of the system file, counted from 0. Inserting or reordering systems
    // there would pair these lines with the wrong system.
    const auto index = static_cast<std::size_t>(line.numbers[0]);
    ASSERT_LT(index, cases.size());
    const SystemCase& c = cases[index];
    SCOPED_TRACE("system " + std::to_string(index));
    const std::size_t dims = c.x[0].size();
    // Index, coordinates, value and error: a two-dimensional system has five numbers, with the
    // value at 3 and the error at 4.
    ASSERT_EQ(line.numbers.size(), dims + 3);
    const Krig krig(c.x, c.y, c.err, makeVariogram(c.kind, c.sill, c.range));
    const V xout(line.numbers.begin() + 1, line.numbers.begin() + 1 + static_cast<std::ptrdiff_t>(dims));
    // Flag 1 is enough, as these reference lines carry no gradient length.
    const KrigResult r = krig.interpolate(xout, 1);
    EXPECT_NEAR(r.y, line.numbers[dims + 1], 1e-5);
    EXPECT_NEAR(r.error, line.numbers[dims + 2], 1e-5);
    ++checked;
  }
  // Makes a missing or shortened reference file fail, since the loop alone would pass with no
  // lines to check.
  EXPECT_EQ(checked, 135U);  // 45 systems of these three kinds, three points each
}

}  // namespace
}  // namespace vantorel
