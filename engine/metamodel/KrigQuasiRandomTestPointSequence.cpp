// Candidate points in the unit cube from a Sobol sequence.
#include "metamodel/KrigQuasiRandomTestPointSequence.h"

#include <utility>
#include <vector>

#include "metamodel/HugeSobolSequence.h"
#include "metamodel/SobolSequence.h"
#include "model/CVantorelException.h"

namespace vantorel {
namespace {

// Turns a sequence that signals its end by throwing into a hasNext and next pair with a one-point
// buffer. hasNext draws into drawnAhead and leaves the point there until next hands it out, so
// asking repeatedly skips nothing. The first CVantorelException clears valid, and from then on the
// sequence is not asked again.
std::unique_ptr<QuasiRandomSequence> sobolFor(std::int32_t dimensions) {
  if (dimensions <= SobolSequence::kMaxDimensions) return std::make_unique<SobolSequence>(dimensions);
  return std::make_unique<HugeSobolSequence>(dimensions);
}

}  // namespace

KrigQuasiRandomTestPointSequence::KrigQuasiRandomTestPointSequence(std::int32_t dimensions)
    : QuasiRandom(sobolFor(dimensions)) {}

KrigQuasiRandomTestPointSequence::KrigQuasiRandomTestPointSequence(
    std::unique_ptr<QuasiRandomSequence> source)
    : QuasiRandom(std::move(source)) {
  // Tests the member, because the parameter is already empty after the move.
  if (!QuasiRandom) throw CVantorelException(-10000, "Parameter source must not be null.");
}

bool KrigQuasiRandomTestPointSequence::hasNext() {
  if (!valid) return false;
  if (drawnAhead) return true;
  std::vector<double> u;
  try {
    u = QuasiRandom->getNext();
  } catch (const CVantorelException&) {
    valid = false;
    return false;
  }
  drawnAhead.emplace(u);
  return true;
}

std::optional<CVantorelKrigTestPoint> KrigQuasiRandomTestPointSequence::next() {
  if (!drawnAhead && !hasNext()) return std::nullopt;
  std::optional<CVantorelKrigTestPoint> out(std::move(drawnAhead));
  // Moving from an optional leaves it engaged, so without the reset hasNext would report the same
  // point again.
  drawnAhead.reset();
  return out;
}

}  // namespace vantorel
