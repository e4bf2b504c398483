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
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
// The fewest entries of a key window that a query for any equal solution tests from the
// candidate's key up first (a shorter one is tested from its start).
constexpr std::size_t kSplitWindow = 32;

// How far from mine a finite stored value t can lie and still pass fabs(t - mine) <= allowed
// after rounding, with room for the rounding of mine - reach and mine + reach themselves, for
// finite mine and allowed. Rounding is monotone with a relative error of at most 2^-53, so such
// a t lies within allowed * (1 + 2^-52) + 2^-1074 of mine. The reach exceeds that by more than
// the rounding of its own terms and of the bounds (2^-50 of allowed, 8 * 2^-52 of mine, the
// smallest normal number for the subnormal range).
double reachOf(double mine, double allowed) {
  return std::fabs(allowed) * (1.0 + 4.0 * kEpsilon) + 8.0 * std::fabs(mine) * kEpsilon + kSmallestNormal;
}

}  // namespace

struct HashToSolutions::Query {
  // Bounds of the key a passing entry holds (the recent entries test them; the sorted window
  // lies within them).
  double lowestKey;
  double highestKey;
  // Per filter column, bounds of the float a passing entry holds there: a value that passes
  // lies in [mine - reach, mine + reach], and rounding to float is monotone, so its float lies
  // between the floats of those bounds. A NaN column value lies outside no bounds, as a NaN
  // difference does not make two values unequal. Where the candidate's value or the allowance
  // is not finite the bounds are the infinities, which nothing lies outside of.
  float lowest[kFilterColumns];
  float highest[kFilterColumns];
  // The candidate's values and each value's allowed difference by position in a row (rowStride
  // of each). A position that no decision variable reads allows +inf, which no difference
  // exceeds; a position that several read allows the least of theirs (NaN allowances left out,
  // as they never reject). So a row passes exactly when every term of isEqual passes.
  const double* mineRow;
  const double* allowedRow;
};

namespace {

// An index group's columns as the queries read them.
struct VectorGroup {
  const double* keys;
  const float* filters[HashToSolutions::kFilterColumns];
  const std::uint32_t* positions;
  const double* rows;
  std::size_t rowStride;
};

// Whether no value of the row differs from the candidate's by more than its position allows.
bool rowPasses(const double* row, const HashToSolutions::Query& query, std::size_t rowStride) {
  for (std::size_t j = 0; j < rowStride; ++j) {
    if (std::fabs(row[j] - query.mineRow[j]) > query.allowedRow[j]) return false;
  }
  return true;
}

// Whether the entry's filter values (and its key, when Keyed) lie within the query's bounds.
template <bool Keyed>
bool filtersPass(const VectorGroup& group, std::size_t at, const HashToSolutions::Query& query) {
  for (std::size_t c = 0; c < HashToSolutions::kFilterColumns; ++c) {
    const float value = group.filters[c][at];
    if (value < query.lowest[c] || value > query.highest[c]) return false;
  }
  return !Keyed || !(group.keys[at] < query.lowestKey || group.keys[at] > query.highestKey);
}

// The smallest position below first among the entries [at, end) that pass the test, else first;
// one at a time. With Any, the position of the first entry that passes (first is then
// kNoPosition, which every position lies below).
template <bool Keyed, bool Any>
std::uint32_t lowestPassingScalar(const VectorGroup& group, std::size_t at, std::size_t end,
                                  const HashToSolutions::Query& query, std::uint32_t first) {
  for (; at < end; ++at) {
    if (group.positions[at] < first && filtersPass<Keyed>(group, at, query) &&
        rowPasses(group.rows + at * group.rowStride, query, group.rowStride)) {
      first = group.positions[at];
      if (Any) return first;
    }
  }
  return first;
}

#if defined(__x86_64__)

__attribute__((target("avx2"), always_inline)) inline __m256d absoluteDifference(__m256d a, __m256d b) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  return _mm256_and_pd(_mm256_sub_pd(a, b), magnitude);
}

// The row test of rowPasses, four values at a time: fabs(theirs - mine) > allowed per lane, an
// unordered comparison (NaN) counting as not more. Chunks is the row's number of four values,
// or 0 for rowStride / 4 of them in a loop.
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

// Per lane of four keys, whether the key lies outside the query's key bounds.
__attribute__((target("avx2"), always_inline)) inline unsigned keysOutside(const double* keys, __m256d lowest,
                                                                           __m256d highest) {
  const __m256d key = _mm256_loadu_pd(keys);
  return static_cast<unsigned>(_mm256_movemask_pd(
      _mm256_or_pd(_mm256_cmp_pd(key, lowest, _CMP_LT_OQ), _mm256_cmp_pd(key, highest, _CMP_GT_OQ))));
}

// lowestPassingScalar eight entries at a time, the last few one at a time: first their
// positions against first (an entry at or above it cannot lower it, and a block of eight such
// entries is not read further), then their filter columns, then the row of each entry left.
// The answer is the lowest position that passes every test, whatever order the entries and
// tests are taken in, so it is the one-at-a-time answer. With Any, the positions are not read
// and the first entry whose row passes ends the test (first is then kNoPosition).
template <std::size_t Chunks, bool Keyed, bool Any>
__attribute__((target("avx2"))) std::uint32_t lowestPassingAvx2(const VectorGroup& group, std::size_t at,
                                                                std::size_t end,
                                                                const HashToSolutions::Query& query,
                                                                std::uint32_t first) {
  const std::uint32_t* positions = group.positions;
  __m256 lowest[HashToSolutions::kFilterColumns];
  __m256 highest[HashToSolutions::kFilterColumns];
  for (std::size_t c = 0; c < HashToSolutions::kFilterColumns; ++c) {
    lowest[c] = _mm256_set1_ps(query.lowest[c]);
    highest[c] = _mm256_set1_ps(query.highest[c]);
  }
  const __m256d lowestKey = _mm256_set1_pd(query.lowestKey);
  const __m256d highestKey = _mm256_set1_pd(query.highestKey);
  for (; at + 8 <= end; at += 8) {
    unsigned passing = 0xff;
    if (!Any) {
      // Positions and first are below 2^31: the signed comparison is the unsigned one.
      const __m256i below =
          _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(first)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(positions + at)));
      passing = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(below)));
      if (passing == 0) continue;
    }
    __m256 outside = _mm256_setzero_ps();
    for (std::size_t c = 0; c < HashToSolutions::kFilterColumns; ++c) {
      const __m256 column = _mm256_loadu_ps(group.filters[c] + at);
      outside = _mm256_or_ps(outside, _mm256_or_ps(_mm256_cmp_ps(column, lowest[c], _CMP_LT_OQ),
                                                   _mm256_cmp_ps(column, highest[c], _CMP_GT_OQ)));
    }
    passing &= ~static_cast<unsigned>(_mm256_movemask_ps(outside));
    if (Keyed && passing != 0) {
      passing &= ~(keysOutside(group.keys + at, lowestKey, highestKey) |
                   keysOutside(group.keys + at + 4, lowestKey, highestKey) << 4);
    }
    while (passing != 0) {
      const std::size_t entry = at + static_cast<std::size_t>(__builtin_ctz(passing));
      passing &= passing - 1;
      // first may have been lowered by an entry of the same eight.
      if ((Any || positions[entry] < first) &&
          rowPassesAvx2<Chunks>(group.rows + entry * group.rowStride, query, group.rowStride)) {
        first = positions[entry];
        if (Any) return first;
      }
    }
  }
  for (; at < end; ++at) {
    if (positions[at] < first && filtersPass<Keyed>(group, at, query) &&
        rowPassesAvx2<Chunks>(group.rows + at * group.rowStride, query, group.rowStride)) {
      first = positions[at];
      if (Any) return first;
    }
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
template <bool Keyed, bool Any>
std::uint32_t lowestPassingVector(const VectorGroup& group, std::size_t at, std::size_t end,
                                  const HashToSolutions::Query& query, std::uint32_t first) {
  switch (group.rowStride) {
    case 4:
      return lowestPassingAvx2<1, Keyed, Any>(group, at, end, query, first);
    case 8:
      return lowestPassingAvx2<2, Keyed, Any>(group, at, end, query, first);
    case 12:
      return lowestPassingAvx2<3, Keyed, Any>(group, at, end, query, first);
    case 16:
      return lowestPassingAvx2<4, Keyed, Any>(group, at, end, query, first);
    default:
      return lowestPassingAvx2<0, Keyed, Any>(group, at, end, query, first);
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

template <bool Keyed, bool Any>
std::uint32_t lowestPassingVector(const VectorGroup& group, std::size_t at, std::size_t end,
                                  const HashToSolutions::Query& query, std::uint32_t first) {
  return lowestPassingScalar<Keyed, Any>(group, at, end, query, first);
}

std::uint32_t firstRowPassingVector(const VectorGroup& group, std::size_t end,
                                    const HashToSolutions::Query& query, std::uint32_t first) {
  for (std::size_t at = 0; at < end && group.positions[at] < first; ++at) {
    if (rowPasses(group.rows + at * group.rowStride, query, group.rowStride)) return group.positions[at];
  }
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
  for (std::vector<float>& column : filters) column.clear();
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
    // The second variable's position, then the lowest others but the key's.
    const auto isKey = [&](std::size_t at) { return at == static_cast<std::size_t>(index.key); };
    const bool secondInRow = index.second >= 0 && static_cast<std::size_t>(index.second) < rowLength &&
                             !isKey(static_cast<std::size_t>(index.second));
    std::size_t column = 0;
    if (secondInRow) filterAt[column++] = static_cast<std::size_t>(index.second);
    for (std::size_t at = 0; at < rowLength && column < kFilterColumns; ++at) {
      if (!isKey(at) && !(secondInRow && at == static_cast<std::size_t>(index.second)))
        filterAt[column++] = at;
    }
    for (; column < kFilterColumns; ++column) filterAt[column] = rowStride;
  }
  const auto at = static_cast<std::uint32_t>(position);
  const double key = values[static_cast<std::size_t>(index.key)];
  // Positions only grow: the NaN-keyed entries stay in ascending order.
  Groups& g = *groups;
  Entries& to = std::isnan(key) ? g.nanKeyed : g.recentByKey;
  to.keys.push_back(key);
  to.positions.push_back(at);
  const std::size_t copied = std::min(values.size(), rowLength);
  to.rows.insert(to.rows.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(copied));
  to.rows.resize(to.rows.size() + (rowStride - copied), kNaN);
  const double* row = to.rows.data() + (to.rows.size() - rowStride);
  for (std::size_t column = 0; column < kFilterColumns; ++column) {
    const std::size_t from = filterAt[column];
    to.filters[column].push_back(from < rowStride ? static_cast<float>(row[from]) : std::nanf(""));
  }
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
  for (std::vector<float>& column : sorted.filters) column.resize(grown);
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
    for (std::vector<float>& column : sorted.filters) moveUp(column, start, from, to, 1);
    moveUp(sorted.positions, start, from, to, 1);
    moveUp(sorted.rows, start, from, to, rowStride);
    to -= from - start;
    from = start;
    --to;
    sorted.keys[to] = key;
    for (std::size_t column = 0; column < kFilterColumns; ++column)
      sorted.filters[column][to] = recent.filters[column][next];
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
    for (std::vector<float>& column : filters) column.erase(column.begin() + at);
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

template <bool Any>
void HashToSolutions::testEntries(const Entries& group, std::size_t at, std::size_t end, bool keyed,
                                  const Query& query, std::uint32_t& first) const {
  VectorGroup columns{group.keys.data(), {}, group.positions.data(), group.rows.data(), rowStride};
  for (std::size_t c = 0; c < kFilterColumns; ++c) columns.filters[c] = group.filters[c].data();
  if (vectorQueries) {
    first = keyed ? lowestPassingVector<true, Any>(columns, at, end, query, first)
                  : lowestPassingVector<false, Any>(columns, at, end, query, first);
  } else {
    first = keyed ? lowestPassingScalar<true, Any>(columns, at, end, query, first)
                  : lowestPassingScalar<false, Any>(columns, at, end, query, first);
  }
}

std::shared_ptr<Solution> HashToSolutions::findEqual(
    const Solution& candidate, double tolerance, IndexVariables index,
    const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables, DuplicateAnswer answer) const {
  if (m_solutions.empty()) return nullptr;
  if (!indexed || !indexBuilt) return scanForEqual(candidate, tolerance);
  // The index answers only when isEqual would read the key variable and could read every value
  // it reads without an out-of-range error, so that skipping a solution changes nothing else.
  // Meanwhile the test is prepared from each decision variable's position and the largest
  // difference it allows, the same product isEqual computes, as the allowances by row position
  // (see Query).
  double inlineRows[2 * kInlineRow];
  std::vector<double> spilledRows;
  double* mineRow = inlineRows;
  if (rowStride > kInlineRow) {
    spilledRows.resize(2 * rowStride);
    mineRow = spilledRows.data();
  }
  double* allowedRow = mineRow + rowStride;
  std::fill(allowedRow, allowedRow + rowStride, std::numeric_limits<double>::infinity());
  const CVantorelVariable* key = nullptr;
  std::size_t valuesRead = 0;
  for (const auto& listed : decisionVariables) {
    const CVantorelVariable& variable = *listed;
    if (variable.id < 0) return scanForEqual(candidate, tolerance);
    const auto at = static_cast<std::size_t>(variable.id);
    valuesRead = std::max(valuesRead, at + 1);
    if (variable.id == index.key) key = &variable;
    const double allowed = variable.varRange * tolerance;
    // The least allowance of the position; a NaN one never rejects and is left out. (A
    // position past the row reads past the values of some solution: the bucket is scanned.)
    if (at < rowStride && allowed < allowedRow[at]) allowedRow[at] = allowed;
  }
  if (key == nullptr || valuesRead > fewestValues || valuesRead > candidate.varValues.size())
    return scanForEqual(candidate, tolerance);
  const double* mine = candidate.varValues.data();
  const double mineKey = mine[static_cast<std::size_t>(index.key)];
  const double allowedKey = key->varRange * tolerance;
  if (!std::isfinite(mineKey) || !std::isfinite(allowedKey)) return scanForEqual(candidate, tolerance);
  std::copy_n(mine, valuesRead, mineRow);
  std::fill(mineRow + valuesRead, mineRow + rowStride, 0.0);
  Query query{};
  query.mineRow = mineRow;
  query.allowedRow = allowedRow;
  for (std::size_t c = 0; c < kFilterColumns; ++c) {
    const std::size_t at = filterAt[c];
    // A column the row lacks holds NaN, which any bounds let through.
    const double mineValue = at < rowStride ? mineRow[at] : 0.0;
    const double allowed = at < rowStride ? allowedRow[at] : std::numeric_limits<double>::infinity();
    query.lowest[c] = -kFloatInf;
    query.highest[c] = kFloatInf;
    if (std::isfinite(mineValue) && std::isfinite(allowed)) {
      const double reach = reachOf(mineValue, allowed);
      query.lowest[c] = static_cast<float>(mineValue - reach);
      query.highest[c] = static_cast<float>(mineValue + reach);
    }
  }

  // A finite stored key that passes isEqual's term (or its NaN difference, only for a NaN key
  // here, mine and allowed being finite) lies in the window [mine - reach, mine + reach] (see
  // reachOf). Each entry of the window is then tested: its filter columns, which may let
  // through entries that fail but never stop one that passes, then its row exactly.
  const double reach = reachOf(mineKey, allowedKey);
  query.lowestKey = mineKey - reach;
  query.highestKey = mineKey + reach;
  const Groups& g = *groups;
  const std::vector<double>& keys = g.byKey.keys;
  const auto windowBegin = std::lower_bound(keys.begin(), keys.end(), query.lowestKey);
  const auto windowEnd = std::upper_bound(windowBegin, keys.end(), query.highestKey);
  std::uint32_t first = kNoPosition;
  const auto begin = static_cast<std::size_t>(windowBegin - keys.begin());
  const auto end = static_cast<std::size_t>(windowEnd - keys.begin());
  if (answer == DuplicateAnswer::Any) {
    // Any equal solution will do, so the test stops at the first it meets, and takes first the
    // entries most likely to be equal: the recent ones (candidates are mostly made near the
    // latest solutions), then the window from the candidate's own key up (many stored keys equal
    // it), then the window below it; a short window in one piece, as the search for the
    // candidate's key would cost more than it saves there.
    testEntries<true>(g.recentByKey, 0, g.recentByKey.size(), true, query, first);
    if (first != kNoPosition) return m_solutions[first];
    std::size_t middle = begin;
    if (end - begin >= kSplitWindow)
      middle = static_cast<std::size_t>(std::lower_bound(windowBegin, windowEnd, mineKey) - keys.begin());
    testEntries<true>(g.byKey, middle, end, false, query, first);
    if (first != kNoPosition) return m_solutions[first];
    if (middle != begin) {
      testEntries<true>(g.byKey, begin, middle, false, query, first);
      if (first != kNoPosition) return m_solutions[first];
    }
  } else {
    testEntries<false>(g.byKey, begin, end, false, query, first);
    // The recent entries, not sorted, test their keys against the window's bounds.
    testEntries<false>(g.recentByKey, 0, g.recentByKey.size(), true, query, first);
  }
  // The NaN-keyed entries by ascending position: the first whose row passes is the lowest.
  const Entries& nanKeyed = g.nanKeyed;
  if (vectorQueries) {
    const VectorGroup columns{
        nanKeyed.keys.data(), {}, nanKeyed.positions.data(), nanKeyed.rows.data(), rowStride};
    first = firstRowPassingVector(columns, nanKeyed.size(), query, first);
  } else {
    for (std::size_t at = 0; at < nanKeyed.size() && nanKeyed.positions[at] < first; ++at) {
      if (rowPasses(nanKeyed.rowOf(at, rowStride), query, rowStride)) {
        first = nanKeyed.positions[at];
        break;
      }
    }
  }
  return first == kNoPosition ? nullptr : m_solutions[first];
}

}  // namespace vantorel
