// The enumeration generator: full enumeration in odometer order in batches resumed across
// calls, select-N subsets in lexicographic order size after size, pseudo-enumeration that
// favours values used less and falls back to full enumeration, the exact subset count that
// picks the mode, and the size limit on the value lists.
#include "generators/Enumeration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/EnumerationGeneratorData.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"
#include "support/GeneratorRun_support.h"

namespace vantorel {
namespace {

using test::GeneratorRunModel;
using Points = std::vector<std::vector<double>>;

// A run over the given variables with the factory's enumeration record.
class EnumerationRun {
 public:
  EnumerationRun& integer(double lower, double upper) {
    vars.push_back(
        run.add(std::make_shared<CVantorelIntegerVariable>("x" + std::to_string(vars.size()), lower, upper)));
    return *this;
  }
  EnumerationRun& binaries(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
      vars.push_back(run.add(std::make_shared<CVantorelBinaryVariable>("b" + std::to_string(i))));
    return *this;
  }
  EnumerationRun& prepare(std::int32_t iterations = VantorelDefinition::kDefaultNumberOfIterations) {
    run.def.numberOfIterations = iterations;
    run.prepare();
    return *this;
  }
  EnumerationGeneratorData& data() { return *run.def.solutionFactory->enumerationData; }
  CVantorelSearchParameters& params() { return *run.def.searchParams; }

  // One call of a fresh generator, as the factory makes it.
  void call() { Enumeration(run.def, 0.01, data()).generateSolutions(); }

  // The queued candidates' values, head first; the queue is emptied and its solutions filed
  // as evaluated, as a run hands them out and evaluates them.
  Points take() {
    Points points;
    const auto queued = run.queuedSolutions();
    run.def.queueUnevaluated->clear();
    for (const auto& s : queued) {
      std::vector<double> values;
      for (const auto& v : vars) values.push_back(GeneratorRunModel::value(*s, *v));
      points.push_back(values);
      s->setObjectiveValue(*run.cost, 1.0);
      s->completeEvaluation();
      s->isEvaluated = true;
      run.def.queueEvaluated->addSolution(s);
    }
    return points;
  }
  std::vector<std::int32_t> queuedIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& s : run.queuedSolutions()) ids.push_back(s->solutionInfo->algorithm);
    return ids;
  }

  GeneratorRunModel run;
  std::vector<std::shared_ptr<CVantorelVariable>> vars;
};

TEST(Enumeration, FullEnumerationWalksInOdometerOrderInOneCall) {
  EnumerationRun e;
  e.integer(0.0, 2.0).integer(5.0, 6.0).prepare();
  ASSERT_TRUE(e.data().isEnumerable);
  e.call();
  EXPECT_EQ(e.queuedIds(), std::vector<std::int32_t>(6, toInt(SolutionGeneratorId::Enumeration)));
  EXPECT_EQ(e.take(), (Points{{0, 5}, {0, 6}, {1, 5}, {1, 6}, {2, 5}, {2, 6}}));
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
  e.call();
  EXPECT_TRUE(e.take().empty());
}

TEST(Enumeration, SmallBatchesResumeWhereTheLastCallStopped) {
  EnumerationRun e;
  e.integer(0.0, 2.0).integer(5.0, 6.0).prepare();
  e.params().ENUM_SUBSET_MAX_TRUE = 2;
  // Two batches of two: after the second the queue is longer than a batch.
  e.call();
  EXPECT_EQ(e.take(), (Points{{0, 5}, {0, 6}, {1, 5}, {1, 6}}));
  EXPECT_FALSE(e.run.def.fullEnumerationHasRun);
  e.call();
  EXPECT_EQ(e.take(), (Points{{2, 5}, {2, 6}}));
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
}

TEST(Enumeration, AtMostTenPerBatchAndNothingWhileTheQueueIsLonger) {
  EnumerationRun e;
  e.integer(0.0, 4.0).integer(0.0, 4.0).prepare();
  e.call();
  // Two default batches of ten; the queue then holds more than a batch.
  ASSERT_EQ(e.run.queued(), 20);
  e.call();
  EXPECT_EQ(e.run.queued(), 20);
  const Points first = e.take();
  EXPECT_EQ(first.front(), (std::vector<double>{0, 0}));
  EXPECT_EQ(first.back(), (std::vector<double>{3, 4}));
  EXPECT_FALSE(e.run.def.fullEnumerationHasRun);
  e.call();
  EXPECT_EQ(e.take(), (Points{{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}));
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
}

TEST(Enumeration, AnyBatchSizeResumesToTheSameOdometerOrder) {
  Points expected;
  for (double a : {0.0, 1.0})
    for (double b : {0.0, 1.0, 2.0})
      for (double c : {4.0})
        for (double d : {0.0, 1.0}) expected.push_back({a, b, c, d});
  for (const std::int32_t batch : {1, 2, 3, 5, 7, 11, 12, 13}) {
    EnumerationRun e;
    e.integer(0.0, 1.0).integer(0.0, 2.0).integer(4.0, 4.0).integer(0.0, 1.0).prepare();
    e.params().ENUM_SUBSET_MAX_TRUE = batch;
    Points walked;
    for (std::int32_t call = 0; call < 30 && !e.run.def.fullEnumerationHasRun; ++call) {
      e.call();
      const Points taken = e.take();
      // A call ends once the queue holds more than a batch.
      EXPECT_LE(taken.size(), static_cast<std::size_t>(2 * batch)) << batch;
      walked.insert(walked.end(), taken.begin(), taken.end());
    }
    EXPECT_EQ(walked, expected) << batch;
    EXPECT_TRUE(e.run.def.fullEnumerationHasRun) << batch;
  }
}

TEST(Enumeration, VariableWithCoincidingBoundsGivesItsOneValueToAll) {
  EnumerationRun e;
  e.integer(3.0, 3.0).integer(0.0, 2.0).prepare();
  e.call();
  EXPECT_EQ(e.take(), (Points{{3, 0}, {3, 1}, {3, 2}}));
}

// The k-subsets of m binaries in lexicographic order, as points (chosen at 1, the others 0).
Points subsets(std::int32_t m, std::int32_t k) {
  Points points;
  std::vector<std::int32_t> chosen;
  const std::function<void(std::int32_t)> walk = [&](std::int32_t from) {
    if (static_cast<std::int32_t>(chosen.size()) == k) {
      std::vector<double> p(static_cast<std::size_t>(m), 0.0);
      for (const std::int32_t i : chosen) p[static_cast<std::size_t>(i)] = 1.0;
      points.push_back(p);
      return;
    }
    for (std::int32_t i = from; i < m; ++i) {
      chosen.push_back(i);
      walk(i + 1);
      chosen.pop_back();
    }
  };
  walk(0);
  return points;
}

// A run of m binaries that chooses lowest to highest of them.
void chooseBetween(EnumerationRun& e, std::int32_t m, std::int32_t lowest, std::int32_t highest,
                   std::int32_t iterations) {
  e.binaries(m).prepare(iterations);
  e.run.def.isMPickN = true;
  e.run.def.mPickNMin = lowest;
  e.run.def.mPickNMax = highest;
}

TEST(Enumeration, FiveBinariesChoosingTwoToThreeGiveAllSubsetsInOrder) {
  EnumerationRun e;
  chooseBetween(e, 5, 2, 3, 20);
  const Points expected2 = subsets(5, 2);
  const Points expected3 = subsets(5, 3);
  ASSERT_EQ(expected2.size(), 10u);
  EXPECT_EQ(expected2[1], (std::vector<double>{1, 0, 1, 0, 0}));
  e.call();
  EXPECT_EQ(e.queuedIds(), std::vector<std::int32_t>(10, toInt(SolutionGeneratorId::SelectNVariables)));
  EXPECT_EQ(e.take(), expected2);
  e.call();
  EXPECT_EQ(e.take(), expected3);
  EXPECT_FALSE(e.run.def.fullEnumerationHasRun);
  e.call();
  EXPECT_TRUE(e.take().empty());
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
}

TEST(Enumeration, SelectNBatchesOfAnySizeResumeToTheSameOrder) {
  Points expected = subsets(5, 2);
  const Points three = subsets(5, 3);
  expected.insert(expected.end(), three.begin(), three.end());
  for (const std::int32_t batch : {1, 2, 3, 4, 7, 9, 10}) {
    EnumerationRun e;
    chooseBetween(e, 5, 2, 3, 20);
    e.params().ENUM_SUBSET_MAX_TRUE = batch;
    Points walked;
    for (std::int32_t call = 0; call < 60 && !e.run.def.fullEnumerationHasRun; ++call) {
      e.call();
      const Points taken = e.take();
      walked.insert(walked.end(), taken.begin(), taken.end());
    }
    EXPECT_EQ(walked, expected) << batch;
    EXPECT_TRUE(e.run.def.fullEnumerationHasRun) << batch;
  }
}

TEST(Enumeration, SelectNOfNoneAndPastTheVariablesEnds) {
  // Sizes 0 to 9 of three binaries: the empty subset, the three singles, the three pairs and
  // the one triple; larger subsets do not exist, so the walk ends there.
  EnumerationRun e;
  chooseBetween(e, 3, 0, 9, 7);
  Points walked;
  for (std::int32_t call = 0; call < 20 && !e.run.def.fullEnumerationHasRun; ++call) {
    e.call();
    const Points taken = e.take();
    walked.insert(walked.end(), taken.begin(), taken.end());
  }
  EXPECT_EQ(walked,
            (Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}));
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
  EXPECT_EQ(e.data().numberOfVariablesToFix, 4);
}

struct ModeCase {
  const char* name;
  std::int32_t iterations;
  bool fill;
};

class EnumerationMode : public ::testing::TestWithParam<ModeCase> {};

// 30 binaries choosing 15: 155117520 subsets, which a count through factorials in 32 or 64
// bits gets wrong.
TEST_P(EnumerationMode, ThirtyChooseFifteen) {
  EnumerationRun e;
  e.binaries(30).prepare(GetParam().iterations);
  e.run.def.isMPickN = true;
  e.run.def.mPickNMin = 15;
  e.run.def.mPickNMax = 15;
  e.call();
  EXPECT_EQ(e.data().isFillEnumeration, GetParam().fill);
  if (GetParam().fill) {
    EXPECT_EQ(e.run.queued(), 0);
    return;
  }
  // Two batches of ten: after the first the queue is not yet longer than a batch.
  ASSERT_EQ(e.run.queued(), 20);
  EXPECT_EQ(e.queuedIds().front(), toInt(SolutionGeneratorId::SelectNVariables));
  std::vector<double> first(30, 0.0);
  for (int i = 0; i < 15; ++i) first[static_cast<std::size_t>(i)] = 1.0;
  EXPECT_EQ(e.take().front(), first);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnumerationMode,
                         ::testing::Values(ModeCase{"OneShortOfTheSubsets", 155117519, true},
                                           ModeCase{"ExactlyTheSubsets", 155117520, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Enumeration, NumberOfSubsetsIsExactAndSaturates) {
  struct Case {
    std::int64_t m, k, subsets;
  };
  const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (const Case& c : {Case{5, 2, 10}, Case{13, 6, 1716}, Case{30, 15, 155117520}, Case{21, 10, 352716},
                        Case{66, 33, 7219428434016265740}, Case{68, 34, kMax}, Case{1000, 500, kMax},
                        Case{0, 0, 1}, Case{5, 6, 0}, Case{5, -1, 0}, Case{40, 40, 1}}) {
    EXPECT_EQ(Enumeration::numberOfSubsets(c.m, c.k), c.subsets) << c.m << " " << c.k;
  }
}

TEST(Enumeration, PseudoEnumerationDrawsValuesUsedLessMoreOften) {
  // 10^5 points and 500 iterations: pseudo-enumeration; 300 candidates of one call, so few
  // that hardly any draw is refused as a duplicate.
  EnumerationRun e;
  e.integer(0.0, 9.0).integer(0.0, 99.0).integer(0.0, 99.0).prepare(500);
  e.params().ENUM_SUBSET_MAX_PSEUDO = 300;
  e.call();
  ASSERT_EQ(e.run.queued(), 300);
  EXPECT_EQ(e.queuedIds().front(), toInt(SolutionGeneratorId::Enumeration));
  const Points points = e.take();
  std::map<double, std::int32_t> counts;
  for (const auto& p : points) counts[p[0]] += 1;
  ASSERT_EQ(counts.size(), 10u);
  std::int32_t least = 300;
  std::int32_t most = 0;
  for (const auto& [value, count] : counts) {
    least = std::min(least, count);
    most = std::max(most, count);
  }
  // Thirty draws expected per value; independent uniform draws would spread the counts over a
  // range of about fifteen.
  EXPECT_LE(most - least, 4);
}

TEST(Enumeration, PseudoEnumerationThatKeepsFailingFallsBackToFull) {
  // Four points, three iterations: after the four every draw is a duplicate.
  EnumerationRun e;
  e.integer(0.0, 3.0).prepare(3);
  e.call();
  EXPECT_EQ(e.run.queued(), 4);
  EXPECT_TRUE(e.data().isFillEnumerationFailed);
  EXPECT_FALSE(e.run.def.fullEnumerationHasRun);
  // The next call walks the space in full; every point is already queued.
  e.call();
  EXPECT_EQ(e.run.queued(), 4);
  EXPECT_TRUE(e.run.def.fullEnumerationHasRun);
}

// Regression: every position of an unmapped candidate stood at 1, and that candidate was queued.
TEST(Enumeration, PseudoEnumerationOfPermutationsQueuesOnlyPermutations) {
  // Four positions have 24 orders, more than the 23 iterations: pseudo-enumeration.
  EnumerationRun e;
  for (const auto& p : e.run.addPermutationGroup(4)) e.vars.push_back(p);
  e.prepare(23);
  ASSERT_TRUE(e.data().isEnumerable);
  e.call();
  // The mapping's random orders repeat now and then; whatever it queues is a permutation.
  EXPECT_GE(e.run.queued(), 1);
  for (std::vector<double> p : e.take()) {
    std::sort(p.begin(), p.end());
    EXPECT_EQ(p, (std::vector<double>{1, 2, 3, 4}));
  }
}

struct LimitCase {
  const char* name;
  std::int32_t variables;
  double upper;
  std::int32_t iterations;
  bool enumerable;
};

class EnumerationSizeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(EnumerationSizeLimit, NotWalkedBeyond) {
  const LimitCase& c = GetParam();
  EnumerationRun e;
  for (std::int32_t i = 0; i < c.variables; ++i) e.integer(0.0, c.upper);
  e.prepare(c.iterations);
  EXPECT_EQ(e.data().isEnumerable, c.enumerable);
  // Even with the record forced, neither full nor pseudo-enumeration builds the lists.
  e.data().isEnumerable = true;
  e.call();
  // Full enumeration queues two batches of ten, pseudo-enumeration one.
  EXPECT_EQ(e.run.queued(), !c.enumerable ? 0 : c.iterations == 2147483647 ? 20 : 10);
  EXPECT_EQ(e.data().fullEnumerationInitialized, c.enumerable && c.iterations == 2147483647);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnumerationSizeLimit,
                         ::testing::Values(LimitCase{"TwoBillionValuesFull", 1, 2e9, 2147483647, false},
                                           LimitCase{"TwoBillionValuesPseudo", 1, 2e9, 1000, false},
                                           LimitCase{"MillionAndOneValues", 1, 1000000.0, 2147483647, false},
                                           LimitCase{"MillionValuesFull", 1, 999999.0, 2147483647, true},
                                           LimitCase{"ElevenMillionValuesInAll", 11, 999999.0, 1000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Enumeration, NothingWhenNotEnumerableOrStopped) {
  EnumerationRun e;
  e.integer(0.0, 2.0).prepare();
  e.data().isEnumerable = false;
  e.call();
  EXPECT_EQ(e.run.queued(), 0);
  e.data().isEnumerable = true;
  e.run.def.stopSolutionGeneration = true;
  e.call();
  EXPECT_EQ(e.run.queued(), 0);
  EXPECT_FALSE(e.data().fullEnumerationInitialized);
}

TEST(Enumeration, FailureWhileBuildingBecomesTheEnumerationError) {
  EnumerationRun e;
  e.integer(0.0, 2.0).integer(0.0, 2.0).prepare();
  // Value lists that do not match the enumerated variables.
  e.data().fullEnumerationInitialized = true;
  e.data().enumAllValues = std::vector<std::vector<double>>{{0.0}};
  e.data().enumValueIndex = std::vector<std::int32_t>{-1};
  test::expectEngineError([&] { e.call(); }, -10000,
                          "Internal Vantorel Error. (CEnumeration: Enumerations encounter an error while "
                          "building solutions)");
  EXPECT_EQ(e.run.queued(), 0);
}

}  // namespace
}  // namespace vantorel
