// The candidate set of the sampling mode: refills, the iterator's hand-out and removal rules,
// and the shuffle (uniform for equal scores, weighted towards high scores otherwise). Seeds of
// the shuffle are fixed by replacing the set's seed source; reference orders and the chi-square
// bound come from tools/gen_candidate_shuffle_reference.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "metamodel/KrigMonteCarloPointSet.h"
#include "metamodel/KrigQuasiRandomTestPointSequence.h"
#include "metamodel/KrigRangeScaledTestPointSequence.h"
#include "metamodel/SobolSequence.h"
#include "search/NumberEngine.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The set the sampling factory builds over a two-dimensional box.
KrigMonteCarloPointSet factorySet(std::int32_t mask) {
  // Ranges 10 and 30 with offsets 40 and -10 put the points between 40 and 50 in the first
  // coordinate and between -10 and 20 in the second.
  auto sequence = std::make_unique<KrigRangeScaledTestPointSequence>(
      std::make_unique<KrigQuasiRandomTestPointSequence>(2), std::vector<double>{10.0, 30.0},
      std::vector<double>{40.0, -10.0});
  // In order: initial target size, largest size, growth per refill, refill frequency, mask and
  // mappable.
  return KrigMonteCarloPointSet(std::move(sequence), 128, 2048, 1.005, 1, mask, true);
}

// A set without a sequence holding points whose single coordinate is 0, 1, ..., count - 1.
KrigMonteCarloPointSet numberedSet(std::int32_t count) {
  // Without a sequence a refill adds nothing, so the set holds just the points put in here. The
  // coordinate doubles as the point's number, which order() reads back after a shuffle or removal.
  KrigMonteCarloPointSet set(nullptr, 0, 0, 1.0, 1, 0, true);
  for (std::int32_t i = 0; i < count; ++i) {
    set.points.push_back(
        std::make_unique<CVantorelKrigTestPoint>(std::vector<double>{static_cast<double>(i)}));
  }
  return set;
}

std::vector<std::int32_t> order(const AbstractKrigTestPointSet& set) {
  std::vector<std::int32_t> out;
  for (const auto& p : set.points) out.push_back(static_cast<std::int32_t>(p->x[0]));
  return out;
}

// Scores the points by a table indexed by their coordinate.
AbstractKrigTestPointSet::Scorer byTable(std::vector<double> scores) {
  // The table is looked up by the point's number, not its current place, so a point keeps its
  // score through repeated shuffles. The scorer owns a copy of the table and may outlive the
  // caller's.
  return [scores](const CVantorelKrigTestPoint& p) { return scores[static_cast<std::size_t>(p.x[0])]; };
}

// Seeds from a SplitMix64 stream, so that successive shuffles draw unrelated orders.
AbstractKrigTestPointSet::SeedSource mixedSeeds(std::uint64_t start) {
  // Shared ownership keeps one engine behind all copies of the returned function. A copied engine
  // would start the stream again and repeat seeds.
  auto engine = std::make_shared<NumberEngine>(start);
  return
      [engine] { return NumberEngine::mix(static_cast<std::uint64_t>(engine->getNextDouble() * 0x1.0p53)); };
}

TEST(KrigBaseTestPointSet, FactoryRefillsAdd128ThenOneZeroOne) {
  KrigMonteCarloPointSet set = factorySet(1);
  EXPECT_TRUE(set.points.empty());
  double target = 128.0;
  // The target grows from 128 to 128.64, 129.28, 129.93, 130.58, 131.23, 131.89 and 132.55. Its
  // whole part is 128, 129, 129, 130, 131, 131, 132, and the steps between these are the numbers
  // added.
  const std::int32_t added[] = {128, 1, 0, 1, 1, 0, 1};
  std::size_t size = 0;
  for (const std::int32_t expected : added) {
    target = target * 1.005;
    EXPECT_EQ(set.refill(), expected);
    // The target keeps its fraction between refills. If it were truncated when stored, 128 * 1.005
    // would fall back to 128 each time and the set would stop growing.
    EXPECT_EQ(set.minSize, target);
    size += static_cast<std::size_t>(expected);
    EXPECT_EQ(set.points.size(), size);
  }
  EXPECT_EQ(set.minSize, 128.0 * 1.005 * 1.005 * 1.005 * 1.005 * 1.005 * 1.005 * 1.005);
}

TEST(KrigBaseTestPointSet, RefillTopsUpRemovedPointsToTheTarget) {
  KrigMonteCarloPointSet set = factorySet(0);
  set.refill();
  // Leaves 123 of the 128 points, so the next refill has to replace the five and add one for
  // growth.
  set.points.erase(set.points.begin(), set.points.begin() + 5);
  EXPECT_EQ(set.refill(), 6);  // the target 129.28 truncates to 129
  EXPECT_EQ(set.points.size(), 129u);
}

TEST(KrigBaseTestPointSet, NewPointsAreScaledCopiesWithTheSetsMask) {
  // Mask 3 calls for four result slots, while the sequence gives candidates with mask 0 and one
  // slot. The set must therefore rebuild them under its own mask.
  KrigMonteCarloPointSet set = factorySet(3);
  set.refill();
  KrigRangeScaledTestPointSequence reference(std::make_unique<KrigQuasiRandomTestPointSequence>(2),
                                             {10.0, 30.0}, {40.0, -10.0});
  for (const auto& p : set.points) {
    // Draws the reference in step with the points, which also checks that a refill appends in the
    // order of the sequence.
    EXPECT_EQ(p->x, reference.next()->x);
    EXPECT_EQ(p->mask, 3);
    EXPECT_EQ(p->y, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    EXPECT_TRUE(std::isnan(p->rank));
    EXPECT_TRUE(p->mappable);
  }
}

TEST(KrigBaseTestPointSet, ConstructionRepairsGrowthAndFrequency) {
  struct Case {
    double growth;
    std::int32_t frequency;
    double storedGrowth;
    std::int32_t storedFrequency;
  };
  // A growth rate below 1 or NaN is stored as 1, and a frequency below 1 as 1; other values are
  // kept. NaN needs care because every ordered comparison with it is false, so a plain test for
  // less than 1 lets it through.
  const Case cases[] = {
      {0.5, 0, 1.0, 1},
      {kNaN, -7, 1.0, 1},
      {1.0, 1, 1.0, 1},
      {1.25, 4, 1.25, 4},
      {-std::numeric_limits<double>::infinity(), 2, 1.0, 2},
  };
  for (const Case& c : cases) {
    const KrigMonteCarloPointSet set(nullptr, 16, 64, c.growth, c.frequency, 1, false);
    EXPECT_EQ(set.growthRate, c.storedGrowth) << c.growth;
    EXPECT_EQ(set.refillFrequency, c.storedFrequency) << c.frequency;
    // Construction does not apply growth yet: the target is still the size given, and the first
    // refill that is due enlarges it.
    EXPECT_EQ(set.minSize, 16.0);
    EXPECT_EQ(set.maxSize, 64);
    EXPECT_EQ(set.refillCounter, 1);
    EXPECT_EQ(set.maxRevisits, 1);
    EXPECT_EQ(set.mask, 1);
    EXPECT_FALSE(set.mappable);
  }
}

TEST(KrigBaseTestPointSet, RefillsEveryFrequencyThRequestUpToMaxSize) {
  auto sequence = std::make_unique<KrigQuasiRandomTestPointSequence>(1);
  // Growth comes before the top-up, so the first refill gives 4 points and not 2. Requests that
  // are not due leave the target alone, otherwise it would reach the cap of 9 before request 4.
  KrigMonteCarloPointSet set(std::move(sequence), 2, 9, 2.0, 3, 0, true);
  // Due at requests 1, 4, 7, 10: the target goes 4, 8, 9 (capped), 9.
  const std::int32_t added[] = {4, 0, 0, 4, 0, 0, 1, 0, 0, 0};
  for (const std::int32_t expected : added) EXPECT_EQ(set.refill(), expected);
  EXPECT_EQ(set.minSize, 9.0);
  EXPECT_EQ(set.points.size(), 9u);
}

TEST(KrigBaseTestPointSet, WithoutOrAfterTheSequenceRefillsAddNothing) {
  KrigMonteCarloPointSet none(nullptr, 128, 2048, 1.005, 1, 0, true);
  // Having no sequence is a valid state and not an error: a refill just reports 0.
  EXPECT_EQ(none.refill(), 0);
  EXPECT_EQ(none.refill(), 0);
  EXPECT_TRUE(none.points.empty());

  auto sobol = std::make_unique<SobolSequence>(1);
  // Leaves three points in the source. The refill that asks for 128 takes those three and returns
  // the number really added; the one after it adds nothing.
  sobol->fastForward(SobolSequence::kMaxRequests - 3);
  auto sequence = std::make_unique<KrigQuasiRandomTestPointSequence>(std::move(sobol));
  KrigMonteCarloPointSet ending(std::move(sequence), 128, 2048, 1.005, 1, 0, true);
  EXPECT_EQ(ending.refill(), 3);
  EXPECT_EQ(ending.refill(), 0);
  EXPECT_EQ(ending.points.size(), 3u);
}

TEST(CandiatePointSetIterator, RejectedAndFullyVisitedPointsLeaveOnRemove) {
  KrigMonteCarloPointSet set = numberedSet(5);
  // With this limit a point has to go once it was rejected or its count is 3 or more. Points 1, 2
  // and 4 meet that, 0 and 3 do not.
  set.maxRevisits = 3;
  set.points[1]->rejected = true;
  set.points[2]->n = 3;  // reached the revisit limit
  set.points[3]->n = 2;  // one visit left
  set.points[4]->n = 7;
  auto it = set.iterator();
  std::vector<std::int32_t> seen;
  while (it.hasNext()) {
    seen.push_back(static_cast<std::int32_t>(it.next().x[0]));
    // Called after every point: remove() itself decides whether the point goes. A removal shifts
    // the later points forward, and the cursor must follow, or the next point would be skipped;
    // the list of points seen checks this.
    it.remove();
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{0, 3}));
}

TEST(CandiatePointSetIterator, RemoveWithoutCursorOrTwiceChangesNothingMore) {
  KrigMonteCarloPointSet set = numberedSet(3);
  // With all points rejected, a remove() that wrongly acted would show up as a missing point.
  for (auto& p : set.points) p->rejected = true;
  auto it = set.iterator();
  // Nothing has been handed out yet, so there is no point to remove.
  it.remove();
  EXPECT_EQ(set.points.size(), 3u);
  EXPECT_EQ(it.next().x[0], 0.0);
  it.remove();
  // The point handed out is already gone. Acting again would take point 1, which is rejected too
  // but has not been visited.
  it.remove();
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(it.next().x[0], 1.0);
}

TEST(CandiatePointSetIterator, HandedOutPointsCarryTheSetsMappable) {
  for (const bool mappable : {true, false}) {
    KrigMonteCarloPointSet set = numberedSet(3);
    set.mappable = mappable;
    // Starts with the opposite of the set's flag, so a match below can only come from next(),
    // which writes the flag as it hands a point out.
    for (auto& p : set.points) p->mappable = !mappable;
    auto it = set.iterator();
    EXPECT_EQ(it.next().mappable, mappable);
    EXPECT_EQ(it.next().mappable, mappable);
    EXPECT_EQ(set.points[2]->mappable, !mappable);  // not handed out yet
  }
}

TEST(CandiatePointSetIterator, NextPastTheEndIsRefused) {
  KrigMonteCarloPointSet set = numberedSet(1);
  auto it = set.iterator();
  it.next();
  EXPECT_FALSE(it.hasNext());
  // Running past the end raises an engine error instead of reading beyond the list, so callers
  // have to ask hasNext() first.
  expectEngineError([&] { it.next(); }, -10000,
                    "Internal Vantorel Error. (No candidate point left to iterate)");
}

TEST(AbstractKrigTestPointSet, ShuffleOfAnEmptySetDrawsNothing) {
  KrigMonteCarloPointSet set = numberedSet(0);
  int seeds = 0;
  // Counts how often a seed is requested. An empty set must return before asking, so that it does
  // not advance the source.
  set.seedSource = [&] { return static_cast<std::uint64_t>(++seeds); };
  set.shuffle([](const CVantorelKrigTestPoint&) { return 1.0; });
  EXPECT_EQ(seeds, 0);
}

TEST(AbstractKrigTestPointSet, ShuffleTakesAFreshSeedAtEveryCall) {
  KrigMonteCarloPointSet set = numberedSet(4);
  int seeds = 0;
  set.seedSource = [&] { return static_cast<std::uint64_t>(++seeds); };
  // Three weighted shuffles and one with equal scores below: both ways take exactly one seed per
  // call, four in total.
  for (int i = 0; i < 3; ++i) set.shuffle(byTable({0.0, 1.0, 2.0, 3.0}));
  set.shuffle([](const CVantorelKrigTestPoint&) { return 1.0; });
  EXPECT_EQ(seeds, 4);
}

TEST(AbstractKrigTestPointSet, ShuffleOrdersForFixedSeedsMatchTheReference) {
  struct Case {
    std::vector<double> scores;
    std::uint64_t seed;
    std::vector<std::int32_t> expected;
  };
  // The first two cases take the weighted way, with negative and fractional scores in the second;
  // the third has equal scores and takes the uniform one. The orders depend on the number
  // generator and on the sequence of its draws, so a change to either needs new reference orders,
  // even if the distribution stays right.
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, 7, {6, 7, 4, 1, 0, 5, 2, 3}},
      {{3, -1, 0.5, 10, 2}, 99, {3, 0, 4, 2, 1}},
      {{2, 2, 2, 2, 2, 2, 2, 2}, 7, {5, 6, 0, 7, 2, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    KrigMonteCarloPointSet set = numberedSet(static_cast<std::int32_t>(c.scores.size()));
    set.seedSource = [&] { return c.seed; };
    set.shuffle(byTable(c.scores));
    EXPECT_EQ(order(set), c.expected) << c.seed;
  }
}

TEST(AbstractKrigTestPointSet, EqualScoresShuffleUniformly) {
  // 10,000 shuffles of five points: every one of the 120 orders about equally often. The
  // chi-square statistic over 119 degrees of freedom stays below its p = 0.001 bound.
  constexpr int kShuffles = 10000;
  constexpr double kChiSquareBound = 172.41768160217916;
  KrigMonteCarloPointSet set = numberedSet(5);
  // A fixed start makes the statistic the same on each run, so the test does not fail by chance
  // now and then.
  set.seedSource = mixedSeeds(2024);
  std::map<std::vector<std::int32_t>, int> counts;
  for (int i = 0; i < kShuffles; ++i) {
    // The points are not put back in order between rounds. A uniform shuffle gives all orders
    // equal odds from any starting order, so the counts are not affected.
    set.shuffle([](const CVantorelKrigTestPoint&) { return 0.25; });
    ++counts[order(set)];
  }
  EXPECT_EQ(counts.size(), 120u);
  // About 83.3 occurrences for each order.
  const double expected = kShuffles / 120.0;
  double chiSquare = 0.0;
  for (const auto& [permutation, count] : counts) {
    const double d = count - expected;
    chiSquare += d * d / expected;
  }
  // An order that did not occur is missing from the map, yet it adds (0 - expected)^2 / expected,
  // which is just expected.
  chiSquare += static_cast<double>(120 - counts.size()) * expected;
  EXPECT_LT(chiSquare, kChiSquareBound);
}

TEST(AbstractKrigTestPointSet, NaNScoreKeepsTheOrder) {
  // NaN at the front, in the middle and at the end, so that finding it cannot depend on which
  // score is looked at first.
  for (const std::size_t nanAt : {0u, 2u, 4u}) {
    KrigMonteCarloPointSet set = numberedSet(5);
    set.seedSource = mixedSeeds(nanAt);
    std::vector<double> scores{1.0, 5.0, 2.0, 8.0, 3.0};
    scores[nanAt] = kNaN;
    // Repeated, because a single shuffle could return the original order by chance.
    for (int i = 0; i < 20; ++i) set.shuffle(byTable(scores));
    EXPECT_EQ(order(set), (std::vector<std::int32_t>{0, 1, 2, 3, 4})) << nanAt;
  }
  KrigMonteCarloPointSet all = numberedSet(3);
  all.shuffle([](const CVantorelKrigTestPoint&) { return kNaN; });
  EXPECT_EQ(order(all), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(AbstractKrigTestPointSet, BestScoreComesFirstByItsWeightShare) {
  // Weights (s - lo) / (hi - lo) + 1/N: the best point weighs 1 + 1/N, the worst 1/N, and the
  // best comes first with probability (1 + 1/N) / T.
  constexpr int kShuffles = 20000;
  for (const std::int32_t n : {2, 4, 7}) {
    std::vector<double> scores;
    // Scores rise with the index, so the first is the lowest and the last the highest. For four
    // points they are -3, -2.5, -1 and 1.5; starting below 0 checks that they are shifted before
    // being used as weights.
    for (std::int32_t i = 0; i < n; ++i) scores.push_back(-3.0 + 0.5 * i * i);
    double total = 0.0;
    for (const double s : scores) total += (s - scores.front()) / (scores.back() - scores.front()) + 1.0 / n;
    // For four points the weights add up to 23/9, so the best comes first with probability 1.25 /
    // (23/9) = 0.489 and the worst with 0.25 / (23/9) = 0.098. The 1/N term is what gives the
    // worst point a chance at all.
    const double expected = (1.0 + 1.0 / n) / total;
    KrigMonteCarloPointSet set = numberedSet(n);
    set.seedSource = mixedSeeds(static_cast<std::uint64_t>(n));
    int first = 0;
    int worstFirst = 0;
    for (int i = 0; i < kShuffles; ++i) {
      // Restores the same starting order for each trial. Otherwise a shuffle would begin with the
      // order the previous one left, and the trials would not be alike.
      std::sort(set.points.begin(), set.points.end(),
                [](const auto& a, const auto& b) { return a->x[0] < b->x[0]; });
      set.shuffle(byTable(scores));
      first += order(set).front() == n - 1 ? 1 : 0;
      worstFirst += order(set).front() == 0 ? 1 : 0;
    }
    // Five standard deviations of the binomial count.
    const double sd = std::sqrt(expected * (1.0 - expected) / kShuffles);
    EXPECT_NEAR(static_cast<double>(first) / kShuffles, expected, 5.0 * sd) << n;
    const double worst = (1.0 / n) / total;
    EXPECT_NEAR(static_cast<double>(worstFirst) / kShuffles, worst,
                5.0 * std::sqrt(worst * (1.0 - worst) / kShuffles))
        << n;
  }
}

TEST(AbstractKrigTestPointSet, EmptiedSeedSourceFallsBackToTheClock) {
  KrigMonteCarloPointSet set = numberedSet(6);
  // An empty function must not be called, as that would throw. The resulting order cannot be
  // predicted, so the test just checks that no point was lost or doubled.
  set.seedSource = nullptr;
  set.shuffle([](const CVantorelKrigTestPoint&) { return 1.0; });
  std::vector<std::int32_t> sorted = order(set);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(AbstractKrigTestPointSet, SinglePointShuffleKeepsIt) {
  KrigMonteCarloPointSet set = numberedSet(1);
  // With one point the highest and the lowest score coincide, and the weight formula would divide
  // by zero. The case has to be handled as one of equal scores.
  set.shuffle([](const CVantorelKrigTestPoint&) { return 4.0; });
  EXPECT_EQ(order(set), (std::vector<std::int32_t>{0}));
}

}  // namespace
}  // namespace vantorel
