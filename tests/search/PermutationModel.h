// A problem definition whose variables are permutation groups of given sizes, and solutions
// holding given orders, for the permutation operator and voting tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {

class PermutationModel {
 public:
  // One group per size, in order, each of that many position variables.
  explicit PermutationModel(std::initializer_list<std::int32_t> sizes) {
    std::int32_t groupId = 0;
    for (const std::int32_t n : sizes) {
      auto group = std::make_shared<CVantorelPermutationGroup>();
      for (std::int32_t i = 0; i < n; ++i) {
        auto variable = std::make_shared<CVantorelPermutationVariable>("p" + std::to_string(groupId) + "_" +
                                                                       std::to_string(i));
        variable->permutationID = groupId;
        variable->numberInGroup = n;
        addTo(def, variable);
        group->variables.push_back(variable);
      }
      def.permutationGroup.push_back(group);
      ++groupId;
    }
    def.buildVariableLists();
  }

  // A solution whose values, in variable order, are the given ones.
  std::shared_ptr<Solution> solution(const std::vector<double>& values) {
    auto s = std::make_shared<Solution>(def);
    for (std::size_t i = 0; i < values.size(); ++i)
      s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
    return s;
  }

  const CVantorelPermutationGroup& group(std::size_t i) const { return *def.permutationGroup[i]; }

  VantorelDefinition def;
};

// The solution's values, in variable order.
inline std::vector<double> valuesOf(const Solution& s) {
  return s.varValues;
}

}  // namespace vantorel::test
