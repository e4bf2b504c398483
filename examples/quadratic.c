/* A C client: minimises f = (x - 1)^2 + (y - 2)^2 over x continuous in [-5, 5] and y integer in
 * [0, 10], subject to x + y <= 8, through the flat C interface. The engine proposes the
 * candidates; this program computes f for each. It optimises the model twice, for 500
 * evaluations each: once on the calling thread and once on four worker threads, and prints how
 * each run ended and its best solution. The exit status is 0 when both runs reached their 500
 * evaluations. */
#include <stdio.h>
#include <vantorel.h>

/* The client's computation: the output f of one candidate; nonzero submits it. In a parallel
 * run it is called from every worker at once, so it keeps no state. */
static int evaluate(VTSolution* solution, void* user) {
  double x = VTGetValue(solution, "x");
  double y = VTGetValue(solution, "y");
  (void)user;
  return VTSetValue(solution, "f", (x - 1) * (x - 1) + (y - 2) * (y - 2));
}

/* Defines the problem; 0 when a definition call refused its line (the model's last error says
 * why), as a model missing one would describe another problem. */
static int define(VTModel* model) {
  return VTAddContinuousVariable(model, "x", -5, 5) && VTAddIntegerVariable(model, "y", 0, 10) &&
         VTAddOutputVariable(model, "f") && VTAddConstraint(model, "budget", "x + y <= 8") &&
         VTAddMinimizeObjective(model, "cost", "f");
}

/* Prints the outcome of a run and its best solution; 0 when the run failed. */
static int report(const char* run, int finished, VTModel* model) {
  VTSolution* best;
  if (!finished) {
    fprintf(stderr, "%s run failed: %s\n", run, VTGetLastError(model));
    return 0;
  }
  if (VTGetBestSolutions(model, 1) != 1) {
    fprintf(stderr, "%s run has no best solution: %s\n", run, VTGetLastError(model));
    return 0;
  }
  best = VTGetBestSolutionsAt(model, 0); /* a copy of the model's best: ours to release */
  printf("%s run: termination reason %d after %d evaluations; best f = %.6g at x = %.6g, y = %.6g\n", run,
         VTGetTerminationReason(model), VTGetNumberOfCompletedIterations(model), VTGetValue(best, "f"),
         VTGetValue(best, "x"), VTGetValue(best, "y"));
  VTDeleteSolution(best);
  return VTGetTerminationReason(model) == 6;
}

int main(void) {
  VTModel* serial = VTCreateModel();
  VTModel* parallel = VTCreateModel();
  int finished;
  int serialOk;
  int parallelOk;

  finished = define(serial) && VTOptimize(serial, 500, evaluate, NULL, NULL);
  serialOk = report("serial", finished, serial);
  /* Four workers evaluate candidates at the same time; the run may end a few evaluations past
   * 500, as each worker finishes the evaluation it has in hand. */
  finished = define(parallel) && VTParallelOptimize(parallel, 4, 500, evaluate, NULL, NULL);
  parallelOk = report("parallel", finished, parallel);

  VTDeleteModel(serial);
  VTDeleteModel(parallel);
  return serialOk && parallelOk ? 0 : 1;
}
