// The driver of one optimisation run. It owns the run's problem definition, collects the model
// elements the caller adds (keeping a caller-side copy in userModel), prepares the run once
// (initializeOptimize), chooses the run's solution factory, and drives the search: the main
// loop with its hand-out and hand-back, the stop rules and termination codes, and the
// reconciliation after model changes.
//
// Two modes use it. Self-driven, optimize runs the whole loop on the calling thread and
// evaluates every solution through the evaluator object given to the constructor (the nested
// searches). Caller-driven, the command layer's subclass asks continueOptimizeLoop and then
// getSolutionFromEvaluationManager for each solution and hands every submitted or rejected
// solution to evaluateComplete.
//
// The sources are split by theme: Optimization.cpp (construction and model building),
// OptimizationSetup.cpp (set-up), OptimizationLoop.cpp (main loop, hand-out and hand-back),
// OptimizationStopRules.cpp (stop rules and termination codes), OptimizationModelChanges.cpp
// (model changes during a run), OptimizationSuggestions.cpp (client solutions and the
// metamodel hooks); createSolutionFactory is defined in generators/CreateSolutionFactory.cpp,
// the one file that names the concrete factories, and moveSuggestedSolutions beside the
// suggested-solution generator.
//
// Threads: no lock of its own. Every operation runs on the calling thread; in the
// caller-driven mode the caller holds the global command lock and the model's lock. The
// stores, the evaluation manager and the factory lock themselves. A background surrogate
// search holds the definition's single permit (asyncSemaphore) while it runs, and its thread
// is handed to the definition; completeOptimize waits for the permit, and the destructor waits
// for it and joins that thread before any member goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/CVantorelSolution.h"

namespace vantorel {

class CVantorelConstraint;
class CVantorelExchangeableGroup;
class CVantorelObjective;
class CVantorelOptimization;
class CVantorelPermutationGroup;
class CVantorelRequirement;
class CVantorelSearchParameters;
class CVantorelSelectionGroup;
class CVantorelStringConstraint;
class CVantorelVariable;
class LogSetup;
class Timer;
class UserModelData;
class VantorelDefinition;
enum class TerminationReason : std::int32_t;

class Optimization {
 public:
  // Where the next solution to evaluate comes from; kept by the evaluation manager.
  enum class SolutionSource : std::int32_t {
    NEWSOLUTION = 0,
    NEWSOLUTIONWITHREPL = 1,
    ADDITIONALREPL = 2,
  };

  // A run over a new definition with default search parameters; the evaluator object is not
  // owned and is absent in the caller-driven mode.
  explicit Optimization(CVantorelOptimization* evaluator = nullptr);
  // The same over the given search parameters (the nested searches pass their own).
  Optimization(CVantorelOptimization* evaluator, std::shared_ptr<CVantorelSearchParameters> sp);
  Optimization(const Optimization&) = delete;
  Optimization& operator=(const Optimization&) = delete;
  // Waits until a background search has given the permit back and joins its thread.
  virtual ~Optimization();

  // ---- model building (Optimization.cpp)

  // Checks the name (-11070 after a suggested solution, -11093 a leading digit, -11083 a
  // keyword, -11081 a name taken ignoring case), numbers the variable by its position and
  // adds it.
  void addVariable(const std::shared_ptr<CVantorelVariable>& variable);
  void addConstraint(const std::shared_ptr<CVantorelConstraint>& constraint);
  // A constraint written as expression text; it takes its id first, so an empty text (-11061)
  // still consumes one. Added during a run it is prepared at once.
  void addConstraint(const std::shared_ptr<CVantorelStringConstraint>& constraint);
  // -11044 when the run already has an objective.
  void addObjective(const std::shared_ptr<CVantorelObjective>& objective);
  // -11073 while a run is in progress (code 1).
  void addRequirement(const std::shared_ptr<CVantorelRequirement>& requirement);
  void addPermutationGroup(const std::shared_ptr<CVantorelPermutationGroup>& group);
  void addExchangeableGroup(const std::shared_ptr<CVantorelExchangeableGroup>& group);
  void addSelectionGroup(const std::shared_ptr<CVantorelSelectionGroup>& group);
  // The first variable whose name is exactly name (case matters), or none.
  std::shared_ptr<CVantorelVariable> getVariable(std::string_view name) const;
  // Opens the solution log at the path.
  void logSolutions(const std::string& path);

  // ---- set-up (OptimizationSetup.cpp)

  // Prepares the run once; a set-up that failed with an engine exception stores code 10 and
  // may be run again.
  void initializeOptimize();
  // Copies the large-problem thresholds into the definition and installs the process-wide
  // multiply-add implementation.
  void initializeSearchParameters();
  // Raises -11051 naming the first search parameter out of its range; true otherwise.
  bool validateSearchParameters();
  // Makes the run's one solution factory from the search type; defined in
  // generators/CreateSolutionFactory.cpp. A type with no factory leaves the run without one,
  // which ends generation at the first request.
  void createSolutionFactory();

  // ---- main loop, hand-out and hand-back (OptimizationLoop.cpp)

  // One complete self-driven run: set-up, loop, completion. An engine exception stores code 10
  // and passes on, and the run is not completed.
  void optimize();
  // The self-driven main loop. Without an evaluator object it raises std::logic_error before
  // anything of the run changes.
  void optimizeLoop();
  // The stop test of one pass.
  bool continueOptimizeLoop();
  // The next solution to evaluate, with its evaluation timer started; none when there is none.
  std::optional<CVantorelSolution> getSolution();
  // Suggested solutions first, new candidates when the evaluation manager needs them, then the
  // manager's next solution.
  virtual std::optional<CVantorelSolution> getSolutionFromEvaluationManager();
  // Called by the evaluation manager for every solution whose evaluation is complete and for
  // every rejected solution. The base does nothing.
  virtual void monitorStatus(const CVantorelSolution& solution) { (void)solution; }
  // Fills the unevaluated queues, with the rescue attempts; false when nothing more can be
  // generated (the code is then decided by setTerminationReason).
  bool generateNewSolutions();
  // One generation pass of the solution factory; true when a queue holds a solution after it.
  bool generateSolutionsUsingFactories();
  // The solutions in the two unevaluated queues together.
  std::int32_t unevaluatedSolutionCount() const;
  // Hands an evaluated or rejected solution back: none for an absent solution, the solution
  // itself when it was already evaluated (nothing counted), otherwise what the evaluation
  // manager's completeEvaluation returns.
  std::optional<CVantorelSolution> evaluateComplete(const CVantorelSolution& solution);
  // Closes a run; returns only when a background search has given the permit back.
  void completeOptimize();
  // The evaluated solutions (feasible, infeasible and rejected); 0 before set-up.
  std::int32_t getEvaluatedSolutionCount() const;
  // The n-th best evaluated solution (1 the best), or none.
  std::optional<CVantorelSolution> getNthBestSolution(std::int32_t n);
  // The pattern-frontier solutions; an empty list when the objective is not the frontier
  // multi-objective.
  std::vector<CVantorelSolution> getPatternFrontier();
  // A new solution whose value for every variable is its suggested value.
  CVantorelSolution createSolution();

  // ---- stop rules and termination codes (OptimizationStopRules.cpp)

  // The stop tests run before every pass: iteration limit, time limit, precision cycles,
  // improvement; the first that fires stops generation and stores its code.
  void checkForEndOptimization();
  // Stops generation because the factory has finished and everything it made is evaluated.
  void stopSolutionGeneration();
  // Decides the code when no new candidate can be generated; an infeasible model stores 12
  // and raises -1201.
  void setTerminationReason();
  bool isModelConstraintInfeasible();
  // A code the client reports: 1 is always stored and clears stopSolutionGeneration, so the
  // next request runs the stop tests again; any other code follows the storing rule and sets
  // no flag.
  void setClientTerminationReason(TerminationReason code);
  // Whole seconds since the run's set-up (to its end once the loop has ended), a half going
  // up; 0 without a timer.
  std::int32_t elapsedSeconds() const;

  // ---- model changes during a run (OptimizationModelChanges.cpp)

  // checkVariableSteps, checkBoundsChanges, then the definition's clearChangeFlags.
  void checkForChanges();
  // Moves the bounds of the variable constraints whose step is due.
  void checkVariableSteps();
  // Forces the next step of every variable constraint; true when some bound moved.
  bool moveVariableSteps();
  // Collects the change flags and, when anything changed, re-classifies the constraints and
  // re-tests the stored and queued solutions.
  void checkBoundsChanges();
  // The efficient frontier moves to its next point.
  void efficientFrontierChange();

  // ---- suggested solutions and metamodel hooks (OptimizationSuggestions.cpp)

  // Records a client solution for the run: every variable's suggested value becomes the
  // solution's value at its id (a variable the solution has no value for keeps its own), the
  // solution is flagged (suggestedEvaluated = evaluated, ignoreMapping = required) and listed
  // in the definition's suggestedSolutions; after set-up it is also written to the setup log.
  void addSuggestedSolution(const CVantorelSolution& solution, bool evaluated, bool required);
  // Moves the listed suggestions into the suggested queue (at the start of every hand-out).
  void addAnySuggestedSolutions();
  // The set-up form: completes the replication groups, rebuilds every listed suggestion for
  // the prepared definition, then moves them into the suggested queue.
  void addUserSolutions();
  // With replications, every iteration among the suggestions with replication numbers gets a
  // copy of its first member for each replication number from 1 to the minimum it lacks.
  void checkReplicationSolutions();
  // Builds the metamodel once: -11048 when it is built, -11049 after a set-up without the
  // sampling bit; listed suggestions are sampled by a run as long as their number.
  void buildMetamodel();
  // Runs the sampling mode self-driven with the given sampling method; -11047 when the
  // objective is not the sampling metric.
  void sample(std::int32_t mode);
  // The sampling generator's prediction of every objective of the sampling metric for the
  // solution, stored in its outputs; the metamodel is built first when it is not. -11049 when
  // the run's factory has no sampling generator.
  void evaluateMetamodel(const CVantorelSolution& solution);
  // The heat-map limits of the replication settings; n below 1 raises -15003.
  void setHeatMapMinimumReplications(std::int32_t n);
  void setHeatMapMaximumReplications(std::int32_t n);

  // ---- fields, in declaration order

  bool isConstraintBoundChanged = false;
  bool isVariableLinearConstraint = false;
  bool isConstraintRemoved = false;
  bool isConstraintAdded = false;
  bool isInitialized = false;
  bool isBoundsChecked = false;
  bool metamodelBuilt = false;
  std::unique_ptr<UserModelData> userModel;
  CVantorelOptimization* vantorelOptimization = nullptr;
  std::unique_ptr<VantorelDefinition> vantorelDef;
  std::shared_ptr<LogSetup> logSetup;
  std::unique_ptr<Timer> timer;

 private:
  // The steps of initializeOptimize from the second on.
  void runSetUpSteps();
  // Stores the code in the definition under the storing rule.
  void storeCode(TerminationReason code);
  // Waits, without taking them, until every permit of the definition is back.
  void waitForBackgroundSearch();
  // A new suggested-solution generator over the definition moves the listed suggestions into
  // the suggested queue. Defined in generators/SuggestedSolutionGenerator.cpp, beside the
  // generator.
  void moveSuggestedSolutions();

  // A set-up has been started before: the next one first resets what set-up derived.
  bool setUpStarted = false;
};

}  // namespace vantorel
