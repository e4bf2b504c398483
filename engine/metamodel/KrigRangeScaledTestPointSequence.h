// Candidate points scaled from the unit cube to the box of the sampled variables: coordinate i
// becomes u_i * range[i] + offset[i] (the lower bound as offset, the width as range).
//
// Threads: a sequence belongs to one candidate set and takes no lock; the set runs under the
// global command lock and the model's lock.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "metamodel/IKrigTestPointSequence.h"
#include "metamodel/KrigQuasiRandomTestPointSequence.h"

namespace vantorel {

class KrigRangeScaledTestPointSequence final : public IKrigTestPointSequence {
 public:
  // A null src raises -10000 "Parameter src must not be null.".
  KrigRangeScaledTestPointSequence(std::unique_ptr<KrigQuasiRandomTestPointSequence> src,
                                   std::vector<double> range, std::vector<double> offset);

  // src's hasNext().
  bool hasNext() override;
  // src's next point scaled in every coordinate that the point, range and offset all have
  // (further coordinates of the point are kept as they are), as a new candidate; none when
  // src has no more points.
  std::optional<CVantorelKrigTestPoint> next() override;

  const KrigQuasiRandomTestPointSequence& source() const { return *src; }

  const std::vector<double> range;
  const std::vector<double> offset;

 private:
  std::unique_ptr<KrigQuasiRandomTestPointSequence> src;
};

}  // namespace vantorel
