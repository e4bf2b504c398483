// The centroid generator: the mean of a variable over the reference set, the most frequent
// grid value of a design variable (one draw for a tie, none otherwise, any grid size in small
// memory), the tuple nearest to the mean tuple, and when a centroid is proposed at all.
#include "generators/CenterOfGravity.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "search/NumberEngine.h"
#include "solution/SolutionInfo.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

// The peak resident memory of the process so far, in kilobytes.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // This is a high-water mark that does not fall when memory is freed. A difference between two
  // readings therefore shows new peak growth, not current use.
  return usage.ru_maxrss;
}

TEST(CenterOfGravity, MeanOfOneTwoSixIsThree) {
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  run.def.currentIteration = 12;
  run.reference({1.0}, 4, 1.0);
  run.reference({2.0}, 8, 2.0);
  run.reference({6.0}, 9, 3.0);

  CenterOfGravity generator(run.def, 0.01);
  ASSERT_TRUE(generator.isValidGenerator());
  const auto centroid = generator.createCOG();
  // (1 + 2 + 6) / 3 = 3.
  EXPECT_EQ(GeneratorRunModel::value(*centroid, *x), 3.0);
  EXPECT_EQ(centroid->solutionInfo->algorithm, 7);
  EXPECT_EQ(centroid->solutionInfo->iteration, 12);
  EXPECT_EQ(centroid->solutionInfo->permutationAlgorithm, -1);
  // The members are recorded by their iterations, not by their positions in the set.
  EXPECT_EQ(centroid->solutionInfo->referenceSet, (std::vector<std::int32_t>{4, 8, 9}));
  // createCOG just builds the solution; it is generateSolutions below that queues it.
  EXPECT_EQ(run.queued(), 0);

  generator.generateSolutions();
  ASSERT_EQ(run.queued(), 1);
  EXPECT_EQ(GeneratorRunModel::value(*run.queuedSolutions().front(), *x), 3.0);
}

TEST(CenterOfGravity, OneReferenceSolutionGivesNone) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.prepare();
  CenterOfGravity generator(run.def, 0.01);
  EXPECT_FALSE(generator.isValidGenerator());
  run.reference({4.0}, 1);
  // A centroid needs at least two reference solutions. The same generator object turns valid
  // later, so validity is worked out from the set at each call and not fixed at construction.
  EXPECT_FALSE(generator.isValidGenerator());
  generator.generateSolutions();
  EXPECT_EQ(run.queued(), 0);
  run.reference({5.0}, 2);
  EXPECT_TRUE(generator.isValidGenerator());
}

// A design variable of that many levels whose reference solutions hold the given values.
class DesignRun : public GeneratorRunModel {
 public:
  DesignRun(std::int32_t levels, const std::vector<double>& values) {
    design = add(std::make_shared<CVantorelDesignVariable>("d", levels));
    prepare();
    std::int32_t iteration = 0;
    for (double v : values) {
      ++iteration;
      // Iterations and objective values both count up from 1, so repeated design values still
      // belong to separate reference solutions.
      reference({v}, iteration, static_cast<double>(iteration));
    }
  }
  // A new generator is built for each call, but it draws from the run's own engine, so the tests
  // can set and compare that state from outside.
  double centroidValue() { return value(*CenterOfGravity(def, 0.01).createCOG(), *design); }

  std::shared_ptr<CVantorelDesignVariable> design;
};

TEST(CenterOfGravity, DesignVariableTieTakesTwoOrFiveWithOneDraw) {
  DesignRun run(7, {2.0, 2.0, 5.0, 5.0, 7.0});
  std::int32_t twos = 0;
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    run.def.numberEngine.setState(seed);
    NumberEngine oneDraw(seed);
    // Moving a second engine on by one draw gives the state the run must end in, which proves that
    // a tie costs exactly one random number.
    oneDraw.getNextDouble();
    const double value = run.centroidValue();
    ASSERT_TRUE(value == 2.0 || value == 5.0) << value;
    ASSERT_EQ(run.def.numberEngine.getState(), oneDraw.getState());
    if (value == 2.0) ++twos;
  }
  // A fair choice gives 500 on average with a standard deviation of about 16, so the limits lie
  // more than four deviations away. The seeds are fixed, so the outcome repeats.
  EXPECT_GT(twos, 430);
  EXPECT_LT(twos, 570);
}

TEST(CenterOfGravity, DesignVariableWithOneHighestCountMakesNoDraw) {
  DesignRun run(7, {2.0, 5.0, 5.0, 7.0});
  const auto state = run.def.numberEngine.getState();
  // The value 5 occurs twice, 2 and 7 once each, so nothing is left to settle by chance.
  EXPECT_EQ(run.centroidValue(), 5.0);
  EXPECT_EQ(run.def.numberEngine.getState(), state);
}

TEST(CenterOfGravity, DesignVariableOfMaximalLevelsRunsInSmallMemory) {
  DesignRun run(2147483647, {1.0, 2147483647.0, 2147483647.0, 1000000.0});
  // The baseline is read after the run is built, so that just the centroid's own memory counts.
  // The allowance is 64 megabytes, whereas four-byte counters for 2147483647 levels would need
  // about 8 gigabytes.
  const long before = peakKilobytes();
  const auto state = run.def.numberEngine.getState();
  EXPECT_EQ(run.centroidValue(), 2147483647.0);
  EXPECT_EQ(run.def.numberEngine.getState(), state);
  // One counter per level would take gigabytes.
  EXPECT_LT(peakKilobytes() - before, 64 * 1024);
}

TEST(CenterOfGravity, DesignVariableOfMaximalLevelsSettlesATieWithOneDraw) {
  DesignRun run(2147483647, {1.0, 2147483647.0});
  run.def.numberEngine.setState(5);
  NumberEngine oneDraw(5);
  const double u = oneDraw.getNextDouble();
  // The tied values are taken in ascending order and split the unit interval evenly: a draw below
  // 0.5 picks the lower one.
  EXPECT_EQ(run.centroidValue(), u < 0.5 ? 1.0 : 2147483647.0);
  EXPECT_EQ(run.def.numberEngine.getState(), oneDraw.getState());
}

TEST(CenterOfGravity, DesignValuesOffTheGridTieEveryGridValue) {
  DesignRun run(7, {2.5, 3.5});
  run.def.numberEngine.setState(11);
  NumberEngine oneDraw(11);
  const double u = oneDraw.getNextDouble();
  // Neither 2.5 nor 3.5 is a grid value, so all seven levels tie at a count of zero. The draw is
  // scaled to 0 to 6 by truncation and shifted by one: 0.5 gives 3 and then level 4.
  EXPECT_EQ(run.centroidValue(), 1.0 + static_cast<double>(static_cast<std::int32_t>(u * 7.0)));
  EXPECT_EQ(run.def.numberEngine.getState(), oneDraw.getState());
}

TEST(CenterOfGravity, TupleVariableTakesTheTupleNearestTheMean) {
  GeneratorRunModel run;
  const auto t = run.add(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{0.0, 0.0}, {10.0, 0.0}, {0.0, 10.0}, {4.0, 4.0}}));
  run.prepare();
  // The selected tuples (10, 0) and (0, 10) have the mean (5, 5), nearest to (4, 4); the plain
  // mean of the indices would be 2.5.
  run.reference({2.0}, 1, 1.0);
  run.reference({3.0}, 2, 2.0);
  // The squared distance from (5, 5) to (4, 4) is 2, and to the three other tuples it is 50. The
  // variable's value is the tuple's index counted from 1, hence 4.
  EXPECT_EQ(GeneratorRunModel::value(*CenterOfGravity(run.def, 0.01).createCOG(), *t), 4.0);
}

TEST(CenterOfGravity, PermutationsTakeThePositionVoteOfTheReferenceSet) {
  GeneratorRunModel run;
  const auto x = run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // The group adds three values after x, so each reference solution below has four entries: x and
  // then the permutation.
  run.addPermutationGroup(3);
  run.prepare();
  run.reference({2.0, 1.0, 2.0, 3.0}, 1, 1.0);
  run.reference({4.0, 1.0, 2.0, 3.0}, 2, 2.0);
  run.reference({9.0, 3.0, 2.0, 1.0}, 3, 3.0);

  const auto centroid = CenterOfGravity(run.def, 0.01).createCOG();

  EXPECT_EQ(centroid->solutionInfo->permutationAlgorithm, toInt(PermutationAlgorithmId::CenterOfGravity));
  EXPECT_EQ(GeneratorRunModel::value(*centroid, *x), 5.0);
  // The first place holds 1, 1 and 3, so 1 wins; the second holds 2 throughout; the third holds 3,
  // 3 and 1, so 3 wins. The continuous variable keeps its plain mean, (2 + 4 + 9) / 3 = 5.
  EXPECT_EQ(centroid->varValues, (std::vector<double>{5.0, 1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace vantorel
