// The engine's record of one candidate solution: one value for every variable of its
// definition (indexed by the variable's id) with normalised copies, the outputs its evaluation
// produced with their per-replication values, the bookkeeping of its evaluation, its
// provenance, its identity, the duplicate hash, the ordering of solutions (best first) and the
// evaluation outcome and feasibility tests (in SolutionFeasibility.cpp) and the folding of
// replications into a parent with its confidence tests (in SolutionReplications.cpp).
//
// Threads: a solution has no lock of its own. It is changed by one thread at a time: the
// client's thread under the model's lock, an operation of a store or list under that object's
// lock, or the thread that has just built it. isLocked is no thread lock: it stops the values
// from changing while a list holds the solution, because its place in sorted lists and hash
// buckets depends on them.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CpuFeatures.h"
#include "platform/InlineVector.h"
#include "platform/Numbers.h"
#include "solution/OutputValues.h"
#include "solution/Timer.h"

namespace vantorel {

class CVantorelConstraint;
class CVantorelObjective;
class CVantorelRequirement;
class CVantorelSearchParameters;
class CVantorelSingleObjective;
class CVantorelVariable;
class MultiObjectiveComponents;
class SolutionInfo;
class VantorelDefinition;

class Solution {
 public:
  // One output slot of an objective, a requirement or an output variable, in the order the
  // slots were made.
  template <typename Element>
  struct OutputEntry {
    std::shared_ptr<Element> element;
    OutputValues values;
  };

  // What the ordering reads of one solution: the outcome of its feasibility test and its
  // value of the definition's objective, each of which may have failed with an engine error,
  // and its iteration.
  struct OrderKey {
    bool feasibilityKnown = false;
    bool feasible = false;
    bool objectiveKnown = false;
    double objective = 0.0;
    std::int32_t iteration = -1;
    // The direction of the definition's objective (an absent objective counts as minimised).
    bool minimize = true;
  };

  // The validity test of areVariablesValid with the walk of the definition's variable list done
  // once, for a series of tests within one operation of a store, during which neither that list
  // nor the variables change (the series only reads): the variables it tests, in list order,
  // with their ids, each marked by how it is tested. A variable of the continuous class without
  // exclusive ranges is tested by its bounds as they were read with the list; one with exclusive
  // ranges by CVantorelVariable::isWithinBoundsAndRanges without the virtual dispatch; every
  // other kind by its own isValidValue. The values are read at each test, and the ids are checked
  // against the solution's value count as areVariablesValid checks them, so each test answers (or
  // raises) exactly as areVariablesValid would.
  class VariableValidityTest {
   public:
    // Takes the definition's variable list as it is now, reusing the storage of an earlier one.
    void readVariables(const VantorelDefinition& definition);
    // A solution of another definition is tested by its own areVariablesValid.
    bool holds(const Solution& solution, double tolerance) const;
    // Whether every variable is tested by its bounds alone and the other test tests the same
    // variables (the same objects and ids, the same bounds bit for bit, in the same order) of
    // the same definition, so that both answer the same for every solution.
    bool sameBoundsOnlyTest(const VariableValidityTest& other) const;
    // Whether a run of bounds-only variables is tested four values at a time with AVX2
    // instructions (where the processor has them) or one at a time; both answer the same.
    // Tests switch it off to check the one-at-a-time path on any machine.
    bool vectorTest = cpuHasAvx2();

   private:
    enum class Kind : std::uint8_t { boundsOnly, withRanges, ownTest };
    struct Entry {
      const CVantorelVariable* variable;
      double lowerBound;
      double upperBound;
      std::int32_t id;
      Kind kind;
    };
    // The test of every entry, each id checked against count as it comes.
    bool holdsChecked(const double* values, std::size_t count, double tolerance) const;

    const VantorelDefinition* definition = nullptr;
    std::vector<Entry> entries;
    // Every entry's id lies in [0, idLimit) (0 without entries).
    std::size_t idLimit = 0;
    // When every entry is tested by its bounds alone and the ids run up by one from firstId in
    // list order (as a list of continuous variables without ranges does), the entries' bounds
    // also lie here in list order, and a test compares them with that run of values at once.
    // The arrays are padded to a multiple of four with -inf and +inf, which every number meets.
    bool consecutiveBoundsOnly = false;
    std::size_t firstId = 0;
    std::vector<double> lowerBounds;
    std::vector<double> upperBounds;
  };

  // While a hold is open on a thread for a definition whose feasibility test only reads (see
  // isFeasibilityTestWithoutEffects), isFeasible on that thread tests each solution of that
  // definition once and answers later calls with the same result. The one who opens a hold
  // promises that, until it closes, nothing changes what the test reads: the solutions' values,
  // outcomes and flags, the definition's variables, bounds, constraints, requirements and
  // objectives. A test that raises stores nothing, so a later call raises again. Holds nest; an
  // inner hold answers for itself. Each hold has a process-wide unique number, so an answer kept
  // in a solution is only read under the hold that kept it.
  //
  // Threads: the kept answer is written and read only by the thread that holds the hold, and only
  // for solutions of its definition, which that thread is the one to change (under the
  // factory's lock, where the holds are opened).
  class FeasibilityHold {
   public:
    // variables, when given, is storage the opener lends for the hold's variable test (see
    // variableTest); it must outlive the hold and serve no other hold meanwhile but one nested
    // in this (which reads it again, the same variables by the promise).
    explicit FeasibilityHold(const VantorelDefinition& definition, VariableValidityTest* variables = nullptr);
    ~FeasibilityHold();
    FeasibilityHold(const FeasibilityHold&) = delete;
    FeasibilityHold& operator=(const FeasibilityHold&) = delete;
    // Closes the hold before its end, ahead of a step that may change what the test reads.
    void release();
    // The test of the definition's variables kept for the innermost hold open on this thread,
    // when that hold answers for the definition and has storage for it, else none.
    static const VariableValidityTest* heldVariableTest(const VantorelDefinition& definition);

   private:
    friend class Solution;
    // The hold isFeasible answers by on this thread (the innermost open one), or none.
    static thread_local const FeasibilityHold* innermost;
    // The test of the definition's variables, read into the lent storage at the first test
    // under the hold that brings no test of its own (the hold's promise keeps the variables and
    // bounds as they are), or none without storage.
    const VariableValidityTest* variableTest() const;

    // Null when the hold answers for nothing (the definition's test has effects, or released).
    const VantorelDefinition* definition = nullptr;
    std::uint64_t number = 0;
    const FeasibilityHold* outer = nullptr;
    VariableValidityTest* variables = nullptr;
    mutable bool variablesRead = false;
  };

  // A new solution of the definition with one value (0.0) per variable of its variable list.
  explicit Solution(VantorelDefinition& definition);
  // A copy of the other solution's variable and objective values, duplicate hash and (shared)
  // provenance record; everything else starts as in a new solution, with a new uuid.
  Solution(VantorelDefinition& definition, const Solution& other);

  Solution(const Solution&) = delete;
  Solution& operator=(const Solution&) = delete;
  ~Solution();

  // ---- identity, duplicates and order

  // Identity: equal exactly when the uuids are equal.
  bool equals(const Solution& other) const { return uuid == other.uuid; }
  bool equals(const Solution* other) const { return other != nullptr && uuid == other->uuid; }
  std::int32_t hashCode() const { return uuid; }

  // Recomputes hashValue: a mixed-radix number of one code per decision variable (output and
  // selector variables skipped), in wrapping 32-bit arithmetic; the radix before a variable is
  // the previous variable's hashMultiplier, and once the number reaches INT32_MAX / radix it
  // is divided by 17 instead of multiplied.
  void calculateHashValue();
  // Whether every decision variable's values differ by no more than its range times the
  // tolerance (a NaN difference does not make them unequal).
  bool isEqual(const Solution& other, double tolerance) const;
  // Negative when this solution comes first: feasible before infeasible, then the better
  // objective value in the total order of doubles (NaN last in both directions), then the smaller
  // iteration. An engine error on the way (a solution not yet evaluated) makes the result 0.
  // Not const: the feasibility test refreshes the requirement values of the text constraints.
  std::int32_t compareTo(Solution& other);
  OrderKey orderKey(const VariableValidityTest* variables = nullptr);
  // orderKey with the feasibility tested afresh, neither read from nor kept for a
  // FeasibilityHold. It answers as orderKey does: without a hold answering for the definition
  // isFeasible tests afresh too, and under one (whose test only reads) a kept answer is the
  // answer a fresh test gives. For the many solutions a single comparison each reads once,
  // such as the stored sides of an ordered insertion, which need no answer kept.
  OrderKey orderKeyTestedAfresh(const VariableValidityTest* variables);
  // Inline: an ordered insertion compares once per step of its search.
  static std::int32_t compareKeys(const OrderKey& a, const OrderKey& b) {
    if (!a.feasibilityKnown || !b.feasibilityKnown) return 0;
    if (a.feasible != b.feasible) return a.feasible ? -1 : 1;
    if (!a.objectiveKnown || !b.objectiveKnown) return 0;
    const int c = directedCompareNanLast(a.objective, b.objective, a.minimize);
    if (c != 0) return c;
    if (a.iteration < b.iteration) return -1;
    if (a.iteration > b.iteration) return 1;
    return 0;
  }
  // Sorts best first by compareTo, stably, reading each solution's feasibility and objective
  // once. The merge never reads outside the list whatever the comparisons answer.
  static void sortBestFirst(std::vector<std::shared_ptr<Solution>>& solutions);

  // ---- values

  // The number of decision values (values of variables that are not output or expression
  // variables) written by setVariableValue into solutions marked valuesCopied, in every
  // solution of the process. The evaluated set keeps flat copies of its solutions' values,
  // taken at insertion; it reads them again from the solutions whenever this count has moved
  // since it last did.
  static inline std::atomic<std::uint64_t> copiedDecisionWrites{0};
  // The number of writes to the objective slots (their values or the slots themselves) of
  // solutions marked valuesCopied, in every solution of the process: setObjectiveValue,
  // copyValuesFrom, allocateOutputs, rejectSolution and aggregrateReplicationSolutions count,
  // and nothing else writes objectiveValues. The evaluated set keeps its solutions' order keys,
  // read by a fresh test; it tests them afresh whenever this count has moved since it last did.
  static inline std::atomic<std::uint64_t> copiedObjectiveWrites{0};

  // Stores the value of the variable with that id and its normalised copy
  // (value - lower) / (upper - lower) with the current bounds, the divisor taken as 1 below
  // 1e-5. Raises CVantorelException -10000 "Solution is locked because it is on a queue."
  // while the solution sits in a list, and -10000 for an index outside the value array.
  // Writing a decision value into a solution marked valuesCopied counts in copiedDecisionWrites.
  void setVariableValue(std::int32_t index, double value);
  // unmappedValues becomes a copy of varValues.
  void saveUnMapped();
  // The variable's value from before the mapping, or its current value when none was saved.
  double getUnMappedVariableValue(const CVantorelVariable& variable) const;

  // Copies the other solution's variable values (output variables included), by id, and its
  // objective values; keys this solution has no slot for are skipped. A locked solution
  // refuses at the first variable, before anything has changed.
  void copyValuesFrom(const Solution& other);
  // Copies only the values of the output and expression variables.
  void copyUserControlledFrom(const Solution& other);
  // Every metadata entry of the source replaces or joins the destination's.
  static void copySolutionMetaData(const Solution& source, Solution& destination);

  // ---- outputs

  // Builds the output slots: the members of a multi-objective, then the definition's
  // objective (a slot for the absent objective when there is none); one slot per requirement
  // of the definition, then one per member of its or-requirements that is not among them;
  // one per output and expression variable.
  void allocateOutputs();

  // The value of the definition's current objective.
  double getObjectiveValue() const;
  // The value of the objective's slot; an objective without a slot raises -11045.
  double getObjectiveValue(const CVantorelObjective& objective) const;
  // Stores the value in the objective's slot; nothing happens without a slot.
  void setObjectiveValue(const CVantorelObjective& objective, double value);
  // The value of the requirement's slot; a requirement without a slot raises -11075.
  double getRequirementValue(const CVantorelRequirement& requirement) const;
  // Stores the value in the requirement's slot; nothing is created without one.
  void setRequirementValue(const CVantorelRequirement& requirement, double value);

  // ---- evaluation outcome and feasibility (SolutionFeasibility.cpp)

  // Recomputes what derives from the client's outputs: the requirement values of the text
  // constraints with requirements, the output expression variables, every objective (members
  // before the multi-objective); then stops the timer. Expression errors pass unchanged.
  void completeEvaluation();
  // Starts (true) or stops (false) the evaluation timer.
  void setBeingEvaluated(bool starting);
  // Marks a solution the client rejected: every objective value becomes NaN and
  // isUserRejected is set. An evaluated solution is left unchanged: it is filed by its values
  // as feasible or infeasible, and NaN objectives would break the stores' order and best
  // solutions (the command layer answers such a reject as an error).
  void rejectSolution();
  // Every variable except the output and expression variables holds a valid value.
  bool areVariablesValid(double tolerance) const;
  // The linear, calculated and or-constraints hold (without their tolerance when
  // zeroTolerance), and no requirement on the inputs alone is violated.
  bool areConstraintsValid(bool zeroTolerance);
  // areVariablesValid(1e-05) (by the given test of the variables, when there is one), then
  // areConstraintsValid(false).
  bool isValidSolution(const VariableValidityTest* variables = nullptr);
  // Refreshes the requirement values of the text constraints and tells whether a hard,
  // penalized requirement (or an or-requirement) over the decision variables alone is violated.
  bool hasInvalidNonlinearInputRequirements();
  // Raises -10000 "IsFeasible() - solution has not been evaluated." before evaluation. The
  // variables' part of the test runs by the given test of the variables when there is one.
  // Under a FeasibilityHold for its definition the answer is tested once and kept.
  bool isFeasible(const VariableValidityTest* variables = nullptr);
  // Whether isFeasible only reads values, so that calling it again gives the same answer and
  // changes nothing: true when the definition has no text constraints (whose expressions it
  // would evaluate, perhaps drawing random numbers).
  bool isFeasibilityTestWithoutEffects() const;
  // How far the solution's value of the requirement lies outside [lower, upper], measured from
  // the bound; 0.0 within the tolerance and for NaN.
  double getAbsoluteDeviation(const CVantorelRequirement& requirement, double lower, double upper) const;
  // The same scaled by the range of values the requirement has shown, capped at 0.99.
  double getPercentDeviation(const CVantorelRequirement& requirement, double lower, double upper) const;
  // Whether this solution's objective value is strictly better (total order, NaN above all).
  bool isBetterObjectiveValue(const Solution& other) const;

  // ---- replication values (SolutionReplications.cpp)

  // The value recorded for that replication of the objective, or none; an objective without
  // a slot raises -11045.
  std::optional<double> getReplicationValue(const CVantorelObjective& objective,
                                            std::int32_t replication) const;
  // The value recorded for that replication of the output or expression variable, or none; a
  // variable without a slot raises -10000.
  std::optional<double> getReplicationValue(const CVantorelVariable& variable,
                                            std::int32_t replication) const;
  // Records one replication's value of an output or expression variable.
  void setReplicationValue(const CVantorelVariable& variable, std::int32_t replication, double value);
  // The replication numbers recorded for the first single objective among the objective
  // slots (a multi-objective skipped); empty when there is none.
  std::set<std::int32_t> getCompletedReplications() const;
  // Folds one returned evaluation into this parent (which may be the evaluation itself):
  // records its objective, requirement and output values under its replication number,
  // recomputes the outputs by their statistics, the requirements of the text constraints and
  // the single objectives, and counts the replications. Without replications only numReps
  // becomes 1. The parent must be unlocked: output values are set.
  void aggregrateReplicationSolutions(const Solution& replication);
  // Whether the parent has enough replications, setting terminationReason when it has: 1 at
  // the limit (or with no confidence test), 2 confidence met, 3 worse than the evaluated
  // store's best by more than the confidence half-width (confidence type 2 only).
  bool replicationsComplete();
  // Whether every single objective passes its confidence test.
  bool metConfidence() const;
  // The objective's confidence test over this solution's replication values (passes without
  // confidence settings).
  bool metConfidence(const CVantorelSingleObjective& objective) const;
  // The half-width of the confidence interval of the objective's mean over this solution's
  // replication values; an objective without confidence settings raises -10000.
  double getConfidenceWidth(const CVantorelSingleObjective& objective) const;

  // ---- feasibility mapping
  //
  // Defined in engine/mapping/: the driver in SolutionMapping.cpp, the pick-N and selection
  // repairs in SolutionSelectionRepair.cpp, the resource repair in SolutionResourceRepair.cpp,
  // the tabu repair in SolutionTabuRepair.cpp and the bisection toward the best evaluated
  // solution and the nested search in SolutionNonlinearMapping.cpp. Values are moved onto bounds, grids,
  // exclusive ranges, selection and exchangeable groups and the linear and or-constraints before the
  // candidate is queued.
  //
  // Threads: every public mapping operation holds the definition's recursive mappingLock for
  // its whole duration, so the definition's LP mapper, its random engine and its
  // MapToFeasibleData are never used by two mappings at once. Lock order: command lock, model
  // lock, mappingLock, then the store and queue locks.

  // The most violated linear constraint for a solution's values (absent without constraints),
  // how far it is from holding and its left-hand side.
  struct InfeasConstInfo {
    std::shared_ptr<CVantorelConstraint> constraint;
    double distFromFeas = -1.0;
    double solutionRhs = -1.0;
  };
  // The best value found so far for one variable by a value scan (NaN while none) and the
  // largest violation it leaves (-1.0 while none).
  struct BestInfo {
    double bestVarValue = std::numeric_limits<double>::quiet_NaN();
    double distFromInfeas = -1.0;
  };
  // One move of the tabu repair: the variable and its new value.
  struct Tabu {
    std::shared_ptr<CVantorelVariable> Var;
    double Val = 0.0;
  };

  // The full mapping: mapLinear, then the nonlinear input requirements (by bisection toward
  // the best evaluated solution) and the requirements of the nonlinear text constraints,
  // which count only while the search parameter bHANDLE_NONLINEAR is on.
  bool mapToFeasible(double precision);
  // Rounding, then the one repair the constraint classification chose for a candidate that
  // still violates its linear or or-constraints, then the values snapped onto bounds and
  // exclusive-range ends; true when the result is valid.
  bool mapLinear(double precision);
  // Group canonicalisation, bounds, grids (nearest point, or the point at or below the value
  // when floorToGrid), whole or-selector offsets and exclusive ranges.
  void mapToFeasibleWithoutMIP(bool floorToGrid);
  // Rounding, then up to two LP projections onto the constraints; precision is not used.
  bool mapToFeasibleWithMIP(double precision);
  // Switched-off selection groups to their lower bounds and exchangeable-group rows sorted.
  void mapSelectionGroup();
  // The four operations above for a caller that already holds vantorelDef->mappingLock: the
  // same steps without taking the recursive lock once more at each level of the mapping.
  // When given, settled is set to true only when the mapping's last step was a rounding pass
  // that reported itself settled and nothing changed the values after it.
  bool mapToFeasibleLocked(double precision, bool* settled = nullptr);
  bool mapLinearLocked(double precision, bool* settled = nullptr);
  // True when the pass showed that a second pass at once would change nothing: no groups,
  // and every variable it maps is continuous, without exclusive ranges, and now within its
  // bounds (or NaN).
  bool mapToFeasibleWithoutMIPLocked(bool floorToGrid);
  void mapSelectionGroupLocked();
  // Moves the values toward the nearest boundary of the linear constraints along their own
  // terms, all constrained variables scaled (-1) or one variable shifted (its id); false, with
  // nothing changed, when a constraint is tight or there is nothing to move.
  bool mapToConstraints(std::int32_t variableIndex);

  // Pick-N repair: zero-one variables switched on one at a time in the value order until the
  // candidate is valid; false, with the candidate unchanged, when no prefix is valid.
  bool mapToFeasibleWithMpickN();
  // Selection repair: every zero-one variable at 0.5 or more tried on in the value order and
  // kept when the candidate stays valid. The first call of a run raises -1201 (and stores
  // termination code 12) when the constraints cannot hold with every constrained variable off.
  bool mapToFeasibleWithSelection();
  // The value order of both repairs: the definition's MapToFeasibleData.mapIndices holds every
  // variable index by descending candidate value, runs of equal values in a random order.
  void orderMapIndicesByValue();

  // Resource repair: each violated linear constraint is scaled onto its right-hand side by
  // the room of its variables, stepped values go back onto their grids; the LP projection
  // takes what is still invalid.
  bool mapToFeasibleWithResources(double precision);
  void scaleToRHSByCurrentValue(const CVantorelConstraint& constraint);
  void scaleToDiscrete(const CVantorelConstraint& constraint);

  // Tabu repair: local search on the most violated linear constraint; the LP projection when
  // the definition's isCanMIP is set. False leaves the candidate unchanged.
  bool mapToFeasibleWithTabu(double precision);
  InfeasConstInfo getMostInfeasibleConstInfo(const Solution& s) const;
  bool updateBestInfo(double value, double current, double threshold, BestInfo& best,
                      const CVantorelVariable& variable, InfeasConstInfo& out, Solution& trial) const;
  static bool setSearchAllValues(bool flag, const BestInfo& best, const InfeasConstInfo& target,
                                 const InfeasConstInfo& tried, const CVantorelVariable& variable);
  // Records a move: one draw of the definition's random engine, and the move itself.
  Tabu setTabu(double value, const std::shared_ptr<CVantorelVariable>& variable, std::int32_t sweep);

  // Bisection on the line from this solution to the run's best evaluated solution, when that
  // one is feasible; true when the solution now meets the nonlinear input requirements.
  bool mapNonlinearFast(double precision);
  // The nested search on the nonlinear input requirements (NonlinearOptimization), tried when
  // the bisection fails; false without work when nonlinear handling is off, when another
  // nested search holds the definition's type, or when the definition belongs to no prepared
  // run. After 500 failures of a run without a success it raises -1201.
  bool mapNonlinear(double precision);
  // The parameters of that nested search: the defaults, without nonlinear handling or the
  // kriging generator, stopping by cycles, and ending at the given precision (at least 1e-4;
  // the starting precision is raised to it when it is coarser).
  static std::shared_ptr<CVantorelSearchParameters> getNonlinearSearchParams(double precision);

  // ---- fields, in declaration order

  std::int32_t iteration = -1;
  std::int32_t parallelIndex = -1;
  // Diagnostic switches shared by every solution; they only gate traces.
  static inline std::atomic<bool> isDebug{false};
  std::int32_t uuid;
  static inline std::atomic<bool> isMapDebug{false};
  bool isUseInfeasibilityIndex;
  static inline std::atomic<bool> isDebugResource{false};
  bool isLocked = false;
  bool ignoreMapping = false;
  bool isUserRejected = false;
  bool isEvaluated = false;
  VantorelDefinition* vantorelDef;
  std::vector<double> varValues;
  // The normalised values, the saved unmapped values and the output slots keep the common
  // sizes inside the solution (a solution is made with its control block in one allocation),
  // so that a new candidate costs few allocations of its own; larger models spill to the heap.
  static constexpr std::size_t kValuesInPlace = 16;
  InlineVector<double, kValuesInPlace> normVarValues;
  std::optional<InlineVector<double, kValuesInPlace>> unmappedValues;
  InlineVector<OutputEntry<CVantorelObjective>, 1> objectiveValues;
  InlineVector<OutputEntry<CVantorelVariable>, 2> userControlledVariableValues;
  std::vector<OutputEntry<CVantorelRequirement>> requirementValues;
  bool suggestedEvaluated = false;
  std::set<std::int32_t> replicationsCompleteSet;
  std::map<std::int32_t, std::int32_t> completionOrderMap;
  std::shared_ptr<SolutionInfo> solutionInfo;
  Timer evaluationTimer;
  std::shared_ptr<MultiObjectiveComponents> multiObjComponents;
  // Ordered by key as std::string orders them; the transparent comparison lets a lookup by a
  // literal or a view compare in place instead of building a key string first.
  std::map<std::string, std::any, std::less<>> metadata;
  std::int32_t completionOrder = -1;
  double penObjValue = 0.0;
  std::int32_t terminationReason = 0;
  std::int32_t numReps = 0;
  std::int32_t replicationId = 0;
  std::int32_t hashValue = 0;
  // Set once a store has copied the values (the evaluated set, at insertion); set under the
  // store's lock and read by setVariableValue, hence atomic. A copy of the solution starts
  // without it.
  std::atomic<bool> valuesCopied{false};

 private:
  // isFeasible's test itself, without the answers a FeasibilityHold keeps.
  bool testFeasibility(const VariableValidityTest* variables);
  // orderKey with the given feasibility test (isFeasible or testFeasibility).
  template <bool afresh>
  OrderKey keyFor(const VariableValidityTest* variables);
  // The number of the hold under which heldFeasibility was kept (0: none), and that answer.
  std::uint64_t feasibilityHeldUnder = 0;
  bool heldFeasibility = false;

  // One LP projection of the values onto the linear and or-constraints by the definition's
  // mapper (discrete values in step units, or-selectors at their member index); false without
  // a mapper or when the projection fails.
  bool projectOntoConstraints();
  // The selection repair's dependency groups and its first-call check (raises -1201).
  void buildSelectionDependencies();
  // Switches the key on in the trial solution with, for each of its groups that needs one, the
  // group's member of largest candidate value; every variable switched on is marked in
  // mapReset and listed in switchedOn.
  void switchOnWithDependencies(Solution& trial, std::int32_t key, std::vector<std::int32_t>& switchedOn);

  // Counts a write to the objective slots in copiedObjectiveWrites when the solution is marked
  // valuesCopied; every writer of objectiveValues calls it after its writes, so that a reader
  // who sees the count sees the values.
  void countObjectiveWrite() {
    if (valuesCopied.load(std::memory_order_relaxed))
      copiedObjectiveWrites.fetch_add(1, std::memory_order_release);
  }
  // The slot of the objective (the absent objective matches the slot made for it), or none.
  OutputValues* objectiveSlot(const CVantorelObjective* objective);
  const OutputValues* objectiveSlot(const CVantorelObjective* objective) const;
  // Copies the values of the other's variables at the positions both solutions have, all of
  // them or only the output and expression variables.
  void copyVariables(const Solution& other, bool outputsOnly);
  // The slot of an output or expression variable; a variable without one raises -10000.
  OutputValues& outputVariableSlot(const CVantorelVariable& variable);
  const OutputValues& outputVariableSlot(const CVantorelVariable& variable) const;
  // The recorded values of the objective's slot, by ascending replication number.
  std::vector<double> objectiveReplicationValues(const CVantorelObjective& objective) const;

  // Position of each requirement's slot in requirementValues, by the requirement's uuid.
  std::unordered_map<std::int32_t, std::size_t> requirementSlots;
};

}  // namespace vantorel
