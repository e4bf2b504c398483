// One designed experiment: a list of rows, each giving one level digit per factor (column).
// Column j of a row belongs to the j-th design-of-experiments variable; level 0 is the
// variable's lower bound and level levels - 1 its upper bound.
//
// Threads: no lock; a design is built once and then only read, or belongs to the one call
// that made it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

class DOEExperiment {
 public:
  DOEExperiment(std::int32_t factors, std::int32_t levels, bool spaced, std::vector<std::string> rows);

  // The i-th row (from 0); an index outside the rows raises -10000.
  const std::string& getExperiment(std::int32_t i) const;
  // Keeps the first of every group of equal rows, in their relative order.
  void removeDuplicates();
  std::int32_t numberOfRows() const;

  // Number of columns the design was built with.
  std::int32_t factors;
  // Level digits run from 0 to levels - 1.
  std::int32_t levels;
  // True: a row's entries are separated by single blanks; false: one character per entry.
  bool spaced;
  // The rows, in run order.
  std::vector<std::string> strExps;
};

}  // namespace vantorel
