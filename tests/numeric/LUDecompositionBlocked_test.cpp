// The blocked LU decomposition gives bit for bit the factors, exchanges and solutions of the
// plain elimination (tests/numeric/UnblockedLU.h) on orders around the panel width of 64,
// matrices that need exchanges, exactly zero pivots and a bordered kriging covariance matrix.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/LUDecomposition.h"
#include "numeric/UnblockedLU.h"

namespace vantorel {
namespace {

using Rows = std::vector<std::vector<double>>;

// Uniform in [-1, 1) from a 64-bit linear congruential generator.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state(seed) {}
  double next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1.0p-53 * 2.0 - 1.0;
  }

 private:
  std::uint64_t state;
};

Rows randomDense(std::size_t n, std::uint64_t seed) {
  Draws draws(seed);
  Rows a(n, std::vector<double>(n));
  for (auto& row : a) {
    for (double& v : row) v = draws.next();
  }
  return a;
}

// Tiny diagonal and large entries below it: nearly every step exchanges rows.
Rows needsPivoting(std::size_t n, std::uint64_t seed) {
  Rows a = randomDense(n, seed);
  for (std::size_t i = 0; i < n; ++i) {
    a[i][i] *= 1e-9;
    for (std::size_t j = 0; j < i; ++j) a[i][j] *= 100.0;
  }
  return a;
}

// Columns 5, 63 and 70 are zero, so their pivot steps find only zeros and take the substitute.
Rows zeroColumns(std::size_t n, std::uint64_t seed) {
  Rows a = randomDense(n, seed);
  for (auto& row : a) row[5] = row[63] = row[70] = 0.0;
  return a;
}

// What the kriging system factorises: an exponential covariance of random points in the unit
// square less a small diagonal shift, bordered by a row and a column of ones with a zero corner.
Rows krigingSystem(std::size_t points, std::uint64_t seed) {
  Draws draws(seed);
  std::vector<double> x(points), y(points);
  for (std::size_t p = 0; p < points; ++p) {
    x[p] = 0.5 * (draws.next() + 1.0);
    y[p] = 0.5 * (draws.next() + 1.0);
  }
  Rows a(points + 1, std::vector<double>(points + 1, 1.0));
  for (std::size_t p = 0; p < points; ++p) {
    for (std::size_t q = 0; q < points; ++q) {
      a[p][q] = 2.0 * std::exp(-std::hypot(x[p] - x[q], y[p] - y[q]) / 0.3);
    }
    a[p][p] -= 1e-6;
  }
  a[points][points] = 0.0;
  return a;
}

struct Case {
  std::string name;
  Rows a;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (std::size_t n : {1u, 2u, 63u, 64u, 65u, 131u, 300u})
    out.push_back({"dense " + std::to_string(n), randomDense(n, n)});
  out.push_back({"pivoting 40", needsPivoting(40, 7)});
  out.push_back({"pivoting 200", needsPivoting(200, 8)});
  out.push_back({"zero columns 150", zeroColumns(150, 9)});
  out.push_back({"kriging 300", krigingSystem(300, 10)});
  return out;
}

void expectSameBits(const std::vector<double>& actual, const std::vector<double>& expected,
                    const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  std::size_t differing = 0;
  for (std::size_t j = 0; j < actual.size(); ++j) {
    if (std::bit_cast<std::uint64_t>(actual[j]) != std::bit_cast<std::uint64_t>(expected[j])) ++differing;
  }
  EXPECT_EQ(differing, 0u) << what;
}

TEST(LUDecompositionBlocked, MatchesThePlainEliminationBitForBit) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const LUDecomposition lu(c.a);
    const test::UnblockedLU expected = test::unblockedLU(c.a);
    EXPECT_EQ(lu.getIndex(), expected.index);
    ASSERT_EQ(lu.getLU().size(), expected.lu.size());
    for (std::size_t i = 0; i < expected.lu.size(); ++i) {
      expectSameBits(lu.getLU()[i], expected.lu[i], "row " + std::to_string(i));
    }
    Draws draws(99);
    std::vector<double> b(c.a.size());
    for (double& v : b) v = draws.next();
    expectSameBits(lu.vecSolve(b), test::unblockedSolve(expected, b), "solution");
  }
}

TEST(LUDecompositionBlocked, TheCasesExerciseExchangesAndTheZeroPivotSubstitute) {
  // Guards the table above: the pivoting case exchanges at most steps, the zero-column case
  // really meets zero pivots on both sides of the panel boundary.
  const LUDecomposition pivoting(needsPivoting(200, 8));
  std::size_t exchanges = 0;
  for (std::size_t k = 0; k < 200; ++k) exchanges += pivoting.getIndex()[k] != static_cast<std::int32_t>(k);
  EXPECT_GT(exchanges, 150u);
  const LUDecomposition zero(zeroColumns(150, 9));
  for (std::size_t k : {5u, 63u, 70u}) EXPECT_EQ(zero.getLU()[k][k], 1e-40) << k;
}

}  // namespace
}  // namespace vantorel
