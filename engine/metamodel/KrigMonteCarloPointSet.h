// The candidate set the sampling factory builds: a growing set over the quasi-random points of
// the sampled box, with nothing of its own beyond its base.
//
// Threads: no lock of its own; it runs under the global command lock and the model's lock.
#pragma once

#include "metamodel/KrigBaseTestPointSet.h"

namespace vantorel {

class KrigMonteCarloPointSet final : public KrigBaseTestPointSet {
 public:
  using KrigBaseTestPointSet::KrigBaseTestPointSet;
};

}  // namespace vantorel
