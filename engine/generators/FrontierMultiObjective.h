// FrontierMultiObjective: the engine of a frontier multi-objective. A run with several
// objectives sees one objective, whose value for a solution depends on the phase of the
// frontier search:
//   - phase p in 0 .. n-1 (single-objective phase of member p): member p's value plus every
//     other member's value weighted by smallObjectiveCoefficient, each term signed so that it
//     rewards improvement in that member's own direction;
//   - phase p >= n (gap-search phase): an achievement value towards the gap finder's target
//     point between two neighbouring frontier solutions;
//   - phase -1 (dominance phase, entered when the run ends): the dominance score, 0 on the
//     pattern frontier and growing with the distance behind it.
// Beside the value the engine keeps the pattern frontier (undominated): the feasible evaluated
// solutions that no other listed solution dominates, in insertion order. Each member is judged
// in its own direction; all comparisons are IEEE comparisons, so a NaN value is neither better
// nor worse. Two solutions with the same evaluation number (iteration) count as the same
// solution in the membership tests.
//
// The schedule (initialize, the phase switch and its reseeding of the reference set, the
// budget test and the end of run) is in FrontierMultiObjectiveSchedule.cpp.
//
// Threads: no lock of its own, and none is needed: the engine runs on the thread that drives
// the run, under the model's lock; the range and frontier updates run inside the solution
// factory's processing of an evaluated solution, under the factory's lock, and the phase
// switch inside the reference set's restart. A background search must not call it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "search/CVantorelSolution.h"
#include "search/FrontierHooks.h"

namespace vantorel {

class CVantorelFrontierMultiObjective;
class CVantorelSingleObjective;
class MultiObjectiveComponents;
class MultiObjectiveGapFinder;
class Solution;
class VantorelDefinition;

class FrontierMultiObjective : public FrontierHooks {
 public:
  using SolutionList = std::vector<std::shared_ptr<Solution>>;

  // Orders solutions by one member objective from its worst value to its best: the total order
  // of doubles (-0.0 before +0.0, NaN after every number), reversed for a minimising member. A
  // value that cannot be read counts as 0.0.
  class ObjectiveComparator {
   public:
    explicit ObjectiveComparator(const CVantorelSingleObjective& objective) : m_obj(&objective) {}
    std::int32_t compare(const Solution& a, const Solution& b) const;
    // The sort's form: each solution's value read on its own (0.0 when it cannot be read), so
    // that the order stays a strict weak order even when a read fails.
    bool operator()(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b) const;

   private:
    const CVantorelSingleObjective* m_obj;
  };

  explicit FrontierMultiObjective(CVantorelFrontierMultiObjective& objective);
  ~FrontierMultiObjective() override;

  // ---- values (FrontierMultiObjective.cpp)

  // Stores the solution's frontier value for the current phase as its value of the frontier
  // objective, attaching the components record in single-objective and gap phases.
  void calculateObjective(VantorelDefinition& definition, Solution& solution) override;
  void recalculateObjective(VantorelDefinition& definition, Solution& solution) override {
    calculateObjective(definition, solution);
  }
  // Widens minObjs/maxObjs with the solution, feasible or not; when the small coefficient
  // drops, the evaluated store recalculates its feasible solutions.
  void updateObjectiveRanges(VantorelDefinition& definition, Solution& solution) override;
  // Offers a feasible solution to the pattern frontier: refused when a listed solution
  // dominates it; otherwise every listed solution it dominates goes and it is appended.
  void updateUndominated(const std::shared_ptr<Solution>& solution) override;
  std::vector<CVantorelSolution> getPatternFrontier() const override {
    return translatePatterFrontier(undominated);
  }
  // Empties the pattern frontier and drops the gap finder with its target and tabu pairs.
  void releaseSolutions() override;

  // Whether a listed solution has this solution's evaluation number.
  bool isOnPatternFrontier(const Solution& solution) const;
  // One accessor per listed solution, in list order.
  static std::vector<CVantorelSolution> translatePatterFrontier(const SolutionList& list);
  // maxObjs[i] - minObjs[i], each read as -1.0 past its array's end.
  double getObjectiveRange(std::int32_t index) const;
  // (value - minObjs[i]) / r with r = maxObjs[i] - minObjs[i] (each read as -1.0 past its
  // array's end) when r > 0 or r is NaN; 0.5 otherwise.
  double normalisedValue(std::int32_t index, double value) const;
  // 0 on the pattern frontier; otherwise the normalised shortfall to the nearest dominating
  // frontier member (+/-infinity or NaN for an infeasible solution).
  double calculateDominance(VantorelDefinition& definition, Solution& solution);
  // Whether no listed solution dominates the solution; when some do, reference receives the
  // values of the nearest. Rebuilds the cached frontier ranges first when they are stale.
  bool isUndominated(Solution& solution, std::vector<double>& reference);
  // The gap phase's components, attached to the solution (not attached, and all zero, before
  // the first range update).
  std::shared_ptr<MultiObjectiveComponents> calculateComponents(VantorelDefinition& definition,
                                                                Solution& solution);
  // The single-objective phase's components: the raw member values, attached.
  std::shared_ptr<MultiObjectiveComponents> initialPhaseComponents(VantorelDefinition& definition,
                                                                   Solution& solution);
  // 10^-(ceil(log10 P) + 3) with P the product of max(1, range) over the members; stored
  // (returning true) only when below the current coefficient.
  bool adjustObjectiveCoefficient(const std::vector<double>& min, const std::vector<double>& max);
  // Widens the arrays with the solution's member values; true when a bound moved.
  static bool updateObjRanges(const CVantorelFrontierMultiObjective& objective, std::vector<double>& min,
                              std::vector<double>& max, const Solution& solution);
  // n entries of +infinity (minimum side) or -infinity.
  static std::vector<double> initializeObjRange(const CVantorelFrontierMultiObjective& objective,
                                                bool minimumSide);
  // The value of member j of the solution.
  double memberValue(std::int32_t j, const Solution& solution) const;
  // Whether a dominates b: worse in no member, strictly better in at least one.
  bool dominates(const Solution& a, const Solution& b) const;

  // ---- schedule (FrontierMultiObjectiveSchedule.cpp)

  void initialize(VantorelDefinition& definition) override;
  void checkPhaseBudget(VantorelDefinition& definition) override;
  void enterDominancePhase(VantorelDefinition& definition) override;
  void multiObjectivePhaseSwitch(VantorelDefinition& definition, std::int32_t count) override;
  void updatePrecisionForMultiobjective(VantorelDefinition& definition);
  void initializeSingleObjSearch(VantorelDefinition& definition, std::int32_t count);
  void multiObjectiveGapSearch(VantorelDefinition& definition, std::int32_t member);
  void initializeGapSearch(VantorelDefinition& definition);

  // The number of members.
  std::int32_t numberOfMembers() const;

  CVantorelFrontierMultiObjective& multiObj;
  SolutionList undominated;
  std::unique_ptr<MultiObjectiveGapFinder> multiobjGapFinder;
  // Created at the first range update (hasObjRanges tells whether they exist).
  std::vector<double> minObjs;
  std::vector<double> maxObjs;
  bool hasObjRanges = false;
  std::vector<std::pair<double, double>> undominatedObjRanges;
  bool validUndominatedObjRanges = false;
  double smallObjectiveCoefficient = 1e-6;
  std::int32_t multiobjPhase = 0;
  std::int32_t multiobj_phaseStartingIteration = -1;
  std::int32_t iterationsPerPhase = 0;
  std::int32_t phaseReset = 0;
  std::int32_t numberOfPhaseSwitches = 0;
  std::int32_t multiobjCyclesCompleted = 0;
  bool multiobj_addNewUnevaluated = true;
  bool anyObjHasGoals = false;

 private:
  // The sum over the members whose cached frontier range width w is not 0 of
  // (value - reference) / w for a minimising member and (reference - value) / w otherwise.
  double directedShortfall(const Solution& solution, const std::vector<double>& reference) const;
};

// The frontier engine of the definition's objective, or none when the objective is not the
// frontier multi-objective.
FrontierMultiObjective* frontierOf(const VantorelDefinition& definition);

}  // namespace vantorel
