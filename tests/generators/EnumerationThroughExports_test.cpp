// A small integer model driven through the engine's exported commands until the engine can make
// no more candidates: every point of {0, 1, 2} x {5, 6} is handed out and evaluated exactly
// once, and the next request answers that the enumeration is complete.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

TEST(EnumerationThroughExports, SixPointsEachOnceThenTheEnumerationIsComplete) {
  auto model = std::make_shared<VantorelModel>();
  ASSERT_TRUE(model->AddIntegerVariable("x", 0.0, 2.0));
  ASSERT_TRUE(model->AddIntegerVariable("y", 5.0, 6.0));
  model->AddOutputVariable("f");
  model->AddObjective("o", "min", "f");
  ASSERT_TRUE(model->Initialize());
  const std::string idText = formatInt(Vantorel::registry().registerModel(model));

  std::set<std::pair<double, double>> evaluated;
  std::string reply;
  for (std::int32_t k = 0; k < 20; ++k) {
    reply = takeReply(create_solution(nullptr, idText.c_str()));
    if (reply.rfind("ERROR", 0) == 0) break;
    const std::vector<std::string> lines = splitCommandLines(reply);
    ASSERT_EQ(lines.size(), 4u) << reply;
    const std::vector<std::string> x = splitCommandTokens(lines[2]);
    const std::vector<std::string> y = splitCommandTokens(lines[3]);
    ASSERT_EQ(x.size(), 2u) << reply;
    ASSERT_EQ(y.size(), 2u) << reply;
    const std::pair<double, double> point{readCommandReal(x[1]), readCommandReal(y[1])};
    EXPECT_TRUE(evaluated.insert(point).second) << "handed out twice: " << reply;
    const double f = (point.first - 1.0) * (point.first - 1.0) + (point.second - 6.0) * (point.second - 6.0);
    const std::string submit =
        splitCommandTokens(lines[0])[0] + " " + splitCommandTokens(lines[0])[1] + "\nf " + formatDouble(f);
    ASSERT_EQ(takeReply(submit_solution(nullptr, submit.c_str())), formatInt(k + 1));
  }
  EXPECT_EQ(evaluated, (std::set<std::pair<double, double>>{{0, 5}, {0, 6}, {1, 5}, {1, 6}, {2, 5}, {2, 6}}));
  EXPECT_EQ(reply, "ERROR CANNOT CREATE; REASON = 5");
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, idText.c_str())), "5");
  takeReply(delete_model(nullptr, idText.c_str()));
}

}  // namespace
}  // namespace vantorel::test
