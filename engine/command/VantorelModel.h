// The engine model behind one model id: it collects a model's decision variables, groups,
// outputs, constraints, objectives and settings, hands each element to its caller-driven run,
// starts the run once (Initialize) and serves the client's loop: candidates, submissions,
// rejections, lists, copies between models and the end of the model.
//
// Names are registered in at most one of inputs, outputs, constraints and objectives, compared
// exactly; a name holds no white space and no ';'. Every definition and setting operation
// refuses (false) once Initialize has been attempted. The four maps keep insertion order.
//
// The sources are split by theme: VantorelModel.cpp (construction, variables and groups),
// VantorelModelElements.cpp (outputs, constraints, objectives, client solutions),
// VantorelModelSettings.cpp (settings), VantorelModelLifeCycle.cpp (Initialize and after).
//
// Threads: one std::recursive_mutex (lock) guards the model and its run for each operation,
// re-entrant because operations call one another; the ...Locked forms are for a caller that
// holds it already (the create and submit commands hold it for their whole run). Lock order:
// command lock, model lock (the destination's before the source's when solutions are copied),
// the definition's mapping lock, then the store and list locks.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/NamedElements.h"
#include "command/UserControlledOptimization.h"
#include "command/VantorelSolution.h"

namespace vantorel {

class CVantorelObjective;
class CVantorelStringConstraint;
class CVantorelStringObjective;
class CVantorelStringVariable;
class CVantorelUserControlledVariable;
class CVantorelVariable;
class VantorelDefinition;

class VantorelModel {
 public:
  VantorelModel();
  VantorelModel(const VantorelModel&) = delete;
  VantorelModel& operator=(const VantorelModel&) = delete;
  virtual ~VantorelModel();

  std::recursive_mutex& modelLock() const { return lock; }
  VantorelDefinition& definition() const;

  // ---- variables and groups

  bool AddVariable(const std::shared_ptr<CVantorelVariable>& variable);
  bool AddContinuousVariable(const std::string& name, double lower, double upper);
  bool AddIntegerVariable(const std::string& name, double lower, double upper);
  bool AddDiscreteVariable(const std::string& name, double lower, double upper, double step);
  bool AddBinaryVariable(const std::string& name);
  bool AddDesignVariable(const std::string& name, std::int32_t levels);
  bool AddEnumerationVariable(const std::string& name, const std::vector<double>& values);
  bool AddTupleVariable(const std::string& name, const std::vector<std::vector<double>>& tuples);
  bool AddGeolocationVariable(const std::string& name, const std::vector<std::vector<double>>& points);
  bool AddPermutationVariable(const std::string& name, const std::vector<std::string>& items);
  bool AddSelectionVariable(const std::string& name, const std::vector<std::string>& members);
  bool AddExchangeableGroup(const std::string& name, const std::vector<std::vector<std::string>>& groups);
  bool AddVariableExclusiveRange(const std::string& name, double lower, double upper);

  // ---- outputs, constraints, objectives, client solutions

  bool AddOutputVariable(const std::string& name);
  bool AddOutputVariable(const std::shared_ptr<CVantorelUserControlledVariable>& output);
  bool AddExpressionVariable(const std::string& name, const std::string& text);
  bool AddExpressionVariable(const std::shared_ptr<CVantorelStringVariable>& output);
  bool AddConstraint(const std::string& name, const std::string& text);
  bool AddConstraint(const std::shared_ptr<CVantorelStringConstraint>& constraint);
  // The sense is "MIN" or "MAX" in any letter case, blanks around it ignored.
  bool AddObjective(const std::string& name, const std::string& sense, const std::string& text);
  bool AddObjective(const std::shared_ptr<CVantorelStringObjective>& objective);
  bool AddEvaluatedSolution(const CVantorelSolution& record);
  bool AddRequiredSolution(const CVantorelSolution& record);
  bool AddSuggestSolution(const CVantorelSolution& record);

  // ---- settings (recorded; Initialize applies them)

  bool SetReplications(std::int32_t minimum, std::int32_t maximum);
  bool SetParallelHint(std::int32_t n);
  bool SetRandomSeed(std::int32_t n);
  bool SetStopCycles(std::int32_t n);
  bool SetStopImprovement(double fraction, std::int32_t n);
  bool SetStopTime(std::int32_t seconds);
  bool SetSampleMethod(std::int32_t n);
  bool SetSampleRDSParams(const std::string& name, const std::string& distribution,
                          const std::vector<double>& p);
  bool AddSampleMetric(const std::string& name, const std::string& response, const std::string& error);
  bool AddSampleMetric(const std::shared_ptr<CVantorelStringObjective>& response,
                       const std::shared_ptr<CVantorelStringObjective>& error);
  bool SetObjectiveGoal(const std::string& name, double minimum, double maximum);
  bool SetObjectiveConfidence(const std::string& name, std::int32_t type, std::int32_t level,
                              double errorFraction);
  bool SetObjectiveStatistic(const std::string& name, std::int32_t statistic, double value);
  bool SetOutputStatistic(const std::string& name, std::int32_t statistic, double value);
  bool LogSetup(const std::string& path);
  bool LogSolutions(const std::string& path);

  // ---- life cycle

  // Starts the run once; later calls return the first result.
  bool Initialize();
  VantorelSolution CreateSolution();
  std::optional<CVantorelSolution> SubmitSolution(const CVantorelSolution& record);
  std::optional<CVantorelSolution> RejectSolution(const CVantorelSolution& record);
  VantorelSolution GetEmptySolution();
  bool PredictSolution(const CVantorelSolution& record);
  std::int32_t GetNumberOfCompletedIterations();
  // CreateSolution, SubmitSolution and GetNumberOfCompletedIterations for a caller that holds
  // modelLock() already (the create and submit commands hold it for their whole run): the
  // same steps without taking the recursive lock once more.
  VantorelSolution createSolutionLocked();
  std::optional<CVantorelSolution> submitSolutionLocked(const CVantorelSolution& record);
  std::int32_t completedIterationsLocked() const;
  std::vector<VantorelSolution> GetAllSolutions();
  std::vector<VantorelSolution> GetBestSolutions(std::int32_t n);
  VantorelSolution CopySolution(const VantorelSolution& source);
  bool AddAllSolutions(VantorelModel& source);
  // Ends the setup log when one was opened. Virtual so that a test can plant a failure.
  virtual void CleanUp();
  // The replication count that solution texts use: repsMax after a successful set-up, else 0.
  std::int32_t replicationCount() const;
  // The run's termination code, read under the model lock.
  std::int32_t terminationReason() const;

  // ---- fields

  std::unique_ptr<UserControlledOptimization> run;
  std::unique_ptr<CVantorelUserControlledOptimization> copt;
  NamedElements<CVantorelVariable> inputs;
  NamedElements<CVantorelUserControlledVariable> outputs;
  NamedElements<CVantorelStringConstraint> constraints;
  NamedElements<CVantorelStringObjective> objectives;
  // The response objective of each sampling metric and its error objective, in metric order.
  std::vector<std::pair<std::shared_ptr<CVantorelStringObjective>, std::shared_ptr<CVantorelStringObjective>>>
      sampleMetrics;
  std::unordered_map<const CVantorelObjective*, std::vector<double>> RDSBins;
  std::optional<std::string> sampleVariogram;
  std::vector<VantorelSolution> solutions;
  std::int32_t repsMin = 0;
  std::int32_t repsMax = 0;
  std::int32_t randomSeed = 0;
  std::int32_t parallelHint = 0;
  std::int32_t autoStopCycles = 0;
  std::int32_t autoStopIterations = 0;
  std::int32_t stopTime = 0;
  std::int32_t sampleMethod = 0;
  double autoStopImprovement = 0.0;
  bool serialReps = false;
  bool stopOnSuccessfulMILP = false;
  bool setupLogOpened = false;
  bool isInit = false;
  bool initSuccess = false;

 private:
  // The name rule: white space, ';' and names already taken refuse.
  bool nameIsFree(std::string_view name) const;
  bool queueClientSolution(const CVantorelSolution& record, bool evaluated, bool required);
  // Initialize for an operation that holds the model lock already: the client's loop calls it
  // twice per evaluation, and a re-entry of the recursive lock is a call for nothing.
  bool initializeLocked();
  void applySettings();

  mutable std::recursive_mutex lock;
};

}  // namespace vantorel
