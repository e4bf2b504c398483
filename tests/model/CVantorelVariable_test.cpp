// Base behaviour of every variable kind, through a minimal concrete kind.
#include "model/CVantorelVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/CVantorelException.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

// The smallest concrete kind: base behaviour everywhere, the base XML as its element.
class PlainVariable : public CVantorelVariable {
 public:
  using CVantorelVariable::CVantorelVariable;
  std::string getClassName() const override { return "vantorel::CVantorelContinuousVariable"; }
  std::string toXML() const override { return getBaseXml(); }
};

TEST(CVantorelVariable, ConstructorsSetTheDefaults) {
  PlainVariable v("x", 2.0, 6.0);
  EXPECT_EQ(v.name, "x");
  EXPECT_EQ(v.lowerBound, 2.0);
  EXPECT_EQ(v.upperBound, 6.0);
  EXPECT_EQ(v.originalLowerBound, 2.0);
  EXPECT_EQ(v.originalUpperBound, 6.0);
  EXPECT_EQ(v.suggestedValue, 4.0);
  EXPECT_EQ(v.varRange, 4.0);
  EXPECT_EQ(v.id, -1);
  EXPECT_EQ(v.dorvatID, -1);
  EXPECT_EQ(v.hashMultiplier, 1);
  EXPECT_TRUE(v.isChanged);
  EXPECT_FALSE(v.isInConstraint);
  PlainVariable selector;
  EXPECT_EQ(selector.varRange, 1e-5);
  EXPECT_EQ(selector.suggestedValue, 0.0);
  EXPECT_GT(selector.uuid, v.uuid);
}

TEST(CVantorelVariable, IdentityIsTheUuid) {
  PlainVariable a("x", 0, 1);
  PlainVariable b("x", 0, 1);
  EXPECT_TRUE(a.equals(a));
  EXPECT_FALSE(a.equals(b));
  EXPECT_EQ(a.hashCode(), a.uuid);
}

TEST(CVantorelVariable, SettingABoundToItsValueChangesNothing) {
  PlainVariable v("x", 0, 10);
  v.isChanged = false;
  v.SetLowerBound(0);
  v.SetUpperBound(10);
  EXPECT_FALSE(v.isChanged);
  EXPECT_EQ(v.suggestedValue, 5.0);
  v.SetLowerBound(4);
  EXPECT_TRUE(v.isChanged);
  EXPECT_EQ(v.originalLowerBound, 4.0);
  EXPECT_EQ(v.suggestedValue, 7.0);
  EXPECT_EQ(v.varRange, 6.0);
  v.SetUpperBound(8);
  EXPECT_EQ(v.originalUpperBound, 8.0);
  EXPECT_EQ(v.suggestedValue, 6.0);
  // A NaN is never equal to the current bound, so it is always stored.
  v.SetLowerBound(std::nan(""));
  EXPECT_TRUE(std::isnan(v.lowerBound));
  EXPECT_TRUE(std::isnan(v.varRange));
}

TEST(CVantorelVariable, ExclusiveRangeValidityAndMapping) {
  PlainVariable v("x", 0, 10);
  v.SetExclusiveRange(2, 4);
  struct ValidCase {
    double x, tolerance;
    bool valid;
  };
  const ValidCase valid[] = {{3, 0, false},    {2, 0, true},    {4, 0, true},     {2.5, 1, true},
                             {-0.5, 0, false}, {-0.5, 1, true}, {10.5, 0, false}, {std::nan(""), 1, false},
                             {5, 0, true}};
  for (const auto& c : valid)
    EXPECT_EQ(v.isValidValue(c.x, c.tolerance), c.valid) << c.x << " tol " << c.tolerance;

  struct MapCase {
    double x, mapped;
  };
  const MapCase toRanges[] = {{2.9, 2}, {3, 4}, {3.5, 4}, {2, 2}, {4, 4}, {7, 7}};
  for (const auto& c : toRanges) EXPECT_EQ(v.mapToExclusiveRanges(c.x), c.mapped) << c.x;
  const MapCase snap[] = {{3.999995, 4}, {3, 3},         {-1, 0},      {0.000001, 0},
                          {11, 10},      {9.999995, 10}, {2.000005, 2}};
  for (const auto& c : snap) EXPECT_EQ(v.mapSolutionValue(c.x), c.mapped) << c.x;
}

TEST(CVantorelVariable, ExclusiveRangeAccessIsChecked) {
  PlainVariable v("x", 0, 10);
  v.SetExclusiveRange(2, 4);
  EXPECT_EQ(v.GetExclusiveLowerBoundAt(0), 2.0);
  EXPECT_EQ(v.GetExclusiveUpperBoundAt(0), 4.0);
  try {
    v.GetExclusiveUpperBoundAt(1);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.Description(),
              "Internal Vantorel Error. (Exclusive range 1 of variable x out of bounds for 1 ranges)");
  }
}

TEST(CVantorelVariable, TheLastContainingRangeDecides) {
  PlainVariable v("x", 0, 10);
  v.SetExclusiveRange(1, 9);
  v.SetExclusiveRange(4, 6);
  EXPECT_EQ(v.mapToExclusiveRanges(4.5), 4.0);  // the first range alone would give 1
  EXPECT_EQ(v.mapToExclusiveRanges(2), 1.0);
}

TEST(CVantorelVariable, ZeroOneAndRestrictedToBounds) {
  PlainVariable withRange("b", 0, 1);
  withRange.SetExclusiveRange(0, 1);
  EXPECT_TRUE(withRange.isZeroOne());
  EXPECT_TRUE(withRange.isRestrictedToBounds());
  EXPECT_TRUE(withRange.canEnumerate());
  EXPECT_EQ(withRange.getNumberOfValues(), 2);

  PlainVariable plain("c", 0, 1);
  EXPECT_FALSE(plain.isZeroOne());
  EXPECT_FALSE(plain.isRestrictedToBounds());
  EXPECT_FALSE(plain.canEnumerate());
  EXPECT_EQ(plain.getNumberOfValues(), -1);

  PlainVariable nearOne("n", 0.000001, 1.000009);
  nearOne.SetExclusiveRange(-0.000001, 0.99999 + 1e-6);
  EXPECT_TRUE(nearOne.isZeroOne());
  PlainVariable two("t", 0, 2);
  two.SetExclusiveRange(0, 2);
  EXPECT_FALSE(two.isZeroOne());
  EXPECT_TRUE(two.isRestrictedToBounds());

  PlainVariable fixed("f", 5, 5);
  EXPECT_EQ(fixed.getNumberOfValues(), 1);
  EXPECT_EQ(fixed.varRange, 1e-5);
  EXPECT_TRUE(fixed.isRestrictedToBounds());
}

TEST(CVantorelVariable, MakeValidClampsAndReports) {
  PlainVariable wide("w", -1e20, 3);
  try {
    wide.makeValid();
    FAIL() << "expected -11089";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11089);
    EXPECT_EQ(e.Description(),
              "Warning: one or more bounds were modified because they were too large Error Token = w");
  }
  EXPECT_EQ(wide.lowerBound, -1125899906842624.0);
  EXPECT_EQ(wide.varRange, 3.0 + 1125899906842624.0);
  EXPECT_EQ(wide.originalLowerBound, -1e20);  // the client's bound is kept

  PlainVariable crossed("c", 3, 2);
  try {
    crossed.makeValid();
    FAIL() << "expected -11088";
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11088);
    EXPECT_EQ(e.Description(), "Upper bound is smaller than lower bound. Error Token = c");
  }
  EXPECT_EQ(crossed.lowerBound, 3.0);
  EXPECT_EQ(crossed.upperBound, 2.0);

  PlainVariable infinite("i", 5, std::numeric_limits<double>::infinity());
  test::expectEngineError(
      [&] { infinite.makeValid(); }, -11089,
      "Warning: one or more bounds were modified because they were too large Error Token = i");
  EXPECT_EQ(infinite.upperBound, 1125899906842624.0);
  PlainVariable high("h", 2e15, 3e15);
  test::expectEngineError(
      [&] { high.makeValid(); }, -11089,
      "Warning: one or more bounds were modified because they were too large Error Token = h");
  EXPECT_EQ(high.lowerBound, 1125899906842624.0);
  EXPECT_EQ(high.upperBound, 1125899906842624.0);

  PlainVariable fine("ok", -5, 5);
  EXPECT_NO_THROW(fine.makeValid());
}

TEST(CVantorelVariable, BaseXmlElements) {
  PlainVariable v("x1", -1.5, 1e7);
  v.id = 3;
  v.SetExclusiveRange(0, 0.5);
  EXPECT_EQ(v.getBaseXml(),
            "<Type>CVantorelContinuousVariable</Type>\n"
            "<Name>x1</Name>\n"
            "<VariableID>3</VariableID>\n"
            "<LowerBound>-1.5</LowerBound>\n"
            "<UpperBound>1.0E7</UpperBound>\n"
            "<ExclusiveRange>\n"
            "<ExclusiveLowerBound>0.0</ExclusiveLowerBound>\n"
            "<ExclusiveUpperBound>0.5</ExclusiveUpperBound>\n"
            "</ExclusiveRange>\n");
  PlainVariable unnamed;
  EXPECT_EQ(unnamed.getBaseXml(),
            "<Type>CVantorelContinuousVariable</Type>\n<VariableID>-1</VariableID>\n"
            "<LowerBound>0.0</LowerBound>\n<UpperBound>0.0</UpperBound>\n");
}

}  // namespace
}  // namespace vantorel
