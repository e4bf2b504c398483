// MultiObjectiveGapFinder: chooses the target of a gap-search phase of the frontier search, a
// pair of neighbouring pattern-frontier solutions with the largest normalised gap that is not
// tabu (pairs inside the members' goal ranges first), or a random pair when no gap qualifies;
// and turns the pair into one target value per member for the gap components. Recent pairs
// stay tabu for a while, so that successive gap phases look at different gaps.
//
// The caller sorts the frontier's list worst first on one member before selectNextGap.
//
// Threads: no lock of its own, and none is needed: it runs inside the reference set's restart
// and the frontier value computation, on the thread that drives the run under the model's
// lock. A background search must not call it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantorel {

class CVantorelFrontierMultiObjective;
class FrontierMultiObjective;
class Solution;
class VantorelDefinition;

class MultiObjectiveGapFinder {
 public:
  using SolutionList = std::vector<std::shared_ptr<Solution>>;

  // Orders two solutions member by member from each member's worst value to its best (the
  // total order of doubles, NaN after every number, reversed for a minimising member), then by
  // evaluation number; 0 when a value cannot be read.
  class MultiObjectiveComparator {
   public:
    explicit MultiObjectiveComparator(const CVantorelFrontierMultiObjective& objective)
        : multiObj(&objective) {}
    std::int32_t compare(const Solution& a, const Solution& b) const;

   private:
    const CVantorelFrontierMultiObjective* multiObj;
  };

  MultiObjectiveGapFinder(FrontierMultiObjective& frontier, VantorelDefinition& definition,
                          CVantorelFrontierMultiObjective& objective);

  // The next target pair (the member index is not used).
  void selectNextGap(std::int32_t member);
  // The target value of member i: the location weight times the sum of the pair's normalised
  // values; 0.0 without a target.
  double calculateTarget(std::int32_t i) const;
  // Drops the oldest tabu pairs while twice their number reaches the frontier's size or their
  // number reaches MULTI_MAXTABU.
  void shortenTabu();
  // Every member gets weight (1 - w) / (n - 1), the one at index gets w.
  void setMultiObjectiveTarget(std::int32_t index, double w);
  void selectTargetWithLargestGap();
  // Two draws of positions (possibly equal), not tested against the tabu list.
  void selectRandomGap();
  // Whether the neighbour pair matches a tabu pair within 1% of each member's range.
  bool isTabu(const Solution& a, const Solution& b) const;
  // The members whose value lies within their goal range (bounds included).
  static std::int32_t countWithinGoalRange(const CVantorelFrontierMultiObjective& objective,
                                           const Solution& solution);
  static SolutionList newList(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b);
  // The pair in comparator order becomes the target and joins the tabu lists.
  void setTarget(SolutionList pair);
  void addTabu();
  // "multiobjective gap: " and the target list's text.
  std::string toString() const;

  CVantorelFrontierMultiObjective& objective;
  FrontierMultiObjective& frontier;
  VantorelDefinition& vantorelDef;
  MultiObjectiveComparator solutionComparator;
  SolutionList m_vTargetUndominated;
  std::vector<double> multiobj_targetLocation;
  SolutionList m_vTabu1Undominated;
  SolutionList m_vTabu2Undominated;

 private:
  std::int32_t numberOfMembers() const;
  double memberValue(std::int32_t j, const Solution& solution) const;
};

}  // namespace vantorel
