// A decision variable that takes the whole numbers lb, lb + 1, ... ub: a discrete variable
// with step 1.
#pragma once

#include <memory>
#include <string>

#include "model/CVantorelDiscreteVariable.h"

namespace vantorel {

class CVantorelIntegerVariable : public CVantorelDiscreteVariable {
 public:
  CVantorelIntegerVariable(std::string name, double lowerBound, double upperBound);

  std::string getClassName() const override { return "CVantorelIntegerVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelIntegerVariable>(*this);
  }
};

}  // namespace vantorel
