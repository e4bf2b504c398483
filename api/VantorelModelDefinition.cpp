// The definition calls: each checks its arguments, formats one line of the model-definition
// text and appends it to its group, or stores one setting that Describe writes after the
// groups. A refused call changes nothing but the last error.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "ModelDefinitionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace vantorel::api {

// Returns the length in bytes of the line break that starts at i, or 0 when there is none; i must
// be below the size of the text. Besides the single-byte controls it knows the UTF-8 forms of
// U+0085, U+2028 and U+2029. The byte 0x85 counts only after 0xC2, because it also ends ordinary
// characters, such as the C3 85 of U+00C5.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  if (c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
  const std::string_view rest = text.substr(i);
  if (rest.starts_with("\xC2\x85")) return 2;
  if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9")) return 3;
  return 0;
}

// Describe ends each definition line with a newline, so a break inside a text would turn one line
// into two. A null text has no break and passes here; LineWriter::text deals with it later.
bool hasLineBreak(const char* text) {
  if (!text) return false;
  const std::string_view view(text);
  for (std::size_t i = 0; i < view.size(); ++i)
    if (lineBreakAt(view, i)) return true;
  return false;
}

bool isValidName(const char* name) {
  // An empty name would leave its field out of the line, and the engine would read the next
  // field (a bound, a value, an item) as the name.
  if (!name || !*name) return false;
  const std::string_view view(name);
  for (std::size_t i = 0; i < view.size(); ++i) {
    const char c = view[i];
    // A space separates the fields of a line and a semicolon separates rows, so a name holding one
    // of them could not be told from the text around it.
    if (c == ' ' || c == '\t' || c == ';' || lineBreakAt(view, i)) return false;
  }
  return true;
}

}  // namespace vantorel::api

namespace {

using vantorel::api::hasLineBreak;
using vantorel::api::isValidName;

// Given after any attempt to initialize, including one that failed.
const char* const kClosed = "ERROR already initialized";
// Also the answer to a null or empty name and to one with a semicolon or a line break, since
// isValidName gives a single verdict for all of them.
const char* const kBadName = "ERROR name cannot contain whitespace";
const char* const kDuplicate = "ERROR duplicate name";
const char* const kBadListItem = "ERROR names in list cannot contain whitespace";
const char* const kLineBreak = "ERROR text cannot contain a line break";
const char* const kNullArgument = "ERROR null argument";

// One line of the definition text, written through a string stream that takes the process's
// global stream locale. A missing (null) text ends the line where it stands: nothing after it
// is written, and the line as far as it got is kept.
class LineWriter {
 public:
  explicit LineWriter(const char* keyword) {
    // Seventeen significant digits are enough to read a double back to the same value, at the
    // price of longer text: 0.1 is written as 0.10000000000000001.
    stream.precision(17);
    stream << keyword;
  }
  // The field separator.
  LineWriter& blank() { return raw(" "); }
  // Writes the text without looking for null, so it is meant for literals and for text already
  // tested; text() is the entry for a caller's pointer.
  LineWriter& raw(const char* text) {
    if (!cut) stream << text;
    return *this;
  }
  LineWriter& text(const char* text) {
    // What was written before the null stays, the separator included: an expression variable y
    // with a null expression gives "expression y " with its closing blank.
    if (!text) cut = true;
    return raw(text ? text : "");
  }
  LineWriter& real(double value) {
    if (!cut) stream << value;
    return *this;
  }
  // Precision 6, for enumeration values and sampling-distribution parameters.
  LineWriter& real6(double value) {
    if (cut) return *this;
    // The precision belongs to the stream and would stay at 6, so it is put back to 17 for the
    // reals that follow. With 6 digits, 3.14159265 is written as 3.14159.
    stream.precision(6);
    stream << value;
    stream.precision(17);
    return *this;
  }
  LineWriter& integer(int value) {
    if (!cut) stream << value;
    return *this;
  }
  // Returns a copy of the text, which lets a chain of calls on a temporary writer end in str() and
  // hand the line out after the writer is gone.
  std::string str() const { return stream.str(); }

 private:
  std::ostringstream stream;
  // Once set it is never cleared, so each later write, separators included, is dropped for the
  // rest of this line.
  bool cut = false;
};

// Whether a call introduces its name or refers to one already defined.
enum class NameUse { introduced, referred };

// The refusal of a call's own checks, empty when it passes.
using OwnCheck = std::function<std::string()>;

// Null texts pass, because hasLineBreak finds nothing in them.
bool noTextHasLineBreak(std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    if (hasLineBreak(text)) return false;
  return true;
}

// The texts are scanned at once and the returned check keeps only the verdict. It must not keep
// the initializer_list, whose array lives no longer than the caller's expression. The verdict is
// still reported in its turn, after the closed and name checks of append.
OwnCheck freeTexts(std::initializer_list<const char*> texts) {
  const bool clean = noTextHasLineBreak(texts);
  return [clean] { return clean ? std::string() : std::string(kLineBreak); };
}

OwnCheck noOwnCheck() {
  return [] { return std::string(); };
}

// An array the call reads count elements of must be there when count is positive.
bool missingArray(const void* array, int count) {
  // A null array with a count of zero or less is accepted, since the loops over it then make no
  // pass and nothing is read.
  return !array && count > 0;
}

// The common rules of every definition call, in their order: the closed definition, the name,
// the duplicate, the call's own checks; then the name is taken and the line appended.
struct Definition {
  // Records the message and returns false, so that a check can refuse and leave the call in one
  // statement.
  static bool refuse(VantorelModel& model, const char* message) {
    VantorelAccess::setLastError(model, message);
    return false;
  }

  // ownCheck and line run inside this call, which is why callers may let them capture their
  // arguments by reference or as bare pointers. The line function runs only after ownCheck has
  // passed, so it can index the arrays without testing them again.
  static bool append(VantorelModel& model, std::vector<std::string>& group, const char* name, NameUse use,
                     const OwnCheck& ownCheck, const std::function<std::string()>& line) {
    if (VantorelAccess::initAttempted(model)) return refuse(model, kClosed);
    if (!isValidName(name)) return refuse(model, kBadName);
    std::unordered_set<std::string>& names = VantorelAccess::names(model);
    // One set of names serves the whole model, whatever the group: once a variable x exists, an
    // output, constraint or objective named x is refused too.
    if (use == NameUse::introduced && names.count(name)) return refuse(model, kDuplicate);
    const std::string refusal = ownCheck();
    if (!refusal.empty()) return refuse(model, refusal.c_str());
    // The line is made before the name is taken, so an exception while formatting leaves both the
    // names and the group as they were.
    std::string text = line();
    if (use == NameUse::introduced) names.insert(name);
    group.push_back(std::move(text));
    return true;
  }

  // The counterpart of append for settings, which have no name and no group. The setter overwrites
  // the stored value, so the last accepted call counts, where append would add a further line.
  static bool store(VantorelModel& model, const OwnCheck& ownCheck, const std::function<void()>& set) {
    if (VantorelAccess::initAttempted(model)) return refuse(model, kClosed);
    const std::string refusal = ownCheck();
    if (!refusal.empty()) return refuse(model, refusal.c_str());
    set();
    return true;
  }
};

// Permutation and selection items: every item present and a name by the name rules.
OwnCheck listItems(const char** items, int count) {
  // Captures the pointer and the count, not the items, so the check is good only while the
  // caller's array exists; append runs it before returning.
  return [items, count] {
    if (missingArray(items, count)) return std::string(kNullArgument);
    for (int i = 0; i < count; ++i)
      if (!isValidName(items[i])) return std::string(kBadListItem);
    return std::string();
  };
}

// count arrays of size reals (tuples) or two reals (points): none read when missing.
OwnCheck realRows(const double** rows, int count, int size) {
  // The outer array is tested before any of its rows is touched. With a size of zero, null rows
  // pass as well, because no element of them is read.
  return [rows, count, size] {
    if (missingArray(rows, count)) return std::string(kNullArgument);
    for (int i = 0; i < count; ++i)
      if (missingArray(rows[i], size)) return std::string(kNullArgument);
    return std::string();
  };
}

// The field after the name of a list line: rows separated by ';', elements by ','.
template <typename Element>
void writeRows(LineWriter& line, int count, int size, const Element& element) {
  // Separators go before each row and element but the first, so none trails. Two rows of three, 1
  // 2 3 and 4 5 6, come out as "1,2,3;4,5,6". The callback must write to the same line, or the
  // separators and the elements end up apart.
  for (int i = 0; i < count; ++i) {
    if (i > 0) line.raw(";");
    for (int j = 0; j < size; ++j) {
      if (j > 0) line.raw(",");
      element(i, j);
    }
  }
}

}  // namespace

// ---- Variables and outputs -------------------------------------------------------------------

bool VantorelModel::AddContinuousVariable(const char* name, double lower, double upper) {
  // The bounds are written as given, with no test that lower is at most upper.
  // AddContinuousVariable("x", 0, 2.5) appends "continuous x 0 2.5".
  return Definition::append(*this, variableLines, name, NameUse::introduced, noOwnCheck(), [&] {
    return LineWriter("continuous").blank().text(name).blank().real(lower).blank().real(upper).str();
  });
}

bool VantorelModel::AddIntegerVariable(const char* name, double lower, double upper) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, noOwnCheck(), [&] {
    return LineWriter("integer").blank().text(name).blank().real(lower).blank().real(upper).str();
  });
}

bool VantorelModel::AddDiscreteVariable(const char* name, double lower, double upper, double step) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, noOwnCheck(), [&] {
    LineWriter line("discrete");
    line.blank().text(name).blank().real(lower).blank().real(upper).blank().real(step);
    return line.str();
  });
}

bool VantorelModel::AddBinaryVariable(const char* name) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, noOwnCheck(),
                            [&] { return LineWriter("binary").blank().text(name).str(); });
}

// The second field is a whole number of levels, not a pair of bounds: ("d", 3) gives "design d 3".
bool VantorelModel::AddDesignVariable(const char* name, int levels) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, noOwnCheck(), [&] {
    return LineWriter("design").blank().text(name).blank().integer(levels).str();
  });
}

bool VantorelModel::AddEnumerationVariable(const char* name, const double* values, int count) {
  // Only the array itself needs a check, as every double can be written. The name is tested
  // earlier, by append.
  const OwnCheck check = [values, count] {
    return missingArray(values, count) ? std::string(kNullArgument) : std::string();
  };
  return Definition::append(*this, variableLines, name, NameUse::introduced, check, [&] {
    LineWriter line("enumeration");
    line.blank().text(name);
    // Each value is a field of its own, set off by a blank: 1, 2.5 and 4 for e give "enumeration e
    // 1 2.5 4". With a count of zero the line ends after the name.
    for (int i = 0; i < count; ++i) line.blank().real6(values[i]);
    return line.str();
  });
}

namespace {

// Shared by permutations and selections, which differ in the keyword alone. The items are
// blank-separated fields, which is why listItems holds them to the name rules: a blank inside an
// item would make two of it.
std::string itemLine(const char* keyword, const char* name, const char** items, int count) {
  LineWriter line(keyword);
  line.blank().text(name);
  for (int i = 0; i < count; ++i) line.blank().text(items[i]);
  return line.str();
}

}  // namespace

bool VantorelModel::AddPermutationVariable(const char* name, const char** items, int count) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, listItems(items, count),
                            [&] { return itemLine("permutation", name, items, count); });
}

bool VantorelModel::AddSelectionVariable(const char* name, const char** items, int count) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, listItems(items, count),
                            [&] { return itemLine("selection", name, items, count); });
}

bool VantorelModel::AddTupleVariable(const char* name, const double** tuples, int count, int size) {
  return Definition::append(*this, variableLines, name, NameUse::introduced, realRows(tuples, count, size),
                            [&] {
                              LineWriter line("tuple");
                              line.blank().text(name).blank();
                              // Two tuples of two reals, 1 2 and 3 4, for t give the line "tuple t
                              // 1,2;3,4". With no tuples the line ends in the blank after the
                              // name.
                              writeRows(line, count, size, [&](int i, int j) { line.real(tuples[i][j]); });
                              return line.str();
                            });
}

bool VantorelModel::AddGeolocationVariable(const char* name, const double** points, int count) {
  // A point is a row of exactly two reals, so the size is fixed at 2 for both the check and the
  // writing; each row must have at least that many.
  return Definition::append(*this, variableLines, name, NameUse::introduced, realRows(points, count, 2), [&] {
    LineWriter line("geolocation");
    line.blank().text(name).blank();
    writeRows(line, count, 2, [&](int i, int j) { line.real(points[i][j]); });
    return line.str();
  });
}

bool VantorelModel::AddExchangeableGroup(const char* name, const char*** groups, int count, int size) {
  // Items may hold anything but a line break; a missing item ends the line there.
  const OwnCheck check = [groups, count, size] {
    if (missingArray(groups, count)) return std::string(kNullArgument);
    // All rows are tested for null before any item is read, so a missing row is reported even when
    // an earlier row holds a line break.
    for (int i = 0; i < count; ++i)
      if (missingArray(groups[i], size)) return std::string(kNullArgument);
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < size; ++j)
        if (hasLineBreak(groups[i][j])) return std::string(kLineBreak);
    return std::string();
  };
  return Definition::append(*this, variableLines, name, NameUse::introduced, check, [&] {
    LineWriter line("exchange");
    line.blank().text(name).blank();
    // A null item also drops the rows after it. The rows (a, null) and (b, c) for g give "exchange
    // g a,", as the comma was written before the cut.
    writeRows(line, count, size, [&](int i, int j) { line.text(groups[i][j]); });
    return line.str();
  });
}

// Refers to a variable and adds its line to the variables' group, so it stands after the
// variable's own line if that was added first. Repeated calls add one range each.
bool VantorelModel::AddVariableExclusiveRange(const char* name, double lower, double upper) {
  return Definition::append(*this, variableLines, name, NameUse::referred, noOwnCheck(), [&] {
    return LineWriter("exclusive").blank().text(name).blank().real(lower).blank().real(upper).str();
  });
}

bool VantorelModel::AddOutputVariable(const char* name) {
  return Definition::append(*this, outputLines, name, NameUse::introduced, noOwnCheck(),
                            [&] { return LineWriter("output").blank().text(name).str(); });
}

bool VantorelModel::AddExpressionVariable(const char* name, const char* expression) {
  // The expression is the last field and may therefore hold blanks; only a line break is refused.
  return Definition::append(*this, outputLines, name, NameUse::introduced, freeTexts({expression}), [&] {
    return LineWriter("expression").blank().text(name).blank().text(expression).str();
  });
}

// ---- Objectives, constraints and sampling ----------------------------------------------------

bool VantorelModel::AddObjective(const char* name, const char* sense, const char* expression) {
  // The sense is free text here, tested for line breaks alone; the minimize and maximize calls
  // supply MIN and MAX. AddObjective("cost", "MIN", "a + b") appends "objective cost MIN a + b".
  return Definition::append(*this, objectiveLines, name, NameUse::introduced, freeTexts({sense, expression}),
                            [&] {
                              LineWriter line("objective");
                              line.blank().text(name).blank().text(sense).blank().text(expression);
                              return line.str();
                            });
}

bool VantorelModel::AddMinimizeObjective(const char* name, const char* expression) {
  return AddObjective(name, "MIN", expression);
}

bool VantorelModel::AddMaximizeObjective(const char* name, const char* expression) {
  return AddObjective(name, "MAX", expression);
}

// Constraints have a group of their own, which Describe writes after the outputs and before the
// objectives, whatever the order of the calls.
bool VantorelModel::AddConstraint(const char* name, const char* expression) {
  return Definition::append(*this, constraintLines, name, NameUse::introduced, freeTexts({expression}), [&] {
    return LineWriter("constraint").blank().text(name).blank().text(expression).str();
  });
}

// A metric is kept among the objectives, so the objective settings that refer to it by name land
// in the same group, after it when called later. The two texts form one field joined by a
// semicolon: a and b for m give "metric m a;b".
bool VantorelModel::AddSampleMetric(const char* name, const char* first, const char* second) {
  return Definition::append(
      *this, objectiveLines, name, NameUse::introduced, freeTexts({first, second}), [&] {
        return LineWriter("metric").blank().text(name).blank().text(first).raw(";").text(second).str();
      });
}

// Adds a line of its own and leaves the objective's line unchanged; a second call for the same
// name adds another goal line and does not replace the first.
bool VantorelModel::SetObjectiveGoal(const char* name, double lower, double upper) {
  return Definition::append(*this, objectiveLines, name, NameUse::referred, noOwnCheck(), [&] {
    return LineWriter("objectivegoal").blank().text(name).blank().real(lower).blank().real(upper).str();
  });
}

bool VantorelModel::SetObjectiveConfidence(const char* name, int type, int level, double errorPercentage) {
  return Definition::append(*this, objectiveLines, name, NameUse::referred, noOwnCheck(), [&] {
    LineWriter line("objectiveconfidence");
    // The type and level are written as whole numbers and the percentage as a real: 1, 2 and 5.5
    // for cost give "objectiveconfidence cost 1 2 5.5".
    line.blank().text(name).blank().integer(type).blank().integer(level).blank().real(errorPercentage);
    return line.str();
  });
}

bool VantorelModel::SetObjectiveStatistic(const char* name, int code, double value) {
  return Definition::append(*this, objectiveLines, name, NameUse::referred, noOwnCheck(), [&] {
    return LineWriter("objectivestatistic")
        .blank()
        .text(name)
        .blank()
        .integer(code)
        .blank()
        .real(value)
        .str();
  });
}

// Same fields as SetObjectiveStatistic, but its line goes to the outputs' group, which Describe
// writes ahead of the objectives.
bool VantorelModel::SetOutputStatistic(const char* name, int code, double value) {
  return Definition::append(*this, outputLines, name, NameUse::referred, noOwnCheck(), [&] {
    return LineWriter("outputstatistic").blank().text(name).blank().integer(code).blank().real(value).str();
  });
}

// The general form that the named distributions end in. The values are written in order as
// separate fields, with no test of how many the distribution takes.
bool VantorelModel::SetSampleRDSParams(const char* name, const char* distribution, const double* values,
                                       int count) {
  const bool clean = !hasLineBreak(distribution);
  const OwnCheck check = [clean, values, count] {
    // The line break in the distribution is reported ahead of a missing array when both apply.
    if (!clean) return std::string(kLineBreak);
    return missingArray(values, count) ? std::string(kNullArgument) : std::string();
  };
  return Definition::append(*this, objectiveLines, name, NameUse::referred, check, [&] {
    LineWriter line("rdsbins");
    line.blank().text(name).blank().text(distribution);
    for (int i = 0; i < count; ++i) line.blank().real6(values[i]);
    return line.str();
  });
}

namespace {

// The parameters of a named distribution, the number of bins first (as a real).
template <std::size_t N>
bool setDistribution(VantorelModel& model, const char* name, const char* distribution, int bins,
                     const double (&parameters)[N]) {
  double values[N + 1];
  values[0] = static_cast<double>(bins);
  for (std::size_t i = 0; i < N; ++i) values[i + 1] = parameters[i];
  return model.SetSampleRDSParams(name, distribution, values, static_cast<int>(N + 1));
}

}  // namespace

bool VantorelModel::SetSampleRDSUniform(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "UNIFORM", bins, {first, second});
}

bool VantorelModel::SetSampleRDSNormal(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "NORMAL", bins, {first, second});
}

bool VantorelModel::SetSampleRDSLogNormal(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "LOGNORMAL", bins, {first, second});
}

bool VantorelModel::SetSampleRDSBeta(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "BETA", bins, {first, second});
}

bool VantorelModel::SetSampleRDSPoisson(const char* name, int bins, double first) {
  return setDistribution(*this, name, "POISSON", bins, {first});
}

bool VantorelModel::SetSampleRDSExponential(const char* name, int bins, double first) {
  return setDistribution(*this, name, "EXPONENTIAL", bins, {first});
}

bool VantorelModel::SetSampleRDSCauchy(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "CAUCHY", bins, {first, second});
}

bool VantorelModel::SetSampleRDSGamma(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "GAMMA", bins, {first, second});
}

bool VantorelModel::SetSampleRDSChiSquare(const char* name, int bins, double first) {
  return setDistribution(*this, name, "CHISQUARE", bins, {first});
}

bool VantorelModel::SetSampleRDSPareto(const char* name, int bins, double first, double second, double third,
                                       double fourth) {
  return setDistribution(*this, name, "PARETO", bins, {first, second, third, fourth});
}

bool VantorelModel::SetSampleRDST(const char* name, int bins, double first) {
  return setDistribution(*this, name, "T", bins, {first});
}

bool VantorelModel::SetSampleRDSWeibull(const char* name, int bins, double first, double second) {
  return setDistribution(*this, name, "WEIBULL", bins, {first, second});
}

// Passes the caller's values on as they are; no number of bins is put in front, unlike in the
// calls above.
bool VantorelModel::SetSampleRDSDiscrete(const char* name, const double* values, int count) {
  return SetSampleRDSParams(name, "DISCRETE", values, count);
}

// ---- Settings --------------------------------------------------------------------------------

bool VantorelModel::SetReplications(int minimum, int maximum) {
  // Only the two numbers are stored, since Describe adds the keyword: 5 and 20 become
  // "replications 5 20".
  return Definition::store(*this, noOwnCheck(), [&] {
    replicationRange = LineWriter("").integer(minimum).blank().integer(maximum).str();
  });
}

bool VantorelModel::SetReplications(int count) {
  // A fixed number is a range with equal ends, so 5 is written as "replications 5 5".
  return SetReplications(count, count);
}

bool VantorelModel::SetSampleMethod(int method) {
  // Any number is accepted, but Describe writes only positive ones, so storing 0 takes back an
  // earlier choice.
  return Definition::store(*this, noOwnCheck(), [&] { sampleMethod = method; });
}

bool VantorelModel::SetSampleVariogram(const char* variogram) {
  // A missing name is an empty one: the setting is then not written.
  return Definition::store(*this, freeTexts({variogram}),
                           [&] { variogramName = variogram ? variogram : ""; });
}

bool VantorelModel::SetSerialReplications() {
  return Definition::store(*this, noOwnCheck(), [&] { serialReplicationsLine = "serialreplications"; });
}

// The finished line is stored, not the number, so a seed of 0 counts as set and is written as
// "randomseed 0".
bool VantorelModel::SetRandomSeed(int seed) {
  return Definition::store(*this, noOwnCheck(),
                           [&] { randomSeedLine = LineWriter("randomseed").blank().integer(seed).str(); });
}

bool VantorelModel::StopOnSuccessfulMILP() {
  return Definition::store(*this, noOwnCheck(), [&] { stopMilpLine = "stopmilp"; });
}

bool VantorelModel::SetStopCycles(int cycles) {
  return Definition::store(*this, noOwnCheck(),
                           [&] { stopCyclesLine = LineWriter("stopcycles").blank().integer(cycles).str(); });
}

bool VantorelModel::SetStopImprovement(double improvement, int iterations) {
  return Definition::store(*this, noOwnCheck(), [&] {
    // The improvement keeps full precision: 0.5 and 20 give "stopimprovement 0.5 20".
    stopImprovementLine =
        LineWriter("stopimprovement").blank().real(improvement).blank().integer(iterations).str();
  });
}

bool VantorelModel::SetStopTime(int limit) {
  return Definition::store(*this, noOwnCheck(),
                           [&] { stopTimeLine = LineWriter("stoptime").blank().integer(limit).str(); });
}

// The path ends its line and may hold blanks, but a line break in it would start a new definition
// line and is refused. Nothing is opened here; the path just becomes part of the definition text.
bool VantorelModel::LogSetup(const char* path) {
  return Definition::store(*this, freeTexts({path}), [&] { logSetupPath = path ? path : ""; });
}

bool VantorelModel::LogSolutions(const char* path) {
  return Definition::store(*this, freeTexts({path}), [&] { logSolutionsPath = path ? path : ""; });
}

// Stored like the other settings and written by Describe as the very last line.
bool VantorelModel::SetParallelHint(int count) {
  return Definition::store(*this, noOwnCheck(), [&] {
    parallelHintLine = LineWriter("parallelhint").blank().integer(count).str();
  });
}
