// The generator base: the candidate road (map, re-map, duplicate test, queue) and the value
// operations the generators share.
#include "search/SolutionGenerator.h"

#include <cmath>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <typeinfo>

#include "lp/Dorvat.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/ReferenceSet.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

// How far a constraint-directed move lets an inequality miss before it counts as violated.
constexpr double kViolationTolerance = 1e-05;
// The seed of a re-mapping attempt's random order is the attempt times this, in 32 bits.
constexpr std::int32_t kAttemptSeedFactor = 3489;

using MappingLock = std::scoped_lock<std::recursive_mutex>;

std::int32_t sizeOf(std::size_t n) {
  return saturateToInt32(static_cast<std::int64_t>(n));
}

// The kinds whose values move by whole steps: discrete, binary, design, integer, tuple and
// geolocation variables.
bool isDiscreteKind(const CVantorelVariable& v) {
  return variableCast<CVantorelDiscreteVariable>(&v) != nullptr;
}

// The combination batch entry of the solution's metadata, made in place (key and value) when
// the solution has none yet.
void putBatch(Solution& solution, std::int32_t batch) {
  auto& metadata = solution.metadata;
  const std::string_view key(SolutionManager::kCombinationBatchKey);
  const auto at = metadata.lower_bound(key);
  if (at != metadata.end() && at->first == key) {
    at->second = batch;
    return;
  }
  metadata.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(key),
                        std::forward_as_tuple(batch));
}

[[noreturn]] void refuseExclusiveRange() {
  throw CVantorelException(-10000, "CSolutionGenerator: Constraint type incorrect");
}

}  // namespace

SolutionGenerator::SolutionGenerator(VantorelDefinition& definition, double precision)
    : searchParams(definition.searchParams),
      modelVariables(definition.varsByType ? definition.varsByType
                                           : std::make_shared<VariablesByType>(definition)),
      varList(modelVariables->getVarsByType(VariablesByType::ConDisOr)),
      varPrecision(precision),
      vantorelDef(&definition) {
  if (definition.solutionFactory) {
    evaluatedSet = definition.solutionFactory->evaluatedSet.get();
    refSet = definition.solutionFactory->refSet.get();
  }
}

SolutionGenerator::~SolutionGenerator() = default;

// ---- queueing

bool SolutionGenerator::addUnevaluatedSolution(const std::shared_ptr<Solution>& candidate) {
  return mapTestAndQueue(candidate, nullptr);
}

bool SolutionGenerator::addBatchSolution(const std::shared_ptr<Solution>& candidate, std::int32_t batch) {
  return mapTestAndQueue(candidate, &batch);
}

bool SolutionGenerator::mapTestAndQueue(const std::shared_ptr<Solution>& candidate,
                                        const std::int32_t* batch) {
  if (!candidate) return false;
  // The mapped solution is named by a pointer to the candidate's own handle or to the greedy
  // copy's, so that no handle is copied (and no reference count touched) on the way.
  std::shared_ptr<Solution> copy;
  const std::shared_ptr<Solution>* mapped = nullptr;
  bool duplicate = false;
  {
    // The mapping and the duplicate test in one acquisition of mappingLock, the steps' own
    // acquisitions left out (see the header comment).
    const MappingLock lock(vantorelDef->mappingLock);
    mapped = mapSolutionLocked(candidate, copy);
    if (mapped == nullptr) return false;
    duplicate = anyDuplicateSolutionLocked(**mapped);
  }
  // The candidate as handed in carries the provenance; a greedy copy has none, nor a batch.
  if (!duplicate && batch != nullptr && mapped->get() == candidate.get()) putBatch(*candidate, *batch);
  return queueUnlessDuplicate(*mapped, *candidate, duplicate);
}

bool SolutionGenerator::addUnevaluatedSolutionWithoutMap(const std::shared_ptr<Solution>& candidate) {
  if (!candidate) return false;
  bool duplicate = false;
  {
    const MappingLock lock(vantorelDef->mappingLock);
    candidate->mapSelectionGroup();
    if (!candidate->areConstraintsValid(false)) return false;
    if (!candidate->isValidSolution()) return false;
    duplicate = anyDuplicateSolutionLocked(*candidate);
  }
  return queueUnlessDuplicate(candidate, *candidate, duplicate);
}

bool SolutionGenerator::queueUnlessDuplicate(const std::shared_ptr<Solution>& solution,
                                             const Solution& counted, bool duplicate) {
  if (duplicate) {
    updateInternalStatsWithDuplicate(counted);
    return false;
  }
  addToUneval(solution);
  return true;
}

void SolutionGenerator::addToUneval(const std::shared_ptr<Solution>& solution) {
  UnevaluatedSolutionManager* queue = vantorelDef->queueUnevaluated.get();
  if (queue == nullptr)
    throw CVantorelException(-10000, "CSolutionGenerator: the run has no unevaluated queue");
  for (const auto& variable : vantorelDef->inputStringVars) variable->calculateVariable(*solution);
  // The queue holds its own lock, and its list's inside it, for the insertion.
  if (isHead) {
    queue->addHead(solution);
  } else {
    queue->add(solution);
  }
  vantorelDef->internalStats.m_AddedSolution += 1;
}

// ---- duplicate test

bool SolutionGenerator::anyDuplicateSolution(Solution& solution) {
  const MappingLock lock(vantorelDef->mappingLock);
  return anyDuplicateSolutionLocked(solution);
}

std::shared_ptr<Solution> SolutionGenerator::getAnyDuplicateSolution(Solution& solution) {
  const MappingLock lock(vantorelDef->mappingLock);
  return getAnyDuplicateSolutionLocked(solution);
}

namespace {

// The duplicate found first among the stores, asked in the order anyDuplicateSolution names,
// or none; the evaluated store answers as `answer` says.
std::shared_ptr<Solution> duplicateInStores(VantorelDefinition& def, Solution& solution, double tolerance,
                                            DuplicateAnswer answer) {
  // Each store takes its own lock for its own test; no two are held together. A store the run
  // has not made yet holds nothing. The model the tests read (bounds, ranges, hash
  // multipliers) stays as it is meanwhile: the caller holds mappingLock, then each store's.
  // A store's query recomputes the candidate's hash from its values, which no query changes:
  // once one store has computed it, the later ones take it as it is.
  CandidateHash hash = CandidateHash::Recompute;
  for (UnevaluatedSolutionManager* queue : {def.queueUnevaluated.get(), def.queueSuggested.get()}) {
    if (queue == nullptr) continue;
    if (auto found = queue->getDuplicateSolution(solution, tolerance, hash)) return found;
    if (queue->searchesDuplicates()) hash = CandidateHash::Current;
  }
  if (def.queueEvaluated) {
    if (auto found = def.queueEvaluated->getDuplicateSolution(solution, tolerance, hash, answer))
      return found;
  }
  if (def.evaluationManager) {
    if (auto found = def.evaluationManager->getDuplicateParallelSolution(solution, tolerance)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Solution> SolutionGenerator::getAnyDuplicateSolutionLocked(Solution& solution) {
  return duplicateInStores(*vantorelDef, solution, varPrecision, DuplicateAnswer::First);
}

bool SolutionGenerator::anyDuplicateSolutionLocked(Solution& solution) {
  return duplicateInStores(*vantorelDef, solution, varPrecision, DuplicateAnswer::Any) != nullptr;
}

void SolutionGenerator::updateInternalStatsWithDuplicate(const Solution& solution) {
  InternalStats& stats = vantorelDef->internalStats;
  stats.m_DuplicateSolution += 1;
  std::int32_t g = solution.solutionInfo ? solution.solutionInfo->algorithm : 0;
  // An id outside the table is counted with the solutions that have no provenance.
  if (g < 0 || g > kLastGeneratorId) g = 0;
  if (stats.generatorDuplicateSolution) (*stats.generatorDuplicateSolution)[static_cast<std::size_t>(g)] += 1;
}

// ---- mapping

std::shared_ptr<Solution> SolutionGenerator::mapSolution(const std::shared_ptr<Solution>& solution) {
  const MappingLock lock(vantorelDef->mappingLock);
  std::shared_ptr<Solution> copy;
  const std::shared_ptr<Solution>* mapped = mapSolutionLocked(solution, copy);
  return mapped != nullptr ? *mapped : nullptr;
}

const std::shared_ptr<Solution>* SolutionGenerator::mapSolutionLocked(
    const std::shared_ptr<Solution>& solution, std::shared_ptr<Solution>& copy) {
  solution->mapSelectionGroupLocked();
  if (searchParams->bCOMBINEPREMAPPED) solution->saveUnMapped();
  bool settled = false;
  if (!mapAndReMapLocked(*solution, &settled)) return nullptr;
  // The final rounding is the pass the mapping ended with when that one was settled.
  if (!settled) solution->mapToFeasibleWithoutMIPLocked(false);
  if (!vantorelDef->isGreedy) return &solution;
  copy = greedyCopy(*solution);
  return copy->isValidSolution() ? &copy : &solution;
}

std::shared_ptr<Solution> SolutionGenerator::greedyCopy(const Solution& s) {
  auto t = std::make_shared<Solution>(*vantorelDef);
  t->copyValuesFrom(s);
  const std::int32_t n = sizeOf(vantorelDef->allVariables.size());
  for (std::int32_t i = 0; i < n; ++i) {
    if (!t->mapToConstraints(-1)) break;
  }
  OrderedNumberEngine order(0);
  order.setRange(0, n - 1);
  for (std::int32_t j = order.getNext(); j >= 0; j = order.getNext()) t->mapToConstraints(j);
  return t;
}

bool SolutionGenerator::mapAndReMap(Solution& s, bool* settled) {
  const MappingLock lock(vantorelDef->mappingLock);
  return mapAndReMapLocked(s, settled);
}

bool SolutionGenerator::mapAndReMapLocked(Solution& s, bool* settled) {
  if (settled != nullptr) *settled = false;
  checkPermutationVariables(s);
  const bool hasExclusiveRanges = modelVariables->hasExclusiveOrVariables;
  if (hasExclusiveRanges) setExclusiveOrVariables(s);
  if (s.mapToFeasibleLocked(varPrecision, settled)) return true;
  if (settled != nullptr) *settled = false;
  if (!hasExclusiveRanges) return false;
  // After the first failure only validity is tested; the first move always runs.
  const std::int64_t attempts = static_cast<std::int64_t>(vantorelDef->allVariables.size());
  for (std::int32_t k = 1;; ++k) {
    if (!changeSolutionForMapping(s, k, nullptr)) return false;
    setExclusiveOrVariables(s);
    if (s.isValidSolution()) return true;
    if (static_cast<std::int64_t>(k) + 1 > attempts) return false;
  }
}

bool SolutionGenerator::changeSolutionForMapping(Solution& s, std::int32_t attempt,
                                                 const CVantorelVariable* unchanged) {
  const MappingLock lock(vantorelDef->mappingLock);
  const std::int32_t n = sizeOf(vantorelDef->currentConstraints.size());
  const std::int32_t seed = wrapMul(attempt, kAttemptSeedFactor);
  OrderedNumberEngine engine(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
  engine.setRange(0, n - 1);
  for (;;) {
    const std::int32_t i = engine.getNext();
    if (i < 0) return false;
    const CVantorelConstraint& c = *vantorelDef->getConstraint(i);
    const std::int32_t type = c.getConstraintType();
    if (type == 1) continue;  // equalities are left to the mapping
    const bool lessOrEqual = type == 0;
    const double lhs = c.getLHSValue(s);
    const double rhs = c.rhs;
    const bool violated = lessOrEqual ? lhs > rhs + kViolationTolerance : rhs - kViolationTolerance > lhs;
    if (!violated) continue;

    // Only the first violated constraint met is worked on: its terms in a random order drawn
    // by the same engine, the first that can move toward feasibility moved.
    engine.setRange(0, sizeOf(c.variables.size()) - 1);
    for (std::int32_t j = engine.getNext(); j >= 0; j = engine.getNext()) {
      const auto& term = c.variables[static_cast<std::size_t>(j)];
      const CVantorelVariable& v = *term.variable;
      if (unchanged != nullptr && v.id == unchanged->id) continue;
      const double coefficient = term.coefficient;
      if (coefficient == 0.0) continue;
      const double x = s.varValues[static_cast<std::size_t>(v.id)];
      // Raise when a larger value brings the left-hand side toward the bound, else lower.
      const bool raise = lessOrEqual ? coefficient < 0.0 : coefficient > 0.0;
      if (raise && x < v.GetUpperBound()) {
        s.setVariableValue(v.id, raiseValue(x, rhs, lhs, v, engine));
        return true;
      }
      if (!raise && x > v.GetLowerBound()) {
        s.setVariableValue(v.id, lowerValue(x, rhs, lhs, v, engine));
        return true;
      }
    }
    return false;
  }
}

void SolutionGenerator::setExclusiveOrVariables(Solution& s) {
  const MappingLock lock(vantorelDef->mappingLock);
  for (const auto& variable : varList) {
    if (typeid(*variable) != typeid(OrExclusiveVariable)) continue;
    const auto& selector = static_cast<const OrExclusiveVariable&>(*variable);
    const auto& orConstraint = selector.orConstraint;
    if (!orConstraint || orConstraint->constraints.size() < 2) refuseExclusiveRange();
    const CVantorelConstraint& c0 = *orConstraint->GetConstraintAt(0);
    const CVantorelConstraint& c1 = *orConstraint->GetConstraintAt(1);
    if (c0.getConstraintType() != 0 || c1.getConstraintType() != 2) refuseExclusiveRange();
    const std::shared_ptr<CVantorelVariable> project = selector.GetProjectVariable();
    if (!project) refuseExclusiveRange();

    const double x = s.varValues[static_cast<std::size_t>(project->id)];
    // How far x lies above the range below the gap, and below the range above it.
    const double d0 = c0.GetCoefficientAt(0) * x - c0.rhs;
    const double d1 = c1.rhs - c1.GetCoefficientAt(0) * x;
    bool lowerClause;
    if (d1 > d0) {
      lowerClause = true;
    } else if (d0 > d1) {
      lowerClause = false;
    } else {
      lowerClause = vantorelDef->numberEngine.getNextDouble() < 0.5;
    }
    if (lowerClause) {
      s.setVariableValue(selector.id, 0.0);
      if (d0 > 0.0) s.setVariableValue(project->id, x - d0);
    } else {
      s.setVariableValue(selector.id, 1.0);
      if (d1 > 0.0) s.setVariableValue(project->id, x + d1);
    }
  }
}

void SolutionGenerator::checkPermutationVariables(Solution& s) {
  if (!PermutationAlgorithms::checkPermutation(*vantorelDef, s))
    PermutationAlgorithms::GenerateRandom(*vantorelDef, s);
}

// ---- shared value operations

double SolutionGenerator::raiseValue(double x, double rhs, double lhs, const CVantorelVariable& v,
                                     NumberEngine& engine) {
  return nanMin(moveValue(x, rhs, lhs, v, engine, true), v.GetUpperBound());
}

double SolutionGenerator::lowerValue(double x, double rhs, double lhs, const CVantorelVariable& v,
                                     NumberEngine& engine) {
  return nanMax(moveValue(x, rhs, lhs, v, engine, false), v.GetLowerBound());
}

double SolutionGenerator::moveValue(double x, double rhs, double lhs, const CVantorelVariable& v,
                                    NumberEngine& engine, bool up) {
  if (v.isZeroOne()) return up ? 1.0 : 0.0;
  if (isDiscreteKind(v)) return up ? x + v.GetStepSize() : x - v.GetStepSize();
  if (typeid(v) == typeid(CVantorelEnumerationVariable)) {
    const auto& listed = static_cast<const CVantorelEnumerationVariable&>(v);
    return up ? listed.GetNextEnumerationValue(x) : listed.GetPreviousEnumerationValue(x);
  }
  const double d = std::abs(lhs - rhs);
  const double u = engine.getNextDouble();
  return up ? x + d * u : x - d * u;
}

void SolutionGenerator::setDesignVariablesBest(Solution& s) {
  if (refSet == nullptr) return;
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  if (!best) return;
  for (const auto& variable : varList) {
    if (typeid(*variable) != typeid(CVantorelDesignVariable)) continue;
    const auto at = static_cast<std::size_t>(variable->id);
    s.setVariableValue(variable->id, best->varValues.at(at));
  }
}

std::shared_ptr<Solution> SolutionGenerator::getSolution(const Dorvat& m) {
  auto s = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) {
    const CVantorelVariable& v = *variable;
    if (v.isOrSelector()) continue;
    if (v.dorvatID < 0 || v.dorvatID >= m.BestSolution.size()) {
      throw CVantorelException(-10000, "CSolutionGenerator: no LP value for the variable " + v.name);
    }
    double x = m.BestSolution[v.dorvatID];
    if (isDiscreteKind(v)) {
      // The solver's column counts steps above the lower bound.
      const double step = v.GetStepSize();
      const double lower = v.GetLowerBound();
      const std::int32_t k = toInt32(((x * step + lower) - lower) / step + 0.5);
      x = static_cast<double>(k) * step + lower;
    }
    s->setVariableValue(v.id, x);
  }
  return s;
}

}  // namespace vantorel
