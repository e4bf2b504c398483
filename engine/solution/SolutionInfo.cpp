// Provenance records and their one-line description.
#include "solution/SolutionInfo.h"

#include <algorithm>
#include <span>
#include <utility>

#include "platform/NumberText.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// "S" and each of the first count numbers, joined by "/".
void appendIterations(std::string& text, std::span<const std::int32_t> iterations, std::size_t count) {
  // The span is indexed without a check, so count must not exceed its size.
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '/';
    text += 'S';
    text += formatInt(iterations[i]);
  }
}

}  // namespace

ParentIterations::ParentIterations(std::size_t initialCount) {
  // count is still 0 here, so up to four entries only raise it over the zeroed in-place array, and
  // five or more go straight to the heap.
  grow(initialCount);
}

ParentIterations& ParentIterations::operator=(std::initializer_list<std::int32_t> values) {
  // Old entries must be wiped, not just overwritten: after {3, 4}, assigning {7} and then growing
  // to 2 would otherwise show the 4 again, because growing in place only raises count.
  inPlace.fill(0);
  // data() picks the storage by whether onHeap is empty, so this also switches reading back to the
  // in-place array.
  onHeap.clear();
  if (values.size() <= kInPlace) {
    std::copy(values.begin(), values.end(), inPlace.begin());
  } else {
    onHeap.assign(values);
  }
  count = values.size();
  return *this;
}

void ParentIterations::grow(std::size_t newCount) {
  if (newCount <= count) return;
  if (onHeap.empty() && newCount <= kInPlace) {
    // The entries past count are zero already.
    count = newCount;
    return;
  }
  // The first move to the heap carries over the entries in use; from then on only the heap copy is
  // read. Growing from 4 to 6 copies four values and appends two zeros, and pointers taken earlier
  // from begin() no longer refer to the live values.
  if (onHeap.empty()) onHeap.assign(inPlace.begin(), inPlace.begin() + static_cast<std::ptrdiff_t>(count));
  onHeap.resize(newCount, 0);
  count = newCount;
}

bool ParentIterations::operator==(const ParentIterations& other) const {
  // The four-iterator form compares lengths too, so {1, 2} differs from {1, 2, 0}.
  return std::equal(begin(), end(), other.begin(), other.end());
}

bool ParentIterations::operator==(const std::vector<std::int32_t>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

IterationList::IterationList(std::vector<std::int32_t> list)
    : values(std::make_shared<const std::vector<std::int32_t>>(std::move(list))) {}

IterationList IterationList::none() {
  static const IterationList empty{std::vector<std::int32_t>{}};
  return empty;
}

IterationList IterationList::of(const std::vector<std::shared_ptr<Solution>>& solutions) {
  std::vector<std::int32_t> iterations;
  iterations.reserve(solutions.size());
  // The numbers are copied as they stand now; a solution renumbered later does not change the
  // list, which is why reusedFor compares again. The pointers must not be null.
  for (const auto& solution : solutions) iterations.push_back(solution->iteration);
  return IterationList(std::move(iterations));
}

IterationList IterationList::reusedFor(const std::vector<std::shared_ptr<Solution>>& solutions) const {
  // Reuse copies only the shared pointer, not the array.
  return holdsIterationsOf(solutions) ? *this : of(solutions);
}

bool IterationList::holdsIterationsOf(const std::vector<std::shared_ptr<Solution>>& solutions) const {
  // An absent list fails even for an empty vector of solutions, so reusedFor always returns a
  // present list.
  if (!values || values->size() != solutions.size()) return false;
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    if ((*values)[i] != solutions[i]->iteration) return false;
  }
  return true;
}

bool IterationList::operator==(const IterationList& other) const {
  // Absent equals only absent; a present empty list is a different value.
  if (!values || !other.values) return !values && !other.values;
  return *values == *other.values;
}

bool IterationList::operator==(const std::vector<std::int32_t>& other) const {
  return values && *values == other;
}

SolutionInfo::SolutionInfo(std::int32_t generatorId) : algorithm(generatorId) {}

SolutionInfo::SolutionInfo(SolutionGeneratorId generatorId) : algorithm(toInt(generatorId)) {}

SolutionInfo::SolutionInfo(SolutionGeneratorId generatorId, std::int32_t generatorIteration,
                           const std::vector<std::shared_ptr<Solution>>& referenceSolutions)
    : SolutionInfo(toInt(generatorId), generatorIteration, referenceSolutions) {}

SolutionInfo::SolutionInfo(std::int32_t generatorId, std::int32_t generatorIteration,
                           const std::vector<std::shared_ptr<Solution>>& referenceSolutions)
    : algorithm(generatorId),
      referenceSet(IterationList::of(referenceSolutions)),
      iteration(generatorIteration) {}

SolutionInfo::SolutionInfo(SolutionGeneratorId generatorId, std::int32_t generatorIteration,
                           std::vector<std::int32_t> referenceIterations)
    : algorithm(toInt(generatorId)),
      referenceSet(std::move(referenceIterations)),
      iteration(generatorIteration) {}

SolutionInfo::SolutionInfo(SolutionGeneratorId generatorId, std::int32_t generatorIteration,
                           IterationList referenceIterations)
    : algorithm(toInt(generatorId)),
      referenceSet(std::move(referenceIterations)),
      iteration(generatorIteration) {}

void SolutionInfo::addReferenceSolution(std::int32_t parentIteration) {
  // referenceIndex is the slot of the last parent and starts at -1. The first two parents fill the
  // initial slots 0 and 1; the third has k = 2 and grows the array to 4, still in place; the fifth
  // has k = 4 and grows it to 6, on the heap.
  ++referenceIndex;
  const auto k = static_cast<std::size_t>(referenceIndex);
  if (k >= referenceSolution.size()) referenceSolution.grow(k + 2);
  referenceSolution[k] = parentIteration;
}

void SolutionInfo::setPermutationAlgorithmVoting(bool a, bool b) {
  using P = PermutationAlgorithmId;
  if (a) {
    permutationAlgorithm = toInt(b ? P::VoteLeftToRightPosition : P::VoteNextUnassigned);
  } else {
    permutationAlgorithm = toInt(b ? P::VoteLeftToRightUnassigned : P::VoteNextPosition);
  }
}

std::string_view SolutionInfo::generatorText(std::int32_t id) {
  // A fixed underlying type makes every int32 a value of the enumeration; those that name no
  // generator read "UNKNOWN".
  return toString(static_cast<SolutionGeneratorId>(id));
}

std::string_view SolutionInfo::permutationSuffix(std::int32_t id) {
  return toString(static_cast<PermutationAlgorithmId>(id));
}

// Empty parts keep their commas, so the number of separators is fixed: a fresh record of generator
// 29 gives "UNKNOWN,0,-1,,".
std::string SolutionInfo::description() const {
  std::string text(generatorText(algorithm));
  text += permutationSuffix(permutationAlgorithm);
  text += ',';
  text += formatInt(iteration);
  text += ',';
  text += formatInt(referenceSetPosition);
  text += ',';
  // The count comes from referenceIndex because the array also has unused zero slots: a single
  // parent 12 gives "S12", not "S12/S0".
  if (referenceIndex >= 0)
    appendIterations(text, std::span(referenceSolution.begin(), referenceSolution.end()),
                     static_cast<std::size_t>(referenceIndex) + 1);
  text += ',';
  // An absent list must not be dereferenced; it leaves the same empty text as a present empty one.
  if (referenceSet) appendIterations(text, *referenceSet, referenceSet.size());
  return text;
}

}  // namespace vantorel
