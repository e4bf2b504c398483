// The line reader of the stand-alone command loop: it hands out the lines of an input stream
// without their line breaks (LF, CR LF or CR) and tells when the input has ended.
//
// Threads: a reader belongs to the one thread of the loop that owns it; it has no lock.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace vantorel {

class CommandLineReader {
 public:
  explicit CommandLineReader(std::istream& input) : input(input) {}

  // The next line without its break; nothing once the input has ended. A last line without a
  // break is still a line. A CR followed by LF is one break: the LF is skipped when the next
  // line is read, so that a terminal never waits for a character after a CR.
  std::optional<std::string> readLine();

 private:
  std::istream& input;
  bool skipLineFeed = false;
};

}  // namespace vantorel
