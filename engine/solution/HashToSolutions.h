// One duplicate-detection bucket of a solution array: the solutions that were added with the
// same duplicate hash, in insertion order, and beside them an index of the bucket by one
// decision variable's value (the key variable, the same for every bucket of the array), so
// that a duplicate query tests only the solutions whose key value lies near the candidate's.
// Many candidates share a hash code (the code of continuous variables is coarse), so a
// bucket can hold hundreds of solutions.
//
// The index only narrows the search: every solution it offers is tested with the comparison
// of Solution::isEqual as before, and the answer is the first equal solution in insertion
// order, exactly the one a scan of m_solutions finds. Where the index cannot be sure of that
// (the key variable is not among the decision variables the test reads, a value is not finite,
// a variable id lies outside some solution's values) the bucket is scanned in order as before.
//
// A bucket of fewer than four solutions is scanned; its index is built, with every solution
// it holds, when the fourth is added.
//
// The index keeps a copy of each solution's values, taken when it is added, beside its index
// entry and in the same order, and tests those copies instead of reading each solution through
// its pointer: a query reads the copies of a window of entries one after the other, where the
// solutions lie all over the heap. This relies on a stored solution's decision values not
// changing while a list holds it (it is locked, and its bucket and index entry depend on them
// too). The engine does not write them: the gathering of replications writes output
// variables only, and a solution moved between lists is removed (with its copy) and added
// again (copied afresh). A client can: a second submission of an evaluated solution sets its
// value lines on the stored solution. The bucket, chosen by the hash code at insertion, and
// the copies then both keep the values the solution was evaluated with.
//
// Before its row, a query reads an entry's filter columns: six of its values other than the
// key (the second variable's first), rounded to float so that a column of them takes half the
// memory. The filter compares the floats with bounds that the float of every value passing
// isEqual's term lies within (rounding to float is monotone), so it may let entries through
// whose row then fails but never stops one that passes. The row decides, with the doubles and
// isEqual's own comparison of each value.
//
// Where the processor has AVX2, a query tests the entries of the key's window eight at a time:
// their positions against the lowest passing one found so far, then their filter columns, then
// the row of each entry left, four values at a time. The answer is the lowest position that
// passes every test, whatever order the entries and tests are taken in, so it is the
// one-at-a-time answer.
//
// A query that only needs some equal solution (DuplicateAnswer::Any: the callers that ask
// whether a candidate is a duplicate) skips the positions and stops at the first entry whose
// row passes: the recent entries first (candidates are mostly made near the latest
// solutions), then the key's window from the candidate's key up, then the rest of the window.
// Near the optimum many stored solutions equal the candidate, so this ends such a query after
// a fraction of the window; a query that finds none tests the same entries as before.
//
// Threads: no lock; guarded by the lock of the store that owns the array (m_solutions, the
// index, the copies and vectorQueries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "solution/DuplicateAnswer.h"

namespace vantorel {

class CVantorelVariable;
class Solution;

class HashToSolutions {
 public:
  // The ids of the variables a bucket is indexed by: the key and the second variable (-1 when
  // there is none).
  struct IndexVariables {
    std::int32_t key = -1;
    std::int32_t second = -1;
  };

  // Appends the solution and indexes it under its values of the index variables (no index
  // entry for a key id that is negative or outside its values: queries then scan).
  void add(const std::shared_ptr<Solution>& solution, IndexVariables index);
  // Takes the first solution equal to this one (by identity) out, with its index entry;
  // nothing happens when there is none.
  void remove(const Solution& solution);
  // The first solution of the bucket, in insertion order, that candidate.isEqual within the
  // tolerance, or none; decisionVariables are the variables isEqual reads, index the ids the
  // bucket was indexed by. With DuplicateAnswer::Any, one of the solutions the candidate
  // isEqual, or none exactly when the first-in-order answer is none: the index stops at the
  // first it meets, where a scan of the bucket (which raises where isEqual raises) still takes
  // them in insertion order.
  std::shared_ptr<Solution> findEqual(
      const Solution& candidate, double tolerance, IndexVariables index,
      const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables,
      DuplicateAnswer answer = DuplicateAnswer::First) const;

  std::vector<std::shared_ptr<Solution>> m_solutions;
  // Whether queries of the index test four entries at a time with AVX2 instructions (where the
  // processor has them) or one at a time; both give the same answer. Tests switch it off to
  // check the one-at-a-time path on any machine.
  bool vectorQueries = vectorQueriesSupported();
  static bool vectorQueriesSupported();
  // What a query compares an entry with (defined with the query).
  struct Query;
  // The number of an entry's values a query tests before its row.
  static constexpr std::size_t kFilterColumns = 6;

 private:
  // Index entries by columns (key, filter values as float, position in m_solutions; a filter
  // value is NaN where the row has no value there) with the copies of their solutions' values
  // beside them, one row of rowStride values per entry, in the entries' order.
  struct Entries {
    std::vector<double> keys;
    std::vector<float> filters[kFilterColumns];
    std::vector<std::uint32_t> positions;
    std::vector<double> rows;
    std::size_t size() const { return positions.size(); }
    const double* rowOf(std::size_t at, std::size_t rowStride) const { return rows.data() + at * rowStride; }
    void clear();
    // Drops the entry of that position with its row and closes the gap in the positions after it.
    void remove(std::uint32_t position, std::size_t rowStride);
  };
  // The first equal solution by a scan in insertion order.
  std::shared_ptr<Solution> scanForEqual(const Solution& candidate, double tolerance) const;
  // Files the solution at that position in the index (or ends the index, see indexed).
  void addToIndex(std::size_t position, IndexVariables index);
  // Sorts the recent entries into byKey.
  void mergeRecent();
  // Lowers first to the smallest position among the group's entries [at, end) that pass the
  // query's test and lie below it; keyed when their keys may lie outside the key's window. With
  // Any (and first kNoPosition), sets first to the position of the first entry that passes.
  template <bool Any>
  void testEntries(const Entries& group, std::size_t at, std::size_t end, bool keyed, const Query& query,
                   std::uint32_t& first) const;

  // The index's entries, made when the index is built (most buckets stay below the size at
  // which they are indexed, and this keeps them small) and dropped when the bucket is scanned
  // from then on.
  struct Groups {
    // Entries with a number as key, by key and then position, but for the latest ones: those
    // wait in recentByKey (in insertion order) until there are enough of them to merge at
    // once, so that an insertion does not move the entries after it one by one.
    Entries byKey;
    Entries recentByKey;
    std::vector<std::uint32_t> mergeOrder;  // the merge's work list, kept for its capacity
    // The solutions whose key value is NaN (every candidate must test them: a NaN difference
    // does not make two values unequal), by ascending position.
    Entries nanKeyed;
  };
  std::unique_ptr<Groups> groups;
  // While indexed, each entry's row holds the values of its solution as they were when it was
  // added; rowLength is the number of values of the first solution, rowStride that rounded up
  // to a multiple of four (NaN after the values). A solution with fewer values has NaN after
  // its own, one with more its first rowLength: the queries read only ids below fewestValues.
  // The rows lie in the order a query reads them.
  std::size_t rowLength = 0;
  std::size_t rowStride = 0;
  // The row positions of the filter columns: the second variable's, then the lowest others but
  // the key's (rowStride where the row has no more values: the column then holds NaN, which
  // passes).
  std::size_t filterAt[kFilterColumns] = {};
  // Whether every solution of the bucket has an index entry and a copy of its values once
  // the index is built, and whether it is.
  bool indexed = true;
  bool indexBuilt = false;
  // The fewest values any solution of the bucket holds (isEqual reads up to the largest id).
  std::size_t fewestValues = std::numeric_limits<std::size_t>::max();
};

}  // namespace vantorel
