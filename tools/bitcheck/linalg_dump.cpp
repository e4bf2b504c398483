// Prints the bits of singular-value decompositions and least-squares solves, so that two builds
// of the engine can be compared byte for byte on the least-squares fit the regression step
// stands on.
//
// The matrices are drawn deterministically (the dumpers' own SplitMix64 stream with a fixed
// seed): every shape from 1 x 1 to 14 x 14, tall, square and wide, and the regression step's
// own shapes (a leading zero row, a zero column, an intercept column of ones, up to 51 x 12),
// each filled five ways: short decimals, values spread over 40 orders of magnitude, repeated
// columns (rank deficient), rows of zeros, and entries near the pseudo-inverse's cutoff; then
// a few that must be refused (NaN, infinity, norms that overflow). Per matrix it prints the
// singular values, the factors U and V and the solve against two right-hand sides in hex, or
// the error the decomposition raised.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "SplitMix64Stream.h"
#include "model/CVantorelException.h"
#include "numeric/Matrix.h"
#include "numeric/SingularValueDecomposition.h"

namespace {

using vantorel::Matrix;
using vantorel::SingularValueDecomposition;
using Rows = Matrix::Rows;
using bitcheck::SplitMix64;

std::uint64_t bitsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

void printRows(const char* label, const Rows& rows) {
  std::printf(" %s", label);
  for (const std::vector<double>& row : rows) {
    std::printf(" |");
    for (double v : row) std::printf(" %016" PRIx64, bitsOf(v));
  }
  std::printf("\n");
}

// One matrix of the given shape filled the given way.
Rows drawMatrix(SplitMix64& random, int m, int n, int fill) {
  Rows a(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(n), 0.0));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double& x = a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      switch (fill) {
        case 0:
          x = random.decimal(10);
          break;
        case 1:
          x = (random.unit() - 0.5) * std::pow(10.0, random.range(-20, 20));
          break;
        case 2:
          // Every column repeats one of the first two, scaled: rank at most two.
          x = j < 2 ? random.decimal(5)
                    : a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j % 2)] * (j + 1);
          break;
        case 3:
          x = random.chance(30) ? 0.0 : random.decimal(3);
          if (i % 3 == 1) x = 0.0;
          break;
        default:
          x = random.chance(50) ? random.decimal(2) * 1e-9 : random.decimal(2) * 1e-10;
          break;
      }
    }
  }
  return a;
}

// The regression step's layout: a zero first row, a zero first column, then ones, then values.
Rows regressionMatrix(SplitMix64& random, int m, int variables) {
  Rows a(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(variables + 2), 0.0));
  for (int i = 1; i < m; ++i) {
    std::vector<double>& row = a[static_cast<std::size_t>(i)];
    if (random.chance(5)) continue;  // an iteration missing from the window
    row[1] = 1.0;
    for (int j = 0; j < variables; ++j) row[static_cast<std::size_t>(j + 2)] = random.unit() * 10.0 - 5.0;
  }
  return a;
}

Rows rightHandSide(SplitMix64& random, int m, int columns) {
  Rows b(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(columns), 0.0));
  for (auto& row : b) {
    for (double& v : row) v = random.decimal(50);
  }
  return b;
}

void dump(const std::string& label, const Rows& a, SplitMix64& random) {
  std::printf("%s %zux%zu\n", label.c_str(), a.size(), a.empty() ? std::size_t{0} : a[0].size());
  try {
    const SingularValueDecomposition svd{Matrix(a)};
    printRows("s", Rows{svd.getSingularValues()});
    printRows("U", svd.getU().getArray());
    printRows("V", svd.getV().getArray());
    const int m = static_cast<int>(a.size());
    printRows("x1", svd.solve(Matrix(rightHandSide(random, m, 1))).getArray());
    printRows("x3", svd.solve(Matrix(rightHandSide(random, m, 3))).getArray());
  } catch (const vantorel::CVantorelException& e) {
    std::printf(" error %s\n", e.what());
  } catch (const std::exception& e) {
    std::printf(" exception %s\n", e.what());
  }
}

}  // namespace

int main(int, char**) {
  SplitMix64 random(0x5EED5EEDULL);
  for (int m = 1; m <= 14; ++m) {
    for (int n = 1; n <= 14; ++n) {
      for (int fill = 0; fill < 5; ++fill) {
        const std::string label =
            "shape " + std::to_string(m) + " " + std::to_string(n) + " fill " + std::to_string(fill);
        dump(label, drawMatrix(random, m, n, fill), random);
      }
    }
  }
  for (int variables : {2, 5, 10}) {
    for (int m : {2, 3, 7, 12, 13, 21, 31, 51}) {
      for (int k = 0; k < 4; ++k) {
        const std::string label =
            "regression " + std::to_string(variables) + " " + std::to_string(m) + " " + std::to_string(k);
        dump(label, regressionMatrix(random, m, variables), random);
      }
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  dump("refused nan", Rows{{1.0, 2.0}, {nan, 4.0}}, random);
  dump("refused inf", Rows{{1.0, -inf}, {3.0, 4.0}, {5.0, 6.0}}, random);
  dump("overflow", Rows{{1e308, 1e308}, {1e308, -1e308}, {1e308, 1e308}}, random);
  dump("zero", Rows{{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}, random);
  return 0;
}
