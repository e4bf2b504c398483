/* The flat C interface from a program compiled as strict C11 with warnings as errors, against
 * the real engine, on the model of two variables: x continuous in [-5, 5], y integer in [0, 10],
 * the output f = (x - 1)^2 + (y - 2)^2 computed here, the constraint x + y <= 8, minimise f.
 * Each check that fails prints its line; the program's exit status is the number of failures. */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <vantorel.h>

static int failures = 0;

#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                   \
    }                                                                               \
  } while (0)

static VTModel* newQuadraticModel(void) {
  VTModel* model = VTCreateModel();
  CHECK(VTAddContinuousVariable(model, "x", -5, 5) == 1);
  CHECK(VTAddIntegerVariable(model, "y", 0, 10) == 1);
  CHECK(VTAddOutputVariable(model, "f") == 1);
  CHECK(VTAddConstraint(model, "budget", "x + y <= 8") == 1);
  CHECK(VTAddMinimizeObjective(model, "cost", "f") == 1);
  CHECK(VTSetRandomSeed(model, 7) == 1);
  return model;
}

/* What the callbacks of a serial run count, through the user pointer both of them get. */
struct Calls {
  int evaluations;
  int monitorCalls;
};

/* The evaluator; counts its calls when the user pointer is not null (serial runs only). */
static int evaluate(VTSolution* solution, void* user) {
  double x = VTGetValue(solution, "x");
  double y = VTGetValue(solution, "y");
  if (user != NULL) ++((struct Calls*)user)->evaluations;
  return VTSetValue(solution, "f", (x - 1) * (x - 1) + (y - 2) * (y - 2));
}

/* A monitor that stops the run at its first call. */
static int stopAtOnce(VTSolution* solution, void* user) {
  (void)solution;
  ++((struct Calls*)user)->monitorCalls;
  return 0;
}

static void nullObjectsGiveFailureValues(void) {
  VTModel* model = VTCreateModel();
  VTSolution* made[6];
  size_t i;
  VTDeleteModel(NULL);
  VTDeleteSolution(NULL);
  VTDeleteAsyncChannel(NULL);
  VTInterrupt(NULL);
  VTContinue(NULL);
  VTAsyncInterrupt(NULL);
  CHECK(VTInitialize(NULL) == 0);
  CHECK(VTAddContinuousVariable(NULL, "x", 0, 1) == 0);
  CHECK(strcmp(VTGetLastError(NULL), "") == 0);
  CHECK(strcmp(VTDescribe(NULL), "") == 0);
  CHECK(VTOptimize(NULL, 5, evaluate, NULL, NULL) == 0);
  CHECK(VTParallelOptimize(NULL, 2, 5, NULL, NULL, NULL) == 0);
  CHECK(VTAsyncOptimize(model, NULL, 5, NULL, NULL, NULL) == 0);
  CHECK(VTGetTerminationReason(NULL) == 0);
  CHECK(VTGetNumberOfCompletedIterations(NULL) == 0);
  CHECK(VTGetBestSolutions(NULL, 3) == 0);
  CHECK(VTGetAllSolutions(NULL) == 0);
  CHECK(VTAddAllSolutions(model, NULL) == 0);
  CHECK(VTAddAllSolutions(NULL, model) == 0);
  CHECK(VTCreateAsyncChannel(NULL, 2) == NULL);
  CHECK(VTIsAsyncContinue(NULL) == 0);
  CHECK(VTGetNumberOfParallel(NULL) == 0);
  CHECK(VTSubmit(NULL) == -1);
  CHECK(VTReject(NULL) == -1);
  CHECK(isnan(VTGetValue(NULL, "x")));
  CHECK(VTSetValue(NULL, "x", 1) == 0);
  CHECK(VTIsValid(NULL) == 0);
  CHECK(VTIsEvaluated(NULL) == 0);
  CHECK(VTGetIteration(NULL) == 0);
  CHECK(VTUpdate(NULL) == 0);
  CHECK(strcmp(VTGetLastSolutionError(NULL), "") == 0);
  /* The creating functions give a new invalid solution for a null model or solution. */
  made[0] = VTCreateSolution(NULL);
  made[1] = VTGetEmptySolution(NULL);
  made[2] = VTGetBestSolutionsAt(NULL, 0);
  made[3] = VTGetAllSolutionsAt(NULL, 0);
  made[4] = VTCopySolution(model, NULL);
  made[5] = VTCopySolution(NULL, made[0]);
  for (i = 0; i < sizeof made / sizeof made[0]; ++i) {
    CHECK(made[i] != NULL && VTIsValid(made[i]) == 0);
    VTDeleteSolution(made[i]);
  }
  /* None of this touched the model: it still takes definition calls. */
  CHECK(VTAddContinuousVariable(model, "x", 0, 1) == 1);
  VTDeleteModel(model);
}

static void nullCallbacksSubmitEveryCreatedSolution(void) {
  VTModel* model = newQuadraticModel();
  CHECK(VTOptimize(model, 10, NULL, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == 10);
  CHECK(VTGetTerminationReason(model) == 6);
  CHECK(VTGetAllSolutions(model) == 10);
  VTDeleteModel(model);
}

static void refusingMonitorStopsTheRunWithCode8(void) {
  VTModel* model = newQuadraticModel();
  struct Calls calls = {0, 0};
  CHECK(VTOptimize(model, 50, evaluate, NULL, &calls) == 1);
  CHECK(calls.evaluations == 50 && calls.monitorCalls == 0);
  CHECK(VTGetTerminationReason(model) == 6);
  CHECK(VTOptimize(model, 100, evaluate, stopAtOnce, &calls) == 0);
  CHECK(calls.evaluations == 51 && calls.monitorCalls == 1);
  CHECK(VTGetTerminationReason(model) == 8);
  CHECK(VTGetNumberOfCompletedIterations(model) == 51);
  VTDeleteModel(model);
}

static void listedSolutionsAreIndependentCopies(void) {
  VTModel* model = newQuadraticModel();
  VTSolution* first;
  VTSolution* second;
  VTSolution* outside;
  double x;
  CHECK(VTOptimize(model, 30, evaluate, NULL, NULL) == 1);
  CHECK(VTGetBestSolutions(model, 3) == 3);
  first = VTGetBestSolutionsAt(model, 0);
  second = VTGetBestSolutionsAt(model, 0);
  CHECK(first != second);
  CHECK(VTIsValid(first) == 1 && VTIsEvaluated(first) == 0 && VTIsEvaluated(second) == 0);
  x = VTGetValue(first, "x");
  CHECK(!isnan(x) && VTGetValue(second, "x") == x);
  CHECK(VTSetValue(first, "x", 99) == 1);
  CHECK(VTGetValue(second, "x") == x);
  VTDeleteSolution(first);
  VTDeleteSolution(second);
  first = VTGetBestSolutionsAt(model, 0);
  CHECK(VTGetValue(first, "x") == x);
  VTDeleteSolution(first);
  /* The best solution is at least as good as the other two listed. */
  first = VTGetBestSolutionsAt(model, 0);
  second = VTGetBestSolutionsAt(model, 2);
  CHECK(VTGetValue(first, "f") <= VTGetValue(second, "f"));
  VTDeleteSolution(first);
  VTDeleteSolution(second);
  outside = VTGetBestSolutionsAt(model, 3);
  CHECK(outside != NULL && VTIsValid(outside) == 0);
  /* The accessor's exception does not cross the C function; its text is the model's last error. */
  CHECK(strcmp(VTGetLastError(model), "ERROR GetBestSolutionsAt: index 3 outside a list of 3") == 0);
  VTDeleteSolution(outside);
  outside = VTGetBestSolutionsAt(model, -1);
  CHECK(outside != NULL && VTIsValid(outside) == 0);
  VTDeleteSolution(outside);
  CHECK(VTGetAllSolutions(model) == 30);
  outside = VTGetAllSolutionsAt(model, 30);
  CHECK(outside != NULL && VTIsValid(outside) == 0);
  VTDeleteSolution(outside);
  VTDeleteModel(model);
}

static void createdSolutionsGoBackThroughSubmit(void) {
  VTModel* model = newQuadraticModel();
  VTSolution* solution = VTCreateSolution(model);
  CHECK(VTIsValid(solution) == 1);
  CHECK(VTIsEvaluated(solution) == 0);
  CHECK(isnan(VTGetValue(solution, "no_such_name")));
  CHECK(isnan(VTGetValue(solution, NULL)));
  CHECK(VTSetValue(solution, "a b", 1) == 0);
  CHECK(strcmp(VTGetLastSolutionError(solution), "ERROR name cannot contain whitespace") == 0);
  CHECK(evaluate(solution, NULL) == 1);
  CHECK(VTSubmit(solution) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == 1);
  /* A solution may still be released after its model. */
  VTDeleteModel(model);
  VTDeleteSolution(solution);
}

static void channelStopsAfterInterrupt(void) {
  VTModel* model = newQuadraticModel();
  VTChannel* channel = VTCreateAsyncChannel(model, 2);
  int completed;
  CHECK(VTGetNumberOfParallel(channel) == 2);
  CHECK(VTIsAsyncContinue(channel) == 1);
  CHECK(VTAsyncOptimize(model, channel, 12, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) >= 12 && VTGetNumberOfCompletedIterations(model) <= 13);
  CHECK(VTGetTerminationReason(model) == 6);
  CHECK(VTIsAsyncContinue(channel) == 1);
  VTAsyncInterrupt(channel);
  CHECK(VTIsAsyncContinue(channel) == 0);
  /* A run over the interrupted channel starts workers that end at once. */
  completed = VTGetNumberOfCompletedIterations(model);
  CHECK(VTAsyncOptimize(model, channel, 40, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == completed);
  CHECK(VTIsAsyncContinue(channel) == 0);
  VTDeleteAsyncChannel(channel);
  VTDeleteModel(model);
}

static void parallelRunReachesItsCount(void) {
  VTModel* model = newQuadraticModel();
  CHECK(VTParallelOptimize(model, 4, 40, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) >= 40 && VTGetNumberOfCompletedIterations(model) <= 43);
  CHECK(VTGetTerminationReason(model) == 6);
  VTDeleteModel(model);
}

/* The Sample functions run exactly as their Optimize twins. */
static void sampleFunctionsRunAsTheirOptimizeTwins(void) {
  VTModel* model = newQuadraticModel();
  VTChannel* channel = VTCreateAsyncChannel(model, 1);
  CHECK(VTSample(model, 5, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == 5);
  CHECK(VTParallelSample(model, 2, 9, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) >= 9 && VTGetNumberOfCompletedIterations(model) <= 10);
  CHECK(VTAsyncSample(model, channel, 14, evaluate, NULL, NULL) == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == 14);
  CHECK(VTGetTerminationReason(model) == 6);
  VTDeleteAsyncChannel(channel);
  VTDeleteModel(model);
}

static void negativeWorkerCountIsRefusedBeforeTheModelChanges(void) {
  VTModel* model = newQuadraticModel();
  VTChannel* channel = VTCreateAsyncChannel(model, -2);
  CHECK(VTParallelOptimize(model, -1, 10, evaluate, NULL, NULL) == 0);
  CHECK(strcmp(VTGetLastError(model), "ERROR negative number of parallel workers") == 0);
  CHECK(VTAsyncOptimize(model, channel, 10, evaluate, NULL, NULL) == 0);
  CHECK(VTParallelSample(model, -3, 10, NULL, NULL, NULL) == 0);
  /* Neither a parallel hint nor the initialisation happened. */
  CHECK(strstr(VTDescribe(model), "parallelhint") == NULL);
  CHECK(VTAddBinaryVariable(model, "b") == 1);
  CHECK(VTGetNumberOfCompletedIterations(model) == 0);
  VTDeleteAsyncChannel(channel);
  VTDeleteModel(model);
}

int main(void) {
  nullObjectsGiveFailureValues();
  nullCallbacksSubmitEveryCreatedSolution();
  refusingMonitorStopsTheRunWithCode8();
  listedSolutionsAreIndependentCopies();
  createdSolutionsGoBackThroughSubmit();
  channelStopsAfterInterrupt();
  parallelRunReachesItsCount();
  sampleFunctionsRunAsTheirOptimizeTwins();
  negativeWorkerCountIsRefusedBeforeTheModelChanges();
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures;
}
