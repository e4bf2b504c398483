// Solution exchanges against the real engine on a model of two variables: rounds of created,
// submitted and rejected candidates, the completed count, the lists of best and of all
// solutions, refreshing a solution, non-finite outputs, the end of a run, additions, copies
// and the failures of each operation; and models shared by several client threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ApiModel_support.h"
#include "FloatBits_support.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

using vantorel::test::bitsOf;
using vantorel::test::rawCall;

// x continuous in [-5, 5], y integer in [0, 10], the output f, the constraint x + y <= 8 and
// the minimised objective cost = f; extra receives further definition calls (a stop rule).
void defineExchangeModel(VantorelModel& model) {
  ASSERT_TRUE(model.AddContinuousVariable("x", -5.0, 5.0));
  ASSERT_TRUE(model.AddIntegerVariable("y", 0.0, 10.0));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  ASSERT_TRUE(model.AddConstraint("c", "x + y <= 8"));
  ASSERT_TRUE(model.AddMinimizeObjective("cost", "f"));
}

// The client's evaluation: f = (x - 1)^2 + y.
double evaluate(const VantorelSolution& solution) {
  const double dx = solution.GetValue("x") - 1.0;
  return dx * dx + solution.GetValue("y");
}

// The engine's replies to a request whose first word is not a model id, and to one without
// its second word.
std::string notAnInteger(const std::string& word, const std::string& command) {
  return "ERROR CVantorelException: Internal Vantorel Error. (\"" + word +
         "\" is not an integer)\n\tat Vantorel::" + command + "\n";
}
std::string noSecondToken(const std::string& command) {
  return "ERROR CVantorelException: Internal Vantorel Error. (the request has no token 2)\n\tat Vantorel::" +
         command + "\n";
}

// Whether text is an engine failure report of the command: "ERROR ", the failure, and the
// stack line naming the command.
bool isFailureOf(const std::string& text, const std::string& command) {
  const std::string stackLine = "\n\tat Vantorel::" + command + "\n";
  return text.rfind("ERROR ", 0) == 0 && text.size() > stackLine.size() &&
         text.compare(text.size() - stackLine.size(), stackLine.size(), stackLine) == 0;
}

const std::string& idOf(const VantorelModel& model) {
  return VantorelAccess::engineModelId(model);
}

TEST(SolutionExchange, HundredRoundsEveryTwentiethRejectedRaiseTheCount) {
  VantorelModel model;
  defineExchangeModel(model);
  double bestSubmitted = std::numeric_limits<double>::infinity();
  int previous = 0;
  for (int k = 0; k < 100; ++k) {
    VantorelSolution solution = model.CreateSolution();
    ASSERT_TRUE(solution.IsValid()) << k << ": " << model.GetLastError();
    EXPECT_EQ(VantorelAccess::header(solution), idOf(model) + " " + std::to_string(k));
    EXPECT_FALSE(solution.IsEvaluated());
    EXPECT_EQ(solution.GetIteration(), k + 1);
    EXPECT_LE(solution.GetValue("x") + solution.GetValue("y"), 8.0) << k;
    int count = 0;
    if (k % 20 == 19) {
      count = solution.Reject();
    } else {
      const double f = evaluate(solution);
      ASSERT_TRUE(solution.SetValue("f", f));
      bestSubmitted = std::min(bestSubmitted, f);
      count = solution.Submit();
    }
    ASSERT_EQ(count, k + 1) << solution.GetLastError();
    EXPECT_STREQ(solution.GetLastError(), "");
    EXPECT_EQ(model.GetNumberOfCompletedIterations(), count);
    EXPECT_GE(count, previous);
    previous = count;
  }
  EXPECT_STREQ(model.GetLastError(), "");

  ASSERT_EQ(model.GetBestSolutions(1), 1);
  VantorelSolution& best = model.GetBestSolutionsAt(0);
  EXPECT_EQ(VantorelAccess::header(best), "*");
  EXPECT_TRUE(best.IsValid());
  EXPECT_FALSE(best.IsEvaluated());
  EXPECT_TRUE(best.IsFeasible());
  EXPECT_EQ(bitsOf(best.GetValue("cost")), bitsOf(bestSubmitted));
  EXPECT_EQ(bitsOf(best.GetValue("f")), bitsOf(evaluate(best)));
  EXPECT_THROW(model.GetBestSolutionsAt(1), std::out_of_range);
  EXPECT_THROW(model.GetBestSolutionsAt(-1), std::out_of_range);

  // Rejected candidates are stored as evaluated without outputs: they have no cost and list
  // after every solution with one.
  const int all = model.GetAllSolutions();
  EXPECT_EQ(all, 100);
  EXPECT_THROW(model.GetAllSolutionsAt(all), std::out_of_range);
  int withoutCost = 0;
  for (int i = 0; i < all; ++i) {
    const VantorelSolution& listed = model.GetAllSolutionsAt(i);
    EXPECT_EQ(VantorelAccess::header(listed), "*");
    if (std::isnan(listed.GetValue("cost"))) {
      ++withoutCost;
    } else {
      EXPECT_GE(listed.GetValue("cost"), bestSubmitted);
    }
  }
  EXPECT_EQ(withoutCost, 5);
  // Five best in order; the five worst are the rejected ones.
  ASSERT_EQ(model.GetBestSolutions(5), 5);
  for (int i = 1; i < 5; ++i) {
    EXPECT_LE(model.GetBestSolutionsAt(i - 1).GetValue("cost"), model.GetBestSolutionsAt(i).GetValue("cost"));
  }
  ASSERT_EQ(model.GetBestSolutions(-5), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isnan(model.GetBestSolutionsAt(i).GetValue("cost"))) << i;
  EXPECT_EQ(model.GetBestSolutions(0), 100);
  EXPECT_STREQ(model.GetLastError(), "");
}

TEST(SolutionExchange, UpdateReadsBackTheSubmittedValuesBitExactly) {
  VantorelModel model;
  defineExchangeModel(model);
  VantorelSolution solution = model.CreateSolution();
  ASSERT_TRUE(solution.IsValid()) << model.GetLastError();
  ASSERT_TRUE(solution.SetValue("x", 0.1));
  ASSERT_TRUE(solution.SetValue("y", 3.0));
  ASSERT_TRUE(solution.SetValue("f", 2.5));
  ASSERT_EQ(solution.Submit(), 1) << solution.GetLastError();
  ASSERT_TRUE(solution.Update()) << solution.GetLastError();
  EXPECT_EQ(bitsOf(solution.GetValue("x")), bitsOf(0.1));
  EXPECT_EQ(solution.GetValue("y"), 3.0);
  EXPECT_EQ(solution.GetValue("f"), 2.5);
  EXPECT_EQ(solution.GetValue("cost"), 2.5);
  EXPECT_EQ(bitsOf(solution.GetValue("c;LHS;1")), bitsOf(0.1 + 3.0));
  EXPECT_EQ(solution.GetValue("c;RHS;1"), 8.0);
  EXPECT_TRUE(solution.IsComplete());
  EXPECT_TRUE(solution.IsFeasible());
  EXPECT_STREQ(solution.GetLastError(), "");
}

TEST(SolutionExchange, NotANumberOutputIsAcceptedAndLaterValuesReadBack) {
  VantorelModel model;
  defineExchangeModel(model);
  // The engine reads the classic text of a NaN as no number, and refuses the submission.
  VantorelSolution first = model.CreateSolution();
  ASSERT_TRUE(first.IsValid()) << model.GetLastError();
  const std::string refused = rawCall(VT_submit_solution, VantorelAccess::header(first) + "\nf nan\n");
  EXPECT_EQ(refused.rfind("ERROR ", 0), 0u) << refused;

  ASSERT_TRUE(first.SetValue("f", std::numeric_limits<double>::quiet_NaN()));
  ASSERT_TRUE(first.SetValue("g", std::numeric_limits<double>::infinity()));
  ASSERT_EQ(first.Submit(), 1) << first.GetLastError();
  const double x = first.GetValue("x");
  const double y = first.GetValue("y");
  ASSERT_TRUE(first.Update()) << first.GetLastError();
  // The engine leaves the NaN output out of its reply; the values after it are all read.
  EXPECT_TRUE(std::isnan(first.GetValue("f")));
  EXPECT_EQ(bitsOf(first.GetValue("x")), bitsOf(x));
  EXPECT_EQ(first.GetValue("y"), y);
  EXPECT_EQ(first.GetValue("c"), 1.0);
  EXPECT_EQ(bitsOf(first.GetValue("c;LHS;1")), bitsOf(x + y));
  EXPECT_EQ(first.GetValue("c;RHS;1"), 8.0);

  // The run goes on after it.
  VantorelSolution second = model.CreateSolution();
  ASSERT_TRUE(second.IsValid()) << model.GetLastError();
  ASSERT_TRUE(second.SetValue("f", evaluate(second)));
  EXPECT_EQ(second.Submit(), 2) << second.GetLastError();
}

TEST(SolutionExchange, CreateSolutionAfterTheRunEndsIsInvalidWithTheReason) {
  VantorelModel model;
  defineExchangeModel(model);
  ASSERT_TRUE(model.SetStopImprovement(0.0001, 50));
  int rounds = 0;
  for (; rounds < 2000; ++rounds) {
    VantorelSolution solution = model.CreateSolution();
    if (!solution.IsValid()) {
      EXPECT_EQ(VantorelAccess::header(solution), "");
      EXPECT_EQ(solution.GetIteration(), 0);
      EXPECT_TRUE(std::isnan(solution.GetValue("x")));
      break;
    }
    ASSERT_TRUE(solution.SetValue("f", evaluate(solution)));
    ASSERT_EQ(solution.Submit(), rounds + 1) << solution.GetLastError();
  }
  ASSERT_LT(rounds, 2000);
  EXPECT_GT(rounds, 50);
  const std::string reason = rawCall(VT_get_termination_reason, idOf(model));
  EXPECT_EQ(reason, "4");
  EXPECT_EQ(std::string(model.GetLastError()), "ERROR CANNOT CREATE; REASON = " + reason);
  EXPECT_FALSE(model.CreateSolution().IsValid());
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), rounds);
}

TEST(SolutionExchange, UpdateOfAReplyNamingTheSolutionOtherwiseIsAMismatch) {
  VantorelModel model;
  defineExchangeModel(model);
  ASSERT_TRUE(model.CreateSolution().IsValid()) << model.GetLastError();
  // The engine reads the index 00 as 0 and echoes it as it writes it: "id 0".
  VantorelSolution padded(model, (idOf(model) + " 00\n7 1 1 0 0 1 0\nx 0.25").c_str());
  ASSERT_TRUE(padded.IsValid());
  EXPECT_FALSE(padded.Update());
  EXPECT_STREQ(padded.GetLastError(), "ERROR solution id doesn't match!");
  EXPECT_EQ(padded.GetIteration(), 7);
  EXPECT_EQ(padded.GetValue("x"), 0.25);
  EXPECT_TRUE(std::isnan(padded.GetValue("y")));
  // Written as the engine writes it, the same solution is refreshed.
  VantorelSolution exact(model, (idOf(model) + " 0").c_str());
  ASSERT_TRUE(exact.Update()) << exact.GetLastError();
  EXPECT_EQ(exact.GetIteration(), 1);
  EXPECT_FALSE(std::isnan(exact.GetValue("y")));
}

TEST(SolutionExchange, InterruptedModelHandsOutNothingAndAsksNothing) {
  VantorelModel model;
  defineExchangeModel(model);
  ASSERT_TRUE(model.CreateSolution().IsValid()) << model.GetLastError();
  VantorelAccess::interruptedFlag(model) = true;
  EXPECT_FALSE(model.CreateSolution().IsValid());
  EXPECT_FALSE(model.CreateSolution().IsValid());
  EXPECT_STREQ(model.GetLastError(), "");
  VantorelAccess::interruptedFlag(model) = false;
  // The engine handed out nothing meanwhile: the next candidate has index 1.
  const VantorelSolution next = model.CreateSolution();
  EXPECT_EQ(VantorelAccess::header(next), idOf(model) + " 1");
}

TEST(SolutionExchange, PredictOfACreatedSolutionFailsAndKeepsItsValues) {
  VantorelModel model;
  defineExchangeModel(model);
  VantorelSolution created = model.CreateSolution();
  ASSERT_TRUE(created.IsValid()) << model.GetLastError();
  const double x = created.GetValue("x");
  // Outside sampling the engine has no metamodel to predict with; a created solution cannot be
  // predicted either way (the engine would echo the bare model id).
  EXPECT_FALSE(created.Predict());
  EXPECT_STREQ(created.GetLastError(),
               "ERROR CVantorelException: A metamodel cannot be built after optimization\n\tat "
               "Vantorel::PredictSolution\n");
  EXPECT_EQ(bitsOf(created.GetValue("x")), bitsOf(x));
  EXPECT_EQ(created.GetIteration(), 1);
}

TEST(SolutionExchange, AddedSolutionsReachTheEngineAsTheirKind) {
  VantorelModel model;
  defineExchangeModel(model);
  VantorelSolution evaluated = model.GetEmptySolution();
  ASSERT_TRUE(evaluated.IsValid()) << model.GetLastError();
  EXPECT_EQ(VantorelAccess::header(evaluated), idOf(model));
  // Initialised by GetEmptySolution, nothing evaluated yet: the engine's lists are empty.
  EXPECT_EQ(model.GetAllSolutions(), 0);
  EXPECT_EQ(model.GetBestSolutions(1), 0);
  ASSERT_TRUE(evaluated.SetValue("x", 1.0) && evaluated.SetValue("y", 2.0) && evaluated.SetValue("f", 2.0));
  ASSERT_TRUE(evaluated.AddEvaluated()) << evaluated.GetLastError();
  VantorelSolution suggested = model.CopySolution(evaluated);
  ASSERT_TRUE(suggested.IsValid());
  EXPECT_EQ(VantorelAccess::header(suggested), idOf(model));
  ASSERT_TRUE(suggested.SetValue("x", -0.5) && suggested.SetValue("y", 4.0));
  ASSERT_TRUE(suggested.AddSuggested()) << suggested.GetLastError();
  VantorelSolution required = model.GetEmptySolution();
  ASSERT_TRUE(required.SetValue("x", 2.0) && required.SetValue("y", 1.0));
  EXPECT_TRUE(required.AddRequired()) << required.GetLastError();

  // The run takes the additions when it starts and hands them out first, in call order. The
  // evaluated one comes with the engine's evaluated flag, which the returned solution keeps.
  VantorelSolution first = model.CreateSolution();
  VantorelSolution second = model.CreateSolution();
  VantorelSolution third = model.CreateSolution();
  ASSERT_TRUE(first.IsValid() && second.IsValid() && third.IsValid()) << model.GetLastError();
  EXPECT_TRUE(first.IsEvaluated());
  EXPECT_EQ(first.GetValue("x"), 1.0);
  EXPECT_EQ(first.GetValue("y"), 2.0);
  EXPECT_FALSE(second.IsEvaluated());
  EXPECT_EQ(second.GetValue("x"), -0.5);
  EXPECT_EQ(second.GetValue("y"), 4.0);
  EXPECT_FALSE(third.IsEvaluated());
  EXPECT_EQ(third.GetValue("x"), 2.0);
  EXPECT_EQ(third.GetValue("y"), 1.0);
  // Submitted as it came, it is stored with the outputs it was added with.
  ASSERT_EQ(first.Submit(), 1) << first.GetLastError();
  ASSERT_EQ(model.GetAllSolutions(), 1);
  EXPECT_EQ(model.GetAllSolutionsAt(0).GetValue("cost"), 2.0);
  EXPECT_EQ(model.GetAllSolutionsAt(0).GetValue("x"), 1.0);

  // A listed solution names no model towards the engine: its exchanges fail.
  VantorelSolution& listed = model.GetAllSolutionsAt(0);
  EXPECT_FALSE(listed.AddEvaluated());
  EXPECT_STREQ(listed.GetLastError(), notAnInteger("*", "AddSolution").c_str());
  EXPECT_EQ(listed.Submit(), -1);
  EXPECT_STREQ(listed.GetLastError(), notAnInteger("*", "SubmitSolution").c_str());
  EXPECT_FALSE(listed.Update());
  EXPECT_STREQ(listed.GetLastError(), notAnInteger("*", "GetSolution").c_str());
  EXPECT_EQ(listed.GetValue("cost"), 2.0);
  EXPECT_STREQ(model.GetLastError(), "");
}

TEST(SolutionExchange, SubmitAndRejectOfUnknownSolutionsFailWithTheEngineReply) {
  VantorelModel model;
  defineExchangeModel(model);
  // An empty solution's header is the model id alone: no index for the engine to find.
  VantorelSolution empty = model.GetEmptySolution();
  ASSERT_TRUE(empty.IsValid());
  EXPECT_EQ(empty.Reject(), -1);
  EXPECT_STREQ(empty.GetLastError(), noSecondToken("RejectSolution").c_str());
  // A solution read with a header naming an index the model never handed out.
  VantorelSolution unknown(model, (idOf(model) + " 5\n1 1 1 0 0 1 0\nx 1.0").c_str());
  EXPECT_EQ(unknown.Submit(), -1);
  EXPECT_STREQ(unknown.GetLastError(), "ERROR BAD SOLUTION ID");
  EXPECT_EQ(unknown.Reject(), -1);
  EXPECT_STREQ(unknown.GetLastError(), "ERROR BAD SOLUTION ID");
  EXPECT_FALSE(unknown.Update());
  EXPECT_STREQ(unknown.GetLastError(), "ERROR BAD SOLUTION ID");
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 0);
}

TEST(SolutionExchange, AddAllSolutionsCopiesTheEvaluatedSolutionsOfAnotherModel) {
  VantorelModel source;
  defineExchangeModel(source);
  for (int k = 0; k < 6; ++k) {
    VantorelSolution solution = source.CreateSolution();
    ASSERT_TRUE(solution.IsValid()) << source.GetLastError();
    ASSERT_TRUE(solution.SetValue("f", evaluate(solution)));
    ASSERT_EQ(solution.Submit(), k + 1) << solution.GetLastError();
  }
  ASSERT_EQ(source.GetAllSolutions(), 6);
  std::vector<std::pair<double, double>> sourcePoints;
  for (int i = 0; i < 6; ++i) {
    sourcePoints.emplace_back(source.GetAllSolutionsAt(i).GetValue("x"),
                              source.GetAllSolutionsAt(i).GetValue("y"));
  }
  VantorelModel destination;
  defineExchangeModel(destination);
  ASSERT_TRUE(destination.AddAllSolutions(source)) << destination.GetLastError();
  // The copies come back as evaluated candidates; submitted, they are stored with their cost.
  std::vector<std::pair<double, double>> copiedPoints;
  for (int k = 0; k < 6; ++k) {
    VantorelSolution copied = destination.CreateSolution();
    ASSERT_TRUE(copied.IsValid()) << destination.GetLastError();
    EXPECT_TRUE(copied.IsEvaluated()) << k;
    copiedPoints.emplace_back(copied.GetValue("x"), copied.GetValue("y"));
    ASSERT_EQ(copied.Submit(), k + 1) << copied.GetLastError();
  }
  std::sort(sourcePoints.begin(), sourcePoints.end());
  std::sort(copiedPoints.begin(), copiedPoints.end());
  EXPECT_EQ(copiedPoints, sourcePoints);
  ASSERT_EQ(destination.GetBestSolutions(1), 1);
  ASSERT_EQ(source.GetBestSolutions(1), 1);
  EXPECT_EQ(bitsOf(destination.GetBestSolutionsAt(0).GetValue("cost")),
            bitsOf(source.GetBestSolutionsAt(0).GetValue("cost")));

  // The other model must have an engine model: an empty id reaches the engine as it is.
  VantorelModel undefined;
  EXPECT_FALSE(destination.AddAllSolutions(undefined));
  EXPECT_STREQ(destination.GetLastError(), noSecondToken("AddAllSolutions").c_str());
  EXPECT_FALSE(VantorelAccess::initAttempted(undefined));
}

TEST(SolutionExchange, ListsOfAModelNeverInitialisedAreEmptyAndAskNothing) {
  VantorelModel model;
  defineExchangeModel(model);
  EXPECT_EQ(model.GetBestSolutions(3), 0);
  EXPECT_EQ(model.GetAllSolutions(), 0);
  EXPECT_THROW(model.GetBestSolutionsAt(0), std::out_of_range);
  EXPECT_THROW(model.GetAllSolutionsAt(0), std::out_of_range);
  EXPECT_FALSE(VantorelAccess::initAttempted(model));
  EXPECT_STREQ(model.GetLastError(), "");
}

TEST(SolutionExchange, FailedInitializationGivesInvalidSolutionsAndFalse) {
  VantorelModel model;
  ASSERT_TRUE(model.AddContinuousVariable("x", 0.0, 1.0));  // no objective: the engine refuses
  VantorelSolution created = model.CreateSolution();
  EXPECT_FALSE(created.IsValid());
  // An invalid solution names no model: its exchanges reach the engine and fail there.
  EXPECT_EQ(created.Submit(), -1);
  EXPECT_TRUE(isFailureOf(created.GetLastError(), "SubmitSolution")) << created.GetLastError();
  EXPECT_FALSE(created.AddSuggested());
  EXPECT_TRUE(isFailureOf(created.GetLastError(), "AddSolution")) << created.GetLastError();
  const std::string error = model.GetLastError();
  EXPECT_EQ(error, "ERROR UNABLE TO INITIALIZE");
  EXPECT_FALSE(model.GetEmptySolution().IsValid());
  EXPECT_FALSE(model.CopySolution(created).IsValid());
  VantorelModel other;
  defineExchangeModel(other);
  ASSERT_TRUE(other.Initialize());
  EXPECT_FALSE(model.AddAllSolutions(other));
  EXPECT_EQ(model.GetLastError(), error);
  EXPECT_EQ(model.GetBestSolutions(1), 0);
}

TEST(SolutionExchange, CompletedCountIsRaisedNeverLowered) {
  const VantorelModel model;
  model.SetNumberOfCompletedIterations(12);
  model.SetNumberOfCompletedIterations(11);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 12);
  model.SetNumberOfCompletedIterations(-1);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 12);
  model.SetNumberOfCompletedIterations(13);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 13);
}

TEST(SolutionExchange, ConcurrentRaisesKeepTheLargestCount) {
  const VantorelModel model;
  std::vector<std::thread> threads;
  std::atomic<bool> fell{false};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&model, &fell, t]() {
      int seen = 0;
      for (int n = t; n < 20000; n += 8) {
        model.SetNumberOfCompletedIterations(n);
        const int now = model.GetNumberOfCompletedIterations();
        if (now < seen || now < n) fell = true;
        seen = now;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(fell.load());
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 19999);
}

TEST(SolutionExchange, FourThreadsExchangeSolutionsOfOneModel) {
  VantorelModel model;
  defineExchangeModel(model);
  ASSERT_TRUE(model.Initialize()) << model.GetLastError();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&model, &failures, t]() {
      int seen = 0;
      for (int k = 0; k < 25; ++k) {
        VantorelSolution solution = model.CreateSolution();
        if (!solution.IsValid() || !solution.SetValue("f", evaluate(solution))) {
          ++failures;
          continue;
        }
        const int count = (k + t) % 10 == 9 ? solution.Reject() : solution.Submit();
        const int modelCount = model.GetNumberOfCompletedIterations();
        if (count < 1 || modelCount < count || modelCount < seen) ++failures;
        seen = modelCount;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 100);
  EXPECT_EQ(model.GetAllSolutions(), 100);
  EXPECT_STREQ(model.GetLastError(), "");
}

}  // namespace
