// The enumeration variable: sorting its values into bounds and exclusive ranges, lookups of
// neighbouring values and its setup-log entry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ModelTestSupport.h"
#include "model/CVantorelEnumerationVariable.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

TEST(EnumerationVariable, SortsItsValuesIntoBoundsAndExclusiveRanges) {
  CVantorelEnumerationVariable e("e", {7.0, 1.0, 2.5});
  // The constructor keeps the values in the given order and marks them dirty. Sorting, bounds and
  // ranges come only with CreateExclusiveRanges.
  EXPECT_TRUE(e.dirtyValues);
  EXPECT_EQ(e.values, (std::vector<double>{7.0, 1.0, 2.5}));
  // Cleared so that the check further down proves that CreateExclusiveRanges sets the flag itself.
  e.isChanged = false;
  e.CreateExclusiveRanges();
  EXPECT_FALSE(e.dirtyValues);
  EXPECT_EQ(e.values, (std::vector<double>{1.0, 2.5, 7.0}));
  EXPECT_EQ(e.lowerBound, 1.0);
  EXPECT_EQ(e.upperBound, 7.0);
  EXPECT_EQ(e.originalLowerBound, 1.0);
  EXPECT_EQ(e.originalUpperBound, 7.0);
  // The suggestion is the midpoint of the bounds, (1 + 7) / 2 = 4, and need not be one of the
  // values.
  EXPECT_EQ(e.suggestedValue, 4.0);
  EXPECT_TRUE(e.isChanged);
  // Each gap between sorted neighbours becomes one exclusive range, so three values give the two
  // ranges (1, 2.5) and (2.5, 7).
  EXPECT_EQ(e.exclusiveLowerBounds, (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(e.exclusiveUpperBounds, (std::vector<double>{2.5, 7.0}));
  EXPECT_EQ(e.getNumberOfValues(), 3);
  EXPECT_EQ(e.getNumberOfSubRanges(), 3);
  EXPECT_TRUE(e.canEnumerate());

  // A second call changes nothing while no value was added.
  e.SetExclusiveRange(3.0, 4.0);
  // The range (3, 4) set by hand survives as the third one, because a variable that is not dirty
  // is left as it stands.
  e.CreateExclusiveRanges();
  EXPECT_EQ(e.getNumberOfExclusiveRanges(), 3u);
  // A dirty variable drops ranges set before.
  e.dirtyValues = true;
  e.CreateExclusiveRanges();
  EXPECT_EQ(e.getNumberOfExclusiveRanges(), 2u);
}

TEST(EnumerationVariable, LooksUpIndicesAndNeighbours) {
  CVantorelEnumerationVariable e("e", {7.0, 1.0, 2.5});
  e.CreateExclusiveRanges();
  struct Case {
    double x;
    std::int32_t index;
    double next, previous, mappedToRanges;
  };
  // A difference of 0.000001 from 2.5 still denotes that value, while 0.00001 from 1.0 does not.
  // An x that denotes no value has index -1 and comes back unchanged from both neighbour lookups,
  // and the first and last values are their own outer neighbours. Mapping to the ranges picks the
  // nearer end of the gap: the middle of (2.5, 7) is 4.75, so 4.0 goes to 2.5.
  const Case cases[] = {
      {2.500001, 1, 7.0, 1.0, 2.5},  // denotes 2.5, lies inside (2.5, 7)
      {2.6, -1, 2.6, 2.6, 2.5},      // denotes nothing
      {2.5, 1, 7.0, 1.0, 2.5},
      {7.0, 2, 7.0, 2.5, 7.0},
      {1.0, 0, 2.5, 1.0, 1.0},
      {4.0, -1, 4.0, 4.0, 2.5},
      {4.75, -1, 4.75, 4.75, 7.0},  // exactly halfway goes up
      {1.00001, -1, 1.00001, 1.00001, 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(e.GetEnumerationIndex(c.x), c.index) << c.x;
    EXPECT_EQ(e.GetNextEnumerationValue(c.x), c.next) << c.x;
    EXPECT_EQ(e.GetPreviousEnumerationValue(c.x), c.previous) << c.x;
    EXPECT_EQ(e.mapToExclusiveRanges(c.x), c.mappedToRanges) << c.x;
  }
  EXPECT_FALSE(e.isValidValue(2.0, 0.0));
  EXPECT_TRUE(e.isValidValue(2.5, 0.0));
  EXPECT_EQ(e.mapSolutionValue(2.500004), 2.5);
  // A solution value below the lower bound is moved up to the first value.
  EXPECT_EQ(e.mapSolutionValue(0.0), 1.0);
  EXPECT_EQ(e.GetValueAt(2), 7.0);
  // Valid indices run from 0 to 2. Either side of that raises an engine error that names the index
  // and the length.
  expectEngineError([&] { e.GetValueAt(3); }, -10000,
                    "Internal Vantorel Error. (Enumeration value index 3 out of bounds for length 3)");
  expectEngineError([&] { e.GetValueAt(-1); }, -10000,
                    "Internal Vantorel Error. (Enumeration value index -1 out of bounds for length 3)");
}

TEST(EnumerationVariable, HandlesSingleRepeatedAndZeroOneValues) {
  CVantorelEnumerationVariable single("s", {3.0});
  // One value has no neighbour, so there is no range, both bounds coincide and each neighbour
  // lookup returns the value itself.
  single.CreateExclusiveRanges();
  EXPECT_EQ(single.lowerBound, 3.0);
  EXPECT_EQ(single.upperBound, 3.0);
  EXPECT_EQ(single.getNumberOfExclusiveRanges(), 0u);
  EXPECT_EQ(single.GetNextEnumerationValue(3.0), 3.0);
  EXPECT_EQ(single.GetPreviousEnumerationValue(3.0), 3.0);
  EXPECT_EQ(single.getNumberOfValues(), 1);
  EXPECT_TRUE(single.isRestrictedToBounds());

  CVantorelEnumerationVariable zeroOne("z", {1.0, 0.0});
  zeroOne.CreateExclusiveRanges();
  EXPECT_TRUE(zeroOne.isZeroOne());
  // The only gap, (0, 1), reaches from bound to bound, so the bounds are the only values left.
  EXPECT_TRUE(zeroOne.isRestrictedToBounds());

  CVantorelEnumerationVariable repeated("r", {5.0, 2.0, 2.0});
  // Duplicates are kept, so the sorted values 2, 2, 5 give an empty first range (2, 2). The lookup
  // of 2.0 finds index 0, whose next entry is the other 2.0.
  repeated.CreateExclusiveRanges();
  EXPECT_EQ(repeated.exclusiveLowerBounds, (std::vector<double>{2.0, 2.0}));
  EXPECT_EQ(repeated.exclusiveUpperBounds, (std::vector<double>{2.0, 5.0}));
  EXPECT_EQ(repeated.GetNextEnumerationValue(2.0), 2.0);
  EXPECT_EQ(repeated.GetPreviousEnumerationValue(5.0), 2.0);
}

TEST(EnumerationVariable, SortsByTheTotalOrderOfDoubles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Plain "<" gives no valid sort order once a NaN is present. The total order puts NaN last and
  // -0.0 before 0.0.
  CVantorelEnumerationVariable e("e", {nan, 0.0, 1.0, -0.0, nan, -1.0});
  e.CreateExclusiveRanges();
  ASSERT_EQ(e.values.size(), 6u);
  EXPECT_EQ(e.values[0], -1.0);
  // The two zeros compare equal, so only the sign bit can show which one came first.
  EXPECT_TRUE(std::signbit(e.values[1]) && e.values[1] == 0.0);
  EXPECT_TRUE(!std::signbit(e.values[2]) && e.values[2] == 0.0);
  EXPECT_EQ(e.values[3], 1.0);
  EXPECT_TRUE(std::isnan(e.values[4]));
  EXPECT_TRUE(std::isnan(e.values[5]));
  // The search compares by value, so 0.0 already matches the -0.0 at index 1.
  EXPECT_EQ(e.GetEnumerationIndex(0.0), 1);
}

TEST(EnumerationVariable, WithoutValuesIsRefusedAndStaysDirty) {
  CVantorelEnumerationVariable e("empty", {});
  expectEngineError([&] { e.CreateExclusiveRanges(); }, -11094,
                    "The enumeration variables has no values set.");
  // The error leaves the flag set, so the variable never passes for a sorted one. The lookups
  // below do not raise: they answer -1 or return their argument.
  EXPECT_TRUE(e.dirtyValues);
  EXPECT_EQ(e.GetEnumerationIndex(0.0), -1);
  EXPECT_EQ(e.GetNextEnumerationValue(0.5), 0.5);
  EXPECT_EQ(e.getNumberOfValues(), 0);
}

TEST(EnumerationVariable, WritesItsValuesIntoTheSetupLog) {
  CVantorelEnumerationVariable e("e", {7.0, 1.0, 2.5});
  e.id = 4;
  e.CreateExclusiveRanges();
  // The values are parted by a comma and a blank, and one blank follows the last value. An
  // integral value is written with ".0".
  EXPECT_EQ(e.toXML(),
            "<DecisionVariable>\n<Type>CVantorelEnumerationVariable</Type>\n<Name>e</Name>\n"
            "<VariableID>4</VariableID>\n<EnumerationValues>1.0, 2.5, 7.0 </EnumerationValues>\n"
            "</DecisionVariable>\n");
  CVantorelEnumerationVariable empty("", {});
  // An empty name drops the Name element, and the id stays at its initial -1. The values element
  // is written even without values, and then without the closing blank.
  EXPECT_EQ(empty.toXML(),
            "<DecisionVariable>\n<Type>CVantorelEnumerationVariable</Type>\n<VariableID>-1</VariableID>\n"
            "<EnumerationValues></EnumerationValues>\n</DecisionVariable>\n");
}

}  // namespace
}  // namespace vantorel
