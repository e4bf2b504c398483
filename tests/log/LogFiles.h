// Helpers of the log tests: a fresh temporary folder per test, reading a whole file, and
// counting the process's open descriptors.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vantorel::test {

inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number of entries of /proc/self/fd (the listing's own descriptor included).
inline std::size_t openDescriptorCount() {
  const auto it = std::filesystem::directory_iterator("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(it, std::filesystem::directory_iterator()));
}

// A fixture with a folder of its own under the temporary directory, removed afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's names hold '/': the folder is one level under the temporary
    // directory, so that removing it leaves nothing behind.
    std::string leaf =
        "vantorel-log-" + std::to_string(::getpid()) + "-" + test.test_suite_name() + "-" + test.name();
    std::replace(leaf.begin(), leaf.end(), '/', '_');
    dir = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

}  // namespace vantorel::test
