// The Nelder-Mead record's initial state.
#include "generators/NandMData.h"

#include "model/VariablesByType.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

// The variable list is declared before the vertices and values, so its size is known here: three
// variables give four empty vertices.
NandMData::NandMData(VantorelDefinition& definition)
    : varList(definition.variablesByKind()->getVarsByType(VariablesByType::ConDisOr)),
      p(varList.size() + 1),
      y(varList.size() + 1, 0.0),
      psum(std::make_shared<Solution>(definition)) {}

}  // namespace vantorel
