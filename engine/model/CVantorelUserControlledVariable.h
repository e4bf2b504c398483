// An output variable: its value is reported by the client after it evaluates a solution, and
// a replication statistic turns the values of a solution's replications into one value. Its
// bounds and exclusive ranges cannot be set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelVariable.h"
#include "solution/ReplicationStatistic.h"

namespace vantorel {

class CVantorelUserControlledVariable : public CVantorelVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = kUserControlledKindBit;

  explicit CVantorelUserControlledVariable(std::string name);

  std::string getClassName() const override { return "CVantorelUserControlledVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelUserControlledVariable>(*this);
  }

  // Each raises CVantorelException -11021.
  void SetExclusiveRange(double lo, double hi) override;
  void SetLowerBound(double v) override;
  void SetUpperBound(double v) override;
  double mapSolutionValue(double x) const override { return x; }
  std::string toXML() const override;

  // Replaces the statistic and sets isChanged; a refused statistic (-13102, -15011) keeps the
  // previous one.
  void SetReplicationStatistic(std::int32_t statistic, double statisticValue);

  ReplicationStatistic replicationStatistic{0, 0.0};
};

}  // namespace vantorel
