// The solution object: reading a solution text, copies and re-headed copies, values by name,
// validity, and the splitting of a list reply into listed solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ApiModel_support.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

const char* const kCreatedText = "3 0\n5 1 1 1 1 1 0\nx 1.5\ny -2";

// A solution of a model that is not initialised has no table of names and keeps every value
// under its text: for 0 to 30 names every name set is found with its value, and names that are
// not set (prefixes and extensions of set ones, the empty name, another case) are not.
TEST(VantorelSolution, ValuesWithoutATableOfNamesAreFoundByTheirText) {
  const VantorelModel model;
  for (int size = 0; size <= 30; ++size) {
    VantorelSolution solution(model, "3 0\n5 1 1 1 1 1 0");
    for (int i = 0; i < size; ++i) ASSERT_TRUE(solution.SetValue(("x" + std::to_string(i)).c_str(), i + 0.5));
    for (int i = 0; i < size; ++i) EXPECT_EQ(solution.GetValue(("x" + std::to_string(i)).c_str()), i + 0.5);
    for (const char* absent : {"x", "", "X0", "x0;cw", "x30", "y"}) {
      EXPECT_TRUE(std::isnan(solution.GetValue(absent))) << size << " " << absent;
    }
  }
}

TEST(VantorelSolution, ReaderFillsHeaderStatusAndValues) {
  const VantorelModel model;
  const VantorelSolution solution(model, kCreatedText);
  EXPECT_EQ(VantorelAccess::header(solution), "3 0");
  EXPECT_EQ(solution.GetIteration(), 5);
  EXPECT_EQ(solution.GetReplication(), 1);
  EXPECT_EQ(solution.GetNumberOfCompletedReplications(), 1);
  EXPECT_TRUE(solution.IsComplete());
  EXPECT_TRUE(solution.IsFeasible());
  EXPECT_TRUE(solution.HasMetConfidence());
  EXPECT_FALSE(solution.IsEvaluated());
  EXPECT_EQ(solution.GetValue("x"), 1.5);
  EXPECT_EQ(solution["y"], -2.0);
  EXPECT_TRUE(std::isnan(solution.GetValue("z")));
  EXPECT_TRUE(std::isnan(solution.GetValue("x;cw")));
  EXPECT_TRUE(std::isnan(solution.GetValue(nullptr)));
  EXPECT_STREQ(solution.GetLastError(), "");

  const VantorelSolution fromNull(model, static_cast<const char*>(nullptr));
  EXPECT_EQ(VantorelAccess::header(fromNull), "");
  EXPECT_EQ(fromNull.GetIteration(), 0);
  EXPECT_FALSE(fromNull.IsValid());
}

TEST(VantorelSolution, CopiesReportNotEvaluatedAndKeepEverythingElse) {
  VantorelModel model;
  VantorelModel other;
  VantorelSolution evaluated(model, "3 0\n-1 2 1 0 1 0 1\nx 1.5\nf NaN");
  ASSERT_TRUE(evaluated.IsEvaluated());
  ASSERT_FALSE(evaluated.SetValue("a b", 1.0));
  for (const VantorelSolution& copy : {VantorelSolution(evaluated), VantorelSolution(other, evaluated)}) {
    EXPECT_FALSE(copy.IsEvaluated());
    EXPECT_STREQ(copy.GetLastError(), "");
    EXPECT_EQ(copy.GetIteration(), -1);
    EXPECT_EQ(copy.GetReplication(), 2);
    EXPECT_EQ(copy.GetNumberOfCompletedReplications(), 1);
    EXPECT_FALSE(copy.IsComplete());
    EXPECT_TRUE(copy.IsFeasible());
    EXPECT_FALSE(copy.HasMetConfidence());
    EXPECT_EQ(copy.GetValue("x"), 1.5);
    EXPECT_TRUE(std::isnan(copy.GetValue("f")));
  }
  EXPECT_EQ(VantorelAccess::header(VantorelSolution(evaluated)), "3 0");
  // The re-headed copy takes the other model's id, empty while it has none.
  EXPECT_EQ(VantorelAccess::header(VantorelSolution(other, evaluated)), "");
  // Copies are independent.
  VantorelSolution copy(evaluated);
  ASSERT_TRUE(copy.SetValue("x", 9.0));
  EXPECT_EQ(evaluated.GetValue("x"), 1.5);
}

TEST(VantorelSolution, WritingSubscriptInsertsZeroAndThrowsForWhiteSpace) {
  const VantorelModel model;
  VantorelSolution solution(model, kCreatedText);
  double& z = solution["z"];
  EXPECT_EQ(solution.GetValue("z"), 0.0);
  z = 4.25;
  EXPECT_EQ(solution.GetValue("z"), 4.25);
  solution["x"] = 7.0;
  EXPECT_EQ(solution.GetValue("x"), 7.0);
  for (const char* name :
       {"a b", "a\tb", "a\nb", "a\rb", "a\fb", "a\vb", static_cast<const char*>(nullptr)}) {
    try {
      solution[name] = 1.0;
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& failure) {
      EXPECT_STREQ(failure.what(), "ERROR name cannot contain whitespace");
    }
    EXPECT_STREQ(solution.GetLastError(), "ERROR name cannot contain whitespace");
  }
  EXPECT_TRUE(std::isnan(solution.GetValue("a b")));
  EXPECT_TRUE(std::isnan(solution.GetValue("a")));
}

TEST(VantorelSolution, SetValueRefusesWhiteSpaceAndAcceptsEmptyAndSemicolonNames) {
  const VantorelModel model;
  VantorelSolution solution(model);
  EXPECT_FALSE(solution.SetValue("a b", 1.0));
  EXPECT_STREQ(solution.GetLastError(), "ERROR name cannot contain whitespace");
  EXPECT_FALSE(solution.SetValue(nullptr, 1.0));
  EXPECT_TRUE(std::isnan(solution.GetValue("a b")));
  EXPECT_TRUE(solution.SetValue("", 2.0));
  EXPECT_TRUE(solution.SetValue("a;b", 3.0));
  EXPECT_TRUE(solution.SetValue("a;b", 4.0));
  EXPECT_EQ(solution.GetValue(""), 2.0);
  EXPECT_EQ(solution.GetValue("a;b"), 4.0);
  // A success leaves the last error as it was.
  EXPECT_STREQ(solution.GetLastError(), "ERROR name cannot contain whitespace");
}

TEST(VantorelSolution, ValidityNeedsTheModelsEngineIdAndAHeader) {
  VantorelModel model;
  ASSERT_TRUE(vantorel::test::defineTwoVariableModel(model));
  const VantorelSolution headed(model, kCreatedText);
  const VantorelSolution early(model);
  EXPECT_FALSE(headed.IsValid());
  EXPECT_FALSE(early.IsValid());
  EXPECT_EQ(VantorelAccess::header(early), "");
  ASSERT_TRUE(model.Initialize()) << model.GetLastError();
  // Built before the model had an id: the empty header stays.
  EXPECT_FALSE(early.IsValid());
  EXPECT_FALSE(static_cast<bool>(early));
  EXPECT_TRUE(headed.IsValid());
  const VantorelSolution empty(model);
  EXPECT_TRUE(empty.IsValid());
  EXPECT_TRUE(static_cast<bool>(empty));
  EXPECT_EQ(VantorelAccess::header(empty), VantorelAccess::engineModelId(model));
  EXPECT_FALSE(VantorelSolution(model, "").IsValid());
}

TEST(VantorelSolution, ParseSolGivesListedSolutionsHeadedStarAndNotEvaluated) {
  const VantorelModel model;
  EXPECT_TRUE(model.ParseSol("").empty());
  const std::vector<VantorelSolution> listed =
      model.ParseSol("--- 0\n1 1 1 1 1 1 1\na 1.0\n--- 1\n2 1 1 1 1 1 1\na 2.0");
  ASSERT_EQ(listed.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(VantorelAccess::header(listed[k]), "*");
    EXPECT_EQ(listed[k].GetIteration(), static_cast<int>(k) + 1);
    EXPECT_EQ(listed[k].GetValue("a"), static_cast<double>(k) + 1.0);
    EXPECT_TRUE(listed[k].IsComplete());
    EXPECT_FALSE(listed[k].IsEvaluated());
  }
  // A value line whose name holds "---" closes its block: what follows starts a new one.
  const std::vector<VantorelSolution> cut = model.ParseSol("--- 0\n1 1 1 1 1 1 0\na 1.0\nb---c 2.0\nd 3.0");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].GetValue("a"), 1.0);
  EXPECT_TRUE(std::isnan(cut[0].GetValue("d")));
  EXPECT_EQ(VantorelAccess::header(cut[1]), "*");
  EXPECT_EQ(cut[1].GetIteration(), 0);
  EXPECT_TRUE(std::isnan(cut[1].GetValue("d")));
}

}  // namespace
