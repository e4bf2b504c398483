// The engine model from its set-up to its end: Initialize, the client's loop, the lists, the
// copying of solutions between models and CleanUp.
#include <algorithm>

#include "command/VantorelModel.h"
#include "generators/CVantorelFrontierMultiObjective.h"
#include "log/run/LogSetup.h"
#include "metamodel/CVantorelKrigMetadata.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "model/CVantorelException.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "platform/NumberText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {
constexpr std::int32_t kMaximumParallelHint = 5000;
}

bool VantorelModel::Initialize() {
  std::scoped_lock guard(lock);
  return initializeLocked();
}

// Turns the recorded definitions and settings into a started run. The first call does the work and
// later calls return its result, which is why the loop operations can call it each time. The
// caller must hold the model lock.
bool VantorelModel::initializeLocked() {
  if (isInit) return initSuccess;
  // Set before any work, so one attempt freezes the model even if it fails. With no objective the
  // result is false for good: AddObjective refuses from here on.
  isInit = true;
  if (objectives.empty()) return false;
  VantorelDefinition& def = definition();
  // In sampling mode each metric becomes an objective of the run. Otherwise the model's own
  // objectives are used, alone or combined.
  if (sampleMethod & CVantorelSearchParameters::kSamplingModeBit) {
    // Objectives that belong to no metric are not handed to a sampling run.
    for (const auto& [response, error] : sampleMetrics) {
      auto metric = std::make_shared<CVantorelSamplingMetric>();
      // Bins are keyed by the address of the response objective, so they are found only for that
      // very object. A metric without an entry is given nullopt.
      const auto bins = RDSBins.find(response.get());
      metric->AddObjective(
          response, error, true,
          bins == RDSBins.end() ? std::nullopt : std::optional<std::vector<double>>(bins->second));
      run->addObjective(metric);
    }
    def.searchParams->META_DEFAULT = sampleMethod | CVantorelSearchParameters::kSamplingModeBit;
    // The settings map holds the variogram's name as text, and only when the model names one.
    if (sampleVariogram) def.metadata[std::string(CVantorelKrigMetadata::VARIOGRAM)] = *sampleVariogram;
    // Replications are switched on from a minimum of 2; with 0 or 1 the recorded bounds are not
    // applied. This mode sends them to the heat map, the other branch to copt and the replication
    // settings.
    if (repsMin >= 2) {
      def.useReplications = true;
      run->setHeatMapMinimumReplications(repsMin);
      run->setHeatMapMaximumReplications(repsMax);
    }
  } else {
    if (objectives.size() > 1) {
      // Several objectives are optimised as a frontier: one frontier objective with each
      // objective as a member, in the order the model added them.
      auto frontier = std::make_shared<CVantorelFrontierMultiObjective>();
      for (const auto& [name, objective] : objectives) frontier->AddObjective(objective);
      run->addObjective(frontier);
    } else {
      // The empty case returned earlier, so exactly one objective is left and it needs no frontier
      // around it.
      run->addObjective(objectives.begin()->second);
    }
    if (repsMin >= 2) {
      def.useReplications = true;
      copt->SetMinimumReplications(repsMin);
      def.replicationSettings->maximumReplications = repsMax;
    }
  }
  // The settings must be in the definition before the run begins. Success is recorded last: if
  // beginOptimization throws, initSuccess stays false and later calls report failure instead of
  // starting again.
  applySettings();
  run->beginOptimization();
  initSuccess = true;
  return true;
}

// Copies only the settings that were given a usable value; zero or a negative number leaves what
// the definition already holds.
void VantorelModel::applySettings() {
  VantorelDefinition& def = definition();
  CVantorelSearchParameters& sp = *def.searchParams;
  if (serialReps) def.runSerialReplications = true;
  if (randomSeed > 0) {
    def.randomSeed = randomSeed;
    // Storing the seed would not alter an engine that already exists, so the engine is rebuilt
    // from it as well.
    def.numberEngine = NumberEngine(static_cast<std::uint64_t>(static_cast<std::int64_t>(randomSeed)));
  }
  if (stopOnSuccessfulMILP) def.stopOnSuccessfulLP = true;
  if (autoStopCycles > 0) {
    sp.bAUTOSTOPCYCLES = true;
    sp.AUTOSTOPCYCLES = autoStopCycles;
  }
  // The iteration count switches this rule on; an improvement fraction with a count of 0 has no
  // effect.
  if (autoStopIterations > 0) {
    sp.bAUTOSTOPPERCENTIMPROVE = true;
    sp.AUTOSTOPPERCENTIMPROVE = autoStopImprovement;
    sp.AUTOSTOPNUMSOLUTIONS = autoStopIterations;
  }
  if (stopTime >= 1) def.numberOfSeconds = stopTime;
  // Keeps the evaluator count between 1 and the limit: a hint of 0 or -3 gives 1, 8 gives 8 and
  // 9000 gives 5000.
  run->parallelEvaluators = parallelHint < 2 ? 1 : std::min(parallelHint, kMaximumParallelHint);
}

VantorelSolution VantorelModel::CreateSolution() {
  std::scoped_lock guard(lock);
  return createSolutionLocked();
}

// Returns an empty handle both when the set-up failed and when the run has no further candidate.
VantorelSolution VantorelModel::createSolutionLocked() {
  if (!initializeLocked()) return VantorelSolution();
  std::optional<CVantorelSolution> next = run->getNextSolution();
  if (!next) return VantorelSolution();
  // The size is read before the push, so the handle's number is its index in solutions: 0 for the
  // first candidate, 1 for the second.
  VantorelSolution handle(this, std::move(next), static_cast<std::int32_t>(solutions.size()));
  solutions.push_back(handle);
  return handle;
}

std::optional<CVantorelSolution> VantorelModel::SubmitSolution(const CVantorelSolution& record) {
  std::scoped_lock guard(lock);
  return submitSolutionLocked(record);
}

std::optional<CVantorelSolution> VantorelModel::submitSolutionLocked(const CVantorelSolution& record) {
  if (!initializeLocked()) return std::nullopt;
  return run->evaluateComplete(record);
}

// A rejection is marked on the record first and then passes through evaluateComplete, the same
// path as a submission, so the run learns of both in one way.
std::optional<CVantorelSolution> VantorelModel::RejectSolution(const CVantorelSolution& record) {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return std::nullopt;
  // An evaluated record keeps its values: rejecting it is refused.
  if (!record.solution || record.solution->isEvaluated) return std::nullopt;
  record.solution->rejectSolution();
  return run->evaluateComplete(record);
}

VantorelSolution VantorelModel::GetEmptySolution() {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return VantorelSolution();
  // The number -1 marks a handle that is not in the solutions list; the lists and copies below use
  // it too.
  return VantorelSolution(this, CVantorelSolution(std::make_shared<Solution>(definition())), -1);
}

// True means that the run was started and asked for a prediction; it says nothing about the
// prediction itself.
bool VantorelModel::PredictSolution(const CVantorelSolution& record) {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return false;
  run->evaluateMetamodel(record);
  return true;
}

std::int32_t VantorelModel::GetNumberOfCompletedIterations() {
  std::scoped_lock guard(lock);
  return completedIterationsLocked();
}

// Reads initSuccess instead of calling initializeLocked, so asking for the count never starts the
// run. Before a successful start it is 0.
std::int32_t VantorelModel::completedIterationsLocked() const {
  return initSuccess ? run->getEvaluatedSolutionCount() : 0;
}

std::vector<VantorelSolution> VantorelModel::GetAllSolutions() {
  std::scoped_lock guard(lock);
  std::vector<VantorelSolution> all;
  // Listing does not start the run either; a model not yet started gives an empty list.
  if (!initSuccess) return all;
  for (CVantorelSolution& record : run->getAllSolutions()) all.emplace_back(this, std::move(record), -1);
  return all;
}

// A positive n asks for the best n, a negative one for the worst, and 0 for all, best first. With
// 10 evaluated solutions, n = 3 gives ranks 1, 2, 3 and n = -3 gives ranks 10, 9, 8.
std::vector<VantorelSolution> VantorelModel::GetBestSolutions(std::int32_t n) {
  std::scoped_lock guard(lock);
  std::vector<VantorelSolution> best;
  if (!initSuccess) return best;
  const auto wrap = [&](std::optional<CVantorelSolution> record) {
    if (record) {
      best.emplace_back(this, std::move(record), -1);
    } else {
      // A rank without a record still takes a place, as an empty handle, so positions in the list
      // keep matching ranks.
      best.emplace_back();
    }
  };
  // With frontier hooks present the whole pattern frontier is returned and n is ignored.
  if (definition().frontierHooks) {
    for (CVantorelSolution& record : run->getPatternFrontier()) wrap(std::move(record));
    return best;
  }
  const std::int64_t c = run->getEvaluatedSolutionCount();
  // Negated in 64 bits: -k overflows 32 bits for the smallest int.
  const std::int64_t k = n == 0 ? c : n;
  if (k >= 1) {
    // Capping at c keeps each rank within the evaluated solutions, so the cast back to 32 bits
    // loses nothing. With no solutions the loop does not run.
    for (std::int64_t i = 1; i <= std::min(k, c); ++i)
      wrap(run->getNthBestSolution(static_cast<std::int32_t>(i)));
  } else {
    const std::int64_t m = std::min(-k, c);
    for (std::int64_t j = 0; j < m; ++j) wrap(run->getNthBestSolution(static_cast<std::int32_t>(c - j)));
  }
  return best;
}

// Rebuilds the source's values by name in a new solution of this model, so the source may belong
// to another model with the same names.
VantorelSolution VantorelModel::CopySolution(const VantorelSolution& source) {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return VantorelSolution();
  // Number of replications to copy. It stays 0 when this model uses none, and a source without a
  // record gives -1, which skips the loop as well.
  std::int32_t r = 0;
  if (repsMin >= 2) {
    if (!source.hasRecord()) {
      r = -1;
    } else {
      try {
        r = source.csol->GetReplicationCount();
      } catch (const CVantorelException&) {
        // When the source can't report its count, one replication is assumed.
        r = 1;
      }
      // The reported count is limited to the highest replication the record really has.
      r = std::min(r, highestReplication(*source.csol->solution));
    }
  }
  VantorelSolution copy = GetEmptySolution();
  for (const auto& [name, variable] : inputs) copy.SetValue(name, source.GetValue(name));
  for (const auto& [name, output] : outputs) {
    copy.SetValue(name, source.GetValue(name));
    // Each output is copied under its plain name and then per replication: y with r = 2 also
    // copies "y;1" and "y;2".
    for (std::int32_t j = 1; j <= r; ++j) {
      const std::string replicationName = name + ";" + formatInt(j);
      copy.SetValue(replicationName, source.GetValue(replicationName));
    }
  }
  return copy;
}

// Each evaluated solution of the source is copied into this model and queued as already evaluated.
// Both models need the same input and output names; their order may differ. A source that was not
// started contributes nothing, and the result is still true.
bool VantorelModel::AddAllSolutions(VantorelModel& source) {
  std::scoped_lock guard(lock);
  if (!initializeLocked()) return false;
  const auto sameNames = [](const auto& a, const auto& b) {
    // Names are unique within a map, so equal sizes plus containment one way prove that the sets
    // are equal.
    if (a.size() != b.size()) return false;
    for (const auto& entry : a) {
      if (!b.contains(entry.first)) return false;
    }
    return true;
  };
  {
    // Held only for comparing the names; GetAllSolutions takes the source's lock itself for its
    // own list.
    std::scoped_lock sourceGuard(source.lock);
    if (!sameNames(inputs, source.inputs) || !sameNames(outputs, source.outputs)) return false;
  }
  for (const VantorelSolution& handle : source.GetAllSolutions()) {
    VantorelSolution copy = CopySolution(handle);
    if (!copy.hasRecord()) return false;
    if (!AddEvaluatedSolution(*copy.csol)) return false;
  }
  return true;
}

void VantorelModel::CleanUp() {
  std::scoped_lock guard(lock);
  // A running surrogate search stops before its next nested candidate and is joined here: its
  // thread takes neither the command nor the model lock.
  definition().stopBackgroundSearch();
  // Ended after the background search has stopped, and only if this model opened the log and the
  // run has one.
  if (setupLogOpened && run->logSetup) run->logSetup->endLogging();
}

// The recorded maximum counts only once the set-up has succeeded; until then the result is 0 even
// if SetReplications was called.
std::int32_t VantorelModel::replicationCount() const {
  std::scoped_lock guard(lock);
  return initSuccess ? repsMax : 0;
}

std::int32_t VantorelModel::terminationReason() const {
  std::scoped_lock guard(lock);
  return definition().terminationReason;
}

}  // namespace vantorel
