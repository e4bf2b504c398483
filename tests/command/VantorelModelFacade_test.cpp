// The engine model's definition operations: the name rule across the four element maps, the
// variable kinds and groups, the objective senses and the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CommandModel.h"
#include "EngineError_support.h"
#include "command/VantorelModel.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"

namespace vantorel::test {
namespace {

using Adder = std::function<bool(VantorelModel&, const std::string&)>;

// These adders bring six definition calls to one signature, so a table can pair any two of them.
// The expression, constraint and objective texts all mention x, so a model that uses them gets an
// x first.
const Adder kContinuous = [](VantorelModel& m, const std::string& n) {
  return m.AddContinuousVariable(n, 0, 1);
};
const Adder kBinary = [](VantorelModel& m, const std::string& n) { return m.AddBinaryVariable(n); };
const Adder kOutput = [](VantorelModel& m, const std::string& n) { return m.AddOutputVariable(n); };
const Adder kExpression = [](VantorelModel& m, const std::string& n) {
  return m.AddExpressionVariable(n, "x + 1");
};
const Adder kConstraint = [](VantorelModel& m, const std::string& n) { return m.AddConstraint(n, "x <= 1"); };
const Adder kObjective = [](VantorelModel& m, const std::string& n) { return m.AddObjective(n, "MIN", "x"); };

// Each row takes the name y with one kind of element, then offers it to a second kind. The second
// call must return false rather than throw, whichever map holds the first y. Output and constraint
// are paired in both orders.
TEST(VantorelModelFacade, ANameIsTakenOnceAcrossTheFourMaps) {
  struct Case {
    const char* what;
    Adder first;
    Adder second;
  };
  const Case cases[] = {
      {"variable, variable", kContinuous, kContinuous},   {"variable, binary", kContinuous, kBinary},
      {"output, variable", kOutput, kContinuous},         {"output, expression", kOutput, kExpression},
      {"output, constraint", kOutput, kConstraint},       {"output, objective", kOutput, kObjective},
      {"variable, objective", kContinuous, kObjective},   {"constraint, output", kConstraint, kOutput},
      {"objective, constraint", kObjective, kConstraint},
  };
  for (const Case& c : cases) {
    VantorelModel model;
    // The x sits outside the pair under test, and a new model per row keeps an earlier y from
    // deciding the result.
    ASSERT_TRUE(model.AddContinuousVariable("x", 0, 1)) << c.what;
    EXPECT_TRUE(c.first(model, "y")) << c.what;
    EXPECT_FALSE(c.second(model, "y")) << c.what;
  }
}

TEST(VantorelModelFacade, NamesWithWhiteSpaceOrSemicolonsAreRefused) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // The literals are split after the last escape because a hex escape takes every hex digit that
  // follows. Written in one piece, the b would be read as part of the escape instead of as the
  // letter after the space character.
  const Case cases[] = {
      {"a\tb", false},
      {"a b", false},
      {"a\xE2\x80\xA8"
       "b",
       false},  // U+2028
      {"a\xE3\x80\x80"
       "b",
       false},  // U+3000
      {"a\xE1\x9A\x80"
       "b",
       false},  // U+1680
      {"a\xC2\xA0"
       "b",
       true},  // U+00A0
      {"a\xE2\x80\xAF"
       "b",
       true},  // U+202F
      {"x;1", false},
      {"", true},
      {"plain", true},
  };
  for (const Case& c : cases) {
    VantorelModel model;
    EXPECT_EQ(model.AddContinuousVariable(c.name, 0, 1), c.accepted) << c.name;
    // A refused name must also leave no entry behind, so the map is checked along with the return
    // value.
    EXPECT_EQ(model.inputs.contains(c.name), c.accepted) << c.name;
  }
}

// The map lookup is case-sensitive, so X passes it next to x and is stored. Only then does the
// case-insensitive clash raise -11081. The entry is not rolled back, so a caller that catches the
// error holds a model with both names.
TEST(VantorelModelFacade, ANameDifferingOnlyInCaseIsRefusedByTheRun) {
  VantorelModel model;
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 1));
  // The expected message is built from the exception class with the same code and name, so this
  // checks which error is raised without repeating its wording.
  expectEngineError([&] { model.AddContinuousVariable("X", 0, 1); }, -11081, 0,
                    CVantorelException(-11081, 0, "X").getMessage());
  EXPECT_TRUE(model.inputs.contains("x"));
  EXPECT_TRUE(model.inputs.contains("X"));
  // An output next to a variable of the same name but for case fails the same way.
  ASSERT_TRUE(model.AddContinuousVariable("y", 0, 1));
  expectEngineError([&] { model.AddOutputVariable("Y"); }, -11081, 0,
                    CVantorelException(-11081, 0, "Y").getMessage());
  EXPECT_TRUE(model.outputs.contains("Y"));
}

// Bounds of an integer variable are not rounded when it is defined: 0.5 and 9.5 come back
// unchanged. A design variable takes only a count, and 4 becomes the range 1 to 4.
TEST(VantorelModelFacade, IntegerAndDesignBoundsAreKeptAsGiven) {
  VantorelModel model;
  ASSERT_TRUE(model.AddIntegerVariable("i", 0.5, 9.5));
  ASSERT_TRUE(model.AddDesignVariable("d", 4));
  EXPECT_EQ(model.inputs.find("i")->GetLowerBound(), 0.5);
  EXPECT_EQ(model.inputs.find("i")->GetUpperBound(), 9.5);
  EXPECT_EQ(model.inputs.find("d")->GetLowerBound(), 1.0);
  EXPECT_EQ(model.inputs.find("d")->GetUpperBound(), 4.0);
}

TEST(VantorelModelFacade, APermutationGroupStopsAtARepeatedItem) {
  VantorelModel model;
  // Each item becomes a variable named group@item, entered one at a time. The first a is stored as
  // p@a before the second one fails, and it stays, which leaves one input.
  EXPECT_FALSE(model.AddPermutationVariable("p", {"a", "a"}));
  EXPECT_TRUE(model.inputs.contains("p@a"));
  EXPECT_EQ(model.inputs.size(), 1u);
  // The failed call left p@a in the first model, so the full group needs a new one.
  VantorelModel other;
  ASSERT_TRUE(other.AddPermutationVariable("p", {"a", "b", "c"}));
  std::vector<std::string> names;
  for (const auto& [name, variable] : other.inputs) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"p@a", "p@b", "p@c"}));
}

TEST(VantorelModelFacade, SelectionAndExchangeableGroups) {
  VantorelModel model;
  for (const char* n : {"a", "b", "c", "d"}) ASSERT_TRUE(model.AddContinuousVariable(n, 0, 1));
  // An existing variable serves as the selector; a new name makes a binary variable.
  EXPECT_TRUE(model.AddSelectionVariable("a", {"b"}));
  // Still four inputs: a was reused as the selector and no variable was added.
  EXPECT_EQ(model.inputs.size(), 4u);
  // The selector s is created before the unknown member is noticed, so it remains although the
  // call returns false.
  EXPECT_FALSE(model.AddSelectionVariable("s", {"b", "nothing"}));
  EXPECT_TRUE(model.inputs.contains("s"));
  // Lists of two names and one name throw instead of returning false. The failed attempt does not
  // use up g, as the next call defines a group under that name.
  expectEngineError(
      [&] {
        model.AddExchangeableGroup("g", {{"a", "b"}, {"c"}});
      },
      -11095, "Variable definitions are of unequal length.");
  EXPECT_TRUE(model.AddExchangeableGroup("g", {{"a", "b"}, {"c", "d"}}));
  EXPECT_FALSE(model.AddExchangeableGroup("g", {{"a", "nothing"}}));
}

// Existing is not enough: f is a known output and is refused just like an unknown name.
TEST(VantorelModelFacade, ExcludedRangesOnlyForDecisionVariables) {
  VantorelModel model;
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 10));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  EXPECT_TRUE(model.AddVariableExclusiveRange("x", 2, 3));
  EXPECT_FALSE(model.AddVariableExclusiveRange("f", 2, 3));
  EXPECT_FALSE(model.AddVariableExclusiveRange("nothing", 2, 3));
}

TEST(VantorelModelFacade, ObjectiveSenses) {
  struct Case {
    const char* sense;
    bool accepted;
    bool minimize;
  };
  // The sense is trimmed and compared without regard to case, but as a whole word, so MINIMIZE
  // does not pass as MIN.
  const Case cases[] = {{"MIN", true, true},  {"min", true, true},        {" Max\t", true, false},
                        {"MAX", true, false}, {"MINIMIZE", false, false}, {"", false, false}};
  for (const Case& c : cases) {
    VantorelModel model;
    // No x is defined here, yet the objective is accepted: the names in its expression need not
    // exist at this point.
    EXPECT_EQ(model.AddObjective("f", c.sense, "x"), c.accepted) << c.sense;
    if (c.accepted) {
      EXPECT_EQ(model.objectives.find("f")->isMinimize, c.minimize) << c.sense;
    }
  }
}

TEST(VantorelModelFacade, AnEmptyConstraintStaysInTheModelWhenTheRunRefusesIt) {
  VantorelModel model;
  // The constraint enters the map before its text is rejected, so the exception leaves c behind.
  EXPECT_THROW(model.AddConstraint("c", ""), CVantorelException);
  EXPECT_TRUE(model.constraints.contains("c"));
}

TEST(VantorelModelFacade, ReplicationsAndTheSampleMethod) {
  VantorelModel model;
  // A minimum above the maximum is refused, while equal values pass, zero included.
  EXPECT_FALSE(model.SetReplications(3, 2));
  EXPECT_TRUE(model.SetReplications(2, 2));
  EXPECT_TRUE(model.SetReplications(0, 0));
  struct Case {
    std::int32_t n;
    std::int32_t stored;
  };
  // The stored value is n with 0x40000000 added, plus 2 when the low seven bits of n are zero. So
  // 128, which is 0x80, ends in 0x82, while 100, which is 0x64, is kept as it is.
  for (const Case c :
       {Case{0, 0x40000002}, Case{128, 0x40000082}, Case{100, 0x40000064}, Case{1, 0x40000001}}) {
    ASSERT_TRUE(model.SetSampleMethod(c.n));
    EXPECT_EQ(model.sampleMethod, c.stored) << c.n;
  }
}

TEST(VantorelModelFacade, SampleMetricsAndTheirBins) {
  VantorelModel model;
  ASSERT_TRUE(model.AddSampleMetric("m", "x", "y"));
  EXPECT_EQ(model.objectives.find("m@response")->expression, "x");
  EXPECT_EQ(model.objectives.find("m@error")->expression, "y");
  EXPECT_FALSE(model.AddSampleMetric("m", "x", "y"));
  // The bins are keyed by the address of the response objective, so this pointer is usable only
  // while the model holds that objective.
  const CVantorelObjective* response = model.objectives.find("m@response").get();
  // The first parameter is the number of bins, and what is stored are the edges between them, one
  // fewer: 10 gives 9. A fraction is cut off, so 2.9 means 2 bins with a single edge at 0.0, and 1
  // bin has no edge. Each successful call replaces the earlier edges.
  ASSERT_TRUE(model.SetSampleRDSParams("m", "normal", {10, 0, 1}));
  EXPECT_EQ(model.RDSBins.at(response).size(), 9u);
  ASSERT_TRUE(model.SetSampleRDSParams("m", "NORMAL", {2.9, 0, 1}));
  EXPECT_EQ(model.RDSBins.at(response), std::vector<double>{0.0});
  ASSERT_TRUE(model.SetSampleRDSParams("m", "DISCRETE", {}));
  EXPECT_TRUE(model.RDSBins.at(response).empty());
  ASSERT_TRUE(model.SetSampleRDSParams("m", "UNIFORM", {1, 0, 1}));
  EXPECT_TRUE(model.RDSBins.at(response).empty());
  // Too few parameters, an unknown distribution or an unknown metric return false, but a bin count
  // of zero throws.
  EXPECT_FALSE(model.SetSampleRDSParams("m", "NORMAL", {10, 0}));
  EXPECT_FALSE(model.SetSampleRDSParams("m", "ZIPF", {10, 0, 1}));
  EXPECT_FALSE(model.SetSampleRDSParams("other", "NORMAL", {10, 0, 1}));
  EXPECT_THROW(model.SetSampleRDSParams("m", "NORMAL", {0, 0, 1}), CVantorelException);
  // The derived names follow the shared name rule too: an output called q@response is enough to
  // block the metric q.
  ASSERT_TRUE(model.AddOutputVariable("q@response"));
  EXPECT_FALSE(model.AddSampleMetric("q", "x", "y"));
}

TEST(VantorelModelFacade, GoalsAndStatisticsFindTheirElements) {
  VantorelModel model;
  ASSERT_TRUE(model.AddContinuousVariable("x", 0, 1));
  ASSERT_TRUE(model.AddOutputVariable("f"));
  ASSERT_TRUE(model.AddObjective("cost", "min", "f"));
  // Each setter searches only its own kind of element, so the output f is not found as an
  // objective, nor cost as an output below. An out-of-range value such as 1.5 throws instead.
  EXPECT_FALSE(model.SetObjectiveGoal("f", 0, 1));
  EXPECT_TRUE(model.SetObjectiveGoal("cost", 0, 1));
  EXPECT_EQ(model.objectives.find("cost")->maxGoal, 1.0);
  EXPECT_TRUE(model.SetObjectiveStatistic("cost", 3, 0.5));
  EXPECT_THROW(model.SetObjectiveStatistic("cost", 3, 1.5), CVantorelException);
  EXPECT_TRUE(model.SetOutputStatistic("f", 4, 0.0));
  EXPECT_FALSE(model.SetOutputStatistic("cost", 4, 0.0));
  EXPECT_TRUE(model.SetObjectiveConfidence("cost", 1, 2, 0.1));
  EXPECT_FALSE(model.SetObjectiveConfidence("x", 1, 2, 0.1));
}

TEST(VantorelModelFacade, ALogInAMissingDirectoryIsSilent) {
  const std::filesystem::path missing =
      std::filesystem::temp_directory_path() / "vantorel-no-such-dir" / "setup.xml";
  // The lambda is called on the spot so that both logs are set before the run starts, since
  // definitions are refused afterwards. It uses EXPECT because ASSERT cannot return from a
  // function that yields a value.
  ScriptedModel run([&] {
    auto model = makeFacadeModel();
    EXPECT_TRUE(model->LogSetup(missing.string()));
    EXPECT_TRUE(model->LogSolutions(missing.string() + ".log"));
    return model;
  }());
  EXPECT_TRUE(run.started);
  EXPECT_FALSE(std::filesystem::exists(missing));
  run.model->CleanUp();
}

TEST(VantorelModelFacade, EveryDefinitionOperationRefusesAfterInitialize) {
  auto model = std::make_shared<VantorelModel>();
  // Even a failed Initialize closes the model to further definitions.
  EXPECT_FALSE(model->Initialize());  // no objective
  const std::function<bool()> operations[] = {
      [&] { return model->AddContinuousVariable("a", 0, 1); },
      [&] { return model->AddBinaryVariable("b"); },
      [&] { return model->AddPermutationVariable("p", {"a"}); },
      [&] { return model->AddSelectionVariable("s", {}); },
      [&] { return model->AddVariableExclusiveRange("a", 0, 1); },
      [&] { return model->AddOutputVariable("o"); },
      [&] { return model->AddConstraint("c", "a <= 1"); },
      [&] { return model->AddObjective("f", "MIN", "a"); },
      [&] { return model->SetReplications(2, 3); },
      [&] { return model->SetParallelHint(4); },
      [&] { return model->SetRandomSeed(4); },
      [&] { return model->SetStopCycles(4); },
      [&] { return model->SetStopImprovement(0.1, 60); },
      [&] { return model->SetStopTime(4); },
      [&] { return model->SetSampleMethod(4); },
      [&] { return model->AddSampleMetric("m", "a", "b"); },
      [&] { return model->LogSetup("x.xml"); },
      [&] { return model->LogSolutions("x.log"); },
  };
  for (const auto& operation : operations) EXPECT_FALSE(operation());
  // The objective offered in the loop was refused, so a second attempt cannot succeed either. The
  // run-time calls still answer quietly, with zero iterations and a handle without a record.
  EXPECT_FALSE(model->Initialize());
  EXPECT_EQ(model->GetNumberOfCompletedIterations(), 0);
  EXPECT_FALSE(model->CreateSolution().hasRecord());
}

}  // namespace
}  // namespace vantorel::test
