// The library of designed experiments: the two-level designs are Hadamard matrices, the
// three-level design holds its levels as typed in, and the choice and cutting of a design for
// a number of variables.
#include "generators/TaguchiTables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "generators/DOEExperiment.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

const std::vector<DOEExperiment>& library() {
  return TaguchiTables::library();
}

// The width and row count of the designs, in library order.
TEST(TaguchiTables, LibraryHoldsElevenDesignsInOrder) {
  const std::vector<std::int32_t> widths{24, 100, 28, 36, 44, 52, 60, 68, 72, 84, 92};
  ASSERT_EQ(library().size(), widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const DOEExperiment& design = library()[i];
    EXPECT_EQ(design.factors, widths[i]) << i;
    EXPECT_EQ(design.levels, i == 0 ? 3 : 2) << i;
    EXPECT_EQ(design.spaced, i == 0) << i;
    EXPECT_EQ(design.strExps.size(), static_cast<std::size_t>(widths[i])) << i;
  }
  // Every object gets its own copy of the library, in the same order.
  const TaguchiTables tables(5);
  ASSERT_EQ(tables.experiments.size(), widths.size());
  EXPECT_EQ(tables.experiments[3].strExps, library()[3].strExps);
}

// Any two rows agree in as many positions as they differ, and every row has N characters
// '0' or '1'.
TEST(TaguchiTables, EveryTwoLevelTableIsAHadamardMatrix) {
  for (std::size_t d = 1; d < library().size(); ++d) {
    const std::vector<std::string>& rows = library()[d].strExps;
    const std::size_t n = rows.size();
    for (std::size_t a = 0; a < n; ++a) {
      ASSERT_EQ(rows[a].size(), n) << d << " row " << a;
      ASSERT_EQ(rows[a].find_first_not_of("01"), std::string::npos) << d << " row " << a;
      for (std::size_t b = a + 1; b < n; ++b) {
        std::size_t agree = 0;
        for (std::size_t j = 0; j < n; ++j) agree += rows[a][j] == rows[b][j] ? 1 : 0;
        ASSERT_EQ(2 * agree, n) << "design " << d << " rows " << a << ", " << b;
      }
    }
  }
}

TEST(TaguchiTables, PositionTwoStartsWithTheFourFirstBlockRows) {
  EXPECT_EQ(
      library()[1].strExps[0],
      "1011110000110011000011110111011100010110100011101110110111011000011011101101001101010000000010101100");
}

// The constructions from quadratic residues put '1' in the whole first column and nowhere
// else in row 0.
TEST(TaguchiTables, ResidueDesignsHaveALeadingColumnOfOnes) {
  for (std::size_t d : {4u, 6u, 7u, 8u, 9u}) {
    const std::vector<std::string>& rows = library()[d].strExps;
    EXPECT_EQ(rows[0], "1" + std::string(rows.size() - 1, '0')) << d;
    for (const std::string& row : rows) EXPECT_EQ(row[0], '1') << d;
  }
}

TEST(TaguchiTables, ThreeLevelColumnsHoldTheirLevelCounts) {
  const std::vector<std::string>& rows = library()[0].strExps;
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], "1 1 2 2 1 1 2 2 2 2 0 0 2 2 0 0 0 0 1 1 0 0 1 1");
  EXPECT_EQ(rows[23], "1 0 0 1 2 0 0 2 1 0 0 1 2 0 0 2 0 2 2 0 0 1 1 0");
  for (std::size_t col = 0; col < 24; ++col) {
    std::int32_t counts[3] = {0, 0, 0};
    for (const std::string& row : rows) {
      ASSERT_EQ(row.size(), 47u);
      counts[row[2 * col] - '0'] += 1;
    }
    if (col < 8) {
      EXPECT_EQ((std::vector<std::int32_t>{counts[0], counts[1], counts[2]}),
                (std::vector<std::int32_t>{8, 8, 8}))
          << col;
    } else {
      EXPECT_EQ((std::vector<std::int32_t>{counts[0], counts[1], counts[2]}),
                (std::vector<std::int32_t>{12, 6, 6}))
          << col;
    }
  }
}

// The width of the design findBest picks for two levels: the three-level design up to 23
// variables, the 28-column design from 24 to 27, then the exact or next larger two-level
// design up to 100, none above.
std::int32_t expectedWidth(std::int32_t n) {
  if (n <= 23) return 24;
  for (std::int32_t width : {28, 36, 44, 52, 60, 68, 72, 84, 92, 100}) {
    if (n <= width) return width;
  }
  return -1;
}

TEST(TaguchiTables, FindBestFollowsTheWidthsOfTheLibrary) {
  for (std::int32_t n = 1; n <= 101; ++n) {
    const std::optional<DOEExperiment> best = TaguchiTables(n).findBest(2);
    const std::int32_t width = expectedWidth(n);
    if (width < 0) {
      EXPECT_FALSE(best.has_value()) << n;
      continue;
    }
    ASSERT_TRUE(best.has_value()) << n;
    EXPECT_EQ(best->factors, width) << n;
    EXPECT_EQ(best->levels, width == 24 ? 3 : 2) << n;
    const std::size_t entries =
        best->spaced ? 2 * static_cast<std::size_t>(n) - 1 : static_cast<std::size_t>(n);
    for (const std::string& row : best->strExps) ASSERT_EQ(row.size(), entries) << n;
    // No level of 2 or more remains.
    for (const std::string& row : best->strExps) ASSERT_EQ(row.find('2'), std::string::npos) << n;
  }
}

TEST(TaguchiTables, OneVariableKeepsTheRowsOneAndZero) {
  const std::optional<DOEExperiment> best = TaguchiTables(1).findBest(2);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->strExps, (std::vector<std::string>{"1", "0"}));
  // The cut design keeps the three-level design's own sizes.
  EXPECT_EQ(best->factors, 24);
  EXPECT_EQ(best->levels, 3);
  EXPECT_TRUE(best->spaced);
}

TEST(TaguchiTables, TwoVariablesKeepFourRows) {
  const std::optional<DOEExperiment> best = TaguchiTables(2).findBest(2);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->strExps.size(), 4u);
  EXPECT_EQ(best->strExps[0], "1 1");
  EXPECT_EQ(best->strExps[1], "0 0");
  EXPECT_EQ(best->strExps[2], "0 1");
}

TEST(TaguchiTables, SeventeenToTwentyThreeVariablesKeepAllRows) {
  for (std::int32_t n = 17; n <= 23; ++n) {
    const std::optional<DOEExperiment> best = TaguchiTables(n).findBest(2);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->strExps.size(), 24u) << n;
  }
}

TEST(TaguchiTables, TwentyFourVariablesCutTheTwentyEightColumnDesign) {
  const std::optional<DOEExperiment> best = TaguchiTables(24).findBest(2);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->factors, 28);
  const std::vector<std::string>& full = library()[2].strExps;
  ASSERT_EQ(best->strExps.size(), 28u);
  for (std::size_t i = 0; i < full.size(); ++i) EXPECT_EQ(best->strExps[i], full[i].substr(0, 24)) << i;
}

TEST(TaguchiTables, ExactWidthKeepsTheRowsUnchanged) {
  const std::optional<DOEExperiment> best = TaguchiTables(28).findBest(2);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->strExps, library()[2].strExps);
}

TEST(TaguchiTables, NoDesignForMoreThanAHundredOrNoVariable) {
  EXPECT_FALSE(TaguchiTables(101).findBest(2));
  EXPECT_FALSE(TaguchiTables(0).findBest(2));
}

TEST(TaguchiTables, ThreeLevelsKeepTheThreeLevelDesign) {
  const std::optional<DOEExperiment> best = TaguchiTables(24).findBest(3);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->strExps, library()[0].strExps);
}

TEST(DOEExperiment, RemoveDuplicatesKeepsTheFirstOfEachInOrder) {
  DOEExperiment design(2, 2, false, {"10", "01", "10", "11", "01"});
  design.removeDuplicates();
  EXPECT_EQ(design.strExps, (std::vector<std::string>{"10", "01", "11"}));
  EXPECT_EQ(design.getExperiment(2), "11");
  test::expectEngineError([&] { design.getExperiment(3); }, -10000,
                          "Internal Vantorel Error. (DOEExperiment: row 3 out of bounds for 3 rows)");
}

}  // namespace
}  // namespace vantorel
