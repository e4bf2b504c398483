// A small model for the mapping tests: a definition with real variable kinds and linear
// constraints, prepared as run set-up prepares it for the LP mappers (variable lists built,
// LP columns and rows numbered), and a few readers of the loaded LP.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lp/LpResultCode.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

// One term of a constraint written in a test.
struct Term {
  std::shared_ptr<CVantorelVariable> variable;
  double coefficient;
};

// A linear constraint of the given type (0 LE, 1 EQ, 2 GE) over the terms; not yet added to
// any definition.
inline std::shared_ptr<CVantorelConstraint> linearConstraint(std::int32_t type,
                                                             std::initializer_list<Term> terms, double rhs) {
  std::shared_ptr<CVantorelConstraint> c;
  if (type == 0) c = std::make_shared<CVantorelLEConstraint>(rhs);
  if (type == 1) c = std::make_shared<CVantorelEQConstraint>(rhs);
  if (type == 2) c = std::make_shared<CVantorelGEConstraint>(rhs);
  for (const Term& t : terms) c->AddVariable(t.variable, t.coefficient);
  return c;
}

// A mapper that counts its solves and, when a real solve succeeded, ends it with the given
// result code instead, as a solve that passes its pivot limit ends (a code real solves of
// small models do not give).
template <typename Mapper>
class ResultCodeMapper : public Mapper {
 public:
  ResultCodeMapper(VantorelDefinition& definition, std::string name, LpResultCode code = LpResultCode::Solved)
      : Mapper(definition, std::move(name)), code_(code) {}

  int solves = 0;

 protected:
  void solveLoaded(const std::string& label, bool firstIntegerFeasible) override {
    ++solves;
    Mapper::solveLoaded(label, firstIntegerFeasible);
    if (this->m_Result == static_cast<int>(LpResultCode::Solved)) this->m_Result = static_cast<int>(code_);
  }

 private:
  LpResultCode code_;
};

// Every result code of a solve, and whether the mappers take it as solved.
struct ResultCodeCase {
  LpResultCode code;
  bool solved;
};
inline constexpr ResultCodeCase kResultCodeCases[] = {
    {LpResultCode::Solved, true},
    {LpResultCode::SolvedPastLimit, true},
    {LpResultCode::Failed, false},
    {LpResultCode::Infeasible, false},
    {LpResultCode::UnboundedOrStopped, false},
    {LpResultCode::InfeasiblePastLimit, false},
    {LpResultCode::UnboundedOrStoppedPastLimit, false},
};

class MappingModel {
 public:
  template <typename Variable>
  std::shared_ptr<Variable> add(std::shared_ptr<Variable> variable) {
    return addTo(definition, std::move(variable));
  }

  // A linear constraint appended to the definition's constraints.
  std::shared_ptr<CVantorelConstraint> constraint(std::int32_t type, std::initializer_list<Term> terms,
                                                  double rhs) {
    auto c = linearConstraint(type, terms, rhs);
    definition.addConstraint(c);
    return c;
  }

  // An or-constraint of the members appended to the definition's or-constraints.
  std::shared_ptr<CVantorelOrConstraint> orConstraint(
      std::vector<std::shared_ptr<CVantorelConstraint>> members) {
    auto o = std::make_shared<CVantorelOrConstraint>();
    o->constraints = std::move(members);
    definition.orConstraints.push_back(o);
    return o;
  }

  // The set-up steps the LP mappers rely on: the or-selectors, the variable lists and the LP
  // ids.
  void prepare() {
    definition.initializeOrConstraintVariables();
    definition.buildVariableLists();
    definition.SetDorvatIDs();
  }

  // A solution with the given values in variable order (0 for the rest).
  std::unique_ptr<Solution> solution(std::initializer_list<double> values) {
    auto s = std::make_unique<Solution>(definition);
    std::int32_t i = 0;
    for (const double v : values) s->setVariableValue(i++, v);
    return s;
  }

  VantorelDefinition definition;
};

}  // namespace vantorel::test
