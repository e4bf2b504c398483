// The state of one Nelder-Mead search around an infeasible starting solution: the simplex laid
// out over the definition's variables of list kind 2, built vertex by vertex across the
// generation passes of the standard solution factory, which keeps one record per starting
// solution.
//
// Threads: no lock; a plain record owned by the factory and used by one generator call at a
// time on the thread that asks the factory for solutions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantorel {

class CVantorelVariable;
class Solution;
class VantorelDefinition;

class NandMData {
 public:
  // A record for the definition's variables of list kind 2: n + 1 empty vertices with values
  // 0.0, an empty per-variable sum, and the factors and tolerances of the method.
  explicit NandMData(VantorelDefinition& definition);

  // The evaluated infeasible solution the simplex is laid around; set by the factory.
  std::shared_ptr<Solution> startingSolution;
  // The n coordinates of the simplex.
  std::vector<std::shared_ptr<CVantorelVariable>> varList;
  // The n + 1 vertices and their values.
  std::vector<std::shared_ptr<Solution>> p;
  std::vector<double> y;
  // Per-variable sums over the vertices.
  std::shared_ptr<Solution> psum;
  double ytry = 0.0;
  double ysave = 0.0;
  // Reflection, contraction and expansion factors.
  double alpha = -1.0;
  double beta = 0.5;
  double gamma = 2.0;
  // Guard of the convergence test's denominator, and its tolerance.
  double TINY = 1e-10;
  double ftol = 1e-5;
  // The most candidates one record hands out, and how many it has handed out.
  std::int32_t NMAX = 500;
  std::int32_t nfunk = 0;
  std::int32_t nm_state = 0;
  std::int32_t iInitialSimplex = -1;
  std::int32_t iNewSimplex = -1;
  std::int32_t ilo = 0;
  std::int32_t ihi = 0;
  std::int32_t inhi = 0;
  // Which measure the simplex ranks its vertices by.
  bool bObjective = true;
  bool bFeasibility = false;
};

}  // namespace vantorel
