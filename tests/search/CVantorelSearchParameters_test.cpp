// The search parameters: defaults, and each validation check failing alone with its text.
#include "search/CVantorelSearchParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "model/ModelTestSupport.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
using P = CVantorelSearchParameters;

// Checks the validation of the search parameters by changing a default object and looking at what
// validateSearchParameters answers. Tables of small lambdas supply the changes, and a loop applies
// each one to a fresh object, so no case sees another's values. A refused object is expected to
// raise an engine error with code -11051 and a text built by this helper, for example "Search
// parameter incorrect. (IP_GAP < 0)". An accepted one returns true. The tables rely on the default
// values, so a changed default can require changes to the cases as well.
std::string incorrect(const std::string& detail) {
  return "Search parameter incorrect. (" + detail + ")";
}

TEST(CVantorelSearchParameters, DefaultsPassEveryCheck) {
  const P p;
  EXPECT_TRUE(p.validateSearchParameters());
  EXPECT_EQ(p.STARTING_VARIABLE_PRECISION, 0.01);
  // The StartingVariable case relies on this value: it lowers the starting precision to 1e-9,
  // which is below 1e-8.
  EXPECT_EQ(p.ENDING_VARIABLE_PRECISION, 1e-8);
  // The cases that use 101 solutions or a POP_MEGA_MAX of 99 sit one step outside this default of
  // 100.
  EXPECT_EQ(p.POP_MEGA_INIT, 100);
  EXPECT_EQ(p.POP_MEGA_MAX, 1600);
  EXPECT_EQ(p.REFSET_STARTING_SIZE, 3);
  EXPECT_EQ(p.DEFAULTNUMSOLUTIONS, 2000);
  EXPECT_EQ(p.META_DEFAULT, 0);
  EXPECT_TRUE(p.bDUPLICATESALLOWED);
  EXPECT_TRUE(p.bKRIG_GENERATOR);
  EXPECT_EQ(p.KRIG_MAX_TIME, -1);
  EXPECT_EQ(p.LARGEPRODUCT, -1);
  // The auto-stop values are checked even while this switch is off: the AutoStopCycles case leaves
  // it false and still expects a refusal.
  EXPECT_FALSE(p.bAUTOSTOPCYCLES);
  EXPECT_EQ(p.AUTOSTOPCYCLES, 2);
  EXPECT_EQ(p.AUTOSTOPNUMSOLUTIONS, 500);
  EXPECT_EQ(p.AUTOSTOPPERCENTIMPROVE, 0.01);
  EXPECT_EQ(p.MULTI_FRONTIER_POPULATE_FRACTION, 0.3);
  EXPECT_FALSE(p.DO_LEGACY_FMA);
}

// One change to the defaults, paired with the text of the check it must trigger.
struct FailingCase {
  const char* name;
  std::function<void(P&)> change;
  // Only the part inside the brackets. It need not spell the field's name: AUTOSTOPCYCLES is
  // reported as AUTOSTOPFREQUENCY.
  const char* detail;
};

// Each change breaks exactly one check of the defaults, in the checks' order.
const FailingCase kFailingCases[] = {
    {"IpGap", [](P& p) { p.IP_GAP = -0.5; }, "IP_GAP < 0"},
    {"AutoStopCycles", [](P& p) { p.AUTOSTOPCYCLES = 0; }, "AUTOSTOPFREQUENCY < 1"},
    {"AutoStopNumSolutions", [](P& p) { p.AUTOSTOPNUMSOLUTIONS = 49; }, "AUTOSTOPNUMSOLUTIONS < 50"},
    {"AutoStopPercentNegative", [](P& p) { p.AUTOSTOPPERCENTIMPROVE = -0.01; },
     "AUTOSTOPPERCENTIMPROVE < 0 or > 0.2"},
    {"AutoStopPercentLarge", [](P& p) { p.AUTOSTOPPERCENTIMPROVE = 0.2000001; },
     "AUTOSTOPPERCENTIMPROVE < 0 or > 0.2"},
    {"EnumTrue", [](P& p) { p.ENUM_SUBSET_MAX_TRUE = 0; }, "ENUM_SUBSET_MAX_TRUE < 1"},
    {"EnumPseudo", [](P& p) { p.ENUM_SUBSET_MAX_PSEUDO = 0; }, "ENUM_SUBSET_MAX_PSEUDO < 1"},
    {"EnumSelectN", [](P& p) { p.ENUM_MAX_SELECT_N_SUBSET = 0; }, "ENUM_MAX_SELECT_N_SUBSET < 1"},
    {"EndingVariable", [](P& p) { p.ENDING_VARIABLE_PRECISION = -1e-9; }, "ENDING_VARIABLE_PRECISION < 0"},
    {"EndingObjective", [](P& p) { p.ENDING_OBJECTIVE_PRECISION = -1e-9; }, "ENDING_OBJECTIVE_PRECISION < 0"},
    {"StartingVariable", [](P& p) { p.STARTING_VARIABLE_PRECISION = 1e-9; },
     "STARTING_VARIABLE_PRECISION < ENDING_VARIABLE_PRECISION"},
    {"StartingObjective", [](P& p) { p.STARTING_OBJECTIVE_PRECISION = 1e-9; },
     "STARTING_OBJECTIVE_PRECISION < ENDING_OBJECTIVE_PRECISION"},
    {"PopMegaInit",
     [](P& p) {
       p.POP_MEGA_INIT = 0;
       // Lowered together with the pool so that the comparison POP_MEGA_INIT < POP_NUMSOLUTIONS
       // reads 0 < 0 and holds no error. A count of 0 is refused on its own too, so the expected
       // text also shows that the pool's lower limit is checked first.
       p.POP_NUMSOLUTIONS = 0;
     },
     "POP_MEGA_INIT < 1"},
    {"PopNumSolutionsAboveInit", [](P& p) { p.POP_NUMSOLUTIONS = 101; }, "POP_MEGA_INIT < POP_NUMSOLUTIONS"},
    {"PopExpansion", [](P& p) { p.POP_EXPANSION_FACTOR = 1.5; }, "POP_EXPANSION_FACTOR < 2"},
    {"PopMegaMax", [](P& p) { p.POP_MEGA_MAX = 99; }, "POP_MEGA_MAX < POP_MEGA_INIT"},
    {"PopNumSolutions", [](P& p) { p.POP_NUMSOLUTIONS = 0; }, "POP_NUMSOLUTIONS < 1"},
    {"DiversityNumSolutions", [](P& p) { p.DIVERSITY_NUMSOLUTIONS = 0; }, "DIVERSITY_NUMSOLUTIONS < 1"},
    {"DiversityAboveInit", [](P& p) { p.DIVERSITY_NUMSOLUTIONS = 101; },
     "DIVERSITY_MEGA_INIT < DIVERSITY_NUMSOLUTIONS"},
    {"DiversityExpansion", [](P& p) { p.DIVERSITY_EXPANSION_FACTOR = 1.0; },
     "DIVERSITY_EXPANSION_FACTOR < 2"},
    {"DiversityMegaMax", [](P& p) { p.DIVERSITY_MEGA_MAX = 99; }, "DIVERSITY_MEGA_MAX < DIVERSITY_MEGA_INIT"},
    {"RefsetStarting",
     [](P& p) {
       p.REFSET_STARTING_SIZE = 2;
       // With a starting size of 2 at most 1 may remain, so 0 keeps the REFSET_NUM_REMAIN check
       // from failing as well.
       p.REFSET_NUM_REMAIN = 0;
     },
     "REFSET_STARTING_SIZE < 3"},
    {"RefsetEnding", [](P& p) { p.REFSET_STARTING_SIZE = 4; }, "REFSET_ENDING_SIZE < REFSET_STARTING_SIZE"},
    {"RefsetRemainNegative", [](P& p) { p.REFSET_NUM_REMAIN = -1; }, "REFSET_NUM_REMAIN < 0"},
    {"RefsetRemainLarge", [](P& p) { p.REFSET_NUM_REMAIN = 3; },
     "REFSET_NUM_REMAIN > REFSET_STARTING_SIZE - 1"},
    {"DefaultNumSolutions", [](P& p) { p.DEFAULTNUMSOLUTIONS = 99; }, "DEFAULTNUMSOLUTIONS < 100"},
    {"RegressionMaxVariables", [](P& p) { p.REGRESSION_MAX_VARIABLES = 1; }, "REGRESSION_MAX_VARIABLES < 2"},
    {"GradientIncrement", [](P& p) { p.GRADIENT_INCREMENT = 0.09; }, "GRADIENT_INCREMENT < 0.1"},
    {"DoeMaxVar", [](P& p) { p.DOE_MAX_VAR = -1; }, "DOE_MAX_VAR < 0"},
    {"CrossEntropyElite", [](P& p) { p.CROSSENTROPY_ELITE = 9; }, "CROSSENTROPY_ELITE < 10"},
    {"CrossEntropyAlpha", [](P& p) { p.CROSSENTROPY_ALPHA = 0.09; }, "CROSSENTROPY_ALPHA < 0.1"},
    {"CrossEntropySolutions", [](P& p) { p.CROSSENTROPY_SOLUTIONS = 0; }, "CROSSENTROPY_SOLUTIONS < 1"},
    {"DiscreteMoveNumber", [](P& p) { p.DISCRETEMOVE_NUMBER = 0; }, "DDISCRETEMOVE_NUMBER < 1"},
    {"TocNumBiSearch", [](P& p) { p.TOC_NUMBISEARCH = 1; }, "TOC_NUMBISEARCH < 2"},
    {"ExtremeTry",
     [](P& p) {
       p.EXTREME_TRY = 0;
       // Keeps EXTREME_ADD from exceeding the lowered EXTREME_TRY, which would break a second
       // check.
       p.EXTREME_ADD = 0;
     },
     "EXTREME_TRY < 1"},
    {"ExtremeAdd", [](P& p) { p.EXTREME_ADD = 11; }, "EXTREME_ADD > EXTREME_TRY"},
};

TEST(CVantorelSearchParameters, EachCheckFailsAloneWithItsText) {
  for (const FailingCase& c : kFailingCases) {
    // Adds the case name to a failure message, since the loop reaches every case through the same
    // lines.
    SCOPED_TRACE(c.name);
    P p;
    c.change(p);
    // The error code is the same for every check, so only the text shows which one refused the
    // object.
    expectEngineError([&] { p.validateSearchParameters(); }, -11051, incorrect(c.detail));
  }
}

TEST(CVantorelSearchParameters, ChecksRunInOrder) {
  // 200 solutions over a pool of 100 fails at the pool check, before the expansion factor.
  P p;
  p.POP_NUMSOLUTIONS = 200;
  p.POP_EXPANSION_FACTOR = 1.0;
  expectEngineError([&] { p.validateSearchParameters(); }, -11051,
                    incorrect("POP_MEGA_INIT < POP_NUMSOLUTIONS"));
  P q;
  // Here the expansion factor keeps its default, so the pool check alone accounts for the refusal.
  q.POP_NUMSOLUTIONS = 200;
  expectEngineError([&] { q.validateSearchParameters(); }, -11051,
                    incorrect("POP_MEGA_INIT < POP_NUMSOLUTIONS"));
}

// Needs no text, because each of these changes must leave the parameters valid.
struct PassingCase {
  const char* name;
  std::function<void(P&)> change;
};

const PassingCase kPassingCases[] = {
    {"PercentImproveAtItsBound", [](P& p) { p.AUTOSTOPPERCENTIMPROVE = 0.2; }},
    {"PercentImproveZero", [](P& p) { p.AUTOSTOPPERCENTIMPROVE = 0.0; }},
    {"RemainJustBelowTheSize",
     [](P& p) {
       p.REFSET_STARTING_SIZE = 5;
       // Raised along with the starting size, since a starting size of 4 already exceeds the
       // default ending size. The 4 that remain then equal 5 - 1, the largest number allowed.
       p.REFSET_ENDING_SIZE = 5;
       p.REFSET_NUM_REMAIN = 4;
     }},
    {"ExtremeAddEqualsTry",
     [](P& p) {
       p.EXTREME_TRY = 5;
       // The check refuses only a larger value, and 5 > 5 is false.
       p.EXTREME_ADD = 5;
     }},
    {"EndingVariablePrecisionZero", [](P& p) { p.ENDING_VARIABLE_PRECISION = 0.0; }},
    {"NaNEverywhere",
     [](P& p) {
       // Any ordered comparison with NaN is false, so a check that refuses on "value < limit" lets
       // NaN through. Rewriting such a check as the negation of "value >= limit" would refuse NaN
       // and break this case.
       const double nan = std::numeric_limits<double>::quiet_NaN();
       p.IP_GAP = nan;
       p.AUTOSTOPPERCENTIMPROVE = nan;
       p.STARTING_VARIABLE_PRECISION = nan;
       p.ENDING_VARIABLE_PRECISION = nan;
       // The starting objective precision keeps its default, which covers an ordinary number
       // compared with a NaN limit.
       p.ENDING_OBJECTIVE_PRECISION = nan;
       p.POP_EXPANSION_FACTOR = nan;
       p.DIVERSITY_EXPANSION_FACTOR = nan;
       p.GRADIENT_INCREMENT = nan;
       p.CROSSENTROPY_ALPHA = nan;
     }},
};

TEST(CVantorelSearchParameters, BoundaryValuesAndNaNPass) {
  for (const PassingCase& c : kPassingCases) {
    SCOPED_TRACE(c.name);
    P p;
    c.change(p);
    EXPECT_TRUE(p.validateSearchParameters());
  }
  P p;
  p.REFSET_STARTING_SIZE = 5;
  p.REFSET_ENDING_SIZE = 5;
  // One more than in the accepted case above: 5 > 5 - 1 holds, so the two together pin the limit
  // from both sides.
  p.REFSET_NUM_REMAIN = 5;
  expectEngineError([&] { p.validateSearchParameters(); }, -11051,
                    incorrect("REFSET_NUM_REMAIN > REFSET_STARTING_SIZE - 1"));
}

}  // namespace
}  // namespace vantorel
