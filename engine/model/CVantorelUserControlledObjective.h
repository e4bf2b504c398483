// An objective whose value the caller reports after each evaluation; the engine computes
// nothing for it.
#pragma once

#include <string>

#include "model/CVantorelSingleObjective.h"

namespace vantorel {

class CVantorelUserControlledObjective : public CVantorelSingleObjective {
 public:
  CVantorelUserControlledObjective(std::string objectiveName, bool minimize);

  std::string getClassName() const override { return "CVantorelUserControlledObjective"; }
  // The caller's value stands.
  void calculateObjective(Solution& solution) override;
  std::string toXML() const override;
};

}  // namespace vantorel
