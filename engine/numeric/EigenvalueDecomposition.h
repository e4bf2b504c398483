// Eigenvalues and eigenvectors of a real square matrix. An exactly symmetric matrix is reduced
// to tridiagonal form by Householder reflections and diagonalised by the implicit QL
// algorithm (eigenvalues ascending, orthonormal eigenvectors); any other matrix is reduced to
// upper Hessenberg form and brought to quasi-triangular form by the shifted double-step QR
// algorithm, followed by back-substitution for the eigenvectors (eigenvalues unsorted, complex
// pairs as d +- i*e with the positive imaginary part first).
//
// Input holding a NaN or an infinity is refused up front with CVantorelException -10000, and
// every iteration is capped, so no input makes the construction loop for ever.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/Matrix.h"

namespace vantorel {

class EigenvalueDecomposition {
 public:
  // Decomposes the leading n x n block of A, n = A's column count (rows beyond n are ignored;
  // fewer than n rows is std::out_of_range). A non-finite element raises CVantorelException
  // -10000 "Matrix A holds a NaN or infinite element.". A is not changed.
  explicit EigenvalueDecomposition(const Matrix& A);

  // Real parts of the eigenvalues.
  const std::vector<double>& getRealEigenvalues() const noexcept { return d; }
  // Imaginary parts of the eigenvalues (all zero on the symmetric path).
  const std::vector<double>& getImagEigenvalues() const noexcept { return e; }
  // Eigenvectors as columns.
  const std::vector<std::vector<double>>& getV() const noexcept { return V; }

 private:
  void tred2();
  void tql2();
  void orthes();
  void hqr2();
  void cdiv(double xr, double xi, double yr, double yi);

  std::int32_t n;
  std::vector<double> d;
  std::vector<double> e;
  std::vector<std::vector<double>> V;
  std::vector<std::vector<double>> H;
  std::vector<double> ort;
  double cdivr = 0.0;
  double cdivi = 0.0;
};

}  // namespace vantorel
