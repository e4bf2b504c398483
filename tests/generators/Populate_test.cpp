// The population generator: how far one call fills the queue, the scaling of the sequence's
// points into the variables' bounds, the bound candidate, the choice and continuation of the
// sequence, and the magnetic variant of a pure-binary model.
#include "generators/Populate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "metamodel/HugeSobolSequence.h"
#include "metamodel/QuasiRandomRSequence.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "search/BinaryGeneratorData.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/PopulateGeneratorData.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;
using test::ScriptedSequence;

// x in [0, 10] and y in [-4, 4], and a population record holding a scripted sequence.
class PopulateRun : public GeneratorRunModel {
 public:
  // The values passed to solution() follow this order, x first and then y. Both variables must be
  // added before prepare().
  PopulateRun() {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = add(std::make_shared<CVantorelContinuousVariable>("y", -4.0, 4.0));
    prepare();
  }

  // Installs the points as the record's sequence.
  ScriptedSequence& script(std::vector<std::vector<double>> points) {
    // The record shares ownership, so the returned reference stays good until data.sequence is
    // replaced. Install the script before constructing Populate: a sequence already in the record
    // is kept, while an empty record gets a factory-made one.
    auto sequence = std::make_shared<ScriptedSequence>(std::move(points));
    data.sequence = sequence;
    return *sequence;
  }

  // Queues n solutions that no point of the tests repeats.
  void prequeue(std::int32_t n) {
    // Here x = 9.9 would need a first coordinate of 0.99, while the largest in kDistinctPoints is
    // 0.875, giving 8.75. y climbs from -3.9 in steps of 0.5, so it stays inside its upper bound
    // of 4 for n up to 16 (k = 15 gives 3.6).
    for (std::int32_t k = 0; k < n; ++k) def.queueUnevaluated->add(solution({9.9, -3.9 + 0.5 * k}));
  }

  // Each generator made here works on the same def and data, which is what lets a second call
  // carry on where the first stopped.
  Populate populate(std::int32_t pool, std::int32_t set) { return Populate(def, 0.01, pool, set, data); }

  // Kept in the fixture because it must outlive the temporary generators: the sequence and its
  // position live here between calls.
  PopulateGeneratorData data{std::make_shared<BinaryGeneratorData>()};
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
};

// Six points, more than the four that the largest fill case takes, so a fill ends at its limit and
// not because the script ran out. No two are equal, so none is refused as a duplicate.
const std::vector<std::vector<double>> kDistinctPoints = {{0.5, 0.5},     {0.25, 0.75},   {0.75, 0.25},
                                                          {0.375, 0.375}, {0.875, 0.875}, {0.125, 0.625}};

TEST(Populate, QueueAtSetSizeGetsOnlyTheBoundCandidate) {
  PopulateRun run;
  auto& sequence = run.script(kDistinctPoints);
  run.prequeue(3);
  // A copy of the run's engine, so drawing from it predicts the generator's choices without
  // advancing the run's own state.
  NumberEngine draws(run.def.numberEngine);
  // One draw per variable, in the order x, y: below 0.5 picks the upper bound, otherwise the
  // lower. Swapping these two lines would assign the draws to the wrong variables.
  const double expectedX = draws.getNextDouble() < 0.5 ? 10.0 : 0.0;
  const double expectedY = draws.getNextDouble() < 0.5 ? 4.0 : -4.0;

  run.populate(10, 3).generateSolutions();

  // Three are queued and the set size is 3, which leaves 3 - 3 = 0 places for sequence points. The
  // fourth solution is therefore the bound candidate, added at the tail.
  EXPECT_EQ(sequence.asked, 0);
  ASSERT_EQ(run.queued(), 4);
  const auto bound = run.queuedSolutions().back();
  EXPECT_EQ(GeneratorRunModel::value(*bound, *run.x), expectedX);
  EXPECT_EQ(GeneratorRunModel::value(*bound, *run.y), expectedY);
  EXPECT_EQ(bound->solutionInfo->algorithm, 6);
  // Equal states show that the generator drew exactly as much as the replay did, two numbers, and
  // nothing more.
  EXPECT_EQ(run.def.numberEngine.getState(), draws.getState());
}

// With distinct points, pointsUsed is min(pool, max(0, set - alreadyQueued)). For example, 2
// queued, pool 10 and set 5 give min(10, 3) = 3.
struct FillCase {
  const char* name;
  std::int32_t alreadyQueued;
  std::int32_t pool;
  std::int32_t set;
  std::int32_t pointsUsed;
};

class PopulateFill : public ::testing::TestWithParam<FillCase> {};

// generatePopulation stops at setSize - q new candidates or after poolSize points.
TEST_P(PopulateFill, StopsAtSetSizeOrPoolSize) {
  const FillCase& c = GetParam();
  PopulateRun run;
  auto& sequence = run.script(kDistinctPoints);
  run.prequeue(c.alreadyQueued);

  // Calls generatePopulation directly, because generateSolutions would also add the bound
  // candidate and upset the count below.
  run.populate(c.pool, c.set).generatePopulation();

  EXPECT_EQ(sequence.asked, c.pointsUsed);
  EXPECT_EQ(run.queued(), c.alreadyQueued + c.pointsUsed);
}

INSTANTIATE_TEST_SUITE_P(Populate, PopulateFill,
                         ::testing::Values(FillCase{"SetSizeMinusQueued", 2, 10, 5, 3},
                                           FillCase{"PoolSize", 0, 4, 10, 4},
                                           FillCase{"QueueAlreadyFull", 5, 10, 5, 0},
                                           FillCase{"EmptyPool", 0, 0, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Populate, RefusedPointIsOfferedTwiceAndCountsAsOneTry) {
  PopulateRun run;
  auto& sequence = run.script({{0.5, 0.5}, {0.5, 0.5}, {0.25, 0.75}});

  // A pool of 3 allows three tries and the set size of 10 is out of reach. The first point is
  // queued, the second is refused at both offers, and the third is queued. Had the second offer
  // counted as a try, the third point would not have been asked for.
  run.populate(3, 10).generatePopulation();

  EXPECT_EQ(sequence.asked, 3);
  EXPECT_EQ(run.queued(), 2);
  // The repeated point was refused as a duplicate at both offers.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::Populate), 2);
  EXPECT_EQ(run.def.internalStats.m_DuplicateSolution.load(), 2);
}

TEST(Populate, PointIsScaledIntoEachVariablesBoundsAndStamped) {
  PopulateRun run;
  // x becomes 0 + 0.25 * 10 = 2.5 and y becomes -4 + 0.75 * 8 = 2. These fractions are exact in
  // binary, so the test can compare without a tolerance.
  run.script({{0.25, 0.75}});
  run.def.currentIteration = 7;
  run.reference({1.0, 1.0}, 3);
  run.reference({2.0, 2.0}, 5, 2.0);

  run.populate(1, 10).generatePopulation();

  ASSERT_EQ(run.queued(), 1);
  const auto s = run.queuedSolutions().front();
  EXPECT_EQ(GeneratorRunModel::value(*s, *run.x), 2.5);
  EXPECT_EQ(GeneratorRunModel::value(*s, *run.y), 2.0);
  EXPECT_EQ(s->solutionInfo->algorithm, 6);
  EXPECT_EQ(s->solutionInfo->iteration, 7);
  // The model has no permutation group, so no permutation algorithm is recorded.
  EXPECT_EQ(s->solutionInfo->permutationAlgorithm, -1);
  EXPECT_EQ(s->solutionInfo->referenceSet, (std::vector<std::int32_t>{3, 5}));
}

TEST(Populate, SequenceMadeAtIteration40StartsAtPoint41) {
  PopulateRun run;
  run.def.currentIteration = 40;
  // Constructing the generator is enough to create the sequence; nothing is generated, so its
  // position is still the starting one.
  run.populate(1, 1);
  ASSERT_NE(run.data.sequence, nullptr);
  HugeSobolSequence fresh(2);
  for (int k = 0; k < 40; ++k) fresh.getNext();
  EXPECT_EQ(run.data.sequence->getNext(), fresh.getNext());
}

TEST(Populate, LaterCallsContinueTheFactorysSequence) {
  PopulateRun run;
  run.populate(2, 10).generatePopulation();
  // Holding a shared pointer keeps the first sequence alive, so the comparison below cannot match
  // a new object at a reused address.
  const auto sequence = run.data.sequence;
  run.populate(2, 10).generatePopulation();
  EXPECT_EQ(run.data.sequence, sequence);
  HugeSobolSequence fresh(2);
  // Two calls with a pool of 2 consume four points, so the shared sequence must deliver the fifth
  // next.
  for (int k = 0; k < 4; ++k) fresh.getNext();
  EXPECT_EQ(sequence->getNext(), fresh.getNext());
  EXPECT_EQ(run.queued(), 4);
}

TEST(Populate, SobolCoversAtMost21202Dimensions) {
  EXPECT_NE(dynamic_cast<HugeSobolSequence*>(Populate::createSequence(21202, 0).get()), nullptr);
  EXPECT_NE(dynamic_cast<QuasiRandomRSequence*>(Populate::createSequence(21203, 0).get()), nullptr);
}

TEST(Populate, ModelOver21202VariablesUsesTheRSequence) {
  GeneratorRunModel run;
  for (int k = 0; k < 21203; ++k)
    run.add(std::make_shared<CVantorelContinuousVariable>("v" + std::to_string(k), 0.0, 1.0));
  run.prepare();
  PopulateGeneratorData data(std::make_shared<BinaryGeneratorData>());
  Populate populate(run.def, 0.01, 1, 1, data);
  // Only the constructor has run, so the choice is made there from the number of variables, 21203,
  // one above the Sobol limit.
  const auto* sequence = dynamic_cast<QuasiRandomRSequence*>(data.sequence.get());
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->n, 21203);
}

// Two binary variables with the best solution B = (0, 1); the unmapped values show where
// each point was placed before the mapping rounded it.
struct MagneticCase {
  const char* name;
  // The expected placement is B + d * (point - B), where d is the distance in the case name. For
  // (0.5, 0.5) and d = 0.5, that is 0 + 0.5 * 0.5 = 0.25 and 1 + 0.5 * (-0.5) = 0.75.
  std::vector<double> point;
  std::vector<double> placed;
};

class PopulateMagnetic : public ::testing::TestWithParam<MagneticCase> {};

TEST_P(PopulateMagnetic, MovesTowardsTheBest) {
  const MagneticCase& c = GetParam();
  GeneratorRunModel run;
  const auto a = run.add(std::make_shared<CVantorelBinaryVariable>("a"));
  const auto b = run.add(std::make_shared<CVantorelBinaryVariable>("b"));
  run.prepare();
  // Both switches are set before the generator is constructed, since doMagneticVariant is already
  // checked right after construction.
  run.def.isPureBinary = true;
  run.def.searchParams->bCOMBINEPREMAPPED = true;
  run.referenceSet().bestSolution.store(run.solution({0.0, 1.0}));
  PopulateGeneratorData data(std::make_shared<BinaryGeneratorData>());
  data.sequence = std::make_shared<ScriptedSequence>(std::vector<std::vector<double>>{c.point});
  Populate populate(run.def, 0.01, 1, 10, data);
  EXPECT_TRUE(populate.doMagneticVariant);

  populate.generatePopulation();

  ASSERT_EQ(run.queued(), 1);
  const auto s = run.queuedSolutions().front();
  // Must be a fatal assertion, because the lines below dereference the optional.
  ASSERT_TRUE(s->unmappedValues.has_value());
  EXPECT_EQ((*s->unmappedValues)[static_cast<std::size_t>(a->id)], c.placed[0]);
  EXPECT_EQ((*s->unmappedValues)[static_cast<std::size_t>(b->id)], c.placed[1]);
}

INSTANTIATE_TEST_SUITE_P(Populate, PopulateMagnetic,
                         ::testing::Values(MagneticCase{"DistanceZeroIsTheBest", {0.0, 1.0}, {0.0, 1.0}},
                                           MagneticCase{"DistanceOneIsUnchanged", {1.0, 0.0}, {1.0, 0.0}},
                                           MagneticCase{
                                               "DistanceHalfMovesHalfway", {0.5, 0.5}, {0.25, 0.75}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Populate, MagneticVariantWithoutBestScalesPlainly) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelBinaryVariable>("a"));
  run.add(std::make_shared<CVantorelBinaryVariable>("b"));
  run.prepare();
  run.def.isPureBinary = true;
  run.def.searchParams->bCOMBINEPREMAPPED = true;
  PopulateGeneratorData data(std::make_shared<BinaryGeneratorData>());
  // With no best solution stored there is nothing to move towards. In the bounds [0, 1] plain
  // scaling leaves the point as it is, so the unmapped values equal the coordinates.
  data.sequence = std::make_shared<ScriptedSequence>(std::vector<std::vector<double>>{{0.5, 0.25}});
  Populate(run.def, 0.01, 1, 10, data).generatePopulation();
  ASSERT_EQ(run.queued(), 1);
  const auto& placed = *run.queuedSolutions().front()->unmappedValues;
  EXPECT_EQ(placed[0], 0.5);
  EXPECT_EQ(placed[1], 0.25);
}

TEST(Populate, PermutationsGetARandomOrder) {
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  const auto positions = run.addPermutationGroup(3);
  run.prepare();
  PopulateGeneratorData data(std::make_shared<BinaryGeneratorData>());
  // Four coordinates, one for x and one for each of the three positions. Only the one for x shows
  // in the result: 0.5 * 10 = 5.
  data.sequence = std::make_shared<ScriptedSequence>(std::vector<std::vector<double>>{{0.5, 0.5, 0.5, 0.5}});
  const std::int32_t seed = run.def.permRandomSeed;
  Populate(run.def, 0.01, 1, 10, data).generatePopulation();
  ASSERT_EQ(run.queued(), 1);
  const auto s = run.queuedSolutions().front();
  EXPECT_EQ(s->solutionInfo->permutationAlgorithm, toInt(PermutationAlgorithmId::Random));
  EXPECT_EQ(GeneratorRunModel::value(*s, *x), 5.0);
  std::vector<double> order;
  for (const auto& p : positions) order.push_back(GeneratorRunModel::value(*s, *p));
  // The order itself is random, so sorting reduces the check to what must hold for any draw: 1, 2
  // and 3 each appear once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<double>{1.0, 2.0, 3.0}));
  // One group: its own engine's seed moved on by one.
  EXPECT_EQ(run.def.permRandomSeed, seed + 1);
}

TEST(Populate, ContinuousModelHasNoMagneticVariant) {
  PopulateRun run;
  EXPECT_FALSE(run.populate(1, 1).doMagneticVariant);
}

}  // namespace
}  // namespace vantorel
