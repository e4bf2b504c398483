// A C++ client: minimises f = (x - 1)^2 + (y - 2)^2 over x continuous in [-5, 5] and y integer
// in [0, 10], subject to x + y <= 8. The engine proposes the candidates; this program computes
// f for each. It optimises the model twice, for 500 evaluations each: once on the calling
// thread and once on four worker threads, and prints how each run ended and its best solution.
// The exit status is 0 when both runs reached their 500 evaluations.
#include <vantorel.h>

#include <cstdio>

namespace {

// The client's computation: the output f of one candidate. In a parallel run it is called from
// every worker at once, so it keeps no state of its own.
class Quadratic : public IVantorelEvaluator {
 public:
  bool operator()(VantorelSolution& solution) const override {
    const double x = solution.GetValue("x");
    const double y = solution.GetValue("y");
    return solution.SetValue("f", (x - 1) * (x - 1) + (y - 2) * (y - 2));
  }
};

// Defines the problem; false when a definition call refused its line (the model's last error
// says why), as a model missing one would describe another problem.
bool define(VantorelModel& model) {
  return model.AddContinuousVariable("x", -5, 5) && model.AddIntegerVariable("y", 0, 10) &&
         model.AddOutputVariable("f") && model.AddConstraint("budget", "x + y <= 8") &&
         model.AddMinimizeObjective("cost", "f");
}

// Prints the outcome of a run and its best solution; false when the run failed.
bool report(const char* run, bool finished, VantorelModel& model) {
  if (!finished) {
    std::fprintf(stderr, "%s run failed: %s\n", run, model.GetLastError());
    return false;
  }
  if (model.GetBestSolutions(1) != 1) {
    std::fprintf(stderr, "%s run has no best solution: %s\n", run, model.GetLastError());
    return false;
  }
  const VantorelSolution& best = model.GetBestSolutionsAt(0);
  std::printf("%s run: termination reason %d after %d evaluations; best f = %.6g at x = %.6g, y = %.6g\n",
              run, model.GetTerminationReason(), model.GetNumberOfCompletedIterations(), best.GetValue("f"),
              best.GetValue("x"), best.GetValue("y"));
  return model.GetTerminationReason() == 6;
}

}  // namespace

int main() {
  const Quadratic evaluator;

  VantorelModel serial;
  const bool serialFinished = define(serial) && serial.Optimize(500, evaluator);
  const bool serialOk = report("serial", serialFinished, serial);

  // Four workers evaluate candidates at the same time; the run may end a few evaluations past
  // 500, as each worker finishes the evaluation it has in hand.
  VantorelModel parallel;
  const bool parallelFinished = define(parallel) && parallel.Optimize(4, 500, evaluator);
  const bool parallelOk = report("parallel", parallelFinished, parallel);

  return serialOk && parallelOk ? 0 : 1;
}
