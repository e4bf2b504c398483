// Terms of linear constraints.
#include "model/ConstraintBase.h"

#include <utility>

namespace vantorel {

ConstraintBase::ConstraintBase(std::shared_ptr<CVantorelVariable> var, double coef)
    : variable(std::move(var)), coefficient(coef) {}

}  // namespace vantorel
