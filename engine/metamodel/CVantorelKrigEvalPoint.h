// A point the kriging metamodel is asked to predict, with the request flags of the prediction
// and the slots that receive it: y[0] value, y[1] standard error, y[2] standard error of the
// full model, y[3] gradient length, y[4] curvature slot.
//
// Threads: no lock; a point is written by the one prediction it is made for.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "metamodel/KrigPoint.h"

namespace vantorel {

class CVantorelKrigEvalPoint : public KrigPoint {
 public:
  // Request flags of a prediction.
  static constexpr std::int32_t MASK_STANDARD_ERROR = 1;
  static constexpr std::int32_t MASK_GRADIENT = 2;
  static constexpr std::int32_t MASK_CURVATURE = 4;

  // Slots for a mask: 5 with the curvature flag, else 4 with the gradient flag, else 3 with
  // the standard-error flag, else 1.
  static std::size_t slotCount(std::int32_t mask) noexcept;

  // Copies the point; y holds slotCount(mask) zeros.
  CVantorelKrigEvalPoint(std::span<const double> point, std::int32_t mask);
  // Copies the other's point with the new mask; the leading slots take the other's y as far
  // as both reach, the rest are 0.0.
  CVantorelKrigEvalPoint(const CVantorelKrigEvalPoint& other, std::int32_t mask);

  // Writes the values into the leading slots as far as y reaches; later slots keep theirs.
  void set(double a, double b, double c);
  void set(double a, double b, double c, double d, double e);

  // True for an evaluation point (test points included) at the same coordinates.
  bool equals(const KrigPoint* other) const override;

  std::vector<double> y;
  const std::int32_t mask;

 private:
  void setLeading(std::span<const double> values);
};

}  // namespace vantorel
