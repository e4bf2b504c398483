// The confidence test: the critical-value table, the half-width, the precision test, the
// validation and the setup-log element.
#include "solution/ConfidenceSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "model/ModelTestSupport.h"
#include "platform/NumberText.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Row = std::array<double, 6>;

// The rows that printed tables give, by row number.
const std::pair<std::size_t, Row> kPrintedRows[] = {
    {0, {1.282, 1.645, 1.96, 2.326, 2.576, 3.291}},   {1, {3.078, 6.314, 12.706, 31.821, 63.657, 636.619}},
    {2, {1.886, 2.92, 4.303, 6.965, 9.925, 31.599}},  {3, {1.638, 2.353, 3.182, 4.541, 5.841, 12.924}},
    {10, {1.372, 1.812, 2.228, 2.764, 3.169, 4.587}}, {30, {1.31, 1.697, 2.042, 2.457, 2.75, 3.646}},
};

// The 31 rows that tools/gen_confidence_table.py wrote from scipy's quantiles.
std::vector<Row> scipyRows() {
  // If the file cannot be opened, the loop does not run and the result is empty, which the
  // caller's check for 31 rows then reports.
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/solution/confidence_table.txt");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    // Each line begins with its own row number, which must equal the count of rows read so far. A
    // missing, repeated or misplaced line is thus caught at the point where it occurs.
    EXPECT_EQ(parseInt32(word), static_cast<std::int32_t>(rows.size()));
    Row row{};
    for (double& entry : row) {
      words >> word;
      const auto parsed = parseDouble(word);
      EXPECT_TRUE(parsed.has_value()) << word;
      // An entry that cannot be parsed has already been reported above; the 0.0 merely lets the
      // reading go on.
      entry = parsed.value_or(0.0);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ConfidenceSettings, TableHoldsThePrintedRows) {
  for (const auto& [row, values] : kPrintedRows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ConfidenceSettings::VTConfidenceTable[row], values);
  }
}

TEST(ConfidenceSettings, TableMatchesTheRoundedScipyQuantiles) {
  const std::vector<Row> rows = scipyRows();
  // This must be an ASSERT, since the code below indexes both the table and the rows read, up to
  // row 30.
  ASSERT_EQ(rows.size(), 31u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ConfidenceSettings::VTConfidenceTable[k], rows[k]);
  }
  // The generated rows agree with the printed ones too.
  for (const auto& [row, values] : kPrintedRows) EXPECT_EQ(rows[row], values);
}

// The level, from 1 to 6, picks the column and the count picks the row. Level 3 with count 30
// reads row 30, third entry: 2.042. From 31 upwards row 0 is used, which gives 1.96 for level 3,
// and a count of 0 reads that same row.
TEST(ConfidenceSettings, CoefficientUsesTheRowOfTheCountItself) {
  EXPECT_EQ(ConfidenceSettings::ConfidenceCoefficient(3, 5), 2.571);
  EXPECT_EQ(ConfidenceSettings::ConfidenceCoefficient(3, 30), 2.042);
  EXPECT_EQ(ConfidenceSettings::ConfidenceCoefficient(3, 31), 1.96);
  EXPECT_EQ(ConfidenceSettings::ConfidenceCoefficient(6, 1000), 3.291);
  EXPECT_EQ(ConfidenceSettings::ConfidenceCoefficient(1, 0), 1.282);
}

TEST(ConfidenceSettings, CoefficientOutsideTheTableIsNaN) {
  // Settings that were never validated must not read outside the table.
  EXPECT_TRUE(std::isnan(ConfidenceSettings::ConfidenceCoefficient(0, 5)));
  // Level 7 is one past the last column and level 0 one before the first. Both yield NaN instead
  // of an exception, as does a negative count.
  EXPECT_TRUE(std::isnan(ConfidenceSettings::ConfidenceCoefficient(7, 5)));
  EXPECT_TRUE(std::isnan(ConfidenceSettings::ConfidenceCoefficient(3, -1)));
}

TEST(ConfidenceSettings, HalfWidthAndPrecisionTest) {
  const ConfidenceSettings met(1, 3, 0.5);
  const std::vector<double> twoValues = {10.0, 12.0};
  // The mean is 11 and the standard deviation is the square root of 2. Two values read row 2 of
  // the table, so the factor is 4.303. The expected value repeats the order of the operations to
  // get the same rounding, which allows an exact comparison.
  EXPECT_EQ(met.calculateConfidence(twoValues), 4.303 * std::sqrt(2.0) / std::sqrt(2.0));
  // Multiplying and dividing by the same root may leave an error in the last bit, hence a
  // tolerance here.
  EXPECT_NEAR(met.calculateConfidence(twoValues), 4.303, 1e-12);
  EXPECT_TRUE(met.metConfidence(twoValues));                             // 4.303 <= 11 * 0.5
  EXPECT_FALSE(ConfidenceSettings(1, 3, 0.3).metConfidence(twoValues));  // 4.303 > 11 * 0.3

  // One value v: the standard deviation is v itself and the t row of one degree of freedom.
  const ConfidenceSettings strict(2, 3, 0.99);
  EXPECT_EQ(strict.calculateConfidence({10.0}), 12.706 * 10.0 / 1.0);
  EXPECT_NEAR(strict.calculateConfidence({10.0}), 127.06, 1e-9);
  EXPECT_FALSE(strict.metConfidence({10.0}));
  EXPECT_EQ(strict.calculateConfidence({0.0}), 0.0);
  // A half-width of exactly 0 passes even though the mean is 0 too, so equality with the limit
  // counts as met.
  EXPECT_TRUE(strict.metConfidence({0.0}));

  // No values: 0.0 / 0.0, and a NaN comparison counts as met.
  EXPECT_TRUE(std::isnan(strict.calculateConfidence({})));
  // A plain "half-width <= limit" would be false for NaN and break this case, so the test has to
  // reject on "greater than" instead.
  EXPECT_TRUE(strict.metConfidence({}));

  // A zero mean with spread never meets the test.
  EXPECT_FALSE(strict.metConfidence({-1.0, 1.0}));
}

// The first three fields are the constructor's arguments, and the last two are the error they must
// lead to.
struct BadSettings {
  std::int32_t type;
  std::int32_t level;
  double fraction;
  std::int32_t code;
  const char* message;
};

// The first row is wrong in all three values and still expects the type's error, so the type is
// checked first. The fraction must lie strictly between 0 and 1, as both ends are refused.
const BadSettings kBadSettings[] = {
    {3, 0, 0.0, -15000, "Bad value for replication confidence type."},
    {0, 3, 0.05, -15000, "Bad value for replication confidence type."},
    {1, 0, 0.05, -15001, "Bad value for replication confidence level."},
    {2, 7, 0.05, -15001, "Bad value for replication confidence level."},
    {1, 3, 0.0, -15002, "Bad value for the replication confidence error percent."},
    {1, 3, 1.0, -15002, "Bad value for the replication confidence error percent."},
    {1, 3, -0.2, -15002, "Bad value for the replication confidence error percent."},
};

TEST(ConfidenceSettings, ValidationRefusesBadSettingsInOrder) {
  for (const BadSettings& c : kBadSettings) {
    SCOPED_TRACE(c.message);
    const ConfidenceSettings settings(c.type, c.level, c.fraction);
    // Construction accepts bad values without complaint; the error comes only from the explicit
    // check, so the object is built outside the lambda.
    expectEngineError([&] { settings.checkConfidenceSettings(); }, c.code, c.message);
  }
  // These calls need no assertion, since an exception would fail the test. They cover the lowest
  // and highest type and level, and a fraction just below 1.
  ConfidenceSettings(1, 1, 0.05).checkConfidenceSettings();
  ConfidenceSettings(2, 6, 0.999).checkConfidenceSettings();
  // NaN is neither at or below 0 nor at or above 1, so range checks written as refusals let it
  // through.
  ConfidenceSettings(2, 6, std::numeric_limits<double>::quiet_NaN()).checkConfidenceSettings();
}

TEST(ConfidenceSettings, ToXmlByteForByte) {
  EXPECT_EQ(ConfidenceSettings(2, 3, 0.05).toXML(),
            "<ConfidenceSettings>\n"
            "<ConfidenceType>2</ConfidenceType>\n"
            "<ConfidenceLevel>3</ConfidenceLevel>\n"
            "<ConfidenceErrorPercent>0.05</ConfidenceErrorPercent>\n"
            "</ConfidenceSettings>\n");
  // A small fraction is written with an exponent, as 1.0E-4, where a C++ stream would print 0.0001
  // by default. The number text must therefore come from a formatter of its own.
  EXPECT_EQ(ConfidenceSettings(1, 6, 1e-4).toXML(),
            "<ConfidenceSettings>\n"
            "<ConfidenceType>1</ConfidenceType>\n"
            "<ConfidenceLevel>6</ConfidenceLevel>\n"
            "<ConfidenceErrorPercent>1.0E-4</ConfidenceErrorPercent>\n"
            "</ConfidenceSettings>\n");
}

TEST(ConfidenceSettings, CarriesTheMeanAndTheStandardDeviation) {
  const ConfidenceSettings settings(1, 3, 0.05);
  // The two statistics are told apart by their codes, 1 and 4, which are fixed when the settings
  // are constructed. No value has been computed yet, so the mean starts at 0.0.
  EXPECT_EQ(settings.meanStatistic.statistic, 1);
  EXPECT_EQ(settings.stdDevStatistic.statistic, 4);
  EXPECT_EQ(settings.meanStatistic.statisticValue, 0.0);
}

}  // namespace
}  // namespace vantorel
