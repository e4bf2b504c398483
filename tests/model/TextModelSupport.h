// A small model for the tests of objectives, requirements and text constraints: a definition
// with real variable kinds, their ids set as the search core sets them.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ModelTestSupport.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelStringConstraint.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

class TextModel {
 public:
  TextModel() {
    add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  }

  template <typename Variable>
  std::shared_ptr<Variable> add(std::shared_ptr<Variable> variable) {
    return addTo(definition, std::move(variable));
  }

  // A text constraint of this model, checked and registered as at run set-up.
  std::shared_ptr<CVantorelStringConstraint> constraint(std::string text, bool goal = false,
                                                        bool initialize = true) {
    auto c = std::make_shared<CVantorelStringConstraint>("", std::move(text), goal);
    c->vantorelDef = &definition;
    c->id = nextId++;
    definition.constraintStrings.push_back(c);
    if (initialize) definition.initializeStringConstraint(*c);
    return c;
  }

  // A solution with the values of x and y (and 0 for any other variable).
  std::unique_ptr<Solution> solution(double x, double y) {
    auto s = std::make_unique<Solution>(definition);
    s->setVariableValue(0, x);
    s->setVariableValue(1, y);
    return s;
  }

  VantorelDefinition definition;
  std::int32_t nextId = 1;
};

}  // namespace vantorel::test
