// The model-definition reader: the keyword table (effects, letter cases, fewest tokens,
// refusals), the reading rules of lines, tokens and values, and the model ids of the replies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CommandModel.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "model/CVantorelExchangeableGroup.h"
#include "model/CVantorelSelectionGroup.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/NumberText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"

namespace vantorel::test {
namespace {

using Check = std::function<void(VantorelModel&)>;

// The lines of a text read into the model one by one; false at the first refusal.
bool readLines(VantorelModel& model, const std::vector<std::string>& lines, std::string& reply) {
  // Reading stops at the first refused line, so the lines after it never reach the model and reply
  // stays as that refused call left it. What the earlier lines defined is still in the model.
  for (const std::string& line : lines) {
    if (!Vantorel::readDefinitionLine(model, line, reply)) return false;
  }
  return true;
}

// The last line gets its line break too, so {"binary a", "binary b"} becomes "binary a\nbinary
// b\n", and an empty list gives the empty text.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The id after the last ":::" of a failure reply; -1 when there is none.
std::int32_t failureId(const std::string& reply) {
  // The search runs from the end because the message before the id may itself hold ":::", for
  // instance by quoting a name such as a:::b.
  const std::size_t at = reply.rfind(":::");
  if (at == std::string::npos) return -1;
  // The 3 skips the marker itself, so a reply ending in ":::12" yields 12. A tail that is not an
  // integer gives -1 as well, which callers treat as no id.
  return parseInt32(std::string_view(reply).substr(at + 3)).value_or(-1);
}

// The registered-failure reply for an engine error of code -10000 with that detail.
std::string internalFailure(const std::string& detail, std::int32_t id) {
  // The caller passes the id in, usually after taking it from the actual reply with failureId,
  // because the number depends on how many models were registered before. A case that cannot know
  // it yet passes -1 and has the tail replaced later.
  return "ERROR CVantorelException: Internal Vantorel Error. (" + detail +
         ")\n\tat Vantorel::CreateModel\n:::" + formatInt(id);
}

// The first letter is left as it is, so the word has to arrive in capitals, as the table's
// keywords do: "LOGSETUP" becomes "Logsetup". An empty word comes back empty, since the loop
// starts at index 1.
std::string capitalised(const std::string& word) {
  std::string text = word;
  for (std::size_t i = 1; i < text.size(); ++i) text[i] = static_cast<char>(std::tolower(text[i]));
  return text;
}

std::string lowered(const std::string& word) {
  std::string text = word;
  for (char& c : text) c = static_cast<char>(std::tolower(c));
  return text;
}

// Only blanks separate here, and a run of them yields no empty piece: "ex x  +  1" gives ex, x, +
// and 1. Separators such as ',' and ';' stay inside their piece, and an empty text gives no pieces
// at all.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> pieces;
  std::string current;
  for (const char c : text) {
    if (c == ' ') {
      if (!current.empty()) pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last piece has no blank after it, so the loop alone would lose it.
  if (!current.empty()) pieces.push_back(current);
  return pieces;
}

// The same leaf gives the same path on each call, which lets the test that removes the log files
// find them without being handed the names the rows used.
std::string tempPath(const std::string& leaf) {
  return (std::filesystem::temp_directory_path() / ("vantorel_reader_" + leaf)).string();
}

// One row serves three tests: the effect in three letter cases, the failure of a line one token
// short, and the refusal reply. fewestTokens counts the keyword itself, so CONTINUOUS with a name
// and two bounds needs 4.
struct KeywordRow {
  std::string keyword;
  std::size_t fewestTokens;
  std::vector<std::string> setup;  // lines read before the keyword's line
  std::string arguments;           // the tokens after the keyword, blank-separated
  Check check;                     // the effect on the model
  std::string refusedArguments;    // a line the operation refuses; empty when it refuses none
  std::string refusedName;         // the name token that refusal quotes
};

// The rows have to stand in the order of Vantorel::definitionKeywords(), because the first test
// compares both lists element by element. A new keyword needs a row at the matching place and a
// higher count in that test.
std::vector<KeywordRow> keywordRows() {
  const std::string setupLog = tempPath("setup.xml");
  const std::string solutionLog = tempPath("solutions.log");
  // These setups define the names that later rows refer to. They stay minimal so that a check on
  // sizes or names sees little besides what the row's own line added.
  const std::vector<std::string> xy = {"continuous x 0 10", "continuous y 0 10"};
  const std::vector<std::string> cost = {"continuous x 0 10", "objective cost min x"};
  const std::vector<std::string> abcd = {"binary a", "binary b", "binary c", "binary d"};
  // The checks run after this function has returned, so one that needs a local, as the
  // LOGSOLUTIONS row does with its path, captures it by value. A reference would dangle by then.
  return {
      {"LOGSETUP", 2, {}, setupLog, [](VantorelModel& m) { EXPECT_TRUE(m.setupLogOpened); }, "", ""},
      {"LOGSOLUTIONS",
       2,
       {},
       solutionLog,
       [solutionLog](VantorelModel&) { EXPECT_TRUE(std::filesystem::exists(solutionLog)); },
       "",
       ""},
      {"CONTINUOUS",
       4,
       {},
       "x -1.5d 0x1.8p1",
       [](VantorelModel& m) {
         // The row mixes number forms on purpose: -1.5d carries a type letter, and 0x1.8p1 is
         // hexadecimal, 1.5 times 2 to the power 1, hence the 3.0 below.
         EXPECT_EQ(m.inputs.find("x")->GetLowerBound(), -1.5);
         EXPECT_EQ(m.inputs.find("x")->GetUpperBound(), 3.0);
       },
       "x 0 1",
       "x"},
      {"INTEGER",
       4,
       {},
       "i 0 2e9",
       [](VantorelModel& m) { EXPECT_EQ(m.inputs.find("i")->GetUpperBound(), 2e9); },
       "i 0 1",
       "i"},
      {"DISCRETE",
       5,
       {},
       "d 0 10 0.5F",
       [](VantorelModel& m) { EXPECT_EQ(m.inputs.find("d")->GetStepSize(), 0.5); },
       "d 0 10 1",
       "d"},
      {"BINARY",
       1,
       {},
       "b further tokens",
       [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("b")); },
       "b",
       "b"},
      {"DESIGN", 3, {}, "lv 3", [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("lv")); }, "lv 3", "lv"},
      {"ENUMERATION",
       2,
       {},
       "en 1 2.5 4",
       [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("en")); },
       "en 1",
       "en"},
      {"PERMUTATION",
       2,
       {},
       "p a b c",
       [](VantorelModel& m) {
         // The permutation does not appear under its own name here; its elements become inputs
         // named after the permutation, '@' and the element.
         EXPECT_TRUE(m.inputs.contains("p@a") && m.inputs.contains("p@b") && m.inputs.contains("p@c"));
       },
       "p a",
       "p"},
      {"TUPLE",
       3,
       {},
       "t 1,2 ; 3,4",
       [](VantorelModel& m) {
         const auto* tuple = dynamic_cast<const CVantorelTupleVariable*>(m.inputs.find("t").get());
         // The cast gives null when t is missing or of another type, and the assertion leaves the
         // check before the pointer is used.
         ASSERT_NE(tuple, nullptr);
         EXPECT_EQ(tuple->tuples, (std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}));
       },
       "t 1,2",
       "t"},
      {"GEOLOCATION",
       3,
       {},
       "g 1.5,2;3,4.5",
       [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("g")); },
       "g 1,2",
       "g"},
      {"SELECTION", 2, xy, "s x y",
       [](VantorelModel& m) {
         // The size is asserted, not merely expected, because the next line indexes the first
         // group and would read past an empty list.
         ASSERT_EQ(m.definition().selectionGroup.size(), 1u);
         EXPECT_EQ(m.definition().selectionGroup[0]->m_vVariables.size(), 2u);
       },
       "s x nothing", "s"},
      {"EXCHANGE", 1, abcd, "grp a,b;c,d",
       [](VantorelModel& m) {
         ASSERT_EQ(m.definition().exchangeableGroup.size(), 1u);
         const auto& blocks = m.definition().exchangeableGroup[0]->m_vVariables;
         ASSERT_EQ(blocks.size(), 2u);
         // ';' separates the blocks and ',' the members, so "a,b;c,d" gives {a, b} and {c, d}, and
         // the first member of the second block is c.
         EXPECT_EQ(blocks[1][0]->name, "c");
       },
       "grp a,nothing", "grp"},
      {"EXCLUSIVE", 4, xy, "x 2 3",
       [](VantorelModel& m) { EXPECT_EQ(m.inputs.find("x")->getNumberOfExclusiveRanges(), 1u); },
       "nothing 2 3", "nothing"},
      {"OUTPUT", 1, {}, "f", [](VantorelModel& m) { EXPECT_TRUE(m.outputs.contains("f")); }, "f", "f"},
      {"OUTPUTSTATISTIC",
       4,
       {"output f"},
       "f 1 0.5",
       [](VantorelModel& m) { EXPECT_TRUE(m.outputs.contains("f")); },
       "nothing 1 0.5",
       "nothing"},
      {"EXPRESSION", 1, xy, "ex x  +  1", [](VantorelModel& m) { EXPECT_TRUE(m.outputs.contains("ex")); },
       "x 1", "x"},
      {"CONSTRAINT", 1, xy, "c x  +   y <= 4",
       [](VantorelModel& m) { EXPECT_EQ(m.constraints.find("c")->equation, "x + y <= 4 "); }, "x x <= 1",
       "x"},
      {"OBJECTIVE", 3, xy, "cost min x + y",
       [](VantorelModel& m) {
         // The text is put together again from the tokens with one blank after each, the last
         // included, so the final blank belongs to the expected value. The CONSTRAINT row shows
         // the same with its runs of blanks reduced to one.
         EXPECT_EQ(m.objectives.find("cost")->expression, "x + y ");
         EXPECT_TRUE(m.objectives.find("cost")->isMinimize);
       },
       "cost best x", "cost"},
      {"OBJECTIVEGOAL", 4, cost, "cost 1 2",
       [](VantorelModel& m) {
         EXPECT_EQ(m.objectives.find("cost")->minGoal, 1.0);
         EXPECT_EQ(m.objectives.find("cost")->maxGoal, 2.0);
       },
       "nothing 1 2", "nothing"},
      {"OBJECTIVECONFIDENCE", 5, cost, "cost 1 2 0.05",
       [](VantorelModel& m) { EXPECT_NE(m.objectives.find("cost")->confidenceSettings, nullptr); },
       "nothing 1 2 0.05", "nothing"},
      {"OBJECTIVESTATISTIC", 4, cost, "cost 1 0.5",
       [](VantorelModel& m) { EXPECT_TRUE(m.objectives.contains("cost")); }, "nothing 1 0.5", "nothing"},
      {"REPLICATIONS",
       3,
       {},
       "3 5",
       [](VantorelModel& m) {
         EXPECT_EQ(m.repsMin, 3);
         EXPECT_EQ(m.repsMax, 5);
       },
       "5 3",
       "5"},
      {"SERIALREPLICATIONS", 1, {}, "", [](VantorelModel& m) { EXPECT_TRUE(m.serialReps); }, "", ""},
      {"RANDOMSEED", 2, {}, "7", [](VantorelModel& m) { EXPECT_EQ(m.randomSeed, 7); }, "", ""},
      {"STOPMILP", 1, {}, "", [](VantorelModel& m) { EXPECT_TRUE(m.stopOnSuccessfulMILP); }, "", ""},
      {"STOPCYCLES", 2, {}, "3", [](VantorelModel& m) { EXPECT_EQ(m.autoStopCycles, 3); }, "", ""},
      {"STOPIMPROVEMENT",
       3,
       {},
       "0.1 60",
       [](VantorelModel& m) {
         EXPECT_EQ(m.autoStopImprovement, 0.1);
         EXPECT_EQ(m.autoStopIterations, 60);
       },
       "",
       ""},
      {"STOPTIME", 2, {}, "5", [](VantorelModel& m) { EXPECT_EQ(m.stopTime, 5); }, "", ""},
      {"PARALLELHINT", 2, {}, "4", [](VantorelModel& m) { EXPECT_EQ(m.parallelHint, 4); }, "", ""},
      {"METRIC", 3, xy, "m x;x * 2",
       [](VantorelModel& m) {
         // One metric line yields two objectives, cut at the ';'. The first part ends at the
         // separator and has no blank after it, while the second keeps the blank that follows the
         // line's last token.
         EXPECT_EQ(m.objectives.find("m@response")->expression, "x");
         EXPECT_EQ(m.objectives.find("m@error")->expression, "x * 2 ");
       },
       "m a;b", "m"},
      {"SAMPLE",
       2,
       {},
       "1",
       [](VantorelModel& m) { EXPECT_NE(m.sampleMethod & CVantorelSearchParameters::kSamplingModeBit, 0); },
       "",
       ""},
      {"VARIOGRAM",
       2,
       {},
       "gaussian extra",
       [](VantorelModel& m) { EXPECT_EQ(m.sampleVariogram, "gaussian"); },
       "",
       ""},
      {"RDSBINS",
       3,
       {"continuous x 0 10", "metric m x;x"},
       "m discrete 1 2 3",
       [](VantorelModel& m) { EXPECT_EQ(m.RDSBins.size(), 1u); },
       "nothing discrete 1",
       "nothing"},
  };
}

// The table is checked against the reader's own keyword list first, so a keyword added to the
// reader without a row fails here instead of going untested.
TEST(ModelDefinitionReader, KeywordTableInThreeLetterCases) {
  const std::vector<KeywordRow> rows = keywordRows();
  std::vector<std::string_view> listed;
  // The views point into the strings of rows, so rows has to outlive listed and must not be
  // changed while it is in use.
  for (const KeywordRow& row : rows) listed.push_back(row.keyword);
  ASSERT_EQ(listed, Vantorel::definitionKeywords());
  ASSERT_EQ(listed.size(), 34u);

  for (const KeywordRow& row : rows) {
    for (const std::string& word : {row.keyword, lowered(row.keyword), capitalised(row.keyword)}) {
      SCOPED_TRACE(word);
      // Each spelling gets a fresh model. Reading the same row into one model again would run into
      // the refusal of names that are already defined.
      VantorelModel model;
      std::string reply;
      std::vector<std::string> lines = row.setup;
      // A keyword without arguments gets no blank after it, so SERIALREPLICATIONS and STOPMILP are
      // read as a bare word.
      lines.push_back(word + (row.arguments.empty() ? "" : " " + row.arguments));
      ASSERT_TRUE(readLines(model, lines, reply)) << reply;
      EXPECT_EQ(reply, "");
      row.check(model);
    }
  }
  // The models that opened these files were destroyed at the end of their loop pass, so nothing in
  // this test still holds them when they are removed.
  std::filesystem::remove(tempPath("setup.xml"));
  std::filesystem::remove(tempPath("solutions.log"));
}

TEST(ModelDefinitionReader, TooFewTokensFailWithARegisteredModel) {
  for (const KeywordRow& row : keywordRows()) {
    // A keyword that needs one token cannot be given too few: without that token the line would
    // not name the keyword at all.
    if (row.fewestTokens < 2) continue;
    SCOPED_TRACE(row.keyword);
    std::vector<std::string> arguments = words(row.arguments);
    // One token goes to the keyword and one has to be missing, hence minus 2. CONTINUOUS needs 4,
    // keeps the arguments x and -1.5d, and becomes a line of 3 tokens. Every row lists at least
    // this many arguments, so the resize never adds empty ones.
    arguments.resize(row.fewestTokens - 2);
    std::string shortLine = lowered(row.keyword);
    for (const std::string& argument : arguments) shortLine += " " + argument;
    std::vector<std::string> lines = row.setup;
    lines.push_back(shortLine);
    const std::string reply = Vantorel::CreateModel(joinLines(lines));
    // The id is taken from the reply and put into the expected text, so the comparison covers the
    // wording and the marker. That the id is real is settled by the registry lookup at the end.
    const std::int32_t id = failureId(reply);
    EXPECT_EQ(reply, internalFailure("the " + row.keyword + " line has " +
                                         formatInt(static_cast<std::int64_t>(row.fewestTokens - 1)) +
                                         " tokens, fewer than the " +
                                         formatInt(static_cast<std::int64_t>(row.fewestTokens)) + " it needs",
                                     id));
    EXPECT_NE(Vantorel::registry().find(id), nullptr);
  }
}

TEST(ModelDefinitionReader, RefusalsNameKeywordAndNameToken) {
  for (const KeywordRow& row : keywordRows()) {
    if (row.refusedArguments.empty()) continue;
    SCOPED_TRACE(row.keyword);
    std::vector<std::string> lines = row.setup;
    lines.push_back(lowered(row.keyword) + " " + row.arguments);
    // The row's accepted line comes first, so a refusal can rest on it: CONTINUOUS refuses x
    // because x now exists, whereas EXCLUSIVE refuses "nothing" because no such variable does. The
    // two lines differ in letter case, yet the reply quotes the keyword in capitals.
    lines.push_back(capitalised(row.keyword) + " " + row.refusedArguments);
    EXPECT_EQ(Vantorel::CreateModel(joinLines(lines)),
              "ERROR CREATING OPTIMIZATION: type=" + row.keyword + " name=" + row.refusedName);
  }
}

// Refused lines and models without an objective use up no id, while an engine failure does. Ids
// are compared relative to the first one because the registry is shared with the other tests of
// the process.
TEST(ModelDefinitionReader, IdsGrowOnlyForRegisteredModels) {
  const std::string model = "continuous x 0 10\nobjective cost min x\n";
  const std::string first = Vantorel::CreateModel(model);
  const std::int32_t firstId = parseInt32(first).value();
  EXPECT_EQ(Vantorel::CreateModel(model + "continuous x 0 1\n"),
            "ERROR CREATING OPTIMIZATION: type=CONTINUOUS name=x");
  EXPECT_EQ(Vantorel::CreateModel("continuous x 0 10\n"), "ERROR UNABLE TO INITIALIZE");
  EXPECT_EQ(takeReply(create_model(nullptr, "")), "ERROR UNABLE TO INITIALIZE");
  // Three tokens where CONTINUOUS needs four make this an engine failure, not a refusal, so its
  // model is registered and takes firstId + 1. The next good model therefore gets firstId + 2.
  const std::string failure = Vantorel::CreateModel("continuous x 0\n");
  EXPECT_EQ(failureId(failure), firstId + 1);
  EXPECT_EQ(Vantorel::CreateModel(model), formatInt(firstId + 2));
  EXPECT_NE(Vantorel::registry().find(firstId + 1), nullptr);
}

TEST(ModelDefinitionReader, BoundsTakeEveryRealForm) {
  // Accepted by the reader as given; the run's own checks at the start decide about bounds
  // this large.
  VantorelModel model;
  std::string reply;
  // The forms cover signs, type letters, hexadecimal and both ends of the range: 0x1p-2 is 0.25,
  // -0X1.8P1f is -(1.5 * 2) = -3, 1e999 overflows to infinity and -1E-400 underflows to negative
  // zero.
  ASSERT_TRUE(readLines(model,
                        {"continuous a 1e+20 Infinity", "continuous b -Infinity -1E-400",
                         "continuous c 0x1p-2 +2.5e1D", "continuous d -0X1.8P1f 1e999"},
                        reply));
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(model.inputs.find("a")->GetLowerBound(), 1e20);
  EXPECT_EQ(model.inputs.find("a")->GetUpperBound(), infinity);
  EXPECT_EQ(model.inputs.find("b")->GetLowerBound(), -infinity);
  EXPECT_EQ(model.inputs.find("b")->GetUpperBound(), 0.0);
  // The comparison above cannot tell -0.0 from 0.0, so the sign is checked by itself.
  EXPECT_TRUE(std::signbit(model.inputs.find("b")->GetUpperBound()));
  EXPECT_EQ(model.inputs.find("c")->GetLowerBound(), 0.25);
  EXPECT_EQ(model.inputs.find("c")->GetUpperBound(), 25.0);
  EXPECT_EQ(model.inputs.find("d")->GetLowerBound(), -3.0);
  EXPECT_EQ(model.inputs.find("d")->GetUpperBound(), infinity);
}

// A model text, the expected reply (with "<id>" for the id a registered failure takes) and
// what the registered model holds.
struct RuleCase {
  // The text is shown as the trace of a failing case. The reply beside it is an exact text or one
  // of two marks: "<ok>" for a bare model id, and "<any>" for either outcome as long as a model
  // was registered.
  const char* what;
  std::string text;
  std::string reply;
  Check check;
};

// The objective is needed even where a case is about something else, because a text without one
// answers "ERROR UNABLE TO INITIALIZE" and registers no model to check.
const std::string kBase = "continuous x 0 10\ncontinuous y 0 10\nobjective cost min x + y\n";

TEST(ModelDefinitionReader, ReadingRules) {
  // Stands in for a check where the reply says everything; an empty std::function would throw when
  // called.
  const auto none = [](VantorelModel&) {};
  const RuleCase cases[] = {
      {"comment words, empty lines and indented lines are skipped",
       kBase + "note continuous z 0 1\n\n continuous z 0 1\n\tcontinuous z 0 1\n# binary w\n", "<ok>",
       [](VantorelModel& m) { EXPECT_EQ(m.inputs.size(), 2u); }},
      {"a line of blanks and tabs alone fails", kBase + " \t \n",
       internalFailure("a definition line holds white space alone", -1), none},
      {"CR LF, CR, VT, FF and the Unicode breaks cut lines",
       "continuous x 0 10\r\ncontinuous y 0 10\rcontinuous z 0 1\vcontinuous u 0 1\fbinary v\xC2\x85"
       "binary w\xE2\x80\xA8"
       "binary p\xE2\x80\xA9objective cost min x\r\n\r\n",
       "<ok>", [](VantorelModel& m) { EXPECT_EQ(m.inputs.size(), 7u); }},
      {"BINARY alone defines the empty name", kBase + "BINARY\n", "<ok>",
       [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("")); }},
      {"a second empty BINARY is refused", kBase + "binary\nBinary\n",
       "ERROR CREATING OPTIMIZATION: type=BINARY name=", none},
      {"tabs and blank runs between tokens",
       "continuous\tx \t 0\t\t10\ncontinuous y 0 10\nconstraint c1   x   +\ty  <=  4\nobjective cost min x\n",
       "<ok>", [](VantorelModel& m) { EXPECT_EQ(m.constraints.find("c1")->equation, "x + y <= 4 "); }},
      {"a constraint without text is the empty equation", kBase + "constraint c\n",
       "ERROR CVantorelException: Error defining constraint equation. Equation string is empty.\n\tat "
       "Vantorel::CreateModel\n:::<id>",
       none},
      {"an objective with a sense and no text reaches the run's start",
       "continuous x 0 10\noutput f\nobjective f2 min\n",
       "ERROR CVantorelException: Error defining objective equation. Equation string is empty.\n\tat "
       "Vantorel::CreateModel\n:::<id>",
       [](VantorelModel& m) { EXPECT_EQ(m.objectives.find("f2")->expression, ""); }},
      {"an objective without a sense fails", kBase + "objective f\n",
       internalFailure("the OBJECTIVE line has 2 tokens, fewer than the 3 it needs", -1), none},
      {"an objective sense best is refused", kBase + "objective f best x\n",
       "ERROR CREATING OPTIMIZATION: type=OBJECTIVE name=f", none},
      {"a metric a;b passes a and b with its final blank", kBase + "metric m a;b\n", "<any>",
       [](VantorelModel& m) {
         // The names a and b are defined nowhere, so the case leaves the reply open and looks at
         // how the metric text was cut.
         EXPECT_EQ(m.objectives.find("m@response")->expression, "a");
         EXPECT_EQ(m.objectives.find("m@error")->expression, "b ");
       }},
      {"a metric without ';' fails", kBase + "metric m a b\n",
       internalFailure("the metric text of m has no ';' between its two parts", -1), none},
      {"tuples with blanks around the separators", kBase + "tuple t 1 , 2 ; 3 , 4\n", "<ok>",
       [](VantorelModel& m) {
         const auto* tuple = dynamic_cast<const CVantorelTupleVariable*>(m.inputs.find("t").get());
         ASSERT_NE(tuple, nullptr);
         EXPECT_EQ(tuple->tuples, (std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}}));
       }},
      {"an empty middle tuple fails", kBase + "tuple t 1,2;;3,4\n",
       internalFailure("\"\" is not a number", -1), none},
      {"a trailing ';' is dropped", kBase + "tuple t 1,2;3,4;\n", "<ok>",
       [](VantorelModel& m) {
         const auto* tuple = dynamic_cast<const CVantorelTupleVariable*>(m.inputs.find("t").get());
         ASSERT_NE(tuple, nullptr);
         EXPECT_EQ(tuple->tuples.size(), 2u);
       }},
      {"replications 5 3 is refused naming 5", kBase + "replications 5 3\n",
       "ERROR CREATING OPTIMIZATION: type=REPLICATIONS name=5", none},
      {"a bound nan fails", kBase + "continuous z 0 nan\n", internalFailure("\"nan\" is not a number", -1),
       none},
      {"a bound that is a word fails", kBase + "integer z 0 ten\n",
       internalFailure("\"ten\" is not a number", -1), none},
      {"a bound with a decimal comma fails", kBase + "continuous z 0 1,5\n",
       internalFailure("\"1,5\" is not a number", -1), none},
      {"design levels 2.5 fail", kBase + "design z 2.5\n", internalFailure("\"2.5\" is not an integer", -1),
       none},
      {"an int beyond 32 bits fails", kBase + "randomseed 2147483648\n",
       internalFailure("\"2147483648\" is not an integer", -1), none},
      {"a name with ':::' is allowed", kBase + "binary a:::b\n", "<ok>",
       [](VantorelModel& m) { EXPECT_TRUE(m.inputs.contains("a:::b")); }},
      {"huge design levels and bounds are not capped", kBase + "integer z 0 2e9\n", "<ok>",
       [](VantorelModel& m) { EXPECT_EQ(m.inputs.find("z")->GetUpperBound(), 2e9); }},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reply = Vantorel::CreateModel(c.text);
    std::int32_t id = -1;
    if (c.reply == "<ok>") {
      ASSERT_TRUE(parseInt32(reply).has_value()) << reply;
      id = *parseInt32(reply);
    } else if (c.reply == "<any>") {
      // A success is the id alone and a failure carries it after ":::", so both are tried. If
      // neither gives one, id stays -1 and the check below is skipped.
      id = parseInt32(reply).value_or(failureId(reply));
    } else if (c.reply.find(":::") != std::string::npos) {
      id = failureId(reply);
      std::string expected = c.reply;
      // Whatever follows the last ":::" in the expected text is replaced by the id actually taken,
      // so "<id>" and the -1 handed to internalFailure work alike.
      expected = expected.substr(0, expected.rfind(":::")) + ":::" + formatInt(id);
      EXPECT_EQ(reply, expected);
    } else {
      EXPECT_EQ(reply, c.reply);
    }
    // Refusals register nothing and leave id at -1. A failed model is registered, so its check
    // still runs and can look at what was read before the failure.
    if (id >= 0) {
      const std::shared_ptr<VantorelModel> model = Vantorel::registry().find(id);
      ASSERT_NE(model, nullptr) << reply;
      c.check(*model);
    }
  }
}

}  // namespace
}  // namespace vantorel::test
