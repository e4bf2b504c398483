// The diversity search mode: it only spreads candidates over the search space. The first pass
// queues the high, middle and low points; each pass then runs quasi-random populations of
// growing pool size while the unevaluated queue is empty, and switches to enumeration when
// even the largest pool finds nothing new and the discrete space can be enumerated. The mode
// is never done by itself: a stop rule, the end of a full enumeration or a pass that queues
// nothing ends the run.
//
// Threads: runs on the thread that asks the run for a new solution, under the driver's locks;
// the queue's length is read under the queue's lock. No lock of its own beyond the base's.
#pragma once

#include <cstdint>

#include "search/SolutionFactory.h"

namespace vantorel {

class VantorelDefinition;

class DiversityFactory : public SolutionFactory {
 public:
  // The reference set's list keeps its solutions in arrival order.
  explicit DiversityFactory(VantorelDefinition& definition);

  // One generation pass.
  void findSolutions() override;

 private:
  std::int32_t queueLength() const;
  void enumerate();
};

}  // namespace vantorel
