// CrossEntropy: samples every variable of the variable list from a distribution of its own
// (a normal one, or for a zero-one variable the probability of 1) and fits the distributions,
// call after call, to the elite of the run: the best CROSSENTROPY_ELITE evaluated solutions.
// Each update mixes the elite's mean and sample deviation into the previous values with the
// weight CROSSENTROPY_ALPHA; each call then queues CROSSENTROPY_SOLUTIONS samples. It runs only
// for models with zero-one variables and without design variables, permutation variables or
// requirements, once the evaluated set holds at least an elite.
//
// The distributions outlive the generator: the caller keeps a CrossEntropyData and hands it
// to each new CrossEntropy.
//
// Threads: a CrossEntropy serves one call on the thread that asks the factory for solutions;
// the evaluated set is locked while its size is read and while each elite solution is
// fetched, and the candidates take the base's queueing path.
#pragma once

#include "search/SolutionGenerator.h"

namespace vantorel {

class CrossEntropyData;
class VantorelDefinition;

class CrossEntropy : public SolutionGenerator {
 public:
  CrossEntropy(VantorelDefinition& definition, double precision, CrossEntropyData& data);

  // Sets up the distributions on the first valid call, updates them from the elite and queues
  // the samples; an invalid call changes nothing. The time of a valid call counts for the
  // generator.
  void generateSolutions();
  // bCROSSENTROPY on, an elite's worth of evaluated solutions, zero-one variables, no design
  // or permutation variable and no requirement, tested in that order.
  bool isValidGenerator() const;
  // Mean half the range and deviation a sixth of it, for every variable (the lower bound is
  // not added).
  void setupStartingDistribution();
  // Mixes the elite's mean and sample deviation into mu and sigma; always true.
  bool recalculateDistribution();
  // Samples, stamps and queues CROSSENTROPY_SOLUTIONS candidates.
  void generateNewSolutions();

  CrossEntropyData& data;
};

}  // namespace vantorel
