// NandMGenerator: explores the neighbourhood of an evaluated infeasible solution with the
// initial simplex of the Nelder-Mead method. One call hands out at most one vertex of the
// record it is given: first the starting solution unchanged, then the starting solution with
// its first, second, ..., n-th variable moved by its range divided by sqrt(n) (down for a
// variable at its upper bound, up otherwise). The call after the last vertex ranks the vertex
// values; since nothing assigns those values (all stay 0.0) the convergence test holds and
// the record is finished, so a record hands out at most n + 1 candidates.
//
// All lasting state is in the NandMData record, which the standard factory keeps across its
// generation passes; a new generator serves each call.
//
// Threads: a NandMGenerator serves one call on the thread that asks the factory for
// solutions, under the caller's locks; its record is used by this call alone. The candidate is
// mapped under mappingLock and queued under the queue's lock by the queueing path of the base.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionGenerator.h"

namespace vantorel {

class NandMData;
class Solution;
class VantorelDefinition;

class NandMGenerator : public SolutionGenerator {
 public:
  NandMGenerator(VantorelDefinition& definition, double precision, NandMData& data);

  // The record's next vertex, stamped with id 48 and the starting solution as its parent,
  // queued at the tail; nothing for an empty variable list or a finished record.
  void generateSolutions();
  // Advances the record's state machine: true when the candidate holds a new vertex to hand
  // out. ytry, the value of the latest trial point, is not used by the initial simplex.
  bool findNextSimplex(const std::shared_ptr<Solution>& candidate, const Solution& start, double ytry);
  // Each variable of the record's list in the candidate becomes c1 * psum - c2 * p[vertex],
  // with c1 = (1 - f) / n and c2 = c1 - f: the point c + f (p[vertex] - c), c the centroid of
  // the other vertices. A vertex outside the simplex, or one not built yet, raises -10000.
  void createNewSolution(Solution& candidate, std::int32_t vertex, const Solution& psum, double f) const;

  // The record worked on.
  NandMData& gData;
  // Set empty by the factory; not used.
  std::vector<std::shared_ptr<Solution>> internalSolutions;

 private:
  // State 1: vertex iInitialSimplex + 1 into the candidate, or the vertex sums once all are built.
  bool nextInitialVertex(const std::shared_ptr<Solution>& candidate);
  // State 2: the ranking and the convergence test; always ends the record.
  void rankVertices();
};

}  // namespace vantorel
