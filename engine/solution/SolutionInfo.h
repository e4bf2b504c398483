// The provenance of a generated solution: the generator that made it (SolutionGeneratorId
// 1..69), the permutation operator of its permutation values (PermutationAlgorithmId
// 1001..1021, -1 for none), its parents by iteration number, the reference set it was made
// from, and the position at which the reference set's list took it in.
//
// Threads: no lock; a record belongs to the solutions that share it and is written by the
// thread that creates or files them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solution/GeneratorIds.h"

namespace vantorel {

class Solution;

// The parents' iteration numbers of a provenance record: a short array of int32 values that
// keeps up to kInPlace of them inside the record (a generator names one to three parents) and
// moves them to the heap beyond that, so that a record costs no allocation of its own for them.
class ParentIterations {
 public:
  using value_type = std::int32_t;
  using iterator = std::int32_t*;
  using const_iterator = const std::int32_t*;
  static constexpr std::size_t kInPlace = 4;

  // count zeros.
  explicit ParentIterations(std::size_t count);
  // Exactly the given values.
  ParentIterations& operator=(std::initializer_list<std::int32_t> values);

  std::size_t size() const { return count; }
  std::int32_t& operator[](std::size_t i) { return data()[i]; }
  std::int32_t operator[](std::size_t i) const { return data()[i]; }
  std::int32_t front() const { return data()[0]; }
  const std::int32_t* begin() const { return data(); }
  const std::int32_t* end() const { return data() + count; }
  // Grows to newCount entries, the new ones zero (it never shrinks).
  void grow(std::size_t newCount);

  bool operator==(const ParentIterations& other) const;
  bool operator==(const std::vector<std::int32_t>& other) const;

 private:
  std::int32_t* data() { return onHeap.empty() ? inPlace.data() : onHeap.data(); }
  const std::int32_t* data() const { return onHeap.empty() ? inPlace.data() : onHeap.data(); }

  // Zero past count (grow relies on it).
  std::array<std::int32_t, kInPlace> inPlace{};
  // Empty while the values fit in place; holds all of them once they do not.
  std::vector<std::int32_t> onHeap;
  std::size_t count = 0;
};

// The reference-set iterations of a provenance record, present or absent as an optional is: a
// shared array that never changes once made, so that the records of the candidates one
// generator step makes from the same list hold one array between them instead of a copy each.
class IterationList {
 public:
  using value_type = std::int32_t;
  using iterator = const std::int32_t*;
  using const_iterator = const std::int32_t*;

  // Absent.
  IterationList() = default;
  // Present, holding exactly the values.
  explicit IterationList(std::vector<std::int32_t> values);
  // Present and empty: one list that every caller shares.
  static IterationList none();
  // Present, holding the iterations of the solutions, in order.
  static IterationList of(const std::vector<std::shared_ptr<Solution>>& solutions);
  // This list when it is present and holds exactly the iterations of the solutions, in order;
  // otherwise a new one that does.
  IterationList reusedFor(const std::vector<std::shared_ptr<Solution>>& solutions) const;

  bool has_value() const { return values != nullptr; }
  explicit operator bool() const { return values != nullptr; }
  // The values of a present list.
  const std::vector<std::int32_t>& operator*() const { return *values; }
  const std::vector<std::int32_t>* operator->() const { return values.get(); }
  // Empty when absent.
  std::size_t size() const { return values ? values->size() : 0; }
  const std::int32_t* begin() const { return values ? values->data() : nullptr; }
  const std::int32_t* end() const { return values ? values->data() + values->size() : nullptr; }

  // Present with the same values, or both absent.
  bool operator==(const IterationList& other) const;
  // Present and holding exactly those values (as an optional compares with a value).
  bool operator==(const std::vector<std::int32_t>& other) const;

 private:
  // Whether the list holds exactly the iterations of the solutions, in order.
  bool holdsIterationsOf(const std::vector<std::shared_ptr<Solution>>& solutions) const;

  std::shared_ptr<const std::vector<std::int32_t>> values;
};

class SolutionInfo {
 public:
  // A record of the generator with no parents, no reference set, iteration 0.
  explicit SolutionInfo(std::int32_t algorithm);
  explicit SolutionInfo(SolutionGeneratorId algorithm);
  // As above, with the iteration and the iteration numbers of the given reference-set
  // solutions, in order (an empty list gives an empty, present array).
  SolutionInfo(std::int32_t algorithm, std::int32_t iteration,
               const std::vector<std::shared_ptr<Solution>>& referenceSolutions);
  SolutionInfo(SolutionGeneratorId algorithm, std::int32_t iteration,
               const std::vector<std::shared_ptr<Solution>>& referenceSolutions);
  // As above, given the reference-set solutions' iteration numbers themselves. (Only the
  // generator-id form exists, so that a call with an empty braced list still means the
  // solutions' form.)
  SolutionInfo(SolutionGeneratorId algorithm, std::int32_t iteration,
               std::vector<std::int32_t> referenceIterations);
  // As above, sharing the given list of iterations (absent or present as it is).
  SolutionInfo(SolutionGeneratorId algorithm, std::int32_t iteration, IterationList referenceIterations);

  // Records one more parent; the parent array grows by two slots whenever it is full.
  void addReferenceSolution(std::int32_t parentIteration);
  // One of the four voting operators: (true, true) 1010, (true, false) 1011, (false, true)
  // 1012, (false, false) 1013.
  void setPermutationAlgorithmVoting(bool a, bool b);
  // Generator text, permutation suffix, ",iteration,position,", the parents "S12/S15", ",",
  // the reference set "S3/S12/S15".
  std::string description() const;

  // "UNKNOWN" for ids without a text of their own (29, 49) and outside 1..69.
  static std::string_view generatorText(std::int32_t algorithm);
  // Empty outside 1001..1021.
  static std::string_view permutationSuffix(std::int32_t permutationAlgorithm);

  std::int32_t algorithm;
  std::int32_t permutationAlgorithm = -1;
  IterationList referenceSet;
  ParentIterations referenceSolution = ParentIterations(2);
  std::int32_t iteration = 0;
  std::int32_t referenceIndex = -1;
  std::int32_t referenceSetPosition = -1;
};

}  // namespace vantorel
