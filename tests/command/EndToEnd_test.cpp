// Whole optimisations driven by nothing but text through the exported functions: a worked
// example as a transcript, a full run of create/submit rounds with its repeatability and its
// dependence on the seed, and four client threads running their own models at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

std::string createModel(const std::string& text) {
  return takeReply(create_model(nullptr, text.c_str()));
}
std::string createSolution(const std::string& id) {
  return takeReply(create_solution(nullptr, id.c_str()));
}
std::string submit(const std::string& text) {
  return takeReply(submit_solution(nullptr, text.c_str()));
}

// The value of a "name value" line of a reply.
double valueOf(const std::string& reply, const std::string& name) {
  for (const std::string& line : splitCommandLines(reply)) {
    const std::vector<std::string> tokens = splitCommandTokens(line);
    if (tokens.size() == 2 && tokens[0] == name) return readCommandReal(tokens[1]);
  }
  ADD_FAILURE() << "no value " << name << " in " << reply;
  return std::nan("");
}

// The reply without its first line (the model id and solution index).
std::string withoutHeader(const std::string& reply) {
  const std::size_t at = reply.find('\n');
  return at == std::string::npos ? std::string() : reply.substr(at);
}

TEST(EndToEnd, TheWorkedExampleAsATranscript) {
  const std::string id = createModel(
      "continuous x 0 10\ncontinuous y 0 10\noutput f\nconstraint c1 x + y <= 12\nobjective cost MIN f\n"
      "randomseed 7\n");
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  // A run that has started and has not ended reports code 1.
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, id.c_str())), "1");
  // The first candidate is the middle of the bounds: iteration 1, replication 1 of 1, not
  // complete, not yet feasible, confidence met, not a suggested solution.
  EXPECT_EQ(createSolution(id), id + " 0\n1 1 1 0 0 1 0\nx 5.0\ny 5.0");
  EXPECT_EQ(submit(id + " 0\nf 25.0"), "1");
  // The second starting point is the low corner.
  const std::string second = createSolution(id);
  EXPECT_EQ(second.substr(0, second.find('\n')), id + " 1");
  EXPECT_EQ(valueOf(second, "x"), 0.0);
  EXPECT_EQ(valueOf(second, "y"), 0.0);
  // The evaluated first candidate: complete and feasible; the constraint's value is 1.0 for a
  // satisfied constraint, its left side 5 + 5 and its right side 12.
  EXPECT_EQ(takeReply(get_solution(nullptr, (id + " 0").c_str())),
            id + " 0\n1 1 1 1 1 1 0\nx 5.0\ny 5.0\nf 25.0\ncost 25.0\nc1 1.0\nc1;LHS;1 10.0\nc1;RHS;1 12.0");
  // The high corner would break the constraint: the third candidate meets it.
  const std::string third = createSolution(id);
  EXPECT_EQ(third.substr(0, third.find('\n')), id + " 2");
  EXPECT_LE(valueOf(third, "x") + valueOf(third, "y"), 12.0 + 1e-9) << third;
  // A client code above the run's own is stored; candidates still come.
  EXPECT_EQ(takeReply(set_termination_reason(nullptr, (id + " 8").c_str())), "OK");
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, id.c_str())), "8");
  const std::string fourth = createSolution(id);
  EXPECT_EQ(fourth.substr(0, fourth.find('\n')), id + " 3");
  EXPECT_EQ(takeReply(add_solution(nullptr, (id + " true\nx 3.0\ny 4.0\nf 1.0").c_str())), "OK");
  // Outside the sampling mode no metamodel predicts.
  EXPECT_EQ(takeReply(predict_solution(nullptr, (id + "\nx 1.0\ny 1.0").c_str())),
            "ERROR CVantorelException: A metamodel cannot be built after optimization\n\tat "
            "Vantorel::PredictSolution\n");
  EXPECT_EQ(takeReply(delete_model(nullptr, id.c_str())), "OK");
  EXPECT_EQ(createSolution(id), "ERROR BAD OPTIMIZATION ID");
}

const std::string kQuadratic = "continuous x 0 10\ncontinuous y 0 10\nobjective cost min (x-3)^2 + (y-4)^2\n";

// The candidate replies of rounds create/submit rounds, each submitted with its header alone
// (the objective is an expression of the variables); the model is deleted at the end unless
// kept is given.
std::vector<std::string> runRounds(const std::string& text, std::int32_t rounds,
                                   std::string* kept = nullptr) {
  const std::string id = createModel(text);
  EXPECT_TRUE(parseInt32(id).has_value()) << id;
  std::vector<std::string> candidates;
  for (std::int32_t k = 0; k < rounds; ++k) {
    const std::string candidate = createSolution(id);
    if (candidate.rfind(id + " " + formatInt(k) + "\n", 0) != 0) {
      ADD_FAILURE() << "round " << k << ": " << candidate;
      break;
    }
    candidates.push_back(withoutHeader(candidate));
    EXPECT_EQ(submit(id + " " + formatInt(k)), formatInt(k + 1));
  }
  if (kept) {
    *kept = id;
  } else {
    takeReply(delete_model(nullptr, id.c_str()));
  }
  return candidates;
}

TEST(EndToEnd, ThreeHundredRoundsByTextRepeatAndDependOnTheSeed) {
  std::string id;
  const std::vector<std::string> first = runRounds(kQuadratic + "randomseed 7\n", 300, &id);
  ASSERT_EQ(first.size(), 300u);

  // The best the client saw, computed from the candidates it was given.
  double bestSeen = INFINITY;
  for (const std::string& candidate : first) {
    const double dx = valueOf(candidate, "x") - 3.0;
    const double dy = valueOf(candidate, "y") - 4.0;
    bestSeen = std::min(bestSeen, dx * dx + dy * dy);
  }
  const std::string best = takeReply(get_best_solutions(nullptr, id.c_str()));
  ASSERT_EQ(best.rfind("--- 0\n", 0), 0u) << best;
  EXPECT_EQ(valueOf(best, "cost"), bestSeen);

  // Every evaluated solution, in the store's order (best first).
  const std::string all = takeReply(get_all_solutions(nullptr, id.c_str()));
  std::vector<std::string> blocks;
  for (const std::string& line : splitCommandLines(all)) {
    if (line.rfind("--- ", 0) == 0) {
      blocks.emplace_back();
    } else if (!blocks.empty()) {
      blocks.back() += "\n" + line;
    }
  }
  ASSERT_EQ(blocks.size(), 300u);
  std::vector<std::pair<double, double>> listed;
  std::vector<std::pair<double, double>> handedOut;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    listed.emplace_back(valueOf(blocks[k], "x"), valueOf(blocks[k], "y"));
    handedOut.emplace_back(valueOf(first[k], "x"), valueOf(first[k], "y"));
    if (k > 0) {
      EXPECT_LE(valueOf(blocks[k - 1], "cost"), valueOf(blocks[k], "cost")) << k;
    }
  }
  EXPECT_EQ(valueOf(blocks[0], "cost"), valueOf(best, "cost"));
  std::sort(listed.begin(), listed.end());
  std::sort(handedOut.begin(), handedOut.end());
  EXPECT_EQ(listed, handedOut);
  takeReply(delete_model(nullptr, id.c_str()));

  // The same model and seed in the same process: the same 300 candidates, bit for bit.
  EXPECT_EQ(runRounds(kQuadratic + "randomseed 7\n", 300), first);

  // Another seed: the starting points and the quasi-random population are the same, the
  // first candidate drawn at random differs, and so does the rest of the run.
  const std::vector<std::string> other = runRounds(kQuadratic + "randomseed 8\n", 300);
  ASSERT_EQ(other.size(), 300u);
  std::size_t firstDifference = 0;
  while (firstDifference < 300 && other[firstDifference] == first[firstDifference]) ++firstDifference;
  EXPECT_GE(firstDifference, 3u);
  EXPECT_LT(firstDifference, 300u);
  RecordProperty("firstDifference", static_cast<int>(firstDifference));
}

TEST(EndToEnd, FourClientThreadsGetTheSequencesOfTheirModelsRunAlone) {
  const std::vector<std::string> texts = {
      kQuadratic + "randomseed 1\n",
      kQuadratic + "randomseed 2\n",
      "continuous x -5 5\ncontinuous y -5 5\ncontinuous z -5 5\nobjective o min x^2 + 2*y^2 + "
      "3*z^2\nrandomseed 3\n",
      "continuous x 0 1\ninteger n 0 20\nobjective o max x * n - n^2 / 10\nrandomseed 4\n",
  };
  constexpr std::int32_t kRounds = 120;
  std::vector<std::vector<std::string>> alone;
  for (const std::string& text : texts) alone.push_back(runRounds(text, kRounds));

  std::vector<std::vector<std::string>> together(texts.size());
  {
    std::vector<std::jthread> clients;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      clients.emplace_back([&, i]() { together[i] = runRounds(texts[i], kRounds); });
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(alone[i].size(), static_cast<std::size_t>(kRounds)) << i;
    EXPECT_EQ(together[i], alone[i]) << "client " << i;
  }
}

}  // namespace
}  // namespace vantorel::test
