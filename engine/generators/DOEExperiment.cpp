// One designed experiment: its rows and their de-duplication.
#include "generators/DOEExperiment.h"

#include <set>
#include <string>
#include <utility>

#include "model/CVantorelException.h"
#include "platform/Numbers.h"

namespace vantorel {

// Keeps the rows of a design as strings, hands them out by checked index and can drop repeats in
// place. The row list passed in becomes the object's own, and removeDuplicates shortens it, which
// also lowers numberOfRows and the range of indexes getExperiment accepts.
DOEExperiment::DOEExperiment(std::int32_t factors, std::int32_t levels, bool spaced,
                             std::vector<std::string> rows)
    : factors(factors), levels(levels), spaced(spaced), strExps(std::move(rows)) {}

const std::string& DOEExperiment::getExperiment(std::int32_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= strExps.size()) {
    throw CVantorelException(-10000, "DOEExperiment: row " + std::to_string(i) + " out of bounds for " +
                                         std::to_string(strExps.size()) + " rows");
  }
  return strExps[static_cast<std::size_t>(i)];
}

void DOEExperiment::removeDuplicates() {
  std::set<std::string> seen;
  std::vector<std::string> kept;
  kept.reserve(strExps.size());
  for (std::string& row : strExps) {
    // The set takes its own copy before the row is moved out, so later comparisons still work:
    // "01", "10", "01" leaves "01", "10".
    if (seen.insert(row).second) kept.push_back(std::move(row));
  }
  strExps = std::move(kept);
}

std::int32_t DOEExperiment::numberOfRows() const {
  return saturateToInt32(static_cast<std::int64_t>(strExps.size()));
}

}  // namespace vantorel
