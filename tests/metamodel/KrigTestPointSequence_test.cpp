// The candidate point sources of the sampling mode: unit-cube Sobol points, their exhaustion,
// and their scaling to the sampled box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "metamodel/HugeSobolSequence.h"
#include "metamodel/KrigQuasiRandomTestPointSequence.h"
#include "metamodel/KrigRangeScaledTestPointSequence.h"
#include "metamodel/SobolSequence.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

// Checks all that a fresh candidate carries besides its coordinates, which the callers compare
// with a reference sequence. The rank needs isnan() because NaN equals nothing.
void expectNewCandidate(const CVantorelKrigTestPoint& p) {
  EXPECT_EQ(p.y, std::vector<double>{0.0});
  EXPECT_EQ(p.mask, 0);
  EXPECT_TRUE(std::isnan(p.rank));
  EXPECT_EQ(p.n, 0);
  EXPECT_EQ(p.bin, 0);
  EXPECT_FALSE(p.rejected);
  EXPECT_TRUE(p.mappable);
}

TEST(KrigQuasiRandomTestPointSequence, SixDimensionsBuiltInSevenTheLargeOne) {
  // Six is the last dimension count served by the built-in sequence; from seven on the large one
  // takes over.
  const KrigQuasiRandomTestPointSequence six(6);
  const KrigQuasiRandomTestPointSequence seven(7);
  EXPECT_NE(dynamic_cast<const SobolSequence*>(&six.quasiRandom()), nullptr);
  EXPECT_NE(dynamic_cast<const HugeSobolSequence*>(&seven.quasiRandom()), nullptr);
  // The temporary lives until the end of the full expression, so the reference it returns is still
  // valid inside the cast.
  EXPECT_NE(dynamic_cast<const SobolSequence*>(&KrigQuasiRandomTestPointSequence(1).quasiRandom()), nullptr);
}

TEST(KrigQuasiRandomTestPointSequence, BadDimensionCountsPassTheRefusalOn) {
  // The range in the message shows which source refused: 0 and -4 go to the small sequence with
  // its limit of 6, while 21203 goes to the large one and exceeds its limit by one.
  expectEngineError([] { KrigQuasiRandomTestPointSequence s(0); }, -10000,
                    "Internal Vantorel Error. (Number of dimensions must be between 1 and 6)");
  expectEngineError([] { KrigQuasiRandomTestPointSequence s(-4); }, -10000,
                    "Internal Vantorel Error. (Number of dimensions must be between 1 and 6)");
  expectEngineError([] { KrigQuasiRandomTestPointSequence s(21203); }, -10000,
                    "Internal Vantorel Error. (Number of dimensions must be between 1 and 21202)");
}

TEST(KrigQuasiRandomTestPointSequence, GivesTheSobolPointsAsNewCandidates) {
  // One dimension count for each of the two underlying sequences.
  for (const std::int32_t d : {2, 7}) {
    SCOPED_TRACE(d);
    KrigQuasiRandomTestPointSequence sequence(d);
    std::unique_ptr<QuasiRandomSequence> reference;
    // Repeats the choice at six dimensions, so the reference is the same kind of sequence,
    // advanced independently of the one under test.
    if (d <= 6) {
      reference = std::make_unique<SobolSequence>(d);
    } else {
      reference = std::make_unique<HugeSobolSequence>(d);
    }
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(sequence.hasNext());
      const auto p = sequence.next();
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(p->x, reference->getNext()) << i;
      expectNewCandidate(*p);
    }
  }
}

TEST(KrigQuasiRandomTestPointSequence, DrawsOneAheadAndKeepsIt) {
  KrigQuasiRandomTestPointSequence sequence(2);
  EXPECT_TRUE(sequence.hasNext());
  // Asking again must not draw again. If both calls drew a point, (0.5, 0.5) would be lost and the
  // next line would see (0.25, 0.75).
  EXPECT_TRUE(sequence.hasNext());
  EXPECT_EQ(sequence.next()->x, (std::vector<double>{0.5, 0.5}));
  // next() without hasNext() draws for itself.
  EXPECT_EQ(sequence.next()->x, (std::vector<double>{0.25, 0.75}));
}

TEST(KrigQuasiRandomTestPointSequence, ExpiredSequenceEndsThePointsForGood) {
  auto sobol = std::make_unique<SobolSequence>(1);
  // Leaves exactly one request, so the last point and the end can be tested without drawing all
  // the others.
  sobol->fastForward(SobolSequence::kMaxRequests - 1);
  KrigQuasiRandomTestPointSequence sequence(std::move(sobol));
  ASSERT_TRUE(sequence.hasNext());
  EXPECT_TRUE(sequence.next().has_value());
  // The failed draw makes the sequence invalid for good: later calls to hasNext() stay false, and
  // next() returns an empty optional instead of throwing.
  EXPECT_FALSE(sequence.hasNext());
  EXPECT_FALSE(sequence.isValid());
  EXPECT_FALSE(sequence.hasNext());
  EXPECT_FALSE(sequence.next().has_value());
}

TEST(KrigQuasiRandomTestPointSequence, NullSourceIsRefused) {
  // Refused on construction, before any point is asked for.
  expectEngineError([] { KrigQuasiRandomTestPointSequence s(std::unique_ptr<QuasiRandomSequence>{}); },
                    -10000, "Internal Vantorel Error. (Parameter source must not be null.)");
}

TEST(KrigRangeScaledTestPointSequence, ScalesEachCoordinateByRangeAndOffset) {
  // The first list holds the ranges, the second the offsets. The first Sobol point, 0.5 in all
  // three coordinates, becomes 45, 5 and 1.05.
  KrigRangeScaledTestPointSequence sequence(std::make_unique<KrigQuasiRandomTestPointSequence>(3),
                                            {10.0, 30.0, 0.1}, {40.0, -10.0, 1.0});
  SobolSequence reference(3);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(sequence.hasNext());
    const auto p = sequence.next();
    ASSERT_TRUE(p.has_value());
    const std::vector<double> u = reference.getNext();
    // Multiplies first and adds the offset afterwards. The comparison is exact, so another order
    // of operations could fail it by a rounding error.
    const double first = u[0] * 10.0;
    const double second = u[1] * 30.0;
    const double third = u[2] * 0.1;
    EXPECT_EQ(p->x, (std::vector<double>{first + 40.0, second + -10.0, third + 1.0})) << i;
    expectNewCandidate(*p);
  }
}

TEST(KrigRangeScaledTestPointSequence, CoordinatesWithoutRangeStayUnscaled) {
  // Two ranges but one offset: a coordinate is scaled only if it has both. The first becomes 0.5 *
  // 2 + 1 = 2, the second has a range without an offset and stays at 0.5, like the third.
  KrigRangeScaledTestPointSequence sequence(std::make_unique<KrigQuasiRandomTestPointSequence>(3), {2.0, 2.0},
                                            {1.0});
  EXPECT_EQ(sequence.next()->x, (std::vector<double>{2.0, 0.5, 0.5}));
}

TEST(KrigRangeScaledTestPointSequence, EndsWithItsSource) {
  auto sobol = std::make_unique<SobolSequence>(1);
  // Uses up all requests beforehand, so the scaled sequence has to report the end of its source at
  // the first question.
  sobol->fastForward(SobolSequence::kMaxRequests);
  KrigRangeScaledTestPointSequence sequence(
      std::make_unique<KrigQuasiRandomTestPointSequence>(std::move(sobol)), {1.0}, {0.0});
  EXPECT_FALSE(sequence.hasNext());
  EXPECT_FALSE(sequence.next().has_value());
}

TEST(KrigRangeScaledTestPointSequence, NullSourceIsRefused) {
  // The scaled sequence makes this check itself; its message names another parameter than that of
  // the inner sequence.
  expectEngineError([] { KrigRangeScaledTestPointSequence s(nullptr, {1.0}, {0.0}); }, -10000,
                    "Internal Vantorel Error. (Parameter src must not be null.)");
}

}  // namespace
}  // namespace vantorel
