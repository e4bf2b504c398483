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
  const std::vector<double>& values = solution->varValues;
  if (index.key < 0 || static_cast<std::size_t>(index.key) >= values.size() ||
      position >= std::numeric_limits<std::uint32_t>::max()) {
    // Queries scan from now on: the copies are not read again.
    indexed = false;
    rows = {};
    return;
  }
  if (position == 0) rowLength = values.size();
  const std::size_t copied = std::min(values.size(), rowLength);
  rows.insert(rows.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(copied));
  rows.resize(rows.size() + (rowLength - copied), kNaN);
  const auto at = static_cast<std::uint32_t>(position);
  const double key = values[static_cast<std::size_t>(index.key)];
  if (std::isnan(key)) {
    nanKeyed.push_back(at);  // positions only grow: the list stays ascending
    return;
  }
  const bool hasSecond = index.second >= 0 && static_cast<std::size_t>(index.second) < values.size();
  recentByKey.push_back({key, hasSecond ? values[static_cast<std::size_t>(index.second)] : kNaN, at});
  // A merge moves every entry above the smallest recent key once; waiting for about the
  // square root of the index's size balances that against the queries' reads of the recent
  // entries one by one.
  if (recentByKey.size() >= kFewestToMerge && recentByKey.size() * recentByKey.size() >= byKey.size())
    mergeRecent();
}

void HashToSolutions::mergeRecent() {
  std::sort(recentByKey.begin(), recentByKey.end());
  // Merge from the back into the grown array: each entry moves at most once.
  std::size_t from = byKey.size();
  std::size_t recent = recentByKey.size();
  byKey.resize(from + recent);
  std::size_t to = byKey.size();
  while (recent > 0) {
    if (from > 0 && recentByKey[recent - 1] < byKey[from - 1]) {
      byKey[--to] = byKey[--from];
    } else {
      byKey[--to] = recentByKey[--recent];
    }
  }
  recentByKey.clear();
}

void HashToSolutions::remove(const Solution& solution) {
  const auto it = std::find_if(m_solutions.begin(), m_solutions.end(),
                               [&](const std::shared_ptr<Solution>& s) { return s->equals(solution); });
  if (it == m_solutions.end()) return;
  const auto removed = static_cast<std::uint32_t>(it - m_solutions.begin());
  m_solutions.erase(it);
  if (!indexed) return;
  // Drop the removed entry and its copy and close the gap in the positions after it; the
  // order by key and position stays as it was.
  for (std::vector<KeyedPosition>* entries : {&byKey, &recentByKey}) {
    std::erase_if(*entries, [&](const KeyedPosition& entry) { return entry.position == removed; });
    for (KeyedPosition& entry : *entries) {
      if (entry.position > removed) --entry.position;
    }
  }
  std::erase(nanKeyed, removed);
  for (std::uint32_t& position : nanKeyed) {
    if (position > removed) --position;
  }
  const auto row = rows.begin() + static_cast<std::ptrdiff_t>(removed * rowLength);
  rows.erase(row, row + static_cast<std::ptrdiff_t>(rowLength));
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
  if (!indexed || key == nullptr || valuesRead > fewestValues || valuesRead > candidate.varValues.size())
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
  const double* const copies = rows.data();
  const auto passes = [&](const KeyedPosition& entry) {
    return entry.position < first && !(std::fabs(entry.key - mineKey) > allowedKey) &&
           !(std::fabs(entry.second - mineSecond) > allowedSecond) &&
           rest.holds(mine, copies + entry.position * rowLength);
  };
  auto entry = std::lower_bound(byKey.begin(), byKey.end(), KeyedPosition{low, kNaN, 0});
  for (; entry != byKey.end() && entry->key <= high; ++entry) {
    if (passes(*entry)) first = entry->position;
  }
  // The recent entries are tested exactly whatever their key: outside the window they fail.
  for (const KeyedPosition& recent : recentByKey) {
    if (passes(recent)) first = recent.position;
  }
  for (const std::uint32_t position : nanKeyed) {
    if (position >= first) break;
    if (test.holds(mine, copies + position * rowLength)) {
      first = position;
      break;
    }
  }
  return first == std::numeric_limits<std::uint32_t>::max() ? nullptr : m_solutions[first];
}

}  // namespace vantorel
