// The heat-map managers of the sampling mode, with a sampling generator that records its
// calls: the generator found and initialised once, the hand-out with its copies (heat-map
// form) or one replication per return (serial form), the filing at the minimum without the
// factory, further replications gathered into the stored point, and rejected solutions.
#include "solution/EvaluationHeatmapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "solution/EvaluationManagerModel.h"
#include "solution/EvaluationSerialHeatmapManager.h"
#include "support/SamplingGenerator_support.h"

namespace vantorel {
namespace {

using Calls = std::vector<std::string>;
using Queued = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Solutions = std::vector<std::shared_ptr<Solution>>;

std::string completed(const CVantorelSolution& s) {
  return "complete " + std::to_string(s.solution->uuid);
}

// A heat-map manager of either form over the test model, with the recording generator as the
// factory's sampling generator.
template <class Manager>
struct HeatmapRun {
  explicit HeatmapRun(std::int32_t evaluators, std::int32_t minimum = 1)
      : manager(model.start<Manager>(evaluators, minimum)) {
    model.factory->sampling = &generator;
  }

  test::EvaluationManagerModel model;
  test::Opened<Manager>& manager;
  test::RecordingSamplingGenerator generator;
};

// A test of both forms: its body is a function template of the manager type, TypeParam, run
// for each form in turn.
#define HEATMAP_TEST(Name)                            \
  template <class TypeParam>                          \
  void Name();                                        \
  TEST(HeatmapManagers, Name) {                       \
    {                                                 \
      SCOPED_TRACE("EvaluationHeatmapManager");       \
      Name<EvaluationHeatmapManager>();               \
    }                                                 \
    {                                                 \
      SCOPED_TRACE("EvaluationSerialHeatmapManager"); \
      Name<EvaluationSerialHeatmapManager>();         \
    }                                                 \
  }                                                   \
  template <class TypeParam>                          \
  void Name()

HEATMAP_TEST(ConstructionTakesTheMinimumEvenWithoutReplications) {
  test::EvaluationManagerModel m;
  m.def.runRepeatableParallel = true;
  m.def.useReplications = false;
  m.def.replicationSettings->minimumReplications = 4;
  m.def.replicationSettings->maximumReplications = 6;
  m.def.numParallelEvaluators = 2;
  TypeParam manager(m.def);
  EXPECT_EQ(manager.minReps, 4);
  // The base's maximum is the base's: 1 without replications.
  EXPECT_EQ(manager.maxReps, 1);
  EXPECT_FALSE(manager.runRepeatableParallel);
  EXPECT_EQ(manager.heatmapGenerator, nullptr);
}

HEATMAP_TEST(GeneratorIsInitialisedOnceEvenWithoutAFreeEvaluator) {
  HeatmapRun<TypeParam> run(1);
  // Nothing to hand out: the generator is found and initialised all the same.
  EXPECT_FALSE(run.manager.getNewSolution().has_value());
  EXPECT_EQ(run.manager.heatmapGenerator, &run.generator);
  EXPECT_EQ(run.generator.calls, (Calls{"initialize"}));
  run.model.queue(4.0);
  run.model.queue(5.0);
  const CVantorelSolution h = run.model.handOut();
  // The only evaluator is busy.
  EXPECT_FALSE(run.manager.getNewSolution().has_value());
  EXPECT_EQ(run.generator.calls, (Calls{"initialize"}));
  run.model.complete(h, 1.0);
  EXPECT_EQ(run.generator.calls, (Calls{"initialize", completed(h)}));
}

HEATMAP_TEST(FactoryWithoutSamplingGeneratorIsAskedAgainLater) {
  test::EvaluationManagerModel m;
  auto& manager = m.start<TypeParam>(1);
  EXPECT_FALSE(manager.getNewSolution().has_value());
  EXPECT_EQ(manager.heatmapGenerator, nullptr);
  test::RecordingSamplingGenerator generator;
  m.factory->sampling = &generator;
  m.queue(4.0);
  m.handOut();
  EXPECT_EQ(generator.calls, (Calls{"initialize"}));
}

HEATMAP_TEST(ReplicationAboveMinimumOfAnUnstoredPointIsNotGathered) {
  HeatmapRun<TypeParam> run(2, 2);
  run.model.def.currentIteration = 4;
  const auto further = run.model.candidate(4.0);
  further->iteration = 7;
  further->replicationId = 3;
  further->isEvaluated = true;
  run.model.def.queueUnevaluated->add(further);
  run.model.queue(5.0);

  // Straight into a slot: no numbering, no copies, marked not evaluated.
  const CVantorelSolution h = run.model.handOut();
  EXPECT_EQ(h.solution, further);
  EXPECT_FALSE(further->isEvaluated);
  EXPECT_EQ(run.model.def.currentIteration, 4);
  EXPECT_EQ(run.model.unevaluated(), (Queued{{-1, 0}}));

  const CVantorelSolution back = run.model.complete(h, 3.0);
  EXPECT_EQ(back.solution, further);
  EXPECT_EQ(further->replicationId, 3);
  EXPECT_TRUE(run.model.driver.reported.empty());
  EXPECT_TRUE(run.manager.replicatingSolutions.empty());
  EXPECT_EQ(run.manager.outForEvaluation, Solutions(2));
  EXPECT_EQ(run.generator.calls, (Calls{"initialize", completed(h)}));
}

HEATMAP_TEST(ReplicationAboveMinimumJoinsTheStoredPoint) {
  HeatmapRun<TypeParam> run(1, 2);
  const auto point = run.model.queue(4.0);
  // Both replications of the point, in turn.
  run.model.complete(run.model.handOut(), 10.0);
  run.model.complete(run.model.handOut(), 20.0);
  ASSERT_EQ(run.model.def.queueEvaluated->getSolutionAtIteration(1), point);
  ASSERT_EQ(point->numReps, 2);

  // The sampling generator queues replication 3.
  const auto further = run.model.candidate(4.0);
  further->iteration = 1;
  further->replicationId = 3;
  run.model.def.queueUnevaluated->add(further);
  const CVantorelSolution h = run.model.handOut();
  ASSERT_EQ(h.solution, further);
  const CVantorelSolution back = run.model.complete(h, 60.0);
  // The heat-map form answers with the stored point, the serial form with the returned
  // wrapper; the driver is told of the stored point in both.
  constexpr bool serial = std::is_same_v<TypeParam, EvaluationSerialHeatmapManager>;
  EXPECT_EQ(back.solution, serial ? further : point);
  EXPECT_EQ(point->numReps, 3);
  EXPECT_EQ(point->replicationId, 3);
  EXPECT_TRUE(point->isLocked);
  EXPECT_EQ(point->getReplicationValue(*run.model.cost, 3), 60.0);
  EXPECT_EQ(run.model.driver.reported.back(), point);
  // Nothing is queued after it, in either form.
  EXPECT_TRUE(run.model.unevaluated().empty());
  EXPECT_TRUE(run.model.factory->received.empty());
}

HEATMAP_TEST(RejectIsReportedAndFiledWhileFactorySeesNothing) {
  HeatmapRun<TypeParam> run(2, 2);
  const auto point = run.model.queue(4.0);
  const CVantorelSolution h = run.model.handOut();
  const CVantorelSolution back = run.model.reject(h);
  EXPECT_EQ(back.solution, point);
  EXPECT_EQ(run.generator.calls, (Calls{"initialize", "reject " + std::to_string(point->uuid)}));
  EvaluatedSolutionManager& store = *run.model.def.queueEvaluated;
  EXPECT_EQ(store.getEvaluatedSolutionCount(), 1);
  EXPECT_EQ(store.getNumberOfSolutions(), 0);
  EXPECT_EQ(store.getSolutionAt(0), point);
  EXPECT_TRUE(run.model.factory->received.empty());
  EXPECT_EQ(run.model.driver.reported, (Solutions{point}));
  // The copy of replication 2 is withdrawn, nothing further is queued, and the entry of the
  // clean-up stays in the completed list.
  EXPECT_TRUE(run.model.unevaluated().empty());
  EXPECT_EQ(run.manager.returnedFromEvaluation, (Solutions{point, nullptr}));
  EXPECT_TRUE(run.manager.vantorelCanStop());
}

TEST(HeatmapManager, MinimumTwoQueuesTheCopyAndFilesWhenBothAreBack) {
  HeatmapRun<EvaluationHeatmapManager> run(2, 2);
  const auto point = run.model.queue(4.0);
  const CVantorelSolution h1 = run.model.handOut();
  EXPECT_EQ(h1.solution, point);
  EXPECT_EQ(run.model.unevaluated(), (Queued{{1, 2}}));
  const CVantorelSolution h2 = run.model.handOut();
  EXPECT_EQ(std::pair(h2.solution->iteration, h2.solution->replicationId), std::pair(1, 2));

  // The copy comes back first and becomes the point's solution.
  const CVantorelSolution r2 = run.model.complete(h2, 20.0);
  EXPECT_EQ(r2.solution, h2.solution);
  EXPECT_EQ(run.model.def.queueEvaluated->getNumberOfSolutions(), 0);
  const CVantorelSolution r1 = run.model.complete(h1, 10.0);
  EXPECT_EQ(r1.solution, h2.solution);
  EXPECT_EQ(run.model.def.queueEvaluated->getEvaluatedSolutionCount(), 1);
  EXPECT_EQ(run.model.def.queueEvaluated->getSolutionAtIteration(1), h2.solution);
  EXPECT_EQ(h2.solution->numReps, 2);
  EXPECT_TRUE(h2.solution->isEvaluated);
  // Its replicationId is that of the latest return, not its number of replications.
  EXPECT_EQ(h2.solution->replicationId, 1);
  EXPECT_EQ(run.generator.calls, (Calls{"initialize", completed(h2), completed(h1)}));
  EXPECT_EQ(run.model.driver.reported, (Solutions{h2.solution, h2.solution}));
  EXPECT_TRUE(run.model.factory->received.empty());
  EXPECT_EQ(run.manager.returnedFromEvaluation, Solutions(2));
  EXPECT_TRUE(run.manager.replicatingSolutions.empty());
}

TEST(SerialHeatmapManager, MinimumThreeQueuesEachReplicationOnReturn) {
  HeatmapRun<EvaluationSerialHeatmapManager> run(2, 3);
  const auto point = run.model.queue(4.0);
  // Generation stopped: the serial form applies no stop test.
  run.model.def.stopSolutionGeneration = true;
  const CVantorelSolution h1 = run.model.handOut();
  EXPECT_EQ(h1.solution, point);
  EXPECT_EQ(point->iteration, 1);
  EXPECT_TRUE(run.model.unevaluated().empty());

  const Queued expected[] = {{{1, 2}}, {{1, 3}}, {}};
  CVantorelSolution out = h1;
  for (std::int32_t r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const CVantorelSolution back = run.model.complete(out, 10.0 * r);
    EXPECT_EQ(back.solution, out.solution);
    EXPECT_EQ(run.model.unevaluated(), expected[r - 1]);
    if (r < 3) out = run.model.handOut();
  }
  EXPECT_EQ(run.model.def.currentIteration, 1);
  EXPECT_EQ(run.model.def.queueEvaluated->getSolutionAtIteration(1), point);
  EXPECT_EQ(point->numReps, 3);
  EXPECT_TRUE(run.model.factory->received.empty());
  EXPECT_EQ(run.generator.calls.size(), 4U);
}

TEST(SerialHeatmapManager, RejectedFirstReplicationQueuesNoFurtherOne) {
  // A further copy of a rejected point would gather into a new parent that never reaches the
  // minimum, and the run could never end.
  HeatmapRun<EvaluationSerialHeatmapManager> run(1, 3);
  run.model.queue(4.0);
  run.model.reject(run.model.handOut());
  EXPECT_TRUE(run.model.unevaluated().empty());
  EXPECT_TRUE(run.manager.replicatingSolutions.empty());
  EXPECT_FALSE(run.manager.anyEvaluatorsBusy());
}

}  // namespace
}  // namespace vantorel
