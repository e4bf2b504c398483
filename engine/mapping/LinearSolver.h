// LinearSolver: the whole model as one LP/MIP when it is linear — the linear constraints of
// SolutionMapper and, for an objective written as a linear expression, its coefficients in the
// objective row. One solve with the high pivot limit; the optimum is written into a solution.
//
// Threads: as SolutionMapper: Init and SolveLinearProblem hold the definition's recursive
// mappingLock for their whole duration. Lock order: command lock, model lock, mappingLock,
// then the store and queue locks.
#pragma once

#include "mapping/SolutionMapper.h"

namespace vantorel {

class Solution;

class LinearSolver : public SolutionMapper {
 public:
  using SolutionMapper::SolutionMapper;

  // Loads the model (SolutionMapper::Init), the objective's sense and, for an expression
  // objective, its coefficients (discrete columns in steps). A nonlinear expression raises
  // the expression's -10000.
  void Init() override;
  // Solves and, with a usable optimum, writes it and the objective value into s and sets
  // m_bFeasible; otherwise clears m_bFeasible and leaves s untouched.
  void SolveLinearProblem(Solution& s);

  bool m_bFeasible = false;
};

}  // namespace vantorel
