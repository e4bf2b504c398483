// A small integer model given as model-definition text and driven through the engine's
// exported commands until the engine can make no more candidates: every point of
// {0, 1, 2} x {5, 6} is handed out and evaluated exactly once, and the next request answers
// that the enumeration is complete.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

TEST(EnumerationThroughExports, SixPointsEachOnceThenTheEnumerationIsComplete) {
  const std::string id =
      takeReply(create_model(nullptr, "integer x 0 2\ninteger y 5 6\noutput f\nobjective o min f\n"));
  ASSERT_TRUE(parseInt32(id).has_value()) << id;

  std::set<std::pair<double, double>> evaluated;
  std::string reply;
  for (std::int32_t k = 0; k < 20; ++k) {
    reply = takeReply(create_solution(nullptr, id.c_str()));
    if (reply.rfind("ERROR", 0) == 0) break;
    const std::vector<std::string> lines = splitCommandLines(reply);
    ASSERT_EQ(lines.size(), 4u) << reply;
    ASSERT_EQ(lines[0], id + " " + formatInt(k)) << reply;
    const std::vector<std::string> x = splitCommandTokens(lines[2]);
    const std::vector<std::string> y = splitCommandTokens(lines[3]);
    ASSERT_EQ(x.size(), 2u) << reply;
    ASSERT_EQ(y.size(), 2u) << reply;
    ASSERT_EQ(x[0], "x");
    ASSERT_EQ(y[0], "y");
    const std::pair<double, double> point{readCommandReal(x[1]), readCommandReal(y[1])};
    EXPECT_TRUE(evaluated.insert(point).second) << "handed out twice: " << reply;
    const double f = (point.first - 1.0) * (point.first - 1.0) + (point.second - 6.0) * (point.second - 6.0);
    ASSERT_EQ(takeReply(submit_solution(nullptr, (lines[0] + "\nf " + formatDouble(f)).c_str())),
              formatInt(k + 1));
  }
  EXPECT_EQ(evaluated, (std::set<std::pair<double, double>>{{0, 5}, {0, 6}, {1, 5}, {1, 6}, {2, 5}, {2, 6}}));
  EXPECT_EQ(reply, "ERROR CANNOT CREATE; REASON = 5");
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, id.c_str())), "5");
  EXPECT_EQ(takeReply(delete_model(nullptr, id.c_str())), "OK");
}

}  // namespace
}  // namespace vantorel::test
