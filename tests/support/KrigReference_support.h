// The kriging reference fixtures (tests/data/metamodel/krig_reference.txt and
// krig_system_reference.txt): its lines split
// into a keyword and the numbers that follow, and the relative comparison its values are
// checked with.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantorel::test {

struct KrigReferenceLine {
  std::string keyword;
  std::string word;  // the second token when it is not a number (a variogram kind), else empty
  std::vector<double> numbers;
};

// The lines of a fixture file under tests/data/metamodel/.
inline std::vector<KrigReferenceLine> readKrigReference(const std::string& name = "krig_reference.txt") {
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/metamodel/" + name);
  std::vector<KrigReferenceLine> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') {
      continue;
    }
    std::istringstream tokens(text);
    KrigReferenceLine line;
    tokens >> line.keyword;
    std::string token;
    while (tokens >> token) {
      double value = 0.0;
      const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
      if (error != std::errc() || end != token.data() + token.size()) {
        line.word = token;
      } else {
        line.numbers.push_back(value);
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// |actual - expected| <= tolerance * |expected| (NaN matches NaN only).
inline ::testing::AssertionResult relativelyNear(double actual, double expected, double tolerance) {
  if (std::isnan(expected) && std::isnan(actual)) {
    return ::testing::AssertionSuccess();
  }
  if (std::fabs(actual - expected) <= tolerance * std::fabs(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual << " differs from " << expected << " by more than " << tolerance << " relative";
}

}  // namespace vantorel::test
