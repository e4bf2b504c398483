// A duplicate-detection bucket and its index by the key variable's value.
#include "solution/HashToSolutions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "model/CVantorelVariable.h"
#include "platform/CpuFeatures.h"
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
// No position found yet. Positions stay below it, so that they compare the same as signed
// 32-bit integers, which the vector test compares.
constexpr std::uint32_t kNoPosition = std::numeric_limits<std::int32_t>::max();
// Rows of up to this many values are compared without a heap buffer for the candidate's row.
constexpr std::size_t kInlineRow = 64;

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

struct HashToSolutions::Query {
  double mineKey;
  double allowedKey;
  double mineSecond;
  double allowedSecond;
  // Four at a time, the values of the third and fourth columns and what they allow (from the
  // row below).
  double mineThird;
  double allowedThird;
  double mineFourth;
  double allowedFourth;
  // One at a time: the candidate's values and the terms other than the key and the second.
  const double* mine;
  const EqualityTest* rest;
  // Four at a time: the candidate's values and each value's allowed difference by position in
  // a row (rowStride of each). A position that no decision variable reads allows +inf, which
  // no difference exceeds; a position that several read allows the least of theirs (NaN
  // allowances left out, as they never reject). So the row passes exactly when every term of
  // the full test passes.
  const double* mineRow;
  const double* allowedRow;
};

namespace {

// An index group's columns as the vector test reads them.
struct VectorGroup {
  const double* keys;
  const double* seconds;
  const double* thirds;
  const double* fourths;
  const std::uint32_t* positions;
  const double* rows;
  std::size_t rowStride;
};

#if defined(__x86_64__)

__attribute__((target("avx2"), always_inline)) inline __m256d absoluteDifference(__m256d a, __m256d b) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  return _mm256_and_pd(_mm256_sub_pd(a, b), magnitude);
}

// Per lane, whether the column's value differs from mine by more than allowed.
__attribute__((target("avx2"), always_inline)) inline __m256d fails(const double* column, __m256d mine,
                                                                    __m256d allowed) {
  return _mm256_cmp_pd(absoluteDifference(_mm256_loadu_pd(column), mine), allowed, _CMP_GT_OQ);
}

// Whether no value of the row differs from the candidate's by more than its position allows:
// fabs(theirs - mine) > allowed per lane, an unordered comparison (NaN) counting as not more.
// Chunks is the row's number of four values, or 0 for rowStride / 4 of them in a loop.
template <std::size_t Chunks>
__attribute__((target("avx2"), always_inline)) inline bool rowPassesAvx2(const double* row,
                                                                         const HashToSolutions::Query& query,
                                                                         std::size_t rowStride) {
  const std::size_t values = Chunks != 0 ? 4 * Chunks : rowStride;
  __m256d fails = _mm256_setzero_pd();
  for (std::size_t j = 0; j < values; j += 4) {
    const __m256d difference =
        absoluteDifference(_mm256_loadu_pd(row + j), _mm256_loadu_pd(query.mineRow + j));
    fails = _mm256_or_pd(fails, _mm256_cmp_pd(difference, _mm256_loadu_pd(query.allowedRow + j), _CMP_GT_OQ));
  }
  return _mm256_movemask_pd(fails) == 0;
}

// The smallest position below first among the entries [at, end) that pass the test (see
// Query), else first; four entries at a time, the last few one at a time.
template <std::size_t Chunks>
__attribute__((target("avx2"))) std::uint32_t lowestPassingAvx2(const VectorGroup& group, std::size_t at,
                                                                std::size_t end,
                                                                const HashToSolutions::Query& query,
                                                                std::uint32_t first) {
  const double* keys = group.keys;
  const double* seconds = group.seconds;
  const std::uint32_t* positions = group.positions;
  const __m256d mineKey = _mm256_set1_pd(query.mineKey);
  const __m256d allowedKey = _mm256_set1_pd(query.allowedKey);
  const __m256d mineSecond = _mm256_set1_pd(query.mineSecond);
  const __m256d allowedSecond = _mm256_set1_pd(query.allowedSecond);
  const __m256d mineThird = _mm256_set1_pd(query.mineThird);
  const __m256d allowedThird = _mm256_set1_pd(query.allowedThird);
  const __m256d mineFourth = _mm256_set1_pd(query.mineFourth);
  const __m256d allowedFourth = _mm256_set1_pd(query.allowedFourth);
  for (; at + 4 <= end; at += 4) {
    const __m256d anyFails = _mm256_or_pd(
        _mm256_or_pd(fails(seconds + at, mineSecond, allowedSecond), fails(keys + at, mineKey, allowedKey)),
        _mm256_or_pd(fails(group.thirds + at, mineThird, allowedThird),
                     fails(group.fourths + at, mineFourth, allowedFourth)));
    auto passing = static_cast<unsigned>(~_mm256_movemask_pd(anyFails)) & 0xFu;
    if (passing == 0) continue;
    // Positions and first are below 2^31: the signed comparison is the unsigned one.
    const __m128i below = _mm_cmplt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + at)),
                                          _mm_set1_epi32(static_cast<std::int32_t>(first)));
    passing &= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(below)));
    while (passing != 0) {
      const std::size_t entry = at + static_cast<std::size_t>(__builtin_ctz(passing));
      passing &= passing - 1;
      // first may have been lowered by an entry of the same four.
      if (positions[entry] < first &&
          rowPassesAvx2<Chunks>(group.rows + entry * group.rowStride, query, group.rowStride))
        first = positions[entry];
    }
  }
  for (; at < end; ++at) {
    if (std::fabs(seconds[at] - query.mineSecond) > query.allowedSecond || positions[at] >= first ||
        std::fabs(keys[at] - query.mineKey) > query.allowedKey)
      continue;
    if (rowPassesAvx2<Chunks>(group.rows + at * group.rowStride, query, group.rowStride))
      first = positions[at];
  }
  return first;
}

// The position of the first of the entries (by ascending position) below first whose row
// passes, else first.
template <std::size_t Chunks>
__attribute__((target("avx2"))) std::uint32_t firstRowPassingAvx2(const VectorGroup& group, std::size_t end,
                                                                  const HashToSolutions::Query& query,
                                                                  std::uint32_t first) {
  for (std::size_t at = 0; at < end && group.positions[at] < first; ++at) {
    if (rowPassesAvx2<Chunks>(group.rows + at * group.rowStride, query, group.rowStride))
      return group.positions[at];
  }
  return first;
}

// The variants by the rows' number of four values: up to 16 values unrolled.
std::uint32_t lowestPassingVector(const VectorGroup& group, std::size_t at, std::size_t end,
                                  const HashToSolutions::Query& query, std::uint32_t first) {
  switch (group.rowStride) {
    case 4:
      return lowestPassingAvx2<1>(group, at, end, query, first);
    case 8:
      return lowestPassingAvx2<2>(group, at, end, query, first);
    case 12:
      return lowestPassingAvx2<3>(group, at, end, query, first);
    case 16:
      return lowestPassingAvx2<4>(group, at, end, query, first);
    default:
      return lowestPassingAvx2<0>(group, at, end, query, first);
  }
}

std::uint32_t firstRowPassingVector(const VectorGroup& group, std::size_t end,
                                    const HashToSolutions::Query& query, std::uint32_t first) {
  switch (group.rowStride) {
    case 4:
      return firstRowPassingAvx2<1>(group, end, query, first);
    case 8:
      return firstRowPassingAvx2<2>(group, end, query, first);
    case 12:
      return firstRowPassingAvx2<3>(group, end, query, first);
    case 16:
      return firstRowPassingAvx2<4>(group, end, query, first);
    default:
      return firstRowPassingAvx2<0>(group, end, query, first);
  }
}

#else

std::uint32_t lowestPassingVector(const VectorGroup&, std::size_t, std::size_t, const HashToSolutions::Query&,
                                  std::uint32_t first) {
  return first;
}

std::uint32_t firstRowPassingVector(const VectorGroup&, std::size_t, const HashToSolutions::Query&,
                                    std::uint32_t first) {
  return first;
}

#endif

}  // namespace

bool HashToSolutions::vectorQueriesSupported() {
  return cpuHasAvx2();
}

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
    groups = std::make_unique<Groups>();
    for (std::size_t at = 0; at < m_solutions.size() && indexed; ++at) addToIndex(at, index);
    return;
  }
  addToIndex(position, index);
}

void HashToSolutions::Entries::clear() {
  keys.clear();
  seconds.clear();
  thirds.clear();
  fourths.clear();
  positions.clear();
  rows.clear();
}

void HashToSolutions::addToIndex(std::size_t position, IndexVariables index) {
  const std::vector<double>& values = m_solutions[position]->varValues;
  if (index.key < 0 || static_cast<std::size_t>(index.key) >= values.size() || position >= kNoPosition) {
    // Queries scan from now on: the index and its copies are not read again.
    indexed = false;
    groups.reset();
    return;
  }
  if (position == 0) {
    rowLength = values.size();
    rowStride = (rowLength + 3) / 4 * 4;
    std::size_t next = 0;
    for (std::size_t& at : filterAt) {
      while (next < rowLength && (next == static_cast<std::size_t>(index.key) ||
                                  static_cast<std::int64_t>(next) == std::int64_t{index.second}))
        ++next;
      at = next < rowLength ? next++ : rowStride;
    }
  }
  const auto at = static_cast<std::uint32_t>(position);
  const double key = values[static_cast<std::size_t>(index.key)];
  const bool hasSecond = index.second >= 0 && static_cast<std::size_t>(index.second) < values.size();
  // Positions only grow: the NaN-keyed entries stay in ascending order.
  Groups& g = *groups;
  Entries& to = std::isnan(key) ? g.nanKeyed : g.recentByKey;
  to.keys.push_back(key);
  to.seconds.push_back(hasSecond ? values[static_cast<std::size_t>(index.second)] : kNaN);
  to.positions.push_back(at);
  for (const std::size_t column : {0, 1}) {
    const std::size_t from = filterAt[column];
    (column == 0 ? to.thirds : to.fourths)
        .push_back(from < values.size() && from < rowLength ? values[from] : kNaN);
  }
  const std::size_t copied = std::min(values.size(), rowLength);
  to.rows.insert(to.rows.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(copied));
  to.rows.resize(to.rows.size() + (rowStride - copied), kNaN);
  // A merge moves every entry above the smallest recent key once; waiting for about the
  // square root of the index's size balances that against the queries' tests of the recent
  // entries, which are not narrowed by their key.
  const std::size_t waiting = g.recentByKey.size();
  if (waiting >= kFewestToMerge && waiting * waiting >= g.byKey.size()) mergeRecent();
}

void HashToSolutions::mergeRecent() {
  Groups& g = *groups;
  const Entries& recent = g.recentByKey;
  // (key, position) of an entry is below another's.
  const auto below = [](double key, std::uint32_t position, double otherKey, std::uint32_t otherPosition) {
    return key < otherKey || (key == otherKey && position < otherPosition);
  };
  std::vector<std::uint32_t>& order = g.mergeOrder;
  order.resize(recent.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return below(recent.keys[a], recent.positions[a], recent.keys[b], recent.positions[b]);
  });
  // Merge from the back into the grown arrays: before each recent entry, from the largest
  // down, the sorted entries above it move up as one block with their rows.
  Entries& sorted = g.byKey;
  std::size_t from = sorted.size();
  const std::size_t grown = from + order.size();
  sorted.keys.resize(grown);
  sorted.seconds.resize(grown);
  sorted.thirds.resize(grown);
  sorted.fourths.resize(grown);
  sorted.positions.resize(grown);
  sorted.rows.resize(grown * rowStride);
  const auto moveUp = [](auto& column, std::size_t begin, std::size_t end, std::size_t to,
                         std::size_t width) {
    std::copy_backward(column.begin() + static_cast<std::ptrdiff_t>(begin * width),
                       column.begin() + static_cast<std::ptrdiff_t>(end * width),
                       column.begin() + static_cast<std::ptrdiff_t>(to * width));
  };
  std::size_t to = grown;
  for (std::size_t waiting = order.size(); waiting > 0; --waiting) {
    const std::uint32_t next = order[waiting - 1];
    const double key = recent.keys[next];
    const std::uint32_t position = recent.positions[next];
    // The first sorted entry above the recent one.
    std::size_t start = 0;
    for (std::size_t end = from; start < end;) {
      const std::size_t middle = start + (end - start) / 2;
      if (below(key, position, sorted.keys[middle], sorted.positions[middle])) {
        end = middle;
      } else {
        start = middle + 1;
      }
    }
    moveUp(sorted.keys, start, from, to, 1);
    moveUp(sorted.seconds, start, from, to, 1);
    moveUp(sorted.thirds, start, from, to, 1);
    moveUp(sorted.fourths, start, from, to, 1);
    moveUp(sorted.positions, start, from, to, 1);
    moveUp(sorted.rows, start, from, to, rowStride);
    to -= from - start;
    from = start;
    --to;
    sorted.keys[to] = key;
    sorted.seconds[to] = recent.seconds[next];
    sorted.thirds[to] = recent.thirds[next];
    sorted.fourths[to] = recent.fourths[next];
    sorted.positions[to] = position;
    std::copy_n(recent.rowOf(next, rowStride), rowStride,
                sorted.rows.begin() + static_cast<std::ptrdiff_t>(to * rowStride));
  }
  g.recentByKey.clear();
}

void HashToSolutions::Entries::remove(std::uint32_t position, std::size_t rowStride) {
  const auto it = std::find(positions.begin(), positions.end(), position);
  if (it != positions.end()) {
    const auto at = it - positions.begin();
    const auto row = rows.begin() + at * static_cast<std::ptrdiff_t>(rowStride);
    rows.erase(row, row + static_cast<std::ptrdiff_t>(rowStride));
    keys.erase(keys.begin() + at);
    seconds.erase(seconds.begin() + at);
    thirds.erase(thirds.begin() + at);
    fourths.erase(fourths.begin() + at);
    positions.erase(it);
  }
  for (std::uint32_t& other : positions) {
    if (other > position) --other;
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
  Groups& g = *groups;
  for (Entries* group : {&g.byKey, &g.recentByKey, &g.nanKeyed}) group->remove(removed, rowStride);
}

std::shared_ptr<Solution> HashToSolutions::scanForEqual(const Solution& candidate, double tolerance) const {
  for (const auto& stored : m_solutions) {
    if (candidate.isEqual(*stored, tolerance)) return stored;
  }
  return nullptr;
}

void HashToSolutions::testEntries(const Entries& group, std::size_t at, std::size_t end, const Query& query,
                                  std::uint32_t& first) const {
  if (vectorQueries) {
    const VectorGroup columns{group.keys.data(),
                              group.seconds.data(),
                              group.thirds.data(),
                              group.fourths.data(),
                              group.positions.data(),
                              group.rows.data(),
                              rowStride};
    first = lowestPassingVector(columns, at, end, query, first);
    return;
  }
  for (; at < end; ++at) {
    // The second variable's term first: within the window it rejects most entries, and the
    // key's term rejects only near the window's ends.
    if (std::fabs(group.seconds[at] - query.mineSecond) > query.allowedSecond ||
        group.positions[at] >= first || std::fabs(group.keys[at] - query.mineKey) > query.allowedKey)
      continue;
    if (query.rest->holds(query.mine, group.rowOf(at, rowStride))) first = group.positions[at];
  }
}

std::shared_ptr<Solution> HashToSolutions::findEqual(
    const Solution& candidate, double tolerance, IndexVariables index,
    const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables) const {
  if (m_solutions.empty()) return nullptr;
  // The index answers only when isEqual would read the key variable and could read every value
  // it reads without an out-of-range error, so that skipping a solution changes nothing else.
  // Meanwhile the test is prepared from each decision variable's position and the largest
  // difference it allows, the same product isEqual computes: one at a time as a list of terms,
  // four at a time as the allowances by row position (see Query).
  const bool vector = vectorQueries && indexed && indexBuilt;
  EqualityTest test(vector ? 0 : decisionVariables.size());
  double inlineRows[2 * kInlineRow];
  std::vector<double> spilledRows;
  double* mineRow = inlineRows;
  if (vector && rowStride > kInlineRow) {
    spilledRows.resize(2 * rowStride);
    mineRow = spilledRows.data();
  }
  double* allowedRow = vector ? mineRow + rowStride : nullptr;
  if (vector) std::fill(allowedRow, allowedRow + rowStride, std::numeric_limits<double>::infinity());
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
    const double allowed = variable.varRange * tolerance;
    if (!vector) {
      test.terms[k] = {at, allowed};
    } else if (at < rowStride && allowed < allowedRow[at]) {
      // The least allowance of the position; a NaN one never rejects and is left out. (A
      // position past the row reads past the values of some solution: the bucket is scanned.)
      allowedRow[at] = allowed;
    }
  }
  if (!indexed || !indexBuilt || key == nullptr || valuesRead > fewestValues ||
      valuesRead > candidate.varValues.size())
    return scanForEqual(candidate, tolerance);
  const double* mine = candidate.varValues.data();
  Query query{};
  query.mine = mine;
  query.mineKey = mine[static_cast<std::size_t>(index.key)];
  query.allowedKey = key->varRange * tolerance;
  // The second variable's test reads the entry: a NaN there or in the candidate passes it, as
  // in isEqual. Without the second variable among the decision variables it is left out.
  query.mineSecond = second != nullptr ? mine[static_cast<std::size_t>(index.second)] : kNaN;
  query.allowedSecond = second != nullptr ? second->varRange * tolerance : kNaN;
  if (!std::isfinite(query.mineKey) || !std::isfinite(query.allowedKey))
    return scanForEqual(candidate, tolerance);
  // One at a time, the entries of the key's window have passed the terms of the key and the
  // second variable already (the same difference against the same allowed product, on the
  // value the entry holds, which is the solution's): the test of the rest leaves those two
  // terms out. Four at a time, each row is tested in full.
  EqualityTest rest(vector ? 0 : decisionVariables.size());
  if (vector) {
    std::copy_n(mine, valuesRead, mineRow);
    std::fill(mineRow + valuesRead, mineRow + rowStride, 0.0);
    query.mineRow = mineRow;
    query.allowedRow = allowedRow;
    // A column the row lacks holds NaN, which passes whatever the candidate's value.
    const auto columnAt = [&](std::size_t at, const double* row) { return at < rowStride ? row[at] : 0.0; };
    query.mineThird = columnAt(filterAt[0], mineRow);
    query.allowedThird = columnAt(filterAt[0], allowedRow);
    query.mineFourth = columnAt(filterAt[1], mineRow);
    query.allowedFourth = columnAt(filterAt[1], allowedRow);
  } else {
    rest.size = 0;
    for (std::size_t k = 0; k < decisionVariables.size(); ++k) {
      const CVantorelVariable* variable = decisionVariables[k].get();
      if (variable != key && variable != second) rest.terms[rest.size++] = test.terms[k];
    }
    query.rest = &rest;
  }

  // isEqual keeps a stored value t of the key variable when fabs(t - mine) <= allowed after
  // rounding (or the difference is NaN, only for a NaN t here, mine and allowed being finite).
  // Rounding is monotone with a relative error of at most 2^-53, so such a finite t lies within
  // allowed * (1 + 2^-52) + 2^-1074 of mine. The reach below exceeds that by more than the
  // rounding of its own terms and of the window's ends (2^-50 of allowed, 8 * 2^-52 of mine,
  // the smallest normal number for the subnormal range). Each entry of the window is then
  // tested exactly: first its key and second value, then the other decision variables.
  const double reach = std::fabs(query.allowedKey) * (1.0 + 4.0 * kEpsilon) +
                       8.0 * std::fabs(query.mineKey) * kEpsilon + kSmallestNormal;
  const Groups& g = *groups;
  const std::vector<double>& keys = g.byKey.keys;
  const auto windowBegin = std::lower_bound(keys.begin(), keys.end(), query.mineKey - reach);
  const auto windowEnd = std::upper_bound(windowBegin, keys.end(), query.mineKey + reach);
  std::uint32_t first = kNoPosition;
  testEntries(g.byKey, static_cast<std::size_t>(windowBegin - keys.begin()),
              static_cast<std::size_t>(windowEnd - keys.begin()), query, first);
  // The recent entries are tested exactly whatever their key: outside the window they fail.
  testEntries(g.recentByKey, 0, g.recentByKey.size(), query, first);
  // The NaN-keyed entries by ascending position: the first whose row passes is the lowest.
  if (vector) {
    const VectorGroup columns{g.nanKeyed.keys.data(),
                              g.nanKeyed.seconds.data(),
                              g.nanKeyed.thirds.data(),
                              g.nanKeyed.fourths.data(),
                              g.nanKeyed.positions.data(),
                              g.nanKeyed.rows.data(),
                              rowStride};
    first = firstRowPassingVector(columns, g.nanKeyed.size(), query, first);
  } else {
    for (std::size_t at = 0; at < g.nanKeyed.size() && g.nanKeyed.positions[at] < first; ++at) {
      if (test.holds(mine, g.nanKeyed.rowOf(at, rowStride))) {
        first = g.nanKeyed.positions[at];
        break;
      }
    }
  }
  return first == kNoPosition ? nullptr : m_solutions[first];
}

}  // namespace vantorel
