// The 52-bit Sobol sequence over the embedded direction numbers: points, limits, and the
// reading of direction table texts (truncated, malformed and out-of-range lines).
#include "metamodel/HugeSobolSequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "metamodel/EmbeddedResources.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Generator = HugeSobolSequence::SobolSequenceGenerator;

// Tests Sobol points on two levels: the whole sequence, built from the embedded table or from a
// text passed in, and the generator inside it, which turns table lines into rows of direction
// numbers and those rows into points. Row 0 needs no table line, so a table that ends early still
// leaves one moving coordinate, while rows without a line stay zero. The generator gives the
// origin first, whereas the sequence's first getNext already returns the point after it.
constexpr std::int32_t kInternal = -10000;
// The reader passes over the first line whatever it says, so table texts need one in front or
// their first row would be lost.
const std::string kHeader = "d       s       a       m_i\r\n";

TEST(HugeSobolSequence, FirstPointsOfTwoDimensions) {
  HugeSobolSequence sequence(2);
  // Each point is the previous one with a single direction number XORed in. In the first
  // coordinate these are 0.5, 0.25 and 0.125 as fractions: 0.5, then 0.5 ^ 0.25 = 0.75, then 0.75
  // ^ 0.5 = 0.25, then 0.25 ^ 0.125 = 0.375.
  const std::vector<std::vector<double>> expected{{0.5, 0.5}, {0.75, 0.25}, {0.25, 0.75}, {0.375, 0.375}};
  for (const auto& point : expected) EXPECT_EQ(sequence.getNext(), point);
}

TEST(HugeSobolSequence, OneDimensionIsTheVanDerCorputSequence) {
  HugeSobolSequence sequence(1);
  for (double expected : {0.5, 0.75, 0.25, 0.375, 0.875})
    EXPECT_EQ(sequence.getNext(), std::vector<double>{expected});
  // Direction numbers are integers scaled by 2^52: k = 1 gives 2^51, which is one half, and k = 52
  // gives 1, the finest step.
  for (int k = 1; k <= 52; ++k)
    EXPECT_EQ(sequence.generator.directionNumber(0, k), std::int64_t{1} << (52 - k)) << k;
}

TEST(HugeSobolSequence, DimensionCountOutsideTheTableIsRefused) {
  // 0 and 21203 lie just outside the accepted range. The smallest int is written as a subtraction
  // because 2147483648 does not fit in an int before it is negated.
  for (std::int32_t n : {0, 21203, -1, -2147483647 - 1, 2147483647}) {
    expectEngineError([n] { HugeSobolSequence sequence(n); }, kInternal,
                      "Internal Vantorel Error. (Number of dimensions must be between 1 and 21202)");
  }
}

TEST(HugeSobolSequence, MissingDirectionNumbersCannotCreateTheGenerator) {
  // No text at all is an error, unlike an empty text, which is accepted and fills row 0 alone (the
  // case "Empty" below).
  expectEngineError([] { HugeSobolSequence sequence(3, std::nullopt); }, kInternal,
                    "Internal Vantorel Error. (Can't create Sobol Generator)");
}

TEST(HugeSobolSequence, DimensionBeyondTheTableStaysZero) {
  // The largest accepted count is one more than the rows that get direction numbers, so index
  // 21200 is the last filled row and 21201 stays zero.
  HugeSobolSequence sequence(21202);
  for (int i = 0; i < 5; ++i) {
    const std::vector<double> point = sequence.getNext();
    ASSERT_EQ(point.size(), 21202u);
    if (i == 0) {
      EXPECT_EQ(point[21200], 0.5);
    }
    EXPECT_EQ(point[21201], 0.0);
  }
  for (int k = 1; k <= 52; ++k) EXPECT_EQ(sequence.generator.directionNumber(21201, k), 0) << k;
  // A nonzero last entry shows that the recurrence ran through to k = 52 for the last filled row.
  EXPECT_NE(sequence.generator.directionNumber(21200, 52), 0);
}

TEST(HugeSobolSequence, EmbeddedTableIsThePublishedFile) {
  const std::optional<std::string_view> text = findEmbeddedResource(kJoeKuoResourceName);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 1908813u);
  EXPECT_TRUE(text->starts_with("d       s       a       m_i     \r\n2       1       0       1 \r\n"));
  EXPECT_TRUE(text->ends_with("\r\n"));
  EXPECT_FALSE(findEmbeddedResource("/other").has_value());
}

// Reads a table text into a generator of that many dimensions.
Generator generatorFrom(std::int32_t dimension, const std::string& text, std::int32_t expectedRows) {
  Generator generator(dimension);
  // The returned count includes row 0, which has no line of its own: two accepted lines give 3.
  EXPECT_EQ(generator.initFromStream(text), expectedRows);
  return generator;
}

TEST(SobolSequenceGenerator, TableLinesFillTheRowsInOrder) {
  // Dimension 3 of the published table: s = 2, a = 1, m = (1, 3): V_1 = 2^51, V_2 = 3 2^50,
  // V_3 = V_1 ^ (V_1 >> 2) ^ V_2 (bit 0 of a is set). The line of dimension 4 ends the reading.
  Generator generator = generatorFrom(3, kHeader + "2 1 0 1 \r\n3 2 1 1 3 \r\n4 3 1 1 3 1 \r\n", 3);
  // Row indices are one below the dimension in the line. For "2 1 0 1" the degree is 1, so V_2 =
  // V_1 ^ (V_1 >> 1) = 2^51 + 2^50 = 3 2^50.
  EXPECT_EQ(generator.directionNumber(1, 1), std::int64_t{1} << 51);
  EXPECT_EQ(generator.directionNumber(1, 2), std::int64_t{3} << 50);
  EXPECT_EQ(generator.directionNumber(2, 1), std::int64_t{1} << 51);
  EXPECT_EQ(generator.directionNumber(2, 2), std::int64_t{3} << 50);
  // Bit 51 occurs twice and cancels, leaving 2^50 + 2^49, or 0.375 as a fraction.
  const std::int64_t v3 = (std::int64_t{1} << 51) ^ (std::int64_t{1} << 49) ^ (std::int64_t{3} << 50);
  EXPECT_EQ(generator.directionNumber(2, 3), v3);
}

TEST(SobolSequenceGenerator, TheEmbeddedTableAgreesWithAShortCopy) {
  const std::string_view full = *findEmbeddedResource(kJoeKuoResourceName);
  HugeSobolSequence embedded(7);
  // The 400 characters must hold complete lines for dimensions 2 to 7; asking for more dimensions
  // needs a longer copy, or the extra rows would stay zero and the points would differ.
  HugeSobolSequence copied(7, std::string(full.substr(0, 400)));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(embedded.getNext(), copied.getNext()) << i;
}

struct TruncatedCase {
  const char* name;
  std::string text;
  std::int32_t rows;  // dimensions that get direction numbers
};

class TruncatedTable : public ::testing::TestWithParam<TruncatedCase> {};

// Every malformed or missing line ends the reading without an error; the dimensions after it
// keep zero direction numbers and their coordinates stay 0.
TEST_P(TruncatedTable, LaterDimensionsStayZero) {
  const TruncatedCase& c = GetParam();
  HugeSobolSequence sequence(4, c.text);
  for (int i = 0; i < 20; ++i) {
    const std::vector<double> point = sequence.getNext();
    for (std::int32_t k = 0; k < 4; ++k) {
      if (k < c.rows) {
        // With odd m_k each V_k has a different lowest set bit, so no XOR of some of them gives 0.
        // A positive coordinate after the origin is therefore a reliable sign of a filled row.
        EXPECT_GT(point[static_cast<std::size_t>(k)], 0.0) << k;
      } else {
        EXPECT_EQ(point[static_cast<std::size_t>(k)], 0.0) << k;
      }
    }
  }
}

// A good line after a bad one is not used: NotANumber has a valid line for dimension 4 yet fills 2
// rows. InitialIntegerTooLarge fails because m_2 = 4 is not below 2^2. MoreLinesThanRows repeats
// dimension 2 and still fills rows 1 to 3, so rows go by line position, not by the number in the
// line. LowDimensionsSkipped shows that lines for dimensions below 2 are passed over without
// ending the reading, even when the rest is malformed.
INSTANTIATE_TEST_SUITE_P(
    Texts, TruncatedTable,
    ::testing::Values(TruncatedCase{"Empty", "", 1}, TruncatedCase{"HeaderOnly", kHeader, 1},
                      TruncatedCase{"CutInsideALine", kHeader + "2 1 0 1 \r\n3 2 1 1", 2},
                      TruncatedCase{"CutAfterD", kHeader + "2 1 0 1 \r\n3", 2},
                      TruncatedCase{"NotANumber", kHeader + "2 1 0 1 \r\n3 2 1 1 x3 \r\n4 3 1 1 3 1 \r\n", 2},
                      TruncatedCase{"BlankLine", kHeader + "2 1 0 1 \r\n\r\n3 2 1 1 3 \r\n", 2},
                      TruncatedCase{"DegreeZero", kHeader + "2 0 0 \r\n3 2 1 1 3 \r\n", 1},
                      TruncatedCase{"DegreeAboveTheWord", kHeader + "2 53 0 1 \r\n", 1},
                      TruncatedCase{"HugeDegree", kHeader + "2 99999999999 0 1 \r\n", 1},
                      TruncatedCase{"InitialIntegerTooLarge", kHeader + "2 1 0 1 \r\n3 2 1 1 4 \r\n", 2},
                      TruncatedCase{"InitialIntegerNegative", kHeader + "2 1 0 -1 \r\n", 1},
                      TruncatedCase{"MoreLinesThanRows",
                                    kHeader + "2 1 0 1 \n2 1 0 1 \n2 1 0 1 \n2 1 0 1 \n2 1 0 1 \n", 4},
                      TruncatedCase{"DimensionOutOfInt", kHeader + "99999999999999999999 1 0 1 \r\n", 1},
                      TruncatedCase{"LowDimensionsSkipped", kHeader + "1 1 0 1 \r\n0 x \r\n2 1 0 1 \r\n", 2},
                      TruncatedCase{"LineFeedsOnly", "d s a m_i\n2 1 0 1\n3 2 1 1 3\n4 3 1 1 3 1\n", 4},
                      TruncatedCase{"CarriageReturnsOnly", "d s a m_i\r2 1 0 1\r3 2 1 1 3\r", 3},
                      TruncatedCase{"TabsBetweenTokens", "h\n2\t1\t0\t1\n", 2}),
    [](const ::testing::TestParamInfo<TruncatedCase>& info) { return info.param.name; });

TEST(SobolSequenceGenerator, ReadingStopsAtTheFirstLineBeyondTheDimensionCount) {
  Generator generator = generatorFrom(2, kHeader + "2 1 0 1 \r\n3 x \r\n", 2);
  EXPECT_EQ(generator.directionNumber(1, 1), std::int64_t{1} << 51);
}

TEST(SobolSequenceGenerator, ExtremeLegalLinesStayBelowTheWord) {
  // Degree 52 with m_k = 2^k - 1 and every inner coefficient set: the largest numbers a line
  // may give, all below 2^52, so every coordinate stays in [0, 1).
  std::string line = "2 52 -1";
  for (int k = 1; k <= 52; ++k) line += " " + std::to_string((std::int64_t{1} << k) - 1);
  HugeSobolSequence sequence(2, kHeader + line + "\r\n");
  for (int k = 1; k <= 52; ++k) {
    // (2^k - 1) 2^(52 - k) = 2^52 - 2^(52 - k): 2^51 for k = 1 and 2^52 - 1 for k = 52. Since the
    // degree is 52, every value comes straight from the line and none from the recurrence.
    EXPECT_EQ(sequence.generator.directionNumber(1, k),
              (std::int64_t{1} << 52) - (std::int64_t{1} << (52 - k)));
  }
  for (int i = 0; i < 1000; ++i) {
    const std::vector<double> point = sequence.getNext();
    EXPECT_GE(point[1], 0.0);
    EXPECT_LT(point[1], 1.0);
  }
}

TEST(SobolSequenceGenerator, DirectionRowsOutOfRangeAreRefused) {
  Generator generator(3);
  const std::vector<std::int64_t> fine{1, 3};
  const std::vector<std::int64_t> tooLarge{1, 4};
  const std::vector<std::int64_t> negative{-1};
  const std::vector<std::int64_t> none;
  // Each value is legal by itself; the length is what exceeds the 52 bits.
  const std::vector<std::int64_t> tooLong(53, 1);
  struct Case {
    std::int32_t row;
    const std::vector<std::int64_t>* m;
  };
  // Three dimensions give rows 0 to 2, so -1 and 3 are the nearest rows outside.
  for (const Case& c : {Case{-1, &fine}, Case{3, &fine}, Case{1, &tooLarge}, Case{1, &negative},
                        Case{1, &none}, Case{1, &tooLong}}) {
    expectEngineError([&] { generator.initDirectionVector(c.row, 1, *c.m); }, kInternal,
                      "Internal Vantorel Error. (Sobol direction numbers out of range)");
  }
  generator.initDirectionVector(2, 1, fine);
  EXPECT_EQ(generator.directionNumber(2, 2), std::int64_t{3} << 50);
  // Row 1 is still zero although tooLarge begins with a legal 1: a refused vector leaves nothing
  // half written.
  EXPECT_EQ(generator.directionNumber(1, 1), 0);
}

TEST(SobolSequenceGenerator, OriginComesFirstAndArraysAreTheCallersOwn) {
  Generator generator(2);
  EXPECT_EQ(generator.nextVector(), (std::vector<double>{0.0, 0.0}));
  std::vector<double> first = generator.nextVector();
  // No table was read, so the second coordinate stays 0 while row 0 moves.
  EXPECT_EQ(first, (std::vector<double>{0.5, 0.0}));
  // Overwriting the returned vector must not reach the generator's state: the next point is still
  // 0.5 ^ 0.25 = 0.75.
  first[0] = 9.0;
  std::vector<double> into(2);
  generator.nextVector(into);
  EXPECT_EQ(into, (std::vector<double>{0.75, 0.0}));
  std::vector<double> wrong(3);
  expectEngineError([&] { generator.nextVector(wrong); }, kInternal,
                    "Internal Vantorel Error. (Point array has the wrong size)");
}

}  // namespace
}  // namespace vantorel
