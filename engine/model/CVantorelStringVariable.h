// An expression variable: an output whose value the engine computes from an expression over
// other variables. It writes nothing into the setup log.
#pragma once

#include <string>

#include "model/CVantorelUserControlledVariable.h"

namespace vantorel {

class CVantorelStringVariable : public CVantorelUserControlledVariable {
 public:
  CVantorelStringVariable(std::string name, std::string expression);

  std::string getClassName() const override { return "CVantorelStringVariable"; }

  std::string toXML() const override { return std::string(); }

  std::string expression;
};

}  // namespace vantorel
