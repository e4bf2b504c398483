// The sampling factory: the sampling space of the model's variables, the prediction mask of
// the sampling-mode word, the set-up's evaluators and similar studies, and the refusals that
// fail the run's set-up.
#include "generators/KrigSamplingFactory.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SamplingRun.h"
#include "command/UserControlledOptimization.h"
#include "generators/KrigSamplingGenerator.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/CVantorelKrigMetadata.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "metamodel/SamplingModeWord.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/TerminationReason.h"
#include "search/VantorelDefinition.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::SamplingRun;

using Variables = std::vector<std::shared_ptr<CVantorelVariable>>;

// Offsets and ranges in the tests below follow from these bounds: the offset is lower and the
// range is upper - lower.
std::shared_ptr<CVantorelVariable> continuous(const std::string& name, double lower, double upper) {
  return std::make_shared<CVantorelContinuousVariable>(name, lower, upper);
}

// The longitude comes first in the model, yet it gets no dimension at its own place. The pair is
// entered where the latitude is reached, with the longitude right behind it, so the order is open
// (1), latitude (2), longitude (0).
TEST(KrigSamplingFactory, LatitudeLongitudePairStandsAtTheLatitudeFirst) {
  const Variables variables = {continuous("Site-Longitude", -10.0, 20.0),
                               std::make_shared<CVantorelBinaryVariable>("open"),
                               continuous("Site-Latitude", 40.0, 50.0)};
  const KrigSamplingFactory::SamplingSpace space = KrigSamplingFactory::buildSamplingSpace(variables);
  // These are positions in the variables list, not positions in the sampling space. Code that
  // reads a solution needs them to find the variable behind each dimension.
  EXPECT_EQ(space.dimIdx, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(space.dimSize, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(space.kinds, (std::vector<char>{'C', 'L', 'l'}));
  EXPECT_EQ(space.offsets, (std::vector<double>{0.0, 40.0, -10.0}));
  // The ranges are widths, not upper bounds: 50 - 40 = 10 for the latitude and 20 - (-10) = 30 for
  // the longitude.
  EXPECT_EQ(space.ranges, (std::vector<double>{1.0, 10.0, 30.0}));
}

// One row of expected results. dimIdx and dimSize have one entry per sampled variable, while
// kinds, offsets and ranges have one per coordinate, so the sum of dimSize must equal the length
// of the last three. A tuple of three has dimSize {3} and three kinds.
struct SpaceCase {
  const char* name;
  Variables variables;
  std::vector<std::int32_t> dimIdx;
  std::vector<std::int32_t> dimSize;
  std::vector<char> kinds;
  std::vector<double> offsets;
  std::vector<double> ranges;
};

TEST(KrigSamplingFactory, SamplingSpaceByVariableKind) {
  // The bounds are taken column by column: the first column runs from 41 to 48 (range 7), the
  // second from 2 to 12 (range 10). The offset (41, 2) is therefore a corner of the box and not
  // one of the stored places.
  const std::vector<std::vector<double>> places = {{45.0, 7.0}, {48.0, 2.0}, {41.0, 12.0}};
  // The columns run over [1, 3], [4, 5] and [-2, 0], which gives the offsets 1, 4, -2 and the
  // ranges 2, 1, 2.
  const std::vector<std::vector<double>> triples = {{1.0, 5.0, -2.0}, {3.0, 4.0, 0.0}};
  // A latitude gets kind 'L' only together with a sampled longitude; alone it falls back to ' '. A
  // design variable keeps offset 0 and range 1 even with three values. In the last case variable 0
  // takes no dimension at all, so dimIdx holds only 1.
  const std::vector<SpaceCase> cases = {
      {"a geolocation gives 'L', 'l' from its tuple bounds",
       {std::make_shared<CVantorelGeolocationVariable>("site", places)},
       {0},
       {2},
       {'L', 'l'},
       {41.0, 2.0},
       {7.0, 10.0}},
      {"a tuple of three gives three blanks",
       {std::make_shared<CVantorelTupleVariable>("t", triples)},
       {0},
       {3},
       {' ', ' ', ' '},
       {1.0, 4.0, -2.0},
       {2.0, 1.0, 2.0}},
      {"a latitude without its longitude is ordinary",
       {continuous("Site-Latitude", 40.0, 50.0), continuous("x", 0.0, 2.0)},
       {0, 1},
       {1, 1},
       {' ', ' '},
       {40.0, 0.0},
       {10.0, 2.0}},
      {"a user-controlled longitude is no partner and is not sampled",
       {continuous("Site-Latitude", 40.0, 50.0),
        std::make_shared<CVantorelUserControlledVariable>("Site-Longitude")},
       {0},
       {1},
       {' '},
       {40.0},
       {10.0}},
      {"a design variable is categorical",
       {std::make_shared<CVantorelDesignVariable>("d", 3), continuous("x", -1.0, 1.0)},
       {0, 1},
       {1, 1},
       {'C', ' '},
       {0.0, -1.0},
       {1.0, 2.0}},
      {"a name holding both fragments is a longitude: its latitude side finds no partner",
       {continuous("A-Latitude-Longitude", 0.0, 1.0), continuous("A-Latitude-Latitude", 5.0, 6.0)},
       {1},
       {1},
       {' '},
       {5.0},
       {1.0}},
  };
  for (const SpaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const KrigSamplingFactory::SamplingSpace space = KrigSamplingFactory::buildSamplingSpace(c.variables);
    EXPECT_EQ(space.dimIdx, c.dimIdx);
    EXPECT_EQ(space.dimSize, c.dimSize);
    EXPECT_EQ(space.kinds, c.kinds);
    EXPECT_EQ(space.offsets, c.offsets);
    EXPECT_EQ(space.ranges, c.ranges);
  }
}

// The second half of the table repeats modes 4, 1 and 8 with the shuffle flag 0x20000000 added.
// The flag takes bit 0 from mode 4 (1 becomes 0) and from mode 8 (3 becomes 2), but mode 1 keeps
// it. Adding 0x80 to mode 2 leaves the mask at 0.
TEST(KrigSamplingFactory, PredictionMaskOfTheSamplingModeWord) {
  const struct {
    std::int32_t word;
    std::int32_t mask;
  } cases[] = {{0x40000002, 0}, {0x40000082, 0}, {0x40000001, 1}, {0x40000004, 1},
               {0x40000008, 3}, {0x60000004, 0}, {0x60000001, 1}, {0x60000008, 2}};
  for (const auto& c : cases) {
    // Hex output makes a failing word readable against the table above.
    EXPECT_EQ(SamplingModeWord::predictionMask(c.word), c.mask) << std::hex << c.word;
  }
}

TEST(KrigSamplingFactory, SetUpBuildsThePoolEvaluatorsAndGenerator) {
  // Two response pairs, and a word that joins modes 1 and 8 (0x1 | 0x8 = 0x9).
  SamplingRun r(2, 0x40000009);
  r.begin();
  KrigSamplingFactory& factory = r.factory();
  // This has to be an ASSERT: the generator is dereferenced two lines on, and a null pointer would
  // crash the test program instead of failing this test.
  ASSERT_NE(factory.primaryGenerator, nullptr);
  EXPECT_EQ(factory.samplingGenerator(), factory.primaryGenerator.get());
  const KrigSamplingGenerator& g = *factory.primaryGenerator;
  EXPECT_EQ(g.dimIdx, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(g.dimSize, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(g.nDim, 2);
  ASSERT_EQ(g.evaluator.size(), 2u);
  EXPECT_NE(g.evaluator[0], g.evaluator[1]);
  EXPECT_EQ(g.evaluator[0]->getKrigFactory()->varInfo.vType, (std::vector<char>{' ', ' '}));
  EXPECT_EQ(g.evaluator[0]->getKrigFactory()->varInfo.vMin, (std::vector<double>{0.0, 0.0}));
  // Widths again, for variables over [0, 10] and [0, 5]; the factory gets the same offsets and
  // ranges as the sampling space.
  EXPECT_EQ(g.evaluator[0]->getKrigFactory()->varInfo.vRange, (std::vector<double>{10.0, 5.0}));
  // Each evaluator owns its factory, so a change to one evaluator's variable info or variogram
  // does not reach the other.
  EXPECT_NE(g.evaluator[0]->getKrigFactory(), g.evaluator[1]->getKrigFactory());
  // Without the metadata entry the option stays empty rather than holding some default name.
  EXPECT_FALSE(g.evaluator[0]->getKrigFactory()->useVariogram.has_value());
  // The pool: the mask of mode 1 and 8, and visits up to the run's maximum replications.
  EXPECT_EQ(g.candidates->mask, 3);
  EXPECT_EQ(g.candidates->maxRevisits, 1);
  EXPECT_TRUE(g.candidates->mappable);
  EXPECT_FALSE(factory.isDone());
  EXPECT_EQ(r.def().terminationReason, static_cast<std::int32_t>(TerminationReason::Running));
}

TEST(KrigSamplingFactory, VariogramSettingReachesEveryEvaluatorsFactory) {
  SamplingRun r(2);
  // Metadata has to be stored before begin(), because the set-up reads it while it builds the
  // evaluators. The value must be a text; the refusal table below shows an int being turned down.
  r.def().metadata[std::string(CVantorelKrigMetadata::VARIOGRAM)] = std::string("GAUSSIAN");
  r.begin();
  for (const auto& e : r.factory().primaryGenerator->evaluator) {
    EXPECT_EQ(e->getKrigFactory()->useVariogram, std::optional<std::string>("GAUSSIAN"));
  }
}

TEST(KrigSamplingFactory, ThreeObjectivesGiveOneEvaluator) {
  SamplingRun r(1);
  // Objectives are used in pairs of response and error, one evaluator per pair. The run starts
  // with one pair, so this third objective is left without a partner and adds no evaluator.
  r.metric->objectives.push_back(std::make_shared<CVantorelStringObjective>("extra", "x", true));
  r.begin();
  EXPECT_EQ(r.factory().primaryGenerator->evaluator.size(), 1u);
}

TEST(KrigSamplingFactory, SimilarStudiesGoToTheirEvaluatorsUnderTheirLabels) {
  SamplingRun r(2);
  const std::vector<double> a = {1.0, 1.0};
  const std::vector<double> b = {2.0, 3.0};
  // The nesting is study, then evaluator, then control points. Study 0 gives evaluator 0 two
  // points, but similarStudyCount counts studies and not points, so evaluator 0 ends with 2 and
  // not 3.
  CVantorelKrigMetadata::SimilarStudies studies = {
      {{CVantorelKrigControlPoint(a, 1, 5.0, 0.0), CVantorelKrigControlPoint(b, 1, 6.0, 0.0)}},
      {{CVantorelKrigControlPoint(a, 1, 7.0, 0.0)}, {CVantorelKrigControlPoint(b, 1, 8.0, 0.0)}}};
  r.def().metadata[std::string(CVantorelKrigMetadata::SIMILAR_PROBLEMS)] = studies;
  r.begin();
  const auto& evaluators = r.factory().primaryGenerator->evaluator;
  // Study 0 has one entry, for evaluator 0 only; study 1 feeds both.
  EXPECT_EQ(evaluators[0]->similarStudyCount(), 2u);
  EXPECT_EQ(evaluators[1]->similarStudyCount(), 1u);
  EXPECT_EQ(std::string(KrigSamplingFactory::kSimilarStudyLabel) + "0", "__SIMILAR_STUDY__0");
}

// The set-up refusals: each ends the set-up with code 10 and the engine error.
TEST(KrigSamplingFactory, SetUpRefusalsEndTheSetUpWithCodeTen) {
  struct Case {
    const char* name;
    // Changes a run that has not begun. It must also add the objective, because the loop calls
    // run.beginOptimization() directly instead of r.begin().
    std::function<void(SamplingRun&)> prepare;
    std::string message;
  };
  // Two of the lambdas capture this by reference, so it has to live until the loop has called
  // them.
  const std::string setting = "KrigSamplingFactory/SimilarProblems";
  const std::vector<Case> cases = {
      {"an objective that is no sampling metric",
       [](SamplingRun& r) {
         // The run's own metric is deliberately not added, which leaves an ordinary objective
         // where the set-up expects a sampling metric.
         r.run.addObjective(std::make_shared<CVantorelUserControlledObjective>("f0", true));
       },
       "Internal Vantorel Error. (The sampling mode needs a sampling metric as the objective (a "
       "\"metric\" line of the model))"},
      {"similar studies of another type",
       [&](SamplingRun& r) {
         r.def().metadata[setting] = std::string("study");
         r.run.addObjective(r.metric);
       },
       "Internal Vantorel Error. (The setting KrigSamplingFactory/SimilarProblems must be a list of "
       "studies, each a list of control points per evaluator)"},
      {"a study with more entries than evaluators",
       [&](SamplingRun& r) {
         // One study with two empty entries. Entries are counted even when they hold no points, so
         // 2 exceeds the single evaluator of a default run.
         r.def().metadata[setting] = CVantorelKrigMetadata::SimilarStudies{{{}, {}}};
         r.run.addObjective(r.metric);
       },
       "Internal Vantorel Error. (Similar study 0 has 2 entries but the sampling metric has 1 "
       "evaluators)"},
      {"a variogram that is no text",
       [](SamplingRun& r) {
         r.def().metadata["KrigSamplingFactory/Variogram"] = 3;
         r.run.addObjective(r.metric);
       },
       "Internal Vantorel Error. (The setting KrigSamplingFactory/Variogram must be a text naming a "
       "variogram)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh run per case keeps the metadata and objective of one case out of the next.
    SamplingRun r;
    c.prepare(r);
    test::expectEngineError([&]() { r.run.beginOptimization(); }, -10000, c.message);
    EXPECT_EQ(r.def().terminationReason, static_cast<std::int32_t>(TerminationReason::RunError));
    // A refused set-up leaves no generator behind, and the factory does not count as done either:
    // the run ends through its termination reason, not through finished sampling.
    EXPECT_EQ(r.factory().primaryGenerator, nullptr);
    EXPECT_FALSE(r.factory().isDone());
  }
}

TEST(KrigSamplingFactory, NoSampledVariableFailsInTheCandidateSequence) {
  // Only user-controlled variables: the core refuses such a run before its factory, so the
  // factory is set up by hand on a definition that has its metric.
  SamplingRun r(1);
  // Removes the two sampled variables at the front of the list, so the sampling space has 0
  // dimensions, below the least allowed number of 1.
  r.def().allVariables.erase(r.def().allVariables.begin(), r.def().allVariables.begin() + 2);
  // Set directly because beginOptimization() is not called here. Without a metric the set-up would
  // stop at the objective check and never reach the dimension check.
  r.def().objective = r.metric;
  KrigSamplingFactory factory(r.def());
  test::expectEngineError([&]() { factory.initializeFactory(); }, -10000,
                          "Internal Vantorel Error. (Number of dimensions must be between 1 and 6)");
  EXPECT_EQ(factory.primaryGenerator, nullptr);
  EXPECT_FALSE(factory.isDone());
}

TEST(KrigSamplingFactory, FindSolutionsWithGenerationSwitchedOffChangesNothing) {
  SamplingRun r;
  r.begin();
  // Switched off only after begin(), so the generator and its pool exist and the call below has
  // something it could change.
  r.def().searchParams->generateNewSolutions = false;
  const std::int64_t refillsBefore = r.factory().primaryGenerator->refills;
  // The pool size is needed next to refills: a step's own refill adds a candidate without being
  // counted there, since refills counts only the catch-up of past iterations.
  const std::size_t poolBefore = r.factory().primaryGenerator->candidates->points.size();
  r.factory().findSolutions();
  EXPECT_EQ(r.factory().primaryGenerator->refills, refillsBefore);
  EXPECT_EQ(r.factory().primaryGenerator->candidates->points.size(), poolBefore);
  // An ordinary step would have queued a new solution here.
  EXPECT_EQ(r.def().queueUnevaluated->getNumberOfSolutions(), 0);
}

}  // namespace
}  // namespace vantorel
