// Helpers of the numerical tests: running a computation under a time limit, and reading the
// reference fixtures (lines of a tag followed by numbers in shortest round-trip text).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

namespace vantorel::test {

// Runs work on its own thread and waits at most `seconds`. Returns the exception the work
// raised (empty when it returned). A computation that does not end in time cannot be stopped,
// so the whole test program ends at once with a failure message instead of hanging the suite.
// A computation that ends is joined before its result is read: the thread is done with the
// exception it hands over (and with everything it captured) before the caller looks at it.
inline std::exception_ptr runWithin(double seconds, std::function<void()> work) {
  auto done = std::make_shared<std::promise<std::exception_ptr>>();
  std::future<std::exception_ptr> result = done->get_future();
  std::thread worker([done, work = std::move(work)] {
    try {
      work();
      done->set_value(nullptr);
    } catch (...) {
      done->set_value(std::current_exception());
    }
  });
  if (result.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
    std::fprintf(stderr, "computation did not end within %g seconds\n", seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }
  worker.join();
  return result.get();
}

// One block of a fixture: the tag of its header line, its header words, and its tagged lines.
struct FixtureCase {
  std::vector<std::string> header;
  std::map<std::string, std::vector<double>> values;
};

// Reads a fixture: a line "case ..." opens a case; every other non-empty line is a tag followed
// by numbers. Lines starting with '#' are comments.
inline std::vector<FixtureCase> readFixture(const std::string& relativePath) {
  const std::string path = std::string(VANTOREL_TEST_DATA_DIR) + "/" + relativePath;
  std::ifstream in(path);
  std::vector<FixtureCase> cases;
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return cases;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> words = splitWhitespace(line);
    if (words.empty()) continue;
    if (words[0] == "case") {
      cases.push_back(FixtureCase{words, {}});
      continue;
    }
    if (cases.empty()) continue;
    std::vector<double>& numbers = cases.back().values[words[0]];
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::optional<double> v = parseDouble(words[i]);
      if (!v) ADD_FAILURE() << "bad number " << words[i] << " in " << path;
      numbers.push_back(v.value_or(0.0));
    }
  }
  return cases;
}

}  // namespace vantorel::test
