// The reader of one model-definition line. A line is cut into tokens at runs of blanks and
// tabs (an empty first token for a leading run, none for a line of blanks alone); its keyword
// is the first token upper-cased. An empty line has one empty token; a line without any token fails; a
// keyword the reader does not know is skipped without effect.
#include "command/CommandText.h"
#include "command/Vantorel.h"
#include "model/CVantorelException.h"

namespace vantorel {

namespace {

bool isBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

bool Vantorel::readDefinitionLine(VantorelModel& /*model*/, const std::string& line, std::string& /*reply*/) {
  const std::vector<std::string> tokens = splitAtSeparatorRuns(line, isBlankOrTab);
  if (tokens.empty()) throw CVantorelException(-10000, "a definition line holds white space alone");
  // No keyword is known to this reader yet: every line is skipped.
  return true;
}

}  // namespace vantorel
