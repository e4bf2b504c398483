// An expression variable: an output whose value the engine computes from an expression over
// other variables. It writes nothing into the setup log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/CVantorelUserControlledVariable.h"

namespace vantorel {

class Solution;

class CVantorelStringVariable : public CVantorelUserControlledVariable {
 public:
  // This class's bit of kindBits (see CVantorelVariable::kindBits); its constructors add it.
  static constexpr std::uint32_t kKindBit = std::uint32_t{1} << 8;

  CVantorelStringVariable(std::string name, std::string expression);

  std::string getClassName() const override { return "CVantorelStringVariable"; }
  std::shared_ptr<CVantorelVariable> clone() const override {
    return std::make_shared<CVantorelStringVariable>(*this);
  }

  std::string toXML() const override { return std::string(); }

  // Compiles the expression with a new solver of the solution's definition, evaluates it on
  // the solution and stores the result as this variable's value there. The expression is
  // compiled anew on every call, so no solver state is shared between calls; an evaluation
  // failure, and the refusal of a locked solution, pass to the caller.
  void calculateVariable(Solution& solution) const;

  std::string expression;
};

}  // namespace vantorel
