// The discrete variable kind: step grid, validity and mapping onto the grid.
#include "model/CVantorelDiscreteVariable.h"

#include <cmath>
#include <limits>
#include <utility>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

CVantorelDiscreteVariable::CVantorelDiscreteVariable(std::string varName, double lower, double upper,
                                                     double step)
    : CVantorelVariable(std::move(varName), lower, upper), stepSize(step) {
  addKindBits(kKindBit);
}

double CVantorelDiscreteVariable::gridIndex(double quotient) {
  if (std::isnan(quotient)) return 0.0;
  // An infinite quotient (a zero step) saturates as the 64-bit conversion does, so that the
  // grid point k * s + lb stays finite; every finite quotient is truncated exactly.
  if (std::isinf(quotient)) return static_cast<double>(toInt64(quotient));
  // Adding +0.0 turns the -0.0 of a quotient in (-1, 0) into the whole number 0, so that
  // 0 * s + lb is +0.0 for a lower bound of -0.0, as for any integer index.
  return std::trunc(quotient) + 0.0;
}

std::int32_t CVantorelDiscreteVariable::gridCount() const {
  if (isWithinTolerance(lowerBound, upperBound)) return 1;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int64_t k = toInt64(varRange / stepSize + 0.5);
  // Compared before adding, so a saturated k cannot overflow.
  if (k >= kMax) return static_cast<std::int32_t>(kMax);
  if (k < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(k + 1);
}

bool CVantorelDiscreteVariable::isValidValue(double x, double tolerance) const {
  if (!CVantorelVariable::isValidValue(x, tolerance)) return false;
  if (lowerBound == upperBound) return true;
  const double k = gridIndex((x - lowerBound) / stepSize + 0.5);
  const double g = k * stepSize + lowerBound;
  // The grid test always uses the fixed tolerance, not the one passed in.
  return isWithinTolerance(x, g);
}

double CVantorelDiscreteVariable::mapToStepSize(double x) const {
  if (!(upperBound > lowerBound)) return x;
  const double k = gridIndex((x - lowerBound) / stepSize + 0.5);
  const double g = k * stepSize + lowerBound;
  if (isWithinTolerance(g, upperBound)) return upperBound;
  if (x > upperBound) return (k - 1.0) * stepSize + lowerBound;
  return g;
}

bool CVantorelDiscreteVariable::isOkayStepSize(double x) const {
  return x == mapToStepSize(x);
}

double CVantorelDiscreteVariable::mapDownToStepSize(double x) const {
  if (!(lowerBound < upperBound)) return x;
  if (x < lowerBound) return lowerBound;
  return gridIndex((x - lowerBound) / stepSize) * stepSize + lowerBound;
}

double CVantorelDiscreteVariable::mapUpToStepSize(double x) const {
  if (!(lowerBound < upperBound)) return x;
  if (x > upperBound) return upperBound;
  return gridIndex(std::ceil((x - lowerBound) / stepSize)) * stepSize + lowerBound;
}

bool CVantorelDiscreteVariable::isZeroOne() const {
  return isWithinTolerance(lowerBound, 0.0) && upperBound > 0.99999 && upperBound < 1.00001 &&
         stepSize > 0.99999 && stepSize < 1.00001;
}

void CVantorelDiscreteVariable::makeValid() {
  CVantorelVariable::makeValid();
  // A NaN step is no more usable than a zero one.
  if (stepSize == 0.0 || std::isnan(stepSize)) throw CVantorelException(-13000);
  if (lowerBound == upperBound) return;
  const double range = upperBound - lowerBound;
  if (stepSize < 0.0) {
    // A negative step counts down from the upper bound: make it positive and move the lower
    // bound onto the grid that ends at the upper bound.
    const double step = -stepSize;
    if (step > range) throw CVantorelException(-13001);
    stepSize = step;
    const double n = gridIndex(range / step + 0.5);
    const double g = upperBound - n * step;
    if (!isWithinTolerance(g, lowerBound)) SetLowerBound(g);
    return;
  }
  if (stepSize > range) throw CVantorelException(-13001);
  const double n = gridIndex(range / stepSize + 0.5);
  if (n >= 1.0) {
    const double g = n * stepSize + lowerBound;
    if (!isWithinTolerance(g, upperBound)) SetUpperBound(g);
  }
}

std::string CVantorelDiscreteVariable::toXML() const {
  return "<DecisionVariable>\n" + getBaseXml() +
         XmlWriter::tagAndValueString("StepSize", formatDouble(stepSize)) + "</DecisionVariable>\n";
}

}  // namespace vantorel
