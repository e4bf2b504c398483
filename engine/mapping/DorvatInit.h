// DorvatInit: the feasibility test of a model's linear constraints and the tightening of the
// bounds of its continuous and discrete decision variables by LP. It loads the LP of
// SolutionMapper (or-constraint rows left empty, so or-constraints play no part) from the
// variables' original bounds. The test minimises the sum of the columns and stops the integer
// search at its first integer-feasible point; the tightening maximises and then minimises each
// variable, one solve per bound, and writes the bounds it proves into the variables.
//
// Every Init restores the original bounds first, so repeated tightenings of one run start
// from the model as defined and never compound.
//
// Threads: as SolutionMapper: Init, IsConstraintFeasible and tightenVariableBounds hold the
// definition's recursive mappingLock for their whole duration (the bounds the tightening
// writes are read by every mapping). Lock order: command lock, model lock, mappingLock, then
// the store and queue locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapping/SolutionMapper.h"

namespace vantorel {

class DorvatInit : public SolutionMapper {
 public:
  // Which bound of a variable one solve looks for.
  enum class MODE : std::int32_t { UPPER_BOUND = 0, LOWER_BOUND = 1 };

  using SolutionMapper::SolutionMapper;

  // Restores every variable of varList to its original bounds, clears its isChanged, then
  // loads the LP.
  void Init() override;
  // True when the linear constraints admit a solution (also without any constraint, then
  // without a solve).
  bool IsConstraintFeasible();
  // Tightens the bounds of every variable of varList. Raises -1202 when exclusive ranges leave
  // a variable no room, and -1201 (with termination code 12 while the code is 0 or 1) when
  // the constraints pin every variable to a point that violates them.
  void tightenVariableBounds();

  // One bound of variable v (column `column`) into lowerFound or upperFound; a feasible point
  // also records the bounds of the other variables it reaches.
  void solveAndUpdateBounds(std::int32_t column, const CVantorelVariable& v, const VariableList& list,
                            std::vector<double>& lowerFound, std::vector<double>& upperFound, MODE mode,
                            double currentBound);
  // A solved column value as a bound: discrete columns in steps back to a value, snapped to
  // the current bound within 1e-5, never outside it (NaN propagates).
  static double getAdjustedLowerBound(const CVantorelVariable& v, double x);
  static double getAdjustedUpperBound(const CVantorelVariable& v, double x);
  // Writes the found bounds into the variables, moved out of their exclusive ranges.
  static void updateLowerAndUpperBounds(const VariableList& list, const std::vector<double>& lowerFound,
                                        const std::vector<double>& upperFound);

 private:
  // The pinned-point check that ends a tightening.
  void checkPinnedPoint(const std::vector<double>& lowerFound, const std::vector<double>& upperFound);
};

}  // namespace vantorel
