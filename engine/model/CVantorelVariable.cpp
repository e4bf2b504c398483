// Base behaviour of every variable kind.
#include "model/CVantorelVariable.h"

#include <cmath>
#include <string>
#include <utility>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "search/AtomicSequence.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

// Both bounds are still 0 here, so setVarRange stores the minimum range of 1e-5 rather than 0.
CVantorelVariable::CVantorelVariable() : uuid(AtomicSequence::next()) {
  setVarRange();
}

CVantorelVariable::CVantorelVariable(std::string varName)
    : uuid(AtomicSequence::next()), name(std::move(varName)) {
  setVarRange();
}

std::shared_ptr<CVantorelVariable> CVantorelVariable::clone() const {
  throw CVantorelException(-10000, getClassName() + " cannot be copied.");
}

// The suggested value starts at the midpoint, so bounds 2 and 10 give 6. The bounds are also kept
// as the original ones, which makeValid does not touch when it clamps.
CVantorelVariable::CVantorelVariable(std::string varName, double lower, double upper)
    : lowerBound(lower),
      upperBound(upper),
      suggestedValue((upper - lower) / 2 + lower),
      originalLowerBound(lower),
      originalUpperBound(upper),
      uuid(AtomicSequence::next()),
      name(std::move(varName)) {
  // setVarRange reads the virtual getters; during construction these are the base ones.
  setVarRange();
}

double CVantorelVariable::GetLowerBound() const {
  return lowerBound;
}
double CVantorelVariable::GetStepSize() const {
  return 0.0;
}
double CVantorelVariable::GetUpperBound() const {
  return upperBound;
}

void CVantorelVariable::refuseBoundChange() {
  throw CVantorelException(-11021);
}

// Entries with the same index in the two vectors form one range, so both vectors must grow
// together; the loops over ranges take the count from the lower ends and index both.
void CVantorelVariable::SetExclusiveRange(double lo, double hi) {
  exclusiveLowerBounds.push_back(lo);
  exclusiveUpperBounds.push_back(hi);
}

namespace {
// Shared by the two range getters; the message carries the index, the variable's name and the
// number of ranges.
void checkRangeIndex(std::size_t i, std::size_t count, const std::string& name) {
  if (i >= count) {
    throw CVantorelException(-10000, "Exclusive range " + std::to_string(i) + " of variable " + name +
                                         " out of bounds for " + std::to_string(count) + " ranges");
  }
}
}  // namespace

double CVantorelVariable::GetExclusiveLowerBoundAt(std::size_t i) const {
  checkRangeIndex(i, exclusiveLowerBounds.size(), name);
  return exclusiveLowerBounds[i];
}

double CVantorelVariable::GetExclusiveUpperBoundAt(std::size_t i) const {
  checkRangeIndex(i, exclusiveUpperBounds.size(), name);
  return exclusiveUpperBounds[i];
}

// An equal value returns early and keeps a suggested value that was set separately. Otherwise the
// new bound is stored before setVarRange, which reads it, and the suggestion moves to the new
// midpoint: with bounds 0 and 10, setting 4 gives a range of 6 and a suggestion of 7.
void CVantorelVariable::SetLowerBound(double v) {
  if (v == lowerBound) return;
  lowerBound = v;
  setVarRange();
  originalLowerBound = v;
  suggestedValue = (upperBound - v) / 2 + v;
  isChanged = true;
}

// Mirrors SetLowerBound: with bounds 0 and 10, setting 6 makes the range 6 and the suggestion 3.
// Neither setter compares the two bounds; makeValid raises -11088 when they are crossed.
void CVantorelVariable::SetUpperBound(double v) {
  if (v == upperBound) return;
  upperBound = v;
  setVarRange();
  originalUpperBound = v;
  suggestedValue = (v - lowerBound) / 2 + lowerBound;
  isChanged = true;
}

bool CVantorelVariable::canEnumerate() const {
  return isRestrictedToBounds();
}
std::int32_t CVantorelVariable::getNumberOfSubRanges() const {
  return 1;
}

// Coinciding bounds must be tested first, because isRestrictedToBounds is true for them as well
// and would report 2. The answer -1 means that the values cannot be counted.
std::int32_t CVantorelVariable::getNumberOfValues() const {
  if (isWithinTolerance(lowerBound, upperBound)) return 1;
  if (isRestrictedToBounds()) return 2;
  return -1;
}

double CVantorelVariable::getOriginalLowerBound() const {
  return originalLowerBound;
}
double CVantorelVariable::getOriginalUpperBound() const {
  return originalUpperBound;
}
bool CVantorelVariable::isOkayStepSize(double /*x*/) const {
  return true;
}

// True when only the bounds themselves can be taken: either they coincide, or a single exclusive
// range spans them. Bounds 0 and 10 with the range (0, 10) leave just 0 and 10.
bool CVantorelVariable::isRestrictedToBounds() const {
  if (isWithinTolerance(lowerBound, upperBound)) return true;
  return exclusiveLowerBounds.size() == 1 && isWithinTolerance(exclusiveLowerBounds[0], lowerBound) &&
         isWithinTolerance(exclusiveUpperBounds[0], upperBound);
}

// Bounds of 0 and 1 are not enough: without the exclusive range (0, 1), fractional values remain
// possible and the answer is false.
bool CVantorelVariable::isZeroOne() const {
  const double upper = GetUpperBound();
  return isWithinTolerance(GetLowerBound(), 0.0) && upper > 0.99999 && upper < 1.00001 &&
         exclusiveLowerBounds.size() == 1 && isWithinTolerance(exclusiveLowerBounds[0], 0.0) &&
         exclusiveUpperBounds[0] > 0.99999 && exclusiveUpperBounds[0] < 1.00001;
}

bool CVantorelVariable::isValidValue(double x, double tolerance) const {
  return isWithinBoundsAndRanges(x, tolerance);
}

// Crossed bounds raise before anything is changed. Each bound is tested against both limits, so a
// pair lying wholly beyond one limit collapses onto it.
void CVantorelVariable::makeValid() {
  if (lowerBound > upperBound) throw CVantorelException(-11088, 0, name);
  bool clamped = false;
  if (lowerBound < -kBoundLimit) {
    lowerBound = -kBoundLimit;
    clamped = true;
  }
  if (lowerBound > kBoundLimit) {
    lowerBound = kBoundLimit;
    clamped = true;
  }
  if (upperBound > kBoundLimit) {
    upperBound = kBoundLimit;
    clamped = true;
  }
  if (upperBound < -kBoundLimit) {
    upperBound = -kBoundLimit;
    clamped = true;
  }
  setVarRange();
  // Raised only after the clamped bounds and the range are stored, so a caller that catches -11089
  // holds a variable with usable bounds.
  if (clamped) throw CVantorelException(-11089, 0, name);
}

double CVantorelVariable::mapDownToStepSize(double x) const {
  return x;
}
double CVantorelVariable::mapUpToStepSize(double x) const {
  return x;
}

// Snaps to the bounds first, then to the ends of exclusive ranges: with bounds 0 and 10, -3
// becomes 0 and 9.999995 becomes 10. A value well inside an exclusive range is returned unchanged;
// moving it out is the work of mapToExclusiveRanges.
double CVantorelVariable::mapSolutionValue(double x) const {
  if (isWithinTolerance(x, lowerBound) || x < lowerBound) return lowerBound;
  if (isWithinTolerance(x, upperBound) || x > upperBound) return upperBound;
  for (std::size_t i = 0; i < exclusiveLowerBounds.size(); ++i) {
    if (isWithinTolerance(x, exclusiveLowerBounds[i])) return exclusiveLowerBounds[i];
    if (isWithinTolerance(x, exclusiveUpperBounds[i])) return exclusiveUpperBounds[i];
  }
  return x;
}

double CVantorelVariable::mapToExclusiveRanges(double x) const {
  double result = x;
  for (std::size_t i = 0; i < exclusiveLowerBounds.size(); ++i) {
    const double lo = exclusiveLowerBounds[i];
    const double hi = exclusiveUpperBounds[i];
    // The test uses x rather than result, so each range judges the original value, and the last of
    // several overlapping ranges decides. The midpoint goes up: for the range (2, 6), 3 maps to 2
    // while 4 maps to 6. The ends themselves stay put.
    if (lo < x && x < hi) result = (x < (hi - lo) / 2 + lo) ? lo : hi;
  }
  return result;
}

// Goes through the virtual getters, so a kind that overrides them gets the range of its own
// bounds. The floor keeps varRange positive even for equal or crossed bounds.
void CVantorelVariable::setVarRange() {
  const double r = GetUpperBound() - GetLowerBound();
  varRange = (r < kTolerance) ? kTolerance : r;  // NaN compares false and is kept
}

std::string CVantorelVariable::typeToXml() const {
  return VantorelDefinition::typeToXml(getClassName());
}
std::string CVantorelVariable::lowerBoundToXml() const {
  return XmlWriter::tagAndValueString("LowerBound", formatDouble(lowerBound));
}
std::string CVantorelVariable::upperBoundToXml() const {
  return XmlWriter::tagAndValueString("UpperBound", formatDouble(upperBound));
}

// Returns the elements without an enclosing tag, which the caller's toXML adds. The bounds come
// from the stored fields, not from the virtual getters.
std::string CVantorelVariable::getBaseXml() const {
  std::string xml = XmlWriter::tagAndValueString("Type", typeToXml());
  xml += XmlWriter::nameToXml(name);
  xml += XmlWriter::tagAndValueString("VariableID", formatInt(id));
  xml += lowerBoundToXml();
  xml += upperBoundToXml();
  for (std::size_t i = 0; i < exclusiveLowerBounds.size(); ++i) {
    xml += "<ExclusiveRange>\n";
    xml += XmlWriter::tagAndValueString("ExclusiveLowerBound", formatDouble(exclusiveLowerBounds[i]));
    xml += XmlWriter::tagAndValueString("ExclusiveUpperBound", formatDouble(exclusiveUpperBounds[i]));
    xml += "</ExclusiveRange>\n";
  }
  return xml;
}

}  // namespace vantorel
