// BoundarySolutionGenerator: proposes extreme points of the linear constraints. Each is the
// optimum of an LP over the model's linear and or-constraints in a random direction; a model
// mapped with selection groups gets the all-upper-bound starting point instead.
//
// Threads: a BoundarySolutionGenerator serves one call on the thread that asks the factory for
// solutions. Its LP mapper draws the run's engine and solves under mappingLock, which each
// solve holds from loading the problem to reading the solution; the candidate is then queued
// by the queueing path of the base (mapping under mappingLock, insertion under the queue's
// lock).
#pragma once

#include <cstdint>

#include "search/SolutionGenerator.h"

namespace vantorel {

class VantorelDefinition;

class BoundarySolutionGenerator : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // False without linear and or-constraints, or with variables behind exclusive-range
  // selectors; otherwise the search parameter bEXTREME.
  bool isValidGenerator() const;
  // Up to `tries` LP solves in random directions, stopping once `add` of their optima were
  // queued; a failed solve costs one try and queues nothing.
  void generateBoundarySolutions(std::int32_t tries, std::int32_t add);
  // When valid: with selection mapping the high starting point, else generateBoundarySolutions
  // with EXTREME_TRY and EXTREME_ADD, whose time counts for the generator.
  void generateSolutions();
};

}  // namespace vantorel
