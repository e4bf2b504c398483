// A duplicate-detection bucket and its index by the key variable's value.
#include "solution/HashToSolutions.h"

#include <algorithm>
#include <cmath>

#include "model/CVantorelVariable.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52
constexpr double kSmallestNormal = 2.2250738585072014e-308;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The fewest solutions a bucket indexes (below, a query scans them).
constexpr std::size_t kFewestToIndex = 4;
// The fewest recent index entries that are merged into the sorted ones.
constexpr std::size_t kFewestToMerge = 8;

// Solution::isEqual's test with the variables' positions and allowed differences taken out of
// the variable list once per query: two value arrays are equal when no decision variable's
// values differ by more than it allows (a NaN difference does not make them unequal).
class EqualityTest {
 public:
  struct Term {
    std::size_t at;
    double allowed;
  };

  // Room for capacity terms; size of them are tested (all of them unless size is lowered).
  explicit EqualityTest(std::size_t capacity) : size(capacity) {
    if (capacity > kInline) spilled_.resize(capacity);
    terms = capacity > kInline ? spilled_.data() : inline_;
  }
  EqualityTest(const EqualityTest&) = delete;
  EqualityTest& operator=(const EqualityTest&) = delete;

  bool holds(const double* mine, const double* theirs) const {
    for (std::size_t k = 0; k < size; ++k) {
      if (std::fabs(theirs[terms[k].at] - mine[terms[k].at]) > terms[k].allowed) return false;
    }
    return true;
  }

  Term* terms;
  std::size_t size;

 private:
  static constexpr std::size_t kInline = 32;
  Term inline_[kInline];
  std::vector<Term> spilled_;
};

}  // namespace

void HashToSolutions::add(const std::shared_ptr<Solution>& solution, IndexVariables index) {
  const std::size_t position = m_solutions.size();
  m_solutions.push_back(solution);
  fewestValues = std::min(fewestValues, solution->varValues.size());
  if (!indexed) return;
  if (!indexBuilt) {
    // A small bucket is scanned; the index is built when the bucket has grown enough to pay
    // for it, with every solution the bucket holds then.
    if (m_solutions.size() < kFewestToIndex) return;
    indexBuilt = true;
    for (std::size_t at = 0; at < m_solutions.size() && indexed; ++at) addToIndex(at, index);
    return;
  }
  addToIndex(position, index);
}

void HashToSolutions::addToIndex(std::size_t position, IndexVariables index) {
  const std::vector<double>& values = m_solutions[position]->varValues;
  if (index.key < 0 || static_cast<std::size_t>(index.key) >= values.size() ||
      position >= std::numeric_limits<std::uint32_t>::max()) {
    // Queries scan from now on: the index and its copies are not read again.
    indexed = false;
    byKey = {};
    recentByKey = {};
    nanKeyed = {};
    return;
  }
  if (position == 0) rowLength = values.size();
  const auto at = static_cast<std::uint32_t>(position);
  const double key = values[static_cast<std::size_t>(index.key)];
  const bool hasSecond = index.second >= 0 && static_cast<std::size_t>(index.second) < values.size();
  // Positions only grow: the NaN-keyed entries stay in ascending order.
  Entries& to = std::isnan(key) ? nanKeyed : recentByKey;
  to.entries.push_back({key, hasSecond ? values[static_cast<std::size_t>(index.second)] : kNaN, at});
  const std::size_t copied = std::min(values.size(), rowLength);
  to.rows.insert(to.rows.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(copied));
  to.rows.resize(to.rows.size() + (rowLength - copied), kNaN);
  // A merge moves every entry above the smallest recent key once; waiting for about the
  // square root of the index's size balances that against the queries' tests of the recent
  // entries, which are not narrowed by their key.
  const std::size_t waiting = recentByKey.entries.size();
  if (waiting >= kFewestToMerge && waiting * waiting >= byKey.entries.size()) mergeRecent();
}

void HashToSolutions::mergeRecent() {
  const std::vector<KeyedPosition>& recent = recentByKey.entries;
  std::vector<std::uint32_t>& order = mergeOrder;
  order.resize(recent.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return recent[a] < recent[b]; });
  // Merge from the back into the grown arrays: before each recent entry, from the largest
  // down, the sorted entries above it move up as one block with their rows.
  std::vector<KeyedPosition>& entries = byKey.entries;
  std::vector<double>& rows = byKey.rows;
  const auto rowAt = [&](std::vector<double>& of, std::size_t at) {
    return of.begin() + static_cast<std::ptrdiff_t>(at * rowLength);
  };
  std::size_t from = entries.size();
  entries.resize(from + order.size());
  rows.resize(entries.size() * rowLength);
  std::size_t to = entries.size();
  for (std::size_t waiting = order.size(); waiting > 0; --waiting) {
    const std::uint32_t next = order[waiting - 1];
    const auto above =
        std::upper_bound(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(from), recent[next]);
    const auto start = static_cast<std::size_t>(above - entries.begin());
    std::copy_backward(above, entries.begin() + static_cast<std::ptrdiff_t>(from),
                       entries.begin() + static_cast<std::ptrdiff_t>(to));
    std::copy_backward(rowAt(rows, start), rowAt(rows, from), rowAt(rows, to));
    to -= from - start;
    from = start;
    --to;
    entries[to] = recent[next];
    std::copy_n(rowAt(recentByKey.rows, next), rowLength, rowAt(rows, to));
  }
  recentByKey.entries.clear();
  recentByKey.rows.clear();
}

void HashToSolutions::Entries::remove(std::uint32_t position, std::size_t rowLength) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const KeyedPosition& entry) { return entry.position == position; });
  if (it != entries.end()) {
    const auto row = rows.begin() + (it - entries.begin()) * static_cast<std::ptrdiff_t>(rowLength);
    rows.erase(row, row + static_cast<std::ptrdiff_t>(rowLength));
    entries.erase(it);
  }
  for (KeyedPosition& entry : entries) {
    if (entry.position > position) --entry.position;
  }
}

void HashToSolutions::remove(const Solution& solution) {
  const auto it = std::find_if(m_solutions.begin(), m_solutions.end(),
                               [&](const std::shared_ptr<Solution>& s) { return s->equals(solution); });
  if (it == m_solutions.end()) return;
  const auto removed = static_cast<std::uint32_t>(it - m_solutions.begin());
  m_solutions.erase(it);
  if (!indexed || !indexBuilt) return;
  // The order by key and position stays as it was.
  for (Entries* group : {&byKey, &recentByKey, &nanKeyed}) group->remove(removed, rowLength);
}

std::shared_ptr<Solution> HashToSolutions::scanForEqual(const Solution& candidate, double tolerance) const {
  for (const auto& stored : m_solutions) {
    if (candidate.isEqual(*stored, tolerance)) return stored;
  }
  return nullptr;
}

std::shared_ptr<Solution> HashToSolutions::findEqual(
    const Solution& candidate, double tolerance, IndexVariables index,
    const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables) const {
  if (m_solutions.empty()) return nullptr;
  // The index answers only when isEqual would read the key variable and could read every value
  // it reads without an out-of-range error, so that skipping a solution changes nothing else.
  // Meanwhile the test is prepared: for each decision variable its position and the largest
  // difference it allows, the same product isEqual computes.
  EqualityTest test(decisionVariables.size());
  const CVantorelVariable* key = nullptr;
  const CVantorelVariable* second = nullptr;
  std::size_t valuesRead = 0;
  for (std::size_t k = 0; k < decisionVariables.size(); ++k) {
    const CVantorelVariable& variable = *decisionVariables[k];
    if (variable.id < 0) return scanForEqual(candidate, tolerance);
    const auto at = static_cast<std::size_t>(variable.id);
    valuesRead = std::max(valuesRead, at + 1);
    if (variable.id == index.key) key = &variable;
    if (variable.id == index.second) second = &variable;
    test.terms[k] = {at, variable.varRange * tolerance};
  }
  if (!indexed || !indexBuilt || key == nullptr || valuesRead > fewestValues ||
      valuesRead > candidate.varValues.size())
    return scanForEqual(candidate, tolerance);
  const double* mine = candidate.varValues.data();
  const double mineKey = mine[static_cast<std::size_t>(index.key)];
  const double allowedKey = key->varRange * tolerance;
  // The second variable's test reads the entry: a NaN there or in the candidate passes it, as
  // in isEqual. Without the second variable among the decision variables it is left out.
  const double mineSecond = second != nullptr ? mine[static_cast<std::size_t>(index.second)] : kNaN;
  const double allowedSecond = second != nullptr ? second->varRange * tolerance : kNaN;
  if (!std::isfinite(mineKey) || !std::isfinite(allowedKey)) return scanForEqual(candidate, tolerance);
  // The entries of the key's window have passed the terms of the key and the second variable
  // already (the same difference against the same allowed product, on the value the entry
  // holds, which is the solution's): the test of the rest leaves those two terms out.
  EqualityTest rest(decisionVariables.size());
  rest.size = 0;
  for (std::size_t k = 0; k < decisionVariables.size(); ++k) {
    const CVantorelVariable* variable = decisionVariables[k].get();
    if (variable != key && variable != second) rest.terms[rest.size++] = test.terms[k];
  }

  // isEqual keeps a stored value t of the key variable when fabs(t - mine) <= allowed after
  // rounding (or the difference is NaN, only for a NaN t here, mine and allowed being finite).
  // Rounding is monotone with a relative error of at most 2^-53, so such a finite t lies within
  // allowed * (1 + 2^-52) + 2^-1074 of mine. The reach below exceeds that by more than the
  // rounding of its own terms and of the window's ends (2^-50 of allowed, 8 * 2^-52 of mine,
  // the smallest normal number for the subnormal range). Each entry of the window is then
  // tested exactly: first its key and second value, then the other decision variables.
  const double reach =
      std::fabs(allowedKey) * (1.0 + 4.0 * kEpsilon) + 8.0 * std::fabs(mineKey) * kEpsilon + kSmallestNormal;
  const double low = mineKey - reach;
  const double high = mineKey + reach;
  std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
  const auto testEntries = [&](const Entries& group, std::size_t at, std::size_t end) {
    for (; at < end; ++at) {
      const KeyedPosition& entry = group.entries[at];
      // The second variable's term first: within the window it rejects most entries, and the
      // key's term rejects only near the window's ends.
      if (std::fabs(entry.second - mineSecond) > allowedSecond || entry.position >= first ||
          std::fabs(entry.key - mineKey) > allowedKey)
        continue;
      if (rest.holds(mine, group.rowOf(at, rowLength))) first = entry.position;
    }
  };
  const std::vector<KeyedPosition>& sorted = byKey.entries;
  const auto windowBegin = std::lower_bound(sorted.begin(), sorted.end(), KeyedPosition{low, kNaN, 0});
  const auto windowEnd = std::partition_point(windowBegin, sorted.end(),
                                              [&](const KeyedPosition& entry) { return entry.key <= high; });
  testEntries(byKey, static_cast<std::size_t>(windowBegin - sorted.begin()),
              static_cast<std::size_t>(windowEnd - sorted.begin()));
  // The recent entries are tested exactly whatever their key: outside the window they fail.
  testEntries(recentByKey, 0, recentByKey.entries.size());
  for (std::size_t at = 0; at < nanKeyed.entries.size(); ++at) {
    const std::uint32_t position = nanKeyed.entries[at].position;
    if (position >= first) break;
    if (test.holds(mine, nanKeyed.rowOf(at, rowLength))) {
      first = position;
      break;
    }
  }
  return first == std::numeric_limits<std::uint32_t>::max() ? nullptr : m_solutions[first];
}

}  // namespace vantorel
