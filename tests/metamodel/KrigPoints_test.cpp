// Control points, evaluation points and test points: statistics of replicate measurements,
// measurement keys, result slots, and which points are equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvalPoint.h"
#include "metamodel/CVantorelKrigMetadata.h"
#include "metamodel/CVantorelKrigTestPoint.h"

namespace vantorel {
namespace {

// Default coordinates for tests in which position plays no part. Where position matters, a test
// spells out its own point, such as the neighbour at 1.25 below.
const std::vector<double> kPoint{0.5, 1.5};

TEST(KrigControlPoint, StatisticsOfReplicates) {
  // Without a key the constructor still stores one measurement, and add() with key 0 puts a second
  // beside it instead of replacing it.
  CVantorelKrigControlPoint two(kPoint, 1.0, 0.0);
  two.add(0, 3.0, 0.0);
  EXPECT_EQ(two.getN(), 2);
  EXPECT_EQ(two.getMu(), 2.0);
  // Both measurements carry a deviation of 0, so the result comes from their spread alone: 1 and 3
  // lie 1 away from the mean 2, and 1 / sqrt(2) is 0.7071.
  EXPECT_EQ(two.getStd(), 0.7071067811865476);

  // A lone measurement has no spread to compute from, so the deviation given with it comes back
  // unchanged.
  const CVantorelKrigControlPoint one(kPoint, 5.0, 2.0);
  EXPECT_EQ(one.getN(), 1);
  EXPECT_EQ(one.getMu(), 5.0);
  EXPECT_EQ(one.getStd(), 2.0);

  // An empty point reports mean 0, the same as a point measured at 0. getN() or the NaN deviation
  // tells the two apart.
  const CVantorelKrigControlPoint none(kPoint);
  EXPECT_EQ(none.getN(), 0);
  EXPECT_EQ(none.getMu(), 0.0);
  EXPECT_TRUE(std::isnan(none.getStd()));
  EXPECT_EQ(none.measurementID, 0);
}

TEST(KrigControlPoint, KeysOfMeasurements) {
  CVantorelKrigControlPoint point(kPoint, 7, 1.0, 0.5);
  // Key 7 is already stored, so this replaces value and deviation together and the count stays at
  // 1.
  point.add(7, 4.0, 0.25);
  EXPECT_EQ(point.measurementID, 7);
  ASSERT_EQ(point.measurements().size(), 1U);
  EXPECT_EQ(point.measurements()[0].first, 7);
  EXPECT_EQ(point.measurements()[0].second.mu, 4.0);
  EXPECT_EQ(point.getMu(), 4.0);
  EXPECT_EQ(point.getStd(), 0.25);

  CVantorelKrigControlPoint unnamed(kPoint);
  // Keys of zero or below are not kept: the point numbers such measurements itself, downwards from
  // -1. The -5 therefore ends up as -3, and the mean is (1 + 2 + 6) / 3 = 3.
  unnamed.add(0, 1.0, 0.0).add(0, 2.0, 0.0).add(-5, 6.0, 0.0);
  ASSERT_EQ(unnamed.measurements().size(), 3U);
  EXPECT_EQ(unnamed.measurements()[0].first, -1);
  EXPECT_EQ(unnamed.measurements()[1].first, -2);
  EXPECT_EQ(unnamed.measurements()[2].first, -3);
  EXPECT_EQ(unnamed.getMu(), 3.0);

  // Removal goes by the assigned key, not the -5 passed to add(). A second attempt finds nothing
  // and returns false, and the mean drops to (1 + 2) / 2 = 1.5.
  EXPECT_TRUE(unnamed.remove(-3));
  EXPECT_FALSE(unnamed.remove(-3));
  EXPECT_EQ(unnamed.getN(), 2);
  EXPECT_EQ(unnamed.getMu(), 1.5);
}

// Equal measurement histories give bit-equal statistics: the measurements are summed in the
// order they were first stored, a replaced key keeping its place.
TEST(KrigControlPoint, ReplacedKeyKeepsItsPlaceInTheSum) {
  // Here key 3 gets its final value last, in b it has it from the start. Both must sum in the
  // order 3, 1, 2.
  CVantorelKrigControlPoint a(kPoint, 3, 0.1, 0.3);
  a.add(1, 0.7, 0.1).add(2, 1e16, 0.2).add(3, 0.3, 0.3);
  CVantorelKrigControlPoint b(kPoint, 3, 0.3, 0.3);
  b.add(1, 0.7, 0.1).add(2, 1e16, 0.2);
  EXPECT_EQ(a.getMu(), b.getMu());
  EXPECT_EQ(a.getStd(), b.getStd());
  EXPECT_EQ(a.measurements()[0].first, 3);
}

TEST(KrigControlPoint, AddOtherPointOnlyAtTheSameCoordinates) {
  CVantorelKrigControlPoint point(kPoint, 1.0, 0.0);
  // Differs from the point in the second coordinate alone. The merge is then ignored without an
  // error, and the count stays at 1.
  const CVantorelKrigControlPoint elsewhere(std::vector<double>{0.5, 1.25}, 9, 5.0, 1.0);
  point.add(elsewhere);
  EXPECT_EQ(point.getN(), 1);

  CVantorelKrigControlPoint other(kPoint, 9, 3.0, 0.0);
  // Overwrites key 9 before the merge, so 5.0 and not 3.0 must arrive. It is appended behind the
  // point's own unnamed measurement and keeps its key.
  other.add(9, 5.0, 0.0);
  point.add(other);
  ASSERT_EQ(point.getN(), 2);
  EXPECT_EQ(point.measurements()[1].first, 9);
  EXPECT_EQ(point.measurements()[1].second.mu, 5.0);
  EXPECT_EQ(point.measurements()[1].second.std, other.getStd());
}

TEST(KrigPoint, EqualityOfCoordinatesAndKinds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CVantorelKrigEvalPoint plusZero(std::vector<double>{0.0, 1.0}, 0);
  // The mask differs from that of plusZero on purpose: it takes no part in equality.
  const CVantorelKrigEvalPoint minusZero(std::vector<double>{-0.0, 1.0}, 3);
  const CVantorelKrigEvalPoint withNaN(std::vector<double>{nan, 1.0}, 0);
  const CVantorelKrigEvalPoint shorter(std::vector<double>{0.0}, 0);
  const CVantorelKrigTestPoint candidate(std::vector<double>{0.0, 1.0});
  const CVantorelKrigControlPoint control(std::vector<double>{0.0, 1.0}, 1.0, 0.0);
  const CVantorelKrigControlPoint controlMinusZero(std::vector<double>{-0.0, 1.0});

  // Coordinates are compared as numbers, not as bits, so 0.0 and -0.0 match.
  EXPECT_TRUE(plusZero.equals(&minusZero));
  EXPECT_TRUE(minusZero.equals(&plusZero));
  EXPECT_TRUE(withNaN.equals(&withNaN));  // the same object
  // A copy has the same NaN, but NaN equals nothing, not even itself. Only the identity of the
  // object made the comparison above true.
  const CVantorelKrigEvalPoint withNaNCopy(withNaN, 0);
  EXPECT_FALSE(withNaN.equals(&withNaNCopy));
  EXPECT_FALSE(plusZero.equals(&shorter));
  EXPECT_FALSE(plusZero.equals(nullptr));
  // Evaluation points and candidates are interchangeable in a comparison, whichever side asks. A
  // control point at the same coordinates equals neither.
  EXPECT_TRUE(plusZero.equals(&candidate));
  EXPECT_TRUE(candidate.equals(&plusZero));
  EXPECT_FALSE(plusZero.equals(&control));
  EXPECT_FALSE(control.equals(&plusZero));
  EXPECT_FALSE(control.equals(&candidate));
  // Between control points the measurements do not count: one side has a measurement here, the
  // other has none.
  EXPECT_TRUE(control.equals(&controlMinusZero));
}

TEST(KrigEvalPoint, SlotsAndBothSetForms) {
  struct SlotCase {
    std::int32_t mask;
    std::size_t slots;
  };
  // The highest of the bits 4, 2 and 1 that is set decides the size: 5, 4 or 3 slots, otherwise 1.
  // Mask 3 thus gives 4 slots like mask 2, and mask 8 has none of these bits and gives 1.
  for (const SlotCase c : {SlotCase{0, 1}, SlotCase{1, 3}, SlotCase{2, 4}, SlotCase{3, 4}, SlotCase{4, 5},
                           SlotCase{7, 5}, SlotCase{8, 1}}) {
    EXPECT_EQ(CVantorelKrigEvalPoint(kPoint, c.mask).y.size(), c.slots) << "mask " << c.mask;
  }

  CVantorelKrigEvalPoint point(kPoint, 2);
  point.y = {0.0, 0.0, 0.0, 9.0};
  // The short form writes the first three slots and leaves the 9.0 in the fourth alone.
  point.set(1.0, 2.0, 3.0);
  EXPECT_EQ(point.y, (std::vector<double>{1.0, 2.0, 3.0, 9.0}));
  // The long form drops what has no slot: with four slots the 8.0 is lost, without an error.
  point.set(4.0, 5.0, 6.0, 7.0, 8.0);
  EXPECT_EQ(point.y, (std::vector<double>{4.0, 5.0, 6.0, 7.0}));

  CVantorelKrigEvalPoint single(kPoint, 0);
  single.set(1.0, 2.0, 3.0, 4.0, 5.0);
  EXPECT_EQ(single.y, (std::vector<double>{1.0}));
  CVantorelKrigEvalPoint full(kPoint, 4);
  full.set(1.0, 2.0, 3.0, 4.0, 5.0);
  EXPECT_EQ(full.y, (std::vector<double>{1.0, 2.0, 3.0, 4.0, 5.0}));

  // Copying under another mask resizes the results: added slots start at 0, surplus ones are cut
  // off, and the coordinates stay as they are.
  const CVantorelKrigEvalPoint wider(point, 4);
  EXPECT_EQ(wider.y, (std::vector<double>{4.0, 5.0, 6.0, 7.0, 0.0}));
  EXPECT_EQ(wider.mask, 4);
  EXPECT_EQ(wider.x, kPoint);
  const CVantorelKrigEvalPoint narrower(point, 1);
  EXPECT_EQ(narrower.y, (std::vector<double>{4.0, 5.0, 6.0}));
}

TEST(KrigTestPoint, NewAndCopiedCandidates) {
  CVantorelKrigTestPoint fresh(kPoint);
  EXPECT_EQ(fresh.mask, 0);
  EXPECT_EQ(fresh.y.size(), 1U);
  EXPECT_EQ(fresh.bin, 0);
  EXPECT_EQ(fresh.n, 0);
  // NaN marks a candidate without a rank, so a check for it needs isnan(), not a comparison.
  EXPECT_TRUE(std::isnan(fresh.rank));
  EXPECT_FALSE(fresh.rejected);
  EXPECT_TRUE(fresh.mappable);

  fresh.bin = 3;
  fresh.n = 2;
  fresh.rank = 0.25;
  fresh.rejected = true;
  fresh.mappable = false;
  fresh.y[0] = 1.5;
  // The copy takes over bin, visit count, rank and rejection, but mappable starts again at true.
  // The single result is kept, and mask 1 adds two zeros behind it.
  const CVantorelKrigTestPoint copy(fresh, 1);
  EXPECT_EQ(copy.bin, 3);
  EXPECT_EQ(copy.n, 2);
  EXPECT_EQ(copy.rank, 0.25);
  EXPECT_TRUE(copy.rejected);
  EXPECT_TRUE(copy.mappable);
  EXPECT_EQ(copy.y, (std::vector<double>{1.5, 0.0, 0.0}));
}

TEST(KrigMetadata, SettingNames) {
  // Pins the texts themselves, so that renaming or regrouping the constants cannot change a
  // setting's name unnoticed.
  EXPECT_EQ(CVantorelKrigMetadata::VARIOGRAM, "KrigSamplingFactory/Variogram");
  EXPECT_EQ(CVantorelKrigMetadata::CANDIDATES, "KrigSamplingFactory/Candidates");
  EXPECT_EQ(CVantorelKrigMetadata::SIMILAR_PROBLEMS, "KrigSamplingFactory/SimilarProblems");
}

}  // namespace
}  // namespace vantorel
