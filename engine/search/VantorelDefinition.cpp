// The problem definition: construction, accessors and the XML type name.
#include "search/VantorelDefinition.h"

#include <utility>

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "model/EquationSolver.h"

namespace vantorel {

VantorelDefinition::VantorelDefinition()
    : numberEngine(static_cast<std::uint64_t>(static_cast<std::int64_t>(kDefaultRandomSeed))) {}

std::string VantorelDefinition::typeToXml(std::string_view className) {
  const std::size_t at = className.find("CVantorel");
  if (at == std::string_view::npos) return std::string(className);
  return std::string(className.substr(at));
}

const std::shared_ptr<CVantorelVariable>& VantorelDefinition::getVariable(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= allVariables.size()) {
    throw CVantorelException(-10000, "Variable index " + std::to_string(index) +
                                         " out of bounds for length " + std::to_string(allVariables.size()));
  }
  return allVariables[static_cast<std::size_t>(index)];
}

// ---- expression services

std::set<std::string> VantorelDefinition::getExpressionTokens(std::string_view expression) {
  EquationSolver solver(this);
  solver.m_bTokenRetrieval = true;
  // Only the tokens matter; whether the text forms a whole expression does not.
  solver.evaluateEquation(expression);
  std::set<std::string> tokens;
  for (const std::string& token : solver.m_Tokens) {
    std::string name;
    for (const char c : token) {
      if (c != '[' && c != ']') name += c;
    }
    tokens.insert(std::move(name));
  }
  return tokens;
}

}  // namespace vantorel
