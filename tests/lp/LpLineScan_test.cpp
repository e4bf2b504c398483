// The line scans: every variant counts what the plain scalar loop counts.
#include "lp/LpLineScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "lp/LpRowUpdate.h"
#include "search/NumberEngine.h"

namespace vantorel {
namespace {

int referenceCount(const std::vector<double>& line, const int* marks, int first, int last, double zero) {
  int count = 0;
  for (int c = first; c <= last; ++c)
    if ((marks == nullptr || marks[c] != 0) && std::fabs(line[c]) < zero) ++count;
  return count;
}

// Cells around the tolerances and the special values (both zeros and NaN signs, infinities,
// the smallest subnormal), drawn with probability `share`, plain values in (-0.5, 0.5) otherwise.
double drawnCell(NumberEngine& draw, double share) {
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
  return draw.getNextDouble() < share ? specials[draw.discreteUniform(0, 9)] : draw.getNextDouble() - 0.5;
}

TEST(LpLineScan, EveryVariantCountsWhatTheScalarLoopCounts) {
  using Variant = int (*)(const double*, const int*, int, int, double);
  std::vector<std::pair<const char*, Variant>> variants = {{"baseline", lpscan::countNegligibleBaseline},
                                                           {"dispatched", lpscan::countNegligible}};
  if (lprowupdate::avx2Supported()) variants.push_back({"avx2", lpscan::countNegligibleAvx2});
  NumberEngine draw(41);
  int cases = 0;
  for (int length = 0; length <= 40; ++length) {
    for (int round = 0; round < 20; ++round) {
      const int first = draw.discreteUniform(0, 3);
      const int last = first + length - 1;
      std::vector<double> line(first + length + 4);
      std::vector<int> marks(line.size());
      for (std::size_t c = 0; c < line.size(); ++c) {
        line[c] = drawnCell(draw, 0.6);
        // Marks of several values: only 0 leaves a column out.
        marks[c] = draw.getNextDouble() < 0.4 ? 0 : draw.discreteUniform(-2, 3);
      }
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
  EXPECT_GT(cases, 10000);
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
        for (int i = 0; i < count; ++i) expected += std::fabs(cells[i * stride]) > zero;
        for (const auto& [name, variant] : variants) {
          ASSERT_EQ(variant(cells.data(), stride, count, zero), expected)
              << name << ", stride " << stride << ", " << count << " cells, zero " << zero;
          ++cases;
        }
      }
    }
  }
  EXPECT_GT(cases, 500);
}

TEST(LpLineScan, EmptyRangeCountsNothing) {
  const double line[] = {0.0, 0.0, 0.0};
  EXPECT_EQ(lpscan::countNegligible(line, nullptr, 2, 1, 1.0), 0);
  EXPECT_EQ(lpscan::countNegligible(line, nullptr, 0, 2, 1.0), 3);
}

}  // namespace
}  // namespace vantorel
