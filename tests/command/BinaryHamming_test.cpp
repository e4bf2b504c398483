// An all-binary model driven by text through the exports: ten zero-one variables, an output f
// that the client sets to the Hamming distance of each candidate from a fixed pattern, and the
// objective "o min f". Within 300 evaluations the search reaches the pattern, and the binary
// combination methods and the single-variable population all take part.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "platform/NumberText.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"

namespace vantorel::test {
namespace {

constexpr std::array<double, 10> kPattern = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};

// The "name value" lines of a candidate reply.
double valueIn(const std::string& reply, const std::string& name) {
  for (const std::string& line : splitCommandLines(reply)) {
    const std::vector<std::string> tokens = splitCommandTokens(line);
    if (tokens.size() == 2 && tokens[0] == name) return readCommandReal(tokens[1]);
  }
  ADD_FAILURE() << "no value " << name << " in " << reply;
  return -1.0;
}

TEST(BinaryHamming, TextModelReachesThePatternWithTheBinaryMethods) {
  std::string text;
  for (std::size_t i = 0; i < kPattern.size(); ++i) text += "binary b" + std::to_string(i) + "\n";
  text += "output f\nobjective o min f\nrandomseed 5\n";
  const std::string id = takeReply(create_model(nullptr, text.c_str()));
  const std::optional<std::int32_t> modelId = parseInt32(id);
  ASSERT_TRUE(modelId.has_value()) << id;
  const std::shared_ptr<VantorelModel> model = Vantorel::registry().find(*modelId);
  ASSERT_TRUE(model);
  std::set<std::int32_t> ids;
  std::int32_t reachedAt = -1;
  for (std::int32_t k = 0; k < 300; ++k) {
    const std::string candidate = takeReply(create_solution(nullptr, id.c_str()));
    ASSERT_EQ(candidate.rfind(id + " " + formatInt(k) + "\n", 0), 0u) << candidate;
    double distance = 0.0;
    for (std::size_t i = 0; i < kPattern.size(); ++i) {
      if (valueIn(candidate, "b" + std::to_string(i)) != kPattern[i]) distance += 1.0;
    }
    const Solution& s = *model->solutions.at(static_cast<std::size_t>(k)).csol->solution;
    if (s.solutionInfo) ids.insert(s.solutionInfo->algorithm);
    const std::string reply = takeReply(
        submit_solution(nullptr, (id + " " + formatInt(k) + "\nf " + formatDouble(distance)).c_str()));
    ASSERT_EQ(reply, formatInt(k + 1));
    if (distance == 0.0 && reachedAt < 0) reachedAt = k + 1;
  }
  std::string seen;
  for (std::int32_t g : ids) seen += std::to_string(g) + " ";
  EXPECT_GE(reachedAt, 1) << seen;
  RecordProperty("evaluationsToThePattern", reachedAt);
  for (std::int32_t g : {57, 58, 59, 60, 61, 65}) EXPECT_EQ(ids.count(g), 1u) << g << " among " << seen;
  EXPECT_EQ(takeReply(delete_model(nullptr, id.c_str())), "OK");
}

}  // namespace
}  // namespace vantorel::test
