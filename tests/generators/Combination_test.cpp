// The combination generator: the candidates of the first pair, the draws of a linear
// combination with and without equality constraints, the quadratic points, the rounding
// schedule, the batch tags and the withdrawal of a batch, and the newness consumed by a call.
#include "generators/Combination.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CombinationGeneratorData.h"
#include "search/NumberEngine.h"
#include "solution/SolutionInfo.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The combination batch a candidate carries, if any.
std::optional<std::int32_t> batchOf(const Solution& s) {
  const auto entry = s.metadata.find(SolutionManager::kCombinationBatchKey);
  if (entry == s.metadata.end()) return std::nullopt;
  return std::any_cast<std::int32_t>(entry->second);
}

std::vector<std::int32_t> idsOf(const std::vector<std::shared_ptr<Solution>>& solutions) {
  std::vector<std::int32_t> ids;
  for (const auto& s : solutions) ids.push_back(s->solutionInfo ? s->solutionInfo->algorithm : -1);
  return ids;
}

// Continuous variables in [0, 10] (x, and y unless one is asked for) and the state record the
// factory would hand over.
class CombinationRun : public GeneratorRunModel {
 public:
  explicit CombinationRun(bool twoVariables = true) {
    x = add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    if (twoVariables) y = add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  }

  void combine() { generator()->generateSolutions(); }

  std::unique_ptr<Combination> generator() {
    auto g = std::make_unique<Combination>(def, 0.01);
    g->combinationData = &data;
    return g;
  }

  // The values of x (and y), in that order.
  std::vector<double> point(const Solution& s) const {
    std::vector<double> values{value(s, *x)};
    if (y) values.push_back(value(s, *y));
    return values;
  }

  // A reference solution with that objective value, in penalized order by it.
  std::shared_ptr<Solution> member(std::initializer_list<double> values, std::int32_t iteration,
                                   double objective) {
    auto s = reference(values, iteration, objective);
    s->setObjectiveValue(*cost, objective);
    return s;
  }
  // From now on the members added so far are no longer new.
  void forgetNew() { referenceSet().refSet->resetNewSolutions(); }

  CombinationGeneratorData data;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
};

TEST(Combination, TwoMembersWithTheSecondNewGiveTheFirstPairSet) {
  CombinationRun run;
  run.prepare();
  run.def.currentIteration = 7;
  auto a = run.member({4.0, 5.0}, 1, 1.0);
  run.forgetNew();
  auto b = run.member({6.0, 6.0}, 2, 2.0);
  NumberEngine draws(run.def.numberEngine);

  run.combine();

  const auto queued = run.queuedSolutions();
  // The boundary point and the vertex away from b, the four linear combinations, the two
  // crossover children; no quadratic point with two members.
  ASSERT_EQ(idsOf(queued), (std::vector<std::int32_t>{15, 19, 10, 11, 12, 13, 14, 14}));
  EXPECT_EQ(run.point(*queued[0]), (std::vector<double>{0.0, 3.0}));
  EXPECT_EQ(run.point(*queued[1]), (std::vector<double>{0.0, 0.0}));
  // Each linear combination draws once per variable: x1 + d u (x2 - x1) / 3.
  struct Linear {
    double d;
    const Solution* from;
    const Solution* to;
  };
  const Linear linear[] = {
      {1.0, a.get(), b.get()}, {-1.0, a.get(), b.get()}, {-2.0, a.get(), b.get()}, {1.0, b.get(), a.get()}};
  for (std::size_t k = 0; k < 4; ++k) {
    std::vector<double> expected;
    for (std::int32_t v = 0; v < 2; ++v) {
      const double from = linear[k].from->varValues[static_cast<std::size_t>(v)];
      const double to = linear[k].to->varValues[static_cast<std::size_t>(v)];
      expected.push_back(from + linear[k].d * ((to - from) * draws.getNextDouble()) / 3.0);
    }
    EXPECT_EQ(run.point(*queued[2 + k]), expected) << k;
  }
  // The crossover: per variable the first child takes a's value on a draw of 0.5 or more.
  const bool xFromA = draws.getNextDouble() >= 0.5;
  const bool yFromA = draws.getNextDouble() >= 0.5;
  EXPECT_EQ(run.point(*queued[6]), (std::vector<double>{xFromA ? 4.0 : 6.0, yFromA ? 5.0 : 6.0}));
  EXPECT_EQ(run.point(*queued[7]), (std::vector<double>{xFromA ? 6.0 : 4.0, yFromA ? 6.0 : 5.0}));
  EXPECT_EQ(run.def.numberEngine.getState(), draws.getState());

  for (const auto& s : queued) {
    EXPECT_EQ(s->solutionInfo->iteration, 7);
    EXPECT_EQ(*s->solutionInfo->referenceSet, (std::vector<std::int32_t>{1, 2}));
  }
  EXPECT_EQ(queued[2]->solutionInfo->referenceSolution, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(queued[5]->solutionInfo->referenceSolution, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(run.data.batch, 1);
}

TEST(Combination, BatchTagsAreEqualWithinACallAndAbsentOnCrossovers) {
  CombinationRun run;
  run.prepare();
  run.member({4.0, 5.0}, 1, 1.0);
  run.member({6.0, 6.0}, 2, 2.0);
  run.combine();
  const std::size_t firstCall = run.queuedSolutions().size();
  run.member({1.0, 9.0}, 3, 3.0);
  run.combine();

  const auto queued = run.queuedSolutions();
  ASSERT_GT(queued.size(), firstCall);
  for (std::size_t k = 0; k < queued.size(); ++k) {
    const Solution& s = *queued[k];
    if (s.solutionInfo->algorithm == 14) {
      EXPECT_FALSE(batchOf(s).has_value());
    } else {
      EXPECT_EQ(batchOf(s), k < firstCall ? 1 : 2) << k << " " << s.solutionInfo->algorithm;
    }
  }
  EXPECT_EQ(run.data.batch, 2);
}

TEST(Combination, LinearCombinationReadsAParentsSavedUnmappedValues) {
  // A parent that saved its values before mapping is combined from those; one that did not,
  // from its values.
  struct Case {
    const char* name;
    bool firstSaved;
    bool secondSaved;
  };
  const Case cases[] = {
      {"neither saved", false, false}, {"first saved", true, false}, {"second saved", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CombinationRun run;
    run.prepare();
    auto a = run.member({4.0, 5.0}, 1, 1.0);
    auto b = run.member({6.0, 8.0}, 2, 2.0);
    const std::vector<double> unmappedA{3.5, 5.5};
    const std::vector<double> unmappedB{7.0, 9.0};
    if (c.firstSaved) a->unmappedValues.emplace(unmappedA.begin(), unmappedA.end());
    if (c.secondSaved) b->unmappedValues.emplace(unmappedB.begin(), unmappedB.end());
    NumberEngine draws(run.def.numberEngine);
    run.generator()->simple(1.0, a, b, 3, SolutionGeneratorId::CombinationForward, {a, b});

    const auto queued = run.queuedSolutions();
    ASSERT_EQ(queued.size(), 1u);
    std::vector<double> expected;
    for (std::size_t v = 0; v < 2; ++v) {
      const double from = c.firstSaved ? unmappedA[v] : a->varValues[v];
      const double to = c.secondSaved ? unmappedB[v] : b->varValues[v];
      expected.push_back(from + 1.0 * ((to - from) * draws.getNextDouble()) / 3.0);
    }
    EXPECT_EQ(run.point(*queued[0]), expected);
    // The draws leave the engine where one draw per variable leaves it.
    EXPECT_EQ(run.def.numberEngine.getState(), draws.getState());
    EXPECT_EQ(batchOf(*queued[0]), run.data.batch);
  }
}

TEST(Combination, NoReferenceSolutionIsNewAfterTheCall) {
  CombinationRun run;
  run.prepare();
  auto a = run.member({4.0, 5.0}, 1, 1.0);
  auto b = run.member({6.0, 6.0}, 2, 2.0);
  const SolutionManager& list = *run.referenceSet().refSet;
  ASSERT_TRUE(list.isNew(*a) && list.isNew(*b));
  run.combine();
  EXPECT_FALSE(list.isNew(*a));
  EXPECT_FALSE(list.isNew(*b));
  // A second call finds no new pair and queues nothing.
  const std::int32_t before = run.queued();
  run.combine();
  EXPECT_EQ(run.queued(), before);
  EXPECT_EQ(run.data.batch, 2);
}

TEST(Combination, EqualityConstraintMovesEveryPlainVariableByTheSameFraction) {
  CombinationRun run;
  test::addRow<CVantorelEQConstraint>(run.def, {{run.x, 1.0}, {run.y, 1.0}}, 10.0);
  run.def.initializeConstraintClassification();
  run.prepare();
  ASSERT_TRUE(run.def.hasEqualConstraints);
  auto a = run.member({4.0, 6.0}, 1, 1.0);
  auto b = run.member({7.0, 3.0}, 2, 2.0);
  const auto state = run.def.numberEngine.getState();

  const std::vector<std::shared_ptr<Solution>> list = {a, b};
  run.generator()->simple(1.0, a, b, 3, SolutionGeneratorId::CombinationForward, list);
  run.generator()->simple(-1.0, a, b, 2, SolutionGeneratorId::CombinationBackward, list);

  // No draw for plain variables: each moves by d / b of its difference (3, -3), so both
  // points stay on x + y = 10.
  EXPECT_EQ(run.def.numberEngine.getState(), state);
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(run.point(*queued[0]), (std::vector<double>{5.0, 5.0}));
  EXPECT_EQ(run.point(*queued[1]), (std::vector<double>{2.5, 7.5}));
}

TEST(Combination, RepeatedSolutionInAQuadraticTripleIsDropped) {
  CombinationRun run(false);
  run.prepare();
  // f = (x - 3.5)^2 at 4, 2 and 6: the reference set holds them in that order.
  auto a = run.member({4.0}, 1, 0.25);
  auto b = run.member({2.0}, 2, 2.25);
  auto c = run.member({6.0}, 3, 6.25);
  ASSERT_EQ(run.referenceSet().getRefSetSolutions().front(), a);
  struct Triple {
    const std::shared_ptr<Solution>* first;
    const std::shared_ptr<Solution>* second;
    const std::shared_ptr<Solution>* third;
    bool queued;
  };
  const Triple triples[] = {
      {&a, &a, &a, false}, {&a, &a, &b, false}, {&a, &b, &b, false}, {&a, &b, &a, false}, {&a, &b, &c, true}};
  for (const Triple& t : triples) {
    EXPECT_EQ(run.generator()->quadratic(*t.first, *t.second, *t.third), t.queued);
  }
  const auto queued = run.queuedSolutions();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0]->solutionInfo->algorithm, 68);
  EXPECT_EQ(run.point(*queued[0]), (std::vector<double>{3.5}));
  EXPECT_EQ(queued[0]->solutionInfo->referenceSolution, (std::vector<std::int32_t>{1, 2, 3, 0}));
}

TEST(Combination, QuadraticLoopQueuesOnlyTheTriplesOfDistinctSolutions) {
  CombinationRun run(false);
  run.prepare();
  run.member({4.0}, 1, 0.25);
  run.member({2.0}, 2, 2.25);
  run.member({6.0}, 3, 6.25);
  run.combine();
  std::int32_t quadratics = 0;
  for (const auto& s : run.queuedSolutions()) {
    if (s->solutionInfo->algorithm != 68) continue;
    ++quadratics;
    EXPECT_EQ(run.point(*s), (std::vector<double>{3.5}));
  }
  // (4, 2, 6) and (4, 6, 2) give the same point; every other triple repeats a solution.
  EXPECT_EQ(quadratics, 1);
  EXPECT_EQ(run.duplicatesOf(SolutionGeneratorId::QuadraticCombination), 1);
}

struct VertexCase {
  double x1, y1, x2, y2, x3, y3;
  double expected;
};

TEST(Combination, VertexOfTheParabolaOrNaNWhenDegenerate) {
  const VertexCase cases[] = {
      {4.0, 0.25, 2.0, 2.25, 6.0, 6.25, 3.5},  // (x - 3.5)^2
      {0.0, 1.0, 1.0, 0.0, 2.0, 1.0, 1.0},     // (x - 1)^2
      {1.0, 1.0, 1.0, 2.0, 3.0, 0.0, kNaN},    // two equal abscissae
      {1.0, 1.0, 2.0, 2.0, 3.0, 3.0, kNaN},    // on a line
      {kNaN, 1.0, 2.0, 2.0, 3.0, 1.0, kNaN},
  };
  for (const VertexCase& c : cases) {
    const double v = Combination::getVertex(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(v)) << c.x1 << " " << c.x2 << " " << c.x3;
    } else {
      EXPECT_EQ(v, c.expected);
    }
  }
}

struct RoundCase {
  double x;
  double p;
  double expected;
};

TEST(Combination, RoundingGoesThroughSinglePrecisionAndSaturates) {
  const RoundCase cases[] = {
      {1.23456, 100.0, 1.23},
      {7.891, 10.0, 7.9},
      {2.5, 1.0, 3.0},
      {-2.5, 1.0, -2.0},
      // 100 x is 14.499999999999998 in double precision and 14.5 in single precision.
      {0.145, 100.0, 0.15},
      {1e10, 1.0, 2147483647.0},
      {-1e10, 1.0, -2147483648.0},
      {1e300, 100.0, 21474836.47},
      {-std::numeric_limits<double>::infinity(), 1.0, -2147483648.0},
      {kNaN, 100.0, 0.0},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(Combination::roundToPrecision(c.x, c.p), c.expected) << c.x;
}

struct StageCase {
  std::int32_t iteration;
  std::optional<std::vector<double>> rounded;
};

TEST(Combination, RoundingStageFiresAtTheFirstCallInItsRange) {
  // With DEFAULTNUMSOLUTIONS 2000 the stages begin at 250, 500, 750, ..., 1750.
  const StageCase cases[] = {
      {249, std::nullopt},
      {250, std::vector<double>{1.23, 7.89}},
      {499, std::vector<double>{1.23, 7.89}},
      {500, std::vector<double>{1.2, 7.9}},
      {750, std::vector<double>{1.0, 8.0}},
      {1000, std::vector<double>{1.23, 7.89}},
      {1500, std::vector<double>{1.0, 8.0}},
      {1750, std::vector<double>{1.23, 7.89}},
      {100000, std::vector<double>{1.23, 7.89}},
  };
  for (const StageCase& c : cases) {
    CombinationRun run;
    run.prepare();
    ASSERT_EQ(run.def.searchParams->DEFAULTNUMSOLUTIONS, 2000);
    auto best = run.member({1.23456, 7.891}, 1, 1.0);
    run.referenceSet().bestSolution.store(best);
    run.def.currentIteration = c.iteration;
    run.combine();
    const auto queued = run.queuedSolutions();
    if (!c.rounded) {
      EXPECT_TRUE(queued.empty()) << c.iteration;
      continue;
    }
    ASSERT_EQ(queued.size(), 1u) << c.iteration;
    EXPECT_EQ(queued[0]->solutionInfo->algorithm, 26);
    EXPECT_EQ(queued[0]->solutionInfo->referenceSolution, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(batchOf(*queued[0]), 1);
    EXPECT_EQ(run.point(*queued[0]), *c.rounded) << c.iteration;
  }
}

TEST(Combination, EachRoundingStageFiresOncePerRun) {
  CombinationRun run;
  run.prepare();
  auto best = run.member({1.23456, 7.891}, 1, 1.0);
  run.referenceSet().bestSolution.store(best);
  const std::int32_t iterations[] = {249, 260, 300};
  std::vector<std::int32_t> queuedAfter;
  for (std::int32_t it : iterations) {
    run.def.currentIteration = it;
    run.combine();
    queuedAfter.push_back(run.queued());
  }
  EXPECT_EQ(queuedAfter, (std::vector<std::int32_t>{0, 1, 1}));
  EXPECT_TRUE(run.data.isRoundOff1);
  EXPECT_FALSE(run.data.isRoundOff2);
}

TEST(Combination, StageWithoutBestSolutionIsSpentWithoutACandidate) {
  CombinationRun run;
  run.prepare();
  run.def.currentIteration = 250;
  run.combine();
  EXPECT_EQ(run.queued(), 0);
  EXPECT_TRUE(run.data.isRoundOff1);
}

TEST(Combination, MissingStateRecordIsRefused) {
  CombinationRun run;
  run.prepare();
  Combination generator(run.def, 0.01);
  test::expectEngineError([&] { generator.generateSolutions(); }, -10000,
                          "Internal Vantorel Error. (Combination: no combination state record)");
}

struct OtherPairCase {
  const char* name;
  bool constrained;
  bool selectionMapping;
  std::vector<std::int32_t> ids;
};

TEST(Combination, OtherPairsAskForBoundarySolutionsOnlyUnderConstraints) {
  // Only the third member is new: the pairs (0, 2) and (1, 2), each with one forward
  // combination of block 2 (its second member lies past the first half).
  const OtherPairCase cases[] = {
      {"bounds only", false, false, {10, 10}},
      {"selection mapping", true, true, {10, 10}},
      // Away from (1, 9) the constraint lies behind the first member, so only the vertex
      // (10, 0); from the second member the bound point, then the point at the constraint and
      // the vertex, both the vertex already queued.
      {"constrained", true, false, {19, 10, 15, 10}},
  };
  for (const OtherPairCase& c : cases) {
    CombinationRun run;
    if (c.constrained) test::addRow<CVantorelLEConstraint>(run.def, {{run.x, 1.0}, {run.y, 1.0}}, 100.0);
    run.prepare();
    run.def.useSelectionMapping = c.selectionMapping;
    auto a = run.member({4.0, 5.0}, 1, 1.0);
    auto b = run.member({6.0, 6.0}, 2, 2.0);
    run.forgetNew();
    auto n = run.member({1.0, 9.0}, 3, 3.0);
    NumberEngine draws(run.def.numberEngine);
    run.combine();

    std::vector<std::shared_ptr<Solution>> linear;
    std::vector<std::int32_t> ids;
    for (const auto& s : run.queuedSolutions()) {
      if (s->solutionInfo->algorithm == 68) continue;
      ids.push_back(s->solutionInfo->algorithm);
      if (s->solutionInfo->algorithm == 10) linear.push_back(s);
    }
    EXPECT_EQ(ids, c.ids) << c.name;
    ASSERT_EQ(linear.size(), 2u) << c.name;
    for (std::size_t k = 0; k < 2; ++k) {
      const Solution& from = k == 0 ? *a : *b;
      std::vector<double> expected;
      for (std::size_t v = 0; v < 2; ++v)
        expected.push_back(from.varValues[v] +
                           (n->varValues[v] - from.varValues[v]) * draws.getNextDouble() / 2.0);
      EXPECT_EQ(run.point(*linear[k]), expected) << c.name << " " << k;
    }
  }
}

struct TupleCase {
  double d;
  std::int32_t b;
  double expected;
};

TEST(Combination, TupleCombinesItsStoredVectorsWithoutADraw) {
  GeneratorRunModel run;
  const auto t = run.add(std::make_shared<CVantorelTupleVariable>(
      "t", std::vector<std::vector<double>>{{0.0, 0.0}, {2.0, 2.0}, {3.0, 3.0}, {9.0, 9.0}}));
  run.prepare();
  CombinationGeneratorData data;
  auto from = run.reference({1.0}, 1, 1.0);
  auto to = run.reference({4.0}, 2, 2.0);
  // From (0, 0) towards (9, 9): a third of the way is (3, 3), half is (4.5, 4.5), nearest to
  // (3, 3); backwards the nearest is (0, 0); a quarter, (2.25, 2.25), is nearest to (2, 2).
  const TupleCase cases[] = {{1.0, 3, 3.0}, {1.0, 2, 3.0}, {-1.0, 3, 1.0}, {1.0, 4, 2.0}};
  const auto state = run.def.numberEngine.getState();
  for (const TupleCase& c : cases) {
    Combination generator(run.def, 0.01);
    generator.combinationData = &data;
    generator.simple(c.d, from, to, c.b, SolutionGeneratorId::CombinationForward, {from, to});
  }
  EXPECT_EQ(run.def.numberEngine.getState(), state);
  std::vector<double> values;
  for (const auto& s : run.queuedSolutions()) values.push_back(GeneratorRunModel::value(*s, *t));
  // The repeated (3, 3) is refused as a duplicate.
  EXPECT_EQ(values, (std::vector<double>{3.0, 1.0, 2.0}));
}

TEST(Combination, PermutationModelsVoteAndMoveTheBestButMakeNoQuadraticPoint) {
  GeneratorRunModel run;
  run.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  run.addPermutationGroup(5);
  run.prepare();
  CombinationGeneratorData data;
  auto a = run.reference({2.0, 1.0, 2.0, 3.0, 4.0, 5.0}, 1, 1.0);
  a->solutionInfo = std::make_shared<SolutionInfo>(SolutionGeneratorId::Populate);
  run.reference({4.0, 5.0, 4.0, 3.0, 2.0, 1.0}, 2, 2.0);
  run.reference({9.0, 3.0, 1.0, 2.0, 5.0, 4.0}, 3, 3.0);
  run.referenceSet().bestSolution.store(a);
  Combination generator(run.def, 0.01);
  generator.combinationData = &data;
  generator.generateSolutions();

  std::vector<std::int32_t> moved;
  for (const auto& s : run.queuedSolutions()) {
    const SolutionInfo& info = *s->solutionInfo;
    EXPECT_NE(info.algorithm, 68);
    switch (info.algorithm) {
      case 10:
      case 11:
      case 12:
      case 13:
      case 15:
      case 17:
      case 19:
        EXPECT_GE(info.permutationAlgorithm, 1010);
        EXPECT_LE(info.permutationAlgorithm, 1013);
        break;
      case 14:
        EXPECT_EQ(info.permutationAlgorithm, 1007);
        break;
      default:
        // The scrambled and the inverted best keep the best's own generator id.
        EXPECT_EQ(info.algorithm, 6);
        EXPECT_EQ(info.referenceSolution, (std::vector<std::int32_t>{1, 0}));
        moved.push_back(info.permutationAlgorithm);
    }
  }
  EXPECT_EQ(moved, (std::vector<std::int32_t>{1005, 1006}));
}

class BatchWithdrawal : public ::testing::TestWithParam<bool> {};

TEST_P(BatchWithdrawal, DroppedMemberWithdrawsBatch) {
  CombinationRun run;
  run.def.searchParams->REFSET_TRACK_BATCH = GetParam();
  run.prepare();
  run.referenceSet().refSet->setMaximumSolutions(2);
  run.member({4.0, 5.0}, 1, 1.0);
  run.member({6.0, 6.0}, 2, 2.0);
  run.combine();
  const std::int32_t batch = run.queued();
  ASSERT_EQ(batch, 8);
  run.def.queueUnevaluated->add(run.solution({9.5, 0.5}));

  // The head candidate is handed out, evaluated, and better than both members: the worse one
  // leaves the list.
  auto handedOut = run.def.queueUnevaluated->removeSolutionFromHead();
  ASSERT_EQ(batchOf(*handedOut), 1);
  handedOut->iteration = 10;
  handedOut->setObjectiveValue(*run.cost, 0.5);
  handedOut->completeEvaluation();
  handedOut->isEvaluated = true;
  handedOut->penObjValue = 0.5;
  run.referenceSet().refSet->add(handedOut);
  ASSERT_EQ(run.referenceSet().refSet->getNumberOfSolutions(), 2);

  const auto queued = run.queuedSolutions();
  if (GetParam()) {
    // The untagged solution and the crossover children, which carry no batch, stay.
    EXPECT_EQ(idsOf(queued), (std::vector<std::int32_t>{14, 14, -1}));
  } else {
    EXPECT_EQ(static_cast<std::int32_t>(queued.size()), batch);
  }
}

INSTANTIATE_TEST_SUITE_P(Combination, BatchWithdrawal, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "TrackBatch" : "NoTrackBatch";
                         });

}  // namespace
}  // namespace vantorel
