// The driver's side of the client's own solutions (recorded, completed to full replication
// groups, rebuilt at set-up, moved into the suggested queue at each hand-out) and the
// metamodel hooks of the sampling mode, with a fake sampling generator that records its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "metamodel/CVantorelSamplingMetric.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/SamplingGeneratorHooks.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/Driver_support.h"
#include "support/EngineError_support.h"
#include "support/SamplingGenerator_support.h"

namespace vantorel {
namespace {

using test::addBoundsOnlyModel;
using test::addSamplingModel;
using test::expectEngineError;
using test::RecordingSamplingGenerator;
using test::ScriptedFactory;
using test::SphereEvaluator;

// A solution of the run's definition as it stands, with the given values in variable order.
CVantorelSolution clientSolution(Optimization& opt, const std::vector<double>& values) {
  // The solution is made from the definition as it is at this moment. Variables that set-up adds
  // later have no value in it, which one of the tests below depends on.
  auto s = std::make_shared<Solution>(*opt.vantorelDef);
  for (std::size_t i = 0; i < values.size(); ++i)
    s->setVariableValue(static_cast<std::int32_t>(i), values[i]);
  // The wrapper takes over the pointer, so changes a test makes through w.solution reach the very
  // object that is handed to the driver.
  return CVantorelSolution(std::move(s));
}

std::vector<std::shared_ptr<Solution>> suggestedQueue(Optimization& opt) {
  // Looking does not take solutions off the queue: the first test reads it this way and still
  // receives queued[0] from getSolution afterwards.
  return opt.vantorelDef->queueSuggested->getReadyForEvaluation().getSolutions();
}

TEST(OptimizationSuggestions, SuggestionsBeforeSetUpAreRebuiltAndQueued) {
  Optimization opt;
  addBoundsOnlyModel(opt, 2);
  const std::vector<std::vector<double>> points = {{1.0, 2.0}, {-3.0, 0.5}, {4.0, -4.0}};
  std::vector<std::shared_ptr<Solution>> given;
  for (const auto& p : points) {
    const CVantorelSolution w = clientSolution(opt, p);
    // The original pointers are kept so that the test can later tell a rebuilt solution from the
    // one handed in.
    given.push_back(w.solution);
    opt.addSuggestedSolution(w, false, false);
  }
  // The variables' suggested values are those of the latest suggestion.
  EXPECT_EQ(opt.vantorelDef->allVariables[0]->suggestedValue, 4.0);
  EXPECT_EQ(opt.vantorelDef->allVariables[1]->suggestedValue, -4.0);
  // Before set-up there is no queue to move them to.
  opt.addAnySuggestedSolutions();
  // The call must leave the list alone when it has nowhere to move the solutions, otherwise
  // suggestions made before set-up would be lost.
  EXPECT_EQ(opt.vantorelDef->suggestedSolutions.size(), 3u);
  opt.initializeOptimize();
  EXPECT_TRUE(opt.vantorelDef->suggestedSolutions.empty());
  const auto queued = suggestedQueue(opt);
  ASSERT_EQ(queued.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Set-up builds new solutions on the prepared definition, so a pointer the client kept is not
    // the one that gets evaluated. Values and order carry over, and the earliest suggestion is
    // handed out first.
    EXPECT_NE(queued[i], given[i]) << i;
    EXPECT_EQ(queued[i]->varValues, points[i]) << i;
  }
  const auto first = opt.getSolution();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->solution, queued[0]);
}

TEST(OptimizationSuggestions, RebuiltSuggestionKeepsItsOutputsPerReplication) {
  Optimization opt;
  addBoundsOnlyModel(opt, 1);
  auto out = std::make_shared<CVantorelUserControlledVariable>("out");
  opt.addVariable(out);
  // Output variables take a place in the value list as well: 1.5 belongs to x0 and 9.0 to out.
  const CVantorelSolution w = clientSolution(opt, {1.5, 9.0});
  // Two replications with different values, neither equal to the 9.0 in the value list, so a
  // rebuild that copied just one number per variable would be caught.
  w.solution->setReplicationValue(*out, 1, 3.5);
  w.solution->setReplicationValue(*out, 2, 4.5);
  w.solution->metadata["tag"] = std::string("given");
  // Both flags are true so that each of them has to survive the rebuild, as suggestedEvaluated and
  // ignoreMapping.
  opt.addSuggestedSolution(w, true, true);
  opt.initializeOptimize();
  const auto queued = suggestedQueue(opt);
  ASSERT_EQ(queued.size(), 1u);
  const Solution& copy = *queued[0];
  EXPECT_NE(&copy, w.solution.get());
  EXPECT_EQ(copy.varValues, (std::vector<double>{1.5, 9.0}));
  EXPECT_EQ(copy.getReplicationValue(*out, 1), 3.5);
  EXPECT_EQ(copy.getReplicationValue(*out, 2), 4.5);
  EXPECT_TRUE(copy.suggestedEvaluated);
  EXPECT_TRUE(copy.ignoreMapping);
  EXPECT_EQ(std::any_cast<std::string>(copy.metadata.at("tag")), "given");
}

TEST(OptimizationSuggestions, ReplicationGroupsGetTheMissingReplications) {
  // Iteration 5 comes with replications 1 and 3, iteration 7 with 2 and 4: with minimum 4 the
  // first member of each gets copies for the numbers it lacks. Replication 0 is never grouped.
  Optimization opt;
  addBoundsOnlyModel(opt, 1);
  VantorelDefinition& def = *opt.vantorelDef;
  def.useReplications = true;
  def.replicationSettings->minimumReplications = 4;
  struct Given {
    std::int32_t iteration, replication;
    // The two groups are interleaved on purpose: members belong together by iteration number, not
    // by standing next to each other.
    double x;
  } given[] = {{5, 1, 1.0}, {0, 0, 2.0}, {7, 2, 3.0}, {5, 3, 4.0}, {7, 4, 5.0}};
  for (const Given& g : given) {
    const CVantorelSolution w = clientSolution(opt, {g.x});
    w.solution->iteration = g.iteration;
    w.solution->replicationId = g.replication;
    // The objective is tied to x, so it tells which member a copy came from: copies for iteration
    // 5 must carry 10, while 40 would mean that the second member had been used.
    w.solution->setObjectiveValue(*def.objective, 10.0 * g.x);
    w.solution->metadata["tag"] = std::string("t") + std::to_string(g.iteration);
    opt.addSuggestedSolution(w, true, true);
  }
  opt.checkReplicationSolutions();
  // With replications 1 to 4 required, iteration 5 has 1 and 3 and lacks 2 and 4, while iteration
  // 7 has 2 and 4 and lacks 1 and 3. The copies follow the given solutions, group by group and in
  // rising replication number, so the list grows from five entries to nine.
  const Given added[] = {{5, 2, 1.0}, {5, 4, 1.0}, {7, 1, 3.0}, {7, 3, 3.0}};
  ASSERT_EQ(def.suggestedSolutions.size(), std::size(given) + std::size(added));
  for (std::size_t i = 0; i < std::size(added); ++i) {
    const Solution& copy = *def.suggestedSolutions[std::size(given) + i];
    EXPECT_EQ(copy.iteration, added[i].iteration) << i;
    EXPECT_EQ(copy.replicationId, added[i].replication) << i;
    EXPECT_EQ(copy.varValues[0], added[i].x) << i;
    EXPECT_EQ(copy.getObjectiveValue(*def.objective), 10.0 * added[i].x) << i;
    EXPECT_EQ(std::any_cast<std::string>(copy.metadata.at("tag")), "t" + std::to_string(added[i].iteration))
        << i;
  }
}

TEST(OptimizationSuggestions, SamplingModeCompletesGroupsToTheHeatMapMinimum) {
  Optimization opt;
  addBoundsOnlyModel(opt, 1);
  VantorelDefinition& def = *opt.vantorelDef;
  def.useReplications = true;
  def.replicationSettings->minimumReplications = 5;
  // The two minimums differ so that the result shows which one counts. With 3, replications 1 and
  // 3 lack just number 2 and the list ends at three; with 5 it would also gain 4 and 5.
  def.replicationSettings->heatMapMinReps = 3;
  def.searchParams->META_DEFAULT = CVantorelSearchParameters::kSamplingModeBit;
  for (std::int32_t r : {1, 3}) {
    const CVantorelSolution w = clientSolution(opt, {1.0});
    w.solution->iteration = 2;
    w.solution->replicationId = r;
    opt.addSuggestedSolution(w, true, true);
  }
  opt.checkReplicationSolutions();
  ASSERT_EQ(def.suggestedSolutions.size(), 3u);
  EXPECT_EQ(def.suggestedSolutions[2]->replicationId, 2);
  EXPECT_EQ(def.suggestedSolutions[2]->iteration, 2);
}

TEST(OptimizationSuggestions, SolutionMadeBeforeSetUpIsReadOnlyWithinItsValues) {
  // The or-constraint gives the prepared definition a selector variable that the solution made
  // before set-up has no value for: the selector keeps its suggested value, and the hand-out
  // refuses the stale suggestion.
  Optimization opt;
  addBoundsOnlyModel(opt, 2);
  opt.addConstraint(std::make_shared<CVantorelStringConstraint>("lin", "x0 + x1 <= 6"));
  opt.addConstraint(std::make_shared<CVantorelStringConstraint>("either", "x0 <= 1 or x1 <= 1"));
  // Made while the definition has two variables. Set-up then adds the selector as the third, so
  // this solution stays one value short.
  const CVantorelSolution early = clientSolution(opt, {0.5, 2.0});
  opt.initializeOptimize();
  VantorelDefinition& def = *opt.vantorelDef;
  ASSERT_EQ(def.allVariables.size(), 3u);
  // A marker value. Reading the suggestion must stop after its two values; going on to the third
  // variable would read past them or overwrite the 0.75.
  def.allVariables[2]->suggestedValue = 0.75;
  // Adding the solution succeeds although it no longer fits. The mismatch is reported by
  // getSolution, so a caller has to expect the error there and not here.
  opt.addSuggestedSolution(early, false, false);
  EXPECT_EQ(def.allVariables[0]->suggestedValue, 0.5);
  EXPECT_EQ(def.allVariables[1]->suggestedValue, 2.0);
  EXPECT_EQ(def.allVariables[2]->suggestedValue, 0.75);
  expectEngineError([&] { opt.getSolution(); }, -11070,
                    "Error in suggested solution.  Decision variables were added after the suggested "
                    "solution was added.");
}

TEST(OptimizationSuggestions, EvaluatedSuggestionIsFiledWithoutAnEvaluatorCall) {
  SphereEvaluator evaluator;
  Optimization opt(&evaluator);
  addBoundsOnlyModel(opt, 2);
  // The suggestion uses up the only iteration, so the run ends before a generated point would need
  // the evaluator.
  opt.vantorelDef->numberOfIterations = 1;
  const CVantorelSolution w = clientSolution(opt, {1.0, 1.0});
  // The client's own objective value has to come back unchanged as the best solution; together
  // with the evaluation count of 0 this shows that it was taken over and not computed again.
  w.solution->setObjectiveValue(*opt.vantorelDef->objective, -42.0);
  opt.addSuggestedSolution(w, true, true);
  opt.optimize();
  EXPECT_EQ(evaluator.evaluations, 0);
  EXPECT_EQ(opt.getEvaluatedSolutionCount(), 1);
  const auto best = opt.getNthBestSolution(1);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->solution->getObjectiveValue(), -42.0);
  EXPECT_EQ(best->solution->varValues, (std::vector<double>{1.0, 1.0}));
}

// ---- metamodel hooks

// The sampling factory's part the driver sees: its sampling generator.
class SamplingTestFactory : public ScriptedFactory {
 public:
  // Keeps a plain pointer and does not own the generator, which remains a local object of the
  // test.
  SamplingTestFactory(VantorelDefinition& def, SamplingGeneratorHooks* generator)
      : ScriptedFactory(def), generator(generator) {}
  // Replaces the answer of the plain ScriptedFactory, which is null, as a test below confirms.
  SamplingGeneratorHooks* samplingGenerator() override { return generator; }

  SamplingGeneratorHooks* generator;
};

// Shared by two refusals with code -11049: a build attempted after set-up without the sampling
// bit, and a prediction for which the factory has no sampling generator.
const char* const kBuiltAfterRun = "A metamodel cannot be built after optimization";

TEST(OptimizationMetamodel, BuildTwiceIsRefused) {
  Optimization opt;
  addBoundsOnlyModel(opt, 1);
  // Building is possible before set-up and without suggestions, even though this model has no
  // sampling metric; just the second call is refused.
  opt.buildMetamodel();
  EXPECT_TRUE(opt.metamodelBuilt);
  expectEngineError([&] { opt.buildMetamodel(); }, -11048,
                    "The metamodel is already built, it cannot be build again.");
}

TEST(OptimizationMetamodel, EvaluateTwiceBuildsOnceAndAsksTheSamplingGenerator) {
  Optimization opt;
  addSamplingModel(opt, 1);
  // The bit has to be set before set-up, as a run set up without it can no longer build the
  // metamodel.
  opt.vantorelDef->searchParams->META_DEFAULT = CVantorelSearchParameters::kSamplingModeBit;
  opt.initializeOptimize();
  RecordingSamplingGenerator generator;
  // Installed after set-up, so that predictions go to the recording generator.
  opt.vantorelDef->solutionFactory = std::make_shared<SamplingTestFactory>(*opt.vantorelDef, &generator);
  const CVantorelSolution a = clientSolution(opt, {1.0});
  const CVantorelSolution b = clientSolution(opt, {2.0});
  opt.evaluateMetamodel(a);
  // The second call must find metamodelBuilt set and skip the build; calling buildMetamodel again
  // would raise -11048. Each solution is still predicted separately, which the two uuids in call
  // order show.
  opt.evaluateMetamodel(b);
  EXPECT_TRUE(opt.metamodelBuilt);
  EXPECT_EQ(generator.calls, (std::vector<std::string>{"predict " + std::to_string(a.solution->uuid),
                                                       "predict " + std::to_string(b.solution->uuid)}));
}

TEST(OptimizationMetamodel, RunWithoutTheSamplingBitCannotBuildOrPredict) {
  // Set up without the sampling bit, the build is refused; built before set-up, the run's
  // factory has no sampling generator to predict with.
  Optimization late;
  addBoundsOnlyModel(late, 1);
  late.initializeOptimize();
  expectEngineError([&] { late.evaluateMetamodel(clientSolution(late, {1.0})); }, -11049, kBuiltAfterRun);
  EXPECT_FALSE(late.metamodelBuilt);

  Optimization early;
  addBoundsOnlyModel(early, 1);
  // Building before set-up avoids the refusal above, so metamodelBuilt is true and the later
  // failure can only come from the missing generator.
  early.buildMetamodel();
  early.initializeOptimize();
  early.vantorelDef->solutionFactory = std::make_shared<ScriptedFactory>(*early.vantorelDef);
  EXPECT_EQ(early.vantorelDef->solutionFactory->samplingGenerator(), nullptr);
  expectEngineError([&] { early.evaluateMetamodel(clientSolution(early, {1.0})); }, -11049, kBuiltAfterRun);
}

TEST(OptimizationMetamodel, SampleWithoutASamplingMetricIsRefused) {
  Optimization opt;
  addBoundsOnlyModel(opt, 1);
  expectEngineError([&] { opt.sample(0); }, -11047, "The sampling metric could not be found.");
  // The objective is checked before the search type is written, so a refused call leaves the
  // parameters as they were.
  EXPECT_EQ(opt.vantorelDef->searchParams->META_DEFAULT, 0);
}

// A caller-driven run over x0 whose objective is the sampling metric.
void addSamplingModel(Optimization& opt) {
  // An overload without a variable count, local to these tests. The other helper of this name
  // takes the driver and a count.
  opt.addVariable(std::make_shared<CVantorelContinuousVariable>("x0", 0.0, 1.0));
  // This objective is what sample looks for; without it the call ends in -11047, as in the test
  // above.
  opt.addObjective(std::make_shared<CVantorelSamplingMetric>());
}

TEST(OptimizationMetamodel, SampleSetsTheSamplingSearchType) {
  // Without an evaluator the self-driven run is refused once the search type is set.
  struct Case {
    // Each result carries 0x40000000 beside the mode. Mode 0 gains the 2, mode 4 is kept as it is,
    // and 128, which is 0x80, also gains the 2 and becomes 0x82.
    std::int32_t mode, searchType;
  } cases[] = {{0, 0x40000002}, {4, 0x40000004}, {128, 0x40000082}};
  for (const Case& c : cases) {
    Optimization opt;
    addSamplingModel(opt);
    // A fresh driver is used for each mode, since the exception leaves the changed search type
    // behind; the next line reads exactly that.
    EXPECT_THROW(opt.sample(c.mode), std::logic_error) << c.mode;
    EXPECT_EQ(opt.vantorelDef->searchParams->META_DEFAULT, c.searchType) << c.mode;
  }
}

TEST(OptimizationMetamodel, CallerDrivenBuildWithSuggestionsLeftFails) {
  Optimization opt;
  addSamplingModel(opt);
  // Two suggestions are left waiting, and without an evaluator nothing can work them off. This is
  // what separates the case from the earlier builds, which succeed with an empty list.
  opt.addSuggestedSolution(clientSolution(opt, {0.25}), false, false);
  opt.addSuggestedSolution(clientSolution(opt, {0.75}), false, false);
  EXPECT_THROW(opt.buildMetamodel(), std::logic_error);
  // The flag is set only by a build that succeeds, so the failed attempt does not block a later
  // one with -11048.
  EXPECT_FALSE(opt.metamodelBuilt);
  EXPECT_EQ(opt.vantorelDef->terminationReason, static_cast<std::int32_t>(TerminationReason::NotStarted));
  // The iteration limit was set to the number of suggestions, and the search type to the one
  // sample(0) gives. Both changes stay after the failure, although the run still counts as not
  // started.
  EXPECT_EQ(opt.vantorelDef->numberOfIterations, 2);
  EXPECT_EQ(opt.vantorelDef->searchParams->META_DEFAULT, 0x40000002);
}

}  // namespace
}  // namespace vantorel
