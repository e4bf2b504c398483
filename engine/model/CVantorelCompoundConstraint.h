// The base of constraints built from other constraints (the or-constraint).
#pragma once

#include <string>

namespace vantorel {

class CVantorelCompoundConstraint {
 public:
  virtual ~CVantorelCompoundConstraint() = 0;

  std::string name;

 protected:
  CVantorelCompoundConstraint() = default;
};

}  // namespace vantorel
