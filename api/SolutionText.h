// The texts the interface library exchanges with the engine about solutions: the request
// texts it writes (value lines, solution headers, flags, counts) and the reading of the
// solution texts, list replies and count replies the engine answers with. Everything here is a
// pure function of texts and values, with no engine call and no library object, so the texts
// are checked without an engine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantorel.h"

namespace vantorel::api {

// The values of a solution by exact name.
using SolutionValues = VantorelSolutionValues;

// The seven status numbers of a solution text, in the order the engine writes them; the
// defaults are those of an empty solution.
struct SolutionStatus {
  int iteration = 0;
  int replication = 0;
  int completedReplications = 0;
  bool complete = false;
  bool feasible = false;
  bool metConfidence = false;
  bool evaluated = false;
};

// What follows the header line of a solution text.
struct SolutionBody {
  SolutionStatus status;
  SolutionValues values;
};

// Blank, tab, line feed, carriage return, form feed and vertical tab.
bool isNameWhitespace(char c);
// A name a solution accepts: not null and free of the six white-space characters (';' and the
// empty name are accepted).
bool isAcceptedValueName(const char* name);

// A value as the engine reads it back: the finite ones as C's %.17g writes them in the classic
// locale (0.1 -> 0.10000000000000001, 1e20 -> 1e+20, -0.0 -> -0), whatever the process locale,
// and the non-finite ones in the engine's words "NaN", "Infinity" and "-Infinity".
std::string formatValue(double value);
// The room writeValueLine needs past the bytes of the name: the blank, the longest value text
// with the room its fixed-length copies take, and the line feed.
constexpr std::size_t kValueLineRoom = 42;
// Writes the line "name value\n" of one value at w, which has name.size() + kValueLineRoom
// bytes of room, and returns the end of the line.
char* writeValueLine(char* w, std::string_view name, double value);
// Appends the line "name value\n" of one value to out.
void appendValueLine(std::string& out, std::string_view name, double value);

// Whether the engine applies the value line of a name alike wherever the line stands among the
// value lines of a request: a name of printable ASCII bytes other than ';', not empty. The
// engine sets each value line's value on the element of that exact name (a variable or an
// output) or ignores the line, and nothing in such a line can fail, so lines of distinct such
// names set distinct elements and any order of them leaves the same solution. Any other name
// can alias another ("x" and "x;1" both set x) or fail (the empty name, a replication that is
// no number, bytes the engine cuts lines or words at), and then the order of the lines counts.
bool isOrderFreeValueName(std::string_view name);

// One line "name value\n" per value. When every name is order-free the lines follow the
// model's order of names, then the other names in the order of their bytes; otherwise the
// order of a hash map of the names filled in the order they were first set, as the values
// were always written.
std::string valueLines(const SolutionValues& values);
// Appends valueLines(values) to out.
void appendValueLines(std::string& out, const SolutionValues& values);

// The text up to the first line feed (the whole text when there is none).
std::string_view firstLine(std::string_view text);
// The text after the first line feed (empty when there is none).
std::string_view afterFirstLine(std::string_view text);
// The text up to the first blank: the model id of a solution header.
std::string_view firstWord(std::string_view header);

// Request texts. Submit and predict send the header line and the value lines; reject sends
// the header line alone; update sends the bare header; add sends the header's first word and
// the two flags; the list and copy requests send the model id and one more word.
std::string valuesRequest(std::string_view header, const SolutionValues& values);
// Writes valuesRequest(header, values) at text, which has room bytes, with a NUL after it, and
// returns text; null (with nothing meaningful at text) when the request and its NUL would not
// fit or the values' names are not all order-free, for which valuesRequest writes it.
const char* writeValuesRequest(char* text, std::size_t room, std::string_view header,
                               const SolutionValues& values);
// The room of a request written on the stack by writeValuesRequest: the header and value lines
// of a model of a few dozen short names.
constexpr std::size_t kStackRequestRoom = 2048;
std::string rejectRequest(std::string_view header);
std::string updateRequest(std::string_view header);
std::string addRequest(std::string_view header, bool evaluated, bool required, const SolutionValues& values);
std::string modelAndWordRequest(std::string_view modelId, std::string_view word);

// Reads the status line and the value pairs that follow a header line. Status items are read
// in order, each a whole decimal integer (a flag 0 or 1); the first that does not fit ends the
// reading: the items before it keep what was read, the later ones keep their values in start,
// and no values are read. Value pairs are a name (a run of non-white-space) and a number (an
// optional sign, digits with an optional decimal point and an optional exponent, or "NaN",
// "nan", "inf", "infinity" in any letter case with an optional sign); a repeated name replaces
// the earlier value; reading stops at the end of the text or at the first value that is not a
// number, keeping the pairs read before it. The values are made with the given table of names.
SolutionBody readSolutionBody(std::string_view text, const SolutionStatus& start = {},
                              std::shared_ptr<const VantorelValueNames> table = nullptr);

// A reply whose first line must be the given header (the replies to predict and update): the
// body read with start as the status to keep, or nothing when the first line differs.
std::optional<SolutionBody> readEchoedSolution(std::string_view reply, std::string_view header,
                                               const SolutionStatus& start,
                                               std::shared_ptr<const VantorelValueNames> table = nullptr);

// The outcome of a predict or update exchange: the new body, or the solution's new last error
// (the engine's error reply, or "ERROR solution id doesn't match!" when the reply names
// another solution).
struct RefreshOutcome {
  std::optional<SolutionBody> body;
  std::string error;
};
RefreshOutcome readRefreshReply(const std::string& reply, std::string_view header,
                                const SolutionStatus& current,
                                std::shared_ptr<const VantorelValueNames> table = nullptr);

// The blocks of a list reply, each a solution text headed "*": a line that contains "---"
// closes the block before it and is dropped; a block that holds nothing but its "*" line is
// left out.
std::vector<std::string> splitListReply(std::string_view reply);

// A whole text that is a decimal integer in the 32-bit range, with an optional sign.
std::optional<int> readInteger(std::string_view text);

// A count reply: the whole text decimal digits, a count within the 32-bit range.
std::optional<int> readCount(std::string_view reply);

}  // namespace vantorel::api
