// The reader of one model-definition line. A line is cut into tokens at runs of blanks and
// tabs (an empty first token for a leading run, none for a line of blanks alone); its keyword
// is the first token upper-cased and its name the second token (empty when there is none). An
// empty line has one empty token; a line without any token fails; a keyword the reader does
// not know is skipped without effect. Each known keyword is one row of the keyword table: the
// fewest tokens it needs and the operation that reads its arguments and performs its effect.
#include <array>
#include <mutex>
#include <string_view>

#include "command/CommandText.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "model/CVantorelException.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel {

namespace {

using Tokens = std::vector<std::string>;

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

const std::string& nameOf(const Tokens& tokens) {
  static const std::string empty;
  return tokens.size() > 1 ? tokens[1] : empty;
}

std::int32_t intAt(const Tokens& tokens, std::size_t position) {
  return readCommandInt(commandToken(tokens, position));
}

double realAt(const Tokens& tokens, std::size_t position) {
  return readCommandReal(commandToken(tokens, position));
}

std::vector<double> realsFrom(const Tokens& tokens, std::size_t first) {
  std::vector<double> values;
  for (std::size_t i = first; i < tokens.size(); ++i) values.push_back(readCommandReal(tokens[i]));
  return values;
}

Tokens textsFrom(const Tokens& tokens, std::size_t first) {
  if (first >= tokens.size()) return {};
  return Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.end());
}

// The tokens from position first on, each followed by one blank; empty when there are none.
std::string expressionFrom(const Tokens& tokens, std::size_t first) {
  std::string text;
  for (std::size_t i = first; i < tokens.size(); ++i) {
    text += tokens[i];
    text += ' ';
  }
  return text;
}

// Cuts at every occurrence of one character: empty pieces at the start and in the middle stay,
// empty pieces at the end are dropped; the empty text is one empty piece, and a text of
// separators alone gives no piece.
std::vector<std::string> splitAtCharacter(std::string_view text, char separator) {
  if (text.empty()) return {std::string()};
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// Tokens 2 to the end joined without separators, cut at ';' into parts and each part at ','
// into items.
std::vector<std::vector<std::string>> packedTexts(const Tokens& tokens) {
  std::string joined;
  for (std::size_t i = 2; i < tokens.size(); ++i) joined += tokens[i];
  std::vector<std::vector<std::string>> parts;
  for (const std::string& part : splitAtCharacter(joined, ';')) parts.push_back(splitAtCharacter(part, ','));
  return parts;
}

std::vector<std::vector<double>> packedReals(const Tokens& tokens) {
  std::vector<std::vector<double>> parts;
  for (const std::vector<std::string>& items : packedTexts(tokens)) {
    std::vector<double>& values = parts.emplace_back();
    for (const std::string& item : items) values.push_back(readCommandReal(item));
  }
  return parts;
}

// A setting that has no facade operation: refused once the model's set-up has been attempted.
template <typename Apply>
bool setDirectly(VantorelModel& model, Apply apply) {
  std::scoped_lock guard(model.modelLock());
  if (model.isInit) return false;
  apply();
  return true;
}

using Effect = bool (*)(VantorelModel&, const Tokens&);

struct Keyword {
  std::string_view word;
  std::size_t fewestTokens;
  Effect effect;
};

// The keyword table. Arguments are read left to right into locals before the call (the order
// in which a call's arguments are evaluated is unspecified), so the first bad token is the one
// a failure names.
constexpr std::array<Keyword, 34> kKeywords{{
    {"LOGSETUP", 2, [](VantorelModel& m, const Tokens& t) { return m.LogSetup(t[1]); }},
    {"LOGSOLUTIONS", 2, [](VantorelModel& m, const Tokens& t) { return m.LogSolutions(t[1]); }},
    {"CONTINUOUS", 4,
     [](VantorelModel& m, const Tokens& t) {
       const double lower = realAt(t, 2);
       return m.AddContinuousVariable(t[1], lower, realAt(t, 3));
     }},
    {"INTEGER", 4,
     [](VantorelModel& m, const Tokens& t) {
       const double lower = realAt(t, 2);
       return m.AddIntegerVariable(t[1], lower, realAt(t, 3));
     }},
    {"DISCRETE", 5,
     [](VantorelModel& m, const Tokens& t) {
       const double lower = realAt(t, 2);
       const double upper = realAt(t, 3);
       return m.AddDiscreteVariable(t[1], lower, upper, realAt(t, 4));
     }},
    {"BINARY", 1, [](VantorelModel& m, const Tokens& t) { return m.AddBinaryVariable(nameOf(t)); }},
    {"DESIGN", 3, [](VantorelModel& m, const Tokens& t) { return m.AddDesignVariable(t[1], intAt(t, 2)); }},
    {"ENUMERATION", 2,
     [](VantorelModel& m, const Tokens& t) { return m.AddEnumerationVariable(t[1], realsFrom(t, 2)); }},
    {"PERMUTATION", 2,
     [](VantorelModel& m, const Tokens& t) { return m.AddPermutationVariable(t[1], textsFrom(t, 2)); }},
    {"TUPLE", 3, [](VantorelModel& m, const Tokens& t) { return m.AddTupleVariable(t[1], packedReals(t)); }},
    {"GEOLOCATION", 3,
     [](VantorelModel& m, const Tokens& t) { return m.AddGeolocationVariable(t[1], packedReals(t)); }},
    {"SELECTION", 2,
     [](VantorelModel& m, const Tokens& t) { return m.AddSelectionVariable(t[1], textsFrom(t, 2)); }},
    {"EXCHANGE", 1,
     [](VantorelModel& m, const Tokens& t) { return m.AddExchangeableGroup(nameOf(t), packedTexts(t)); }},
    {"EXCLUSIVE", 4,
     [](VantorelModel& m, const Tokens& t) {
       const double lower = realAt(t, 2);
       return m.AddVariableExclusiveRange(t[1], lower, realAt(t, 3));
     }},
    {"OUTPUT", 1, [](VantorelModel& m, const Tokens& t) { return m.AddOutputVariable(nameOf(t)); }},
    {"OUTPUTSTATISTIC", 4,
     [](VantorelModel& m, const Tokens& t) {
       const std::int32_t statistic = intAt(t, 2);
       return m.SetOutputStatistic(t[1], statistic, realAt(t, 3));
     }},
    {"EXPRESSION", 1,
     [](VantorelModel& m, const Tokens& t) {
       return m.AddExpressionVariable(nameOf(t), expressionFrom(t, 2));
     }},
    {"CONSTRAINT", 1,
     [](VantorelModel& m, const Tokens& t) { return m.AddConstraint(nameOf(t), expressionFrom(t, 2)); }},
    {"OBJECTIVE", 3,
     [](VantorelModel& m, const Tokens& t) { return m.AddObjective(t[1], t[2], expressionFrom(t, 3)); }},
    {"OBJECTIVEGOAL", 4,
     [](VantorelModel& m, const Tokens& t) {
       const double minimum = realAt(t, 2);
       return m.SetObjectiveGoal(t[1], minimum, realAt(t, 3));
     }},
    {"OBJECTIVECONFIDENCE", 5,
     [](VantorelModel& m, const Tokens& t) {
       const std::int32_t type = intAt(t, 2);
       const std::int32_t level = intAt(t, 3);
       return m.SetObjectiveConfidence(t[1], type, level, realAt(t, 4));
     }},
    {"OBJECTIVESTATISTIC", 4,
     [](VantorelModel& m, const Tokens& t) {
       const std::int32_t statistic = intAt(t, 2);
       return m.SetObjectiveStatistic(t[1], statistic, realAt(t, 3));
     }},
    {"REPLICATIONS", 3,
     [](VantorelModel& m, const Tokens& t) {
       const std::int32_t minimum = intAt(t, 1);
       return m.SetReplications(minimum, intAt(t, 2));
     }},
    {"SERIALREPLICATIONS", 1,
     [](VantorelModel& m, const Tokens&) { return setDirectly(m, [&]() { m.serialReps = true; }); }},
    {"RANDOMSEED", 2, [](VantorelModel& m, const Tokens& t) { return m.SetRandomSeed(intAt(t, 1)); }},
    {"STOPMILP", 1,
     [](VantorelModel& m, const Tokens&) {
       return setDirectly(m, [&]() { m.stopOnSuccessfulMILP = true; });
     }},
    {"STOPCYCLES", 2, [](VantorelModel& m, const Tokens& t) { return m.SetStopCycles(intAt(t, 1)); }},
    {"STOPIMPROVEMENT", 3,
     [](VantorelModel& m, const Tokens& t) {
       const double fraction = realAt(t, 1);
       return m.SetStopImprovement(fraction, intAt(t, 2));
     }},
    {"STOPTIME", 2, [](VantorelModel& m, const Tokens& t) { return m.SetStopTime(intAt(t, 1)); }},
    {"PARALLELHINT", 2, [](VantorelModel& m, const Tokens& t) { return m.SetParallelHint(intAt(t, 1)); }},
    {"METRIC", 3,
     [](VantorelModel& m, const Tokens& t) {
       const std::vector<std::string> parts = splitAtCharacter(expressionFrom(t, 2), ';');
       if (parts.size() < 2) {
         throw CVantorelException(-10000, "the metric text of " + t[1] + " has no ';' between its two parts");
       }
       return m.AddSampleMetric(t[1], parts[0], parts[1]);
     }},
    {"SAMPLE", 2, [](VantorelModel& m, const Tokens& t) { return m.SetSampleMethod(intAt(t, 1)); }},
    {"VARIOGRAM", 2,
     [](VantorelModel& m, const Tokens& t) { return setDirectly(m, [&]() { m.sampleVariogram = t[1]; }); }},
    {"RDSBINS", 3,
     [](VantorelModel& m, const Tokens& t) { return m.SetSampleRDSParams(t[1], t[2], realsFrom(t, 3)); }},
}};

const Keyword* findKeyword(std::string_view word) {
  for (const Keyword& keyword : kKeywords) {
    if (keyword.word == word) return &keyword;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string_view> Vantorel::definitionKeywords() {
  std::vector<std::string_view> words;
  for (const Keyword& keyword : kKeywords) words.push_back(keyword.word);
  return words;
}

bool Vantorel::readDefinitionLine(VantorelModel& model, const std::string& line, std::string& reply) {
  const Tokens tokens = splitAtSeparatorRuns(line, isBlankOrTab);
  if (tokens.empty()) throw CVantorelException(-10000, "a definition line holds white space alone");
  const std::string word = toUpperAscii(tokens[0]);
  const Keyword* keyword = findKeyword(word);
  if (!keyword) return true;
  if (tokens.size() < keyword->fewestTokens) {
    throw CVantorelException(
        -10000, "the " + word + " line has " + formatInt(static_cast<std::int64_t>(tokens.size())) +
                    " tokens, fewer than the " + formatInt(static_cast<std::int64_t>(keyword->fewestTokens)) +
                    " it needs");
  }
  if (keyword->effect(model, tokens)) return true;
  reply = "ERROR CREATING OPTIMIZATION: type=" + word + " name=" + nameOf(tokens);
  return false;
}

}  // namespace vantorel
