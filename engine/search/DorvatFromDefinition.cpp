// The LP/MIP solver's convenience constructor from a problem definition. It lives with the
// definition because the solver's own folder sits below the definition and may not include it.
#include "lp/Dorvat.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

Dorvat::Dorvat(VantorelDefinition& definition) : rand(definition.numberEngine) {
  copyDorvatInitialState(*this);
}

}  // namespace vantorel
