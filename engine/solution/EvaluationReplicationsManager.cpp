// The evaluation manager of a standard run: slots, hand-out, replication copies, gathering,
// filing, the clean-up after a rejected solution, and the answers to the driver and the
// generators.
#include "solution/EvaluationReplicationsManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "log/run/LogSolution.h"
#include "model/CVantorelException.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/FrontierHooks.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

using Guard = std::scoped_lock<std::mutex>;

// The generator id that marks a solution the client suggested.
constexpr std::int32_t kSuggestedSolutionAlgorithm = 27;

// A queue the run has not made yet holds nothing.
std::int32_t queueSize(const std::shared_ptr<UnevaluatedSolutionManager>& queue) {
  return queue ? queue->getNumberOfSolutions() : 0;
}

// The queue a solution is put back into; one the run has not made is a wiring fault.
UnevaluatedSolutionManager& requireQueue(const std::shared_ptr<UnevaluatedSolutionManager>& queue) {
  if (!queue) throw CVantorelException(-10000, "EvaluationReplicationsManager: the run has no such queue.");
  return *queue;
}

bool isSuggested(const Solution& solution) {
  return solution.solutionInfo && solution.solutionInfo->algorithm == kSuggestedSolutionAlgorithm;
}

}  // namespace

EvaluationReplicationsManager::EvaluationReplicationsManager(VantorelDefinition& definition)
    : EvaluationReplicationsManager(definition, true) {}

EvaluationReplicationsManager::EvaluationReplicationsManager(VantorelDefinition& definition,
                                                             bool queuesCopiesAtHandOut)
    : vantorelDef(definition), userParallel(definition.userSetParallelEvaluators) {
  numEvaluators = std::max(definition.numParallelEvaluators, std::int32_t{1});
  if (numEvaluators != 1) runRepeatableParallel = definition.runRepeatableParallel;
  outForEvaluation.resize(static_cast<std::size_t>(numEvaluators));
  returnedFromEvaluation.resize(static_cast<std::size_t>(numEvaluators));
  if (definition.useReplications && definition.replicationSettings) {
    const std::int32_t minimum = definition.replicationSettings->minimumReplications;
    if (queuesCopiesAtHandOut) checkQueuedReplications(minimum);
    minReps = minimum;
    maxReps = definition.replicationSettings->maximumReplications;
  }
}

void EvaluationReplicationsManager::checkQueuedReplications(std::int32_t minimum) {
  // Every new solution's copies up to the minimum are queued at its first hand-out, so a
  // minimum in the millions (a fixed "replications 2 2147483647" raises the minimum to the
  // maximum) would allocate copies without end under the command lock: refuse it here,
  // at set-up, before anything is queued.
  if (minimum > kMaximumQueuedReplications) {
    throw CVantorelException(-10000, "The minimum number of replications " + std::to_string(minimum) +
                                         " is more than the " + std::to_string(kMaximumQueuedReplications) +
                                         " copies of a solution the engine queues.");
  }
}

EvaluationReplicationsManager::~EvaluationReplicationsManager() = default;

std::int32_t EvaluationReplicationsManager::numberOfSlots() const {
  Guard guard(lock);
  return static_cast<std::int32_t>(outForEvaluation.size());
}

// ---- hand-out

std::optional<std::int32_t> EvaluationReplicationsManager::findAvailableEvaluator() {
  // Only the driver changes the slots, and this is the driver: the read needs no lock (the
  // background search's reads of the slots take it against the driver's changes).
  if (outForEvaluation.size() == 0) return std::nullopt;
  // The first free slot from lastPindex on, wrapping round.
  const std::optional<std::size_t> slot =
      outForEvaluation.firstFreeFrom(static_cast<std::size_t>(lastPindex));
  if (!slot) return std::nullopt;
  lastPindex = static_cast<std::int32_t>(*slot);
  return lastPindex;
}

std::shared_ptr<Solution> EvaluationReplicationsManager::getSolutionForEvaluation() {
  if (const auto& suggested = vantorelDef.queueSuggested) {
    // The count and the removal under one acquisition of the queue's lock (takeHead), so
    // nothing else empties it in between. An empty count, read without the lock, is the queue
    // as it stood at a moment of the call (it is stored under the lock at every change): the
    // usual empty queue costs no lock.
    if (suggested->getNumberOfSolutions() > 0) {
      if (std::shared_ptr<Solution> head = suggested->takeHead()) return head;
    }
  }
  return takeFromUnevaluatedQueue();
}

std::shared_ptr<Solution> EvaluationReplicationsManager::takeFromUnevaluatedQueue() {
  const auto& unevaluated = vantorelDef.queueUnevaluated;
  if (!unevaluated) return nullptr;
  // The choice and the removal under one acquisition of the queue's lock.
  return unevaluated->takeReplicationOrHead();
}

std::optional<CVantorelSolution> EvaluationReplicationsManager::getNewSolution() {
  return handOutNext(true);
}

std::optional<CVantorelSolution> EvaluationReplicationsManager::handOutNext(bool queueCopies) {
  const std::optional<std::int32_t> slot = findAvailableEvaluator();
  if (!slot) return std::nullopt;
  std::shared_ptr<Solution> s = getSolutionForEvaluation();
  if (!s) return std::nullopt;
  if (s->replicationId != 0) {
    vantorelDef.currentIteration = std::max(vantorelDef.currentIteration, s->iteration);
  } else {
    if (stopNewSolutionEvaluation()) {
      returnSolutionToQueue(s);
      return std::nullopt;
    }
    const std::int64_t next = std::int64_t{vantorelDef.currentIteration} + 1;
    if (next > maxIteration) {
      returnSolutionToQueue(s);
      return std::nullopt;
    }
    vantorelDef.currentIteration = static_cast<std::int32_t>(next);
    s->replicationId = 1;
    s->iteration = vantorelDef.currentIteration;
    if (queueCopies) {
      queueReplicationCopies(s);
    } else {
      takeFirstReplicationValues(*s);
    }
  }
  return placeInSlot(s, *slot);
}

CVantorelSolution EvaluationReplicationsManager::placeInSlot(const std::shared_ptr<Solution>& s,
                                                             std::int32_t slot) {
  s->parallelIndex = slot;
  {
    Guard guard(lock);
    outForEvaluation.set(static_cast<std::size_t>(slot), s);
  }
  return CVantorelSolution(s);
}

void EvaluationReplicationsManager::takeFirstReplicationValues(Solution& s) {
  if (s.suggestedEvaluated && minReps >= 2) {
    if (!copyReplicationValues(s, s, 1)) s.suggestedEvaluated = false;
  }
}

void EvaluationReplicationsManager::queueReplicationCopies(const std::shared_ptr<Solution>& s) {
  takeFirstReplicationValues(*s);
  // Each copy goes to the head, so the copies end up in the order 2, 3, ..., minReps.
  for (std::int32_t k = minReps; k >= 2; --k) {
    std::shared_ptr<Solution> c = createReplicationSolution(*s, k);
    copySuggestedValues(*s, *c, k);
    returnSolutionToQueue(c);
  }
}

bool EvaluationReplicationsManager::copyReplicationValues(const Solution& source, Solution& destination,
                                                          std::int32_t replication) {
  for (const auto& variable : vantorelDef.allVariables) {
    if (!variable->isUserControlled()) continue;
    const std::optional<double> value = source.getReplicationValue(*variable, replication);
    if (!value) return false;
    destination.setVariableValue(variable->id, *value);
  }
  return true;
}

void EvaluationReplicationsManager::copySuggestedValues(const Solution& parent, Solution& copy,
                                                        std::int32_t replication) {
  if (!parent.suggestedEvaluated || minReps < 2) return;
  copy.suggestedEvaluated = true;
  if (!copyReplicationValues(parent, copy, replication)) copy.suggestedEvaluated = false;
}

bool EvaluationReplicationsManager::stopNewSolutionEvaluation() {
  if (vantorelDef.stopSolutionGeneration) return true;
  return std::int64_t{vantorelDef.currentIteration} + 1 > vantorelDef.numberOfIterations;
}

std::shared_ptr<Solution> EvaluationReplicationsManager::createReplicationSolution(const Solution& parent,
                                                                                   std::int32_t k) {
  auto c = std::make_shared<Solution>(vantorelDef, parent);
  Solution::copySolutionMetaData(parent, *c);
  c->iteration = parent.iteration;
  c->replicationId = k;
  c->solutionInfo =
      parent.solutionInfo ? std::make_shared<SolutionInfo>(parent.solutionInfo->algorithm) : nullptr;
  return c;
}

void EvaluationReplicationsManager::returnSolutionToQueue(const std::shared_ptr<Solution>& solution) {
  if (isSuggested(*solution)) {
    UnevaluatedSolutionManager& suggested = requireQueue(vantorelDef.queueSuggested);
    std::scoped_lock queueLock(suggested.getLock());
    if (!suggested.solutionIsQueued(*solution)) suggested.addHead(solution);
    return;
  }
  requireQueue(vantorelDef.queueUnevaluated).addHead(solution);
}

// ---- taking back an evaluation

CVantorelSolution EvaluationReplicationsManager::completeEvaluation(const CVantorelSolution& returned,
                                                                    Optimization& driver) {
  const std::shared_ptr<Solution> s = returned.solution;
  if (takeBackRejected(returned, driver)) return returned;

  if (s->replicationId > maxReps) {
    if (std::shared_ptr<Solution> e = gatherIntoEvaluatedSolution(*s)) {
      freeSlot(*s);
      return report(e, driver);
    }
  }

  bool minimumComplete = false;
  const std::shared_ptr<Solution> p = gatherIntoParent(s, true, &minimumComplete);
  // Below the minimum the copies queued at hand-out are still to come back.
  if (minimumComplete && p->replicationsComplete()) {
    // The slot is emptied in the hand-over's last critical section.
    fileCompletedParent(p, true, s.get());
    return reportParent(*s, p, driver);
  }
  if (minimumComplete) queueNextReplication(*s, p);
  freeSlot(*s);
  return reportParent(*s, p, driver);
}

bool EvaluationReplicationsManager::takeBackRejected(const CVantorelSolution& returned,
                                                     Optimization& driver) {
  const std::shared_ptr<Solution>& s = returned.solution;
  s->isEvaluated = true;
  if (s->isUserRejected) {
    rejectedSolutionCleanup(s);
    driver.monitorStatus(returned);
    return true;
  }
  s->completeEvaluation();
  return false;
}

CVantorelSolution EvaluationReplicationsManager::reportParent(const Solution& returned,
                                                              const std::shared_ptr<Solution>& parent,
                                                              Optimization& driver) {
  parent->replicationId = returned.replicationId;
  return report(parent, driver);
}

CVantorelSolution EvaluationReplicationsManager::report(const std::shared_ptr<Solution>& solution,
                                                        Optimization& driver) {
  CVantorelSolution r(solution);
  driver.monitorStatus(r);
  return r;
}

std::shared_ptr<Solution> EvaluationReplicationsManager::evaluatedSolutionOf(std::int32_t iteration) {
  const auto& store = vantorelDef.queueEvaluated;
  return store ? store->getSolutionAtIteration(iteration) : nullptr;
}

std::shared_ptr<Solution> EvaluationReplicationsManager::gatherIntoEvaluatedSolution(const Solution& s) {
  std::shared_ptr<Solution> e = evaluatedSolutionOf(s.iteration);
  if (!e) return nullptr;
  e->isLocked = false;
  e->aggregrateReplicationSolutions(s);
  e->replicationId = s.replicationId;
  e->isLocked = true;
  return e;
}

std::shared_ptr<Solution> EvaluationReplicationsManager::gatherIntoParent(const std::shared_ptr<Solution>& s,
                                                                          bool copyMetaData,
                                                                          bool* minimumComplete) {
  // The background search reads the parents' numReps, so the gathering runs under the lock;
  // gathering takes no other lock. The look-up, the gathering, the filing of a first return
  // and the minimum's test are one critical section.
  Guard guard(lock);
  std::shared_ptr<Solution> p;
  const auto found = replicatingSolutions.find(s->iteration);
  if (found != replicatingSolutions.end()) {
    p = found->second;
    if (copyMetaData) Solution::copySolutionMetaData(*s, *p);
    p->aggregrateReplicationSolutions(*s);
  } else {
    // The first return of an iteration is its own parent.
    p = s;
    p->aggregrateReplicationSolutions(*s);
    putReplicatingLocked(p);
  }
  // What minimumReplicationsComplete answers: the parent is in the map now.
  if (minimumComplete != nullptr) *minimumComplete = p->numReps >= minReps;
  return p;
}

void EvaluationReplicationsManager::putReplicatingLocked(const std::shared_ptr<Solution>& parent) {
  if (spareReplicatingNode.empty()) {
    replicatingSolutions[parent->iteration] = parent;
    return;
  }
  spareReplicatingNode.key() = parent->iteration;
  spareReplicatingNode.mapped() = parent;
  auto placed = replicatingSolutions.insert(std::move(spareReplicatingNode));
  if (!placed.inserted) {
    // An entry of that iteration is there already: it takes the parent, as an assignment would.
    placed.position->second = parent;
    spareReplicatingNode = std::move(placed.node);
    spareReplicatingNode.mapped().reset();
  }
}

void EvaluationReplicationsManager::eraseReplicatingLocked(std::int32_t iteration) {
  ReplicatingMap::node_type node = replicatingSolutions.extract(iteration);
  if (node.empty()) return;
  node.mapped().reset();
  spareReplicatingNode = std::move(node);
}

void EvaluationReplicationsManager::fileCompletedParent(const std::shared_ptr<Solution>& p,
                                                        bool frontierObjective, const Solution* returned) {
  p->isEvaluated = true;
  p->replicationId = p->numReps;
  if (frontierObjective && vantorelDef.frontierHooks) {
    addToCompletedList(p);
    addToEvaluatedSolutions(p);
    {
      Guard guard(lock);
      eraseReplicatingLocked(p->iteration);
    }
    vantorelDef.frontierHooks->calculateObjective(vantorelDef, *p);
    processEvaluatedSolutions(HandOver{nullptr, std::nullopt, returned});
    return;
  }
  // The store and the log read nothing of the completed list, so the parent is filed there
  // after them, and taken out of replicatingSolutions, in the hand-over's first critical
  // section (until then the background search finds it among the parents in progress). A
  // store or log that fails leaves the parent in the completed list, as filing it first did.
  try {
    addToEvaluatedSolutions(p);
  } catch (...) {
    addToCompletedList(p);
    throw;
  }
  processEvaluatedSolutions(HandOver{&p, p->iteration, returned});
}

void EvaluationReplicationsManager::queueNextReplication(const Solution& s,
                                                         const std::shared_ptr<Solution>& p) {
  const std::int32_t k = p->numReps + 1;
  if (isSolutionInSuggestedQueue(s.iteration, k)) return;
  std::shared_ptr<Solution> c = createReplicationSolution(*p, k);
  copySuggestedValues(*p, *c, k);
  returnSolutionToQueue(c);
}

void EvaluationReplicationsManager::freeSlot(const Solution& s) {
  Guard guard(lock);
  freeSlotLocked(s);
}

void EvaluationReplicationsManager::freeSlotLocked(const Solution& s) {
  if (s.parallelIndex >= 0 && static_cast<std::size_t>(s.parallelIndex) < outForEvaluation.size())
    outForEvaluation.set(static_cast<std::size_t>(s.parallelIndex), nullptr);
}

std::vector<std::int32_t> EvaluationReplicationsManager::iterationsOut() {
  Guard guard(lock);
  std::vector<std::int32_t> iterations;
  outForEvaluation.visitOccupied([&](std::size_t, const std::shared_ptr<Solution>& x) {
    iterations.push_back(x->iteration);
    return false;
  });
  return iterations;
}

bool EvaluationReplicationsManager::replicationsAreComplete(Solution& solution) {
  return solution.replicationsComplete();
}

bool EvaluationReplicationsManager::minimumReplicationsComplete(const Solution& solution) {
  Guard guard(lock);
  const auto found = replicatingSolutions.find(solution.iteration);
  return found != replicatingSolutions.end() && found->second->numReps >= minReps;
}

// ---- filing

void EvaluationReplicationsManager::addToCompletedList(const std::shared_ptr<Solution>& solution) {
  Guard guard(lock);
  addToCompletedListLocked(solution);
}

void EvaluationReplicationsManager::addToCompletedListLocked(const std::shared_ptr<Solution>& solution) {
  // The first free slot; none when every slot holds a solution waiting for the factory.
  if (const std::optional<std::size_t> free = returnedFromEvaluation.firstFreeFrom(0))
    returnedFromEvaluation.set(*free, solution);
}

void EvaluationReplicationsManager::addToEvaluatedSolutions(const std::shared_ptr<Solution>& solution) {
  if (const auto& log = vantorelDef.logSolution) {
    if (!solution->isUserRejected || !evaluatedSolutionOf(solution->iteration)) log->write(*solution);
  }
  if (const auto& store = vantorelDef.queueEvaluated) store->addSolution(solution);
}

void EvaluationReplicationsManager::processEvaluatedSolutions(const HandOver& handOver) {
  // The slots in order; an empty one holds nothing to pass on, so the next occupied one is
  // taken directly. The lock is let go only around the factory's call: the clearing of a
  // slot and the search for the next occupied one are one critical section.
  std::unique_lock guard(lock);
  if (handOver.completed != nullptr) addToCompletedListLocked(*handOver.completed);
  if (handOver.finishedIteration) eraseReplicatingLocked(*handOver.finishedIteration);
  for (std::size_t slot = returnedFromEvaluation.nextOccupied(0); slot < returnedFromEvaluation.size();
       slot = returnedFromEvaluation.nextOccupied(slot + 1)) {
    const std::shared_ptr<Solution> completed = returnedFromEvaluation.at(slot);
    guard.unlock();
    if (const auto& factory = vantorelDef.solutionFactory) factory->processEvaluatedSolution(completed);
    guard.lock();
    if (returnedFromEvaluation.at(slot) == completed) returnedFromEvaluation.set(slot, nullptr);
  }
  if (handOver.returned != nullptr) freeSlotLocked(*handOver.returned);
}

void EvaluationReplicationsManager::clearCompletedSolutions() {
  Guard guard(lock);
  returnedFromEvaluation.clear();
}

// ---- rejected solutions

void EvaluationReplicationsManager::rejectedSolutionCleanup(const std::shared_ptr<Solution>& solution) {
  solution->isEvaluated = true;
  removeRejectedSolution(solution);
  addToEvaluatedSolutions(solution);
  processEvaluatedSolutions();
}

void EvaluationReplicationsManager::removeRejectedSolution(const std::shared_ptr<Solution>& solution) {
  removeReplicationSolutionsFromQueue(solution);
  Guard guard(lock);
  bool freeOwnSlot = false;
  outForEvaluation.visitOccupied([&](std::size_t, const std::shared_ptr<Solution>& x) {
    if (x->iteration != solution->iteration) return false;
    if (x->replicationId == solution->replicationId) {
      freeOwnSlot = true;
    } else {
      // Its result, when it comes back, is treated as rejected too.
      x->isUserRejected = true;
    }
    return false;
  });
  const std::int32_t own = solution->parallelIndex;
  if (freeOwnSlot && own >= 0 && static_cast<std::size_t>(own) < outForEvaluation.size())
    outForEvaluation.set(static_cast<std::size_t>(own), nullptr);
  const auto parent = replicatingSolutions.find(solution->iteration);
  if (parent != replicatingSolutions.end()) {
    const std::shared_ptr<Solution> p = parent->second;
    replicatingSolutions.erase(parent);
    p->isEvaluated = true;
    addToCompletedListLocked(p);
  } else {
    solution->isEvaluated = true;
    addToCompletedListLocked(solution);
  }
}

void EvaluationReplicationsManager::removeReplicationSolutionsFromQueue(
    const std::shared_ptr<Solution>& solution) {
  if (vantorelDef.queueUnevaluated)
    removeReplicationSolutionsFromQueue(*vantorelDef.queueUnevaluated, *solution);
  if (vantorelDef.queueSuggested) removeReplicationSolutionsFromQueue(*vantorelDef.queueSuggested, *solution);
}

void EvaluationReplicationsManager::removeReplicationSolutionsFromQueue(UnevaluatedSolutionManager& queue,
                                                                        const Solution& solution) {
  // Manager, then queue (the queue's lock is its list's): the positions collected stay valid
  // until the removal.
  SolutionManager& list = queue.getReadyForEvaluation();
  Guard guard(lock);
  std::scoped_lock queueLock(queue.getLock());
  const std::vector<std::shared_ptr<Solution>> queued = list.getSolutions();
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < queued.size(); ++i) {
    if (queued[i]->iteration == solution.iteration) positions.push_back(static_cast<std::int32_t>(i));
  }
  if (!positions.empty()) list.removeSolutionsAt(positions);
}

// ---- answers to the driver

bool EvaluationReplicationsManager::needsNewSolutions() {
  if (!findAvailableEvaluator()) return false;
  if (queueSize(vantorelDef.queueSuggested) > 0) return false;
  if (queueSize(vantorelDef.queueUnevaluated) > 0) return false;
  return true;
}

bool EvaluationReplicationsManager::vantorelCanStop() {
  return !anyEvaluatorsBusy();
}

bool EvaluationReplicationsManager::anyEvaluatorsBusy() {
  Guard guard(lock);
  return outForEvaluation.anyOccupied() || !replicatingSolutions.empty();
}

void EvaluationReplicationsManager::forceUpdate() {
  clearCompletedSolutions();
}

bool EvaluationReplicationsManager::isBeingEvaluated(std::int32_t iteration, std::int32_t replicationId) {
  Guard guard(lock);
  return outForEvaluation.visitOccupied([&](std::size_t, const std::shared_ptr<Solution>& s) {
    return s->iteration == iteration && s->replicationId == replicationId;
  }) < outForEvaluation.size();
}

bool EvaluationReplicationsManager::isSolutionInSuggestedQueue(std::int32_t iteration,
                                                               std::int32_t replicationId) {
  const auto& suggested = vantorelDef.queueSuggested;
  if (queueSize(suggested) == 0) return false;
  if (isBeingEvaluated(iteration, replicationId)) return true;
  // The manager's lock is not held here: the queue's lock comes after it, never before.
  std::scoped_lock queueLock(suggested->getLock());
  const std::int32_t n = suggested->getNumberOfSolutions();
  for (std::int32_t i = 0; i < n; ++i) {
    const std::shared_ptr<Solution> queued = suggested->getSolutionAt(i);
    if (queued && queued->iteration == iteration && queued->replicationId == replicationId) return true;
  }
  return false;
}

void EvaluationReplicationsManager::updateNumberEvaluators(std::int32_t n) {
  Guard guard(lock);
  const auto m = static_cast<std::int64_t>(outForEvaluation.size());
  if (n < m) throw CVantorelException(-11103);
  if (n == m) return;
  lastPindex = 0;
  outForEvaluation.resize(static_cast<std::size_t>(n));
  returnedFromEvaluation.resize(static_cast<std::size_t>(n));
}

// ---- answers to the generators

std::shared_ptr<Solution> EvaluationReplicationsManager::getDuplicateParallelSolution(Solution& candidate,
                                                                                      double tolerance) {
  if (!vantorelDef.searchParams->bDUPLICATESALLOWED) return nullptr;
  Guard guard(lock);
  for (const SlotList* list : {&outForEvaluation, &returnedFromEvaluation}) {
    const std::size_t found = list->visitOccupied([&](std::size_t, const std::shared_ptr<Solution>& x) {
      return vantorelDef.isSameSolution(*x, candidate, tolerance);
    });
    if (found < list->size()) return list->at(found);
  }
  for (const auto& [iteration, parent] : replicatingSolutions) {
    if (vantorelDef.isSameSolution(*parent, candidate, tolerance)) return parent;
  }
  return nullptr;
}

std::int32_t EvaluationReplicationsManager::countReplicatingSolutions(Solution& candidate) {
  Guard guard(lock);
  std::int32_t count = 0;
  for (const SlotList* list : {&outForEvaluation, &returnedFromEvaluation}) {
    list->visitOccupied([&](std::size_t, const std::shared_ptr<Solution>& x) {
      if (vantorelDef.isSameSolution(*x, candidate, 0.0)) ++count;
      return false;
    });
  }
  for (const auto& [iteration, parent] : replicatingSolutions) {
    if (vantorelDef.isSameSolution(*parent, candidate, 0.0)) count += parent->numReps;
  }
  return count;
}

}  // namespace vantorel
