// The compound constraint base has nothing but its name.
#include "model/CVantorelCompoundConstraint.h"

namespace vantorel {

CVantorelCompoundConstraint::~CVantorelCompoundConstraint() = default;

}  // namespace vantorel
