// A model with two objectives optimised by text through the exported functions: the best
// solutions are the pattern frontier whatever the count, the same seed gives the same
// frontier, and the cycle stop rule counts frontier cycles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "generators/FrontierMultiObjective.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

const std::string kTwoObjectives =
    "continuous x 0 1\ncontinuous y 0 1\nobjective a min x\nobjective b min (1-x)^2 + y\n";

struct Point {
  double x;
  double y;
  double a;
  double b;
};

// The value of "name value" lines of one block.
double valueIn(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    const std::vector<std::string> tokens = splitCommandTokens(line);
    if (tokens.size() == 2 && tokens[0] == name) return readCommandReal(tokens[1]);
  }
  ADD_FAILURE() << "no value " << name;
  return std::nan("");
}

// The points of a list reply: blocks "--- i" followed by a solution text.
std::vector<Point> pointsOf(const std::string& reply) {
  std::vector<Point> points;
  std::vector<std::vector<std::string>> blocks;
  for (const std::string& line : splitCommandLines(reply)) {
    if (line.rfind("---", 0) == 0) {
      blocks.emplace_back();
    } else if (!blocks.empty()) {
      blocks.back().push_back(line);
    }
  }
  for (const auto& block : blocks)
    points.push_back({valueIn(block, "x"), valueIn(block, "y"), valueIn(block, "a"), valueIn(block, "b")});
  return points;
}

// Creates the model and runs rounds of create and submit (the objectives are expressions, so a
// submission is its header alone); stops early when no candidate comes. Returns the id.
std::string runRounds(const std::string& text, std::int32_t rounds, std::int32_t* done = nullptr) {
  const std::string id = takeReply(create_model(nullptr, text.c_str()));
  EXPECT_TRUE(parseInt32(id).has_value()) << id;
  std::int32_t k = 0;
  for (; k < rounds; ++k) {
    const std::string candidate = takeReply(create_solution(nullptr, id.c_str()));
    if (candidate.rfind(id + " ", 0) != 0) break;
    const std::string header = candidate.substr(0, candidate.find('\n'));
    takeReply(submit_solution(nullptr, header.c_str()));
  }
  if (done) *done = k;
  return id;
}

std::string bestSolutions(const std::string& id, const std::string& count) {
  return takeReply(get_best_solutions(nullptr, (id + " " + count).c_str()));
}

TEST(FrontierRun, BestSolutionsAreTheFrontierWhateverTheCount) {
  const std::string id = runRounds(kTwoObjectives + "randomseed 5\n", 400);
  const std::string reply = bestSolutions(id, "1");
  const std::vector<Point> frontier = pointsOf(reply);
  // The frontier is b = (1 - x)^2 at y = 0. At least five listed points lie within 0.05 of
  // it; after 400 evaluations a population point in a gap of the frontier may still stand
  // further off (seed 5: one of 117).
  std::size_t near = 0;
  for (std::size_t i = 0; i < frontier.size(); ++i) {
    const Point& p = frontier[i];
    EXPECT_EQ(p.a, p.x);
    if (p.b - (1 - p.x) * (1 - p.x) < 0.05) ++near;
    for (std::size_t j = 0; j < frontier.size(); ++j) {
      const Point& q = frontier[j];
      const bool dominates = q.a <= p.a && q.b <= p.b && (q.a < p.a || q.b < p.b);
      EXPECT_FALSE(dominates) << j << " dominates " << i;
    }
  }
  EXPECT_GE(near, 5u);
  EXPECT_GE(near * 10, frontier.size() * 9) << near << " of " << frontier.size();
  EXPECT_EQ(bestSolutions(id, "0"), reply);
  EXPECT_EQ(bestSolutions(id, "-3"), reply);
  EXPECT_EQ(takeReply(delete_model(nullptr, id.c_str())), "OK");

  const std::string again = runRounds(kTwoObjectives + "randomseed 5\n", 400);
  EXPECT_EQ(bestSolutions(again, "1"), reply);
  takeReply(delete_model(nullptr, again.c_str()));
}

TEST(FrontierRun, StopCyclesCountsFrontierCycles) {
  std::int32_t rounds = 0;
  const std::string id = runRounds(kTwoObjectives + "randomseed 5\nstopcycles 2\n", 20000, &rounds);
  EXPECT_LT(rounds, 20000);

  EXPECT_EQ(takeReply(get_termination_reason(nullptr, id.c_str())), "4");
  const std::shared_ptr<VantorelModel> model = Vantorel::registry().find(*parseInt32(id));
  ASSERT_NE(model, nullptr);
  const FrontierMultiObjective* frontier = frontierOf(model->definition());
  ASSERT_NE(frontier, nullptr);
  EXPECT_EQ(frontier->multiobjCyclesCompleted, 2);
  takeReply(delete_model(nullptr, id.c_str()));
}

}  // namespace
}  // namespace vantorel::test
