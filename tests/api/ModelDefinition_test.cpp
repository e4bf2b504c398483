// The model-definition text the definition calls write, as Describe returns it: every
// keyword, list fields, empty lists, missing texts, the number formats, the settings order,
// and the order of the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "ApiModel_support.h"
#include "ChildProcess.h"
#include "ModelDefinitionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

// Assigning one model to another must stay impossible; this breaks the build, not a test run, if
// the class ever becomes copy-assignable.
static_assert(!std::is_copy_assignable_v<VantorelModel>);

TEST(ModelDefinition, EmptyModelDescribesAsEmptyText) {
  VantorelModel model;
  EXPECT_STREQ(model.Describe(), "");
}

TEST(ModelDefinition, TwoVariableExample) {
  VantorelModel model;
  ASSERT_TRUE(vantorel::test::defineTwoVariableModel(model));
  EXPECT_STREQ(model.Describe(), "continuous x 0 10\ncontinuous y 0 10\noutput f\nobjective cost MIN f\n");
  // The shared constant is also passed to the engine as raw text by the wrapper tests, so it has
  // to equal what the definition calls write.
  EXPECT_STREQ(model.Describe(), vantorel::test::kTwoVariableText);
}

// Every call once, settings first and groups in mixed order: Describe writes the four groups in
// call order, then the settings in their fixed order.
void defineEveryKeyword(VantorelModel& model, const std::string& setupLog = "setup.log",
                        const std::string& solutionsLog = "solutions.log") {
  // A failing ASSERT_TRUE returns from this helper alone, not from the test that called it; the
  // caller carries on with a partly defined model and should still check the result itself.
  ASSERT_TRUE(model.SetRandomSeed(7));
  ASSERT_TRUE(model.LogSolutions(solutionsLog.c_str()));
  ASSERT_TRUE(model.LogSetup(setupLog.c_str()));
  ASSERT_TRUE(model.SetParallelHint(4));
  ASSERT_TRUE(model.SetStopTime(60));
  ASSERT_TRUE(model.SetStopImprovement(0.01, 100));
  ASSERT_TRUE(model.SetStopCycles(5));
  ASSERT_TRUE(model.StopOnSuccessfulMILP());
  ASSERT_TRUE(model.SetSerialReplications());
  ASSERT_TRUE(model.SetSampleVariogram(VantorelModel::SampleVariogram::Matern));
  ASSERT_TRUE(model.SetSampleMethod(2));
  ASSERT_TRUE(model.SetReplications(2, 5));
  ASSERT_TRUE(model.AddMinimizeObjective("cost", "x + n"));
  ASSERT_TRUE(model.AddConstraint("c1", "x + n <= 12"));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  ASSERT_TRUE(model.SetObjectiveGoal("cost", 0, 1));
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 10));
  ASSERT_TRUE(model.AddIntegerVariable("n", -5, 5));
  ASSERT_TRUE(model.AddDiscreteVariable("d", 0, 1, 0.25));
  ASSERT_TRUE(model.AddBinaryVariable("b"));
  ASSERT_TRUE(model.AddDesignVariable("lv", 3));
  const double values[] = {0.1, 2, 1234567};
  ASSERT_TRUE(model.AddEnumerationVariable("en", values, 3));
  const char* items[] = {"a", "b", "c"};
  ASSERT_TRUE(model.AddPermutationVariable("p", items, 3));
  const char* members[] = {"x", "n"};
  ASSERT_TRUE(model.AddSelectionVariable("s", members, 2));
  const double tuple0[] = {1, 2};
  const double tuple1[] = {3.5, 4};
  // The two counts after the rows are the number of tuples and the size of one tuple. Both are 2
  // here, so a swap would go unnoticed; the t2 case of the empty-list test, with 1 and 3, tells
  // them apart.
  const double* tuples[] = {tuple0, tuple1};
  ASSERT_TRUE(model.AddTupleVariable("t", tuples, 2, 2));
  const double point0[] = {40.5, -3.25};
  const double point1[] = {41, -3};
  const double* points[] = {point0, point1};
  ASSERT_TRUE(model.AddGeolocationVariable("g", points, 2));
  const char* group0[] = {"x", "n"};
  const char* group1[] = {"d", "b"};
  const char** groups[] = {group0, group1};
  ASSERT_TRUE(model.AddExchangeableGroup("xg", groups, 2, 2));
  ASSERT_TRUE(model.AddVariableExclusiveRange("x", 2, 3));
  ASSERT_TRUE(model.AddExpressionVariable("h", "x * 2"));
  ASSERT_TRUE(model.SetOutputStatistic("f", 1, 0.5));
  ASSERT_TRUE(model.AddSampleMetric("m", "x", "n"));
  ASSERT_TRUE(model.SetObjectiveConfidence("cost", 1, 95, 5));
  ASSERT_TRUE(model.SetObjectiveStatistic("cost", 2, 0));
  ASSERT_TRUE(model.SetSampleRDSNormal("m", 20, 0.1, 3));
}

// The groups are variables (with exchange and exclusive), outputs (with expression and
// outputstatistic), constraints, and objectives (with metric and rdsbins); settings start at
// replications. Plain lists are separated by blanks, while nested ones use commas inside a row and
// semicolons between rows: {1, 2} and {3.5, 4} become 1,2;3.5,4. A new keyword needs its line here
// and its call in defineEveryKeyword.
const char* const kEveryKeywordText =
    "continuous x 0 10\n"
    "integer n -5 5\n"
    "discrete d 0 1 0.25\n"
    "binary b\n"
    "design lv 3\n"
    "enumeration en 0.1 2 1.23457e+06\n"
    "permutation p a b c\n"
    "selection s x n\n"
    "tuple t 1,2;3.5,4\n"
    "geolocation g 40.5,-3.25;41,-3\n"
    "exchange xg x,n;d,b\n"
    "exclusive x 2 3\n"
    "output f\n"
    "expression h x * 2\n"
    "outputstatistic f 1 0.5\n"
    "constraint c1 x + n <= 12\n"
    "objective cost MIN x + n\n"
    "objectivegoal cost 0 1\n"
    "metric m x;n\n"
    "objectiveconfidence cost 1 95 5\n"
    "objectivestatistic cost 2 0\n"
    "rdsbins m NORMAL 20 0.1 3\n"
    "replications 2 5\n"
    "sample 2\n"
    "variogram MATERN\n"
    "serialreplications\n"
    "randomseed 7\n"
    "stopmilp\n"
    "stopcycles 5\n"
    "stopimprovement 0.01 100\n"
    "stoptime 60\n"
    "logsetup setup.log\n"
    "logsolutions solutions.log\n"
    "parallelhint 4\n";

TEST(ModelDefinition, EveryKeywordInGroupAndSettingsOrder) {
  VantorelModel model;
  defineEveryKeyword(model);
  EXPECT_STREQ(model.Describe(), kEveryKeywordText);
  // A second call must give the same text, so describing a model neither consumes nor appends to
  // its definition.
  EXPECT_STREQ(model.Describe(), kEveryKeywordText);
  EXPECT_STREQ(model.GetLastError(), "");
}

TEST(ModelDefinition, EmptyListsAndMissingTexts) {
  VantorelModel model;
  ASSERT_TRUE(model.AddEnumerationVariable("e0", nullptr, 0));
  ASSERT_TRUE(model.AddPermutationVariable("p0", nullptr, 0));
  // A negative count is taken as an empty list, just like 0, and the null array is then
  // acceptable.
  ASSERT_TRUE(model.AddSelectionVariable("s0", nullptr, -1));
  ASSERT_TRUE(model.AddTupleVariable("t0", nullptr, 0, 3));
  const double one[] = {1};
  // Three tuples of size 0 leave nothing but the separators between them, hence two semicolons in
  // the expected text.
  const double* unsized[] = {one, one, one};
  ASSERT_TRUE(model.AddTupleVariable("t1", unsized, 3, 0));
  const double triple[] = {1, 0.5, -2};
  const double* single[] = {triple};
  ASSERT_TRUE(model.AddTupleVariable("t2", single, 1, 3));
  ASSERT_TRUE(model.AddGeolocationVariable("g0", nullptr, 0));
  // A null member ends the text of its group: "a" and the comma after it are written, then the
  // null cuts off the rest, so "c" never appears. Permutation and selection lists refuse a null
  // item instead.
  const char* cut[] = {"a", nullptr, "c"};
  const char** groups[] = {cut};
  ASSERT_TRUE(model.AddExchangeableGroup("x0", groups, 1, 3));
  ASSERT_TRUE(model.AddExchangeableGroup("x1", nullptr, 0, 2));
  ASSERT_TRUE(model.AddExpressionVariable("h0", nullptr));
  // A missing text also drops what would follow it on the line. Without a direction, o0 loses its
  // expression "x" too; o1 keeps its direction, in the case it was given, and ends in a blank.
  ASSERT_TRUE(model.AddObjective("o0", nullptr, "x"));
  ASSERT_TRUE(model.AddObjective("o1", "max", nullptr));
  ASSERT_TRUE(model.AddConstraint("c0", nullptr));
  ASSERT_TRUE(model.AddSampleMetric("m0", "x", nullptr));
  // With the first expression missing, the semicolon and "y" are dropped as well, whereas m0 keeps
  // its "x;" because the missing text comes last.
  ASSERT_TRUE(model.AddSampleMetric("m1", nullptr, "y"));
  ASSERT_TRUE(model.SetSampleRDSParams("x", "CUSTOM", nullptr, 0));
  // The missing distribution name takes the parameter with it: the value 1 is passed but not
  // written.
  ASSERT_TRUE(model.SetSampleRDSParams("y", nullptr, one, 1));
  ASSERT_TRUE(model.SetSampleRDSDiscrete("z", one, 1));
  EXPECT_STREQ(model.Describe(),
               "enumeration e0\n"
               "permutation p0\n"
               "selection s0\n"
               "tuple t0 \n"
               "tuple t1 ;;\n"
               "tuple t2 1,0.5,-2\n"
               "geolocation g0 \n"
               "exchange x0 a,\n"
               "exchange x1 \n"
               "expression h0 \n"
               "constraint c0 \n"
               "objective o0 \n"
               "objective o1 max \n"
               "metric m0 x;\n"
               "metric m1 \n"
               "rdsbins x CUSTOM\n"
               "rdsbins y \n"
               "rdsbins z DISCRETE 1\n");
}

TEST(ModelDefinition, SettingsReplaceAndUnsetWhenEmpty) {
  VantorelModel model;
  // With a single argument the number is written twice, as both fields of the line.
  ASSERT_TRUE(model.SetReplications(5));
  ASSERT_TRUE(model.SetSampleMethod(10));
  ASSERT_TRUE(model.SetStopImprovement(0.01, 100));
  ASSERT_TRUE(model.SetSampleVariogram("LINEAR"));
  ASSERT_TRUE(model.LogSetup("setup.log"));
  EXPECT_STREQ(
      model.Describe(),
      "replications 5 5\nsample 10\nvariogram LINEAR\nstopimprovement 0.01 100\nlogsetup setup.log\n");
  // A second number below the first is accepted and written as given; the definition call does not
  // compare them.
  ASSERT_TRUE(model.SetReplications(3, 1));
  // Zero, the empty text and null each remove the setting set above, so sample, variogram and
  // logsetup vanish from the text. The improvement setting is replaced where it stands and does
  // not gain a second line.
  ASSERT_TRUE(model.SetSampleMethod(0));
  ASSERT_TRUE(model.SetStopImprovement(0.5, 7));
  ASSERT_TRUE(model.SetSampleVariogram(""));
  ASSERT_TRUE(model.LogSetup(nullptr));
  ASSERT_TRUE(model.LogSolutions("with blank.log"));
  EXPECT_STREQ(model.Describe(), "replications 3 1\nstopimprovement 0.5 7\nlogsolutions with blank.log\n");
}

TEST(ModelDefinition, ReferringCallsPrecedeTheirNameInCallOrder) {
  VantorelModel model;
  // Calls that refer to a variable do not need it to exist yet, and repeating one adds a line
  // where a setting would be replaced. The definition's text keeps the call order within the
  // group, so these lines come before the variable itself.
  ASSERT_TRUE(model.AddVariableExclusiveRange("x", 1, 2));
  ASSERT_TRUE(model.AddVariableExclusiveRange("x", 3, 4));
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 10));
  ASSERT_TRUE(model.SetOutputStatistic("f", 3, 1));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  // No objective of this name is ever added, yet the call succeeds: the reference is not checked
  // when the line is written.
  ASSERT_TRUE(model.SetObjectiveGoal("never", -1, 1));
  EXPECT_STREQ(model.Describe(),
               "exclusive x 1 2\nexclusive x 3 4\ncontinuous x 0 10\noutputstatistic f 3 1\noutput f\n"
               "objectivegoal never -1 1\n");
}

// One number with its expected text at 17 significant digits, as variable bounds are written, and
// at 6, as enumeration values are. Seventeen digits are enough to read back the same double; six
// are not.
struct RealCase {
  double value;
  const char* precision17;
  const char* precision6;
};

TEST(ModelDefinition, NumberFormatsOfRealFields) {
  // The texts follow the general format, which turns to an exponent when the decimal exponent is
  // below -4 or reaches the precision. So 0.0001 stays plain and 1e-5 does not; 1234567, with
  // exponent 6, is plain at 17 digits but 1.23457e+06 at 6; 1e16 is still plain at 17 digits while
  // 1e17 is not. Negative zero keeps its sign.
  const RealCase cases[] = {
      {0.1, "0.10000000000000001", "0.1"},
      {100, "100", "100"},
      {-2.5, "-2.5", "-2.5"},
      {1e20, "1e+20", "1e+20"},
      {1e-5, "1.0000000000000001e-05", "1e-05"},
      {-0.0, "-0", "-0"},
      {1234567, "1234567", "1.23457e+06"},
      {1e16, "10000000000000000", "1e+16"},
      {1e17, "1e+17", "1e+17"},
      {0.0001, "0.0001", "0.0001"},
  };
  for (const RealCase& c : cases) {
    VantorelModel model;
    ASSERT_TRUE(model.AddContinuousVariable("x", c.value, 1));
    // The address of the single value serves as an array of one element, which sends the same
    // number through the list format.
    ASSERT_TRUE(model.AddEnumerationVariable("e", &c.value, 1));
    EXPECT_EQ(std::string(model.Describe()),
              std::string("continuous x ") + c.precision17 + " 1\nenumeration e " + c.precision6 + "\n")
        << c.precision17;
  }
}

TEST(ModelDefinition, BinsAreWrittenAsRealsOfPrecisionSix) {
  VantorelModel model;
  // Bin counts go through the six-digit real format too: 1000000 has decimal exponent 6 and
  // becomes 1e+06, and 1234567 is rounded to 1.23457e+06, while small counts such as 20 look like
  // integers.
  ASSERT_TRUE(model.SetSampleRDSUniform("a", 1000000, 0, 1));
  ASSERT_TRUE(model.SetSampleRDSPoisson("b", 1234567, 0.5));
  ASSERT_TRUE(model.SetSampleRDSPareto("c", 20, 1, 2, 3, 4));
  // These calls reuse the name "d" on purpose: a later distribution for the same name does not
  // replace the earlier one, and the text lists them all in call order.
  ASSERT_TRUE(model.SetSampleRDSLogNormal("d", 5, 0, 1));
  ASSERT_TRUE(model.SetSampleRDSBeta("d", 5, 2, 3));
  ASSERT_TRUE(model.SetSampleRDSExponential("d", 5, 2));
  ASSERT_TRUE(model.SetSampleRDSCauchy("d", 5, 0, 1));
  ASSERT_TRUE(model.SetSampleRDSGamma("d", 5, 2, 1));
  ASSERT_TRUE(model.SetSampleRDSChiSquare("d", 5, 3));
  ASSERT_TRUE(model.SetSampleRDST("d", 5, 4));
  // A negative bin count is not refused here; it is written as it stands.
  ASSERT_TRUE(model.SetSampleRDSWeibull("d", -5, 1, 1.5));
  EXPECT_STREQ(model.Describe(),
               "rdsbins a UNIFORM 1e+06 0 1\n"
               "rdsbins b POISSON 1.23457e+06 0.5\n"
               "rdsbins c PARETO 20 1 2 3 4\n"
               "rdsbins d LOGNORMAL 5 0 1\n"
               "rdsbins d BETA 5 2 3\n"
               "rdsbins d EXPONENTIAL 5 2\n"
               "rdsbins d CAUCHY 5 0 1\n"
               "rdsbins d GAMMA 5 2 1\n"
               "rdsbins d CHISQUARE 5 3\n"
               "rdsbins d T 5 4\n"
               "rdsbins d WEIBULL -5 1 1.5\n");
}

TEST(ModelDefinition, SampleVariogramNames) {
  using V = VantorelModel::SampleVariogram;
  const char* const names[] = {V::Matern, V::Partition, V::Quadratic, V::Linear, V::Sech,
                               V::Tanh,   V::Gaussian,  V::Exp,       V::Pow,    V::Spherical};
  const char* const expected[] = {"MATERN", "PARTITION", "QUADRATIC", "LINEAR", "SECH",
                                  "TANH",   "GAUSSIAN",  "EXP",       "POW",    "SPHERICAL"};
  // The arrays are compared position by position, so a variogram added to one must be added at the
  // same place in the other, and the bound of 10 raised with them.
  for (int i = 0; i < 10; ++i) EXPECT_STREQ(names[i], expected[i]);
}

// ---- The engine reads the text ----------------------------------------------------------------

std::set<std::string> keywordsOf(const std::string& text) {
  std::set<std::string> keywords;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // For a line without a blank, such as "serialreplications", find returns npos and substr takes
    // the whole line as the keyword.
    std::string word = line.substr(0, line.find(' '));
    // Both lists are brought to upper case so that the comparison ignores how either side spells
    // its keywords. Only the letters a to z are changed, independently of the locale.
    for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    keywords.insert(word);
  }
  return keywords;
}

TEST(DefinitionInEngine, EveryKeywordWrittenIsOneTheEngineReads) {
  // The engine's keywords come from a helper program run as a child process, which prints them one
  // line at a time. The status is asserted first, since a helper that failed would give an empty
  // or partial set and a misleading difference below.
  const vantorel::test::ChildResult listed = vantorel::test::runChild({VANTOREL_LIST_ENGINE_KEYWORDS});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::set<std::string> engine = keywordsOf(listed.out);
  const std::set<std::string> written = keywordsOf(kEveryKeywordText);
  // The sample text has 34 lines with 34 different keywords, so a repeated or lost one shows here.
  // The set comparison then fails in both directions: for a keyword written but unknown to the
  // engine, and for one the engine lists but the sample lacks.
  EXPECT_EQ(written.size(), 34u);
  EXPECT_EQ(written, engine);
}

TEST(DefinitionInEngine, EveryKeywordModelInitializes) {
  // Full paths in the test's temporary directory keep the logs this model names out of the working
  // directory.
  const std::string setupLog = testing::TempDir() + "api_every_keyword_setup.log";
  const std::string solutionsLog = testing::TempDir() + "api_every_keyword_solutions.log";
  {
    // The model lives in its own block so that it is destroyed before its log files are removed
    // below.
    VantorelModel model;
    defineEveryKeyword(model, setupLog, solutionsLog);
    EXPECT_TRUE(model.Initialize()) << model.GetLastError() << "\n" << model.Describe();
    EXPECT_FALSE(VantorelAccess::engineModelId(model).empty());
  }
  std::remove(setupLog.c_str());
  std::remove(solutionsLog.c_str());
}

// ---- Refusals ----------------------------------------------------------------------------------

TEST(DefinitionRefusals, ClosedDefinitionComesFirst) {
  VantorelModel model;
  ASSERT_TRUE(vantorel::test::defineTwoVariableModel(model));
  ASSERT_TRUE(model.Initialize()) << model.GetLastError();
  const char* items[] = {"a b"};
  // Each refused argument here also breaks another rule: a blank in a name, the taken name "x", a
  // bad list item, a line break in a text. Getting the initialisation error all the same shows
  // that the closed definition is tested before the arguments.
  EXPECT_FALSE(model.AddContinuousVariable("bad name", 0, 1));
  EXPECT_STREQ(model.GetLastError(), "ERROR already initialized");
  EXPECT_FALSE(model.AddOutputVariable("x"));
  EXPECT_FALSE(model.AddPermutationVariable("p", items, 1));
  EXPECT_FALSE(model.AddExpressionVariable("h", "x\ny"));
  EXPECT_FALSE(model.SetRandomSeed(1));
  EXPECT_FALSE(model.SetStopTime(1));
  EXPECT_FALSE(model.LogSetup("a\nb"));
  EXPECT_STREQ(model.GetLastError(), "ERROR already initialized");
  EXPECT_STREQ(model.Describe(), vantorel::test::kTwoVariableText);
}

TEST(DefinitionRefusals, NamesWithWhitespaceOrSemicolonOrMissing) {
  // Besides ASCII whitespace and the semicolon, the list holds the UTF-8 forms of U+0085, U+2028
  // and U+2029, then the empty and the missing name. The literals are split before "b" because b
  // is a hexadecimal digit: written together, "\x85b" would be read as one escape that does not
  // fit a char.
  const char* const bad[] = {"a b",
                             "a\tb",
                             "a\nb",
                             "a\rb",
                             "a\fb",
                             "a\vb",
                             "a;b",
                             ";",
                             "a\xC2\x85"
                             "b",
                             "a\xE2\x80\xA8"
                             "b",
                             "a\xE2\x80\xA9"
                             "b",
                             "",
                             nullptr};
  for (const char* name : bad) {
    VantorelModel model;
    EXPECT_FALSE(model.AddContinuousVariable(name, 0, 1));
    EXPECT_STREQ(model.GetLastError(), "ERROR name cannot contain whitespace");
    // Calls that merely refer to a name apply the same test of its characters, although they do
    // not ask whether it is defined.
    EXPECT_FALSE(model.SetObjectiveGoal(name, 0, 1));
    EXPECT_FALSE(model.AddVariableExclusiveRange(name, 0, 1));
    EXPECT_STREQ(model.GetLastError(), "ERROR name cannot contain whitespace");
    EXPECT_STREQ(model.Describe(), "");
  }
  VantorelModel model;
  // Colons and letters outside ASCII are allowed, so the test must not refuse a byte merely for
  // being above 127.
  EXPECT_TRUE(model.AddContinuousVariable("a:::0", 0, 1));
  EXPECT_TRUE(model.AddContinuousVariable("\xC3\xA9t\xC3\xA9", 0, 1));
}

// An empty name leaves its field out of the line: "enumeration  1 2" would define a variable
// named 1 with the single value 2.
TEST(DefinitionRefusals, EmptyNameWouldShiftTheFieldsAndIsRefused) {
  VantorelModel model;
  const double values[] = {1, 2};
  const char* items[] = {"a", "b"};
  EXPECT_FALSE(model.AddEnumerationVariable("", values, 2));
  EXPECT_STREQ(model.GetLastError(), "ERROR name cannot contain whitespace");
  EXPECT_FALSE(model.AddPermutationVariable("", items, 2));
  EXPECT_FALSE(model.SetSampleRDSDiscrete("", values, 2));
  EXPECT_STREQ(model.GetLastError(), "ERROR name cannot contain whitespace");
  EXPECT_STREQ(model.Describe(), "");
}

TEST(DefinitionRefusals, DuplicatesAcrossKinds) {
  VantorelModel model;
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 1));
  const char* items[] = {"a"};
  // Variables, outputs, expressions, constraints, objectives, metrics and groups share one set of
  // names, so "x" and "f" are each refused for another kind as well as for their own.
  EXPECT_FALSE(model.AddOutputVariable("x"));
  EXPECT_STREQ(model.GetLastError(), "ERROR duplicate name");
  ASSERT_TRUE(model.AddOutputVariable("f"));
  EXPECT_FALSE(model.AddMinimizeObjective("f", "x"));
  EXPECT_FALSE(model.AddConstraint("f", "x <= 1"));
  EXPECT_FALSE(model.AddSampleMetric("x", "x", "f"));
  // A null array with zero counts is a valid empty group, so the name alone can be what refuses
  // this call.
  EXPECT_FALSE(model.AddExchangeableGroup("x", nullptr, 0, 0));
  EXPECT_FALSE(model.AddExpressionVariable("f", "x"));
  EXPECT_FALSE(model.AddIntegerVariable("f", 0, 1));
  EXPECT_FALSE(model.AddBinaryVariable("x"));
  // The duplicate decides before the items are looked at.
  const char* badItems[] = {"a b"};
  EXPECT_FALSE(model.AddPermutationVariable("x", badItems, 1));
  EXPECT_STREQ(model.GetLastError(), "ERROR duplicate name");
  EXPECT_TRUE(model.AddSelectionVariable("s", items, 1));
  // The refused calls left no line behind. The selection stands before the output although it was
  // added later, as the variable group is written first.
  EXPECT_STREQ(model.Describe(), "continuous x 0 1\nselection s a\noutput f\n");
  // Calls that refer to a name neither test nor take it.
  EXPECT_TRUE(model.SetOutputStatistic("x", 1, 1));
  EXPECT_TRUE(model.SetSampleRDST("f", 2, 1));
}

TEST(DefinitionRefusals, BadListItemLeavesTheNameFree) {
  VantorelModel model;
  const char* blank[] = {"a", "b c"};
  const char* semicolon[] = {"a;"};
  const char* missing[] = {"a", nullptr};
  // An empty item has to be refused because blanks separate the list: "a", "" and "b" would read
  // as the two items a and b.
  const char* empty[] = {"a", "", "b"};
  const char* good[] = {"a", "a"};
  EXPECT_FALSE(model.AddPermutationVariable("p", blank, 2));
  EXPECT_STREQ(model.GetLastError(), "ERROR names in list cannot contain whitespace");
  EXPECT_FALSE(model.AddSelectionVariable("p", semicolon, 1));
  EXPECT_STREQ(model.GetLastError(), "ERROR names in list cannot contain whitespace");
  EXPECT_FALSE(model.AddPermutationVariable("p", missing, 2));
  EXPECT_STREQ(model.GetLastError(), "ERROR names in list cannot contain whitespace");
  EXPECT_FALSE(model.AddSelectionVariable("p", empty, 3));
  EXPECT_STREQ(model.GetLastError(), "ERROR names in list cannot contain whitespace");
  EXPECT_STREQ(model.Describe(), "");
  // The name is still available, so a refused call must not reserve it before its items have
  // passed. Repeated items are accepted: uniqueness applies to names, not to list entries.
  EXPECT_TRUE(model.AddPermutationVariable("p", good, 2));
  EXPECT_STREQ(model.Describe(), "permutation p a a\n");
  // A successful call does not clear the last error, so the returned value decides whether a call
  // worked, not the error text.
  EXPECT_STREQ(model.GetLastError(), "ERROR names in list cannot contain whitespace");
}

TEST(DefinitionRefusals, LineBreakInAFreeTextIsRefused) {
  VantorelModel model;
  // Written as it stands, this would end the expression line after "x" and begin a logsetup line
  // that the engine would read as a setting of its own.
  const char* const inject = "x\nlogsetup /tmp/injected.log";
  const char* brokenItem[] = {"a", "b\rc"};
  const char** groups[] = {brokenItem};
  EXPECT_FALSE(model.AddExpressionVariable("h", inject));
  EXPECT_STREQ(model.GetLastError(), "ERROR text cannot contain a line break");
  EXPECT_FALSE(model.AddMinimizeObjective("o", "x\xE2\x80\xA8y"));
  // The direction is free text as well and is written into the line, so it is tested just like the
  // expression.
  EXPECT_FALSE(model.AddObjective("o", "MIN\n", "x"));
  EXPECT_FALSE(model.AddConstraint("c", "x <= 1\r"));
  EXPECT_FALSE(model.AddSampleMetric("m", "x", "y\f"));
  EXPECT_FALSE(model.AddExchangeableGroup("g", groups, 1, 2));
  EXPECT_FALSE(model.SetSampleRDSParams("x", "NORMAL\vx", nullptr, 0));
  EXPECT_FALSE(model.SetSampleVariogram("MATERN\n"));
  EXPECT_FALSE(model.LogSetup(inject));
  EXPECT_FALSE(model.LogSolutions("a\xC2\x85"));
  EXPECT_STREQ(model.GetLastError(), "ERROR text cannot contain a line break");
  EXPECT_STREQ(model.Describe(), "");
  // Blanks stay allowed, and the refused names are free.
  EXPECT_TRUE(model.AddExpressionVariable("h", "x  +\ty"));
  EXPECT_TRUE(model.AddMinimizeObjective("o", "x"));
  // The two blanks and the tab come out unchanged: accepted text is neither trimmed nor collapsed.
  EXPECT_STREQ(model.Describe(), "expression h x  +\ty\nobjective o MIN x\n");
}

TEST(DefinitionRefusals, NullArrayWithPositiveCountIsRefused) {
  VantorelModel model;
  const double one[] = {1};
  // The outer array is valid but its second row is null, so the rows have to be tested one by one
  // and not just the array that holds them.
  const double* rowsWithGap[] = {one, nullptr};
  const char* item[] = {"a"};
  const char** groupsWithGap[] = {item, nullptr};
  // A null array is refused when its count is positive; with a count of 0 the same pointer is an
  // empty list and is accepted.
  EXPECT_FALSE(model.AddEnumerationVariable("e", nullptr, 2));
  EXPECT_STREQ(model.GetLastError(), "ERROR null argument");
  EXPECT_FALSE(model.AddPermutationVariable("p", nullptr, 1));
  EXPECT_FALSE(model.AddSelectionVariable("s", nullptr, 1));
  EXPECT_FALSE(model.AddTupleVariable("t", nullptr, 1, 1));
  EXPECT_FALSE(model.AddTupleVariable("t", rowsWithGap, 2, 1));
  EXPECT_FALSE(model.AddGeolocationVariable("g", nullptr, 1));
  EXPECT_FALSE(model.AddGeolocationVariable("g", rowsWithGap, 2));
  EXPECT_FALSE(model.AddExchangeableGroup("x", nullptr, 1, 1));
  EXPECT_FALSE(model.AddExchangeableGroup("x", groupsWithGap, 2, 1));
  EXPECT_FALSE(model.SetSampleRDSParams("e", "NORMAL", nullptr, 1));
  EXPECT_FALSE(model.SetSampleRDSDiscrete("e", nullptr, 3));
  EXPECT_STREQ(model.GetLastError(), "ERROR null argument");
  EXPECT_STREQ(model.Describe(), "");
  // A null row of a tuple with size 0 is never read.
  EXPECT_TRUE(model.AddTupleVariable("t", rowsWithGap, 2, 0));
  // Two tuples without values leave the one separator between them.
  EXPECT_STREQ(model.Describe(), "tuple t ;\n");
}

TEST(DefinitionText, LineBreaksTheEngineSplitsAt) {
  using vantorel::api::hasLineBreak;
  EXPECT_FALSE(hasLineBreak(nullptr));
  // The last character is U+2027, whose first two bytes equal those of U+2028 and U+2029. It must
  // not count as a break, so the test has to look at the third byte too.
  EXPECT_FALSE(hasLineBreak("a b\tc \xC3\xA9 \xE2\x80\xA7"));
  // Each break is placed between two letters, so it has to be found inside a text and not just at
  // its end.
  for (const char* text : {"\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
    EXPECT_TRUE(hasLineBreak((std::string("a") + text + "b").c_str())) << text;
}

}  // namespace
