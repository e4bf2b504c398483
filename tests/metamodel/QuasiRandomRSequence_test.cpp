// The additive R-sequence: increments, first points, empty and refused dimension counts.
#include "metamodel/QuasiRandomRSequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

struct RSequenceCase {
  std::int32_t n;
  std::vector<double> alpha;
  std::vector<std::vector<double>> points;
};

// alpha exactly as the double arithmetic of the construction gives it (the n = 2 increments
// are the plastic number's powers 1/p and 1/p^2); the points to 12 places.
const std::vector<RSequenceCase> kCases{
    {1, {0.6180339887498948}, {{0.5}, {0.1180339887499}, {0.7360679774998}, {0.3541019662497}}},
    {2,
     {0.7548776662466927, 0.5698402909980532},
     {{0.5, 0.5}, {0.2548776662467, 0.0698402909981}, {0.0097553324934, 0.6396805819961}}},
};

TEST(QuasiRandomRSequence, IncrementsAndFirstPoints) {
  for (const RSequenceCase& c : kCases) {
    QuasiRandomRSequence sequence(c.n);
    EXPECT_EQ(sequence.alpha, c.alpha) << c.n;
    for (const std::vector<double>& expected : c.points) {
      const std::vector<double> point = sequence.getNext();
      ASSERT_EQ(point.size(), expected.size());
      for (std::size_t j = 0; j < point.size(); ++j)
        EXPECT_NEAR(point[j], expected[j], 1e-12) << c.n << " " << j;
    }
  }
}

TEST(QuasiRandomRSequence, ManyDimensionsStayInTheUnitInterval) {
  QuasiRandomRSequence sequence(50);
  for (int i = 0; i < 2000; ++i) {
    for (double c : sequence.getNext()) {
      EXPECT_GE(c, 0.0);
      EXPECT_LT(c, 1.0);
    }
  }
}

TEST(QuasiRandomRSequence, ZeroDimensionsGiveEmptyPoints) {
  QuasiRandomRSequence sequence(0);
  EXPECT_TRUE(sequence.getNext().empty());
}

TEST(QuasiRandomRSequence, NegativeDimensionCountIsRefused) {
  test::expectEngineError([] { QuasiRandomRSequence sequence(-1); }, -10000,
                          "Internal Vantorel Error. (Number of dimensions must not be negative)");
}

TEST(QuasiRandomRSequence, ReturnedPointsAreCopies) {
  QuasiRandomRSequence sequence(1);
  std::vector<double> first = sequence.getNext();
  first[0] = 7.0;
  EXPECT_NEAR(sequence.getNext()[0], 0.1180339887499, 1e-12);
}

}  // namespace
}  // namespace vantorel
