// The gap finder of the frontier search: tabu list, largest-gap and random choice, targets.
#include "generators/MultiObjectiveGapFinder.h"

#include <cmath>

#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/FrontierMultiObjective.h"
#include "model/CVantorelException.h"
#include "model/CVantorelSingleObjective.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Ranges below this count as 1 when a gap is normalised.
constexpr double kSmallestGapRange = 0.0001;
// The share of a member's range within which a pair matches a tabu pair.
constexpr double kTabuTolerance = 0.01;

// Whether x lies outside [centre - tolerance, centre + tolerance]; a NaN never excludes.
bool outside(double x, double centre, double tolerance) {
  return x < centre - tolerance || x > centre + tolerance;
}

}  // namespace

// Keeps references to all three arguments, and the comparator keeps a pointer to the objective, so
// they must outlive the finder.
MultiObjectiveGapFinder::MultiObjectiveGapFinder(FrontierMultiObjective& frontierEngine,
                                                 VantorelDefinition& definition,
                                                 CVantorelFrontierMultiObjective& frontierObjective)
    : objective(frontierObjective),
      frontier(frontierEngine),
      vantorelDef(definition),
      solutionComparator(frontierObjective) {}

std::int32_t MultiObjectiveGapFinder::numberOfMembers() const {
  return static_cast<std::int32_t>(objective.objectives.size());
}

double MultiObjectiveGapFinder::memberValue(std::int32_t j, const Solution& solution) const {
  return solution.getObjectiveValue(*objective.GetObjectiveAt(j));
}

// Old tabu pairs are dropped first, so they can be chosen again in this very call. The target is
// cleared so that an empty list after the search means no gap qualified, which triggers the random
// choice.
void MultiObjectiveGapFinder::selectNextGap(std::int32_t /*member*/) {
  shortenTabu();
  m_vTargetUndominated.clear();
  // A weight of 1/n at index 0 leaves 1/n for each other member as well, so all members weigh the
  // same.
  setMultiObjectiveTarget(0, 1.0 / static_cast<double>(numberOfMembers()));
  selectTargetWithLargestGap();
  if (m_vTargetUndominated.empty()) selectRandomGap();
}

void MultiObjectiveGapFinder::shortenTabu() {
  const double maxTabu = vantorelDef.searchParams->MULTI_MAXTABU;
  const std::size_t frontierSize = frontier.undominated.size();
  // With 10 frontier solutions, 5 tabu pairs lose one (2 * 5 >= 10) and 4 stay. An empty frontier
  // empties the lists.
  while (!m_vTabu1Undominated.empty() && (2 * m_vTabu1Undominated.size() >= frontierSize ||
                                          static_cast<double>(m_vTabu1Undominated.size()) >= maxTabu)) {
    // Both lists lose their front entry together, since entry t of one belongs to entry t of the
    // other.
    m_vTabu1Undominated.erase(m_vTabu1Undominated.begin());
    m_vTabu2Undominated.erase(m_vTabu2Undominated.begin());
  }
}

// The weights sum to 1: with three members and w = 0.5 the other two get 0.25 each. Below two
// members the weights stay as they are, which also avoids dividing by zero.
void MultiObjectiveGapFinder::setMultiObjectiveTarget(std::int32_t index, double w) {
  const std::int32_t n = numberOfMembers();
  if (multiobj_targetLocation.size() != static_cast<std::size_t>(n))
    multiobj_targetLocation.assign(static_cast<std::size_t>(n), 0.0);
  if (n < 2) return;
  const double other = (1.0 - w) / static_cast<double>(n - 1);
  for (std::int32_t j = 0; j < n; ++j)
    multiobj_targetLocation[static_cast<std::size_t>(j)] = j == index ? w : other;
}

void MultiObjectiveGapFinder::selectTargetWithLargestGap() {
  const SolutionList& list = frontier.undominated;
  const std::int32_t n = numberOfMembers();
  // A pair qualifies when at least one of its solutions has threshold or more members in their
  // goal range. The first level that yields a gap ends the search, so a small gap there beats a
  // larger one further down; at 0 the goal ranges no longer exclude a pair.
  for (std::int32_t threshold = n; threshold >= 0; --threshold) {
    std::size_t best = 0;
    bool found = false;
    double bestGap = 0.0;
    // Written as i + 1 < size so that an empty list does not wrap around below zero.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
      const Solution& a = *list[i];
      const Solution& b = *list[i + 1];
      if (isTabu(a, b)) continue;
      if (countWithinGoalRange(objective, a) < threshold && countWithinGoalRange(objective, b) < threshold)
        continue;
      double gap = 0.0;
      for (std::int32_t j = 0; j < n; ++j) {
        const double range = frontier.getObjectiveRange(j);
        const double r = range < kSmallestGapRange ? 1.0 : range;
        // Dividing by the range makes members of different scale comparable: values 10 and 35 over
        // a range of 50 add 0.5.
        gap += std::fabs(memberValue(j, a) - memberValue(j, b)) / r;
      }
      // The strict test keeps the first of equal gaps and passes over pairs with identical values
      // or a NaN gap.
      if (gap > bestGap) {
        bestGap = gap;
        best = i;
        found = true;
      }
    }
    if (found) {
      setTarget(newList(list[best], list[best + 1]));
      return;
    }
  }
}

void MultiObjectiveGapFinder::selectRandomGap() {
  const SolutionList& list = frontier.undominated;
  // Without this return the upper bound of the draws would be -1. A single solution is paired with
  // itself.
  if (list.empty()) return;
  const std::int32_t last = static_cast<std::int32_t>(list.size()) - 1;
  const std::int32_t i = vantorelDef.numberEngine.discreteUniform(0, last);
  const std::int32_t j = vantorelDef.numberEngine.discreteUniform(0, last);
  setTarget(newList(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]));
}

bool MultiObjectiveGapFinder::isTabu(const Solution& a, const Solution& b) const {
  // Puts the pair in the same order setTarget stored it in, so a and b may come either way round.
  const bool swap = solutionComparator.compare(a, b) >= 1;
  const Solution& q = swap ? b : a;
  const Solution& p = swap ? a : b;
  const std::int32_t n = numberOfMembers();
  for (std::size_t t = 0; t < m_vTabu1Undominated.size() && t < m_vTabu2Undominated.size(); ++t) {
    const Solution& t1 = *m_vTabu1Undominated[t];
    const Solution& t2 = *m_vTabu2Undominated[t];
    bool match = true;
    for (std::int32_t j = 0; j < n && match; ++j) {
      // Matching goes by value, not identity, so new solutions close to an old pair are tabu too.
      // A range of 200 allows 2 either way; a range of 0 demands equal values.
      const double tolerance = kTabuTolerance * frontier.getObjectiveRange(j);
      if (outside(memberValue(j, q), memberValue(j, t1), tolerance) ||
          outside(memberValue(j, p), memberValue(j, t2), tolerance))
        match = false;
    }
    if (match) return true;
  }
  return false;
}

std::int32_t MultiObjectiveGapFinder::countWithinGoalRange(const CVantorelFrontierMultiObjective& objective,
                                                           const Solution& solution) {
  std::int32_t count = 0;
  for (const auto& member : objective.objectives) {
    const double v = solution.getObjectiveValue(*member);
    // A NaN fails both comparisons and is not counted.
    if (member->minGoal <= v && v <= member->maxGoal) ++count;
  }
  return count;
}

MultiObjectiveGapFinder::SolutionList MultiObjectiveGapFinder::newList(const std::shared_ptr<Solution>& a,
                                                                       const std::shared_ptr<Solution>& b) {
  return {a, b};
}

void MultiObjectiveGapFinder::setTarget(SolutionList pair) {
  // A two-element list: one comparison decides its order (a tie keeps it).
  if (pair.size() == 2 && solutionComparator.compare(*pair[1], *pair[0]) < 0) std::swap(pair[0], pair[1]);
  // This appends, so the target must be empty beforehand for addTabu to record the new pair;
  // selectNextGap clears it.
  for (auto& solution : pair) m_vTargetUndominated.push_back(std::move(solution));
  addTabu();
}

// The shared pointers keep a tabu solution alive even after it leaves the frontier.
void MultiObjectiveGapFinder::addTabu() {
  if (m_vTargetUndominated.size() < 2) return;
  m_vTabu1Undominated.push_back(m_vTargetUndominated[0]);
  m_vTabu2Undominated.push_back(m_vTargetUndominated[1]);
}

// With two equally weighted members, normalised values 0.2 and 0.6 give 0.5 * 0.8 = 0.4, their
// midpoint. The index check covers the weight alone; the member's value is read before it.
double MultiObjectiveGapFinder::calculateTarget(std::int32_t i) const {
  if (m_vTargetUndominated.empty()) return 0.0;
  double sum = 0.0;
  for (const auto& solution : m_vTargetUndominated)
    sum += frontier.normalisedValue(i, memberValue(i, *solution));
  const bool located = i >= 0 && static_cast<std::size_t>(i) < multiobj_targetLocation.size();
  return sum * (located ? multiobj_targetLocation[static_cast<std::size_t>(i)] : 0.0);
}

// Solutions 4 and 9 give "multiobjective gap: [solution 4, solution 9]"; no target gives empty
// brackets.
std::string MultiObjectiveGapFinder::toString() const {
  std::string text = "multiobjective gap: [";
  for (std::size_t k = 0; k < m_vTargetUndominated.size(); ++k) {
    if (k > 0) text += ", ";
    text += "solution " + std::to_string(m_vTargetUndominated[k]->iteration);
  }
  return text + "]";
}

std::int32_t MultiObjectiveGapFinder::MultiObjectiveComparator::compare(const Solution& a,
                                                                        const Solution& b) const {
  try {
    for (const auto& member : multiObj->objectives) {
      std::int32_t c = totalCompare(a.getObjectiveValue(*member), b.getObjectiveValue(*member));
      // The sign flip puts the worse value first in either direction: when minimising, 5 comes
      // before 3.
      if (member->isMinimize) c = -c;
      if (c != 0) return c;
    }
  } catch (const CVantorelException&) {
    // An unreadable value counts as a tie, so setTarget then keeps the pair's order.
    return 0;
  }
  if (a.iteration < b.iteration) return -1;
  if (a.iteration > b.iteration) return 1;
  return 0;
}

}  // namespace vantorel
