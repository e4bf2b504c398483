// The design-of-experiments search mode: one designed experiment over the model's
// design-of-experiments variables, chosen by DOE_TYPE (1 a table design from the built-in
// library, 2 a full factorial design in batches, 3 a fractional factorial design with its
// fold-over; any other value generates nothing), after which the run ends once every design
// point of the last generation pass is evaluated. Evaluated solutions get none of the
// standard processing (no reference set, no evaluated set, no best tracking).
//
// Threads: runs on the thread that asks the run for a new solution, under the driver's locks;
// no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/SolutionFactory.h"

namespace vantorel {

class Solution;
class VantorelDefinition;

class DOEFactory : public SolutionFactory {
 public:
  // The starting objective and variable precisions, and bDOE of the search parameters set.
  explicit DOEFactory(VantorelDefinition& definition);

  // One generation pass of the design DOE_TYPE names.
  void findSolutions() override;
  // The design has been generated in full.
  bool isDone() override;
  // True when no design point is recorded or every recorded one is evaluated.
  bool isEvaluated() override;
  // Nothing: this mode keeps no record of evaluated solutions.
  void processEvaluatedSolution(const std::shared_ptr<Solution>& solution) override;

  // The design has been generated in full (what isDone answers).
  bool designGenerated = false;
  // Level count of the full factorial design.
  std::int32_t numFactorialLevels = 2;
  // Index of the last full-factorial point generated so far.
  std::int64_t lastPoint = -1;
  // The design points recorded by the last generation pass.
  std::vector<std::shared_ptr<Solution>> doeSolutions;

 private:
  void tableDesign();
  void factorialBatch();
  void fractionalDesign();
};

}  // namespace vantorel
