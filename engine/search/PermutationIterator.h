// A walk over the position variables of one permutation group, in position order.
//
// Threads: no lock; an iterator belongs to the one operation that made it.
#pragma once

#include <cstdint>

namespace vantorel {

class CVantorelPermutationGroup;
class CVantorelPermutationVariable;
class Solution;

class PermutationIterator {
 public:
  // Starts before the first position; the group must outlive the iterator.
  explicit PermutationIterator(const CVantorelPermutationGroup& group);

  // The variable at the next position, or none (and no change) after the last one.
  const CVantorelPermutationVariable* next();
  // The number of positions of the group.
  std::int32_t size() const;
  const CVantorelPermutationGroup& getGroup() const { return *group; }

  // The solution's value of the variable at that position, and its item number (the integer
  // part, saturating, NaN 0); a position outside the group raises CVantorelException -10000.
  double valueAt(const Solution& solution, std::int32_t position) const;
  std::int32_t itemAt(const Solution& solution, std::int32_t position) const;
  // Sets the solution's value of the variable at that position (a locked solution refuses).
  void setValueAt(Solution& solution, std::int32_t position, double value) const;

  std::int32_t currentVariable = -1;

 private:
  const CVantorelPermutationGroup* group;
};

}  // namespace vantorel
