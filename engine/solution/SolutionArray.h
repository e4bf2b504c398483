// One named, unbounded list of evaluated solutions with three aids beside it: hash buckets for
// duplicate queries, the best solution added so far by objective value, and a sort by the
// solution order made lazily for n-th-best queries. The evaluated store owns three of them.
//
// Threads: no lock of its own; every operation is called with the owning store's lock held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "solution/HashToSolutions.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class SolutionArray {
 public:
  SolutionArray(VantorelDefinition& definition, std::string name);
  SolutionArray(const SolutionArray&) = delete;
  SolutionArray& operator=(const SolutionArray&) = delete;

  // Appends the solution, files it under its current hashValue (not recomputed), clears
  // isSorted and updates the best solution.
  void add(const std::shared_ptr<Solution>& solution);
  // Recomputes the candidate's hash first; then, when the duplicate search is on
  // (bDUPLICATESALLOWED), the first solution of its bucket that isEqual within the tolerance.
  std::shared_ptr<Solution> getDuplicateSolution(Solution& candidate, double tolerance);
  // The same with the candidate's hashValue as it is (the caller has just recomputed it); with
  // DuplicateAnswer::Any, one of the bucket's equal solutions (see HashToSolutions::findEqual).
  std::shared_ptr<Solution> findDuplicateSolution(const Solution& candidate, double tolerance,
                                                  DuplicateAnswer answer = DuplicateAnswer::First) const;
  // Sorts the whole list best first (stable) when something was added since the last sort,
  // also when n is out of range; then the n-th solution (from 1), or none.
  std::shared_ptr<Solution> getNthBestSolution(std::int32_t n);
  // The solution at that position (from 0) of the current order, or none past the end. A
  // negative index raises CVantorelException -10000 naming the index.
  std::shared_ptr<Solution> getSolutionAt(std::int32_t index) const;
  // The first solution with that iteration, else the best solution when it has it (it may have
  // been removed from the list), else none.
  std::shared_ptr<Solution> getSolutionAtIteration(std::int32_t iteration) const;
  // Takes the first equal solution out of the list and out of the bucket of its current hash;
  // the order, isSorted and the best solution stay.
  void removeSolution(const Solution& solution);
  // The solution becomes the best when there is none, or when its objective value is strictly
  // better for the objective's direction (ties and NaN keep the earlier best).
  void verifyBestSolution(const std::shared_ptr<Solution>& solution);

  std::size_t size() const { return solutions.size(); }
  // The number of buckets made so far, and the bucket of that hash value (none before a
  // solution with it was added).
  std::size_t bucketCount() const { return buckets.size(); }
  const HashToSolutions* bucketOf(std::int32_t hashValue) const { return findBucket(hashValue); }

  bool isSorted = false;
  VantorelDefinition* vantorelDef;
  std::string mgrName;
  std::vector<std::shared_ptr<Solution>> solutions;
  std::shared_ptr<Solution> bestSolution;
  // The variables every bucket is indexed by (see HashToSolutions): the first two decision
  // variables when the first solution was added.
  HashToSolutions::IndexVariables indexVariables;
  bool indexVariablesChosen = false;

 private:
  // Buckets are made by add on first use, in the order their hash values first came, and never
  // removed. A deque keeps every element where it is as it grows at its end, and makes its
  // elements a block at a time (no node of a map for each, nor a rehash of them all as the
  // number grows); the table below is the only look-up.
  std::deque<HashToSolutions> buckets;
  // The buckets by hash value in an open-addressing table (a power-of-two number of slots, at
  // most half of them used, linear probing), so that a duplicate query finds its bucket with
  // one multiplication and, mostly, one read. The slots point into `buckets`, whose elements
  // stay where they are; an array is therefore not copied.
  struct BucketSlot {
    std::int32_t hashValue = 0;
    HashToSolutions* bucket = nullptr;  // none: the slot is free
  };
  std::size_t slotOf(std::int32_t hashValue) const;
  HashToSolutions* findBucket(std::int32_t hashValue) const;
  // Files a new bucket, growing the table first when it would be more than half full.
  void addBucket(std::int32_t hashValue, HashToSolutions& bucket);
  void placeBucket(const BucketSlot& entry);
  std::vector<BucketSlot> bucketSlots;
  unsigned slotBits = 0;
};

}  // namespace vantorel
