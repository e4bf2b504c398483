// The reader of one model-definition line. A line is cut into tokens at runs of blanks and
// tabs (an empty first token for a leading run, none for a line of blanks alone); its keyword
// is the first token upper-cased. An empty line has one empty token; a line without any token fails; a keyword the reader does
// not know is skipped without effect.
#include "command/Vantorel.h"
#include "model/CVantorelException.h"

namespace vantorel {

namespace {

std::vector<std::string> splitAtBlanksAndTabs(std::string_view line) {
  if (line.empty()) return {std::string()};
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tokens.emplace_back(line.substr(start, i - start));
    if (i >= line.size()) break;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
  }
  while (!tokens.empty() && tokens.back().empty()) tokens.pop_back();
  return tokens;
}

}  // namespace

bool Vantorel::readDefinitionLine(VantorelModel& /*model*/, const std::string& line, std::string& /*reply*/) {
  const std::vector<std::string> tokens = splitAtBlanksAndTabs(line);
  if (tokens.empty()) throw CVantorelException(-10000, "a definition line holds white space alone");
  // No keyword is known to this reader yet: every line is skipped.
  return true;
}

}  // namespace vantorel
