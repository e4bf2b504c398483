// The model registry and the commands that name models.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CommandModel.h"
#include "EngineError_support.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

TEST(ModelRegistry, IdsCountUpAndAreNeverReused) {
  ModelRegistry registry;
  EXPECT_EQ(registry.registerModel(makeFacadeModel()), 0);
  EXPECT_EQ(registry.registerModel(makeFacadeModel()), 1);
  // Removing hands the model back, and a second removal of the same id, at the end of the test,
  // gives null. In between, the freed 0 is not given out again: the next model gets 2.
  EXPECT_NE(registry.remove(0), nullptr);
  EXPECT_EQ(registry.find(0), nullptr);
  EXPECT_EQ(registry.registerModel(makeFacadeModel()), 2);
  EXPECT_EQ(registry.remove(0), nullptr);
}

TEST(ModelRegistry, NoIdIsHandedOutPastTheLargest) {
  // The argument is the first id to hand out, which puts the registry one step from its end
  // without registering two billion models.
  ModelRegistry registry(2147483647);
  EXPECT_EQ(registry.registerModel(makeFacadeModel()), 2147483647);
  expectEngineError([&] { registry.registerModel(makeFacadeModel()); }, -10000,
                    CVantorelException(-10000, "no model id is left").getMessage());
  // The second attempt shows that the failed one did not move the counter on to a wrapped value.
  expectEngineError([&] { registry.registerModel(makeFacadeModel()); }, -10000,
                    CVantorelException(-10000, "no model id is left").getMessage());
  EXPECT_NE(registry.find(2147483647), nullptr);
  // This is the smallest 32-bit integer, where a wrapped id would land. It is written as a
  // difference because 2147483648 does not fit an int before the minus sign applies.
  EXPECT_EQ(registry.find(-2147483647 - 1), nullptr);
}

TEST(ModelRegistry, CreateModelWithoutObjectiveRegistersNothing) {
  EXPECT_EQ(Vantorel::CreateModel(std::string_view("")), "ERROR UNABLE TO INITIALIZE");
  // The line of a blank and a tab is what fails; the word a before it is no keyword and is
  // skipped. Unlike the empty text above, this failure leaves a registered model, which the test
  // deletes at the end.
  const std::string failed = Vantorel::CreateModel(std::string_view("a\n \t\nb"));
  ASSERT_EQ(failed.rfind("ERROR CVantorelException: ", 0), 0u) << failed;
  const std::size_t marker = failed.rfind(":::");
  ASSERT_NE(marker, std::string::npos);
  const auto id = parseInt32(std::string_view(failed).substr(marker + 3));
  ASSERT_TRUE(id.has_value()) << failed;
  EXPECT_NE(Vantorel::registry().find(*id), nullptr);
  EXPECT_EQ(Vantorel::DeleteModel(std::string_view(formatInt(*id))), "OK");
  EXPECT_EQ(Vantorel::registry().find(*id), nullptr);
}

TEST(ModelRegistry, CommandsOnUnknownModelsAndIndexes) {
  ScriptedModel run;
  const std::string id = formatInt(Vantorel::registry().registerModel(run.model));
  struct Case {
    std::string (*command)(RequestText);
    std::string text;
    std::string reply;
  };
  // The order matters: the termination reason is read as 1, set to 8, read back, and set to 1
  // again before the later rows use the model. AddAllSolutions takes the destination first and the
  // source second, as its two replies show.
  const Case cases[] = {
      {&Vantorel::SubmitSolution, "99 -1", "ERROR BAD OPTIMIZATION ID"},
      {&Vantorel::SubmitSolution, id + " 0", "ERROR BAD SOLUTION ID"},
      {&Vantorel::RejectSolution, id + " -1", "ERROR BAD SOLUTION ID"},
      {&Vantorel::GetSolution, id + "\n0", "ERROR BAD SOLUTION ID"},
      {&Vantorel::AddAllSolutions, "99 " + id, "ERROR BAD DESTINATION OPTIMIZATION ID"},
      {&Vantorel::AddAllSolutions, id + " 99", "ERROR BAD SOURCE OPTIMIZATION ID"},
      {&Vantorel::GetTerminationReason, id, "1"},
      {&Vantorel::SetTerminationReason, id + " 8", "OK"},
      {&Vantorel::GetTerminationReason, id, "8"},
      {&Vantorel::SetTerminationReason, id + " 1", "OK"},
      {&Vantorel::GetBestSolution, id, ""},
      {&Vantorel::GetAllSolutions, id, ""},
      {&Vantorel::PredictSolution, "99", "ERROR BAD OPTIMIZATION ID"},
      {&Vantorel::AddSolution, "99 true", "ERROR BAD OPTIMIZATION ID"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.command(std::string_view(c.text)), c.reply) << c.text;
  for (const std::string& text :
       {std::string(id), " " + id + " 0", id + " 0\nx 1\n\nf 2", id + " 0\nf nan"}) {
    // A candidate is created before each bad text, so solution 0 exists and the failure comes from
    // the text itself, not from an unknown solution id.
    Vantorel::CreateSolution(std::string_view(id));
    const std::string reply = Vantorel::SubmitSolution(std::string_view(text));
    EXPECT_EQ(reply.rfind("ERROR CVantorelException: ", 0), 0u) << text << " -> " << reply;
  }
  EXPECT_EQ(Vantorel::AddAllSolutions(std::string_view(id)).rfind("ERROR CVantorelException: ", 0), 0u);
  Vantorel::DeleteModel(std::string_view(id));
}

// The submission is not undone on failure: f keeps 2.5 from the line before the empty one, and f 3
// is not reached. The candidate stays open, so the corrected text is still accepted for it.
TEST(ModelRegistry, SubmitLeavesTheValuesSetBeforeABadLine) {
  ScriptedModel run;
  const std::string id = formatInt(Vantorel::registry().registerModel(run.model));
  Vantorel::CreateSolution(std::string_view(id));
  const std::string failed = Vantorel::SubmitSolution(std::string_view(id + " 0\nf 2.5\n\nf 3"));
  EXPECT_EQ(failed.rfind("ERROR ", 0), 0u);
  EXPECT_EQ(run.model->solutions.at(0).GetValue("f"), 2.5);
  EXPECT_EQ(Vantorel::SubmitSolution(std::string_view(id + " 0\nf NaN")), "1");
  Vantorel::DeleteModel(std::string_view(id));
}

// The lines of a submission are read alike whether they have the plain shape or not: other
// breaks, tabs, a type letter, a third token, a line of breaks at the end, another order.
TEST(ModelRegistry, SubmitReadsPlainAndOtherValueLinesAlike) {
  ScriptedModel run;
  const std::string id = formatInt(Vantorel::registry().registerModel(run.model));
  // The literal is split after \x85 because a hexadecimal escape takes in all hex digits that
  // follow, and the f of "f 3" is one. The last body writes 3 as 0x1.8p1, 1.5 times 2.
  for (const std::string body : {"x 1\ny 2\nf 3", "x 1\r\ny 2\nf 3\n", "x 1\ny\t2.0d\nf 3 extra",
                                 "x 1\ny 2\xC2\x85"
                                 "f 3\n\n",
                                 "f 3\nx 1.0\ny 2", "x 1\ny 2\nf\t0x1.8p1"}) {
    const std::string candidate = Vantorel::CreateSolution(std::string_view(id));
    const std::string header = candidate.substr(0, candidate.find('\n'));
    ASSERT_EQ(Vantorel::SubmitSolution(std::string_view(header + "\n" + body)).rfind("ERROR", 0),
              std::string::npos)
        << body;
    // The header is the model id, a blank and the solution's index, so size + 1 skips to the
    // index: with id "12", "12 3" leaves "3".
    const VantorelSolution& handle = run.model->solutions.at(std::stoul(header.substr(id.size() + 1)));
    EXPECT_EQ(handle.GetValue("x"), 1.0) << body;
    EXPECT_EQ(handle.GetValue("y"), 2.0) << body;
    EXPECT_EQ(handle.GetValue("f"), 3.0) << body;
  }
  Vantorel::DeleteModel(std::string_view(id));
}

TEST(ModelRegistry, TheFailureReportNamesKindMessageAndCommand) {
  // The report ends after the command's line and holds no ":::" id. An engine error is named by
  // its bare class and a standard one with its std:: prefix.
  EXPECT_EQ(Vantorel::FailureReport(std::make_exception_ptr(CVantorelException(-15003)), "CreateSolution"),
            "CVantorelException: Bad value for minimum replications.\n\tat Vantorel::CreateSolution\n");
  EXPECT_EQ(Vantorel::FailureReport(std::make_exception_ptr(std::runtime_error("boom")), "GetSolution"),
            "std::runtime_error: boom\n\tat Vantorel::GetSolution\n");
}

// A model whose clean-up fails, to show that delete_model lets nothing escape.
class FailingCleanUpModel : public VantorelModel {
 public:
  // The override does nothing but throw, so the base class's clean-up is not run for this model.
  void CleanUp() override { throw std::runtime_error("planted clean-up failure"); }
};

TEST(ModelRegistry, AFailureInsideDeleteModelDoesNotEscape) {
  const std::string id =
      formatInt(Vantorel::registry().registerModel(std::make_shared<FailingCleanUpModel>()));
  EXPECT_EQ(takeReply(delete_model(nullptr, id.c_str())), "OK");
  // The id is gone although the clean-up throws, so a failing clean-up does not leave the model in
  // the registry.
  EXPECT_EQ(Vantorel::registry().find(*parseInt32(id)), nullptr);
}

}  // namespace
}  // namespace vantorel::test
