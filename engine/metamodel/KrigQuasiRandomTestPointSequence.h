// Candidate points in the unit cube from a Sobol sequence: the built-in sequence for up to six
// dimensions, the large embedded one for more. One point is drawn ahead at most; once the
// underlying sequence is exhausted the source gives no more points, for good.
//
// Threads: a sequence belongs to one candidate set and takes no lock; the set runs under the
// global command lock and the model's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "metamodel/IKrigTestPointSequence.h"
#include "metamodel/QuasiRandomSequence.h"

namespace vantorel {

class KrigQuasiRandomTestPointSequence final : public IKrigTestPointSequence {
 public:
  // SobolSequence(dimensions) below 7 dimensions, else HugeSobolSequence(dimensions); their
  // refusals (-10000 "Number of dimensions must be between 1 and 6" for 0 or fewer, the large
  // sequence's limit above 21,202) pass on.
  explicit KrigQuasiRandomTestPointSequence(std::int32_t dimensions);
  // The same over a unit-cube sequence given by the caller (not null).
  explicit KrigQuasiRandomTestPointSequence(std::unique_ptr<QuasiRandomSequence> source);

  // False once exhausted; true when a point is drawn ahead; otherwise draws one. A draw that
  // raises CVantorelException (the built-in sequence's "Sequence Expired!") exhausts the
  // source: nothing is kept and this and every later call give false.
  bool hasNext() override;
  // The drawn-ahead point (drawing it first when needed), which is then forgotten; none once
  // exhausted.
  std::optional<CVantorelKrigTestPoint> next() override;

  const QuasiRandomSequence& quasiRandom() const { return *QuasiRandom; }
  bool isValid() const { return valid; }

 private:
  std::unique_ptr<QuasiRandomSequence> QuasiRandom;
  std::optional<CVantorelKrigTestPoint> drawnAhead;
  bool valid = true;
};

}  // namespace vantorel
