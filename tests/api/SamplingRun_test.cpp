// A sampling model through the public classes: the Branin function sampled by Sample with an
// evaluator, its predictions by Predict at held-out points compared after 10 and after 60
// evaluations, and the run's end at the requested count.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Branin_support.h"
#include "vantorel.h"

namespace {

using vantorel::test::branin;

class BraninEvaluator : public IVantorelEvaluator {
 public:
  bool operator()(VantorelSolution& solution) const override {
    return solution.SetValue("f", branin(solution.GetValue("x1"), solution.GetValue("x2")));
  }
};

// x1 in [-5, 10], x2 in [0, 15]; the metric's response is f with error 0; sampling mode 1.
void defineBranin(VantorelModel& model) {
  ASSERT_TRUE(model.AddContinuousVariable("x1", -5.0, 10.0));
  ASSERT_TRUE(model.AddContinuousVariable("x2", 0.0, 15.0));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  ASSERT_TRUE(model.AddSampleMetric("branin", "f", "0"));
  ASSERT_TRUE(model.SetSampleMethod(1));
}

// The root mean square error of the predicted response at 20 points spread over the box by a
// fixed rule, away from any sequence the engine draws from.
double predictionRmse(VantorelModel& model) {
  double sum = 0.0;
  for (int k = 0; k < 20; ++k) {
    const double x1 = -5.0 + 15.0 * std::fmod(0.137 + 0.6180339887 * k, 1.0);
    const double x2 = 15.0 * std::fmod(0.411 + 0.7548776662 * k, 1.0);
    VantorelSolution point = model.GetEmptySolution();
    EXPECT_TRUE(point.SetValue("x1", x1) && point.SetValue("x2", x2));
    EXPECT_TRUE(point.Predict()) << point.GetLastError();
    const double predicted = point.GetValue("branin@response");
    EXPECT_TRUE(std::isfinite(predicted));
    const double error = predicted - branin(x1, x2);
    sum += error * error;
  }
  return std::sqrt(sum / 20.0);
}

TEST(SamplingRun, BraninSampleOfSixtyEndsAtTheCountAndPredictsBetterThanAtTen) {
  VantorelModel model;
  defineBranin(model);
  const BraninEvaluator evaluator;
  ASSERT_TRUE(model.Sample(10, evaluator)) << model.GetLastError();
  EXPECT_EQ(model.GetTerminationReason(), 6);
  const double rmseAtTen = predictionRmse(model);
  ASSERT_TRUE(model.Sample(60, evaluator)) << model.GetLastError();
  EXPECT_EQ(model.GetNumberOfCompletedIterations(), 60);
  EXPECT_EQ(model.GetTerminationReason(), 6);
  EXPECT_LT(predictionRmse(model), rmseAtTen);
}

TEST(SamplingRun, PredictionOfAnEmptySolutionReplacesItsValues) {
  VantorelModel model;
  defineBranin(model);
  const BraninEvaluator evaluator;
  ASSERT_TRUE(model.Sample(12, evaluator)) << model.GetLastError();
  VantorelSolution point = model.GetEmptySolution();
  ASSERT_TRUE(point.SetValue("x1", 1.0) && point.SetValue("x2", 2.0) && point.SetValue("stale", 5.0));
  ASSERT_TRUE(point.Predict()) << point.GetLastError();
  EXPECT_TRUE(std::isfinite(point.GetValue("branin@response")));
  EXPECT_TRUE(std::isfinite(point.GetValue("branin@error")));
  EXPECT_TRUE(std::isnan(point.GetValue("stale")));
  // A created solution names itself by model id and index, which a prediction does not echo.
  VantorelSolution created = model.CreateSolution();
  ASSERT_TRUE(created.IsValid()) << model.GetLastError();
  EXPECT_FALSE(created.Predict());
  EXPECT_STREQ(created.GetLastError(), "ERROR solution id doesn't match!");
}

}  // namespace
