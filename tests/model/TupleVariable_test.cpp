// Tuple and geolocation variables and the exchangeable and permutation groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ModelTestSupport.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/CVantorelTupleVariable.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using Tuples = std::vector<std::vector<double>>;

// Each message is checked together with its error code: -11095 goes with unequal lengths, for
// tuples, geolocations and exchangeable blocks alike, and -11096 with geolocations that are not
// pairs.
const char* const kUnequal = "Variable definitions are of unequal length.";
const char* const kNotPairs = "Geolocation definitions are not (latitude, longitude) pairs.";

TEST(TupleVariable, IsADiscreteIndexOverItsTuples) {
  const CVantorelTupleVariable t("t", Tuples{{1, 5}, {4, 2}});
  EXPECT_EQ(t.nTuples, 2);
  EXPECT_EQ(t.nDim, 2);
  // The bounds are taken per component, not per tuple: component 0 holds 1 and 4, component 1
  // holds 5 and 2, so the lower corner {1, 2} is not itself one of the tuples.
  EXPECT_EQ(t.tupleLowerBound, (std::vector<double>{1, 2}));
  EXPECT_EQ(t.tupleUpperBound, (std::vector<double>{4, 5}));
  EXPECT_EQ(t.tupleRange, (std::vector<double>{3, 3}));
  // As a variable, the tuple is its index, which counts from 1 to nTuples in steps of 1.
  EXPECT_EQ(t.lowerBound, 1.0);
  EXPECT_EQ(t.upperBound, 2.0);
  EXPECT_EQ(t.stepSize, 1.0);
  EXPECT_EQ(t.getNumberOfValues(), 2);
  EXPECT_EQ(t.typeToXml(), "CVantorelTupleVariable");
}

TEST(TupleVariable, FindsTheNearestTuple) {
  const CVantorelTupleVariable t("t", Tuples{{0, 0}, {3, 4}, {10, 0}});
  EXPECT_EQ(t.getTupleDistance({0, 0}, {3, 4}), 5.0);
  struct Case {
    std::vector<double> point;
    std::int32_t index;
  };
  // The indices are 1-based. For {9, 1} the distances are about 9.06, 6.71 and 1.41, so the third
  // tuple wins; {1, 1} lies 1.41 from the first and 3.61 from the second.
  const Case cases[] = {{{2.9, 4.2}, 2}, {{9, 1}, 3}, {{0, 0}, 1}, {{1, 1}, 1}};
  for (const auto& c : cases) EXPECT_EQ(t.getTupleIndex(c.point), c.index) << c.point[0];
  // Equally near tuples: the first wins.
  EXPECT_EQ(CVantorelTupleVariable("pair", Tuples{{0, 0}, {10, 0}}).getTupleIndex({5, 0}), 1);
  // A NaN distance never wins.
  EXPECT_EQ(t.getTupleIndex({std::nan(""), 0}), 1);
  // With one tuple the answer is 1 however far away the point lies.
  const CVantorelTupleVariable single("one", Tuples{{7, 7, 7}});
  EXPECT_EQ(single.getTupleIndex({-100, 3, 2}), 1);
  // An empty list is accepted here and gives the empty index range 1 to 0. With nDim 0 no point is
  // too short, and getTupleIndex still answers 1, so its result does not prove that a tuple
  // exists.
  const CVantorelTupleVariable none("none", Tuples{});
  EXPECT_EQ(none.nDim, 0);
  EXPECT_EQ(none.lowerBound, 1.0);
  EXPECT_EQ(none.upperBound, 0.0);
  EXPECT_EQ(none.getTupleIndex({1.0}), 1);
  EXPECT_EQ(none.getTupleDistance({}, {}), 0.0);
}

TEST(TupleVariable, RefusesShortPointsAndUnequalTuples) {
  const CVantorelTupleVariable t("t", Tuples{{0, 0}, {3, 4}});
  expectEngineError([&] { t.getTupleIndex({1.0}); }, -10000,
                    "Internal Vantorel Error. (Tuple point has fewer than 2 components.)");
  expectEngineError([] { CVantorelTupleVariable("bad", Tuples{{0, 0}, {1, 2, 3}}); }, -11095, kUnequal);
  // The first tuple is a valid pair and the second is not, yet the unequal lengths decide the
  // code.
  expectEngineError([] { CVantorelGeolocationVariable("bad", Tuples{{0, 0}, {1, 2, 3}}); }, -11095, kUnequal);
  // Tuples of equal length pass the length check, so three components each reach the pair check
  // and give -11096.
  expectEngineError(
      [] {
        CVantorelGeolocationVariable("bad", Tuples{{0, 0, 0}, {1, 2, 3}});
      },
      -11096, kNotPairs);
  // Unlike the plain tuple variable, a geolocation variable needs at least one tuple.
  expectEngineError([] { CVantorelGeolocationVariable("bad", Tuples{}); }, -11096, kNotPairs);
}

TEST(TupleVariable, PerComponentBoundsPropagateNaNAndOrderSignedZeros) {
  // Component 0 holds both zeros and component 1 a NaN. A plain less-than finds 0.0 and -0.0 equal
  // and is false for NaN, so it would keep whichever value came first; signbit and isnan make the
  // difference visible.
  const CVantorelTupleVariable t("t", Tuples{{0.0, 1.0}, {-0.0, std::nan("")}});
  EXPECT_TRUE(std::signbit(t.tupleLowerBound[0]));
  EXPECT_FALSE(std::signbit(t.tupleUpperBound[0]));
  EXPECT_TRUE(std::isnan(t.tupleLowerBound[1]));
  EXPECT_TRUE(std::isnan(t.tupleRange[1]));
}

TEST(GeolocationVariable, MeasuresCentralAngles) {
  // The measured points are passed in and need not be among these tuples.
  const CVantorelGeolocationVariable g("g", Tuples{{0, 0}, {0, 90}});
  struct Case {
    std::vector<double> a, b;
    double angle;
  };
  const double pi = 3.141592653589793;
  // Angles are in radians, so 90 degrees along the equator gives pi / 2. The comparison is exact,
  // and a rewritten formula that rounds differently in the last bit fails here.
  const Case cases[] = {
      {{0, 0}, {0, 90}, 1.5707963267948966},
      {{0, 0}, {0, 0}, 0.0},
      {{0, 0}, {0, 180}, pi},
      {{90, 0}, {-90, 0}, pi},
      {{-82, -179}, {82, 1}, pi},  // antipodal: the haversine term rounds above 1
  };
  for (const auto& c : cases) EXPECT_EQ(g.getTupleDistance(c.a, c.b), c.angle) << c.a[0] << "," << c.a[1];
  // Limiting the haversine term to 1 must not swallow a NaN: std::min(1.0, nan) returns 1.0, which
  // would turn an undefined distance into pi.
  EXPECT_TRUE(std::isnan(g.getTupleDistance({std::nan(""), 0}, {0, 0})));
}

TEST(GeolocationVariable, AntipodalTupleIsNotPickedAsTheNearest) {
  // Unclamped, the distance to the antipode is NaN, which keeps the first tuple as the winner.
  const CVantorelGeolocationVariable g("g", Tuples{{82, 1}, {-81, -179}});
  // The first tuple is the exact antipode, at distance pi, and the second is one degree of
  // latitude away, about 0.017.
  EXPECT_EQ(g.getTupleIndex({-82, -179}), 2);
  // The mirrored case: now the second tuple is the antipode and the first is one degree away.
  EXPECT_EQ(g.getTupleIndex({81, 1}), 1);
}

TEST(ExchangeableGroup, KeepsBlocksOfOneLength) {
  CVantorelExchangeableGroup group;
  auto v = [] { return std::make_shared<CVantorelContinuousVariable>("v", 0.0, 1.0); };
  // An empty block does not fix the group's length; the first block with members does, here 3, and
  // a later block of 2 is refused.
  group.AddVariableGroup({});
  EXPECT_EQ(group.m_groupSize, 0);
  group.AddVariableGroup({v(), v(), v()});
  group.AddVariableGroup({v(), v(), v()});
  EXPECT_EQ(group.m_groupSize, 3);
  expectEngineError([&] { group.AddVariableGroup({v(), v()}); }, -11095, kUnequal);
  EXPECT_EQ(group.m_vVariables.size(), 3u);
}

TEST(PermutationGroup, ReturnsItsMembersByPosition) {
  CVantorelPermutationGroup group;
  group.variables.push_back(std::make_shared<CVantorelPermutationVariable>("a"));
  group.variables.push_back(std::make_shared<CVantorelPermutationVariable>("b"));
  // Positions count from 0 here, unlike tuple indices, so the index equal to the length is the
  // first one refused.
  EXPECT_EQ(group.getVariableAt(1)->name, "b");
  expectEngineError([&] { group.getVariableAt(2); }, -10000,
                    "Internal Vantorel Error. (Permutation group index 2 out of bounds for length 2)");
  const CVantorelSelectionGroup selection;
  EXPECT_EQ(selection.valueIndicatingSelectionIsOff, 0.0);
  EXPECT_TRUE(selection.m_vVariables.empty());
  EXPECT_EQ(selection.m_SelectionVariable, nullptr);
}

}  // namespace
}  // namespace vantorel
