// The stand-alone command loop: one engine command per line of the input, each reply printed
// with one line feed after it. Commands that carry several lines read their argument lines up
// to a line END. The loop ends at QUIT and when the input ends; input that ends inside an
// argument block drops that block without running its command.
#include "command/StandaloneLoop.h"

#include <array>
#include <istream>
#include <ostream>
#include <string_view>

#include "command/Vantorel.h"
#include "platform/AsciiText.h"
#include "platform/Utf8Text.h"
#include "search/CVantorelOptimization.h"

namespace vantorel {

std::optional<std::string> CommandLineReader::readLine() {
  std::string line;
  bool readAny = false;
  for (;;) {
    const int c = input.get();
    if (c == std::istream::traits_type::eof()) break;
    if (skipLineFeed) {
      skipLineFeed = false;
      if (c == '\n') continue;
    }
    readAny = true;
    if (c == '\n') return line;
    if (c == '\r') {
      skipLineFeed = true;
      return line;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!readAny) return std::nullopt;
  return line;
}

namespace {

// The request each command takes.
enum class Request { restOfLine, argumentLines, none };

struct LoopCommand {
  std::string_view word;
  Request request;
  std::string (*operation)(RequestText);
};

constexpr std::array<LoopCommand, 13> kLoopCommands{{
    {"CREATEMODEL", Request::argumentLines, &Vantorel::CreateModel},
    {"CREATESOLUTION", Request::restOfLine, &Vantorel::CreateSolution},
    {"SUBMITSOLUTION", Request::argumentLines, &Vantorel::SubmitSolution},
    {"REJECTSOLUTION", Request::restOfLine, &Vantorel::RejectSolution},
    {"PREDICTSOLUTION", Request::argumentLines, &Vantorel::PredictSolution},
    {"ADDSOLUTION", Request::argumentLines, &Vantorel::AddSolution},
    {"GETSOLUTION", Request::restOfLine, &Vantorel::GetSolution},
    {"GETBESTSOLUTIONS", Request::restOfLine, &Vantorel::GetBestSolution},
    {"GETALLSOLUTIONS", Request::restOfLine, &Vantorel::GetAllSolutions},
    {"ADDALLSOLUTIONS", Request::restOfLine, &Vantorel::AddAllSolutions},
    {"DELETEMODEL", Request::restOfLine, &Vantorel::DeleteModel},
    {"VERSIONINFO", Request::none, nullptr},
    {"QUIT", Request::none, nullptr},
}};

// The white space that separates the command word from the rest of its line.
bool separatesCommandWord(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes up to the blank are trimmed from argument lines; UTF-8 bytes are above it.
std::string_view trimControlAndBlank(std::string_view s) {
  const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && trimmed(s[begin])) ++begin;
  while (end > begin && trimmed(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

}  // namespace

std::optional<std::string> Vantorel::readArgs(CommandLineReader& input) {
  std::string text;
  for (;;) {
    const std::optional<std::string> line = input.readLine();
    if (!line) return std::nullopt;
    const std::string_view trimmed = trimControlAndBlank(*line);
    if (equalsIgnoreCaseAscii(trimmed, "END")) return text;
    text += trimmed;
    text += '\n';
  }
}

int Vantorel::main(std::istream& in, std::ostream& out) {
  CommandLineReader reader(in);
  for (;;) {
    const std::optional<std::string> read = reader.readLine();
    if (!read) return 0;
    const std::string line = sanitizeUtf8(*read);
    std::size_t wordEnd = 0;
    while (wordEnd < line.size() && !separatesCommandWord(line[wordEnd])) ++wordEnd;
    std::size_t restBegin = wordEnd;
    while (restBegin < line.size() && separatesCommandWord(line[restBegin])) ++restBegin;
    const std::string word = toUpperAscii(std::string_view(line).substr(0, wordEnd));
    const std::string rest = line.substr(restBegin);

    const LoopCommand* command = nullptr;
    for (const LoopCommand& candidate : kLoopCommands) {
      if (candidate.word == word) command = &candidate;
    }
    if (!command) continue;
    if (command->word == "QUIT") return 0;

    std::string reply;
    if (command->word == "VERSIONINFO") {
      reply = CVantorelOptimization::GetVersion();
    } else if (command->request == Request::argumentLines) {
      const std::optional<std::string> arguments = readArgs(reader);
      if (!arguments) return 0;
      reply = command->operation(sanitizeUtf8(*arguments));
    } else {
      reply = command->operation(rest);
    }
    if (command->word == "DELETEMODEL") reply = "OK";
    out << reply << '\n';
    out.flush();
  }
}

}  // namespace vantorel
