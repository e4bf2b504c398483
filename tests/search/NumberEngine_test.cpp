// The run's random-number engines: the SplitMix64 stream against reference outputs, the draws
// built on it, and the ordered index draws.
#include "search/NumberEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vantorel {
namespace {

TEST(NumberEngine, MatchesTheReferenceStream) {
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/search/splitmix64.txt");
  ASSERT_TRUE(in) << "missing fixture";
  std::string line;
  // Starts at all ones so that a first row with any other seed builds a new engine.
  std::uint64_t currentSeed = ~0ULL;
  NumberEngine engine;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::uint64_t seed = 0, output = 0;
    int index = 0;
    std::string unit;
    fields >> seed >> index >> output >> unit;
    // The engine is rebuilt only when the seed changes and then moves on by one draw per row. The
    // rows of one seed must therefore stand together and in draw order.
    if (seed != currentSeed) {
      engine = NumberEngine(seed);
      currentSeed = seed;
    }
    // Read before the draw, because the output of a draw is the mix of the old state plus one
    // gamma. Read afterwards, it would give the output of the next row.
    const std::uint64_t before = engine.getState();
    EXPECT_EQ(NumberEngine::mix(before + NumberEngine::kGoldenGamma), output) << line;
    EXPECT_EQ(engine.getNextDouble(), std::stod(unit)) << line;
    ++rows;
  }
  // Guards against a shortened or empty fixture, which would otherwise pass with few or no
  // comparisons.
  EXPECT_EQ(rows, 40);
}

TEST(NumberEngine, FirstDrawsOfKnownSeeds) {
  NumberEngine zero;
  EXPECT_EQ(zero.getNextDouble(), 0.8833108082136426);
  EXPECT_EQ(zero.getState(), 0x9E3779B97F4A7C15ULL);
  NumberEngine run(13171191);
  EXPECT_EQ(run.getNextDouble(), 0.3403921889393461);
  EXPECT_EQ(run.getNextDouble(), 0.5806601155895303);
  EXPECT_EQ(run.getNextDouble(), 0.3026066022648056);
}

TEST(NumberEngine, DrawsAdvanceTheStateByTheirOwnSteps) {
  const std::uint64_t g = NumberEngine::kGoldenGamma;
  NumberEngine e(42);
  // A range of one value still costs one draw. With the bounds reversed, as in (7, 3) below, the
  // second argument comes back, also for one draw.
  EXPECT_EQ(e.discreteUniform(5, 5), 5);
  EXPECT_EQ(e.getState(), 42 + g);
  EXPECT_EQ(e.discreteUniform(7, 3), 3);
  EXPECT_EQ(e.getState(), 42 + 2 * g);
  // A normal draw takes twelve uniforms even when the spread is 0, so the count goes from 2 to 14.
  EXPECT_EQ(e.getNextNormal(2.5, 0), 2.5);
  EXPECT_EQ(e.getState(), 42 + 14 * g);
  const double zeros[] = {0, 0, 0};
  // All-zero weights give index 0 and an empty list gives -1. Each call still takes one draw,
  // which brings the count to 16.
  EXPECT_EQ(e.pickBasedOnWeights(zeros, 3), 0);
  EXPECT_EQ(e.pickBasedOnWeights(zeros, 0), -1);
  EXPECT_EQ(e.getState(), 42 + 16 * g);
}

TEST(NumberEngine, ReservedDrawsAreTheNextDrawsBitForBit) {
  // Reserving k draws at once gives the values and the end state of k single draws, also
  // where the state wraps past 2^64.
  for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{42}, ~std::uint64_t{0} - 5}) {
    for (const std::uint64_t count : {0, 1, 2, 7, 40, 1000}) {
      NumberEngine single(seed), reserved(seed);
      // Returns the state from before the reservation. unitDraw counts from that base starting at
      // k = 1, so k = 0 is not a draw.
      const std::uint64_t base = reserved.reserveDraws(count);
      EXPECT_EQ(base, seed);
      for (std::uint64_t k = 1; k <= count; ++k) {
        const double expected = single.getNextDouble();
        const double got = NumberEngine::unitDraw(base, k);
        // Compares bit patterns because == on doubles would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << "seed " << seed << " draw " << k;
      }
      EXPECT_EQ(reserved.getState(), single.getState()) << "seed " << seed << " count " << count;
      EXPECT_EQ(reserved.getNextDouble(), single.getNextDouble()) << "seed " << seed << " count " << count;
    }
  }
}

TEST(NumberEngine, DiscreteUniformCoversItsRangeInOrder) {
  // With u = 0.8833108082136426 (seed 0), 0..9 gives 8: the ninth tenth.
  NumberEngine e;
  EXPECT_EQ(e.discreteUniform(0, 9), 8);
  NumberEngine wide;
  for (int i = 0; i < 1000; ++i) {
    const int k = wide.discreteUniform(-3, 3);
    ASSERT_GE(k, -3);
    ASSERT_LE(k, 3);
  }
}

TEST(NumberEngine, NormalIsTheSumOfTwelveUniforms) {
  NumberEngine a(7), b(7);
  double sum = 0.0;
  // Added one at a time from left to right, since another order could round differently and the
  // comparison is exact. Twelve uniforms have mean 6 and variance 1, hence the - 6.0 below.
  for (int i = 0; i < 12; ++i) sum = sum + b.getNextDouble();
  EXPECT_EQ(a.getNextNormal(1.0, 2.0), 1.0 + 2.0 * (sum - 6.0));
}

TEST(NumberEngine, WhichRangeFillsIntervalsAndFallsBackToTheLargest) {
  NumberEngine e;  // first draw 0.8833...
  const double p[] = {0.2, 0.5, 0.3};
  double low[3], high[3];
  // The intervals end at 0.2, 0.7 and 1.0, and 0.8833 falls in the last one.
  EXPECT_EQ(e.whichRange(p, 3, low, high), 2);
  EXPECT_EQ(low[0], 0.0);
  EXPECT_EQ(high[0], 0.2);
  EXPECT_EQ(low[1], 0.2);
  EXPECT_EQ(high[1], 0.2 + 0.5);
  EXPECT_EQ(high[2], 0.2 + 0.5 + 0.3);
  NumberEngine f;
  const double small[] = {0.1, 0.3, 0.3};  // sums to 0.7 < 0.88
  // The draw lies beyond the total, so the largest share wins, and of the two equal 0.3 entries
  // the first is taken. An empty list gives 0 here, unlike the -1 of pickBasedOnWeights.
  EXPECT_EQ(f.whichRange(small, 3, low, high), 1);
  EXPECT_EQ(f.whichRange(small, 0, low, high), 0);
}

TEST(NumberEngine, PickBasedOnWeightsFollowsTheWeights) {
  NumberEngine e;  // u = 0.8833..., total 4: r = 3.53
  const double w[] = {1, 2, 1};
  // The running totals are 1, 3 and 4, and 3.53 lies between 3 and 4, so index 2 is picked.
  EXPECT_EQ(e.pickBasedOnWeights(w, 3), 2);
}

TEST(NumberEngine, ConcurrentDrawsStayWhole) {
  NumberEngine shared(99);
  constexpr int kThreads = 4, kDraws = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kDraws; ++i) shared.getNextDouble();
    });
  }
  for (auto& t : threads) t.join();
  // Every draw adds the same gamma, so the end state does not depend on how the threads
  // interleave. A lost update would leave it short by a gamma.
  EXPECT_EQ(shared.getState(),
            99 + static_cast<std::uint64_t>(kThreads) * kDraws * NumberEngine::kGoldenGamma);
}

TEST(OrderedNumberEngine, DrawsEveryIndexOnce) {
  OrderedNumberEngine empty;
  EXPECT_EQ(empty.getNext(), -1);
  OrderedNumberEngine two;
  two.setRange(0, 1);
  EXPECT_EQ(two.getNext(), 0);
  EXPECT_EQ(two.getNext(), 1);
  EXPECT_EQ(two.getNext(), -1);
  EXPECT_EQ(two.getNext(), -1);

  OrderedNumberEngine many(5);
  many.setRange(1, 20);
  std::vector<int> seen(21, 0);
  for (int i = 0; i < 20; ++i) {
    const int k = many.getNext();
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 20);
    ++seen[static_cast<std::size_t>(k)];
  }
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 1);
  // The end mark is one below the lower bound: 0 for a range from 1, and -1 for a range from 0 as
  // above.
  EXPECT_EQ(many.getNext(), 0);
}

TEST(OrderedNumberEngine, RandomizeShufflesOnlyTheSlice) {
  OrderedNumberEngine e(3);
  std::vector<std::int32_t> a = {10, 11, 12, 13, 14, 15};
  // Both ends of the slice are inclusive, so (2, 2) covers one element and changes nothing, while
  // (1, 4) shuffles four and leaves positions 0 and 5 alone.
  e.randomize(2, 2, a.data());
  EXPECT_EQ(a, (std::vector<std::int32_t>{10, 11, 12, 13, 14, 15}));
  e.randomize(1, 4, a.data());
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(a[5], 15);
  std::vector<std::int32_t> middle(a.begin() + 1, a.begin() + 5);
  std::sort(middle.begin(), middle.end());
  EXPECT_EQ(middle, (std::vector<std::int32_t>{11, 12, 13, 14}));
}

TEST(OrderedNumberEngine, CircularOrderRepeats) {
  OrderedNumberEngine e(11);
  e.setRangeCircular(0, 2);
  const std::vector<std::int32_t> order = e.randomArray;
  ASSERT_EQ(order.size(), 3u);
  // A circular range leaves nothing for getNext, and only getNextCircular walks the order. It
  // starts again after the last element without reshuffling.
  EXPECT_EQ(e.getNext(), -1);
  for (int round = 0; round < 3; ++round) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(e.getNextCircular(), order[static_cast<std::size_t>(j)]);
  }
}

}  // namespace
}  // namespace vantorel
