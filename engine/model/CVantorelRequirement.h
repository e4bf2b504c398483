// A bound on a value known only after a solution is evaluated: the value of a constraint
// clause the engine cannot treat as a linear constraint, or of a clause marked as a goal.
// The bound values -2147483648.0 and 2147483647.0 mean no lower and no upper bound.
//
// Threads: no lock; the feasibility tests only read, the reference set and the run write
// minValue, maxValue and isChanged under the model's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "solution/ConfidenceSettings.h"
#include "solution/ReplicationStatistic.h"

namespace vantorel {

class Solution;

class CVantorelRequirement {
 public:
  static constexpr double kNoLowerBound = -2147483648.0;
  static constexpr double kNoUpperBound = 2147483647.0;

  virtual ~CVantorelRequirement() = default;
  CVantorelRequirement& operator=(const CVantorelRequirement&) = delete;

  // An independent copy of the same kind with every field as it stands, the uuid included
  // (the copy is the same model element in another run); the confidence settings are shared.
  // The base raises CVantorelException -10000: a kind that may be copied overrides it.
  virtual std::shared_ptr<CVantorelRequirement> clone() const;

  // Identity: equal exactly when the uuids are equal.
  bool equals(const CVantorelRequirement& other) const { return uuid == other.uuid; }
  std::int32_t hashCode() const { return uuid; }

  // Whether the solution's value of this requirement meets the bounds, widened by
  // boundTolerance; a soft requirement always does, a NaN value never otherwise. The
  // sentinel bounds are compared exactly.
  bool isFeasibleForSolution(const Solution& solution, double lower, double upper) const;
  // The same test without the soft rule: whether the value itself meets the bounds.
  bool valueMeetsBounds(double value, double lower, double upper) const;

  // As for objectives (-13102, -15011); does not touch isChanged.
  void SetReplicationStatistic(std::int32_t statistic, double statisticValue);

  std::string typeToXml() const;
  std::string getBaseXml() const;
  std::string lowerBoundToXml() const;
  std::string upperBoundToXml() const;

  double minValue = 1.7976931348623157e308;
  double maxValue = -1.7976931348623157e308;
  std::int32_t uuid;
  bool isChanged = false;
  bool isInOrRequirement = false;
  bool hasUserVariables = false;
  bool isSoft = false;
  bool isPenalized = false;
  std::shared_ptr<ConfidenceSettings> confidenceSettings;
  std::string name;
  ReplicationStatistic replicationStatistic{0, 0.0};
  double boundTolerance = 0.0;
  double lowerBound = kNoLowerBound;
  double upperBound = kNoUpperBound;

 protected:
  CVantorelRequirement();
  // Only clone copies a requirement, so a copy always keeps its kind.
  CVantorelRequirement(const CVantorelRequirement&) = default;
};

}  // namespace vantorel
