// Constants and small kernels shared by the dense decompositions (singular values, eigenvalues):
// the negligibility thresholds, the pseudo-inverse cut-off, the iteration caps that keep
// pathological input from looping for ever, the scaled radius and the finiteness check.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {
namespace linalg {

// 2^-52, the spacing of doubles at 1: relative negligibility of an off-diagonal element.
inline constexpr double kEps = 0x1.0p-52;
// 2^-966: absolute floor of the negligibility tests of the singular-value iteration.
inline constexpr double kTiny = 0x1.0p-966;
// Singular values below this absolute bound are treated as zero by the pseudo-inverse.
inline constexpr double kPseudoInverseCutoff = 1e-9;
// Exact pivot substitute of the LU elimination for a pivot that is exactly zero.
inline constexpr double kZeroPivotSubstitute = 1e-40;

// Iteration caps. Finite, well-scaled input converges in a handful of sweeps per value (about
// two QR steps per singular value, fewer than 30 shifts per eigenvalue); the caps are several
// orders of magnitude above that, so they only end runs that would never converge (values that
// overflowed during the iteration).
inline constexpr std::int64_t kSvdStepsPerValue = 1000;
inline constexpr std::int64_t kSvdStepsBase = 10000;
inline constexpr std::int32_t kEigenStepsPerValue = 1000;

// r = sqrt(a^2 + b^2) without intermediate overflow, in this exact form (the last bits of the
// decompositions depend on it): the larger magnitude times sqrt(1 + ratio^2).
inline double scaledHypot(double a, double b) noexcept {
  if (std::fabs(a) > std::fabs(b)) {
    const double r = b / a;
    return std::fabs(a) * std::sqrt(r * r + 1.0);
  }
  if (b != 0.0) {
    const double r = a / b;
    return std::fabs(b) * std::sqrt(r * r + 1.0);
  }
  return 0.0;
}

// True when every element of the first `rows` rows (first `columns` elements each) is finite.
bool allFinite(const std::vector<std::vector<double>>& rows, std::int64_t rowCount, std::int64_t columns);

// Raises CVantorelException -10000 "<name> holds a NaN or infinite element." when a value of
// the matrix is not finite.
void requireFinite(const std::vector<std::vector<double>>& rows, std::int64_t rowCount, std::int64_t columns,
                   const std::string& name);

// The same for the elements of a flat array.
void requireFinite(const std::vector<double>& elements, const std::string& name);

// Raises CVantorelException -10000 "<what> did not converge." (an iteration cap was reached).
[[noreturn]] void failNoConvergence(const std::string& what);

}  // namespace linalg
}  // namespace vantorel
