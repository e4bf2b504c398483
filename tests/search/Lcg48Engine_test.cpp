// The 48-bit linear congruential engine: its draws against values computed independently of
// the engine by tools/gen_candidate_shuffle_reference.py.
#include "search/Lcg48Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vantorel {
namespace {

// The fields stand in the order of the draws. Each value depends on all draws before it, so
// reordering the checks below would break every later comparison.
struct DrawCase {
  std::uint64_t seed;
  std::int32_t next31;
  // A 32-bit draw fills the whole signed range and can be negative, as -723955400 is for seed 0,
  // while the 31-bit draws in the table are not.
  std::int32_t next32;
  double nextDouble;
  std::array<std::int32_t, 6> below5;
  std::array<std::int32_t, 4> below16;
  std::int32_t belowLargePrime;
};

TEST(Lcg48Engine, DrawsMatchTheReferenceRecurrence) {
  const DrawCase cases[] = {
      {0, 1569741360, -723955400, 0.24053641567148587, {0, 3, 1, 1, 4, 4}, {5, 4, 6, 9}, 888030077},
      {12345, 776966251, -2090749135, 0.932993485288541, {0, 4, 0, 2, 1, 4}, {5, 15, 7, 14}, 370423005},
      {0xFFFFFFFFFFFFFFFFULL,
       577549913,
       1887904451,
       0.012269981921235296,
       {4, 3, 2, 3, 0, 1},
       {12, 4, 0, 1},
       176890342},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.seed);
    // One engine serves the whole row, so the values form a single continuous sequence from the
    // seed.
    Lcg48Engine engine(c.seed);
    EXPECT_EQ(engine.next(31), c.next31);
    EXPECT_EQ(engine.next(32), c.next32);
    EXPECT_EQ(engine.nextDouble(), c.nextDouble);
    for (const std::int32_t v : c.below5) EXPECT_EQ(engine.nextInt(5), v);
    for (const std::int32_t v : c.below16) EXPECT_EQ(engine.nextInt(16), v);
    EXPECT_EQ(engine.nextInt(1000000007), c.belowLargePrime);
  }
}

TEST(Lcg48Engine, BoundBelowOneGivesZeroWithoutADraw) {
  Lcg48Engine engine(5);
  const std::uint64_t before = engine.getState();
  EXPECT_EQ(engine.nextInt(0), 0);
  EXPECT_EQ(engine.nextInt(-3), 0);
  EXPECT_EQ(engine.getState(), before);
  // A bound of 1 allows only the result 0, yet it still uses up a draw. Skipping it would shift
  // every later value of the sequence.
  EXPECT_EQ(engine.nextInt(1), 0);
  EXPECT_NE(engine.getState(), before);
}

}  // namespace
}  // namespace vantorel
