// The surrogate search: a kriging response surface fitted to evaluated solutions of the run, a
// complete nested run whose every evaluation is a prediction of that surface, and the best
// points of the nested run queued as candidates of the outer run (generator 66, "Krig").
//
// One search copies the model and the chosen solutions (KrigModelSnapshot) and runs a nested
// run over the copies with the smoothing factor 0.0001; the first search of a run (lastKrig
// below 1) runs three more, with 0.001, 0.01 and 0.1, each with its own set-up, over the same
// fitted variogram. After each nested run the KRIG_TOP_N_SOLUTIONS best nested solutions that are no
// duplicates are mapped and queued, under the outer definition's mappingLock.
//
// Threads: a generator belongs to the thread that runs its search. It touches the outer run
// through the definition's optimisation type (atomic), its stop request and failure flag
// (atomic), the candidates' road (mapped under mappingLock; the stores lock themselves) and
// the definition's variable list (read under mappingLock, under which a model change during
// the run rewrites it); everything else it uses is its own.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelSearchParameters;
class KrigGeneratorData;
class KrigOptimization;
class Solution;
class VantorelDefinition;
struct KrigModelSnapshot;

class KrigGenerator : public SolutionGenerator {
 public:
  // Called on the search's thread before each nested run with its smoothing factor; what it
  // throws is a failure of the search. A test seam: absent in every run of a client.
  using NestedSearchHook = void (*)(double errorEstimate);
  static std::atomic<NestedSearchHook> beforeNestedSearch;

  // The smoothing factors of the nested runs of a first search, in order; a later search runs
  // the first alone.
  static constexpr std::array<double, 4> kErrorEstimates{0.0001, 0.001, 0.01, 0.1};

  KrigGenerator(VantorelDefinition& definition, std::vector<std::shared_ptr<Solution>> useSolutions,
                KrigGeneratorData& krigData, double varPrecision);
  ~KrigGenerator() override;

  // One complete search on the calling thread: takes INNER_KRIG by compare-and-exchange from
  // STANDARD (no search when another search holds the type), copies the model, searches, and
  // puts STANDARD back. A failure passes on after the type is back, and no further search
  // starts in the run.
  virtual void generateSolutions();
  // One nested run with the current errorEstimate and the harvest of its best points.
  void generateKrigSolutions(KrigOptimization& nested);
  // Fresh default parameters without surrogate search and nonlinear mapping, both variable
  // precisions at varPrecision, and the automatic stop by cycles.
  static std::shared_ptr<CVantorelSearchParameters> nestedParameters(double varPrecision);

  // lastKrig of the record is below 1.
  const bool firstKrig;
  KrigGeneratorData& krigData;
  const std::vector<std::shared_ptr<Solution>> useSolutions;
  // The outer run's KRIG_TOP_N_SOLUTIONS, read when the generator is made.
  const std::int32_t topSolutions;
  // What the search did: the smoothing factor and the evaluations of each nested run, and the
  // candidates queued.
  std::vector<double> searchedErrorEstimates;
  std::vector<std::int32_t> nestedEvaluations;
  std::int32_t queuedCandidates = 0;

  // The search over the copies, the optimisation type already taken. It stops early when the
  // definition's backgroundSearchStopRequested is set.
  void search(const KrigModelSnapshot& model);

 private:
  bool stopRequested() const;
  // The outer candidate of a nested solution: its values by position, generator 66.
  std::shared_ptr<Solution> outerCandidate(const Solution& nestedSolution) const;
};

}  // namespace vantorel
