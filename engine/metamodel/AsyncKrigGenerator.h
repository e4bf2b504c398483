// The launcher of the background surrogate search, which the standard factory uses: on the
// driving thread it takes the definition's one permit without waiting, takes INNER_KRIG by
// compare-and-exchange from STANDARD, copies the model and the chosen solutions, and hands a
// new thread the search; the thread belongs to the definition (backgroundSearchThread), which
// joins it at model deletion and before it goes.
//
// The thread runs the search, reports any failure on standard error (and then marks the run
// so that no further search starts), puts STANDARD back and returns the permit, in that order;
// nothing leaves its body.
//
// Threads: generateSolutions runs on the driving thread under the model's lock; the thread it
// starts takes neither the command nor the model lock (see KrigGenerator).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "metamodel/KrigGenerator.h"

namespace vantorel {

class KrigGeneratorData;
class Solution;
class VantorelDefinition;
struct KrigModelSnapshot;

class AsyncKrigGenerator : public KrigGenerator {
 public:
  using KrigGenerator::KrigGenerator;

  // Starts a surrogate search on a new thread and returns at once. Nothing starts when
  // bKRIG_GENERATOR is false, a search failed earlier in the run, the permit is taken (the
  // request is dropped) or another nested search holds the optimisation type. A failure before
  // the thread runs is reported on standard error like a failure of the search.
  void generateSolutions() override;

  // Searches that started on a thread, and those whose thread has given its permit back. A
  // test seam.
  static std::atomic<std::int32_t> backgroundSearchesStarted;
  static std::atomic<std::int32_t> backgroundSearchesEnded;

 private:
  // The thread's body: the search over the copies, then the failure flag, the type and the
  // permit.
  static void runInBackground(std::unique_ptr<KrigGenerator> worker,
                              std::unique_ptr<KrigModelSnapshot> model);
  // Reports a failure of the search on standard error and marks the run.
  static void reportFailure(VantorelDefinition& definition, const char* where);
};

}  // namespace vantorel
