// Enumeration: walks a small discrete search space systematically instead of searching it.
// Three modes, chosen at every call from the size of the space and from the state kept
// between calls in the factory's EnumerationGeneratorData:
//  - full enumeration: every combination of the enumerated variables' values in odometer
//    order (the last variable turns fastest), a batch per call; the call that passes the last
//    combination sets the definition's fullEnumerationHasRun, which ends the run with
//    termination code 5;
//  - select-N, for a model that picks k of its variables (k from mPickNMin to mPickNMax): every
//    k-subset of the variables set to their upper bound, in lexicographic order, size after size;
//  - pseudo-enumeration (fill), when the space is larger than the iteration budget: random
//    combinations whose value choices are balanced by how often each value was used; when even
//    these keep being refused, the model is walked by full enumeration instead.
// The modes move one way: select-N ends or turns into pseudo-enumeration, which may turn into
// full enumeration. Full enumeration and pseudo-enumeration do nothing for a model beyond the
// size limit of EnumerationGeneratorData.
//
// Threads: an Enumeration serves one call on the thread that asks the factory for solutions;
// its state record is used by one generator at a time, and the queue's length is read and each
// candidate queued under the queue's own lock by the queueing path of the base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelVariable;
class EnumerationGeneratorData;
class Solution;
class VantorelDefinition;

class Enumeration : public SolutionGenerator {
 public:
  Enumeration(VantorelDefinition& definition, double precision, EnumerationGeneratorData& data);

  // One call: nothing for a model that cannot be enumerated or once generation has stopped;
  // otherwise full enumeration, select-N or pseudo-enumeration, as above.
  void generateSolutions();
  // Builds the value lists of full enumeration and sets the odometer before the first
  // combination; once per run (until the definition resets its solution managers).
  void initialize();
  // One batch of full enumeration; true when the whole space has been walked. Any failure
  // inside becomes the engine error -10000, with the walk's position kept.
  bool generateAllPossible();
  // The odometer from that level on; false when the batch ended early (full, or generation
  // stopped), true when the level's values are used up.
  bool buildSolution(std::int32_t level);
  // Builds, stamps and queues (unmapped) the candidate of one combination; true when queued.
  bool addSolutionFromArray(const std::vector<double>& values);
  // One batch of select-N; true when every subset of the current size has been produced.
  bool generateSelectNSolutions();
  // The subsets from that position on, the position's index starting at `start`; false when
  // the batch is full.
  bool setNthVariable(std::int32_t position, std::int32_t start);
  // One batch of pseudo-enumeration.
  void fill();

  // The number of k-subsets of m elements, computed exactly step by step in 64 bits and
  // saturated at the int64 limit; 0 for k < 0 or k > m.
  static std::int64_t numberOfSubsets(std::int64_t m, std::int64_t k);

  // ---- fields
  // The definition's variables of list kind 8 (discrete and enumeration variables, continuous
  // variables restricted to their bounds, permutation positions), set at each call.
  std::vector<std::shared_ptr<CVantorelVariable>> enumVars;
  // The combination being built, one value per enumerated variable.
  std::vector<double> currentValues;
  EnumerationGeneratorData& enumerationData;
  // Candidates queued in the current batch.
  std::int32_t fullSubsetCount = 0;

 private:
  std::int32_t queueLength() const;
  // Full enumeration: batches while the queue is short and the walk is not complete.
  void fullEnumeration();
  // Select-N: the next subset size when the last one is done; false when no batch follows.
  bool startNextSubsetSize();
  // The list of values of one enumerated variable.
  std::vector<double> valuesOf(const CVantorelVariable& variable) const;
  // The candidate of the current subset: every variable at its lower bound, the selected ones
  // at their upper bound; true when queued.
  bool addSubsetSolution();
  // One variable's value of a pseudo-enumeration candidate, drawn with weights that fall as
  // the value's count rises.
  double drawValue(const CVantorelVariable& variable, std::vector<std::int64_t>& counts);
};

}  // namespace vantorel
