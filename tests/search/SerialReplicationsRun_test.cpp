// A whole self-driven run with serial replications: every filed solution has exactly the
// minimum number of replications, and the evaluator is called that many times for each.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>

#include "model/CVantorelObjective.h"
#include "search/CVantorelOptimization.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationSerialReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "support/Driver_support.h"

namespace vantorel {
namespace {

// The sum of the squares plus a noise that differs from one call to the next (a fixed cycle
// of eleven offsets between -0.05 and 0.05); counts the calls for each iteration.
class NoisySphereEvaluator : public CVantorelOptimization {
 public:
  void Evaluate(const CVantorelSolution& wrapper) override {
    Solution& solution = *wrapper.solution;
    double sum = 0.0;
    for (double x : solution.varValues) sum += x * x;
    const double noise = static_cast<double>((calls * 7) % 11 - 5) / 100.0;
    solution.setObjectiveValue(*solution.vantorelDef->objective, sum + noise);
    ++calls;
    ++callsByIteration[solution.iteration];
  }

  std::int64_t calls = 0;
  std::map<std::int32_t, std::int32_t> callsByIteration;
};

TEST(SerialReplicationsRun, NoisySphereFilesOnlySolutionsWithThreeReplications) {
  NoisySphereEvaluator evaluator;
  Optimization opt(&evaluator);
  test::addBoundsOnlyModel(opt, 2);
  VantorelDefinition& def = *opt.vantorelDef;
  def.useReplications = true;
  def.runSerialReplications = true;
  def.replicationSettings->minimumReplications = 3;
  def.replicationSettings->maximumReplications = 3;
  def.numberOfIterations = 40;
  opt.optimize();

  ASSERT_NE(dynamic_cast<EvaluationSerialReplicationsManager*>(def.evaluationManager.get()), nullptr);
  const EvaluatedSolutionManager& store = *def.queueEvaluated;
  const std::int32_t filed = store.getNumberOfSolutions();
  EXPECT_EQ(filed, 40);
  EXPECT_EQ(store.getEvaluatedSolutionCount(), filed);
  for (std::int32_t i = 0; i < filed; ++i) {
    const std::shared_ptr<Solution> s = store.getSolutionAt(i);
    SCOPED_TRACE(s->iteration);
    EXPECT_EQ(s->numReps, 3);
    EXPECT_EQ(evaluator.callsByIteration[s->iteration], 3);
  }
  EXPECT_EQ(evaluator.calls, 3 * std::int64_t{filed});
  EXPECT_EQ(evaluator.callsByIteration.size(), static_cast<std::size_t>(filed));
  EXPECT_FALSE(def.evaluationManager->anyEvaluatorsBusy());
}

}  // namespace
}  // namespace vantorel
