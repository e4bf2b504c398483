// The whole-model LP generator.
#include "generators/LPSolutionGenerator.h"

#include <memory>

#include "lp/LpResultCode.h"
#include "mapping/LinearSolver.h"
#include "model/CVantorelException.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel {

// The steps depend on order: the ids are set and the feasibility flag cleared before the solver
// loads and solves, and only then is the flag read.
void LPSolutionGenerator::SolveLinearProblem() {
  VantorelDefinition& def = *vantorelDef;
  if (!def.isProblemLinear()) return;
  def.SetDorvatIDs();
  const std::unique_ptr<LinearSolver> made = makeLinearSolver();
  LinearSolver& solver = *made;
  solver.m_bFeasible = false;
  solver.Init();
  auto s = std::make_shared<Solution>(def);
  solver.SolveLinearProblem(*s);
  // The termination reason is stored before the throw, because the exception leaves the method and
  // nothing is queued.
  if (!solver.m_bFeasible) {
    storeTerminationReason(def.terminationReason, TerminationReason::Infeasible);
    throw CVantorelException(-1201);
  }
  // The origin is attached before the solution is offered to the queue. The success flag then
  // needs both a queued solution and a result code below the limit.
  s->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::LpGenerated);
  // Codes from 10 up passed the pivot limit: the point is a candidate, not a proven optimum.
  if (addUnevaluatedSolution(s) && solver.m_Result < static_cast<int>(LpResultCode::SolvedPastLimit))
    def.succeededLP = true;
}

std::unique_ptr<LinearSolver> LPSolutionGenerator::makeLinearSolver() {
  return std::make_unique<LinearSolver>(*vantorelDef, "LinearSolver");
}

}  // namespace vantorel
