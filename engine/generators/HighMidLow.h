// The starting points of a run: the mid point of every range (and, with requirements, the
// points at a quarter and three quarters), every variable at its lower and at its upper bound,
// and, for a model with linear or or-constraints, two points forced through an LP mapper that
// holds every discrete variable at its lowest and then at its highest step.
//
// Threads: runs on the caller's thread under the model lock; the forced passes hold the
// definition's mappingLock while they use their mapper, the queueing path takes the queue's.
#pragma once

#include "search/SolutionGenerator.h"
#include "solution/GeneratorIds.h"

namespace vantorel {

class SolutionMapper;

class HighMidLow : public SolutionGenerator {
 public:
  using SolutionGenerator::SolutionGenerator;

  // Mid (0.5), low, high; mid 0.25 and 0.75 when the model has requirements; then the forced
  // low and high points when it has linear or or-constraints and no selection mapping.
  void generateSolutions();
  // Every variable at its upper bound (a tuple at the stored tuple nearest its upper corner).
  void generateHigh();
  // Every variable at its lower bound (a tuple at the stored tuple nearest its lower corner).
  void generateLow();
  // Every variable at lower + (upper - lower) * fraction (a tuple at the stored tuple nearest
  // that point of its bounding box); the queueing path rounds to the steps.
  void generateMidPoint(double fraction);

 private:
  // One point at the fraction of every range, stamped with the generator id and, with
  // permutation variables, the permutation built in the given order (reverse, mixed or in
  // order).
  void queuePoint(double fraction, SolutionGeneratorId id, PermutationAlgorithmId order);
  // The forced low and high points through one "Binary" mapper.
  void generateForcedPoints();
  // One forced point: the low start mapped by the mapper as its columns stand, queued under
  // the id when the mapping succeeds.
  void forcedPoint(SolutionMapper& mapper, SolutionGeneratorId id);
};

}  // namespace vantorel
