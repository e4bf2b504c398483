// Populate: spreads candidates over the search space. Each candidate is the next point of the
// factory's low-discrepancy sequence scaled into one range per decision variable (the bounds,
// or in a frontier run now and then the box its frontier spans); a pure-binary or frontier
// model draws the point towards the reference set's best solution by its root-mean-square
// distance from it. Every call also adds one candidate with each decision variable at one of
// its two bounds, chosen at random.
//
// The sequence outlives the generator: the first Populate of a run makes it and keeps it in the
// factory's PopulateGeneratorData, and every later one continues it, so no point is used twice.
//
// Threads: a Populate serves one call on the thread that asks the factory for solutions; the
// queue's length is read under the queue's lock, each candidate is mapped under mappingLock
// and inserted under the queue's lock by the queueing path of the base.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelVariable;
class PopulateGeneratorData;
class QuasiRandomSequence;
class Solution;
class VantorelDefinition;

class Populate : public SolutionGenerator {
 public:
  // One (lo, hi) per decision variable, in the order of the sequence's coordinates.
  using RangeMap = std::vector<std::pair<double, double>>;

  // Makes the factory's sequence when the record holds none (see createSequence) and decides
  // the magnetic variant.
  Populate(VantorelDefinition& definition, double precision, std::int32_t pool, std::int32_t set,
           PopulateGeneratorData& data);

  // The quasi-random candidates while the unevaluated queue is shorter than setSize, then in
  // every case the bound candidate.
  void generateSolutions();
  // Up to poolSize points of the sequence, stopping once the queue has gained setSize - q
  // candidates (q its length at the start); the time spent counts for the generator.
  void generatePopulation();

  // A Sobol sequence of the given dimension, or the R-sequence when the Sobol sequence cannot
  // be made (more dimensions than its table covers, or the table unreadable); advanced by
  // `skip` points, so that a sequence made in mid-run stands where one made at the start
  // would stand now.
  static std::shared_ptr<QuasiRandomSequence> createSequence(std::int32_t dimension, std::int32_t skip);

  // The most points one call may use.
  std::int32_t poolSize;
  // The unevaluated-queue length a call fills up to.
  std::int32_t setSize;
  PopulateGeneratorData& populateData;
  // Draw each point towards the reference set's best solution.
  bool doMagneticVariant;

 private:
  // The decision variables, in the order the model added them: the sequence's coordinates.
  const std::vector<std::shared_ptr<CVantorelVariable>>& decisionVariables() const;
  // The range each decision variable's coordinate is scaled into: its bounds; in a frontier run,
  // when one draw falls below MULTI_FRONTIER_POPULATE_FRACTION and the frontier holds at least
  // 6 solutions, the smallest and largest value of each variable over the frontier.
  RangeMap buildRangeMap() const;
  // The candidate of one point: scaled into the ranges, drawn towards best when the magnetic
  // variant is on and a best solution exists, stamped, with its exclusive-or selectors and a
  // random permutation set.
  std::shared_ptr<Solution> pointSolution(const std::vector<double>& point, const RangeMap& ranges,
                                          const Solution* best);
  // Offers the candidate, and once more when it is refused; true when either offer queued it.
  bool offerTwice(const std::shared_ptr<Solution>& candidate);
  // Every decision variable at its upper bound (draw below 0.5) or its lower bound.
  void addBoundSolution();
};

}  // namespace vantorel
