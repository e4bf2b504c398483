// The abstract base of a run's one solution factory. It owns what every factory shares: the
// evaluated set and the reference set of the run, the generators' state records, the variable
// and objective precisions that the search refines over time, and the counters of the automatic
// stop. The evaluation manager hands it every evaluated solution (processEvaluatedSolution);
// the driver asks it for candidates (findSolutions).
//
// Threads: processEvaluatedSolution holds the factory's own recursive mutex (factoryLock) for
// its whole duration, which also covers the reference-set updates it makes; the other
// operations are called by the driver's thread or from inside processEvaluatedSolution. The
// factory's lock is taken before the locks of the stores it calls; no store calls back into
// the factory. Lock order: factory, reference-set list, queue (whose lock is its list's).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace vantorel {

class BinaryGeneratorData;
class CVantorelSearchParameters;
class CombinationGeneratorData;
class EnumerationGeneratorData;
class EvaluatedSet;
struct HeldFeasibilityTests;
class KrigGeneratorData;
class PopulateGeneratorData;
class ReferenceSet;
class RegressionGeneratorData;
class SamplingGeneratorHooks;
class Solution;
class VantorelDefinition;
class VariablesByType;

class SolutionFactory {
 public:
  explicit SolutionFactory(VantorelDefinition& definition);
  SolutionFactory(const SolutionFactory&) = delete;
  SolutionFactory& operator=(const SolutionFactory&) = delete;
  virtual ~SolutionFactory();

  // ---- virtual operations, with the base's behaviour
  virtual void findSolutions() = 0;
  virtual void generateSolutionsUsingNewBest(const std::shared_ptr<Solution>& solution);
  virtual bool isDone();
  virtual bool isEvaluated();
  virtual void processEvaluatedSolution(const std::shared_ptr<Solution>& solution);
  virtual void restart();
  virtual void setStartingInfeasibleSolution(const std::shared_ptr<Solution>& solution);
  // The run's sampling generator, which the heat-map managers report to and the metamodel
  // prediction asks; none in the base (only the sampling factory has one). Not owned.
  virtual SamplingGeneratorHooks* samplingGenerator();

  void initializeFactory(VantorelDefinition& definition);
  void checkForNewBest(const std::shared_ptr<Solution>& solution);
  void updateInternalStats(const Solution& solution, bool isNewBest);
  void analyzeSolution(const std::shared_ptr<Solution>& solution);
  void checkForImprovement(const std::shared_ptr<Solution>& solution);
  void changePrecision();
  bool canEnumerate();
  void recheckSolutions();

  // ---- fields
  std::int32_t noChange = 0;
  std::int32_t autoStopCount = 0;
  VantorelDefinition* vantorelDef = nullptr;
  double objPrecision = 0.0;
  double varPrecision = 0.0;
  bool isPopulated = false;
  bool highMidLowHasRun = false;
  bool isEnumerating = false;
  std::int32_t numAtPrecision = 0;
  std::int32_t precisionIterations = -1;
  bool isEnumerationChecked = false;
  bool isEnumerable = false;
  std::shared_ptr<CVantorelSearchParameters> searchParams;
  std::shared_ptr<VariablesByType> modelVariables;
  std::unique_ptr<EvaluatedSet> evaluatedSet;
  std::unique_ptr<ReferenceSet> refSet;
  std::unique_ptr<CombinationGeneratorData> combinationData;
  std::unique_ptr<EnumerationGeneratorData> enumerationData;
  std::shared_ptr<BinaryGeneratorData> binaryData;
  std::unique_ptr<PopulateGeneratorData> populateData;
  std::unique_ptr<RegressionGeneratorData> regressionData;
  std::unique_ptr<KrigGeneratorData> asyncKrigData;
  std::unique_ptr<KrigGeneratorData> refsetKrigData;

 protected:
  // Held by processEvaluatedSolution for its whole duration.
  std::recursive_mutex factoryLock;

 private:
  // The storage processEvaluatedSolution lends its feasibility hold for the variable test,
  // kept for its capacity (guarded by factoryLock).
  std::unique_ptr<HeldFeasibilityTests> heldTests;
};

}  // namespace vantorel
