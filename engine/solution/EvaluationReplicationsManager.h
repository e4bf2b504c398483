// The evaluation manager of a run: one slot per parallel evaluator, the hand-out of queued
// solutions (numbering each new one with the next iteration and queueing its replication
// copies), the gathering of returned replications into one parent per iteration, the filing of
// completed solutions in the evaluated store and the solution log, their hand-over to the
// solution factory in completion order, the clean-up after a rejected solution, and the
// answers to the driver and to the generators' duplicate test. The serial-replication and
// heat-map managers derive from it.
//
// Threads: the driver calls every operation under the global command lock, one at a time (a
// nested run's driver is the one thread that runs it). The background surrogate search reads
// the per-slot lists and the parents in progress from its own thread
// (getDuplicateParallelSolution, countReplicatingSolutions), so one mutex (lock) guards
// outForEvaluation, returnedFromEvaluation and replicatingSolutions (with its spare node):
// every change of them is made under it, and every read from another thread takes it. The
// driver is their only writer, so its own search for a free slot reads outForEvaluation
// without the lock: nothing changes the list meanwhile, and the command lock orders one driver
// operation after the next. lastPindex is the driver's alone and needs no lock. The lock is
// never held while a store, the factory, the solution log, monitorStatus or a solution's
// completion is called, and nothing takes it while holding a queue, list or store lock. Lock
// order: manager, then a queue's lock (which is its list's).
// The background search also reads numReps of the parents in replicatingSolutions, so the
// gathering of a replication into a parent already in that map runs under the lock (gathering
// takes only the expression solvers' own leaf locks, which never lead back here).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "search/CVantorelSolution.h"
#include "search/Optimization.h"
#include "solution/SlotList.h"

namespace vantorel {

class Solution;
class UnevaluatedSolutionManager;
class VantorelDefinition;

class EvaluationReplicationsManager {
 public:
  // The largest minimum number of replications a run may ask for: the copies of a solution
  // up to the minimum are all queued at its first hand-out.
  static constexpr std::int32_t kMaximumQueuedReplications = 1000000;

  // Raises -10000 when the definition's minimum number of replications is above
  // kMaximumQueuedReplications.
  explicit EvaluationReplicationsManager(VantorelDefinition& definition);
  EvaluationReplicationsManager(const EvaluationReplicationsManager&) = delete;
  EvaluationReplicationsManager& operator=(const EvaluationReplicationsManager&) = delete;
  virtual ~EvaluationReplicationsManager();

  // ---- called by the driver, the definition and the generators

  // Takes back one evaluation; the result wraps the solution that now stands for the
  // iteration (a rejected solution's own wrapper is handed back).
  virtual CVantorelSolution completeEvaluation(const CVantorelSolution& returned, Optimization& driver);
  // The next solution for a free evaluator, or none.
  virtual std::optional<CVantorelSolution> getNewSolution();

  bool needsNewSolutions();
  bool vantorelCanStop();
  bool anyEvaluatorsBusy();
  void forceUpdate();
  // Grows the slot lists to n evaluators; fewer than there are raises -11103.
  void updateNumberEvaluators(std::int32_t n);
  std::shared_ptr<Solution> getDuplicateParallelSolution(Solution& candidate, double tolerance);
  std::int32_t countReplicatingSolutions(Solution& candidate);

  // The number of evaluator slots (the entries of outForEvaluation).
  std::int32_t numberOfSlots() const;

  // ---- fields

  bool doRestart = false;
  VantorelDefinition& vantorelDef;
  Optimization::SolutionSource solutionSource = Optimization::SolutionSource::NEWSOLUTIONWITHREPL;
  std::int32_t minIteration = 0;
  std::int32_t maxIteration = 2147483647;
  std::int32_t numEvaluators = 1;
  std::int32_t minReps = 1;
  std::int32_t maxReps = 1;
  bool outputDebug = false;
  bool userParallel = false;
  bool runRepeatableParallel = false;
  bool replicationDebug = false;

 protected:
  // The construction of a manager that queues no replication copies when a solution first
  // goes out (the serial forms), for which the limit on the minimum does not apply.
  EvaluationReplicationsManager(VantorelDefinition& definition, bool queuesCopiesAtHandOut);
  // Raises -10000 when the minimum number of replications is above
  // kMaximumQueuedReplications.
  static void checkQueuedReplications(std::int32_t minimum);

  // ---- used within the manager family
  virtual std::shared_ptr<Solution> getSolutionForEvaluation();
  virtual bool replicationsAreComplete(Solution& solution);

  // The first free slot from lastPindex on, wrapping round, which becomes lastPindex; none when
  // every slot is taken. The driver's own read, without the lock (see the header comment).
  std::optional<std::int32_t> findAvailableEvaluator();
  bool stopNewSolutionEvaluation();
  std::shared_ptr<Solution> createReplicationSolution(const Solution& parent, std::int32_t k);
  void returnSolutionToQueue(const std::shared_ptr<Solution>& solution);
  bool minimumReplicationsComplete(const Solution& solution);
  void addToCompletedList(const std::shared_ptr<Solution>& solution);
  void addToEvaluatedSolutions(const std::shared_ptr<Solution>& solution);
  // What the hand-over of the completed list does besides, in its own critical sections.
  struct HandOver {
    // Filed in the completed list first (addToCompletedList), in the first critical section.
    const std::shared_ptr<Solution>* completed = nullptr;
    // Taken out of replicatingSolutions in the first critical section.
    std::optional<std::int32_t> finishedIteration;
    // The returned solution whose slot is emptied (freeSlot) in the last critical section.
    const Solution* returned = nullptr;
  };
  // Hands the completed list to the factory, slot by slot, with what handOver adds before and
  // after: the same steps one by one would take a lock each.
  void processEvaluatedSolutions(const HandOver& handOver);
  void processEvaluatedSolutions() { processEvaluatedSolutions(HandOver{}); }
  void clearCompletedSolutions();
  bool isBeingEvaluated(std::int32_t iteration, std::int32_t replicationId);
  bool isSolutionInSuggestedQueue(std::int32_t iteration, std::int32_t replicationId);
  void rejectedSolutionCleanup(const std::shared_ptr<Solution>& solution);
  void removeRejectedSolution(const std::shared_ptr<Solution>& solution);
  void removeReplicationSolutionsFromQueue(const std::shared_ptr<Solution>& solution);
  void removeReplicationSolutionsFromQueue(UnevaluatedSolutionManager& queue, const Solution& solution);

  // ---- steps of the hand-out and of taking back an evaluation

  // The hand-out of getNewSolution, taking from this manager's getSolutionForEvaluation: a
  // solution out before goes straight into the free slot; a new one passes the stop test and
  // the window, is numbered, and, when queueCopies is set, has its copies up to minReps
  // queued (otherwise it only takes its values of replication 1).
  std::optional<CVantorelSolution> handOutNext(bool queueCopies);
  // The base's choice from the unevaluated queue: its first solution handed out before, else
  // its head; none when it is empty.
  std::shared_ptr<Solution> takeFromUnevaluatedQueue();
  // A suggested evaluated solution (with minReps 2 or more) takes its user-controlled values
  // of replication 1; a missing value clears suggestedEvaluated.
  void takeFirstReplicationValues(Solution& solution);
  // Puts the solution into the slot and wraps it.
  CVantorelSolution placeInSlot(const std::shared_ptr<Solution>& solution, std::int32_t slot);
  // The user-controlled values of a suggested solution for replication 1, then the copies of
  // replications minReps down to 2 at the head of their queue.
  void queueReplicationCopies(const std::shared_ptr<Solution>& solution);
  // Sets on the destination the source's value of every output and expression variable for
  // that replication; false at the first missing value.
  bool copyReplicationValues(const Solution& source, Solution& destination, std::int32_t replication);
  // Marks a copy of a suggested evaluated parent as suggested evaluated and gives it the
  // parent's values of that replication (a missing value clears the mark again).
  void copySuggestedValues(const Solution& parent, Solution& copy, std::int32_t replication);
  // The first steps of taking back an evaluation: the returned solution is marked evaluated;
  // a rejected one is cleaned up and reported with its own wrapper (true: nothing more to
  // do), any other completes its own evaluation (false).
  bool takeBackRejected(const CVantorelSolution& returned, Optimization& driver);
  // The parent takes the returned evaluation's replicationId; a new wrapper of it is reported
  // to the driver and returned.
  CVantorelSolution reportParent(const Solution& returned, const std::shared_ptr<Solution>& parent,
                                 Optimization& driver);
  // A new wrapper of the solution, reported to the driver and returned.
  static CVantorelSolution report(const std::shared_ptr<Solution>& solution, Optimization& driver);
  // The evaluated store's solution of that iteration, or none.
  std::shared_ptr<Solution> evaluatedSolutionOf(std::int32_t iteration);
  // A returned further replication gathered into the evaluated store's solution of its
  // iteration (unlocked for the gathering, locked again, taking the returned replicationId);
  // none when the store has no solution of that iteration.
  std::shared_ptr<Solution> gatherIntoEvaluatedSolution(const Solution& returned);
  // The iteration's parent with the returned evaluation gathered into it; the first return
  // of an iteration becomes the parent. A parent already there takes the returned
  // solution's metadata entries when copyMetaData is set. When minimumComplete is given it
  // receives minimumReplicationsComplete(parent), read in the same critical section.
  std::shared_ptr<Solution> gatherIntoParent(const std::shared_ptr<Solution>& solution,
                                             bool copyMetaData = true, bool* minimumComplete = nullptr);
  // Marks the parent evaluated, files it, takes it out of replicatingSolutions, computes its
  // frontier objective in a frontier run when frontierObjective is set, and hands the
  // completed list to the factory; a returned solution given then leaves its slot (freeSlot).
  void fileCompletedParent(const std::shared_ptr<Solution>& parent, bool frontierObjective = true,
                           const Solution* returned = nullptr);
  // Queues the parent's next replication unless it is already queued or out.
  void queueNextReplication(const Solution& returned, const std::shared_ptr<Solution>& parent);
  // Empties the returned solution's slot.
  void freeSlot(const Solution& solution);
  // freeSlot for a caller that holds lock.
  void freeSlotLocked(const Solution& solution);
  // The iteration numbers of the solutions out for evaluation, in slot order.
  std::vector<std::int32_t> iterationsOut();
  // addToCompletedList with the manager's lock already held.
  void addToCompletedListLocked(const std::shared_ptr<Solution>& solution);

  // Files the parent in replicatingSolutions under its iteration, in the spare node when there
  // is one; the caller holds lock.
  void putReplicatingLocked(const std::shared_ptr<Solution>& parent);
  // Takes the iteration's parent out of replicatingSolutions and keeps its node, the solution
  // released, as the spare; the caller holds lock.
  void eraseReplicatingLocked(std::int32_t iteration);

  using ReplicatingMap = std::map<std::int32_t, std::shared_ptr<Solution>>;

  // Guards the four fields below (see the header comment); lastPindex is the driver's own.
  mutable std::mutex lock;
  // The solution each evaluator slot is evaluating; an empty entry is a free evaluator. The
  // list keeps its occupied slots in order, so the operations visit only those.
  SlotList outForEvaluation;
  // Completed solutions waiting to be passed to the solution factory, one entry per slot.
  SlotList returnedFromEvaluation;
  // The parents whose replications are still being gathered, by iteration.
  ReplicatingMap replicatingSolutions;
  // The node of the last parent taken out, holding no solution: a serial run files one parent
  // per evaluation and takes it out again, and the next parent reuses the node instead of
  // allocating one. The map orders by key, so which node holds an entry changes nothing.
  ReplicatingMap::node_type spareReplicatingNode;
  std::int32_t lastPindex = 0;
};

}  // namespace vantorel
