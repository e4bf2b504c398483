// The binary combination generator: the parents' weights, the methods on equal parents, the
// rotation of the methods over the pairs, the single-variable population with its
// complements, and the step that finds no new reference solution.
#include "generators/BinaryCombination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "search/BinaryGeneratorData.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CrossEntropyData.h"
#include "search/ReferenceSet.h"
#include "search/RegressionGeneratorData.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "support/EvaluatedSet_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

// n zero-one variables, an all-binary model.
class BinaryRun : public GeneratorRunModel {
 public:
  // The variables have to be in place before prepare runs. The all-binary flag is then set by
  // hand, so these tests do not depend on the classification step that normally derives it.
  explicit BinaryRun(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
      add(std::make_shared<CVantorelBinaryVariable>("b" + std::to_string(i)));
    prepare();
    def.isPureBinary = true;
  }

  // A reference solution with those values, that iteration and that objective value.
  std::shared_ptr<Solution> parent(std::initializer_list<double> values, std::int32_t iteration,
                                   double objective) {
    // The run keeps the solution in its reference set, which is why several tests ignore the
    // returned pointer.
    auto s = reference(values, iteration);
    s->setObjectiveValue(*cost, objective);
    return s;
  }

  // The generator keeps its progress in these two records, not in itself, and the tests read them
  // back after a step. They belong to the run, so the run must outlive any generator built on it.
  BinaryGeneratorData binary;
  RegressionGeneratorData regression;
};

// Records every candidate offered to the queueing path, with its values and generator id, and
// queues none.
class RecordingBinaryCombination : public BinaryCombination {
 public:
  using BinaryCombination::BinaryCombination;
  // The override cuts in before the queue and its duplicate check, so repeated candidates are
  // recorded too. Returning false tells the calling method that nothing was queued.
  bool addUnevaluatedSolution(const std::shared_ptr<Solution>& candidate) override {
    offered.push_back(candidate->varValues);
    ids.push_back(candidate->solutionInfo ? candidate->solutionInfo->algorithm : -1);
    return false;
  }
  // Entry k here and entry k of ids describe the same candidate. An id of -1 stands for a
  // candidate without solution info.
  std::vector<std::vector<double>> offered;
  std::vector<std::int32_t> ids;
};

// One row of the weight table: fa and fb are the parents' objective values, va and vb their values
// of the single variable, and minimize gives the direction in which the objective values are
// compared.
struct WeightCase {
  std::string name;
  double fa;
  double fb;
  bool minimize;
  double va;
  double vb;
  double expected;
};

class BinaryWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BinaryWeights, ShareOfTheParentHoldingOne) {
  const WeightCase& c = GetParam();
  BinaryRun run(1);
  run.cost->isMinimize = c.minimize;
  auto a = run.parent({c.va}, 1, c.fa);
  auto b = run.parent({c.vb}, 2, c.fb);
  BinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // Exact comparison is sound here because 0.25, 0.5 and 0.75 have exact binary representations.
  EXPECT_EQ(generator.getWeight(*a, *b, *run.def.allVariables[0]), c.expected);
}

// The better parent weighs more. Minimised values 2 and 6 give the first parent 6 / (2 + 6) =
// 0.75; maximised values 3 and 1 give it 3 / (3 + 1) = 0.75 and the other 0.25. The result is the
// weight of whichever parent holds a one, so two ones give 1 and two zeros give 0, whatever the
// objectives. The name becomes part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Methods, BinaryWeights,
                         ::testing::Values(WeightCase{"MinimisedTwoAndSix", 2.0, 6.0, true, 1.0, 0.0, 0.75},
                                           WeightCase{"MaximisedThreeAndOne", 3.0, 1.0, false, 1.0, 0.0,
                                                      0.75},
                                           WeightCase{"MaximisedOneInB", 3.0, 1.0, false, 0.0, 1.0, 0.25},
                                           WeightCase{"EqualValues", 4.0, 4.0, true, 1.0, 0.0, 0.5},
                                           WeightCase{"EqualValuesOneInB", 4.0, 4.0, false, 0.0, 1.0, 0.5},
                                           WeightCase{"BothOne", 2.0, 6.0, true, 1.0, 1.0, 1.0},
                                           WeightCase{"BothZero", 2.0, 6.0, true, 0.0, 0.0, 0.0}),
                         [](const ::testing::TestParamInfo<WeightCase>& info) { return info.param.name; });

TEST(BinaryCombination, EqualParentsGiveDuplicatesExceptTheHalfDraws) {
  BinaryRun run(4);
  auto a = run.parent({1.0, 0.0, 1.0, 0.0}, 1, 3.0);
  auto b = run.parent({1.0, 0.0, 1.0, 0.0}, 2, 5.0);
  // Filing one parent is enough. Both hold the same values, so a reproduction of either is
  // recognised as a duplicate of this solution.
  run.def.queueEvaluated->addSolution(a);
  BinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  generator.combineCM3(*a, *b);
  generator.combineCM4_1(*a, *b);
  generator.combineCM4_0(*a, *b);
  generator.combineCM6_1(*a, *b);
  generator.combineCM6_0(*a, *b);
  generator.combineCM7(*a, *b);
  EXPECT_EQ(run.queued(), 0);
  // CM3, CM4 and CM6 reproduce the parents; CM7 examines positions but changes nothing.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BinaryCm3), 1);
  // The _1 and _0 forms of a method share one generator id, so the two calls add up to 2 under it.
  // The same holds for CM6 below.
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BinaryCm4), 2);
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BinaryCm6), 2);
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::BinaryCm7), 1);
}

// CM5 keeps only the value it is named after where the parents share it; every other
// position is a fair draw, also where the parents agree on the other value.
TEST(BinaryCombination, HalfDrawsKeepOnlyTheirSharedValue) {
  BinaryRun run(4);
  auto a = run.parent({1.0, 0.0, 1.0, 0.0}, 1, 3.0);
  auto b = run.parent({1.0, 0.0, 1.0, 0.0}, 2, 5.0);
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // The two forms are called in turn, and each call offers one candidate. Even entries of the
  // record therefore come from CM5_0 and odd ones from CM5_1, which the check below relies on.
  for (int k = 0; k < 20; ++k) {
    generator.combineCM5_0(*a, *b);
    generator.combineCM5_1(*a, *b);
  }
  std::vector<double> seen(4, 0.0);
  for (std::size_t k = 0; k < generator.offered.size(); ++k) {
    const std::vector<double>& v = generator.offered[k];
    if (k % 2 == 0) {
      EXPECT_EQ(v[1], 0.0);
      EXPECT_EQ(v[3], 0.0);
      // The parents agree on one at position 0, but CM5_0 protects only shared zeros. The sum over
      // its twenty candidates shows whether this position is really drawn.
      seen[0] += v[0];
    } else {
      EXPECT_EQ(v[0], 1.0);
      EXPECT_EQ(v[2], 1.0);
      // This is the mirror case: the parents share a zero at position 1, which CM5_1 does not
      // protect.
      seen[1] += v[1];
    }
  }
  // Twenty draws each: both values occur.
  EXPECT_GT(seen[0], 0.0);
  // A sum of 20 would mean a one in all twenty draws. Fair draws give that about once in a
  // million, since 2^20 is 1048576.
  EXPECT_LT(seen[0], 20.0);
  EXPECT_GT(seen[1], 0.0);
  EXPECT_LT(seen[1], 20.0);
}

TEST(BinaryCombination, LogicalMethodsAndTheParentsRecorded) {
  BinaryRun run(4);
  auto a = run.parent({1.0, 1.0, 0.0, 0.0}, 7, 3.0);
  auto b = run.parent({1.0, 0.0, 1.0, 0.0}, 9, 5.0);
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // The state is kept to show that both CM6 forms are purely logical and take no random number.
  const auto state = run.def.numberEngine.getState();
  generator.combineCM6_0(*a, *b);
  generator.combineCM6_1(*a, *b);
  EXPECT_EQ(run.def.numberEngine.getState(), state);
  // CM6_0 acts as a logical and: 1100 with 1010 gives 1000. CM6_1 acts as a logical or and gives
  // 1110.
  EXPECT_EQ(generator.offered, (std::vector<std::vector<double>>{{1, 0, 0, 0}, {1, 1, 1, 0}}));
  EXPECT_EQ(generator.ids, (std::vector<std::int32_t>{60, 60}));
}

TEST(BinaryCombination, FirstPairGetsAllMethodsLaterPairsTheRotation) {
  BinaryRun run(3);
  run.parent({1.0, 0.0, 0.0}, 1, 1.0);
  run.parent({0.0, 1.0, 0.0}, 2, 2.0);
  run.parent({0.0, 0.0, 1.0}, 3, 3.0);
  // Evaluated solutions enough for a regression attempt.
  run.fileInEvaluatedSet({1.0, 1.0, 0.0}, 1, 2.0);
  run.fileInEvaluatedSet({0.0, 1.0, 1.0}, 2, 2.0);
  // The iteration is set to a recognisable number because the regression attempt stores it, and it
  // is checked at the end.
  run.def.currentIteration = 10;
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // The ids are 57 for CM3, 58 for both CM4 forms, 59 for both CM5 forms, 60 for both CM6 forms
  // and 61 for CM7. The first pair so yields 1 + 2 + 2 + 2 + 1 = 8 candidates. The id 65 belongs
  // to AddSimple.
  generator.generateSolutions();
  // Pair (0, 1): all eight; (0, 2): CM3; (1, 2): CM4_1; then one population subset and its
  // complement.
  EXPECT_EQ(generator.ids, (std::vector<std::int32_t>{57, 58, 58, 59, 59, 60, 60, 61, 57, 58, 65, 65}));
  // The rotation stands at 2 after the two pairs that received a single method.
  EXPECT_EQ(generator.state, 2);
  // The step uses up the record of new solutions. Without that, the next step would treat the same
  // solutions as new and combine their pairs again.
  EXPECT_TRUE(run.referenceSet().refSet->newSolutions.empty());
  // The follow-up generators ran: the regression attempt counted, the cross-entropy record
  // exists.
  EXPECT_EQ(run.regression.lastRegressionIteration, 10);
  EXPECT_TRUE(generator.ceData != nullptr);
}

TEST(BinaryCombination, ReferenceSetWithNothingNewCallsNoFollowUp) {
  BinaryRun run(3);
  run.parent({1.0, 0.0, 0.0}, 1, 1.0);
  run.parent({0.0, 1.0, 0.0}, 2, 2.0);
  // The two parents stay in the set, but neither counts as new any longer. That alone has to stop
  // the step.
  run.referenceSet().refSet->resetNewSolutions();
  run.fileInEvaluatedSet({1.0, 1.0, 0.0}, 1, 2.0);
  run.fileInEvaluatedSet({0.0, 1.0, 1.0}, 2, 2.0);
  // The evaluated solutions and the iteration match the previous test, so the missing regression
  // attempt cannot be put down to missing data.
  run.def.currentIteration = 10;
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  generator.generateSolutions();
  EXPECT_TRUE(generator.offered.empty());
  // None of the follow-ups has left a trace: no subset was begun, the regression iteration still
  // has its starting value of -1, and no cross-entropy record was made.
  EXPECT_FALSE(run.binary.lastIdx.has_value());
  EXPECT_EQ(run.regression.lastRegressionIteration, -1);
  EXPECT_EQ(run.def.searchParams->REGRESSION_MULT, 1.0);
  EXPECT_TRUE(generator.ceData == nullptr);
}

TEST(BinaryCombination, AddSimpleWalksEverySubsetWithItsComplementThenStops) {
  BinaryRun run(3);
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // Three variables have three subsets of size one and three of size two. Six calls use them up
  // with two candidates each, and the last three calls must add nothing.
  for (int call = 0; call < 9; ++call) generator.AddSimple();
  const std::vector<std::vector<double>> expected = {
      {1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0},
      {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0},
  };
  // The subsets come in the order 0, 1, 2, then 01, 02, 12, each followed by its complement. The
  // size-two half repeats the vectors of the first half, for example 110 as the complement of 2
  // and then as the subset 01. The recorder keeps both.
  EXPECT_EQ(generator.offered, expected);
  EXPECT_EQ(generator.ids, std::vector<std::int32_t>(12, 65));
  // The position ends at 3, the number of variables: the full set is not walked, and reaching its
  // size marks the end.
  EXPECT_EQ(run.binary.curIdx, 3);
}

TEST(BinaryCombination, AddSimpleWithOneVariableMakesNothing) {
  // The walk covers sizes from one to one less than the number of variables, which leaves no size
  // at all for a single variable.
  BinaryRun run(1);
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  for (int call = 0; call < 3; ++call) generator.AddSimple();
  EXPECT_TRUE(generator.offered.empty());
}

TEST(BinaryCombination, ComplementFlipsEveryValue) {
  BinaryRun run(3);
  BinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  // The third value is not a whole number on purpose. Its complement must be exactly 1, not 0.7,
  // so the result holds zeros and ones even where the input does not.
  auto x = run.solution({1.0, 0.0, 0.3});
  EXPECT_EQ(generator.createComplement(*x)->varValues, (std::vector<double>{0.0, 1.0, 1.0}));
}

TEST(BinaryCombination, NothingOutsideAnAllBinaryModel) {
  BinaryRun run(3);
  run.parent({1.0, 0.0, 0.0}, 1, 1.0);
  run.parent({0.0, 1.0, 0.0}, 2, 2.0);
  // The variables are still all binary; just the flag is cleared. The test so shows that the
  // generator goes by the flag and does not look at the variables itself.
  run.def.isPureBinary = false;
  RecordingBinaryCombination generator(run.def, 0.01, run.binary, run.regression);
  generator.generateSolutions();
  EXPECT_TRUE(generator.offered.empty());
  // The record of new solutions is left for a later step.
  EXPECT_FALSE(run.referenceSet().refSet->newSolutions.empty());
}

// The all-binary test counts the decision variables only: a client's output or an expression
// variable does not keep the model from the binary methods.
TEST(BinaryCombination, OutputVariableDoesNotMakeTheModelNonBinary) {
  BinaryRun binaries(3);
  binaries.add(std::make_shared<CVantorelUserControlledVariable>("f"));
  // The constructor has already set the flag to true, so this call must leave it standing. The
  // mixed model below starts from the same true value and must lose it, which proves that the
  // classification recomputes the flag.
  binaries.def.initializeConstraintClassification();
  EXPECT_TRUE(binaries.def.isPureBinary);
  BinaryRun mixed(3);
  mixed.add(std::make_shared<CVantorelUserControlledVariable>("f"));
  mixed.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  mixed.def.initializeConstraintClassification();
  EXPECT_FALSE(mixed.def.isPureBinary);
}

// An all-binary standard run: the combination step takes the binary methods instead of the
// general combination, and consumes the reference set's new solutions.
TEST(StandardSolutionFactory, CombineTakesTheBinaryMethodsInAnAllBinaryModel) {
  test::StandardRun run({}, 1000);
  for (int i = 0; i < 4; ++i)
    run.opt.addVariable(std::make_shared<CVantorelBinaryVariable>("b" + std::to_string(i)));
  // The variables are added before setUp, which derives the all-binary flag from them.
  run.setUp();
  ASSERT_TRUE(run.def().isPureBinary);
  StandardSolutionFactory& factory = run.factory();
  const std::vector<std::vector<double>> parents = {{1, 0, 1, 0}, {0, 1, 1, 1}};
  for (std::size_t p = 0; p < parents.size(); ++p) {
    auto s = std::make_shared<Solution>(run.def());
    for (std::size_t k = 0; k < parents[p].size(); ++k)
      s->setVariableValue(static_cast<std::int32_t>(k), parents[p][k]);
    // The parents are built by hand, without the generator run's helpers. They therefore need an
    // iteration, an objective value, a completed evaluation and a hash before the reference set
    // receives them.
    s->iteration = static_cast<std::int32_t>(p + 1);
    s->setObjectiveValue(*run.def().objective, 1.0 + static_cast<double>(p));
    s->completeEvaluation();
    s->isEvaluated = true;
    s->calculateHashValue();
    factory.refSet->refSet->add(s);
  }
  factory.combine();
  const std::vector<std::int32_t> ids = run.queuedIds();
  ASSERT_FALSE(ids.empty());
  // The queue starts with CM3, the first method applied to the first pair.
  EXPECT_EQ(ids[0], 57);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 65), ids.end());
  // The range 57 to 61 covers the combination methods and 65 the single-variable population. The
  // four other listed ids are accepted as well, and anything else fails.
  for (std::int32_t id : ids)
    EXPECT_TRUE((id >= 57 && id <= 61) || id == 65 || id == 22 || id == 23 || id == 35 || id == 36) << id;
  EXPECT_TRUE(factory.refSet->refSet->newSolutions.empty());
  ASSERT_TRUE(factory.binaryData->lastIdx.has_value());
  // The optional is checked before it is read. Its first entry is 0 because the walk begins with
  // the subset that holds just the first variable.
  EXPECT_EQ((*factory.binaryData->lastIdx)[0], 0);
}

}  // namespace
}  // namespace vantorel
