// The solution factory of every ordinary run: each time the driver asks for candidates it
// decides which generators run, and in which order. A run starts with one attempt to solve the
// whole model as a linear program, the high, mid and low starting points, the zero point and
// quasi-random populations that fill the reference set; then, call after call, combinations of
// reference-set solutions with their follow-up moves and a centre of gravity, a restart of the
// reference set and a sub-population whenever the queue runs dry, and a switch to exhaustive
// enumeration when the queue stays empty. A new best solution triggers local moves; an
// infeasible starting point starts a Nelder-Mead search for feasibility.
//
// Every generator is made on the spot with the definition and the factory's current variable
// precision, runs its generation operation once and is dropped; what it returns is not used,
// and an engine error it raises passes through unchanged. Each step of the schedule is one
// private member, so that every generator has exactly one place where it is called.
//
// Threads: no lock of its own beyond the base's (processEvaluatedSolution). The schedule runs
// on the driver's thread (the client's under the command lock in the caller-driven mode); the
// queue's length and the evaluated set's copy are read under those objects' own locks, one at
// a time, and no lock is held across a generator call.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionFactory.h"

namespace vantorel {

class CrossEntropyData;
class NandMData;
class Solution;
class VantorelDefinition;

class StandardSolutionFactory : public SolutionFactory {
 public:
  explicit StandardSolutionFactory(VantorelDefinition& definition);
  ~StandardSolutionFactory() override;

  // One generation step of the schedule.
  void findSolutions() override;
  // Local moves after a new best solution; the argument is not used.
  void generateSolutionsUsingNewBest(const std::shared_ptr<Solution>& best) override;
  // The reference set's restart.
  void restart() override;
  // Starts a Nelder-Mead record for an infeasible starting solution while no feasible best is
  // known: always for the high, the modified mid and the low point, and for a population point
  // while fewer than three records are held.
  void setStartingInfeasibleSolution(const std::shared_ptr<Solution>& solution) override;

  // One Nelder-Mead step per record held at the start of the call; a record whose step left
  // the queue's length unchanged is dropped.
  void infeasibleSolutionProcessing();
  // Quasi-random pools growing from POP_MEGA_INIT by POP_EXPANSION_FACTOR up to POP_MEGA_MAX
  // while the queue holds fewer than n solutions; the finest variable precision from the round
  // whose successor would pass the ceiling on. A later population (first false) then asks for
  // the next precision, and an enumerable model that still lacks candidates switches to
  // enumeration.
  void populate(std::int32_t n, bool first);
  // Whether populate goes on: generation not stopped, fewer than n queued, and the pool within
  // POP_MEGA_MAX.
  bool continuePopulate(std::int32_t n, std::int32_t poolSize);
  // Combinations of the reference set, then (when they queued anything) the follow-up moves
  // and the extreme points.
  void combine();
  // The one background surrogate search of a run whose evaluations are slow enough; it is
  // scheduled again only after numberOfIterations + KRIG_SUBSEQUENT_SOLUTIONS evaluations.
  void asyncKrig();

  // ---- fields
  // Consecutive new bests of the gradient step; caps further gradient steps.
  std::int32_t gradients = 0;
  // One Nelder-Mead record per infeasible starting solution still worked on; absent until the
  // first is started.
  std::unique_ptr<std::vector<std::unique_ptr<NandMData>>> data;
  // Reserved: nothing sets it and no result depends on it.
  bool allInfeas = false;
  // Reserved debug switch; it changes no result.
  bool isDebug = false;
  // The analysed design-of-experiments step has been taken.
  bool doeHasRun = false;
  // The cross-entropy generator's distributions, kept between calls; made on first use.
  std::unique_ptr<CrossEntropyData> ceData;

 private:
  // The unevaluated queue's length, read under its lock.
  std::int32_t queueLength() const;

  // ---- the steps of findSolutions
  void solveLinearProblem();
  void highMidLow();
  void firstPopulation();
  void zeroPoint();
  void designOfExperiments();
  void analyzedDesign();
  void centerOfGravity();
  void enumerate();
  // One population round with the given pool and set size.
  void populateRound(std::int32_t poolSize, std::int32_t n);

  // ---- the steps of combine
  // True while a frontier run's current phase may add no new solutions.
  bool frontierPhaseIsClosed() const;
  void discriminantAnalysis();
  void binaryCombination();
  void combination();
  void variableSwap();
  // The regression fit; after a new best its candidates go to the head of the queue.
  void regression(bool atHead);
  void crossEntropy();
  void boundarySolutions();

  // ---- the steps after a new best
  void discreteMoves();
  void gradientStep();

  // ---- infeasible starts
  bool startsInfeasibleRecord(const Solution& solution) const;
  void nelderMeadStep(NandMData& record);

  // ---- the surrogate search
  // The training set of a launch: population points first, the others from the newest, the
  // best feasible solution last; none when a launch condition fails.
  std::vector<std::shared_ptr<Solution>> krigTrainingSet();
  void launchBackgroundKriging(const std::vector<std::shared_ptr<Solution>>& training);
};

}  // namespace vantorel
