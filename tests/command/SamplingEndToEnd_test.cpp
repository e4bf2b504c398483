// Sampling runs driven by nothing but text through the exported functions: a model with a
// "metric" and a "sample" line over the Branin function, evaluated by the client round by
// round, its predictions at held-out points compared after 10 and after 60 evaluations; the
// same run with background rebuilding; and the deletion of a model while a rebuild runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Branin_support.h"
#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/EngineExports.h"
#include "command/Vantorel.h"
#include "command/VantorelModel.h"
#include "generators/KrigSamplingFactory.h"
#include "generators/KrigSamplingGenerator.h"
#include "metamodel/CVantorelKrigCoEvaluator.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "platform/NumberText.h"
#include "search/VantorelDefinition.h"

namespace vantorel::test {
namespace {

// Branin over x1 in [-5, 10], x2 in [0, 15]: the client reports f, the metric's response is
// f and its error 0; the sampling line's word follows.
std::string braninModel(std::int32_t sampleWord) {
  return "continuous x1 -5 10\ncontinuous x2 0 15\noutput f\nmetric branin f;0\nsample " +
         formatInt(sampleWord) + "\n";
}

// The value of a "name value" line of a reply; NaN when there is none.
double valueOf(const std::string& reply, const std::string& name) {
  for (const std::string& line : splitCommandLines(reply)) {
    const std::vector<std::string> tokens = splitCommandTokens(line);
    if (tokens.size() == 2 && tokens[0] == name) return readCommandReal(tokens[1]);
  }
  return std::nan("");
}

std::string call(char* (*command)(graal_isolatethread_t*, const char*), const std::string& text) {
  return takeReply(command(nullptr, text.c_str()));
}

// One round: a candidate, evaluated by the client and submitted; false when no candidate came.
bool evaluateOne(const std::string& id) {
  const std::string candidate = call(create_solution, id);
  const std::string header = candidate.substr(0, candidate.find('\n'));
  if (header.rfind(id + " ", 0) != 0) {
    ADD_FAILURE() << candidate;
    return false;
  }
  const double f = branin(valueOf(candidate, "x1"), valueOf(candidate, "x2"));
  const std::string reply = call(submit_solution, header + "\nf " + formatDouble(f));
  EXPECT_TRUE(parseInt32(reply).has_value()) << reply;
  return true;
}

// 20 held-out points spread over the box by a fixed rule, away from any sequence the engine
// draws from.
std::vector<std::vector<double>> heldOutPoints() {
  std::vector<std::vector<double>> points;
  for (std::int32_t k = 0; k < 20; ++k) {
    const double u = std::fmod(0.137 + 0.6180339887 * k, 1.0);
    const double v = std::fmod(0.411 + 0.7548776662 * k, 1.0);
    points.push_back({-5.0 + 15.0 * u, 15.0 * v});
  }
  return points;
}

// The root mean square error of the model's predictions of the response at the points.
double predictionRmse(const std::string& id) {
  double sum = 0.0;
  const std::vector<std::vector<double>> points = heldOutPoints();
  for (const auto& p : points) {
    const std::string reply =
        call(predict_solution, id + "\nx1 " + formatDouble(p[0]) + "\nx2 " + formatDouble(p[1]));
    const double predicted = valueOf(reply, "branin@response");
    EXPECT_TRUE(std::isfinite(predicted)) << reply;
    const double error = predicted - branin(p[0], p[1]);
    sum += error * error;
  }
  return std::sqrt(sum / static_cast<double>(points.size()));
}

TEST(SamplingEndToEnd, BraninRunOfSixtyEndsAtTheLimitAndPredictsBetterThanAtTen) {
  const std::string id = call(create_model, braninModel(1));
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  for (std::int32_t k = 0; k < 10; ++k) ASSERT_TRUE(evaluateOne(id));
  const double rmseAtTen = predictionRmse(id);
  for (std::int32_t k = 10; k < 60; ++k) ASSERT_TRUE(evaluateOne(id));
  const double rmseAtSixty = predictionRmse(id);
  EXPECT_LT(rmseAtSixty, rmseAtTen);
  // The sampling has not ended by itself: the client's iteration limit is stored.
  EXPECT_EQ(call(get_termination_reason, id), "1");
  EXPECT_EQ(call(set_termination_reason, id + " 6"), "OK");
  EXPECT_EQ(call(get_termination_reason, id), "6");
  // The predictions answer the response and its standard error.
  const std::string reply = call(predict_solution, id + "\nx1 1.0\nx2 2.0");
  EXPECT_TRUE(std::isfinite(valueOf(reply, "branin@error"))) << reply;
  EXPECT_EQ(call(delete_model, id), "OK");
}

// Background rebuilding (bit 0x08000000 of the sampling line) with mode 1.
constexpr std::int32_t kBackgroundModeOne = 0x08000001;

// The main co-evaluator of the model's first kriging evaluator, whose worker rebuilds its
// systems in the background.
CVantorelKrigCoEvaluator& rebuildingCoEvaluator(const std::string& id) {
  const std::shared_ptr<VantorelModel> model = Vantorel::registry().find(*parseInt32(id));
  auto& factory = dynamic_cast<KrigSamplingFactory&>(*model->definition().solutionFactory);
  return factory.primaryGenerator->evaluator.at(0)->getMainEvaluator();
}

TEST(SamplingEndToEnd, BraninRunWithBackgroundRebuildingReachesTheLimit) {
  const std::string id = call(create_model, braninModel(kBackgroundModeOne));
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  CVantorelKrigCoEvaluator& coEvaluator = rebuildingCoEvaluator(id);
  double rmseAtTen = 0.0;
  for (std::int32_t k = 0; k < 60; ++k) {
    ASSERT_TRUE(evaluateOne(id));
    // Predictions while a worker rebuilds answer from the last published systems.
    if (k % 10 == 4) {
      EXPECT_TRUE(std::isfinite(predictionRmse(id)));
    }
    if (k == 9) {
      coEvaluator.waitForWorker();
      rmseAtTen = predictionRmse(id);
    }
  }
  // Every step requested a rebuild; the workers built and published the systems.
  coEvaluator.waitForWorker();
  EXPECT_GE(coEvaluator.workersStarted(), 1u);
  EXPECT_GE(coEvaluator.buildsCompleted(), 1u);
  EXPECT_LT(predictionRmse(id), rmseAtTen);
  EXPECT_EQ(call(get_termination_reason, id), "1");
  EXPECT_EQ(call(set_termination_reason, id + " 6"), "OK");
  EXPECT_EQ(call(get_termination_reason, id), "6");
  EXPECT_EQ(call(delete_model, id), "OK");
}

TEST(SamplingEndToEnd, DeletingAModelWhileItsKrigingRebuildsJoinsTheWorker) {
  const std::string id = call(create_model, braninModel(kBackgroundModeOne));
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  for (std::int32_t k = 0; k < 40; ++k) ASSERT_TRUE(evaluateOne(id));
  // The next worker lingers before it ends, so the model goes while it runs.
  CVantorelKrigCoEvaluator& coEvaluator = rebuildingCoEvaluator(id);
  coEvaluator.waitForWorker();
  coEvaluator.setExitWindowHook([]() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  // The step of this candidate requests a rebuild over 40 points.
  const std::string candidate = call(create_solution, id);
  EXPECT_EQ(candidate.rfind(id + " 40\n", 0), 0u) << candidate;
  EXPECT_TRUE(coEvaluator.isUpdateRunning());
  EXPECT_EQ(call(delete_model, id), "OK");
  EXPECT_EQ(call(create_solution, id), "ERROR BAD OPTIMIZATION ID");
}

TEST(SamplingEndToEnd, RejectedCandidateIsNeverProposedAgain) {
  const std::string id = call(create_model, braninModel(1));
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  for (std::int32_t k = 0; k < 5; ++k) ASSERT_TRUE(evaluateOne(id));
  const std::string rejected = call(create_solution, id);
  ASSERT_EQ(rejected.rfind(id + " 5\n", 0), 0u) << rejected;
  EXPECT_TRUE(parseInt32(call(reject_solution, id + " 5")).has_value());
  const std::string point = rejected.substr(rejected.find('\n', rejected.find('\n') + 1));
  for (std::int32_t k = 0; k < 20; ++k) {
    const std::string candidate = call(create_solution, id);
    const std::size_t header = candidate.find('\n');
    ASSERT_NE(header, std::string::npos) << candidate;
    EXPECT_NE(candidate.substr(candidate.find('\n', header + 1)), point);
    const double f = branin(valueOf(candidate, "x1"), valueOf(candidate, "x2"));
    EXPECT_TRUE(parseInt32(call(submit_solution, candidate.substr(0, header) + "\nf " + formatDouble(f)))
                    .has_value());
  }
  EXPECT_EQ(call(get_termination_reason, id), "1");
  EXPECT_EQ(call(delete_model, id), "OK");
}

// A replicated sampling run of 45 hand-outs: every point is handed out twice (the heat-map
// minimum; the last one may be waiting for its second), some a third time, none more often
// than the maximum.
void expectReplicatedRun(const std::string& text) {
  const std::string id = call(create_model, text);
  ASSERT_TRUE(parseInt32(id).has_value()) << id;
  std::map<std::string, std::int32_t> handedOut;
  for (std::int32_t k = 0; k < 45; ++k) {
    const std::string candidate = call(create_solution, id);
    const std::size_t header = candidate.find('\n');
    ASSERT_NE(header, std::string::npos) << candidate;
    const std::size_t status = candidate.find('\n', header + 1);
    handedOut[candidate.substr(status)] += 1;
    const double f = branin(valueOf(candidate, "x1"), valueOf(candidate, "x2"));
    ASSERT_TRUE(parseInt32(call(submit_solution, candidate.substr(0, header) + "\nf " + formatDouble(f)))
                    .has_value());
  }
  std::int32_t once = 0;
  std::int32_t thrice = 0;
  for (const auto& [point, count] : handedOut) {
    EXPECT_LE(count, 3) << point;
    if (count == 1) ++once;
    if (count == 3) ++thrice;
  }
  EXPECT_LE(once, 1);
  EXPECT_GE(thrice, 1);
  EXPECT_EQ(call(get_termination_reason, id), "1");
  EXPECT_EQ(call(delete_model, id), "OK");
}

TEST(SamplingEndToEnd, ReplicatedSamplingRunRepeatsPointsUpToTheMaximum) {
  for (const std::string serial : {"", "serialreplications\n"}) {
    SCOPED_TRACE(serial);
    expectReplicatedRun(braninModel(1) + "replications 2 3\n" + serial);
  }
}

TEST(SamplingEndToEnd, VariogramLineReachesEveryEvaluatorNoLineNoVariogram) {
  for (const bool named : {true, false}) {
    const std::string id = call(create_model, braninModel(1) + (named ? "variogram GAUSSIAN\n" : ""));
    ASSERT_TRUE(parseInt32(id).has_value()) << id;
    // The model starts with its first request.
    EXPECT_EQ(call(create_solution, id).rfind(id + " 0\n", 0), 0u);
    const std::shared_ptr<VantorelModel> model = Vantorel::registry().find(*parseInt32(id));
    const auto& factory = dynamic_cast<KrigSamplingFactory&>(*model->definition().solutionFactory);
    const auto& useVariogram = factory.primaryGenerator->evaluator.at(0)->getKrigFactory()->useVariogram;
    EXPECT_EQ(useVariogram, named ? std::optional<std::string>("GAUSSIAN") : std::nullopt);
    EXPECT_EQ(call(delete_model, id), "OK");
  }
}

}  // namespace
}  // namespace vantorel::test
