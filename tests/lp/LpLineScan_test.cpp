// The line scans: every variant counts what the plain scalar loop counts.
#include "lp/LpLineScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "lp/LpRowUpdate.h"
#include "search/NumberEngine.h"

namespace vantorel {
namespace {

// Feeds drawn data to the lpscan scans and requires the results of plain scalar loops written
// here, which define the right answer. Where a scan has several variants, the test keeps them in a
// table of names and function pointers and passes the same input to each; an AVX2 entry joins only
// if the processor supports it. Cells come mainly from drawnCell, so NaN, infinities and zeros of
// both signs reach the comparisons. The drawn tests share no state, as each builds its own
// NumberEngine from a constant, and each ends by requiring a minimum number of comparisons, so
// that loops which ran nothing cannot pass.
int referenceCount(const std::vector<double>& line, const int* marks, int first, int last, double zero) {
  int count = 0;
  // Both ends are included, so last = first - 1 is the empty range. The comparison is strict: a
  // tolerance of 0.0 counts nothing, not even zeros, and an infinite one counts the finite cells
  // only. NaN fails the test whatever the tolerance.
  for (int c = first; c <= last; ++c)
    if ((marks == nullptr || marks[c] != 0) && std::fabs(line[c]) < zero) ++count;
  return count;
}

// Cells around the tolerances and the special values (both zeros and NaN signs, infinities,
// the smallest subnormal), drawn with probability `share`, plain values in (-0.5, 0.5) otherwise.
double drawnCell(NumberEngine& draw, double share) {
  // The bounds of the index draw below, 0 to 9, are written out by hand and must follow the length
  // of this table.
  static const double specials[] = {0.0,
                                    -0.0,
                                    1e-12,
                                    -1e-12,
                                    1e-9,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::denorm_min()};
  // A cell takes two draws either way: the first chooses the kind, the second gives the table
  // index or the plain value. Adding or removing a draw shifts the cells that follow and so
  // changes the input of the whole test.
  return draw.getNextDouble() < share ? specials[draw.discreteUniform(0, 9)] : draw.getNextDouble() - 0.5;
}

TEST(LpLineScan, EveryVariantCountsWhatTheScalarLoopCounts) {
  using Variant = int (*)(const double*, const int*, int, int, double);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::countNegligibleBaseline},
                                                           {"dispatched", lpscan::countNegligible}};
  // The pointer may be called only on a processor with AVX2; without this check the run could end
  // in an illegal instruction instead of a failed comparison.
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::countNegligibleAvx2});
  NumberEngine draw(41);
  int cases = 0;
  for (int length = 0; length <= 40; ++length) {
    for (int round = 0; round < 20; ++round) {
      const int first = draw.discreteUniform(0, 3);
      const int last = first + length - 1;
      // The four extra cells after last, and those before first, hold drawn values too, so a scan
      // that strays outside first..last can change its count and be noticed.
      std::vector<double> line(first + length + 4);
      std::vector<int> marks(line.size());
      for (std::size_t c = 0; c < line.size(); ++c) {
        line[c] = drawnCell(draw, 0.6);
        // Marks of several values: only 0 leaves a column out.
        marks[c] = draw.getNextDouble() < 0.4 ? 0 : draw.discreteUniform(-2, 3);
      }
      // The tolerances move the line between the special values: 1e-11 takes in 1e-12 but not
      // 1e-9, 1e-3 takes in both, 0.0 takes in nothing and infinity everything finite.
      for (const double zero : {1e-11, 1e-3, 0.0, std::numeric_limits<double>::infinity()}) {
        for (const int* m : {static_cast<const int*>(nullptr), static_cast<const int*>(marks.data())}) {
          const int expected = referenceCount(line, m, first, last, zero);
          for (const auto& [name, variant] : variants) {
            ASSERT_EQ(variant(line.data(), m, first, last, zero), expected)
                << name << ", columns " << first << ".." << last << ", zero " << zero
                << (m != nullptr ? ", marked" : "");
            ++cases;
          }
        }
      }
    }
  }
  // Without AVX2 the loops make 41 lengths * 20 rounds * 4 tolerances * 2 mark settings * 2
  // variants = 13120 comparisons, so the bound holds on such machines as well.
  EXPECT_GT(cases, 10000);
}

TEST(LpLineScan, RowCountsOfEveryVariantAreThoseOfTheScalarLoop) {
  using Variant = void (*)(const double*, std::int64_t, const int*, int, const int*, int, int, double, int*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::countNegligibleRowsBaseline},
                                                           {"dispatched", lpscan::countNegligibleRows}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::countNegligibleRowsAvx2});
  NumberEngine draw(47);
  int cases = 0;
  for (const std::int64_t stride : {23, 64}) {
    const int rows = 12;
    std::vector<double> cells(static_cast<std::size_t>(stride * rows));
    for (double& x : cells) x = drawnCell(draw, 0.6);
    // Marks of several values: only 0 leaves a column out.
    std::vector<int> marks(static_cast<std::size_t>(stride));
    for (int& m : marks) m = draw.getNextDouble() < 0.4 ? 0 : draw.discreteUniform(-2, 3);
    for (int round = 0; round < 60; ++round) {
      // Up to nine rows in any order, some met twice, over columns first..last of the stride.
      const int count = draw.discreteUniform(0, 9);
      // One entry more than count keeps the vector non-empty when count is 0. The spare entry
      // holds a valid row, but the scan is told of count rows only.
      std::vector<int> lines(static_cast<std::size_t>(count) + 1);
      for (int& l : lines) l = draw.discreteUniform(0, rows - 1);
      const int first = draw.discreteUniform(0, 5);
      // The lower bound first - 1 lets the empty range come up, for which a count of 0 must still
      // be written over the -1 placed in counts.
      const int last = draw.discreteUniform(first - 1, static_cast<int>(stride) - 1);
      // Rounds repeat in fours: round 0 joins a tolerance of 0.0 with no marks, round 2 joins 1e-3
      // with no marks, and rounds 1 and 3 join 1e-3 with marks.
      const double zero = round % 4 == 0 ? 0.0 : 1e-3;
      const int* m = round % 2 == 0 ? nullptr : marks.data();
      std::vector<double> line;
      for (const auto& [name, variant] : variants) {
        std::vector<int> counts(static_cast<std::size_t>(count) + 1, -1);
        variant(cells.data(), stride, lines.data(), count, m, first, last, zero, counts.data());
        for (int k = 0; k < count; ++k) {
          // The product is formed in 64 bits because stride is std::int64_t. The whole row is then
          // copied out, so that referenceCount can use the same column numbers as the scan.
          const std::size_t at = static_cast<std::size_t>(lines[static_cast<std::size_t>(k)] * stride);
          line.assign(cells.begin() + static_cast<std::ptrdiff_t>(at),
                      cells.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(stride)));
          EXPECT_EQ(counts[static_cast<std::size_t>(k)], referenceCount(line, m, first, last, zero))
              << name << ", row " << k << " of " << count << ", columns " << first << ".." << last
              << (m != nullptr ? ", marked" : "");
          ++cases;
        }
        EXPECT_EQ(counts[static_cast<std::size_t>(count)], -1) << name << ": a count past the rows";
      }
    }
  }
  // The number of rows is drawn, so the total is not fixed. With 120 rounds, 4.5 rows on average
  // and two variants it lies near 1080, and the bound leaves a wide margin for the draws.
  EXPECT_GT(cases, 500);
}

TEST(LpLineScan, ColumnCountOfEveryVariantIsThatOfTheScalarLoop) {
  using Variant = int (*)(const double*, std::int64_t, int, double);
  std::vector<std::pair<const char*, Variant>> variants = {
      {"baseline", lpscan::countSignificantInColumnBaseline},
      {"dispatched", lpscan::countSignificantInColumn}};
  NumberEngine draw(43);
  int cases = 0;
  for (const std::int64_t stride : {1, 3, 8, 101}) {
    for (int count = 0; count <= 23; ++count) {
      std::vector<double> cells(static_cast<std::size_t>(stride * (count + 1)));
      for (double& x : cells) x = drawnCell(draw, 0.5);
      for (const double zero : {1e-11, 1e-3, 0.0, std::numeric_limits<double>::infinity()}) {
        int expected = 0;
        // Strictly above the tolerance, so a cell equal to it is not significant, and an infinite
        // tolerance leaves nothing to count. This is not the complement of the negligible count:
        // NaN belongs to neither.
        for (int i = 0; i < count; ++i) expected += std::fabs(cells[i * stride]) > zero;
        for (const auto& [name, variant] : variants) {
          ASSERT_EQ(variant(cells.data(), stride, count, zero), expected)
              << name << ", stride " << stride << ", " << count << " cells, zero " << zero;
          ++cases;
        }
      }
    }
  }
  // Four strides, 24 lengths, four tolerances and two variants make 768 comparisons.
  EXPECT_GT(cases, 500);
}

// The violated rows of the plain loop the dual simplex's row screen ran: the same tests and the
// same subtraction, row by row.
int referenceViolatedRows(const std::vector<double>& cells, std::int64_t stride, int first, int last,
                          const std::vector<int>& vars, const std::vector<double>& ranges,
                          const lpscan::RowScreen& screen, std::vector<int>& rows,
                          std::vector<double>& violations) {
  int listed = 0;
  for (int i = first; i <= last; ++i) {
    const double x = cells[static_cast<std::size_t>(i * stride)];
    const double range = ranges[static_cast<std::size_t>(vars[static_cast<std::size_t>(i)])];
    // A range below effectiveRange is treated as exactly 0, and so is NaN, since the comparison
    // fails. For example, with effectiveRange 3e-16 and tolRhs 1e-9, a range of 1e-17 becomes 0,
    // and x = 0.001 then gives aboveBy = -0.001, a violation.
    const double effective = range >= screen.effectiveRange ? range : 0.0;
    const double aboveBy = effective - x;
    double w = 0.0;
    bool violated = false;
    // The lower side is tested first, and the order matters once tolRhs is negative: x = 0 with
    // tolRhs = -0.001 passes this test and is listed with w = 0. On both sides w is signed so that
    // a lower value is a worse violation: x = 3 over a range of 2.5 gives -0.5. A range above
    // halfInf, or NaN, sets no upper limit, and a NaN x is not listed.
    if (x < -screen.tolRhs) {
      violated = true;
      w = x;
    } else if (x > screen.tolRhs && range <= screen.halfInf && aboveBy < -screen.tolRhs) {
      violated = true;
      w = aboveBy;
    }
    if (violated) {
      rows[static_cast<std::size_t>(listed)] = i;
      violations[static_cast<std::size_t>(listed)] = w;
      ++listed;
    }
  }
  return listed;
}

TEST(LpLineScan, ViolatedRowsOfEveryVariantAreThoseOfTheScalarLoop) {
  using Variant = int (*)(const double*, std::int64_t, int, int, const int*, const double*, int,
                          const lpscan::RowScreen&, int*, double*, double*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::listViolatedRowsBaseline},
                                                           {"dispatched", lpscan::listViolatedRows}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::listViolatedRowsAvx2});
  // Ranges on both sides of the effective-range and half-infinity limits, zeros of both signs
  // and NaN; values drawn around the tolerances and the ranges.
  const std::vector<double> ranges = {0.0,
                                      -0.0,
                                      1e-17,
                                      3e-16,
                                      1.0,
                                      2.5,
                                      1e14,
                                      std::ldexp(1.0, 49),
                                      std::ldexp(1.0, 50),
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
  const lpscan::RowScreen screens[] = {{1e-9, 3e-16, std::ldexp(1.0, 49)},
                                       {0.0, 3e-16, std::ldexp(1.0, 49)},
                                       {1e-3, 0.0, 1.0},
                                       {-1e-3, 3e-16, std::ldexp(1.0, 49)}};
  NumberEngine draw(47);
  int cases = 0;
  for (const std::int64_t stride : {1, 5, 101}) {
    for (int length = 0; length <= 19; ++length) {
      const int first = draw.discreteUniform(0, 2);
      const int last = first + length - 1;
      std::vector<double> cells(static_cast<std::size_t>(stride * (first + length + 1)));
      std::vector<int> vars(static_cast<std::size_t>(first + length + 1));
      // Three kinds of cell: special values, values within 0.0005 of some entry of ranges, and
      // plain values between -5 and 5. The entry is drawn apart from the row's variable, so only
      // some rows sit right at their own upper limit. There x = 2.5004 over 2.5 is violated for a
      // tolerance of 1e-9 but not for 1e-3.
      for (double& x : cells) {
        const double u = draw.getNextDouble();
        x = u < 0.3   ? drawnCell(draw, 1.0)
            : u < 0.6 ? ranges[draw.discreteUniform(0, 10)] + (draw.getNextDouble() - 0.5) * 1e-3
                      : (draw.getNextDouble() - 0.5) * 10.0;
      }
      const int rangeCount = static_cast<int>(ranges.size());
      for (int& v : vars) v = draw.discreteUniform(0, rangeCount - 1);
      // Every variable inside the ranges, then one row's variable just above or below them,
      // which the scan must report (-1) without reading its range.
      for (const int outside : {0, rangeCount, -1}) {
        // The copy keeps vars whole for the next value of outside. With no rows there is nothing
        // to replace, so the scan is then expected to return 0 and not -1.
        std::vector<int> someOutside = vars;
        if (outside != 0 && length > 0)
          someOutside[static_cast<std::size_t>(draw.discreteUniform(first, last))] = outside;
        for (const lpscan::RowScreen& screen : screens) {
          std::vector<int> expectedRows(vars.size());
          std::vector<double> expectedViolations(vars.size());
          // On the refusing path the reference loop is not run, since it would index ranges out of
          // bounds. The comparison loop below then has no steps, because expected is -1.
          const int expected = outside != 0 && length > 0
                                   ? -1
                                   : referenceViolatedRows(cells, stride, first, last, vars, ranges, screen,
                                                           expectedRows, expectedViolations);
          for (const auto& [name, variant] : variants) {
            std::vector<int> rows(vars.size(), -1);
            std::vector<double> violations(vars.size());
            // Starts at a value other than infinity, so that an empty list passes only if the scan
            // itself writes infinity here.
            double least = -1.0;
            ASSERT_EQ(variant(cells.data(), stride, first, last, someOutside.data(), ranges.data(),
                              rangeCount, screen, rows.data(), violations.data(), &least),
                      expected)
                << name << ", stride " << stride << ", rows " << first << ".." << last << ", tolRhs "
                << screen.tolRhs << ", outside " << outside;
            // The least violation, as the running loop over the list finds it; bit for bit unless
            // zeros of both signs are listed (then equal).
            double expectedLeast = std::numeric_limits<double>::infinity();
            // A listed w of zero needs a negative tolRhs; with tolRhs at 0 or above both tests
            // demand a value strictly beyond zero. Among zeros of both signs the sign of the
            // minimum depends on the order of comparison, which may differ between variants, so
            // the bitwise check is left out for them.
            bool zeros = false;
            for (int k = 0; k < expected; ++k) {
              const double w = expectedViolations[static_cast<std::size_t>(k)];
              EXPECT_EQ(rows[static_cast<std::size_t>(k)], expectedRows[static_cast<std::size_t>(k)]) << name;
              EXPECT_EQ(std::bit_cast<std::uint64_t>(violations[static_cast<std::size_t>(k)]),
                        std::bit_cast<std::uint64_t>(w))
                  << name << ", row " << expectedRows[static_cast<std::size_t>(k)];
              expectedLeast = w < expectedLeast ? w : expectedLeast;
              zeros = zeros || w == 0.0;
            }
            // After a refusal the contents of least are not checked, so callers should not take
            // any value there as promised.
            if (expected >= 0) {
              EXPECT_EQ(least, expectedLeast)
                  << name << ", stride " << stride << ", rows " << first << ".." << last;
              if (!zeros) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(least), std::bit_cast<std::uint64_t>(expectedLeast))
                    << name;
              }
            }
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 1800);
}

// The primal ratio test's cells of the plain loop, row by row with branches: the ratio of a
// limiting row, NaN for the others, and the pivot magnitude (the entry itself above tolPiv).
TEST(LpLineScan, RatioCellsOfEveryVariantAreThoseOfTheScalarLoop) {
  using Variant = bool (*)(const double*, const double*, std::int64_t, int, int, const int*, const double*,
                           int, const lpscan::RatioScreen&, double*, double*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::ratioCellsBaseline},
                                                           {"dispatched", lpscan::ratioCells}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::ratioCellsAvx2});
  const std::vector<double> ranges = {0.0,
                                      -0.0,
                                      1e-12,
                                      2.5,
                                      1e14,
                                      std::ldexp(1.0, 49),
                                      std::ldexp(1.0, 50),
                                      std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN()};
  const int rangeCount = static_cast<int>(ranges.size());
  const lpscan::RatioScreen screens[] = {
      {1e-9, std::ldexp(1.0, 49)}, {0.0, std::ldexp(1.0, 49)}, {0.5, 3.0}, {-0.5, 3.0}};
  NumberEngine draw(59);
  int cases = 0;
  for (const std::int64_t stride : {2, 9}) {
    for (int length = 0; length <= 19; ++length) {
      const int first = draw.discreteUniform(0, 2);
      const int last = first + length - 1;
      std::vector<double> cells(static_cast<std::size_t>(stride * (first + length + 1)));
      // Scaling by powers of ten from -10 to 10 spreads the entries over both sides of the pivot
      // tolerances and makes the quotients round. NaN and infinities pass through unchanged, while
      // the smallest subnormal can fall to 0.
      for (double& x : cells) x = drawnCell(draw, 0.3) * std::pow(10.0, draw.discreteUniform(-10, 10));
      std::vector<int> vars(static_cast<std::size_t>(first + length + 1));
      for (int& v : vars) v = draw.discreteUniform(0, rangeCount - 1);
      // Column 0 holds the pivot column's entries, column 1 the right-hand sides.
      const double* column = cells.data();
      // Both pointers walk the same rows with the same stride, so the stride must be at least 2
      // for the two columns to be distinct.
      const double* rhs = cells.data() + 1;
      for (const int outside : {0, rangeCount, -1}) {
        std::vector<int> someOutside = vars;
        if (outside != 0 && length > 0)
          someOutside[static_cast<std::size_t>(draw.discreteUniform(first, last))] = outside;
        for (const lpscan::RatioScreen& screen : screens) {
          std::vector<double> expectedRatio(static_cast<std::size_t>(length));
          std::vector<double> expectedMagnitude(static_cast<std::size_t>(length));
          for (int i = first; i <= last; ++i) {
            const double a = column[i * stride];
            const double b = rhs[i * stride];
            const double range = ranges[static_cast<std::size_t>(vars[static_cast<std::size_t>(i)])];
            // This exact NaN is part of the expected result: the ratios are compared bit for bit,
            // so a variant that marks a row as not limiting with another NaN pattern fails.
            double ratio = std::numeric_limits<double>::quiet_NaN();
            // A positive entry limits at 0, a negative one at the row's range: a = -2, b = 1 and
            // range 2.5 give (1 - 2.5) / -2 = 0.75. The range must be strictly below halfInf here,
            // while the row screen still admits one equal to it, and 2^49 is among the ranges to
            // tell the two apart. A NaN range does not limit.
            if (a > screen.tolPiv)
              ratio = (b - 0.0) / a;
            else if (a < -screen.tolPiv && range < screen.halfInf)
              ratio = (b - range) / a;
            expectedRatio[static_cast<std::size_t>(i - first)] = ratio;
            // The two forms differ only when tolPiv is negative: with tolPiv = -0.5 an entry of
            // -0.2 counts as above it and stays -0.2, where fabs would give 0.2.
            expectedMagnitude[static_cast<std::size_t>(i - first)] = a > screen.tolPiv ? a : std::fabs(a);
          }
          const bool expected = outside == 0 || length == 0;
          for (const auto& [name, variant] : variants) {
            std::vector<double> ratio(static_cast<std::size_t>(length));
            std::vector<double> magnitude(static_cast<std::size_t>(length));
            ASSERT_EQ(variant(column, rhs, stride, first, last, someOutside.data(), ranges.data(), rangeCount,
                              screen, ratio.data(), magnitude.data()),
                      expected)
                << name << ", rows " << first << ".." << last << ", outside " << outside;
            // A refused call promises nothing about the two output arrays, so they are not
            // compared and the call does not add to cases.
            if (!expected) continue;
            for (int k = 0; k < length; ++k) {
              EXPECT_EQ(std::bit_cast<std::uint64_t>(ratio[static_cast<std::size_t>(k)]),
                        std::bit_cast<std::uint64_t>(expectedRatio[static_cast<std::size_t>(k)]))
                  << name << ", row " << first + k << ", tolPiv " << screen.tolPiv;
              EXPECT_EQ(std::bit_cast<std::uint64_t>(magnitude[static_cast<std::size_t>(k)]),
                        std::bit_cast<std::uint64_t>(expectedMagnitude[static_cast<std::size_t>(k)]))
                  << name << ", row " << first + k;
            }
            ++cases;
          }
        }
      }
    }
  }
  // Refused calls are not counted. Per stride, 19 lengths with rows give 4 accepted screens each
  // and the empty length gives 12, so 88; two strides and two variants make 352.
  EXPECT_GT(cases, 300);
}

// Each column's entries and sum over the rows of the plain loop, one loop per column.
TEST(LpLineScan, ColumnScoresOfEveryVariantAreThoseOfTheScalarLoops) {
  using Variant = void (*)(const double*, std::int64_t, int, int, const int*, int, double, int*, double*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::scoreColumnsBaseline},
                                                           {"dispatched", lpscan::scoreColumns}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::scoreColumnsAvx2});
  NumberEngine draw(53);
  int cases = 0;
  for (const std::int64_t stride : {7, 40}) {
    for (int rows = 0; rows <= 21; ++rows) {
      const int first = draw.discreteUniform(0, 2);
      const int last = first + rows - 1;
      std::vector<double> cells(static_cast<std::size_t>(stride * (first + rows + 1)));
      // Cells of every size (sums that round at every step) and the special values.
      for (double& x : cells)
        x = draw.getNextDouble() < 0.2
                ? drawnCell(draw, 1.0)
                : (draw.getNextDouble() - 0.5) * std::pow(10.0, draw.discreteUniform(-12, 12));
      for (int count = 1; count <= 5; ++count) {
        // Drawn columns: distinct or repeated, in any order.
        std::vector<int> columns(static_cast<std::size_t>(count));
        for (int& c : columns) c = draw.discreteUniform(0, static_cast<int>(stride) - 1);
        // With a NaN tolerance no cell is above it, so the entries must come out as 0 while the
        // sums are unaffected.
        for (const double tol : {1e-9, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
          int expectedEntries[5] = {};
          double expectedSum[5] = {};
          for (int k = 0; k < count; ++k)
            for (int i = first; i <= last; ++i) {
              const double x = std::fabs(
                  cells[static_cast<std::size_t>(i * stride + columns[static_cast<std::size_t>(k)])]);
              expectedEntries[k] += x > tol ? 1 : 0;
              // Added in row order, and the bitwise check below holds the variants to a result
              // with the same rounding. Regrouping the rows would not do: 1 + 1e-16 + 1e-16 from
              // left to right stays 1, while 1 + (1e-16 + 1e-16) gives the next double above 1.
              expectedSum[k] += x;
            }
          for (const auto& [name, variant] : variants) {
            // The -1 values show whether the scan sets its counts: with no rows it must write 0,
            // and a scan that only added to them would be off by one.
            int entries[5] = {-1, -1, -1, -1, -1};
            double sum[5] = {};
            variant(cells.data(), stride, first, last, columns.data(), count, tol, entries, sum);
            for (int k = 0; k < count; ++k) {
              EXPECT_EQ(entries[k], expectedEntries[k]) << name << ", column " << k << " of " << count;
              EXPECT_EQ(std::bit_cast<std::uint64_t>(sum[k]), std::bit_cast<std::uint64_t>(expectedSum[k]))
                  << name << ", column " << k << " of " << count << ", rows " << first << ".." << last;
            }
            ++cases;
          }
        }
      }
    }
  }
  // Two strides, 22 row counts, 5 column counts, 3 tolerances and two variants make 1320 calls.
  EXPECT_GT(cases, 1000);
}

TEST(LpLineScan, LargestMagnitudeOfEveryVariantIsAtThePlainLoopsPosition) {
  using Variant = int (*)(const double*, const int*, int, double);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::largestAtBaseline},
                                                           {"dispatched", lpscan::largestAt}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::largestAtAvx2});
  NumberEngine draw(61);
  int cases = 0, found = 0;
  for (int width = 1; width <= 40; width += 3) {
    for (int round = 0; round < 12; ++round) {
      // Few distinct magnitudes of both signs (equal maxima at several positions, in and out of
      // column order) or drawn cells with the special values among them.
      std::vector<double> line(static_cast<std::size_t>(width));
      const bool fewValues = round % 2 == 0;
      // The few values are -0.75, -0.25, 0.25 and 0.75, so just two magnitudes occur and ties are
      // frequent.
      for (double& x : line) x = fewValues ? (draw.discreteUniform(0, 3) - 1.5) * 0.5 : drawnCell(draw, 0.3);
      for (int count = 0; count <= width + 5; count += 1 + count / 4) {
        // Positions in any order, some columns met twice.
        std::vector<int> columns(static_cast<std::size_t>(count) + 1);
        for (int& c : columns) c = draw.discreteUniform(0, width - 1);
        // A floor of -1.0 lets a magnitude of 0 win, so the first cell that is not NaN already
        // qualifies. With a NaN floor every comparison fails and the answer is -1.
        for (const double floor : {1e-9, 0.5, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
          int expected = -1;
          double largest = floor;
          for (int q = 0; q < count; ++q) {
            const double x = std::fabs(line[static_cast<std::size_t>(columns[static_cast<std::size_t>(q)])]);
            // Strictly greater keeps the first of equal magnitudes and passes over NaN. For cells
            // 0.25, -0.75, 0.75 in list order the answer is 1, which is the position in columns
            // and not the column number.
            if (x > largest) {
              largest = x;
              expected = q;
            }
          }
          found += expected >= 0 ? 1 : 0;
          for (const auto& [name, variant] : variants) {
            EXPECT_EQ(variant(line.data(), columns.data(), count, floor), expected)
                << name << ", width " << width << ", count " << count << ", floor " << floor;
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 1000);
  // found grows once per input but cases once per variant. With three variants this asks that more
  // than half of the inputs have a winner, with two more than a third, so the test cannot pass on
  // answers of -1 alone.
  EXPECT_GT(found, cases / 6);
}

TEST(LpLineScan, LaneMinimaAreThoseOfThePlainLoop) {
  NumberEngine draw(67);
  int cases = 0;
  for (int count = 0; count <= 41; ++count) {
    for (int round = 0; round < 12; ++round) {
      // Room for the cells at any offset from the block's start, so that no alignment of the
      // vector's storage changes what is read.
      std::vector<double> cells(static_cast<std::size_t>(count) + 8);
      const bool fewValues = round % 3 == 0;
      // The few values are all zeros: -1 * 0.0 gives -0.0, the other two give 0.0. This is where
      // keeping the first of equal cells shows in the bits.
      for (double& x : cells) x = fewValues ? (draw.discreteUniform(0, 2) - 1.0) * 0.0 : drawnCell(draw, 0.4);
      const int offset = draw.discreteUniform(0, 7);
      ASSERT_LE(static_cast<std::size_t>(offset + count), cells.size());
      const double* at = cells.data() + offset;
      double expected[8];
      for (double& m : expected) m = std::numeric_limits<double>::infinity();
      // Only whole blocks of eight take part: count 41 reads 40 cells and leaves the last out, and
      // count 7 reads none, so that all lanes stay at infinity. A NaN cell fails the comparison
      // and never becomes a minimum.
      for (int i = 0; i < count - count % 8; ++i)
        expected[i % 8] = at[i] < expected[i % 8] ? at[i] : expected[i % 8];
      double minima[8];
      lpscan::laneMinima(at, count, minima);
      for (int l = 0; l < 8; ++l) {
        // Bit for bit: of equal cells (both zeros among them) the first stays.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(minima[l]), std::bit_cast<std::uint64_t>(expected[l]))
            << "count " << count << ", lane " << l;
        ++cases;
      }
      // The fifth smallest of the eight (equal in value; of zeros either sign).
      std::sort(std::begin(expected), std::end(expected));
      EXPECT_EQ(lpscan::fifthSmallestLaneMinimum(at, count), expected[4]) << "count " << count;
    }
  }
  // 42 counts, 12 rounds and 8 lanes make 4032 comparisons.
  EXPECT_GT(cases, 3000);
}

TEST(LpLineScan, CellsBelowOfEveryVariantAreThoseOfThePlainLoop) {
  using Variant = int (*)(const double*, int, int, double, double, int*);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::listBelowBaseline},
                                                           {"dispatched", lpscan::listBelow}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::listBelowAvx2});
  NumberEngine draw(71);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int cases = 0, listedAny = 0;
  for (int length = 0; length <= 150; length += 1 + length / 10) {
    for (int round = 0; round < 8; ++round) {
      const int first = draw.discreteUniform(0, 3);
      const int last = first + length - 1;
      std::vector<double> line(static_cast<std::size_t>(first + length) + 1);
      for (double& x : line) x = drawnCell(draw, 0.3);
      // Limit is exclusive and bound inclusive, and the pairs let each decide in turn: with (0.0,
      // inf) only the limit matters, with (0.2, -0.1) only the bound. The pair (-0.0, 0.0) must
      // list no zero of either sign, a NaN on either side lists nothing, and (inf, inf) lists
      // everything but NaN and positive infinity.
      for (const auto& [limit, bound] :
           {std::pair{0.0, inf}, std::pair{-1e-9, -0.3}, std::pair{-0.0, 0.0}, std::pair{0.2, -0.1},
            std::pair{nan, 0.0}, std::pair{0.0, nan}, std::pair{inf, inf}}) {
        std::vector<int> expected;
        for (int c = first; c <= last; ++c)
          if (line[static_cast<std::size_t>(c)] < limit && line[static_cast<std::size_t>(c)] <= bound)
            expected.push_back(c);
        listedAny += expected.empty() ? 0 : 1;
        for (const auto& [name, variant] : variants) {
          // One slot more than the positions, to catch a write past the room promised.
          std::vector<int> list(static_cast<std::size_t>(length) + 1, -7);
          const int count = variant(line.data(), first, last, limit, bound, list.data());
          ASSERT_EQ(count, static_cast<int>(expected.size()))
              << name << ", columns " << first << ".." << last << ", limit " << limit << ", bound " << bound;
          // Only the first count slots are compared. The slots from there up to length belong to
          // the room the caller provides, so a variant may leave anything in them.
          for (int h = 0; h < count; ++h)
            EXPECT_EQ(list[static_cast<std::size_t>(h)], expected[static_cast<std::size_t>(h)]) << name;
          EXPECT_EQ(list[static_cast<std::size_t>(length)], -7) << name << ", length " << length;
          ++cases;
        }
      }
    }
  }
  EXPECT_GT(cases, 1000);
  EXPECT_GT(listedAny, cases / 6);
}

TEST(LpLineScan, EmptyRangeCountsNothing) {
  const double line[] = {0.0, 0.0, 0.0};
  // The cells would all count if they were read, so 0 shows that the reversed range 2..1 reads
  // none. The second call is the counterpart: the same cells over 0..2 give 3, last included.
  EXPECT_EQ(lpscan::countNegligible(line, nullptr, 2, 1, 1.0), 0);
  EXPECT_EQ(lpscan::countNegligible(line, nullptr, 0, 2, 1.0), 3);
}

}  // namespace
}  // namespace vantorel
