// The sampling generator: construction from the metric's included responses, the sampling
// step (refills, histograms, orderings by mode, selection), the points of solutions and the
// calls of the heat-map managers and the prediction command.
#include "generators/KrigSamplingGenerator.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "metamodel/CVantorelKrigAverageAggregator.h"
#include "metamodel/CVantorelKrigCoEvaluator.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvalPoint.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/CVantorelKrigTestPoint.h"
#include "metamodel/CVantorelRDSHistogram.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "metamodel/CandidateOrdering.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "metamodel/SamplingModeWord.h"
#include "model/CVantorelException.h"
#include "model/CVantorelTupleVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/GeneratorIds.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

// Picks at most one solution per step from a pool of candidate points, guided by kriging
// predictions, and keeps the evaluators informed about what is queued and measured. A step refills
// the pool, orders it by the enabled modes and takes the first usable candidate; the chosen
// solution is then filed as pending points with predicted values. Measurements, rejections and
// already queued solutions arrive through the later methods. These paths convert a solution with
// getSolutionValue, so a pending point and its measurement get their coordinates in the same way.
// Once isValid is cleared, generateSolutions returns at its first check.
constexpr char kGroupSeparator = '\\';

// The name split at every backslash, empty trailing pieces dropped (an empty name is one
// empty piece).
std::vector<std::string> splitAtBackslash(const std::string& name) {
  // Starting with one piece means the result is never empty. "a\g" gives "a" and "g", while "a\"
  // gives only "a", so a trailing backslash still means a plain response.
  std::vector<std::string> pieces(1);
  for (const char c : name) {
    if (c == kGroupSeparator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// The evaluator's prediction at the point, its results reset to 0.0 first: an evaluator that
// cannot predict leaves 0.0, the value before any data, and never what the point held.
void predictAfresh(CVantorelKrigEvaluator& e, CVantorelKrigEvalPoint& p) {
  std::fill(p.y.begin(), p.y.end(), 0.0);
  e.evaluate(p);
}

double entryOrZero(const CVantorelKrigEvalPoint& p, std::size_t i) {
  return i < p.y.size() ? p.y[i] : 0.0;
}

const CVantorelTupleVariable* asTuple(const VantorelDefinition& def, std::int32_t index) {
  return dynamic_cast<const CVantorelTupleVariable*>(def.getVariable(index).get());
}

}  // namespace

KrigSamplingGenerator::KrigSamplingGenerator(std::unique_ptr<KrigMonteCarloPointSet> pool,
                                             Evaluators evaluators, std::vector<std::int32_t> groupIndex,
                                             std::vector<std::int32_t> groupSize,
                                             VantorelDefinition& definition, double precision)
    : SolutionGenerator(definition, precision),
      dimIdx(std::move(groupIndex)),
      dimSize(std::move(groupSize)),
      candidates(std::move(pool)),
      evaluator(std::move(evaluators)) {
  for (const std::int32_t z : dimSize) nDim += z;
  if (const ReplicationSettings* rs = definition.replicationSettings.get()) {
    minReps = rs->heatMapMinReps;
    maxReps = rs->maximumReplications;
    replicationBatchSize = rs->replicationBatchSize;
  }
  const CVantorelSamplingMetric& m = metric();
  const bool targetDistribution =
      SamplingModeWord::isModeOn(modeWord(), SamplingModeWord::kTargetDistribution);
  // Indexed by evaluator, not by included response. An entry stays null for an excluded response,
  // and for all of them when the target distribution mode is off at construction.
  evalHistogram.resize(evaluator.size());
  bool hasPlain = false;
  bool hasGroup = false;
  for (std::size_t k = 0; k < evaluator.size(); ++k) {
    if (2 * k >= m.objectives.size()) break;
    const CVantorelObjective& obj = *m.objectives[2 * k];
    if (!m.isObjectiveIncluded(obj)) continue;
    const std::vector<std::string> pieces = splitAtBackslash(obj.name);
    if (pieces.size() == 1) {
      includedEvaluator.push_back(evaluator[k]);
      // Remembers the evaluator's own index, since exclusions shift the positions: with the second
      // of three plain responses excluded this becomes {0, 2}.
      includedHistogram.push_back(k);
      hasPlain = true;
    } else if (pieces.size() == 2) {
      // Groups keep the order in which their names first appear. "x\g" and "y\g" both join the
      // aggregator for "g".
      auto group = std::find_if(aggregator.begin(), aggregator.end(),
                                [&](const auto& entry) { return entry.first == pieces[1]; });
      if (group == aggregator.end()) {
        aggregator.emplace_back(pieces[1], std::make_unique<CVantorelKrigAverageAggregator>(
                                               CVantorelKrigAverageAggregator::Type::PCA));
        // emplace_back may move the vector's storage, which would leave the old iterator invalid.
        group = aggregator.end() - 1;
      }
      group->second->addEvaluator(evaluator[k]);
      hasGroup = true;
    } else {
      isValid = false;
    }
    if (targetDistribution) {
      std::vector<double> edges =
          m.getRDSBins(obj).value_or(std::vector<double>{std::numeric_limits<double>::max()});
      evalHistogram[k] = std::make_unique<CVantorelRDSHistogram>(std::move(edges));
    }
  }
  // The included responses are either all plain or all grouped, and at least one is included.
  if (hasPlain == hasGroup) isValid = false;
}

KrigSamplingGenerator::~KrigSamplingGenerator() = default;

const CVantorelSamplingMetric& KrigSamplingGenerator::metric() const {
  const auto* m = dynamic_cast<const CVantorelSamplingMetric*>(vantorelDef->objective.get());
  if (m == nullptr)
    throw CVantorelException(-10000, "The sampling mode needs a sampling metric as the objective");
  return *m;
}

std::int32_t KrigSamplingGenerator::modeWord() const {
  return vantorelDef->searchParams->META_DEFAULT;
}

bool KrigSamplingGenerator::isValidGenerator() const {
  if (!isValid || !candidates) return false;
  return std::all_of(evaluator.begin(), evaluator.end(), [](const auto& e) { return e != nullptr; });
}

// ---- the sampling step

void KrigSamplingGenerator::generateSolutions() {
  if (!isValidGenerator()) return;
  try {
    // The order matters: the histograms are counted before the pass that ranks by them, and the
    // pending points are filed before the rebuilds are requested, so that the request comes after
    // the newest points.
    catchUpRefills();
    if (SamplingModeWord::isModeOn(modeWord(), SamplingModeWord::kTargetDistribution)) countHistograms();
    const Found found = samplingPass();
    if (!found.solution) {
      isValid = false;
      storeTerminationReason(vantorelDef->terminationReason, TerminationReason::SamplingComplete);
    } else {
      preEvaluate(*found.solution, found.first, found.last);
    }
    requestRebuilds();
  } catch (const CVantorelException&) {
    // An engine error also ends the generator, but without storing a termination reason;
    // exceptions of other types pass through to the caller.
    isValid = false;
  }
}

void KrigSamplingGenerator::catchUpRefills() {
  // Brings the pool up to the run's iteration: with refills at 3 and currentIteration at 5 it
  // refills twice. The refill in samplingPass comes on top and is not counted here.
  while (refills < vantorelDef->currentIteration) {
    candidates->refill();
    ++refills;
  }
}

void KrigSamplingGenerator::countHistograms() {
  for (std::size_t k = 0; k < evaluator.size(); ++k) {
    CVantorelRDSHistogram* h = evalHistogram[k].get();
    if (h == nullptr) continue;
    h->reset();
    // Only the study's own evaluated points count: not the pending ones, nor those of similar
    // studies.
    KrigControlPointSnapshots points;
    {
      // The evaluator's lock is held only while the snapshots are taken; the histogram is filled
      // from them afterwards without it.
      std::scoped_lock guard(evaluator[k]->mutex());
      points = evaluator[k]->getMainEvaluator().iterator();
    }
    for (const KrigControlPointSnapshot& cp : points) h->add(cp.getMu());
  }
}

KrigSamplingGenerator::Found KrigSamplingGenerator::samplingPass() {
  candidates->refill();
  for (auto& p : candidates->points) p->bin = 0;
  if (!aggregator.empty()) {
    // For grouped responses the list is rebuilt from the aggregators in every step. The
    // constructor leaves it empty in that case, since a mix with plain responses is invalid.
    includedEvaluator.clear();
    for (const auto& [key, group] : aggregator) includedEvaluator.push_back(group->getAggregatedEvaluator());
  }
  Found found;
  const std::int32_t word = modeWord();
  // The modes run in the fixed kModeOrder, and the first whose ordering yields a solution decides.
  // Later enabled modes still order the pool but select nothing more. kPoolOrder leaves the order
  // as it stands.
  for (const std::int32_t mode : SamplingModeWord::kModeOrder) {
    if (!SamplingModeWord::isModeOn(word, mode)) continue;
    if (mode == SamplingModeWord::kTargetDistribution) {
      rankForTargetDistribution();
    } else if (mode != SamplingModeWord::kPoolOrder) {
      orderForMode(mode);
    }
    if (!found.solution) selectCandidate(found);
  }
  return found;
}

void KrigSamplingGenerator::orderForMode(std::int32_t mode) {
  CandidateOrdering::predictAndOrder(*candidates, includedEvaluator, mode,
                                     SamplingModeWord::isShuffle(modeWord()), vantorelDef->currentIteration);
}

void KrigSamplingGenerator::rankForTargetDistribution() {
  // The histogram of each included evaluator: a plain one's own, a group's that of its
  // position.
  std::vector<const CVantorelRDSHistogram*> histograms;
  for (std::size_t e = 0; e < includedEvaluator.size(); ++e) {
    const std::size_t h = aggregator.empty() ? includedHistogram[e] : e;
    histograms.push_back(h < evalHistogram.size() ? evalHistogram[h].get() : nullptr);
  }
  CandidateOrdering::rankAndOrder(*candidates, includedEvaluator, histograms,
                                  SamplingModeWord::isShuffle(modeWord()), vantorelDef->currentIteration);
}

bool KrigSamplingGenerator::hasReplicationPending(Solution& dup) {
  VantorelDefinition& def = *vantorelDef;
  // A replication is looked for in both queues and in the evaluation manager. One that is not set
  // adds nothing, and a single hit is enough.
  std::int64_t count = 0;
  if (def.queueUnevaluated) count += def.queueUnevaluated->countReplicatingSolutions(dup);
  if (def.queueSuggested) count += def.queueSuggested->countReplicatingSolutions(dup);
  if (def.evaluationManager) count += def.evaluationManager->countReplicatingSolutions(dup);
  return count >= 1;
}

// Predicts with evaluator k and writes the result to objectives 2k and 2k + 1. The candidate's y
// is reused as the buffer, so afterwards it holds the last evaluator's values.
void KrigSamplingGenerator::setPredictedObjectives(CVantorelKrigTestPoint& p, Solution& s) {
  const CVantorelSamplingMetric& m = metric();
  for (std::size_t k = 0; k < evaluator.size() && 2 * k + 1 < m.objectives.size(); ++k) {
    predictAfresh(*evaluator[k], p);
    s.setObjectiveValue(*m.objectives[2 * k], p.y[0]);
    s.setObjectiveValue(*m.objectives[2 * k + 1], entryOrZero(p, 1));
  }
}

// Walks the pool in its current order and stops at the first candidate that gives a new solution
// or a further replication of a known one. On success `found` holds the solution and the
// replication range for preEvaluate. Candidates passed over stay in the pool, except those marked
// rejected earlier.
bool KrigSamplingGenerator::selectCandidate(Found& found) {
  VantorelDefinition& def = *vantorelDef;
  auto walk = candidates->iterator();
  while (walk.hasNext()) {
    CVantorelKrigTestPoint& p = walk.next();
    if (p.rejected) {
      walk.remove();
      continue;
    }
    std::shared_ptr<Solution> sol = createSolution(p.x);
    // A candidate that cannot be mapped is skipped and stays in the pool.
    if (p.mappable) sol = mapSolution(sol);
    if (!sol) continue;
    const std::shared_ptr<Solution> dup = getAnyDuplicateSolution(*sol);
    if (!dup) {
      // p refers into the pool, so it is read before walk.remove(). A new solution stands for
      // replications 1 to minReps.
      setPredictedObjectives(p, *sol);
      addToUneval(sol);
      walk.remove();
      found = Found{sol, 1, minReps};
      return true;
    }
    if (dup->isUserRejected || dup->numReps >= maxReps) {
      // Only marked here: the next walk that meets the candidate removes it, which may be that of
      // a later mode in the same step.
      p.rejected = true;
      continue;
    }
    // Skipped but not rejected, so the candidate can still be chosen once no replication of its
    // duplicate is outstanding.
    if (hasReplicationPending(*dup)) continue;
    auto rep = std::make_shared<Solution>(def, *dup);
    rep->iteration = dup->iteration;
    const std::int32_t first = dup->numReps + 1;
    rep->replicationId = first;
    // The range covers one batch, cut at maxReps. With a batch size of 5 and maxReps 10, a
    // duplicate with 3 replications gets 4 to 8, and one with 8 gets 9 and 10. The sum is done in
    // 64 bits because a huge batch size would overflow 32.
    const std::int32_t last =
        std::min(saturateToInt32(static_cast<std::int64_t>(first) + replicationBatchSize - 1), maxReps);
    setPredictedObjectives(p, *rep);
    def.queueSuggested->addHead(rep);
    walk.remove();
    found = Found{rep, first, last};
    return true;
  }
  return false;
}

void KrigSamplingGenerator::requestRebuilds() {
  for (const auto& e : evaluator) e->getMainEvaluator().update();
}

// ---- points of solutions

std::shared_ptr<Solution> KrigSamplingGenerator::createSolution(const std::vector<double>& point) {
  VantorelDefinition& def = *vantorelDef;
  auto sol = std::make_shared<Solution>(def);
  sol->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::KrigForHeatmap);
  // j is the position of the group's first coordinate: sizes {1, 2, 1} start at 0, 1 and 3. It
  // moves on even when a group sets nothing, so that later groups stay aligned.
  std::size_t j = 0;
  for (std::size_t g = 0; g < dimIdx.size(); ++g) {
    const std::int32_t v = dimIdx[g];
    const auto z = static_cast<std::size_t>(dimSize[g]);
    if (j + z > point.size()) throw CVantorelException(-10000, "Point array has the wrong size");
    // A tuple variable takes the index of its tuple nearest to its dimensions, whatever their
    // number; any other variable its one coordinate.
    if (const CVantorelTupleVariable* tuple = asTuple(def, v)) {
      const std::vector<double> coordinates(point.begin() + static_cast<std::ptrdiff_t>(j),
                                            point.begin() + static_cast<std::ptrdiff_t>(j + z));
      sol->setVariableValue(v, static_cast<double>(tuple->getTupleIndex(coordinates)));
    } else if (z == 1) {
      sol->setVariableValue(v, point[j]);
    }
    j += z;
  }
  return sol;
}

// The way back from createSolution, with the coordinates in group order. A tuple variable gives
// the coordinates of its stored tuple, not those of the candidate it came from, so the result can
// differ from the sampled point.
std::vector<double> KrigSamplingGenerator::getSolutionValue(const Solution& s) const {
  const VantorelDefinition& def = *vantorelDef;
  std::vector<double> point;
  point.reserve(static_cast<std::size_t>(nDim));
  for (std::size_t g = 0; g < dimIdx.size(); ++g) {
    const std::int32_t v = dimIdx[g];
    const auto z = static_cast<std::size_t>(dimSize[g]);
    const double value = s.varValues.at(static_cast<std::size_t>(v));
    if (const CVantorelTupleVariable* tuple = asTuple(def, v)) {
      const std::int32_t t = toInt32(value);
      if (t < 1 || t > static_cast<std::int64_t>(tuple->tuples.size())) {
        throw CVantorelException(-10000, "Tuple index of " + tuple->name + " must be between 1 and " +
                                             std::to_string(tuple->tuples.size()));
      }
      // Tuple indexes start at 1, rows at 0. A row shorter than the group is filled up with 0.0 so
      // that the point keeps its length.
      const std::vector<double>& row = tuple->tuples[static_cast<std::size_t>(t - 1)];
      for (std::size_t k = 0; k < z; ++k) point.push_back(k < row.size() ? row[k] : 0.0);
    } else {
      point.push_back(value);
    }
  }
  return point;
}

std::unique_ptr<CVantorelKrigTestPoint> KrigSamplingGenerator::getTestPoint(const Solution& s) const {
  return std::make_unique<CVantorelKrigTestPoint>(getSolutionValue(s));
}

// Files a pending point with every evaluator for each replication from first to last, valued at
// that evaluator's prediction with deviation 0.0. The prediction is made once, before these points
// are added, so all the replications share it. With first above last nothing is added.
void KrigSamplingGenerator::preEvaluate(const Solution& s, std::int32_t first, std::int32_t last) {
  const std::unique_ptr<CVantorelKrigTestPoint> p = getTestPoint(s);
  for (const auto& e : evaluator) {
    predictAfresh(*e, *p);
    for (std::int32_t r = first; r <= last; ++r) {
      e->addUnevaluated(std::make_shared<CVantorelKrigControlPoint>(p->x, r, p->y[0], 0.0));
    }
  }
}

// ---- the calls of the heat-map managers and the prediction command

void KrigSamplingGenerator::initializeSuggestedSolutions() {
  UnevaluatedSolutionManager* queue = vantorelDef->queueSuggested.get();
  if (queue == nullptr) return;
  for (std::int32_t i = 0; i < queue->getNumberOfSolutions(); ++i) {
    const std::shared_ptr<Solution> s = queue->getSolutionAt(i);
    if (!s) break;
    // An entry with a replication number stands for that one replication; one without gets pending
    // points 1 to minReps, as a new solution does in selectCandidate.
    if (s->replicationId >= 1) {
      preEvaluate(*s, s->replicationId, s->replicationId);
    } else {
      preEvaluate(*s, 1, minReps);
    }
  }
}

void KrigSamplingGenerator::evaluateComplete(Solution& s) {
  std::vector<double> point;
  try {
    point = getSolutionValue(s);
  } catch (const CVantorelException&) {
    return;
  }
  const CVantorelSamplingMetric& m = metric();
  // An engine error of one evaluator skips that evaluator only: the others still file the
  // measurement and clear its pending point.
  for (std::size_t k = 0; k < evaluator.size() && 2 * k + 1 < m.objectives.size(); ++k) {
    try {
      const double mean = s.getObjectiveValue(*m.objectives[2 * k]);
      const double deviation = s.getObjectiveValue(*m.objectives[2 * k + 1]);
      evaluator[k]->add(std::make_shared<CVantorelKrigControlPoint>(point, s.replicationId, mean, deviation));
    } catch (const CVantorelException&) {
    }
  }
}

void KrigSamplingGenerator::rejectSolution(Solution& s) {
  // Unlike in evaluateComplete, a tuple index out of range lets the exception through to the
  // caller. The control point is built from the location alone, without a replication number.
  const std::vector<double> point = getSolutionValue(s);
  for (const auto& e : evaluator) e->remove(CVantorelKrigControlPoint(point));
}

void KrigSamplingGenerator::evaluateSolution(Solution& s) {
  if (evaluator.empty()) return;
  const CVantorelSamplingMetric& m = metric();
  // The mask asks for the standard error, and reading y[1] below relies on it. The same point
  // serves all evaluators, so predictAfresh has to clear it before each one.
  CVantorelKrigEvalPoint p(getSolutionValue(s), CVantorelKrigEvalPoint::MASK_STANDARD_ERROR);
  for (std::size_t k = 0; k < evaluator.size() && 2 * k + 1 < m.objectives.size(); ++k) {
    predictAfresh(*evaluator[k], p);
    s.setObjectiveValue(*m.objectives[2 * k], p.y[0]);
    s.setObjectiveValue(*m.objectives[2 * k + 1], p.y[1]);
  }
}

}  // namespace vantorel
