// The plain (unblocked) right-looking elimination with scaled partial pivoting, written out
// step by step as the oracle the engine's blocked LU decomposition must match bit for bit, and
// the baseline of its benchmark: for every pivot step k, the pivot search on column k, the
// row exchange, the zero-pivot substitute, then the update of the whole trailing matrix.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "numeric/VTFMA.h"

namespace vantorel::test {

struct UnblockedLU {
  std::vector<std::vector<double>> lu;
  std::vector<std::int32_t> index;
};

// The solve of the engine's class, run on the given factors: the recorded exchanges with
// forward substitution (leading zeros of the permuted right-hand side skipped), then back
// substitution, accumulating through VTFMA.
inline std::vector<double> unblockedSolve(const UnblockedLU& f, std::vector<double> x) {
  const std::size_t n = x.size();
  std::size_t first = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t ip = static_cast<std::size_t>(f.index[i]);
    double sum = x[ip];
    x[ip] = x[i];
    if (first != 0) {
      for (std::size_t j = first - 1; j < i; ++j) sum = VTFMA::FMA(-f.lu[i][j], x[j], sum);
    } else if (sum != 0.0) {
      first = i + 1;
    }
    x[i] = sum;
  }
  for (std::size_t i = n; i-- > 0;) {
    double sum = x[i];
    for (std::size_t j = i + 1; j < n; ++j) sum = VTFMA::FMA(-f.lu[i][j], x[j], sum);
    x[i] = sum / f.lu[i][i];
  }
  return x;
}

// Rows of zeros are refused with std::domain_error (the engine's class raises its own error).
inline UnblockedLU unblockedLU(std::vector<std::vector<double>> a) {
  const std::size_t n = a.size();
  UnblockedLU out;
  out.index.assign(n, 0);
  std::vector<double> scale(n);
  for (std::size_t i = 0; i < n; ++i) {
    a[i].resize(n);
    double big = 0.0;
    for (double element : a[i]) {
      if (std::fabs(element) > big) big = std::fabs(element);
    }
    if (big == 0.0) throw std::domain_error("row of zeros");
    scale[i] = 1.0 / big;
  }
  for (std::size_t k = 0; k < n; ++k) {
    double big = 0.0;
    std::size_t imax = k;
    for (std::size_t i = k; i < n; ++i) {
      const double temp = std::fabs(a[i][k]) * scale[i];
      if (temp > big) {
        big = temp;
        imax = i;
      }
    }
    if (imax != k) {
      std::swap(a[imax], a[k]);
      scale[imax] = scale[k];
    }
    out.index[k] = static_cast<std::int32_t>(imax);
    if (a[k][k] == 0.0) a[k][k] = 1e-40;
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = a[i][k] / a[k][k];
      a[i][k] = f;
      for (std::size_t j = k + 1; j < n; ++j) {
        const double product = f * a[k][j];
        a[i][j] = a[i][j] - product;
      }
    }
  }
  out.lu = std::move(a);
  return out;
}

}  // namespace vantorel::test
