// The solution log of a frontier run marks the members of the pattern frontier with "P".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "log/LogFiles.h"
#include "log/run/LogSolution.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

class FrontierSolutionLogTest : public LogFileTest {};

TEST_F(FrontierSolutionLogTest, PatternFrontierMembersAreMarked) {
  FrontierRunModel model;
  const auto member = model.file(1, 1, 3);
  const auto dominated = model.file(2, 2, 4);
  const auto other = model.file(3, 3, 1);
  {
    LogSolution log(model.def(), (dir / "solutions.csv").string());
    log.write(*member);
    log.write(*dominated);
    log.write(*other);
  }
  std::istringstream in(readAll(dir / "solutions.csv"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u);
  // The store's best (the first member in phase 0) carries "*" as well.
  EXPECT_EQ(lines[4].substr(0, 5), "P*,1,");
  EXPECT_EQ(lines[5].substr(0, 3), ",2,");
  EXPECT_EQ(lines[6].substr(0, 4), "P,3,");
}

}  // namespace
}  // namespace vantorel::test
