// Finiteness checks and the convergence failure of the dense decompositions.
#include "numeric/LinearAlgebraSupport.h"

#include "model/CVantorelException.h"

namespace vantorel {
namespace linalg {

// Indexing goes through at(), so a count larger than the storage raises std::out_of_range rather
// than reading past the end. Elements beyond the given counts are not looked at, and a zero count
// gives true.
bool allFinite(const std::vector<std::vector<double>>& rows, std::int64_t rowCount, std::int64_t columns) {
  for (std::int64_t i = 0; i < rowCount; ++i) {
    const std::vector<double>& row = rows.at(static_cast<std::size_t>(i));
    for (std::int64_t j = 0; j < columns; ++j) {
      if (!std::isfinite(row.at(static_cast<std::size_t>(j)))) return false;
    }
  }
  return true;
}

namespace {

[[noreturn]] void failNotFinite(const std::string& name) {
  throw CVantorelException(-10000, name + " holds a NaN or infinite element.");
}

}  // namespace

void requireFinite(const std::vector<std::vector<double>>& rows, std::int64_t rowCount, std::int64_t columns,
                   const std::string& name) {
  if (!allFinite(rows, rowCount, columns)) failNotFinite(name);
}

void requireFinite(const std::vector<double>& elements, const std::string& name) {
  // An empty array passes, since there is no element to refuse.
  for (const double x : elements) {
    if (!std::isfinite(x)) failNotFinite(name);
  }
}

// The header declares this [[noreturn]], so it has to leave by throwing; returning to the caller
// would be undefined behaviour.
void failNoConvergence(const std::string& what) {
  throw CVantorelException(-10000, what + " did not converge.");
}

}  // namespace linalg
}  // namespace vantorel
