// A candidate set that grows slowly from a point sequence.
#include "metamodel/KrigBaseTestPointSet.h"

#include <optional>
#include <utility>

#include "platform/Numbers.h"

namespace vantorel {
namespace {

// Room reserved up front is only a hint; a larger minimum size grows the list as it fills.
constexpr std::int32_t kMostReserved = 1 << 16;

}  // namespace

// Keeps a list of candidate points topped up to a slowly rising target, drawing new ones from a
// sequence it owns. The constructor replaces unusable growth rates and frequencies, so refill can
// rely on a factor of at least 1 and a positive restart value for its counter.
KrigBaseTestPointSet::KrigBaseTestPointSet(std::unique_ptr<IKrigTestPointSequence> sequenceIn,
                                           std::int32_t minSizeIn, std::int32_t maxSizeIn,
                                           double growthRateIn, std::int32_t refillFrequencyIn,
                                           std::int32_t maskIn, bool mappableIn)
    : AbstractKrigTestPointSet(mappableIn),
      sequence(std::move(sequenceIn)),
      minSize(static_cast<double>(minSizeIn)),
      growthRate(growthRateIn > 1.0 ? growthRateIn : 1.0),
      maxSize(maxSizeIn),
      refillFrequency(refillFrequencyIn >= 1 ? refillFrequencyIn : 1),
      mask(maskIn) {
  if (minSizeIn > 0 && minSizeIn <= kMostReserved) points.reserve(static_cast<std::size_t>(minSizeIn));
}

std::int32_t KrigBaseTestPointSet::refill() {
  const std::int32_t due = refillCounter;
  refillCounter = wrapSub(refillCounter, 1);
  if (due != 1) return 0;
  // Restarting before the null test keeps the rhythm even without a sequence. With a frequency of
  // 3, requests 1, 4 and 7 are due.
  refillCounter = refillFrequency;
  if (!sequence) return 0;
  const double grown = minSize * growthRate;
  const double limit = static_cast<double>(maxSize);
  // The fraction is kept between refills: 10 at a rate of 1.25 becomes 12.5 and then 15.625,
  // giving targets of 12 and 15 points.
  minSize = grown < limit ? grown : limit;
  std::int32_t added = 0;
  while (sequence->hasNext()) {
    const std::int64_t target = toInt32(minSize);
    if (target <= static_cast<std::int64_t>(points.size())) break;
    std::optional<CVantorelKrigTestPoint> point = sequence->next();
    if (!point) break;
    points.push_back(std::make_unique<CVantorelKrigTestPoint>(*point, mask));
    ++added;
  }
  return added;
}

}  // namespace vantorel
