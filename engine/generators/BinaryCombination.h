// BinaryCombination: the combination step of models whose variables are all zero-one. Every
// pair of reference solutions with at least one new member is combined: the first pair by all
// eight binary methods, every later one by the next method of a rotation. A step that combined
// a pair then adds the next subset of the single-variable population with its complement and
// runs the variable swap, the regression and the cross-entropy generators. The step consumes
// the reference set's record of new solutions.
//
// The methods, per variable of the variable list (a, b the parents, u one draw):
//   CM3    1 when getWeight > u;                     CM4_0 / CM4_1: as CM3 where the parents
//   do not both hold 0 / 1, else that value;        CM5_0 / CM5_1: likewise with 1 when
//   u > 0.5;  CM6_0 the logical and, CM6_1 the logical or;  CM7 a's values with b's on the
//   differing positions among the first floor(d/2) + 2 of a random order of all positions
//   (d the number of differing positions; the order is seeded by the iteration).
//
// Threads: a BinaryCombination serves one call on the thread of the factory's combination
// step; the reference set's list is read and its new-solution record cleared under the list's
// lock, and the candidates take the base's queueing path.
#pragma once

#include <cstdint>
#include <memory>

#include "search/SolutionGenerator.h"
#include "solution/GeneratorIds.h"

namespace vantorel {

class BinaryGeneratorData;
class CrossEntropyData;
class RegressionGeneratorData;
class Solution;
class VantorelDefinition;

class BinaryCombination : public SolutionGenerator {
 public:
  BinaryCombination(VantorelDefinition& definition, double precision, BinaryGeneratorData& binary,
                    RegressionGeneratorData& regression);
  ~BinaryCombination() override;

  // The whole step; nothing without a reference set, in a model that is not all-binary or
  // with bBINARYCOMBINEALGORITHMS off.
  void generateSolutions();
  // CM3, CM4_1, CM4_0, CM5_1, CM5_0, CM6_1, CM6_0 and CM7 on one pair.
  void binaryAll(const Solution& a, const Solution& b);
  // The next method of the rotation (state 1..8, in binaryAll's order) on one pair.
  void binaryNext(const Solution& a, const Solution& b);

  void combineCM3(const Solution& a, const Solution& b);
  void combineCM4_0(const Solution& a, const Solution& b);
  void combineCM4_1(const Solution& a, const Solution& b);
  void combineCM5_0(const Solution& a, const Solution& b);
  void combineCM5_1(const Solution& a, const Solution& b);
  void combineCM6_0(const Solution& a, const Solution& b);
  void combineCM6_1(const Solution& a, const Solution& b);
  void combineCM7(const Solution& a, const Solution& b);

  // The probability of 1 for the variable: the objective share (larger is better) of the
  // parent that holds 1 where the parents disagree, 0.5 for equal weights.
  double getWeight(const Solution& a, const Solution& b, const CVantorelVariable& variable) const;
  // A copy of x with 1 where x holds less than 0.5 and 0 elsewhere, at every position of the
  // variable list; not queued.
  std::shared_ptr<Solution> createComplement(const Solution& x);
  // The next subset of the single-variable population and its complement, queued; nothing
  // once every subset of 1 .. n - 1 positions has been made.
  void AddSimple();

  // The method binaryNext used last (1..8), 0 at creation.
  std::int32_t state = 0;
  // The cross-entropy state of this step; made on first use.
  std::unique_ptr<CrossEntropyData> ceData;
  BinaryGeneratorData& binaryData;
  RegressionGeneratorData& regressionData;

 private:
  // The per-variable rules of CM3 to CM6: the value the method gives the variable.
  enum class Rule : std::int32_t { Weighted, Half, And, Or };
  // One candidate: `keep` the value both parents hold that is kept without a draw (-1 none),
  // else the rule; stamped with the id and both parents, queued.
  void combineByRule(const Solution& a, const Solution& b, SolutionGeneratorId id, double keep, Rule rule);
  // A new solution with the bare record of the id and both parents' iterations.
  std::shared_ptr<Solution> newCandidate(SolutionGeneratorId id, const Solution& a, const Solution& b);
  // Advances the population's subset; false when it gives no candidate.
  bool advanceSubset();
  // The variable swap, the regression and the cross-entropy generators, in that order.
  void followUpGenerators();
};

}  // namespace vantorel
