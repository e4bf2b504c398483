// Reading request texts.
#include "command/CommandText.h"

#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel {

std::vector<std::string> splitCommandLines(std::string_view s) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t breakLength = 0;
    if (c == '\n' || c == '\v' || c == '\f') {
      breakLength = 1;
    } else if (c == '\r') {
      breakLength = (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
    } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
      breakLength = 2;
    } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(s[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
      breakLength = 3;
    }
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

std::vector<std::string> splitCommandTokens(std::string_view s) {
  if (s.empty()) return {std::string()};
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    while (i < s.size() && !isTokenSeparator(s[i])) ++i;
    tokens.emplace_back(s.substr(start, i - start));
    if (i >= s.size()) break;
    while (i < s.size() && isTokenSeparator(s[i])) ++i;
    if (i >= s.size()) break;
  }
  while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
  return tokens;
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
