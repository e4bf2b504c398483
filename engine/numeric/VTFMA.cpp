// The two multiply-add implementations. This file is compiled with floating-point
// contraction off (as the whole engine is), so a*b + c is two roundings.
#include "numeric/VTFMA.h"

namespace vantorel {

std::atomic<const IVTFMA*> VTFMA::impl{nullptr};

double VTFastFMA::FMA(double a, double b, double c) const {
  const double product = a * b;
  return product + c;
}

const VTFastFMA& VTFastFMA::instance() {
  static const VTFastFMA one;
  return one;
}

double VTLegacyFMA::FMA(double a, double b, double c) const {
  const double product = a * b;
  return product + c;
}

const VTLegacyFMA& VTLegacyFMA::instance() {
  static const VTLegacyFMA one;
  return one;
}

}  // namespace vantorel
