// The problem definition: construction, accessors and the XML type name.
#include "search/VantorelDefinition.h"

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"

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
    throw CVantorelException(-10000, "Variable index " + std::to_string(index) + " out of bounds for length " +
                                         std::to_string(allVariables.size()));
  }
  return allVariables[static_cast<std::size_t>(index)];
}

}  // namespace vantorel
