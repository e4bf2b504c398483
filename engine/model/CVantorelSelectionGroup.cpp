// A selection group starts empty, switched off by the value 0.
#include "model/CVantorelSelectionGroup.h"

namespace vantorel {

CVantorelSelectionGroup::CVantorelSelectionGroup() = default;

}  // namespace vantorel
