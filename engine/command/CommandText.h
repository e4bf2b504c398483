// The rules by which the commands read their request texts: the whole-text id, lines, tokens,
// integers and reals. A text that breaks a rule raises CVantorelException -10000 naming what
// was wrong; the command's catch-all reply reports it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// Lines: breaks are CR LF, LF, CR, VT, FF, U+0085, U+2028 and U+2029. Empty lines at the end
// are dropped (a text of breaks alone has no line); the empty text is one empty line.
std::vector<std::string> splitCommandLines(std::string_view text);
// The same lines as views into text (for readers that keep text alive while they read).
std::vector<std::string_view> splitCommandLineViews(std::string_view text);
// The same lines written into a list the caller keeps, whose storage serves again.
void splitCommandLineViews(std::string_view text, std::vector<std::string_view>& lines);

// The first line of a request and the text after its line break (empty when no break
// follows): the header line splitCommandLineViews(text) begins with and the text of the lines
// after it. A text of line breaks alone, which has no line, is refused as reading the first
// element of an empty list is (std::out_of_range).
struct RequestHead {
  std::string_view header;
  std::string_view body;
};
RequestHead splitRequestHead(std::string_view text);

// Reads the value line at text[pos] when it has the plain shape the interface library writes:
// a name, one blank and a value, each a run of bytes from '!' to 0x7F, then a line feed or the
// end of the text. Such a line is the next line of splitCommandLineViews, and its first two
// tokens (leadingCommandTokens) are the name and the value. On that shape the two are set as
// views into text, pos moves past the line and its line feed, and the result is true; for any
// other line nothing changes and the result is false, and the caller reads the line by the
// general rules.
bool readPlainValueLine(std::string_view text, std::size_t& pos, std::string_view& name,
                        std::string_view& value);

// readPlainValueLine and the reading of its value by readCommandReal in one step, for a line
// whose value is a plain decimal that decimal::readPlainDecimalPrefix takes: on such a line the
// name and the value are set, pos moves past the line and its line feed, and the result is true,
// as the two calls would give them; for any other line nothing changes and the result is false.
// The name is cut as readPlainValueLine cuts it, and the number's digits end the value.
bool readPlainDecimalLine(std::string_view text, std::size_t& pos, std::string_view& name, double& value);

// Tokens: split at runs of blank, tab, LF, VT, FF and CR. A leading run gives an empty first
// token, trailing empty tokens are dropped (white space alone gives none) and the empty text is
// one empty token.
std::vector<std::string> splitCommandTokens(std::string_view text);
std::vector<std::string_view> splitCommandTokenViews(std::string_view text);

// The same cut at runs of the given separator characters.
std::vector<std::string> splitAtSeparatorRuns(std::string_view text, bool (*isSeparator)(char));
std::vector<std::string_view> splitAtSeparatorRunViews(std::string_view text, bool (*isSeparator)(char));

// The first two tokens of splitCommandTokens(text) as views into text, and how many tokens
// there are, counted up to two; for readers of "name value" lines, without a list.
struct LeadingTokens {
  std::array<std::string_view, 2> token;
  std::size_t count = 0;
};
LeadingTokens leadingCommandTokens(std::string_view text);

// An optional sign and decimal digits within the 32-bit range, nothing else.
std::int32_t readCommandInt(std::string_view token);

// A real by the engine's real grammar (parseRealText).
double readCommandReal(std::string_view token);

// The token at index, or a failure naming the missing token.
const std::string& commandToken(const std::vector<std::string>& tokens, std::size_t index);
std::string_view commandToken(const std::vector<std::string_view>& tokens, std::size_t index);
std::string_view commandToken(const LeadingTokens& tokens, std::size_t index);

}  // namespace vantorel
