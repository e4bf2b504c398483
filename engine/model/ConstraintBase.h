// One term of a linear constraint: a variable and its coefficient. The variable belongs to
// the model; the term only refers to it.
#pragma once

#include <memory>

#include "model/CVantorelVariable.h"

namespace vantorel {

class ConstraintBase {
 public:
  ConstraintBase(std::shared_ptr<CVantorelVariable> variable, double coefficient);

  std::shared_ptr<CVantorelVariable> variable;
  double coefficient;
};

}  // namespace vantorel
