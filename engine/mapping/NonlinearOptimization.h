// The nested search that moves a candidate onto the nonlinear input requirements: a
// self-driven Optimization over the outer model's own variables, linear constraints and
// requirements (text constraints compiled afresh), whose objective, computed here for every
// nested candidate, is the normalised distance from the candidate while every counted
// requirement holds, and the requirements' total deviation plus the largest possible distance
// while one does not. The nested run's best solution, when it meets the outer text
// constraints, replaces the candidate's values.
//
// The outer definition's optimizationType is INNER_NONLINEAR while a nested run exists: the
// claim is taken by compare-and-exchange from STANDARD when the object is built (no nested
// run when another search holds the type) and given back, STANDARD again, however the object
// ends: after improveSolutions, and when building it or running it throws.
//
// Threads: no lock of its own. It is built and run on the thread that maps the candidate,
// which holds the outer definition's mappingLock for the whole mapping (lock order: command
// lock, model lock, mappingLock, then the store and queue locks); the nested run takes only
// the locks of its own objects, and Evaluate is called on that thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/CVantorelOptimization.h"
#include "search/VantorelDefinition.h"

namespace vantorel {

class CVantorelSearchParameters;
class CVantorelUserControlledObjective;
class CVantorelVariable;
class Optimization;
class Solution;
class UserModelData;

// Holds one nested-search claim on a definition's optimizationType: taken by
// compare-and-exchange from STANDARD, given back (STANDARD) by release or by the destructor.
class NestedSearchClaim {
 public:
  NestedSearchClaim(VantorelDefinition& definition, VantorelDefinition::OptimizationType type);
  NestedSearchClaim(const NestedSearchClaim&) = delete;
  NestedSearchClaim& operator=(const NestedSearchClaim&) = delete;
  ~NestedSearchClaim() { release(); }

  // Whether this claim holds the type.
  bool held() const { return held_; }
  // Puts STANDARD back once; later calls do nothing.
  void release();

 private:
  VantorelDefinition& definition_;
  bool held_ = false;
};

class NonlinearOptimization : public CVantorelOptimization {
 public:
  // Builds the nested run for the solution of the definition. When the definition's type is
  // not STANDARD nothing is built and improveSolutions returns false at once.
  NonlinearOptimization(VantorelDefinition& definition, Solution& solution,
                        std::shared_ptr<CVantorelSearchParameters> parameters);
  ~NonlinearOptimization() override;

  // Whether the nested run was built (the claim on the type was taken).
  bool isBuilt() const { return optimization != nullptr; }
  // Runs the nested search and writes its best solution into the candidate when that one
  // meets the outer text constraints. The 500th failure of an outer run in which none has
  // succeeded raises -1201. The type is STANDARD again when it ends, however it ends.
  bool improveSolutions();
  // The nested objective of one nested candidate; every failure is written to standard error
  // and leaves the value unset.
  void Evaluate(const CVantorelSolution& candidate) override;
  // Every text constraint of the outer definition (the compiled ones the run checks, not the
  // model data's uncompiled copies) accepts the solution.
  bool bestSolutionIsFeasible(const Solution& s) const;
  void buildModel(UserModelData& data);
  // The decision variables of the outer model, normalised onto their current ranges.
  std::vector<double> getNormVarVals(const Solution& s) const;
  static double normalizeVariable(const CVantorelVariable& v, double value);
  // Euclidean distance; arrays of different lengths raise -10000.
  static double getDistance(const std::vector<double>& a, const std::vector<double>& b);
  // The total deviation of the solution from the counted requirements of its definition.
  static double getSumAbsoluteDeviation(Solution& s);

  // ---- fields

  // The nested run; absent when the claim on the type could not be taken.
  std::unique_ptr<Optimization> optimization;
  double maxDistanceBetweenTwoSolutions = 0.0;
  Solution* origSolution = nullptr;
  std::vector<double> normOrigVarVals;
  UserModelData* modelData = nullptr;
  std::shared_ptr<CVantorelUserControlledObjective> nonlinearObjective;

  // Nested runs of one outer run that fail before the first success raise -1201 from this
  // count on.
  static constexpr std::int32_t kFailuresBeforeInfeasible = 500;

 private:
  // Adds a suggested solution of the nested run: every variable but the or-selectors at the
  // given solution's value.
  void suggestFrom(const Solution& source);

  VantorelDefinition& outer_;
  NestedSearchClaim claim_;
};

}  // namespace vantorel
