// Combination: the pair loop, the linear and quadratic combinations, the rounded best and the
// permutation moves of the best. The boundary solutions are in CombinationBoundary.cpp.
#include "generators/Combination.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "generators/CrossOver.h"
#include "generators/FrontierMultiObjective.h"
#include "generators/Provenance.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CombinationGeneratorData.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/Timer.h"

namespace vantorel {

namespace {

// A design variable keeps the first parent's value below this draw.
constexpr double kDesignFirstParent = 0.667;
// The linear combinations' divisor, and the smaller one of pairs whose second member lies in
// the reference set's lower half.
constexpr std::int32_t kBlock = 3;
constexpr std::int32_t kLowerHalfBlock = 2;
// getVertex's degeneracy limits.
constexpr double kVertexTolerance = 1e-6;
// The stages of the rounded-values schedule: eighths of DEFAULTNUMSOLUTIONS from the first on,
// with the precision p of each (2, 1, 0, 2, 1, 0, 2 decimals).
constexpr std::int32_t kRoundingStages = 7;
constexpr double kRoundingPrecision[kRoundingStages] = {100.0, 10.0, 1.0, 100.0, 10.0, 1.0, 100.0};

const CVantorelTupleVariable* asTuple(const CVantorelVariable& variable) {
  return variableCast<CVantorelTupleVariable>(&variable);
}

bool isDesign(const CVantorelVariable& variable) {
  return variableCast<CVantorelDesignVariable>(&variable) != nullptr;
}

double valueOf(const Solution& s, const CVantorelVariable& variable) {
  return s.varValues[checkIndex("Variable", variable.id, s.varValues.size())];
}

// The stored vector that the solution's value of the tuple names (1-based, truncated).
const std::vector<double>& tupleOf(const Solution& s, const CVantorelTupleVariable& tuple) {
  const std::int64_t index = static_cast<std::int64_t>(toInt32(valueOf(s, tuple))) - 1;
  const std::vector<double>& components = tuple.tuples[checkIndex("Tuple", index, tuple.tuples.size())];
  if (components.size() < static_cast<std::size_t>(tuple.nDim))
    throw CVantorelException(-10000, "Tuple point has fewer components than its variable.");
  return components;
}

// The values a combination reads from a parent: the saved unmapped ones when it has them,
// else its values, as Solution::getUnMappedVariableValue reads them; the choice is made once
// per candidate instead of once per variable.
class UnmappedValues {
 public:
  explicit UnmappedValues(const Solution& s)
      : values(s.unmappedValues ? s.unmappedValues->data() : s.varValues.data()),
        size(s.unmappedValues ? s.unmappedValues->size() : s.varValues.size()) {}
  double operator()(const CVantorelVariable& variable) const {
    return values[checkIndex("Variable", variable.id, size)];
  }

 private:
  const double* values;
  std::size_t size;
};

bool isFinite(double x) {
  return std::isfinite(x);
}

// The iterations of the reference set's solutions as it is now; none without a reference set.
IterationList currentReference(const ReferenceSet* referenceSet) {
  return referenceSet != nullptr ? referenceSet->getRefSetIterationList() : IterationList::none();
}

void addParents(SolutionInfo& info, std::initializer_list<const Solution*> parents) {
  for (const Solution* parent : parents) info.addReferenceSolution(parent->iteration);
}

}  // namespace

void Combination::generateSolutions() {
  if (combinationData == nullptr)
    throw CVantorelException(-10000, "Combination: no combination state record");
  combinationData->batch = wrapAdd(combinationData->batch, 1);
  if (refSet == nullptr) return;
  std::vector<std::shared_ptr<Solution>> reference = refSet->getRefSetSolutions();
  // The reference set's iteration list as its list keeps it, read once: nothing in the step
  // changes the reference set. The crossover children take it, and the stamps start from it,
  // so that they share it instead of building their own copy while their list is the set.
  const IterationList referenceIterations = refSet->getRefSetIterationList();
  stampedList = referenceIterations;
  const std::size_t h = reference.size() / 2;
  if (vantorelDef->frontierHooks != nullptr) spliceFrontierSolutions(reference);
  const std::size_t n = reference.size();
  const VantorelDefinition& def = *vantorelDef;
  const bool constrained = !def.currentConstraints.empty() || !def.orConstraints.empty();
  // Whether each reference solution is new, read once under the list's lock: nothing this
  // step generates changes the list, and the loops below ask about every pair and triple.
  const std::vector<unsigned char> fresh = refSet->refSet->newFlags(reference);

  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::shared_ptr<Solution>& a = reference[i];
      const std::shared_ptr<Solution>& b = reference[j];
      if (!fresh[i] && !fresh[j]) continue;
      if (i == 0 && j == 1) {
        generateBoundarySolutions(a, b, reference);
        block = kBlock;
        simple(+1.0, a, b, kBlock, SolutionGeneratorId::CombinationForward, reference);
        simple(-1.0, a, b, kBlock, SolutionGeneratorId::CombinationBackward, reference);
        simple(-2.0, a, b, kBlock, SolutionGeneratorId::CombinationBackwardTwice, reference);
        simple(+1.0, b, a, kBlock, SolutionGeneratorId::CombinationSwapped, reference);
        CrossOver(*vantorelDef, varPrecision).uniformCrossover2(a, b, referenceIterations);
        continue;
      }
      if (constrained && !def.useSelectionMapping) generateBoundarySolutions(a, b, reference);
      block = j > h ? kLowerHalfBlock : kBlock;
      simple(+1.0, a, b, block, SolutionGeneratorId::CombinationForward, reference);
    }
  }

  if (!modelVariables->hasPermutationVariable && n >= 3) {
    const std::shared_ptr<Solution>& a = reference[0];
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        if (fresh[0] || fresh[i] || fresh[j]) quadratic(a, reference[i], reference[j]);
      }
    }
  }
  roundedValues();
  if (modelVariables->hasPermutationVariable) {
    permutationScramble();
    permutationInvert();
  }
  refSet->refSet->resetNewSolutions();
}

void Combination::spliceFrontierSolutions(std::vector<std::shared_ptr<Solution>>& reference) {
  const FrontierMultiObjective* frontier = frontierOf(*vantorelDef);
  if (frontier == nullptr) return;
  std::vector<CVantorelSolution> candidates =
      FrontierMultiObjective::translatePatterFrontier(frontier->undominated);
  const std::size_t n = reference.size();
  if (candidates.size() <= 2 * n) return;
  const std::int32_t combineCount = std::max(0, searchParams->MULTI_FRONTIER_COMBINE_COUNT);
  std::vector<bool> mark(n + static_cast<std::size_t>(combineCount), false);
  // The reference solutions that are on the frontier are marked and leave the candidates.
  for (std::size_t i = 0; i < n; ++i) {
    const auto hit = std::find_if(candidates.begin(), candidates.end(), [&](const CVantorelSolution& c) {
      return c.solution->iteration == reference[i]->iteration;
    });
    if (hit == candidates.end()) continue;
    mark[i] = true;
    candidates.erase(hit);
  }
  // The centre of the reference set in normalised coordinates, and each candidate's squared
  // distance to it.
  const auto d = static_cast<std::size_t>(std::max(0, vantorelDef->getNumberOfDecisionVariables()));
  const auto component = [](const Solution& s, std::size_t k) {
    return k < s.normVarValues.size() ? s.normVarValues[k] : 0.0;
  };
  std::vector<double> centre(d, 0.0);
  for (std::size_t k = 0; k < d; ++k) {
    for (std::size_t i = 0; i < n; ++i) centre[k] += component(*reference[i], k) / static_cast<double>(n);
  }
  std::vector<double> distance;
  distance.reserve(candidates.size());
  for (const CVantorelSolution& c : candidates) {
    double sum = 0.0;
    for (std::size_t k = 0; k < d; ++k) {
      const double e = component(*c.solution, k) - centre[k];
      sum += e * e;
    }
    distance.push_back(sum);
  }
  // The nearest candidates join the list (the earliest of equal distances first).
  for (std::size_t added = 0; added < std::min(static_cast<std::size_t>(combineCount), candidates.size());
       ++added) {
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < distance.size(); ++k) {
      if (distance[k] < distance[nearest]) nearest = k;
    }
    reference.push_back(candidates[nearest].solution);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(nearest));
    distance.erase(distance.begin() + static_cast<std::ptrdiff_t>(nearest));
    mark[n + added] = true;
  }
  // Every marked solution with every other one, towards a marked one and away from the rest.
  const std::vector<unsigned char> fresh = refSet->refSet->newFlags(reference);
  const std::size_t m = reference.size();
  for (std::size_t i = 0; i < m; ++i) {
    if (!mark[i]) continue;
    for (std::size_t j = 0; j < m; ++j) {
      if (j == i || (!fresh[i] && !fresh[j])) continue;
      simple(mark[j] ? 1.0 : -1.0, reference[i], reference[j], kBlock,
             SolutionGeneratorId::FrontierCombination, reference);
    }
  }
}

void Combination::stamp(Solution& candidate, SolutionGeneratorId id,
                        const std::vector<std::shared_ptr<Solution>>& list,
                        std::initializer_list<const Solution*> parents) const {
  stampedList = stampedList.reusedFor(list);
  candidate.solutionInfo = std::make_shared<SolutionInfo>(id, vantorelDef->currentIteration, stampedList);
  addParents(*candidate.solutionInfo, parents);
}

void Combination::stamp(Solution& candidate, SolutionGeneratorId id, IterationList listIterations,
                        std::initializer_list<const Solution*> parents) const {
  candidate.solutionInfo =
      std::make_shared<SolutionInfo>(id, vantorelDef->currentIteration, std::move(listIterations));
  addParents(*candidate.solutionInfo, parents);
}

void Combination::simple(double d, const std::shared_ptr<Solution>& x1, const std::shared_ptr<Solution>& x2,
                         std::int32_t b, SolutionGeneratorId id,
                         const std::vector<std::shared_ptr<Solution>>& list) {
  const std::int64_t start = Timer::currentTimeMillis();
  VantorelDefinition& def = *vantorelDef;
  const double divisor = static_cast<double>(b);
  auto candidate = std::make_shared<Solution>(def);
  if (plainCombination(d, divisor, *x1, *x2, *candidate)) {
    finishSimple(x1, x2, divisor, id, list, candidate, start);
    return;
  }
  const UnmappedValues unmapped1(*x1);
  const UnmappedValues unmapped2(*x2);
  for (const auto& variable : varList) {
    const CVantorelVariable& v = *variable;
    double value;
    if (isDesign(v)) {
      value = def.numberEngine.getNextDouble() < kDesignFirstParent ? valueOf(*x1, v) : valueOf(*x2, v);
    } else if (const CVantorelTupleVariable* tuple = asTuple(v)) {
      const std::vector<double>& t1 = tupleOf(*x1, *tuple);
      const std::vector<double>& t2 = tupleOf(*x2, *tuple);
      std::vector<double> point(static_cast<std::size_t>(tuple->nDim));
      for (std::size_t k = 0; k < point.size(); ++k) point[k] = t1[k] + d * (t2[k] - t1[k]) / divisor;
      value = static_cast<double>(tuple->getTupleIndex(point));
    } else {
      const double from = unmapped1(v);
      double delta = unmapped2(v) - from;
      // With equality constraints every variable moves by the same fraction of its
      // difference, so that the combination of two points on a linear equality stays on it.
      if (!def.hasEqualConstraints) delta = delta * def.numberEngine.getNextDouble();
      value = from + d * delta / divisor;
    }
    candidate->setVariableValue(v.id, value);
  }
  finishSimple(x1, x2, divisor, id, list, candidate, start);
}

bool Combination::plainCombination(double d, double divisor, const Solution& x1, const Solution& x2,
                                   Solution& candidate) {
  if (!plainRead) {
    plainRead = true;
    // Every variable continuous, with nothing but its bounds (the kind bits of the plain
    // class alone): no design draw, no tuple look-up, and setVariableValue reads the bounds
    // as stored.
    allPlain = !varList.empty();
    for (const auto& variable : varList) {
      allPlain =
          allPlain && variable->kindBits() == CVantorelContinuousVariable::kKindBit && variable->id >= 0;
      if (allPlain) largestPlainId = std::max(largestPlainId, static_cast<std::size_t>(variable->id));
    }
  }
  if (!allPlain) return false;
  const VantorelDefinition& def = *vantorelDef;
  const auto unmappedSize = [](const Solution& s) {
    return s.unmappedValues ? s.unmappedValues->size() : s.varValues.size();
  };
  // Every index the general loop checks is in range, so nothing below raises: the draws, one
  // per variable, can be taken in one step of the number engine (the values and the engine's
  // state are those of one draw at a time), and the values are set in order as there.
  if (largestPlainId >= unmappedSize(x1) || largestPlainId >= unmappedSize(x2) ||
      largestPlainId >= candidate.varValues.size() || largestPlainId >= def.allVariables.size() ||
      candidate.isLocked)
    return false;
  const double* from1 = x1.unmappedValues ? x1.unmappedValues->data() : x1.varValues.data();
  const double* from2 = x2.unmappedValues ? x2.unmappedValues->data() : x2.varValues.data();
  const bool drawn = !def.hasEqualConstraints;
  const std::uint64_t base = drawn ? vantorelDef->numberEngine.reserveDraws(varList.size()) : 0;
  std::uint64_t k = 0;
  for (const auto& variable : varList) {
    const std::int32_t id = variable->id;
    const auto at = static_cast<std::size_t>(id);
    const double from = from1[at];
    double delta = from2[at] - from;
    if (drawn) delta = delta * NumberEngine::unitDraw(base, ++k);
    candidate.setVariableValue(id, from + d * delta / divisor);
  }
  return true;
}

void Combination::finishSimple(const std::shared_ptr<Solution>& x1, const std::shared_ptr<Solution>& x2,
                               double divisor, SolutionGeneratorId id,
                               const std::vector<std::shared_ptr<Solution>>& list,
                               const std::shared_ptr<Solution>& candidate, std::int64_t start) {
  VantorelDefinition& def = *vantorelDef;
  stamp(*candidate, id, list, {x1.get(), x2.get()});
  if (modelVariables->hasPermutationVariable) {
    const bool scanFromLeft = def.numberEngine.getNextDouble() >= 0.5;
    const bool positionRule = def.numberEngine.getNextDouble() >= 0.5;
    candidate->solutionInfo->setPermutationAlgorithmVoting(scanFromLeft, positionRule);
    PermutationAlgorithms::GenerateVoting(def, *candidate, *x1, *x2, divisor / (divisor + 1.0),
                                          1.0 / (divisor + 1.0), scanFromLeft, positionRule);
  }
  addBatchSolution(candidate, combinationData->batch);
  addGeneratorTime(def, id, start);
}

bool Combination::quadratic(const std::shared_ptr<Solution>& a, const std::shared_ptr<Solution>& b,
                            const std::shared_ptr<Solution>& c) {
  VantorelDefinition& def = *vantorelDef;
  const double fa = a->getObjectiveValue();
  const double fb = b->getObjectiveValue();
  const double fc = c->getObjectiveValue();
  // The values first, the candidate only when none is degenerate: the draws and the
  // computations are those of a candidate filled as it goes, and a solution's identity (its
  // uuid) is only ever compared for equality, so skipping the discarded ones changes nothing.
  vertexValues.resize(varList.size());
  const UnmappedValues unmappedA(*a);
  const UnmappedValues unmappedB(*b);
  const UnmappedValues unmappedC(*c);
  for (std::size_t at = 0; at < varList.size(); ++at) {
    const CVantorelVariable& v = *varList[at];
    double value;
    if (isDesign(v)) {
      value = def.numberEngine.getNextDouble() >= kDesignFirstParent ? valueOf(*b, v) : valueOf(*a, v);
    } else if (const CVantorelTupleVariable* tuple = asTuple(v)) {
      const std::vector<double>& ta = tupleOf(*a, *tuple);
      const std::vector<double>& tb = tupleOf(*b, *tuple);
      const std::vector<double>& tc = tupleOf(*c, *tuple);
      std::vector<double> point(static_cast<std::size_t>(tuple->nDim));
      for (std::size_t k = 0; k < point.size(); ++k) {
        point[k] = getVertex(ta[k], fa, tb[k], fb, tc[k], fc);
        if (!isFinite(point[k])) return false;
      }
      value = static_cast<double>(tuple->getTupleIndex(point));
    } else {
      value = getVertex(unmappedA(v), fa, unmappedB(v), fb, unmappedC(v), fc);
      if (!isFinite(value)) return false;
    }
    vertexValues[at] = value;
  }
  auto candidate = std::make_shared<Solution>(def);
  for (std::size_t at = 0; at < varList.size(); ++at)
    candidate->setVariableValue(varList[at]->id, vertexValues[at]);
  stamp(*candidate, SolutionGeneratorId::QuadraticCombination, currentReference(refSet),
        {a.get(), b.get(), c.get()});
  return addBatchSolution(candidate, combinationData->batch);
}

double Combination::getVertex(double x1, double y1, double x2, double y2, double x3, double y3) {
  const double nan = std::nan("");
  const double d = (x1 - x2) * (x1 - x3) * (x2 - x3);
  if (std::abs(d) < kVertexTolerance) return nan;
  const double a = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / d;
  if (std::abs(a) < kVertexTolerance) return nan;
  const double b = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / d;
  return -b / (2.0 * a);
}

double Combination::roundToPrecision(double x, double p) {
  double product = p * x;
  // Beyond the single-precision range the value saturates in the integer conversion anyway;
  // only values inside it are narrowed.
  if (std::abs(product) <= static_cast<double>(FLT_MAX))
    product = static_cast<double>(static_cast<float>(product));
  return static_cast<double>(roundToInt32(product)) / p;
}

void Combination::roundedValues() {
  VantorelDefinition& def = *vantorelDef;
  const std::int64_t it = def.currentIteration;
  const std::int64_t total = searchParams->DEFAULTNUMSOLUTIONS;
  std::int32_t stage = 0;
  for (std::int32_t k = kRoundingStages; k >= 1; --k) {
    if (it >= (k * total) / 8) {
      stage = k;
      break;
    }
  }
  if (stage == 0) return;
  bool* const flags[kRoundingStages] = {&combinationData->isRoundOff1, &combinationData->isRoundOff2,
                                        &combinationData->isRoundOff3, &combinationData->isRoundOff4,
                                        &combinationData->isRoundOff5, &combinationData->isRoundOff6,
                                        &combinationData->isRoundOff7};
  bool& flag = *flags[stage - 1];
  if (flag) return;
  flag = true;
  const std::shared_ptr<Solution> best = refSet != nullptr ? refSet->getBestSolution() : nullptr;
  if (!best) return;
  const double p = kRoundingPrecision[stage - 1];
  auto candidate = std::make_shared<Solution>(def);
  for (const auto& variable : varList)
    candidate->setVariableValue(variable->id, roundToPrecision(valueOf(*best, *variable), p));
  stamp(*candidate, SolutionGeneratorId::RoundedValues, currentReference(refSet), {best.get()});
  if (modelVariables->hasDesignVariables) setDesignVariablesBest(*candidate);
  addBatchSolution(candidate, combinationData->batch);
}

void Combination::permutationInvert() {
  permutationCopy(PermutationAlgorithmId::Invert, &PermutationAlgorithms::GenerateInvertWithinTwoValues);
}

void Combination::permutationScramble() {
  permutationCopy(PermutationAlgorithmId::Scramble, &PermutationAlgorithms::GenerateScrambleWithinTwoValues);
}

void Combination::permutationCopy(PermutationAlgorithmId id, void (*move)(VantorelDefinition&, Solution&)) {
  if (refSet == nullptr) return;
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  if (!best || !best->solutionInfo) return;
  VantorelDefinition& def = *vantorelDef;
  auto candidate = std::make_shared<Solution>(def, *best);
  // Every int32 is a value of the id enumeration (its underlying type is fixed).
  candidate->solutionInfo =
      std::make_shared<SolutionInfo>(static_cast<SolutionGeneratorId>(best->solutionInfo->algorithm),
                                     def.currentIteration, refSet->getRefSetIterationList());
  candidate->solutionInfo->permutationAlgorithm = toInt(id);
  candidate->solutionInfo->addReferenceSolution(best->iteration);
  move(def, *candidate);
  if (modelVariables->hasDesignVariables) setDesignVariablesBest(*candidate);
  addBatchSolution(candidate, combinationData->batch);
}

}  // namespace vantorel
