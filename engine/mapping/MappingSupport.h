// Small helpers that the mapping operations of Solution share: the mapping tolerance, the
// kind groups the driver treats alike, and the order engine seeded from a 32-bit product.
//
// Threads: stateless.
#pragma once

#include <cstdint>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/NumberEngine.h"

namespace vantorel::mapping {

// The one tolerance of the feasibility mapping: values, bounds, steps and constraint slack.
inline constexpr double kMapTolerance = 1e-5;

// How the driver treats a variable kind.
enum class KindGroup { Continuous, Discrete, OrSelector, Untouched };

// Inline: the mapping asks it for every variable of every candidate.
inline KindGroup kindGroupOf(const CVantorelVariable& variable) {
  // The three kind tests (or-selector, then discrete, then continuous) read one call's bits.
  const std::uint32_t bits = variable.kindBits();
  if ((bits & CVantorelVariable::kOrSelectorKindBit) != 0) return KindGroup::OrSelector;
  if ((bits & CVantorelDiscreteVariable::kKindBit) != 0) return KindGroup::Discrete;
  if ((bits & CVantorelContinuousVariable::kKindBit) != 0) return KindGroup::Continuous;
  return KindGroup::Untouched;
}

// Strictly within the mapping tolerance of c.
inline bool near(double value, double c) {
  return c - kMapTolerance < value && value < c + kMapTolerance;
}

// An order engine whose state is the 32-bit product a * b (wrapping) widened with its sign.
inline OrderedNumberEngine orderEngine(std::int32_t a, std::int32_t b) {
  return OrderedNumberEngine(static_cast<std::uint64_t>(static_cast<std::int64_t>(wrapMul(a, b))));
}

}  // namespace vantorel::mapping
