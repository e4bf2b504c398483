// A decision variable restricted to a list of values. Once CreateExclusiveRanges has run,
// the bounds are the smallest and largest value and every gap between neighbouring values is
// an exclusive range, so the base validity and mapping operations work on it unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"

namespace vantorel {

class CVantorelEnumerationVariable : public CVantorelContinuousVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 4;

  // The values in the given order; bounds and ranges follow from CreateExclusiveRanges.
  CVantorelEnumerationVariable(std::string name, const std::vector<double>& values);

  std::string getClassName() const override { return "CVantorelEnumerationVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelEnumerationVariable>(*this);
  }

  bool canEnumerate() const override { return true; }
  std::int32_t getNumberOfSubRanges() const override { return numberOfValues(); }
  std::int32_t getNumberOfValues() const override { return numberOfValues(); }
  std::string toXML() const override;

  // Sorts the values (total order: -0.0 before 0.0, NaN last), sets the bounds to the ends
  // and the exclusive ranges to the gaps; does nothing while no value changed. Raises
  // CVantorelException -11094 when there are no values, changing nothing.
  void CreateExclusiveRanges();
  // Index of the first value that x denotes (lies within 1e-5 of), or -1.
  std::int32_t GetEnumerationIndex(double x) const;
  // The i-th value; an index outside the list raises -10000.
  double GetValueAt(std::int32_t i) const;
  // The value after (before) the one x denotes; x itself when x denotes no value or the
  // last (first) one.
  double GetNextEnumerationValue(double x) const;
  double GetPreviousEnumerationValue(double x) const;

  bool dirtyValues = true;
  std::vector<double> values;

 private:
  std::int32_t numberOfValues() const;
  static bool denotes(double x, double w) { return w - kTolerance < x && x < w + kTolerance; }
};

}  // namespace vantorel
