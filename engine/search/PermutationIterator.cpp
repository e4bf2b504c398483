// The walk over a permutation group's position variables.
#include "search/PermutationIterator.h"

#include <limits>

#include "model/CVantorelException.h"
#include "model/CVantorelPermutationGroup.h"
#include "platform/Numbers.h"
#include "solution/Solution.h"

namespace vantorel {

// Turns a position in the group into a variable id and uses that id to reach the solution's value,
// so positions and ids never need to match. Only next() moves the cursor; the value methods take
// an explicit position and can be called in the middle of a walk. Nothing from the solution is
// kept between calls, so one iterator can serve several solutions.
PermutationIterator::PermutationIterator(const CVantorelPermutationGroup& group) : group(&group) {}

std::int32_t PermutationIterator::size() const {
  // A group larger than the int32 positions can name is walked as far as they reach.
  const std::size_t n = group->variables.size();
  return n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(n);
}

const CVantorelPermutationVariable* PermutationIterator::next() {
  // An empty group compares -1 with -1 and ends at once; after the last position the cursor stays
  // put, so repeated calls keep returning null.
  if (currentVariable >= size() - 1) return nullptr;
  ++currentVariable;
  return group->getVariableAt(currentVariable).get();
}

double PermutationIterator::valueAt(const Solution& solution, std::int32_t position) const {
  const std::int32_t id = group->getVariableAt(position)->id;
  return solution.varValues[checkIndex("Variable", id, solution.varValues.size())];
}

std::int32_t PermutationIterator::itemAt(const Solution& solution, std::int32_t position) const {
  return toInt32(valueAt(solution, position));
}

void PermutationIterator::setValueAt(Solution& solution, std::int32_t position, double value) const {
  solution.setVariableValue(group->getVariableAt(position)->id, value);
}

}  // namespace vantorel
