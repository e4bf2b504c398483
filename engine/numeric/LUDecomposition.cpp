// LU factorisation with scaled partial pivoting and the two triangular solves.
//
// Elimination: for k = 0..nA-1 choose the row i >= k that maximises |a[i][k]| * scale[i]
// (scale[i] = 1 / max_j |a[i][j]| of the original row), exchange it into place, then for every
// later row store the multiplier f = a[i][k] / a[k][k] and subtract f times row k. The solves
// apply the recorded exchanges while running forward substitution with the unit lower factor,
// then back substitution with the upper factor; their accumulations go through VTFMA.
#include "numeric/LUDecomposition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/CVantorelException.h"
#include "numeric/LinearAlgebraSupport.h"
#include "numeric/VTFMA.h"

namespace vantorel {

namespace {
// Columns per panel of the blocked elimination and columns per tile of its trailing update.
constexpr std::size_t kPanel = 64;
constexpr std::size_t kTile = 512;
}  // namespace

LUDecomposition::LUDecomposition(const std::vector<std::vector<double>>& matA) : nA(0) {
  if (matA.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("Matrix matA is too large.");
  nA = static_cast<std::int32_t>(matA.size());
  const std::size_t order = static_cast<std::size_t>(nA);
  matLU.resize(order);
  for (std::size_t i = 0; i < order; ++i) {
    if (matA[i].size() < order) throw std::out_of_range("Row of matA shorter than its number of rows.");
    matLU[i].assign(matA[i].begin(), matA[i].begin() + static_cast<std::ptrdiff_t>(order));
  }
  vecIndex.assign(order, 0);

  std::vector<double> scale(order);
  for (std::size_t i = 0; i < order; ++i) {
    double big = 0.0;
    for (double element : matLU[i]) {
      const double magnitude = std::fabs(element);
      if (magnitude > big) big = magnitude;
    }
    if (big == 0.0) throw CVantorelException(-10000, "Matrix matA is singular.");
    scale[i] = 1.0 / big;
  }

  // Blocked elimination: the steps k of a panel of kPanel columns are carried out on the panel's
  // columns alone, then the trailing columns of every row take the panel's updates, tile by tile
  // so that the pivot rows' tiles stay in cache. Each element still receives exactly the
  // updates of the unblocked loop, in the same order of k and with the same two rounded
  // operations (product, then difference), so the factors are bit for bit those of the plain
  // elimination: the pivot search only reads panel columns, which are up to date; an exchange
  // moves a row's stored multipliers together with its not yet updated trailing part; and a
  // pivot row k is complete before any later row uses it, since rows are updated in order.
  for (std::size_t kb = 0; kb < order; kb += kPanel) {
    const std::size_t kend = std::min(order, kb + kPanel);
    for (std::size_t k = kb; k < kend; ++k) {
      double big = 0.0;
      std::size_t imax = k;
      for (std::size_t i = k; i < order; ++i) {
        const double temp = std::fabs(matLU[i][k]) * scale[i];
        if (temp > big) {
          big = temp;
          imax = i;
        }
      }
      if (imax != k) {
        std::swap(matLU[imax], matLU[k]);
        scale[imax] = scale[k];
      }
      vecIndex[k] = static_cast<std::int32_t>(imax);
      if (matLU[k][k] == 0.0) matLU[k][k] = linalg::kZeroPivotSubstitute;
      const double* __restrict pivotRow = matLU[k].data();
      const double pivot = pivotRow[k];
      for (std::size_t i = k + 1; i < order; ++i) {
        double* __restrict row = matLU[i].data();
        const double f = row[k] / pivot;
        row[k] = f;
        for (std::size_t j = k + 1; j < kend; ++j) {
          const double product = f * pivotRow[j];
          row[j] = row[j] - product;
        }
      }
    }
    for (std::size_t jb = kend; jb < order; jb += kTile) {
      const std::size_t jend = std::min(order, jb + kTile);
      for (std::size_t i = kb + 1; i < order; ++i) {
        double* __restrict row = matLU[i].data();
        const std::size_t kstop = std::min(i, kend);
        std::size_t k = kb;
        // Four steps at a time keep row[j] in a register between them; each step still rounds
        // its product and its difference.
        for (; k + 4 <= kstop; k += 4) {
          const double f0 = row[k], f1 = row[k + 1], f2 = row[k + 2], f3 = row[k + 3];
          const double* __restrict p0 = matLU[k].data();
          const double* __restrict p1 = matLU[k + 1].data();
          const double* __restrict p2 = matLU[k + 2].data();
          const double* __restrict p3 = matLU[k + 3].data();
          for (std::size_t j = jb; j < jend; ++j) {
            double value = row[j];
            const double product0 = f0 * p0[j];
            value = value - product0;
            const double product1 = f1 * p1[j];
            value = value - product1;
            const double product2 = f2 * p2[j];
            value = value - product2;
            const double product3 = f3 * p3[j];
            value = value - product3;
            row[j] = value;
          }
        }
        for (; k < kstop; ++k) {
          const double f = row[k];
          const double* __restrict pivotRow = matLU[k].data();
          for (std::size_t j = jb; j < jend; ++j) {
            const double product = f * pivotRow[j];
            row[j] = row[j] - product;
          }
        }
      }
    }
  }
}

std::vector<double> LUDecomposition::vecSolve(const std::vector<double>& vecB) const {
  if (vecB.size() != static_cast<std::size_t>(nA)) {
    throw CVantorelException(-10000, "Parameter vecB is the wrong size.");
  }
  std::vector<double> x = vecB;
  const std::size_t order = static_cast<std::size_t>(nA);
  // first is one more than the index of the first non-zero entry met, 0 while none was.
  std::size_t first = 0;
  for (std::size_t i = 0; i < order; ++i) {
    const std::size_t ip = static_cast<std::size_t>(vecIndex[i]);
    double sum = x[ip];
    x[ip] = x[i];
    if (first != 0) {
      const std::vector<double>& row = matLU[i];
      for (std::size_t j = first - 1; j < i; ++j) sum = VTFMA::FMA(-row[j], x[j], sum);
    } else if (sum != 0.0) {  // a NaN counts as non-zero
      first = i + 1;
    }
    x[i] = sum;
  }
  for (std::size_t i = order; i-- > 0;) {
    const std::vector<double>& row = matLU[i];
    double sum = x[i];
    for (std::size_t j = i + 1; j < order; ++j) sum = VTFMA::FMA(-row[j], x[j], sum);
    x[i] = sum / row[i];
  }
  return x;
}

}  // namespace vantorel
