// The parts of one solution's frontier value, attached to the solution as its
// multiObjComponents by the frontier operations that compute them. Every field a phase does not
// set stays 0.
//
// Threads: a plain record, written once by the frontier engine on the thread that drives the
// run and only read afterwards.
#pragma once

#include <cstdint>
#include <vector>

namespace vantorel {

class MultiObjectiveComponents {
 public:
  // The phase in which the record was computed.
  std::int32_t phase = 0;
  // Single-objective phase: the raw member values; gap phase: the directed normalised values.
  std::vector<double> curObjs;
  // Single-objective phase: zeros; gap phase: the directed targets.
  std::vector<double> targets;
  // The smallest ratio curObjs[i] / targets[i] (over the non-zero targets).
  double za = 0.0;
  // The sum of curObjs[i] * targets[i].
  double zb = 0.0;
  // The sum of curObjs[i] - za * targets[i].
  double cfx = 0.0;
  // The sum of targets[i] * (curObjs[i] - za * targets[i]).
  double z0 = 0.0;
  // The dominance score.
  double dominance = 0.0;
  // The size of the pattern frontier when the record was computed.
  std::int32_t numUndominated = 0;
};

}  // namespace vantorel
