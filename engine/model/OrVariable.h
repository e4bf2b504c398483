// The or-selector of an or-constraint: its value k = 0 ... members - 1 names the member that
// the LP mapping puts into the row all members share. The problem definition creates one per
// or-constraint and appends it to its variable list; selectors never enter the setup log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelVariable.h"

namespace vantorel {

class CVantorelOrConstraint;
class Solution;

class OrVariable : public CVantorelVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = kOrSelectorKindBit;

  OrVariable() { addKindBits(kKindBit); }

  std::string getClassName() const override { return "OrVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override { return std::make_shared<OrVariable>(*this); }

  double GetStepSize() const override { return 1.0; }
  bool canEnumerate() const override { return true; }
  std::int32_t getNumberOfSubRanges() const override { return countValues(); }
  std::int32_t getNumberOfValues() const override { return countValues(); }
  // The base test, then only whole steps from the lower bound (no tolerance on that test).
  bool isValidValue(double x, double tolerance) const override;
  std::string toXML() const override { return std::string(); }

  // The LP row of the or-constraint: the dorvatID of its first member (-1 without members).
  std::int32_t GetConstraintDorvatID() const;
  // The index of the first member the solution meets exactly, else of the member it misses
  // least (the first of equally distant members; a NaN distance never wins). 0 without an
  // or-constraint or with fewer than two members.
  std::int32_t getFeasibleOrClosestToFeasibleConst(const Solution& solution) const;

  std::shared_ptr<CVantorelOrConstraint> orConstraint;

 private:
  // 1 for coinciding bounds, else trunc(ub) + 1, at most 2147483647.
  std::int32_t countValues() const;
};

}  // namespace vantorel
