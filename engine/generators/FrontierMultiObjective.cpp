// The frontier engine's values: the frontier value of each phase, the gap components, the
// member ranges with the small coefficient, the pattern frontier and the dominance score.
#include "generators/FrontierMultiObjective.h"

#include <array>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "generators/CVantorelFrontierMultiObjective.h"
#include "generators/MultiObjectiveComponents.h"
#include "generators/MultiObjectiveGapFinder.h"
#include "model/CVantorelSingleObjective.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Also the seed of the running minima and maxima below: any ordinary value is below +infinity and
// above -infinity, so the first value seen replaces both.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The powers of ten that doubles hold exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int32_t kLargestExactPower = 22;
// Past this exponent 10^k is +infinity and its inverse 0, so the search for the exponent of a
// product ends there whatever the product is.
constexpr std::int32_t kLargestExponent = 330;

// 10^k from the exact table, beyond it by products of exact powers (each rounded once).
double powerOfTen(std::int32_t k) {
  // k must not be negative, since what remains of it indexes the table. Example: k = 30 takes one
  // turn of the loop, leaving p = 1e22 and k = 8, and returns 1e22 * 1e8.
  double p = 1.0;
  while (k > kLargestExactPower) {
    p *= kExactPowersOfTen[kLargestExactPower];
    k -= kLargestExactPower;
  }
  return p * kExactPowersOfTen[static_cast<std::size_t>(k)];
}

// 1 / 10^k; exactly the nearest double to 10^-k for k up to 22.
double inversePowerOfTen(std::int32_t k) {
  // Divides step by step rather than inverting powerOfTen(k). For k = 25 this is 1 / 1e22 / 1e3;
  // for k up to 22 there is a single division, hence a single rounding.
  double c = 1.0;
  while (k > kLargestExactPower) {
    c /= kExactPowersOfTen[kLargestExactPower];
    k -= kLargestExactPower;
  }
  return c / kExactPowersOfTen[static_cast<std::size_t>(k)];
}

// The smallest k >= 0 with 10^k >= p (p >= 1): ceil(log10 p), found by comparison with exact
// powers, so that p = 1000 gives 3 and the first value above 1000 gives 4.
std::int32_t decimalExponentAbove(double p) {
  // k stops at kLargestExponent even for an infinite product, for which powerOfTen(k) < p would
  // otherwise hold until the power itself became infinite.
  std::int32_t k = 0;
  while (k < kLargestExponent && powerOfTen(k) < p) ++k;
  return k;
}

// Bounds-checked read: a negative index or one past the end gives `missing`, so range queries work
// before the range vectors have been filled.
double entryOr(const std::vector<double>& values, std::int32_t i, double missing) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)]
                                                               : missing;
}

}  // namespace

FrontierMultiObjective::FrontierMultiObjective(CVantorelFrontierMultiObjective& objective)
    : multiObj(objective) {}

FrontierMultiObjective::~FrontierMultiObjective() = default;

std::int32_t FrontierMultiObjective::numberOfMembers() const {
  return static_cast<std::int32_t>(multiObj.objectives.size());
}

// The index is not checked here; callers keep j below numberOfMembers().
double FrontierMultiObjective::memberValue(std::int32_t j, const Solution& solution) const {
  return solution.getObjectiveValue(*multiObj.GetObjectiveAt(j));
}

// Pareto dominance, each member compared in its own direction: a must be no worse in every member
// and strictly better in at least one. Two solutions with equal values therefore do not dominate
// each other. A NaN fails both comparisons, so that member neither blocks nor supports dominance.
bool FrontierMultiObjective::dominates(const Solution& a, const Solution& b) const {
  const std::int32_t n = numberOfMembers();
  bool better = false;
  for (std::int32_t j = 0; j < n; ++j) {
    const bool minimize = multiObj.GetObjectiveAt(j)->isMinimize;
    const double va = memberValue(j, a);
    const double vb = memberValue(j, b);
    if (minimize ? vb < va : vb > va) return false;
    if (minimize ? va < vb : va > vb) better = true;
  }
  return better;
}

// The phase picks the formula: a negative phase gives the dominance score, phases 0 to n - 1
// optimise one member each, and later phases combine the gap components. The phase and the small
// coefficient are shared state, so the same solution gets another value once either changes.
void FrontierMultiObjective::calculateObjective(VantorelDefinition& definition, Solution& solution) {
  const std::int32_t n = numberOfMembers();
  const std::int32_t p = multiobjPhase;
  double value = 0.0;
  if (p < 0) {
    value = calculateDominance(definition, solution);
  } else if (p < n) {
    // Member p counts fully and the others only through the small coefficient, mostly to separate
    // solutions close in member p. A member whose direction differs from the overall objective's
    // is negated, so that improving it moves the sum the right way.
    for (std::int32_t j = 0; j < n; ++j) {
      const double sign = multiObj.GetObjectiveAt(j)->isMinimize == multiObj.isMinimize ? 1.0 : -1.0;
      const double weight = j == p ? 1.0 : smallObjectiveCoefficient;
      value += sign * weight * memberValue(j, solution);
    }
    initialPhaseComponents(definition, solution);
  } else {
    // Example with a = (0.75, 0.4) and targets (0.5, 0.5): zb = 0.575, za = 0.8 and t = 1, giving
    // 0.575 + 100 * 0.8 = 80.575. The factor 100 lets the worst ratio outweigh the plain weighted
    // sum.
    const std::shared_ptr<MultiObjectiveComponents> c = calculateComponents(definition, solution);
    double t = 0.0;
    for (const double target : c->targets) t += target;
    // The last three terms weigh nothing but are evaluated: a non-finite one makes the value NaN.
    value = c->zb + (t * 100.0) * c->za + 0.0 * c->cfx + 0.0 * c->z0 + 0.0 * c->dominance;
  }
  solution.setObjectiveValue(multiObj, value);
}

std::shared_ptr<MultiObjectiveComponents> FrontierMultiObjective::initialPhaseComponents(
    VantorelDefinition& /*definition*/, Solution& solution) {
  const std::int32_t n = numberOfMembers();
  auto record = std::make_shared<MultiObjectiveComponents>();
  record->phase = multiobjPhase;
  // Holds the raw member values here, whereas calculateComponents stores normalised ones in the
  // same field; the record's phase tells which kind a reader has.
  record->curObjs.resize(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j)
    record->curObjs[static_cast<std::size_t>(j)] = memberValue(j, solution);
  record->targets.assign(static_cast<std::size_t>(n), 0.0);
  record->numUndominated = static_cast<std::int32_t>(undominated.size());
  solution.multiObjComponents = record;
  return record;
}

std::shared_ptr<MultiObjectiveComponents> FrontierMultiObjective::calculateComponents(
    VantorelDefinition& definition, Solution& solution) {
  const std::int32_t n = numberOfMembers();
  const auto size = static_cast<std::size_t>(n);
  auto record = std::make_shared<MultiObjectiveComponents>();
  record->phase = multiobjPhase;
  record->numUndominated = static_cast<std::int32_t>(undominated.size());
  record->curObjs.assign(size, 0.0);
  record->targets.assign(size, 0.0);
  // Normalising needs observed ranges. Without them the record goes back with zero values and
  // targets and is not attached to the solution.
  if (!hasObjRanges) return record;
  double za = kInfinity;
  double zb = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double t = multiobjGapFinder ? multiobjGapFinder->calculateTarget(i) : 0.0;
    const double x = normalisedValue(i, memberValue(i, solution));
    const bool minimize = multiObj.GetObjectiveAt(i)->isMinimize;
    // Turned so that 1 is the best end of the observed range and 0 the worst, whatever the
    // member's direction. Example: a minimised member with range 10 to 30 and value 15 has x =
    // 0.25 and a = 0.75.
    const double a = minimize ? 1.0 - x : x;
    const double b = minimize ? 1.0 - t : t;
    record->curObjs[static_cast<std::size_t>(i)] = a;
    record->targets[static_cast<std::size_t>(i)] = b;
    zb += a * b;
    // A zero target has no ratio and is left out. za ends as the smallest ratio of value to
    // target, that of the member lagging furthest behind its target.
    if (b != 0.0) {
      const double ratio = a / b;
      if (ratio < za) za = ratio;
    }
  }
  double cfx = 0.0;
  double z0 = 0.0;
  for (std::size_t i = 0; i < size; ++i) {
    // How far the member exceeds the level za sets for it; about 0 for the member that determined
    // za. With a = (0.75, 0.4), targets (0.5, 0.5) and za = 0.8 the terms are 0.35 and 0, so cfx =
    // 0.35 and z0 = 0.175.
    const double shortfall = record->curObjs[i] - za * record->targets[i];
    cfx += shortfall;
    z0 += record->targets[i] * shortfall;
  }
  record->za = za;
  record->zb = zb;
  record->cfx = cfx;
  record->z0 = z0;
  record->dominance = calculateDominance(definition, solution);
  solution.multiObjComponents = record;
  return record;
}

std::vector<double> FrontierMultiObjective::initializeObjRange(
    const CVantorelFrontierMultiObjective& objective, bool minimumSide) {
  return std::vector<double>(objective.objectives.size(), minimumSide ? kInfinity : -kInfinity);
}

// Widens the ranges in place and tells whether either end moved. The two tests are independent
// because the first value must set both the maximum and the minimum. A NaN moves neither.
bool FrontierMultiObjective::updateObjRanges(const CVantorelFrontierMultiObjective& objective,
                                             std::vector<double>& min, std::vector<double>& max,
                                             const Solution& solution) {
  bool moved = false;
  const std::size_t n = objective.objectives.size();
  for (std::size_t i = 0; i < n && i < min.size() && i < max.size(); ++i) {
    const double v = solution.getObjectiveValue(*objective.objectives[i]);
    if (v > max[i]) {
      max[i] = v;
      moved = true;
    }
    if (v < min[i]) {
      min[i] = v;
      moved = true;
    }
  }
  return moved;
}

// The coefficient shrinks as the ranges grow, keeping the secondary members small beside the
// primary one. Ranges 50, 0.2 and 2000 count as 50, 1 and 2000: the product 100000 has exponent 5,
// and three more decimals give 1e-8. The coefficient never rises here; true means it fell.
bool FrontierMultiObjective::adjustObjectiveCoefficient(const std::vector<double>& min,
                                                        const std::vector<double>& max) {
  double product = 1.0;
  for (std::size_t i = 0; i < min.size() && i < max.size(); ++i) {
    const double range = max[i] - min[i];
    // A NaN range counts as 1, as max(1, NaN) reads it.
    product *= range > 1.0 ? range : 1.0;
  }
  const double c = inversePowerOfTen(decimalExponentAbove(product) + 3);
  if (c < smallObjectiveCoefficient) {
    smallObjectiveCoefficient = c;
    return true;
  }
  return false;
}

void FrontierMultiObjective::updateObjectiveRanges(VantorelDefinition& definition, Solution& solution) {
  if (!hasObjRanges) {
    minObjs = initializeObjRange(multiObj, true);
    maxObjs = initializeObjRange(multiObj, false);
    hasObjRanges = true;
  }
  if (!updateObjRanges(multiObj, minObjs, maxObjs, solution)) return;
  // A smaller coefficient changes the combined value of solutions scored earlier, so they are
  // recalculated to stay comparable with new ones. The ranges must be updated first, as the
  // coefficient is derived from them.
  if (adjustObjectiveCoefficient(minObjs, maxObjs) && definition.queueEvaluated)
    definition.queueEvaluated->recalculateFeasibleObjectives();
}

// Keeps the list mutually non-dominated and feasible. The solution is first tested against the
// whole list, so a rejected one removes nothing; only then are the entries it dominates dropped. A
// solution that ties with a listed one in every member is kept beside it.
void FrontierMultiObjective::updateUndominated(const std::shared_ptr<Solution>& solution) {
  Solution& s = *solution;
  if (!s.isFeasible()) return;
  for (const auto& listed : undominated) {
    if (dominates(*listed, s)) return;
  }
  // Walks backwards so that an erase shifts only entries already visited.
  for (std::size_t i = undominated.size(); i-- > 0;) {
    if (dominates(s, *undominated[i]))
      undominated.erase(undominated.begin() + static_cast<std::ptrdiff_t>(i));
  }
  undominated.push_back(solution);
  // The cached ranges may still include erased entries and lack the new one; isUndominated
  // rebuilds them on its next call.
  validUndominatedObjRanges = false;
}

// Drops the listed solutions and the gap finder, but keeps the phase, the observed ranges and the
// small coefficient.
void FrontierMultiObjective::releaseSolutions() {
  undominated.clear();
  multiobjGapFinder.reset();
  validUndominatedObjRanges = false;
}

// Solutions are matched by iteration number, not by address or values, so a distinct object with
// the same iteration counts as listed.
bool FrontierMultiObjective::isOnPatternFrontier(const Solution& solution) const {
  for (const auto& listed : undominated) {
    if (listed->iteration == solution.iteration) return true;
  }
  return false;
}

std::vector<CVantorelSolution> FrontierMultiObjective::translatePatterFrontier(const SolutionList& list) {
  std::vector<CVantorelSolution> records;
  records.reserve(list.size());
  for (const auto& solution : list) records.emplace_back(solution);
  return records;
}

// An index without entries gives -1 - (-1) = 0, which normalisedValue in turn reads as an empty
// range.
double FrontierMultiObjective::getObjectiveRange(std::int32_t index) const {
  return entryOr(maxObjs, index, -1.0) - entryOr(minObjs, index, -1.0);
}

double FrontierMultiObjective::normalisedValue(std::int32_t index, double value) const {
  const double lo = entryOr(minObjs, index, -1.0);
  const double r = entryOr(maxObjs, index, -1.0) - lo;
  // A zero or negative range has no scale to divide by and gives the midpoint 0.5. A NaN range is
  // let through on purpose, so that the result is NaN instead of a plausible 0.5.
  if (r > 0.0 || std::isnan(r)) return (value - lo) / r;
  return 0.5;
}

// Sums how much worse the solution is than the reference, each member scaled by its width over the
// undominated list. A minimised member with range 10 to 20, value 18 and reference 12 adds (18 -
// 12) / 10 = 0.6; a member better than the reference subtracts. Needs undominatedObjRanges filled
// by isUndominated.
double FrontierMultiObjective::directedShortfall(const Solution& solution,
                                                 const std::vector<double>& reference) const {
  const std::int32_t n = numberOfMembers();
  double sum = 0.0;
  for (std::int32_t j = 0; j < n; ++j) {
    const auto& range = undominatedObjRanges[static_cast<std::size_t>(j)];
    const double w = range.second - range.first;
    // All listed solutions agree in this member, so there is no width to scale by.
    if (w == 0.0) continue;
    const double v = memberValue(j, solution);
    const double r = reference[static_cast<std::size_t>(j)];
    sum += multiObj.GetObjectiveAt(j)->isMinimize ? (v - r) / w : (r - v) / w;
  }
  return sum;
}

// 0 for an undominated solution, otherwise its shortfall from the reference chosen by
// isUndominated. That call must come first: it also rebuilds the ranges the shortfall divides by.
double FrontierMultiObjective::calculateDominance(VantorelDefinition& /*definition*/, Solution& solution) {
  std::vector<double> reference(static_cast<std::size_t>(numberOfMembers()),
                                multiObj.isMinimize ? kInfinity : -kInfinity);
  if (isUndominated(solution, reference)) return 0.0;
  return directedShortfall(solution, reference);
}

// Besides the answer, leaves in `reference` the values of the closest dominating solution, the one
// with the smallest directed shortfall. An infeasible solution gets false with `reference`
// untouched.
bool FrontierMultiObjective::isUndominated(Solution& solution, std::vector<double>& reference) {
  const std::int32_t n = numberOfMembers();
  if (!validUndominatedObjRanges) {
    undominatedObjRanges.assign(static_cast<std::size_t>(n), {kInfinity, -kInfinity});
    for (const auto& listed : undominated) {
      // The cache stays invalid and is rebuilt at the next call.
      if (listed->iteration == solution.iteration) return true;
      for (std::int32_t j = 0; j < n; ++j) {
        auto& range = undominatedObjRanges[static_cast<std::size_t>(j)];
        const double v = memberValue(j, *listed);
        if (v < range.first) range.first = v;
        if (v > range.second) range.second = v;
      }
    }
    validUndominatedObjRanges = true;
  }
  if (!solution.isFeasible()) return false;
  bool result = true;
  double best = kInfinity;
  for (const auto& listed : undominated) {
    // A listed solution is undominated by the list's own rule, so the search can end at once.
    if (listed->iteration == solution.iteration) return true;
    if (!dominates(*listed, solution)) continue;
    std::vector<double> values(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) values[static_cast<std::size_t>(j)] = memberValue(j, *listed);
    const double d = directedShortfall(solution, values);
    result = false;
    if (d < best) {
      best = d;
      reference = values;
    }
  }
  return result;
}

// Returns a pointer the caller does not own. The null test must come before typeid, which throws
// std::bad_typeid on a dereferenced null pointer; the exact type match is what makes the
// static_cast valid.
FrontierMultiObjective* frontierOf(const VantorelDefinition& definition) {
  // The class is final, so the objective is one exactly when its dynamic type is that class:
  // the type test answers as dynamic_cast would, without its walk of the class hierarchy
  // (the steps of every combination ask).
  CVantorelObjective* objective = definition.objective.get();
  if (objective == nullptr || typeid(*objective) != typeid(CVantorelFrontierMultiObjective)) return nullptr;
  return static_cast<CVantorelFrontierMultiObjective*>(objective)->frontier.get();
}

}  // namespace vantorel
