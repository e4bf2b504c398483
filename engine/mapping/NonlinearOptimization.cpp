// The nested search on the nonlinear input requirements: its claim on the outer type, the
// nested model built from the outer one, its objective, and the hand-back of its best
// solution.
#include "mapping/NonlinearOptimization.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <utility>

#include "model/CVantorelConstraint.h"
#include "model/CVantorelException.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/UserModelData.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// Variables whose current range is below this normalise by 1.0.
constexpr double kSmallestRange = 0.00001;

bool isOrSelector(const CVantorelVariable& v) {
  return v.isOrSelector();
}

// The outer run's best evaluated solution, read under the store's own lock; none before the
// run's stores exist.
std::shared_ptr<Solution> outerBest(const VantorelDefinition& definition) {
  if (!definition.queueEvaluated) return nullptr;
  return definition.queueEvaluated->getBestSolution();
}

}  // namespace

NestedSearchClaim::NestedSearchClaim(VantorelDefinition& definition,
                                     VantorelDefinition::OptimizationType type)
    : definition_(definition) {
  auto expected = VantorelDefinition::OptimizationType::STANDARD;
  // The exchange succeeds only from STANDARD. When another search holds the type, the exchange
  // leaves it unchanged and held_ is false.
  held_ = definition_.optimizationType.compare_exchange_strong(expected, type);
}

void NestedSearchClaim::release() {
  // A claim that was never obtained must not write STANDARD, or it would end the claim of the
  // search that does hold the type. Clearing held_ makes the destructor's later call harmless
  // after an explicit release.
  if (!held_) return;
  held_ = false;
  definition_.optimizationType.store(VantorelDefinition::OptimizationType::STANDARD);
}

NonlinearOptimization::NonlinearOptimization(VantorelDefinition& definition, Solution& solution,
                                             std::shared_ptr<CVantorelSearchParameters> parameters)
    : outer_(definition), claim_(definition, VantorelDefinition::OptimizationType::INNER_NONLINEAR) {
  // Without the claim, or without the model lists of a run the driver prepared (a definition
  // built by hand has none), there is nothing to nest.
  if (!claim_.held() || definition.userModel == nullptr || !parameters) {
    // Gives the type back at once instead of keeping it for the life of an object that has no
    // nested run. The members stay at their defaults, and improveSolutions returns false on the
    // null optimization.
    claim_.release();
    return;
  }
  // A failure from here on destroys the members built so far; the claim then gives the type
  // back.
  CVantorelSearchParameters& nestedParameters = *parameters;
  // The parameters pointer may be empty after this move, which is why the reference was taken
  // first: the iteration limits are still read through it below.
  optimization = std::make_unique<Optimization>(this, std::move(parameters));
  origSolution = &solution;
  buildModel(*definition.userModel);
  // Has to follow buildModel, which sets modelData. Before that getNormVarVals returns an empty
  // vector, and getDistance would later raise -10000 because the lengths differ.
  normOrigVarVals = getNormVarVals(solution);
  // With each normalised value between 0 and 1, two points differ by at most 1 per coordinate, so
  // the square root of the variable count bounds their distance: 9 variables give 3. Evaluate uses
  // this as the offset for candidates that break a requirement.
  maxDistanceBetweenTwoSolutions = std::sqrt(static_cast<double>(definition.allVariables.size()));
  suggestFrom(solution);
  const std::shared_ptr<Solution> best = outerBest(definition);
  VantorelDefinition& nested = *optimization->vantorelDef;
  // With a feasible outer best the nested run starts from two suggestions, the candidate and that
  // best solution, and takes its own iteration limit and AUTOSTOPCYCLES of 1. Without one, the
  // candidate is the only suggestion.
  if (best && best->isFeasible()) {
    nested.numberOfIterations = nestedParameters.NONLINEAR_FEAS_MAX_ITER;
    nestedParameters.AUTOSTOPCYCLES = 1;
    suggestFrom(*best);
  } else {
    nested.numberOfIterations = nestedParameters.NONLINEAR_INFEAS_MAX_ITER;
  }
}

NonlinearOptimization::~NonlinearOptimization() = default;

void NonlinearOptimization::suggestFrom(const Solution& source) {
  CVantorelSolution suggestion = optimization->createSolution();
  for (const auto& variable : outer_.allVariables) {
    // Or-selectors keep whatever value createSolution gave them. Other values are copied by id,
    // and an id outside either array is passed over.
    if (isOrSelector(*variable)) continue;
    const auto at = static_cast<std::size_t>(variable->id);
    if (at < suggestion.solution->varValues.size() && at < source.varValues.size())
      suggestion.solution->varValues[at] = source.varValues[at];
  }
  optimization->addSuggestedSolution(suggestion, false, false);
}

void NonlinearOptimization::buildModel(UserModelData& data) {
  // Only the address is kept, and getNormVarVals reads through it on every Evaluate, so the model
  // data must outlive this object.
  modelData = &data;
  for (const auto& variable : data.variables) optimization->addVariable(variable);
  for (const auto& constraint : data.constraints) optimization->addConstraint(constraint);
  for (const auto& text : data.stringConstraints) {
    // Text constraints get new objects, while the variables, constraints and requirements around
    // them are handed over as the outer model's own shared objects.
    optimization->addConstraint(
        std::make_shared<CVantorelStringConstraint>(text->name, text->equation, text->isSoft));
  }
  for (const auto& requirement : data.requirements) optimization->addRequirement(requirement);
  nonlinearObjective = std::make_shared<CVantorelUserControlledObjective>("", true);
  optimization->addObjective(nonlinearObjective);
}

bool NonlinearOptimization::improveSolutions() {
  if (!optimization) return false;
  // The type is STANDARD again when this ends, with a result or with an error.
  struct GiveBack {
    NestedSearchClaim& claim;
    ~GiveBack() { claim.release(); }
  } giveBack{claim_};
  optimization->optimize();
  const std::optional<CVantorelSolution> best = optimization->getNthBestSolution(1);
  InternalStats& stats = outer_.internalStats;
  if (best && best->solution && bestSolutionIsFeasible(*best->solution)) {
    // Values are matched by id, so a variable must have the same id in the nested and the outer
    // definition. The candidate is written only here, after the outer check has passed; a failed
    // search leaves it unchanged.
    for (const auto& variable : optimization->vantorelDef->allVariables) {
      const auto at = static_cast<std::size_t>(variable->id);
      if (at < origSolution->varValues.size() && at < best->solution->varValues.size())
        origSolution->varValues[at] = best->solution->varValues[at];
    }
    ++stats.nonLinearSuccess;
    return true;
  }
  // The test uses the count this increment returned, not a second read. With no success so far,
  // failure 499 returns false and failure 500 throws; a single recorded success rules the
  // exception out for good while the counters stand.
  const std::int32_t failures = ++stats.nonLinearFailure;
  if (stats.nonLinearSuccess.load() == 0 && failures >= kFailuresBeforeInfeasible) {
    throw CVantorelException(-1201,
                             "No feasible solutions can be found for the nonlinear input constraints.");
  }
  return false;
}

void NonlinearOptimization::Evaluate(const CVantorelSolution& candidate) {
  try {
    Solution& s = *candidate.solution;
    const double deviation = getSumAbsoluteDeviation(s);
    // The offset ranks candidates in two tiers, lower being better. With 4 variables it is 2, so a
    // deviation of 0.1 scores 2.1, while a candidate meeting the requirements scores its distance,
    // at most 2 for values within their ranges. Once the requirements hold, only closeness to the
    // original point counts.
    const double value = deviation > 0.0 ? deviation + maxDistanceBetweenTwoSolutions
                                         : getDistance(normOrigVarVals, getNormVarVals(s));
    s.setObjectiveValue(*nonlinearObjective, value);
  } catch (const std::exception& e) {
    std::cerr << "NonlinearOptimization::Evaluate: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "NonlinearOptimization::Evaluate: unknown failure\n";
  }
}

bool NonlinearOptimization::bestSolutionIsFeasible(const Solution& s) const {
  // The outer definition's own text constraints, compiled by its set-up. The copies in the
  // model data are never compiled and would accept every solution.
  for (const auto& text : outer_.constraintStrings) {
    // The first refusal decides. Without text constraints the loop is empty and the solution is
    // accepted.
    if (!text->isFeasible(s, true)) return false;
  }
  return true;
}

std::vector<double> NonlinearOptimization::getNormVarVals(const Solution& s) const {
  std::vector<double> normalised;
  if (modelData == nullptr) return normalised;
  normalised.reserve(modelData->decisionVariables.size());
  for (const auto& variable : modelData->decisionVariables) {
    const auto at = static_cast<std::size_t>(variable->id);
    // An id beyond the array gives NaN rather than a read out of bounds. The entry keeps its
    // place, so the vectors being compared stay equally long, and the NaN carries through to the
    // distance.
    const double value = at < s.varValues.size() ? s.varValues[at] : std::numeric_limits<double>::quiet_NaN();
    normalised.push_back(normalizeVariable(*variable, value));
  }
  return normalised;
}

double NonlinearOptimization::normalizeVariable(const CVantorelVariable& v, double value) {
  double range = v.GetUpperBound() - v.GetLowerBound();
  // Avoids dividing by zero or a tiny range for a variable that is practically fixed; its result
  // is then the plain offset from the lower bound. Otherwise bounds 10 and 30 map the value 15 to
  // 0.25.
  if (range < kSmallestRange) range = 1.0;
  return (value - v.GetLowerBound()) / range;
}

double NonlinearOptimization::getDistance(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size())
    throw CVantorelException(-10000, "Parameter v1 and v2 need to be the same length");
  double sum = 0.0;
  // Differences of 0.3 and 0.4 give 0.5; two empty vectors give 0.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = a[i] - b[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

double NonlinearOptimization::getSumAbsoluteDeviation(Solution& s) {
  VantorelDefinition& nested = *s.vantorelDef;
  for (const auto& text : nested.constraintStrings) {
    // Equations that carry requirements are solved against s before any deviation is summed.
    if (!text->getAllRequirements().empty()) text->solveEquation(s);
  }
  double sum = 0.0;
  for (const auto& requirement : nested.requirements) {
    // Requirements with user variables, soft ones and ones not penalised add nothing, so a
    // candidate may miss them and still be scored by distance.
    if (requirement->hasUserVariables || requirement->isSoft || !requirement->isPenalized) continue;
    sum += s.getAbsoluteDeviation(*requirement, requirement->lowerBound, requirement->upperBound);
  }
  for (const auto& orRequirement : nested.orRequirements) {
    if (orRequirement->hasUserVariables()) continue;
    double smallest = std::numeric_limits<double>::max();
    for (const auto& member : orRequirement->requirements) {
      // One met member is enough for an or-requirement, so only the smallest deviation counts:
      // members off by 4 and 1.5 add 1.5, and a member at 0 makes the whole group add 0.
      smallest = nanMin(smallest, s.getAbsoluteDeviation(*member, member->lowerBound, member->upperBound));
    }
    sum += smallest;
  }
  return sum;
}

}  // namespace vantorel
