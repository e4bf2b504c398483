// BinaryCombination: the binary methods on pairs of reference solutions, the single-variable
// population and the follow-up generators of an all-binary model.
#include "generators/BinaryCombination.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <vector>

#include "generators/CrossEntropy.h"
#include "generators/Regression.h"
#include "generators/VariableSwap.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelVariable.h"
#include "platform/Numbers.h"
#include "search/BinaryGeneratorData.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CrossEntropyData.h"
#include "search/NumberEngine.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"

namespace vantorel {

namespace {

// The seed factor of CM7's order of positions.
constexpr std::int32_t kOrderSeedFactor = 342;
// The number of methods in the rotation of binaryNext.
constexpr std::size_t kMethods = 8;
// No value is kept without a draw.
constexpr double kKeepNone = -1.0;

// The methods in the order binaryAll runs them; binaryNext's state k (1..8) runs entry k - 1.
using Method = void (BinaryCombination::*)(const Solution&, const Solution&);
// The order affects the results, not just the sequence: the methods that draw share the
// definition's number engine, so moving an entry gives later methods different draws and changes
// what each rotation state runs.
constexpr std::array<Method, kMethods> kMethodOrder = {
    &BinaryCombination::combineCM3,   &BinaryCombination::combineCM4_1, &BinaryCombination::combineCM4_0,
    &BinaryCombination::combineCM5_1, &BinaryCombination::combineCM5_0, &BinaryCombination::combineCM6_1,
    &BinaryCombination::combineCM6_0, &BinaryCombination::combineCM7};

// Values are indexed by the variable's id, which is not the same thing as its position in varList;
// CM7 and AddSimple work with positions and go through varList first.
double valueOf(const Solution& s, const CVantorelVariable& v) {
  return s.varValues[static_cast<std::size_t>(v.id)];
}

}  // namespace

// Both data objects are held by reference and must outlive this object. The subset position and
// the regression state live in them, so they carry over when a new BinaryCombination is made on
// the same data.
BinaryCombination::BinaryCombination(VantorelDefinition& definition, double precision,
                                     BinaryGeneratorData& binary, RegressionGeneratorData& regression)
    : SolutionGenerator(definition, precision), binaryData(binary), regressionData(regression) {}

// Defined here because the header only declares CrossEntropyData, and the unique_ptr needs the
// complete type to delete it.
BinaryCombination::~BinaryCombination() = default;

void BinaryCombination::generateSolutions() {
  if (refSet == nullptr || !vantorelDef->isPureBinary || !searchParams->bBINARYCOMBINEALGORITHMS) return;
  const std::vector<std::shared_ptr<Solution>> reference = refSet->getRefSetSolutions();
  SolutionManager& list = *refSet->refSet;
  // Whether each reference solution is new, read once under the list's lock: nothing this
  // step generates changes the list.
  const std::vector<unsigned char> fresh = list.newFlags(reference);
  bool combined = false;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    for (std::size_t j = i + 1; j < reference.size(); ++j) {
      // A pair of two old solutions is skipped. With three solutions of which only the third is
      // new, (0,1) is skipped while (0,2) and (1,2) each get one method of the rotation.
      if (!fresh[i] && !fresh[j]) continue;
      // The test is on the positions, not on the first pair combined: when both leading solutions
      // are old, binaryAll does not run in this step.
      if (i == 0 && j == 1) {
        binaryAll(*reference[i], *reference[j]);
      } else {
        binaryNext(*reference[i], *reference[j]);
      }
      combined = true;
    }
  }
  if (combined) {
    AddSimple();
    followUpGenerators();
  }
  // Runs even when no pair was combined, but not after the early return above, which leaves the
  // record of new solutions as it is.
  std::scoped_lock lock(list.getLock());
  list.resetNewSolutions();
}

void BinaryCombination::followUpGenerators() {
  VariableSwap swap(*vantorelDef, varPrecision);
  swap.generateSolutions();
  Regression regression(*vantorelDef, varPrecision, regressionData);
  regression.generateSolutions();
  // Kept by this object after the call, whereas the swap, regression and cross-entropy generators
  // themselves are temporary and keep nothing beyond the data handed to them.
  if (!ceData) ceData = std::make_unique<CrossEntropyData>();
  CrossEntropy crossEntropy(*vantorelDef, varPrecision, *ceData);
  crossEntropy.generateSolutions();
}

void BinaryCombination::binaryAll(const Solution& a, const Solution& b) {
  for (const Method method : kMethodOrder) (this->*method)(a, b);
}

void BinaryCombination::binaryNext(const Solution& a, const Solution& b) {
  // Wraps from 8 to 1, and from the initial 0 the first call runs CM3. The state is not reset
  // between pairs, so successive pairs get successive methods; binaryAll leaves it alone.
  state = state >= static_cast<std::int32_t>(kMethods) ? 1 : state + 1;
  (this->*kMethodOrder[static_cast<std::size_t>(state - 1)])(a, b);
}

void BinaryCombination::combineCM3(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm3, kKeepNone, Rule::Weighted);
}

void BinaryCombination::combineCM4_0(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm4, 0.0, Rule::Weighted);
}

void BinaryCombination::combineCM4_1(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm4, 1.0, Rule::Weighted);
}

void BinaryCombination::combineCM5_0(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm5, 0.0, Rule::Half);
}

void BinaryCombination::combineCM5_1(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm5, 1.0, Rule::Half);
}

void BinaryCombination::combineCM6_0(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm6, kKeepNone, Rule::And);
}

void BinaryCombination::combineCM6_1(const Solution& a, const Solution& b) {
  combineByRule(a, b, SolutionGeneratorId::BinaryCm6, kKeepNone, Rule::Or);
}

// Fills one candidate variable by variable. Only the Weighted and Half rules draw, so And and Or
// give the same values whenever they get the same parents.
void BinaryCombination::combineByRule(const Solution& a, const Solution& b, SolutionGeneratorId id,
                                      double keep, Rule rule) {
  NumberEngine& engine = vantorelDef->numberEngine;
  auto candidate = newCandidate(id, a, b);
  for (const auto& variable : varList) {
    const double va = valueOf(a, *variable);
    const double vb = valueOf(b, *variable);
    double value;
    // Tested before the rule so that a kept value uses up no draw. CM4_1 with both parents at 1
    // skips the engine, while CM3 draws there as well.
    if (keep != kKeepNone && va == keep && vb == keep) {
      value = keep;
    } else if (rule == Rule::Weighted) {
      const double w = getWeight(a, b, *variable);
      // The weight acts as a threshold: at 0.75, a draw of 0.6 gives 1 and a draw of 0.8 gives 0.
      value = w > engine.getNextDouble() ? 1.0 : 0.0;
    } else if (rule == Rule::Half) {
      value = engine.getNextDouble() > 0.5 ? 1.0 : 0.0;
    } else if (rule == Rule::And) {
      // The comparison is with exactly 0, so a parent value of 0.5 counts as 1 here, while the Or
      // rule below compares with exactly 1 and counts it as 0.
      value = va == 0.0 || vb == 0.0 ? 0.0 : 1.0;
    } else {
      value = va == 1.0 || vb == 1.0 ? 1.0 : 0.0;
    }
    candidate->setVariableValue(variable->id, value);
  }
  addUnevaluatedSolution(candidate);
}

// Sets the origin only; the caller still has to give each variable a value and queue the solution.
// The parents are recorded by iteration number.
std::shared_ptr<Solution> BinaryCombination::newCandidate(SolutionGeneratorId id, const Solution& a,
                                                          const Solution& b) {
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  candidate->solutionInfo = std::make_shared<SolutionInfo>(id);
  candidate->solutionInfo->addReferenceSolution(a.iteration);
  candidate->solutionInfo->addReferenceSolution(b.iteration);
  return candidate;
}

// Starts from a full copy of a's values and counts the differences, then moves part of the way
// towards b along a shuffled order of positions.
void BinaryCombination::combineCM7(const Solution& a, const Solution& b) {
  auto candidate = newCandidate(SolutionGeneratorId::BinaryCm7, a, b);
  const auto n = static_cast<std::int32_t>(varList.size());
  std::int32_t differing = 0;
  for (const auto& variable : varList) {
    candidate->setVariableValue(variable->id, valueOf(a, *variable));
    // A NaN on either side counts as differing.
    if (!(valueOf(a, *variable) == valueOf(b, *variable))) ++differing;
  }
  // The seed depends on the iteration alone, so two CM7 calls made while currentIteration stands
  // still use the same one, and the shared number engine is not advanced.
  const std::int32_t seed = wrapMul(vantorelDef->currentIteration, kOrderSeedFactor);
  OrderedNumberEngine order(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
  order.setRange(0, n - 1);
  // The bound is inclusive: with 5 differing of 10 variables it is 3, so four positions are
  // visited. With 3 of 3 it is capped at 2, which keeps the loop from asking for more positions
  // than exist.
  const std::int32_t last = differing / 2 + 1 < n - 1 ? differing / 2 + 1 : n - 1;
  for (std::int32_t p = 0; p <= last; ++p) {
    const std::int32_t position = order.getNext();
    const CVantorelVariable& variable = *varList[static_cast<std::size_t>(position)];
    // Visited positions where the parents agree are passed over but still use up a visit, so fewer
    // values than visits may come from b.
    if (!(valueOf(a, variable) == valueOf(b, variable)))
      candidate->setVariableValue(variable.id, valueOf(b, variable));
  }
  addUnevaluatedSolution(candidate);
}

double BinaryCombination::getWeight(const Solution& a, const Solution& b,
                                    const CVantorelVariable& variable) const {
  double fa = a.getObjectiveValue();
  double fb = b.getObjectiveValue();
  // Negated when minimizing, so that from here on the larger number is the better parent.
  if (vantorelDef->objective->isMinimize) {
    fa = -fa;
    fb = -fb;
  }
  // Shifts the weights so that neither is negative. Minimizing with objectives 10 and 30 gives fa
  // = -10, fb = -30 and sum = 40, hence weights 30 and 10; a variable set only in a gets 30/40 =
  // 0.75.
  const double sum = std::fabs(fa) + std::fabs(fb);
  double wa = sum + fa;
  double wb = sum + fb;
  // Two positive values need no shift and are used directly: 30 and 10 give a share of 0.75, where
  // the shifted weights 70 and 50 would flatten it to about 0.58.
  if (fa > 0.0 && fb > 0.0) {
    wa = fa;
    wb = fb;
  }
  const double va = valueOf(a, variable);
  const double vb = valueOf(b, variable);
  if (va == 1.0 && vb == 1.0) return 1.0;
  if (va == 0.0 && vb == 0.0) return 0.0;
  // Must stay ahead of the division: when both objectives are 0 both weights are 0, and the
  // quotient below would be 0/0.
  if (wa == wb) return 0.5;
  return (va * wa + vb * wb) / (wa + wb);
}

// Starts from a copy of x, so only the variables in varList are flipped. The caller stamps its own
// origin on the result.
std::shared_ptr<Solution> BinaryCombination::createComplement(const Solution& x) {
  auto complement = std::make_shared<Solution>(*vantorelDef, x);
  for (const auto& variable : varList) {
    complement->setVariableValue(variable->id, valueOf(x, *variable) < 0.5 ? 1.0 : 0.0);
  }
  return complement;
}

void BinaryCombination::AddSimple() {
  if (!advanceSubset()) return;
  auto candidate = std::make_shared<Solution>(*vantorelDef);
  for (const auto& variable : varList) candidate->setVariableValue(variable->id, 0.0);
  const std::vector<std::int32_t>& subset = *binaryData.lastIdx;
  // curIdx is the index of the subset's last entry, so the subset has curIdx + 1 members and the
  // bound is inclusive. Entries beyond it are not part of the subset.
  for (std::int32_t k = 0; k <= binaryData.curIdx; ++k) {
    candidate->setVariableValue(varList[static_cast<std::size_t>(subset[static_cast<std::size_t>(k)])]->id,
                                1.0);
  }
  candidate->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::BinaryPopulateSingle);
  addUnevaluatedSolution(candidate);
  // The complement of the candidate as the queueing path left it.
  auto complement = createComplement(*candidate);
  complement->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::BinaryPopulateSingle);
  addUnevaluatedSolution(complement);
}

// Steps through the subsets in rising size and, within a size, in lexicographic order. For n = 4,
// starting from curIdx 0: {0}, {1}, {2}, {3}, {0,1}, {0,2}, {0,3}, {1,2}, {1,3}, {2,3}, {0,1,2}
// and so on to {1,2,3}, 14 in all.
bool BinaryCombination::advanceSubset() {
  const auto n = static_cast<std::int32_t>(varList.size());
  BinaryGeneratorData& d = binaryData;
  // Also covers an empty variable list, where at(0) below would have no element to read.
  if (d.curIdx >= n) return false;
  if (!d.lastIdx) d.lastIdx = std::vector<std::int32_t>(static_cast<std::size_t>(n), -1);
  std::vector<std::int32_t>& idx = *d.lastIdx;
  const std::int32_t k = d.curIdx + 1;
  auto at = [&idx](std::int32_t j) -> std::int32_t& { return idx[static_cast<std::size_t>(j)]; };
  if (at(0) < 0) {
    // First use: the subset {0}.
    for (std::int32_t j = 0; j < k; ++j) at(j) = j;
  } else if (at(k - 1) + 1 < n) {
    at(k - 1) += 1;
  } else {
    std::int32_t raised = -1;
    for (std::int32_t j = k - 2; j >= 0; --j) {
      // Entry j must leave room for the k - 1 - j larger entries after it. With n = 4 and k = 2,
      // entry 0 may rise to 2 at most, as {2,3} is the last pair.
      if (at(j) + 1 < n - (k - 1 - j)) {
        raised = j;
        break;
      }
    }
    if (raised >= 0) {
      at(raised) += 1;
      // The entries after the raised one restart directly behind it: {0,3} becomes {1,2}, not
      // {1,3}.
      for (std::int32_t j = raised + 1; j < k; ++j) at(j) = at(j - 1) + 1;
    } else {
      d.curIdx += 1;
      // Checked before the refill, which would otherwise write to index n, one past the end of the
      // vector.
      if (d.curIdx >= n) return false;
      for (std::int32_t j = 0; j <= d.curIdx; ++j) at(j) = j;
    }
  }
  // A subset of every position is never used.
  return d.curIdx + 1 < n;
}

}  // namespace vantorel
