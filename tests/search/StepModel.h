// A problem definition built from continuous variables (and whatever other variables a test
// adds), with solutions holding given values in variable order, for the step geometry and
// discriminant analysis tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

class StepModel {
 public:
  // A continuous variable on [lower, upper], appended to the variable list.
  std::shared_ptr<CVantorelContinuousVariable> continuous(const std::string& name, double lower,
                                                          double upper) {
    return addTo(def, std::make_shared<CVantorelContinuousVariable>(name, lower, upper));
  }

  // Any variable, appended to the variable list.
  template <typename T>
  std::shared_ptr<T> add(std::shared_ptr<T> variable) {
    return addTo(def, std::move(variable));
  }

  // Sorts the variables by kind; call after the last variable is added.
  void finish() { def.buildVariableLists(); }

  // A solution whose values, in variable order, are the given ones (the rest stay 0).
  std::shared_ptr<Solution> solution(const std::vector<double>& values) {
    auto s = std::make_shared<Solution>(def);
    for (std::size_t i = 0; i < values.size(); ++i)
      s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
    return s;
  }

  VantorelDefinition def;
};

}  // namespace vantorel::test
