// Reading request texts.
#include "command/CommandText.h"

#include "model/CVantorelException.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel {

std::vector<std::string> splitCommandLines(std::string_view s) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t breakLength = lineBreakLength(s, i, true);
    if (breakLength) {
      lines.push_back(std::move(current));
      current.clear();
      i += breakLength - 1;
    } else {
      current.push_back(s[i]);
    }
  }
  lines.push_back(std::move(current));
  if (s.empty()) return lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

namespace {
bool isTokenSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

std::vector<std::string> splitAtSeparatorRuns(std::string_view s, bool (*isSeparator)(char)) {
  if (s.empty()) return {std::string()};
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    while (i < s.size() && !isSeparator(s[i])) ++i;
    tokens.emplace_back(s.substr(start, i - start));
    if (i >= s.size()) break;
    while (i < s.size() && isSeparator(s[i])) ++i;
    if (i >= s.size()) break;
  }
  while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
  return tokens;
}

std::vector<std::string> splitCommandTokens(std::string_view s) {
  return splitAtSeparatorRuns(s, isTokenSeparator);
}

std::int32_t readCommandInt(std::string_view token) {
  const auto v = parseInt32(token);
  if (!v) throw CVantorelException(-10000, "\"" + std::string(token) + "\" is not an integer");
  return *v;
}

double readCommandReal(std::string_view token) {
  const auto v = parseRealText(token);
  if (!v) throw CVantorelException(-10000, "\"" + std::string(token) + "\" is not a number");
  return *v;
}

const std::string& commandToken(const std::vector<std::string>& tokens, std::size_t index) {
  if (index >= tokens.size()) {
    throw CVantorelException(-10000, "the request has no token " + std::to_string(index + 1));
  }
  return tokens[index];
}

}  // namespace vantorel
