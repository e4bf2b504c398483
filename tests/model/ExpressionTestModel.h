// A small model for the expression tests: a definition with named variables of a chosen kind
// (a fake kind class that only answers its class name and bounds) and solutions of it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

class FakeVariable : public CVantorelVariable {
 public:
  FakeVariable(std::string name, double lower, double upper, std::string className)
      : CVantorelVariable(std::move(name), lower, upper), className_(std::move(className)) {}
  std::string getClassName() const override { return className_; }
  std::string toXML() const override { return std::string(); }

 private:
  std::string className_;
};

struct VariableSpec {
  std::string name;
  double lower = 0.0;
  double upper = 10.0;
  std::string className = "CVantorelContinuousVariable";
};

class ExpressionTestModel {
 public:
  ExpressionTestModel(std::initializer_list<VariableSpec> specs) {
    for (const VariableSpec& spec : specs) add(spec);
  }

  std::shared_ptr<FakeVariable> add(const VariableSpec& spec) {
    auto variable = std::make_shared<FakeVariable>(spec.name, spec.lower, spec.upper, spec.className);
    variable->id = static_cast<std::int32_t>(definition.allVariables.size());
    definition.allVariables.push_back(variable);
    return variable;
  }

  // A solution holding the given values for the first variables (0 for the rest).
  std::unique_ptr<Solution> solution(std::initializer_list<double> values) {
    auto s = std::make_unique<Solution>(definition);
    std::int32_t i = 0;
    for (double v : values) s->setVariableValue(i++, v);
    return s;
  }

  VantorelDefinition definition;
};

}  // namespace vantorel::test
