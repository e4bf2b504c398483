// The 6-dimensional Sobol sequence with its built-in table: points, table, limits.
#include "metamodel/SobolSequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

constexpr std::int32_t kInternal = -10000;

TEST(SobolSequence, FirstPointsOfTwoDimensions) {
  SobolSequence sequence(2);
  const std::vector<std::vector<double>> expected{{0.5, 0.5}, {0.25, 0.75}, {0.75, 0.25}, {0.375, 0.625}};
  for (const auto& point : expected) EXPECT_EQ(sequence.getNext(), point);
}

TEST(SobolSequence, DirectionTableHoldsTheBuiltInLevels) {
  const auto& iv = SobolSequence::directionTable();
  for (int k = 0; k < 6; ++k) EXPECT_EQ(iv[static_cast<std::size_t>(k)], 1 << 29) << k;
  const std::int32_t level2[6] = {3 << 28, 1 << 28, 3 << 28, 3 << 28, 1 << 28, 1 << 28};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(iv[static_cast<std::size_t>(6 + k)], level2[k]) << k;
  // Level 3 of the third dimension is its m_3 = 7 times 2^27; level 3 of the first follows
  // from V_3 = V_2 ^ (V_2 >> 1) = 3 2^28 ^ 3 2^27.
  EXPECT_EQ(iv[12 + 2], 7 << 27);
  EXPECT_EQ(iv[12 + 0], (3 << 28) ^ (3 << 27));
  // Every entry is odd at its own level: m_k odd keeps bit 30 - k set.
  for (int j = 1; j <= 30; ++j) {
    for (int k = 0; k < 6; ++k) {
      const std::int32_t v = iv[static_cast<std::size_t>((j - 1) * 6 + k)];
      EXPECT_EQ((v >> (30 - j)) & 1, 1) << j << " " << k;
      EXPECT_EQ(v & ((1 << (30 - j)) - 1), 0) << j << " " << k;
    }
  }
}

TEST(SobolSequence, SixDimensionsStayInTheUnitCubeAndDiffer) {
  SobolSequence sequence(6);
  std::vector<double> previous;
  for (int i = 0; i < 1000; ++i) {
    std::vector<double> point = sequence.getNext();
    ASSERT_EQ(point.size(), 6u);
    for (double c : point) {
      EXPECT_GE(c, 0.0);
      EXPECT_LT(c, 1.0);
    }
    EXPECT_NE(point, previous);
    previous = point;
  }
}

TEST(SobolSequence, DimensionCountOutsideOneToSixIsRefused) {
  for (std::int32_t n : {0, 7, -1, 2147483647}) {
    expectEngineError([n] { SobolSequence sequence(n); }, kInternal,
                      "Internal Vantorel Error. (Number of dimensions must be between 1 and 6)");
  }
}

TEST(SobolSequence, FastForwardLandsOnTheStepByStepPoint) {
  SobolSequence stepped(6);
  for (std::int32_t requests = 0; requests < 70; ++requests) {
    SobolSequence jumped(6);
    jumped.fastForward(requests);
    EXPECT_EQ(jumped.requestCount(), requests);
    EXPECT_EQ(jumped.getNext(), stepped.getNext()) << requests;
  }
}

TEST(SobolSequence, SequenceExpiresAtTheTwoToTheThirtiethRequest) {
  SobolSequence sequence(3);
  sequence.fastForward(SobolSequence::kMaxRequests - 1);
  const std::vector<double> last = sequence.getNext();
  // The last point has every coordinate integer at the Gray code of 2^30 - 1, an odd multiple
  // of 2^-30 away from the points around it.
  for (double c : last) {
    EXPECT_GE(c, 0.0);
    EXPECT_LT(c, 1.0);
  }
  EXPECT_EQ(sequence.requestCount(), SobolSequence::kMaxRequests);
  expectEngineError([&] { sequence.getNext(); }, kInternal, "Internal Vantorel Error. (Sequence Expired!)");
  EXPECT_EQ(sequence.requestCount(), SobolSequence::kMaxRequests + 1);
}

TEST(SobolSequence, RequestsAfterExpiryKeepFailing) {
  SobolSequence sequence(1);
  sequence.fastForward(SobolSequence::kMaxRequests);
  for (int i = 0; i < 3; ++i) {
    expectEngineError([&] { sequence.getNext(); }, kInternal, "Internal Vantorel Error. (Sequence Expired!)");
  }
  EXPECT_EQ(sequence.requestCount(), SobolSequence::kMaxRequests + 1);
}

TEST(SobolSequence, FastForwardRefusesCountsOutsideTheSequence) {
  SobolSequence sequence(2);
  for (std::int32_t requests : {-1, SobolSequence::kMaxRequests + 1}) {
    expectEngineError([&] { sequence.fastForward(requests); }, kInternal,
                      "Internal Vantorel Error. (Request count must be between 0 and 1073741823)");
  }
  EXPECT_EQ(sequence.getNext(), (std::vector<double>{0.5, 0.5}));
}

TEST(SobolSequence, ReturnedPointsAreTheCallersOwn) {
  SobolSequence sequence(2);
  std::vector<double> first = sequence.getNext();
  first[0] = 42.0;
  EXPECT_EQ(sequence.getNext(), (std::vector<double>{0.25, 0.75}));
}

}  // namespace
}  // namespace vantorel
