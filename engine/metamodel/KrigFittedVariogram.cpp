// The eight fitted variogram kinds, instantiated once here.
#include "metamodel/KrigFittedVariogram.h"

namespace vantorel {

// Supplies the member code that the header's extern template declarations leave out of including
// files; without its line here, a shape used elsewhere could fail to link.
template class KrigFittedVariogram<krigShapes::Exponential>;
template class KrigFittedVariogram<krigShapes::Gaussian>;
template class KrigFittedVariogram<krigShapes::Linear>;
template class KrigFittedVariogram<krigShapes::Quadratic>;
template class KrigFittedVariogram<krigShapes::Spherical>;
template class KrigFittedVariogram<krigShapes::Matern>;
template class KrigFittedVariogram<krigShapes::Sech>;
template class KrigFittedVariogram<krigShapes::Tanh>;

}  // namespace vantorel
