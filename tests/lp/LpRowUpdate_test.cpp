// The row kernel of the tableau update: every variant gives the bits of the plain scalar loop.
#include "lp/LpRowUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "search/NumberEngine.h"

namespace vantorel {
namespace {

using lprowupdate::RowUpdate;

std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// A tableau of `rows` x `stride` cells drawn from seed, with special values (zeros of both
// signs, infinities, NaN, subnormal and huge numbers) sprinkled in.
std::vector<double> drawnCells(std::size_t count, std::uint64_t seed) {
  const double specials[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::denorm_min(),
                             -4.9e-310,
                             1e300,
                             -1e-300};
  NumberEngine data(seed);
  std::vector<double> cells(count);
  for (double& x : cells) {
    const double u = data.getNextDouble();
    x = u < 0.05 ? specials[data.discreteUniform(0, 8)]
                 : (data.getNextDouble() - 0.3) * std::pow(10.0, 8 * u - 4);
  }
  return cells;
}

// The plain loops the kernel replaces: T(i, j) = T(i, j) - q[j] * T(i, s), cell by cell, and
// with the column exchange then T(i, s) = -T(i, s) / divisor down the listed rows.
void scalarReference(const RowUpdate& u) {
  for (int k = 0; k < u.rowCount; ++k) {
    double* row = u.tableau + u.rows[k] * u.stride;
    for (int r = 0; r < u.runCount; ++r)
      for (int j = u.runs[2 * r]; j <= u.runs[2 * r + 1]; ++j) row[j] = row[j] - u.q[j] * row[u.s];
  }
  if (u.exchangeColumn)
    for (int k = 0; k < u.rowCount; ++k) {
      double& cell = u.tableau[u.rows[k] * u.stride + u.s];
      cell = -cell / u.divisor;
    }
}

TEST(LpRowUpdate, EveryVariantGivesTheBitsOfTheScalarLoop) {
  struct Case {
    const char* name;
    int stride, s;
    std::vector<int> rows;
    std::vector<int> runs;  // first and last column of each run
  } cases[] = {
      {"one long run", 40, 7, {1, 2, 3, 4, 5}, {1, 6, 8, 39}},
      {"runs of every length up to 9",
       60,
       1,
       {2, 5, 9},
       {2, 2, 4, 5, 7, 9, 11, 14, 16, 20, 22, 27, 29, 35, 37, 44, 46, 54}},
      {"sparse rows", 24, 23, {9, 3, 11}, {1, 22}},
      {"no run", 10, 3, {1, 2}, {}},
      // Few gaps: one sweep over the span, the gap cells put back; the rows in fours, then a
      // pair or a single row, the span ending in a vector remainder of zero to three cells.
      {"sweep over 9 columns, odd row count", 16, 4, {1, 2, 3, 4, 5, 6, 7}, {1, 3, 5, 9}},
      {"sweep over 10 columns", 16, 4, {2, 3, 5, 6}, {1, 3, 5, 10}},
      {"sweep over 11 columns", 16, 4, {6, 1, 3}, {1, 3, 5, 11}},
      {"sweep over 12 columns", 16, 4, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 12}},
      {"sweep over 21 columns", 24, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 19, 21, 21}},
      // Wide gaps, or more gaps than a sweep puts back: the runs one by one, the rows in
      // fours, then a pair or a single row.
      {"wide gaps", 30, 2, {1, 4, 7, 8, 2, 9}, {3, 5, 14, 16, 25, 27}},
      {"more gaps than a sweep restores", 64, 63, {1, 2, 3, 4, 5}, {1,  1,  3,  3,  5,  5,  7,  7,  9,  9,
                                                                    11, 11, 13, 13, 15, 15, 17, 17, 19, 19,
                                                                    21, 21, 23, 23, 25, 25, 27, 27, 29, 29,
                                                                    31, 31, 33, 33, 35, 35, 37, 37, 39, 39,
                                                                    41, 41, 43, 43, 45, 45, 47, 47, 49, 49,
                                                                    51, 51, 53, 53, 55, 55, 57, 57, 59, 62}},
  };
  // Without the column exchange, and with it by divisors that round, overflow, underflow and
  // make NaN.
  struct Exchange {
    bool on;
    double divisor;
  };
  const Exchange exchanges[] = {{false, 1.0},
                                {true, -0.7},
                                {true, 1e-300},
                                {true, -1e300},
                                {true, std::numeric_limits<double>::infinity()},
                                {true, 0.0}};
  // Each variant in list order and backward over the rows (the reference takes list order).
  for (const Case& c : cases)
    for (const Exchange& x : exchanges)
      for (const bool backward : {false, true}) {
        const std::vector<double> start = drawnCells(static_cast<std::size_t>(12 * c.stride), 7);
        const std::vector<double> q = drawnCells(static_cast<std::size_t>(c.stride), 11);
        auto run = [&](void (*variant)(const RowUpdate&)) {
          std::vector<double> cells = start;
          RowUpdate u{cells.data(),
                      c.stride,
                      c.s,
                      c.rows.data(),
                      static_cast<int>(c.rows.size()),
                      q.data(),
                      c.runs.data(),
                      static_cast<int>(c.runs.size() / 2)};
          u.exchangeColumn = x.on;
          u.divisor = x.divisor;
          u.backward = backward;
          variant(u);
          return cells;
        };
        const std::vector<double> expected = run(scalarReference);
        std::vector<void (*)(const RowUpdate&)> variants = {lprowupdate::updateRowsBaseline,
                                                            lprowupdate::updateRows};
        if (lprowupdate::avx2Supported()) variants.push_back(lprowupdate::updateRowsAvx2);
        for (auto* variant : variants) {
          const std::vector<double> got = run(variant);
          int differing = 0;
          for (std::size_t i = 0; i < got.size(); ++i)
            if (bitsOf(got[i]) != bitsOf(expected[i])) ++differing;
          EXPECT_EQ(differing, 0) << c.name << (x.on ? ", column exchange by " : "")
                                  << (x.on ? x.divisor : 0.0) << (backward ? ", backward" : "");
        }
      }
}

// Without a row list the kernel updates rows 1..rowCount + 1 other than skipRow: the same
// bits as the explicit list of those rows, for every variant, row count (groups of four, two
// and one) and skipped row (first, inside, last), with and without the column exchange, and
// backward over the range as over the list.
TEST(LpRowUpdate, RowRangeWithoutListGivesTheBitsOfTheListedRows) {
  const int stride = 24;
  const int s = 5;
  const std::vector<int> runs = {1, 4, 6, 21};
  const std::vector<double> q = drawnCells(stride, 17);
  std::vector<void (*)(const RowUpdate&)> variants = {lprowupdate::updateRowsBaseline,
                                                      lprowupdate::updateRows};
  if (lprowupdate::avx2Supported()) variants.push_back(lprowupdate::updateRowsAvx2);
  int cases = 0;
  for (int lastRow = 2; lastRow <= 11; ++lastRow) {
    const std::vector<double> start =
        drawnCells(static_cast<std::size_t>((lastRow + 1) * stride), 19 + lastRow);
    for (int skip = 1; skip <= lastRow; ++skip) {
      std::vector<int> listed;
      for (int i = 1; i <= lastRow; ++i)
        if (i != skip) listed.push_back(i);
      for (const bool exchange : {false, true})
        for (const bool backward : {false, true}) {
          for (auto* variant : variants) {
            auto run = [&](const int* rows) {
              std::vector<double> cells = start;
              RowUpdate u{cells.data(), stride, s, rows, lastRow - 1, q.data(), runs.data(), 2};
              u.exchangeColumn = exchange;
              u.divisor = -0.7;
              u.skipRow = rows == nullptr ? skip : 0;
              // The listed rows in list order, the range possibly backward.
              u.backward = backward && rows == nullptr;
              variant(u);
              return cells;
            };
            const std::vector<double> expected = run(listed.data());
            const std::vector<double> got = run(nullptr);
            int differing = 0;
            for (std::size_t i = 0; i < got.size(); ++i)
              if (bitsOf(got[i]) != bitsOf(expected[i])) ++differing;
            EXPECT_EQ(differing, 0) << "rows 1.." << lastRow << " without " << skip
                                    << (exchange ? ", column exchange" : "")
                                    << (backward ? ", backward" : "");
            ++cases;
          }
        }
    }
  }
  EXPECT_GT(cases, 200);
}

// Rows a multiple of four cells apart, as the solver's tableaux are: when the tableau lies as
// the quotients do from a 32-byte boundary, the AVX2 sweep loads and stores aligned vectors
// and takes the span's first and last four cells apart; otherwise it sweeps as for any
// stride. The bits of the scalar loop for the tableau and the quotients at every offset from
// a boundary (alike or not), spans of 64 cells on (the shortest swept aligned) whose first and
// last cells fall on every offset, shorter spans that stay unaligned (but for a blended sweep,
// from 8 cells on), the pivot
// column inside the span (a gap put back) or outside it, runs with more gaps than a sweep puts
// back (every third column, or one wide gap, swept blended by a column mask where aligned), every
// group size, the column exchange and both row orders. The cells around the tableau are
// compared too, so that a store outside it shows.
TEST(LpRowUpdate, RowsOnACommonOffsetGiveTheBitsOfTheScalarLoop) {
  struct Shape {
    int stride, first, last;
  } shapes[] = {{8, 1, 4},    {16, 2, 8},    {16, 1, 8},    {12, 2, 10},     {24, 3, 19},
                {40, 5, 38},  {72, 1, 63},   {72, 1, 64},   {72, 2, 66},     {72, 3, 67},
                {72, 4, 69},  {80, 1, 75},   {80, 2, 71},   {84, 3, 80},     {96, 4, 94},
                {104, 2, 97}, {204, 1, 201}, {204, 2, 160}, {1032, 1, 1024}, {1032, 3, 1029}};
  const int rowCounts[] = {1, 2, 3, 4, 5, 6, 9};
  std::vector<void (*)(const RowUpdate&)> variants = {lprowupdate::updateRowsBaseline,
                                                      lprowupdate::updateRows};
  if (lprowupdate::avx2Supported()) variants.push_back(lprowupdate::updateRowsAvx2);
  // Storage with room for `cells` cells placed `offset` (0 to 3) cells past a 32-byte boundary,
  // wherever the allocator puts the block: at most three cells to the first boundary of a
  // block of doubles, three of offset, and a margin around the placed cells.
  constexpr std::size_t kMargin = 4;
  auto place = [](std::vector<double>& storage, std::size_t cells, int offset) {
    double* p = storage.data();
    if (reinterpret_cast<std::uintptr_t>(p) % alignof(double) != 0)
      throw std::logic_error("misaligned doubles");
    while (reinterpret_cast<std::uintptr_t>(p) % 32 != 0) ++p;
    p += kMargin + static_cast<std::size_t>(offset);
    if (p + cells + kMargin > storage.data() + storage.size()) throw std::logic_error("storage too small");
    return p;
  };
  int cases = 0;
  // The columns of the span that a layout updates: all, all but the pivot column in the
  // middle, all but every third (the pivot column among them), or all but a wide gap around the
  // pivot column (a third of the span); the span's first and last columns always.
  enum Layout { kWhole, kPivotGap, kEveryThird, kWideGap };
  for (const Shape& shape : shapes)
    for (const Layout layout : {kWhole, kPivotGap, kEveryThird, kWideGap}) {
      const int width = shape.last - shape.first + 1;
      const int middle = (shape.first + shape.last) / 2;
      const int s = layout == kWhole        ? shape.last + 1
                    : layout == kEveryThird ? middle - (middle - shape.first) % 3 + 2
                                            : middle;
      if (layout != kWhole && (s <= shape.first || s >= shape.last)) continue;
      auto updated = [&](int j) {
        if (j == shape.first || j == shape.last) return true;
        if (layout == kEveryThird) return (j - shape.first) % 3 != 2;
        if (layout == kWideGap) return j < s - width / 6 || j > s + width / 6;
        return j != s;
      };
      std::vector<int> runs;
      for (int j = shape.first; j <= shape.last; ++j) {
        if (!updated(j)) continue;
        if (j == shape.first || !updated(j - 1)) runs.push_back(j);
        if (j == shape.last || !updated(j + 1)) runs.push_back(j);
      }
      for (const int rowCount : rowCounts) {
        const std::size_t cellCount = static_cast<std::size_t>((rowCount + 2) * shape.stride);
        const std::vector<double> start = drawnCells(cellCount, 41 + static_cast<std::uint64_t>(rowCount));
        const std::vector<double> drawnQ = drawnCells(static_cast<std::size_t>(shape.stride), 43);
        std::vector<int> rows;
        for (int i = 1; i <= rowCount; ++i) rows.push_back(i);
        for (int quotientOffset = 0; quotientOffset < 4; ++quotientOffset) {
          std::vector<double> qStorage(drawnQ.size() + 3 + 3 + 2 * kMargin);
          double* q = place(qStorage, drawnQ.size(), quotientOffset);
          std::copy(drawnQ.begin(), drawnQ.end(), q);
          for (int cellOffset = 0; cellOffset < 4; ++cellOffset)
            for (const bool exchange : {false, true})
              for (const bool backward : {false, true}) {
                auto run = [&](void (*variant)(const RowUpdate&)) {
                  std::vector<double> storage(cellCount + 3 + 3 + 2 * kMargin, 0.25);
                  double* cells = place(storage, cellCount, cellOffset);
                  std::copy(start.begin(), start.end(), cells);
                  RowUpdate u{cells,       shape.stride,
                              s,           rows.data(),
                              rowCount,    q,
                              runs.data(), static_cast<int>(runs.size() / 2)};
                  u.exchangeColumn = exchange;
                  u.divisor = -0.7;
                  u.backward = backward;
                  variant(u);
                  // The whole storage from the placed cells' margin on, as an offset from them.
                  return std::vector<double>(cells - kMargin, cells + cellCount + kMargin);
                };
                const std::vector<double> expected = run(scalarReference);
                for (auto* variant : variants) {
                  const std::vector<double> got = run(variant);
                  int differing = 0;
                  for (std::size_t i = 0; i < got.size(); ++i)
                    if (bitsOf(got[i]) != bitsOf(expected[i])) ++differing;
                  EXPECT_EQ(differing, 0)
                      << "stride " << shape.stride << ", columns " << shape.first << ".." << shape.last
                      << ", s " << s << ", " << rowCount << " rows, cell offset " << cellOffset
                      << ", quotient offset " << quotientOffset << (exchange ? ", column exchange" : "")
                      << (backward ? ", backward" : "");
                  ++cases;
                }
              }
        }
      }
    }
  EXPECT_GT(cases, 5000);
}

// With skipNegligible the kernel updates only the rows whose factor's magnitude is above the
// zero (NaN is not), lists the others in the order it takes the rows and counts them: the
// significant rows get the bits of the scalar loop over them, the listed rows keep every cell,
// and the listed rows updated afterwards give the bits of the update of every row. Factors
// at the zero itself, just above and below it, zeros of both signs and NaN; rows as a list
// and as a range without a skipped row, in both orders, with and without the column exchange,
// and every group size among the significant rows (none to all of them).
TEST(LpRowUpdate, SkippedNegligibleRowsAreListedAndKeepTheirCells) {
  const int stride = 24;
  const int s = 6;
  const double zero = 1e-11;
  const std::vector<int> runs = {1, 5, 7, 21};
  const std::vector<double> q = drawnCells(stride, 47);
  const double negligibleFactors[] = {0.0,   -0.0,       zero,
                                      -zero, 0.5 * zero, std::numeric_limits<double>::quiet_NaN()};
  const double significantFactors[] = {1.5, -2e-11, std::nextafter(zero, 1.0), -3e5};
  std::vector<void (*)(const RowUpdate&)> variants = {lprowupdate::updateRowsBaseline,
                                                      lprowupdate::updateRows};
  if (lprowupdate::avx2Supported()) variants.push_back(lprowupdate::updateRowsAvx2);
  const int lastRow = 11;
  int cases = 0;
  // Bit i of `pattern` makes row i's factor negligible.
  for (const unsigned pattern : {0x000u, 0xffeu, 0x002u, 0x924u, 0x5aau, 0x7c0u, 0x0f6u})
    for (const int skip : {0, 1, 6, lastRow})
      for (const bool exchange : {false, true})
        for (const bool backward : {false, true}) {
          std::vector<double> start =
              drawnCells(static_cast<std::size_t>((lastRow + 2) * stride), 53 + pattern);
          for (int i = 1; i <= lastRow; ++i)
            start[static_cast<std::size_t>(i * stride + s)] =
                (pattern >> i) & 1u ? negligibleFactors[i % 6] : significantFactors[i % 4];
          // The rows as the kernel takes them: 1..lastRow but skip (a range when skip is a row,
          // a list of all of them otherwise), backward or not.
          std::vector<int> taken, listed;
          for (int i = 1; i <= lastRow; ++i)
            if (i != skip) listed.push_back(i);
          taken = listed;
          if (backward) std::reverse(taken.begin(), taken.end());
          std::vector<int> significant, negligible;
          for (const int i : taken) ((pattern >> i) & 1u ? negligible : significant).push_back(i);
          auto update = [&](std::vector<double>& cells, const int* rows, int rowCount, int skipRow) {
            RowUpdate u{cells.data(), stride, s, rows, rowCount, q.data(), runs.data(), 2};
            u.exchangeColumn = exchange;
            u.divisor = -0.7;
            u.skipRow = skipRow;
            return u;
          };
          std::vector<double> significantOnly = start;
          scalarReference(
              update(significantOnly, significant.data(), static_cast<int>(significant.size()), 0));
          std::vector<double> everyRow = start;
          scalarReference(update(everyRow, listed.data(), static_cast<int>(listed.size()), 0));
          for (auto* variant : variants) {
            std::vector<double> cells = start;
            std::vector<int> skipped(listed.size() + 1, -1);
            int skippedCount = -1;
            RowUpdate u = skip == 0 ? update(cells, listed.data(), static_cast<int>(listed.size()), 0)
                                    : update(cells, nullptr, lastRow - 1, skip);
            u.backward = backward;
            u.skipNegligible = true;
            u.zero = zero;
            u.negligibleRows = skipped.data();
            u.negligibleCount = &skippedCount;
            variant(u);
            const std::string what = "pattern " + std::to_string(pattern) + ", skipped row " +
                                     std::to_string(skip) + (exchange ? ", column exchange" : "") +
                                     (backward ? ", backward" : "");
            ASSERT_EQ(skippedCount, static_cast<int>(negligible.size())) << what;
            EXPECT_EQ(std::vector<int>(skipped.begin(), skipped.begin() + skippedCount), negligible) << what;
            int differing = 0;
            for (std::size_t i = 0; i < cells.size(); ++i)
              if (bitsOf(cells[i]) != bitsOf(significantOnly[i])) ++differing;
            EXPECT_EQ(differing, 0) << what;
            // The listed rows afterwards: the update of every row.
            RowUpdate rest = update(cells, skipped.data(), skippedCount, 0);
            variant(rest);
            differing = 0;
            for (std::size_t i = 0; i < cells.size(); ++i)
              if (bitsOf(cells[i]) != bitsOf(everyRow[i])) ++differing;
            EXPECT_EQ(differing, 0) << what << ", then the listed rows";
            ++cases;
          }
        }
  EXPECT_GT(cases, 300);
}

TEST(LpRowUpdate, ColumnExchangeGivesTheBitsOfTheScalarLoop) {
  const std::vector<double> start = drawnCells(5 * 9, 13);
  const double pivots[] = {3.0, -0.7, 1e-300, -1e300, 4.9e-310, std::numeric_limits<double>::infinity()};
  for (const double p : pivots) {
    for (int count = 1; count <= 9; ++count) {
      std::vector<double> got = start;
      std::vector<double> expected = start;
      lprowupdate::negateDivideColumn(got.data() + 2, 5, count, p);
      for (int i = 0; i < count; ++i) expected[2 + i * 5] = -expected[2 + i * 5] / p;
      int differing = 0;
      for (std::size_t i = 0; i < got.size(); ++i)
        if (bitsOf(got[i]) != bitsOf(expected[i])) ++differing;
      EXPECT_EQ(differing, 0) << "p " << p << ", " << count << " cells";
    }
  }
}

// The quotients and runs of the plain loops the kernel replaces.
int referenceQuotientRuns(const std::vector<double>& row, double p, int lastCol, int s,
                          const lprowupdate::PivotRowTolerances& tol, std::vector<double>& q,
                          std::vector<int>& runs) {
  for (int j = 1; j <= lastCol; ++j) q[j] = row[j] / p;
  int runCount = 0;
  bool inRun = false;
  for (int j = 1; j <= lastCol; ++j) {
    bool update = false;
    if (j != s) {
      const double ax = std::fabs(row[j]);
      update = !(ax < tol.tolBod || (ax < tol.tol1Bod && std::fabs(q[j]) < tol.tol0Rat));
    }
    if (update && !inRun) runs[2 * runCount] = j;
    if (!update && inRun) runs[2 * runCount++ + 1] = j - 1;
    inRun = update;
  }
  if (inRun) runs[2 * runCount++ + 1] = lastCol;
  return runCount;
}

TEST(LpRowUpdate, QuotientRunsOfEveryVariantAreThoseOfTheScalarLoops) {
  using Variant =
      int (*)(const double*, double, int, int, const lprowupdate::PivotRowTolerances&, double*, int*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lprowupdate::quotientRunsBaseline},
                                                           {"dispatched", lprowupdate::quotientRuns}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lprowupdate::quotientRunsAvx2});
  // Rows of every length around the 64-column blocks and the four-lane steps, the pivot
  // column at the ends and inside; entries drawn over many magnitudes with NaN, infinities
  // and both zeros, and a fraction of them negligible, so that runs start and end anywhere
  // (at block borders too). The tolerances include ones that make the quotient test decide.
  const lprowupdate::PivotRowTolerances tolerances[] = {
      {1e-11, 1e-10, 1e-15}, {1e-3, 10.0, 1e-2}, {0.0, 0.0, 0.0}};
  const double pivots[] = {3.0, -0.7, 1e-300, std::numeric_limits<double>::infinity()};
  const int lengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 66, 127, 128, 129, 201};
  NumberEngine pick(29);
  int cases = 0;
  for (const int lastCol : lengths) {
    for (int draw = 0; draw < 12; ++draw) {
      std::vector<double> row = drawnCells(lastCol + 2, 100 * lastCol + draw);
      // Negligible entries: runs of zeros of random length.
      for (int j = 1; j <= lastCol; ++j)
        if (pick.getNextDouble() < 0.3) row[j] = pick.getNextDouble() < 0.5 ? 0.0 : 1e-12;
      const int s = lastCol < 1     ? 1
                    : draw % 3 == 0 ? 1
                    : draw % 3 == 1 ? lastCol
                                    : pick.discreteUniform(1, lastCol);
      if (s <= lastCol) row[s] = 0.0;
      for (const auto& tol : tolerances) {
        for (const double p : pivots) {
          std::vector<double> expectedQ(lastCol + 2, -1.0);
          std::vector<int> expectedRuns(lastCol + 2, -1);
          const int expectedCount = referenceQuotientRuns(row, p, lastCol, s, tol, expectedQ, expectedRuns);
          for (const auto& [name, variant] : variants) {
            std::vector<double> q(lastCol + 2, -1.0);
            std::vector<int> runs(lastCol + 2, -1);
            const int count = variant(row.data(), p, lastCol, s, tol, q.data(), runs.data());
            ASSERT_EQ(count, expectedCount) << name << ", " << lastCol << " columns, draw " << draw;
            for (int k = 0; k < 2 * count; ++k)
              ASSERT_EQ(runs[k], expectedRuns[k]) << name << ", entry " << k << ", " << lastCol << " columns";
            for (int j = 0; j < lastCol + 2; ++j)
              ASSERT_EQ(bitsOf(q[j]), bitsOf(expectedQ[j]))
                  << name << ", quotient " << j << ", " << lastCol << " columns";
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 1000);
}

}  // namespace
}  // namespace vantorel
