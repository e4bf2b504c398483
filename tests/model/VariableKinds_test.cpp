// The variable kinds: step grid of the discrete family, bound and range setters, permutation
// positions, output statistics and setup-log entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ModelTestSupport.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;

// Each test builds its own variables, drives them through their setters, mapping functions and
// makeValid, and compares the public fields and return values afterwards. Variables can be
// constructed with bounds and steps that do not fit together; makeValid is the call that repairs
// or refuses them, so several tests look at a variable both before and after it. Calls that must
// be refused go through expectEngineError with a code and a message, and some tests then check
// that the earlier state survived. Numbers are compared exactly, because the expected grid points
// and bounds are values the arithmetic should reach without rounding error. This text always goes
// with code -11021.
const std::string kBoundsCannotChange = "Variable bounds cannot be changed.";

// One row of the mapping table. The loop knows "nearest" and "down" by name and treats other text
// as "up", so a misspelled operation would silently test mapUpToStepSize.
struct GridCase {
  const char* operation;
  double x;
  double expected;
};

// The grid is 0, 3, 6, 9. A tie goes up: 4.5 / 3 = 1.5 becomes index 2, hence 6. The directed
// mappings hold only one end: down raises -1 to the lower bound but takes 20 to index 6, hence 18,
// past the upper bound, while up caps 10 at 9 but takes -4 to index -1, hence -3. Callers that
// need a value inside the bounds cannot rely on either one alone.
TEST(DiscreteVariable, MapsOntoTheStepGridFromZeroToNineByThree) {
  const CVantorelDiscreteVariable v("d", 0.0, 9.0, 3.0);
  const GridCase cases[] = {
      {"nearest", 4.4, 3.0},  {"nearest", 4.5, 6.0}, {"nearest", 4.6, 6.0}, {"nearest", 10.0, 9.0},
      {"nearest", 11.0, 9.0}, {"down", 5.9, 3.0},    {"down", -1.0, 0.0},   {"down", 20.0, 18.0},
      {"up", 3.1, 6.0},       {"up", 10.0, 9.0},     {"up", -4.0, -3.0},
  };
  for (const auto& c : cases) {
    const std::string op = c.operation;
    const double got = op == "nearest" ? v.mapToStepSize(c.x)
                       : op == "down"  ? v.mapDownToStepSize(c.x)
                                       : v.mapUpToStepSize(c.x);
    EXPECT_EQ(got, c.expected) << op << " " << c.x;
  }
  // (9 - 0) / 3 + 1 = 4 points, both bounds included; the sub-range count is the same number here.
  EXPECT_EQ(v.getNumberOfValues(), 4);
  EXPECT_EQ(v.getNumberOfSubRanges(), 4);
  // Even with a tolerance of 0 a value 1e-6 off the grid passes, so rounding noise does not
  // invalidate a solution, while 0.1 off fails.
  EXPECT_TRUE(v.isValidValue(3.000001, 0.0));
  EXPECT_FALSE(v.isValidValue(3.1, 0.0));
  // The grid test keeps its own tolerance whatever tolerance is passed.
  EXPECT_FALSE(v.isValidValue(3.1, 0.5));
  // 6.0 is two steps of 3, whereas 6.5 is no whole multiple of the step. NaN must come out as
  // false too.
  EXPECT_TRUE(v.isOkayStepSize(6.0));
  EXPECT_FALSE(v.isOkayStepSize(6.5));
  EXPECT_FALSE(v.isOkayStepSize(std::nan("")));
  EXPECT_TRUE(v.canEnumerate());
  EXPECT_EQ(v.GetStepSize(), 3.0);
}

// The upper bound goes to the nearest grid point counted from the lower bound, so it can grow as
// well as shrink: 10 / 4 = 2.5 rounds to 3 and gives 12, 10 / 3 rounds to 3 and gives 9. With
// equal bounds, as in 5 to 5, even a step of 11 is accepted and nothing moves.
TEST(DiscreteVariable, MakeValidMovesTheUpperBoundOntoTheGrid) {
  struct Case {
    double lower, upper, step, expectedUpper;
  };
  const Case cases[] = {{0, 10, 4, 12}, {0, 10, 3, 9}, {5, 5, 11, 5}, {0, 9, 3, 9}};
  for (const auto& c : cases) {
    CVantorelDiscreteVariable v("d", c.lower, c.upper, c.step);
    // Cleared first so that the flag checked below can only come from makeValid.
    v.isChanged = false;
    v.makeValid();
    EXPECT_EQ(v.upperBound, c.expectedUpper) << c.step;
    // The original bound moves along with the current one, so going back to it cannot bring the
    // off-grid value back.
    EXPECT_EQ(v.originalUpperBound, c.expectedUpper);
    // A bound that already lies on the grid, as in 0 to 9 by 3, must not mark the variable as
    // changed.
    EXPECT_EQ(v.isChanged, c.expectedUpper != c.upper);
    // The suggestion is the midpoint of the adjusted range and need not be a grid point: 0 to 12
    // gives 6, but 0 to 9 by 3 gives 4.5.
    EXPECT_EQ(v.suggestedValue, (c.expectedUpper - c.lower) / 2 + c.lower);
  }
}

// A step of zero is refused even when the bounds are equal, although an oversized step is accepted
// there. NaN is reported as a step that is not greater than zero. A negative step is measured by
// its size, so -11 is too large for a range of 10 rather than being refused for its sign.
TEST(DiscreteVariable, MakeValidRefusesZeroAndOversizedSteps) {
  struct Case {
    double lower, upper, step;
    std::int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {0, 10, 0, -13000, "Step value must be greater than zero."},
      {0, 10, 11, -13001, "Step value is larger than variable range."},
      {5, 5, 0, -13000, "Step value must be greater than zero."},
      {0, 10, std::numeric_limits<double>::quiet_NaN(), -13000, "Step value must be greater than zero."},
      {0, 10, -11, -13001, "Step value is larger than variable range."},
      {0, 10, std::numeric_limits<double>::infinity(), -13001, "Step value is larger than variable range."},
  };
  for (const auto& c : cases) {
    CVantorelDiscreteVariable v("d", c.lower, c.upper, c.step);
    expectEngineError([&] { v.makeValid(); }, c.code, c.message);
    // A refused step must leave the upper bound as it was, so the check has to come before any
    // adjustment.
    EXPECT_EQ(v.upperBound, c.upper);
  }
}

// With a negative step the grid is counted down from the upper bound: 10, 7, 4, 1. The lower bound
// therefore moves from 0 to 1, the step becomes 3, and the upper bound stays.
TEST(DiscreteVariable, MakeValidTurnsANegativeStepAroundFromTheUpperBound) {
  CVantorelDiscreteVariable v("d", 0.0, 10.0, -3.0);
  v.makeValid();
  EXPECT_EQ(v.stepSize, 3.0);
  EXPECT_EQ(v.lowerBound, 1.0);
  EXPECT_EQ(v.upperBound, 10.0);
  // (10 - 1) / 3 + 1 = 4.
  EXPECT_EQ(v.getNumberOfValues(), 4);
  EXPECT_TRUE(v.isValidValue(7.0, 0.0));
}

// The error is raised after the bound has been replaced, so a caller that catches it holds a
// variable with the clamped value. The token at the end of the message is the variable's name.
TEST(DiscreteVariable, MakeValidReportsClampedBoundsBeforeTheStepChecks) {
  CVantorelIntegerVariable v("k", -1e20, 3.0);
  expectEngineError([&] { v.makeValid(); }, -11089,
                    "Warning: one or more bounds were modified because they were too large Error Token = k");
  // The clamped value is -2^50, which a double holds exactly.
  EXPECT_EQ(v.lowerBound, -1125899906842624.0);
}

// The count is k + 1 for k whole steps and is returned in 32 bits. Converting a larger double to
// that type is undefined in C++, so the limit has to be applied before the conversion. A NaN step
// counts as one value, and so does a range shorter than a step.
TEST(DiscreteVariable, GridCountSaturatesInsteadOfWrapping) {
  struct Case {
    double lower, upper, step;
    std::int32_t expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, 10, 0, 2147483647},          // zero step
      {0, 10, 1e-300, 2147483647},     // tiny step
      {0, inf, 1, 2147483647},         // infinite bound
      {0, 2147483647, 1, 2147483647},  // k + 1 is exactly 2^31
      {0, 2147483646, 1, 2147483647},  // k + 1 is the largest 32-bit value
      {0, 2147483645, 1, 2147483646},  // the largest count below the limit
      {0, 10, std::numeric_limits<double>::quiet_NaN(), 1},
      {3, 3.000001, 1, 1},
  };
  // makeValid is deliberately not called: the count must be defined for raw constructor arguments,
  // including a zero step or an infinite bound.
  for (const auto& c : cases) {
    const CVantorelDiscreteVariable v("d", c.lower, c.upper, c.step);
    EXPECT_EQ(v.getNumberOfValues(), c.expected) << c.upper << " / " << c.step;
  }
}

TEST(DiscreteVariable, GridBeyondTwoToTheThirtyOneKeepsEveryPoint) {
  // A 32-bit grid index would saturate above 2^31 steps and put 5e9 off the grid.
  CVantorelIntegerVariable v("big", 0.0, 1e10);
  // The values in this test are far below 2^53, so a double holds the whole numbers exactly and
  // exact comparison is valid.
  EXPECT_TRUE(v.isValidValue(5e9, 0.0));
  EXPECT_EQ(v.mapToStepSize(5e9 + 0.4), 5e9);
  EXPECT_EQ(v.mapDownToStepSize(7e9 + 0.5), 7e9);
  EXPECT_EQ(v.mapUpToStepSize(7e9 + 0.5), 7e9 + 1);
  // The adjustment of the upper bound uses the grid index as well; an index cut off at 2^31 would
  // pull 1e10 down to about 2.1e9.
  v.makeValid();
  EXPECT_EQ(v.upperBound, 1e10);
}

TEST(DiscreteVariable, GridIndexZeroBelowANegativeZeroBoundGivesPlusZero) {
  // The grid index is a whole number, so index 0 is +0 and 0 * s + (-0.0) is +0.0; an index
  // that kept the sign of a small negative quotient gave -0.0 instead.
  const CVantorelDiscreteVariable v("d", -0.0, 9.0, 3.0);
  struct Case {
    const char* operation;
    double x;
  };
  // -4 / 3 would round to index -1, yet the expected result is 0, so the nearest mapping does not
  // go below index 0. For the up mapping, -2 / 3 and -0.5 / 3 both round up to index 0.
  const Case cases[] = {{"nearest", -2.0}, {"nearest", -4.0}, {"up", -2.0}, {"up", -0.5}};
  for (const auto& c : cases) {
    const std::string op = c.operation;
    const double got = op == "nearest" ? v.mapToStepSize(c.x) : v.mapUpToStepSize(c.x);
    EXPECT_EQ(got, 0.0) << op << " " << c.x;
    // EXPECT_EQ treats -0.0 and +0.0 as equal, so only the sign bit tells them apart.
    EXPECT_FALSE(std::signbit(got)) << op << " " << c.x;
  }
  // The lower bound itself keeps its sign where it is returned as it stands.
  EXPECT_TRUE(std::signbit(v.mapDownToStepSize(-1.0)));
}

// The constructor accepts a zero step, which makeValid would refuse, so the mappings have to give
// a finite result before validation. Only the lower bound itself counts as valid then.
TEST(DiscreteVariable, ZeroStepMapsOntoTheLowerBoundBeforeValidation) {
  const CVantorelDiscreteVariable v("d", 2.0, 9.0, 0.0);
  EXPECT_EQ(v.mapToStepSize(5.0), 2.0);
  EXPECT_EQ(v.mapDownToStepSize(5.0), 2.0);
  EXPECT_FALSE(v.isValidValue(5.0, 0.0));
  EXPECT_TRUE(v.isValidValue(2.0, 0.0));
  // A tiny step keeps the upper bound where it is.
  CVantorelDiscreteVariable tiny("t", 0.0, 10.0, 1e-300);
  // 10 / 1e-300 is about 1e301 steps, far beyond an integer index, yet the step is positive and
  // smaller than the range, so it must be accepted.
  tiny.makeValid();
  EXPECT_EQ(tiny.upperBound, 10.0);
}

// Bounds of 0 and 1 are not enough: a step of 0.5 adds a third value.
TEST(DiscreteVariable, ZeroOneFollowsBoundsAndStep) {
  EXPECT_TRUE(CVantorelDiscreteVariable("a", 0, 1, 1).isZeroOne());
  EXPECT_FALSE(CVantorelDiscreteVariable("b", 0, 1, 0.5).isZeroOne());
  EXPECT_TRUE(CVantorelBinaryVariable("c").isZeroOne());
  EXPECT_FALSE(CVantorelIntegerVariable("d", 0, 2).isZeroOne());
}

// A bound setter accepts 0 or 1 and refuses anything else, NaN included, without touching the old
// bound. Moving one bound onto the other fixes the variable, which leaves a single value.
TEST(BinaryVariable, AcceptsOnlyZeroAndOneAsBounds) {
  CVantorelBinaryVariable b("b");
  EXPECT_EQ(b.lowerBound, 0.0);
  EXPECT_EQ(b.upperBound, 1.0);
  EXPECT_EQ(b.stepSize, 1.0);
  expectEngineError([&] { b.SetLowerBound(0.5); }, -11021, kBoundsCannotChange);
  expectEngineError([&] { b.SetUpperBound(std::nan("")); }, -11021, kBoundsCannotChange);
  // Refused although both ends are permitted bounds; the count of ranges below must stay 0.
  expectEngineError([&] { b.SetExclusiveRange(0.0, 1.0); }, -11021, kBoundsCannotChange);
  EXPECT_EQ(b.lowerBound, 0.0);
  EXPECT_EQ(b.getNumberOfExclusiveRanges(), 0u);
  b.SetLowerBound(1.0);
  EXPECT_EQ(b.lowerBound, 1.0);
  EXPECT_EQ(b.getNumberOfValues(), 1);
  // The upper bound drops to 0 while the lower is still 1, so the setters must not compare the two
  // bounds; otherwise the variable could not be moved from 1 to 0 in this order.
  b.SetUpperBound(0.0);
  b.SetLowerBound(0.0);
  EXPECT_EQ(b.upperBound, 0.0);
}

// Unlike the permutation kind, this one lets its upper bound be lowered, here from 4 to 3. Only
// the exclusive range is refused.
TEST(DesignVariable, HasLevelsOneToNAndNoExclusiveRanges) {
  CVantorelDesignVariable d("factor", 4);
  EXPECT_EQ(d.lowerBound, 1.0);
  EXPECT_EQ(d.upperBound, 4.0);
  EXPECT_EQ(d.GetStepSize(), 1.0);
  EXPECT_EQ(d.getNumberOfValues(), 4);
  d.SetUpperBound(3.0);
  EXPECT_EQ(d.upperBound, 3.0);
  expectEngineError([&] { d.SetExclusiveRange(1.0, 2.0); }, -11021, kBoundsCannotChange);
}

TEST(PermutationVariable, ReadsItsBoundsFromTheGroup) {
  CVantorelPermutationVariable p("job");
  // The getters below derive 1 to 5 from this field, so it has to be set before they are read.
  p.numberInGroup = 5;
  EXPECT_EQ(p.GetLowerBound(), 1.0);
  EXPECT_EQ(p.GetUpperBound(), 5.0);
  EXPECT_EQ(p.getOriginalLowerBound(), 1.0);
  EXPECT_EQ(p.getOriginalUpperBound(), 5.0);
  EXPECT_EQ(p.GetStepSize(), 0.0);
  // Validity does not follow the reported bounds: 0.5 passes although the lower bound is 1, and a
  // tolerance of 10 does not save 0.0.
  EXPECT_TRUE(p.isValidValue(0.5, 0.0));
  EXPECT_FALSE(p.isValidValue(0.0, 10.0));
  // The value comes back unrounded and unclamped, although 7.25 is neither whole nor within 1 to
  // 5.
  EXPECT_EQ(p.mapSolutionValue(7.25), 7.25);
  EXPECT_TRUE(p.canEnumerate());
  EXPECT_EQ(p.getNumberOfSubRanges(), 1);
  // The bound fields stay 0, so the operations that read them see a fixed variable.
  EXPECT_EQ(p.getNumberOfValues(), 1);
  expectEngineError([&] { p.SetLowerBound(2.0); }, -11021, kBoundsCannotChange);
  expectEngineError([&] { p.SetUpperBound(2.0); }, -11021, kBoundsCannotChange);
  expectEngineError([&] { p.SetExclusiveRange(1.0, 2.0); }, -11021, kBoundsCannotChange);
  p.makeValid();
  // The range comes from the group, 5 - 1 = 4; the zero bound fields would give 0.
  EXPECT_EQ(p.varRange, 4.0);
}

// Statistic 3 needs a percentile from 0.0 to 1.0, ends included. A refused call must change
// neither the stored statistic nor isChanged, so the checks come before the assignment.
TEST(UserControlledVariable, AcceptsOnlyKnownStatistics) {
  CVantorelUserControlledVariable out("profit");
  EXPECT_EQ(out.replicationStatistic.statistic, 0);
  EXPECT_EQ(out.replicationStatistic.statisticValue, 0.0);
  out.SetReplicationStatistic(2, 0.0);
  // The successful call above may have set the flag; it is reset so that the refused calls can be
  // seen to leave it alone.
  out.isChanged = false;
  expectEngineError([&] { out.SetReplicationStatistic(3, 1.5); }, -15011,
                    "The percentile must be a value between 0.0 and 1.0.");
  expectEngineError([&] { out.SetReplicationStatistic(3, -0.1); }, -15011,
                    "The percentile must be a value between 0.0 and 1.0.");
  expectEngineError([&] { out.SetReplicationStatistic(5, 0.0); }, -13102,
                    "Bad statistic or statistic value.");
  EXPECT_EQ(out.replicationStatistic.statistic, 2);
  EXPECT_FALSE(out.isChanged);
  out.SetReplicationStatistic(3, 1.0);
  EXPECT_EQ(out.replicationStatistic.statistic, 3);
  EXPECT_EQ(out.replicationStatistic.statisticValue, 1.0);
  EXPECT_TRUE(out.isChanged);
  // NaN is accepted as a percentile and stored, since it is neither below 0 nor above 1.
  out.SetReplicationStatistic(3, std::nan(""));
  EXPECT_TRUE(std::isnan(out.replicationStatistic.statisticValue));
  // 7.0 would be an invalid percentile, so these calls also show that the value's range is checked
  // for statistic 3 only.
  for (std::int32_t code : {0, 1, 4, 6, 8, 14, 15, 16})
    EXPECT_NO_THROW(out.SetReplicationStatistic(code, 7.0));
  for (std::int32_t code : {-1, 5, 7, 9, 13, 17}) {
    // Names the code in a failure message, which the loop alone would not show.
    SCOPED_TRACE(code);
    test::expectEngineError([&] { out.SetReplicationStatistic(code, 0.0); }, -13102,
                            "Bad statistic or statistic value.");
  }
}

TEST(UserControlledVariable, RefusesBoundsAndPassesValuesThrough) {
  CVantorelUserControlledVariable out("profit");
  expectEngineError([&] { out.SetLowerBound(1.0); }, -11021, kBoundsCannotChange);
  expectEngineError([&] { out.SetUpperBound(1.0); }, -11021, kBoundsCannotChange);
  expectEngineError([&] { out.SetExclusiveRange(0.0, 1.0); }, -11021, kBoundsCannotChange);
  // No bounds apply, so a negative value passes even though the bound fields are 0. The string
  // variable likewise returns the number it is given and does not evaluate its expression here.
  EXPECT_EQ(out.mapSolutionValue(-3.5), -3.5);
  CVantorelStringVariable expr("total", "x + y");
  EXPECT_EQ(expr.mapSolutionValue(12.5), 12.5);
  expectEngineError([&] { expr.SetLowerBound(1.0); }, -11021, kBoundsCannotChange);
}

TEST(VariableKinds, WriteTheirSetupLogEntries) {
  CVantorelIntegerVariable k("k", 0.0, 5.0);
  k.id = 2;
  // The step size is written for the integer kind but not for the continuous one below.
  EXPECT_EQ(k.toXML(),
            "<DecisionVariable>\n<Type>CVantorelIntegerVariable</Type>\n<Name>k</Name>\n<VariableID>2</"
            "VariableID>\n"
            "<LowerBound>0.0</LowerBound>\n<UpperBound>5.0</UpperBound>\n<StepSize>1.0</StepSize>\n"
            "</DecisionVariable>\n");
  CVantorelContinuousVariable x("x", -1.5, 1e7);
  // The id is assigned from outside; the entries further down show -1 for a variable that never
  // received one.
  x.id = 0;
  x.SetExclusiveRange(0.0, 1e-4);
  // Numbers such as 5.0 and -1.5 are written plainly, while 1e7 and 1e-4 take the exponent form
  // 1.0E7 and 1.0E-4. The comparison is on text, so a change of number formatting breaks it.
  EXPECT_EQ(x.toXML(),
            "<DecisionVariable>\n<Type>CVantorelContinuousVariable</Type>\n<Name>x</Name>\n"
            "<VariableID>0</VariableID>\n<LowerBound>-1.5</LowerBound>\n<UpperBound>1.0E7</UpperBound>\n"
            "<ExclusiveRange>\n<ExclusiveLowerBound>0.0</ExclusiveLowerBound>\n"
            "<ExclusiveUpperBound>1.0E-4</ExclusiveUpperBound>\n</ExclusiveRange>\n</DecisionVariable>\n");
  CVantorelPermutationVariable p("");
  p.numberInGroup = 3;
  // The entry is written from the bound fields, so it shows 0.0 for both although the getters
  // would report 1 and 3.
  EXPECT_EQ(p.toXML(),
            "<DecisionVariable>\n<Type>CVantorelPermutationVariable</Type>\n<VariableID>-1</VariableID>\n"
            "<LowerBound>0.0</LowerBound>\n<UpperBound>0.0</UpperBound>\n</DecisionVariable>\n");
  CVantorelUserControlledVariable out("profit");
  EXPECT_EQ(out.toXML(),
            "<DecisionVariable>\n<Type>CVantorelUserControlledVariable</Type>\n<Name>profit</Name>\n"
            "<VariableID>-1</VariableID>\n<LowerBound>0.0</LowerBound>\n<UpperBound>0.0</UpperBound>\n"
            "</DecisionVariable>\n");
  EXPECT_EQ(CVantorelBinaryVariable("b").typeToXml(), "CVantorelBinaryVariable");
  EXPECT_EQ(CVantorelDesignVariable("f", 3).typeToXml(), "CVantorelDesignVariable");
  EXPECT_EQ(CVantorelDiscreteVariable("d", 0, 1, 1).typeToXml(), "CVantorelDiscreteVariable");
  EXPECT_EQ(CVantorelStringVariable("total", "x + y").toXML(), "");
}

TEST(ContinuousVariable, HasFourSubRangesAndTheBaseBehaviour) {
  CVantorelContinuousVariable x("x", 0.0, 1.0);
  EXPECT_EQ(x.getNumberOfSubRanges(), 4);
  // -1 stands for a range that cannot be counted, so callers must check canEnumerate before using
  // the number as a size.
  EXPECT_EQ(x.getNumberOfValues(), -1);
  EXPECT_FALSE(x.canEnumerate());
  // Excluding everything between 0 and 1 leaves just the two end points, so the variable becomes
  // countable and behaves as a zero-one variable.
  x.SetExclusiveRange(0.0, 1.0);
  EXPECT_TRUE(x.isZeroOne());
  EXPECT_EQ(x.getNumberOfValues(), 2);
  EXPECT_TRUE(x.canEnumerate());
}

}  // namespace
}  // namespace vantorel
