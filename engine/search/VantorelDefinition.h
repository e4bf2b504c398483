// The problem store of one optimisation run: the model elements, the lists derived from them
// at set-up, the run's limits, seeds and counters, flags, solution stores, evaluation manager,
// solution factory, search parameters, random engine and termination code. The stores and the
// other parts that later subsystems build are held through forward-declared smart pointers and
// made by those subsystems.
//
// Threads: the command layer's model lock guards the definition; client calls reach it one at
// a time under that lock. What the background searches share is safe on its own: the run
// statistics are atomic counters, asyncSemaphore has its own leaf lock, and mappingLock (one
// recursive mutex) is held by every mapping of a candidate and by every change of the
// constraint lists, the variable bounds or the derived variable lists after set-up, so a
// background mapping never reads a half-changed model. Lock order: model lock, then
// mappingLock, then the store and list locks.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/AsyncSemaphore.h"
#include "search/InternalStats.h"
#include "search/NumberEngine.h"
#include "search/Optimization.h"

namespace vantorel {

class CVantorelExchangeableGroup;
class CVantorelMultiObjective;
class CVantorelPermutationGroup;
class CVantorelSearchParameters;
class CVantorelSelectionGroup;
class CVantorelSingleObjective;
class CVantorelStringObjective;
class CVantorelStringVariable;
class EfficientFrontier;
class EvaluatedSolutionManager;
class FrontierHooks;
class EvaluationReplicationsManager;
class LogSolution;
class MapToFeasibleData;
class ReplicationSettings;
class Solution;
class SolutionFactory;
class SolutionMapper;
class UnevaluatedSolutionManager;
class UserModelData;
class CVantorelObjective;
class CVantorelOrRequirement;
class CVantorelRequirement;
class CVantorelStringConstraint;
class CVantorelVariable;
class CVantorelConstraint;
class CVantorelOrConstraint;
class VariableBoundsSnapshot;
class VariablesByType;

class VantorelDefinition {
 public:
  enum class OptimizationType : std::int32_t { STANDARD = 0, INNER_KRIG = 1, INNER_NONLINEAR = 2 };

  // One entry of the new-best list: the iteration stamped on the solution that became the new
  // best, and its objective value.
  struct BestTracker {
    std::int32_t iteration;
    double objective;
  };

  static constexpr std::int32_t kDefaultRandomSeed = 13171191;
  static constexpr std::int32_t kDefaultPermRandomSeed = 21212;
  static constexpr std::int32_t kDefaultNumberOfIterations = 250000;

  // A definition with search parameters of its own, at their defaults.
  VantorelDefinition();
  // A definition that shares the given search parameters (its own defaults when none is given).
  explicit VantorelDefinition(std::shared_ptr<CVantorelSearchParameters> sp);
  ~VantorelDefinition();

  VantorelDefinition(const VantorelDefinition&) = delete;
  VantorelDefinition& operator=(const VantorelDefinition&) = delete;

  // The class name from its first "CVantorel" on (a leading qualification dropped), or the
  // whole name when it does not contain "CVantorel".
  static std::string typeToXml(std::string_view className);

  // The variable at that position of the variable list; a position outside the list raises
  // CVantorelException -10000.
  const std::shared_ptr<CVantorelVariable>& getVariable(std::int32_t index) const;

  // What the definition is used for. A nested search takes INNER_KRIG or INNER_NONLINEAR by
  // compare-and-exchange from STANDARD and puts STANDARD back when it ends; other threads read
  // it, so it is atomic.
  std::atomic<OptimizationType> optimizationType{OptimizationType::STANDARD};
  // Every variable in the order added, then one selector variable per or-constraint; a
  // variable's id is its position here. Expression solvers read this very list.
  std::vector<std::shared_ptr<CVantorelVariable>> allVariables;
  std::int32_t randomSeed = kDefaultRandomSeed;
  // The run's engine, seeded with randomSeed widened from 32 bits.
  NumberEngine numberEngine;

  // ---- Variables by kind, linear constraints, or-constraints and their set-up ----

  // Appends the variable; an enumeration variable (that exact kind) first fixes its bounds
  // and exclusive ranges from its values, and is not added when it has none (-11094).
  void addVariable(const std::shared_ptr<CVantorelVariable>& variable);
  // Appends a linear constraint; any earlier equality elimination is void, so the
  // calculated constraints become a new empty list.
  void addConstraint(const std::shared_ptr<CVantorelConstraint>& constraint);
  // Entries of currentConstraints and calculatedConstraints; a position outside the list
  // raises CVantorelException -10000.
  const std::shared_ptr<CVantorelConstraint>& getConstraint(std::int32_t index) const;
  const std::shared_ptr<CVantorelConstraint>& getCalculatedConstraint(std::int32_t index) const;
  // Sorts the complete variable list (selectors included) by kind: varsByType, decVarsList
  // (its decision variables) and varItrNonUserNonOr.
  void buildVariableLists();
  // One selector variable per or-constraint, appended to the variable list: an
  // OrExclusiveVariable for a two-member or-constraint made from an exclusive range, else an
  // OrVariable; bounds 0 and members - 1, id its position in the list.
  void initializeOrConstraintVariables();
  // Eliminates the equality constraints by substitution: currentConstraints becomes the
  // constraints that stay in force and calculatedConstraints the eliminated equalities.
  void removeEqualityConstraints();
  // makeValid on every variable except the output and expression variables, in list order;
  // the first failure (-11088, -11089, the step errors) passes to the caller.
  void validateVariables();

  std::vector<std::shared_ptr<CVantorelVariable>> decVarsList;
  std::shared_ptr<VariablesByType> varsByType;
  // Positions in allVariables of the variables that are neither output, expression nor
  // selector variables; absent when there are none.
  std::optional<std::vector<std::int32_t>> varItrNonUserNonOr;
  std::vector<std::shared_ptr<CVantorelConstraint>> currentConstraints;
  std::vector<std::shared_ptr<CVantorelConstraint>> calculatedConstraints;
  std::vector<std::shared_ptr<CVantorelOrConstraint>> orConstraints;

  // ---- feasibility mapping (defined in mapping/DefinitionFeasibility.cpp)

  // Tests the linear constraints for a feasible point when checkFeasible is set (an
  // infeasible model stores code 12 and raises -1201) and tightens the bounds of the decision
  // variables by LP when the model calls for it. Holds mappingLock for its whole duration.
  void checkFeasibilityAndTightenBounds(bool checkFeasible);
  // Makes the run's LP projection (solutionMapper, named "SolutionMapper") over the definition
  // and loads the variables and constraints into it.
  void buildSolutionMapper();

  // ---- duplicates

  // Whether two solutions are duplicates: the same duplicate hash, and every variable other
  // than the output, expression and selector variables within tolerance times its range
  // (a NaN difference does not make them differ).
  bool isSameSolution(const Solution& s1, const Solution& s2, double tolerance) const;

  // ---- stores, evaluation manager and best tracking

  // The run's three stores: the "SuggestedSolutions" and "UnevaluatedSolutions" queues and
  // the evaluated store. Called once at set-up, after the solution factory exists.
  void initializeSolutionManagers();
  // Forgets the per-run generation state: the generator flags, the discrete-space count and
  // the factory's enumeration state; with clearQueues also empties both queues, clears the
  // factory's populated flag and cuts the reference set to its first solution.
  void resetSolutionManagers(bool clearQueues);
  // Without replications every replication count becomes 1; then the evaluation manager for
  // the search mode and the source of solutions is made.
  void initEvaluationManager(Optimization::SolutionSource source);
  // Whether a is better than b: an absent side makes it true, a feasible solution beats an
  // infeasible one, otherwise the strictly better objective value (equal or NaN: false).
  // The feasibility test's failure for an unevaluated solution passes unchanged.
  bool isBetter(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b);
  // Whether the solution is a new best (then stored as the best); a feasible solution that
  // the worst solution beats becomes the worst.
  bool isNewBestSolution(const std::shared_ptr<Solution>& solution);
  // Stores the best solution (none allowed); with constraints that involve output values it
  // is also saved as the efficient frontier's current point.
  void setBestSolution(const std::shared_ptr<Solution>& solution);
  // Records a feasible solution's iteration and objective value in the new-best list; an
  // infeasible one is not recorded.
  void addToNewBests(Solution& solution);
  // The objective of the best solution known at that iteration: the last new best at or
  // before it, NaN when there is none.
  double getBestObjectiveAt(std::int32_t iteration) const;
  // Makes the efficient frontier on first use and adds the best solution as its current point.
  void saveEFSolution();
  // Makes the efficient frontier on first use, saves the best solution when there is one,
  // then moves the frontier to its next entry.
  void efficientFrontierChange();
  // The number of codes the variable's value can take in the duplicate hash; output,
  // expression and selector variables keep theirs.
  void setSolutionHashMultiplier(CVantorelVariable& variable);
  // Clears the change flags of the variables, linear constraints, or-constraint members,
  // requirements, or-requirement members, text constraints and the objective (and its members).
  void clearChangeFlags();
  // Generation is stuck: the generator flags are forgotten, the queues are kept.
  void cannotGenerate();

  // ---- expression services

  // The names an expression text refers to, each with every "[" and "]" removed, letter case
  // kept: the variable names and raw tokens a token-collecting compilation meets.
  std::set<std::string> getExpressionTokens(std::string_view expression);

  // ---- classification

  // Appends to stringObjs the objectives written as text and to singleObjs the single
  // objectives: the objective itself, or every member of a multi-objective in order. The
  // lists are not cleared first (resetDerivedModel does that before a repeated set-up).
  void buildObjectiveLists();
  // Classifies every linear constraint by the shape of its coefficients and derives the
  // mapping flags from the classes: pick-N-of-M, selection, tabu, resource and greedy
  // mapping, the mixed-integer fallback and pure binary.
  void initializeConstraintClassification();
  // Whether the whole problem is an LP/MIP: no design, permutation or enumeration variable,
  // no requirement or or-requirement, only zero-one exclusive-range or-constraints and a
  // linear objective. The first answer is kept for the rest of the run.
  bool isProblemLinear();
  // True when every two-member or-constraint is an exclusive range (0, 1) of a variable;
  // or-constraints of other sizes are not tested.
  bool orConstraintsAreAllZeroOneExclusiveRanges() const;
  // Whether the variables, the linear constraints or their product pass the large-problem
  // bounds (a bound below 0 is none). The product is formed in 64 bits and saturates at
  // 2147483647.
  bool isLargeProblem() const;
  // The size of the discrete search space, capped at 2147483647 once it passes the iteration
  // limit; -1 (not kept) when a continuous variable has a real range. Kept in
  // numberOfDiscreteSolutions.
  std::int32_t getNumberOfDiscreteSolutions();
  // The variables that are neither output, expression nor selector variables.
  std::int32_t getNumberOfDecisionVariables() const;
  // True when a text constraint has a bound that moves during the run (isVariable).
  bool hasVariableConstraints() const;
  // The variables by kind: varsByType once it is built, else a snapshot of allVariables as
  // they stand.
  std::shared_ptr<const VariablesByType> variablesByKind() const;

  // ---- objectives, requirements and text constraints

  // Checks and generates the text constraint (its optimizeInit), then registers what it
  // made: each linear constraint, or its or-constraint for or-clauses; otherwise its
  // or-requirement for or-clauses and, in either case, each requirement (made soft when the
  // text constraint is a goal), so that or-requirement members are requirements as well.
  void initializeStringConstraint(CVantorelStringConstraint& constraint);

  // Appends the requirement; an absent one is ignored.
  void addRequirement(const std::shared_ptr<CVantorelRequirement>& requirement);
  // True when some requirement is over decision variables alone (hasUserVariables false).
  bool hasNonlinearInputRequirements() const;
  // A new list of the single objectives that carry confidence settings: the objective itself,
  // or the members of a multi-objective in order; empty without an objective.
  std::vector<std::shared_ptr<CVantorelSingleObjective>> getObjectivesWithConfidence() const;
  // The output and expression variables (the user-variable list of varsByType once it is
  // built, else taken from allVariables in order).
  std::vector<std::shared_ptr<CVantorelVariable>> userVariables() const;
  // The caller-reported objectives: the objective itself when it is exactly one, or the
  // members of a multi-objective that are exactly one, in order.
  std::vector<std::shared_ptr<CVantorelSingleObjective>> getUserControlledObjectives() const;

  // Set-up checks of a run with replications: refuses (-15009) an output with a statistic
  // inside a text objective with a statistic, then gives the mean to the outputs, the
  // requirements not made by text constraints and the caller-reported objectives that have
  // no statistic (an output read by a text objective with a statistic keeps none).
  void validateReplicationModel();
  void checkForNestedStatistic();
  bool canSetStatisticToMean(const CVantorelVariable& output);

  // Set-up preparation, in the order the driver runs it (text constraints, exclusive ranges,
  // expression variables, selectors, permutation groups, then the linear set-up).
  void initializeStringConstraints();
  // Puts the expression variables into evaluation order: inputStringVars those computable
  // from the decision variables and earlier inputs without a random draw, outputStringVars
  // the rest. Expressions that can never be computed raise -11067 reason 18.
  void initializeStringVariables();
  // With at least one linear constraint, each exclusive range (lo, hi) of a variable becomes
  // an or-constraint named as the variable: v <= lo or v >= hi.
  void initializeExclusiveRanges();
  // Numbers the declared permutation groups (a variable in two raises -11300), then gathers
  // the permutation variables of no declared group into one new group.
  void initializePermutationGroups();
  // LP ids: the continuous and discrete variables 1, 2, ...; the linear constraints 1 .. m;
  // then one id per or-constraint, shared by its members.
  void SetDorvatIDs();
  // Equality elimination when the search parameters ask for it, the LP ids and the variable
  // lists of the model as prepared.
  void initializeLinearConstraints();
  // Drops the temporary constraints (and any equality elimination).
  void removeTemporaryConstraints();

  // Returns everything set-up derives to its state before set-up, so that set-up can run
  // again after a failure: the objective lists, the requirements, or-requirements, linear
  // constraints and or-constraints made from text constraints, the or-requirement members
  // added to the requirements, the equality elimination, the exclusive-range or-constraints,
  // the selector variables (the other variables are numbered again by position), the
  // automatic permutation group and the permutation ids, the statistics set to the mean, the
  // variable lists, LP ids, constraint classes and the classification flags and caches.
  void resetDerivedModel();

  // What set-up made that resetDerivedModel cannot tell from the model elements themselves.
  struct SetUpRecord {
    // The group initializePermutationGroups made for the undeclared permutation variables.
    std::shared_ptr<CVantorelPermutationGroup> automaticPermutationGroup;
    // The constraints the equality elimination was given (with any added between two
    // eliminations) and the list it left in force; eliminated tells whether it ran.
    bool eliminated = false;
    std::vector<std::shared_ptr<CVantorelConstraint>> constraintsBeforeElimination;
    std::vector<std::shared_ptr<CVantorelConstraint>> constraintsAfterElimination;
    // The elements validateReplicationModel gave the mean.
    std::vector<std::shared_ptr<CVantorelVariable>> outputsGivenMean;
    std::vector<std::shared_ptr<CVantorelRequirement>> requirementsGivenMean;
    std::vector<std::shared_ptr<CVantorelSingleObjective>> objectivesGivenMean;
  };
  SetUpRecord setUpRecord;

  // The run's one objective (a single or a multi-objective), or none yet.
  std::shared_ptr<CVantorelObjective> objective;
  std::vector<std::shared_ptr<CVantorelRequirement>> requirements;
  std::vector<std::shared_ptr<CVantorelOrRequirement>> orRequirements;
  std::vector<std::shared_ptr<CVantorelStringConstraint>> constraintStrings;
  // The objectives written as text and the single objectives (the objective itself or the
  // members of a multi-objective), filled at set-up.
  std::vector<std::shared_ptr<CVantorelStringObjective>> stringObjs;
  std::vector<std::shared_ptr<CVantorelSingleObjective>> singleObjs;
  // Expression variables computable from the decision variables alone, and the rest (they
  // need output values), each in evaluation order; filled at set-up.
  std::vector<std::shared_ptr<CVantorelStringVariable>> inputStringVars;
  std::vector<std::shared_ptr<CVantorelStringVariable>> outputStringVars;

  // ---- run state

  // The driver's lists of the model as the client gave it; not owned.
  UserModelData* userModel = nullptr;
  std::int32_t numParallelEvaluators = -1;
  bool userSetParallelEvaluators = false;
  // Stores n as the number of parallel evaluators, marks it as set and tells the evaluation
  // manager; ignored when a number was set before, the run is a repeatable parallel run and n
  // differs.
  void setNumParallelEvaluators(std::int32_t n);
  bool runRepeatableParallel = false;
  bool runSerialReplications = false;
  std::int64_t debugTimer = 0;
  bool userStopped = false;
  bool stopSolutionGeneration = false;
  std::int32_t uniqueConstraintId = 1;
  std::vector<BestTracker> orderedBestSolutions;
  std::vector<std::shared_ptr<CVantorelSelectionGroup>> selectionGroup;
  std::vector<std::shared_ptr<CVantorelExchangeableGroup>> exchangeableGroup;
  std::vector<std::shared_ptr<CVantorelPermutationGroup>> permutationGroup;
  std::vector<std::shared_ptr<Solution>> suggestedSolutions;
  bool isUserControlledVariableConstraint = false;
  std::int32_t numberOfIterations = kDefaultNumberOfIterations;
  // Seconds; a value not above 0 means no time limit.
  std::int32_t numberOfSeconds = -1;
  bool isUserControlledStop = false;
  bool isAutoStopOK = true;
  std::shared_ptr<UnevaluatedSolutionManager> queueSuggested;
  std::shared_ptr<UnevaluatedSolutionManager> queueUnevaluated;
  std::shared_ptr<EvaluatedSolutionManager> queueEvaluated;
  std::shared_ptr<SolutionMapper> solutionMapper;
  std::shared_ptr<Solution> bestSolution;
  std::shared_ptr<Solution> worstSolution;
  std::int32_t infeasibleSolutionCount = 0;
  bool solutionFactoryIsDone = false;
  bool fullEnumerationHasRun = false;
  bool isLinearChecked = false;
  bool isLinear = false;
  std::int32_t numberOfDiscreteSolutions = -1;
  // The run's TerminationReason code; every store goes through storeTerminationReason
  // (search/TerminationReason.h), which keeps the first final code.
  std::int32_t terminationReason = 0;
  std::shared_ptr<LogSolution> logSolution;
  std::unique_ptr<ReplicationSettings> replicationSettings;
  std::int32_t permRandomSeed = kDefaultPermRandomSeed;
  bool useReplications = false;
  // Shared with the driver, the factory, the reference set and the generators.
  std::shared_ptr<CVantorelSearchParameters> searchParams;
  std::int32_t currentIteration = -1;
  std::int32_t completionOrder = 0;
  InternalStats internalStats;
  std::string optimizationName;
  bool hasEqualConstraints = false;
  std::map<std::string, std::any> metadata;
  bool useInfeasibilityIndex = false;
  bool useSelectionMapping = false;
  bool useMPICKNMapping = false;
  bool useTabuMapping = false;
  bool isMPickN = false;
  std::int32_t mPickNMin = -1;
  std::int32_t mPickNMax = -1;
  // The state of the mapping heuristics, made by the mapping subsystem.
  std::shared_ptr<MapToFeasibleData> solutionMappingData;
  std::shared_ptr<EvaluationReplicationsManager> evaluationManager;
  std::shared_ptr<SolutionFactory> solutionFactory;
  std::shared_ptr<EfficientFrontier> efficientFrontier;
  // The frontier search's calls, installed by it when the objective is the frontier
  // multi-objective; absent in every other run.
  std::shared_ptr<FrontierHooks> frontierHooks;
  bool triedLP = false;
  bool succeededLP = false;
  bool stopOnSuccessfulLP = false;
  bool isGreedy = false;
  bool isCanMIP = true;
  bool isResourceMappingOK = false;
  bool isPureBinary = false;
  std::int32_t maxBoundVariables = -1;
  std::int32_t maxBoundConstraints = -1;
  std::int32_t maxBoundProduct = -1;
  // Permits the driver waits to get back from asyncSemaphore before a run completes.
  std::int32_t nAsync = 1;
  // Held by the background surrogate search while it runs.
  AsyncSemaphore asyncSemaphore{1};
  // The thread of the background surrogate search, handed over by the search's starter. The
  // driver's destructor waits for the permit and joins it before the definition goes.
  std::thread backgroundSearchThread;
  // Set by stopBackgroundSearch: the running surrogate search stops its nested run before the
  // next candidate and queues nothing more. Cleared when the next search is launched.
  std::atomic<bool> backgroundSearchStopRequested{false};
  // Set when a surrogate search failed: no further one starts in this run (the optimisation
  // type goes back to STANDARD all the same, so nonlinear mapping goes on).
  std::atomic<bool> backgroundSearchFailed{false};
  // In the nested run of a surrogate search, its outer definition's stop request, which the
  // stop test reads before every candidate; absent in every other run.
  const std::atomic<bool>* stopRequest = nullptr;
  // Asks the running surrogate search to stop and joins its thread; returns at once when there
  // is none. Called on model deletion under the command and model locks, which the search's
  // thread never takes. Defined in metamodel/AsyncKrigGenerator.cpp, beside the launcher.
  void stopBackgroundSearch();
  // Held by every mapping of a candidate (every public mapping operation of Solution, for its
  // whole duration) and by every change of the constraint lists, the variable bounds or the
  // derived variable lists after set-up; it guards solutionMapper, solutionMappingData and the
  // mappings' draws of numberEngine (order: command lock, model lock, mappingLock, then the
  // store and queue locks).
  std::recursive_mutex mappingLock;

  // ---- discriminant analysis

  // The variables' bounds from before the first temporary constraint in force, put back when
  // the temporary constraints are removed; absent while none is in force.
  std::shared_ptr<VariableBoundsSnapshot> boundsBeforeTemporaryConstraints;
};

}  // namespace vantorel
