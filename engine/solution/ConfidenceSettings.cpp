// The critical-value table, the half-width and precision test, the validation and the
// setup-log element of the confidence settings.
#include "solution/ConfidenceSettings.h"

#include <cmath>
#include <limits>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel {

// Written by tools/gen_confidence_table.py --cxx (scipy's quantiles rounded to three decimals).
const std::array<std::array<double, 6>, 31> ConfidenceSettings::VTConfidenceTable = {{
    {1.282, 1.645, 1.96, 2.326, 2.576, 3.291},        // normal
    {3.078, 6.314, 12.706, 31.821, 63.657, 636.619},  // 1
    {1.886, 2.92, 4.303, 6.965, 9.925, 31.599},       // 2
    {1.638, 2.353, 3.182, 4.541, 5.841, 12.924},      // 3
    {1.533, 2.132, 2.776, 3.747, 4.604, 8.61},        // 4
    {1.476, 2.015, 2.571, 3.365, 4.032, 6.869},       // 5
    {1.44, 1.943, 2.447, 3.143, 3.707, 5.959},        // 6
    {1.415, 1.895, 2.365, 2.998, 3.499, 5.408},       // 7
    {1.397, 1.86, 2.306, 2.896, 3.355, 5.041},        // 8
    {1.383, 1.833, 2.262, 2.821, 3.25, 4.781},        // 9
    {1.372, 1.812, 2.228, 2.764, 3.169, 4.587},       // 10
    {1.363, 1.796, 2.201, 2.718, 3.106, 4.437},       // 11
    {1.356, 1.782, 2.179, 2.681, 3.055, 4.318},       // 12
    {1.35, 1.771, 2.16, 2.65, 3.012, 4.221},          // 13
    {1.345, 1.761, 2.145, 2.624, 2.977, 4.14},        // 14
    {1.341, 1.753, 2.131, 2.602, 2.947, 4.073},       // 15
    {1.337, 1.746, 2.12, 2.583, 2.921, 4.015},        // 16
    {1.333, 1.74, 2.11, 2.567, 2.898, 3.965},         // 17
    {1.33, 1.734, 2.101, 2.552, 2.878, 3.922},        // 18
    {1.328, 1.729, 2.093, 2.539, 2.861, 3.883},       // 19
    {1.325, 1.725, 2.086, 2.528, 2.845, 3.85},        // 20
    {1.323, 1.721, 2.08, 2.518, 2.831, 3.819},        // 21
    {1.321, 1.717, 2.074, 2.508, 2.819, 3.792},       // 22
    {1.319, 1.714, 2.069, 2.5, 2.807, 3.768},         // 23
    {1.318, 1.711, 2.064, 2.492, 2.797, 3.745},       // 24
    {1.316, 1.708, 2.06, 2.485, 2.787, 3.725},        // 25
    {1.315, 1.706, 2.056, 2.479, 2.779, 3.707},       // 26
    {1.314, 1.703, 2.052, 2.473, 2.771, 3.69},        // 27
    {1.313, 1.701, 2.048, 2.467, 2.763, 3.674},       // 28
    {1.311, 1.699, 2.045, 2.462, 2.756, 3.659},       // 29
    {1.31, 1.697, 2.042, 2.457, 2.75, 3.646},         // 30
}};

// Takes the level before the fraction, while the fields are declared with errPercent before
// confidenceLevel; the initialisers follow the declaration order. The two statistics keep the
// defaults from the class.
ConfidenceSettings::ConfidenceSettings(std::int32_t type, std::int32_t level, double fraction)
    : confidenceType(type), errPercent(fraction), confidenceLevel(level) {}

double ConfidenceSettings::ConfidenceCoefficient(std::int32_t level, std::int64_t n) {
  // Must come before the casts below: a negative n would pass the test against 31 and turn into a
  // huge row index, and level 0 would do the same to the column.
  if (level < 1 || level > 6 || n < 0) return std::numeric_limits<double>::quiet_NaN();
  // Level 2 with 10 values reads row 10, column 1, which is 1.812; with 31 values it reads row 0
  // and gives 1.645.
  const std::size_t row = n < 31 ? static_cast<std::size_t>(n) : 0;
  return VTConfidenceTable[row][static_cast<std::size_t>(level - 1)];
}

// For the values 9, 10, 11 at level 3, sd is 1 and t is 3.182, so the half-width is 3.182 /
// sqrt(3), about 1.837. An invalid level makes t NaN, which carries through to the result.
double ConfidenceSettings::calculateConfidence(const std::vector<double>& values) const {
  const double sd =
      ReplicationStatistic::calculateValue(stdDevStatistic.statistic, stdDevStatistic.statisticValue, values);
  const std::int64_t n = static_cast<std::int64_t>(values.size());
  const double t = ConfidenceCoefficient(confidenceLevel, n);
  return t * sd / std::sqrt(static_cast<double>(n));
}

bool ConfidenceSettings::metConfidence(const std::vector<double>& values) const {
  const double halfWidth = calculateConfidence(values);
  const double mean =
      ReplicationStatistic::calculateValue(meanStatistic.statistic, meanStatistic.statisticValue, values);
  // Written as a negated > because <= would turn a NaN into not met. The absolute value keeps the
  // allowance from going negative for a negative mean. With mean 10 and half-width 1.837, a
  // fraction of 0.2 allows 2 and is met, while 0.1 allows 1 and is not. A mean of 0 allows no
  // width at all.
  return !(halfWidth > std::fabs(mean) * errPercent);
}

// Stops at the first failure, so type 3 together with level 0 reports only -15000.
void ConfidenceSettings::checkConfidenceSettings() const {
  if (confidenceType != 1 && confidenceType != 2) throw CVantorelException(-15000);
  if (confidenceLevel < 1 || confidenceLevel > 6) throw CVantorelException(-15001);
  // The value is a fraction despite its name: 0.05 passes and 5 raises. Both comparisons are false
  // for NaN.
  if (errPercent <= 0.0 || errPercent >= 1.0) throw CVantorelException(-15002);
}

std::string ConfidenceSettings::toXML() const {
  std::string xml = "<ConfidenceSettings>\n";
  xml += XmlWriter::tagAndValueString("ConfidenceType", formatInt(confidenceType));
  xml += XmlWriter::tagAndValueString("ConfidenceLevel", formatInt(confidenceLevel));
  // The fraction is passed on unscaled, not multiplied by 100, although the tag says percent.
  xml += XmlWriter::tagAndValueString("ConfidenceErrorPercent", formatDouble(errPercent));
  xml += "</ConfidenceSettings>\n";
  return xml;
}

}  // namespace vantorel
