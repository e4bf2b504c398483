// The model object against the real engine: creation by Initialize, deletion at destruction,
// the registered-failure id and the refused forms that register nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ApiModel_support.h"
#include "ModelDefinitionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

using vantorel::test::defineTwoVariableModel;
using vantorel::test::rawCall;

TEST(ModelLifeCycle, InitializeGivesAnIdAndDestructionDeletesIt) {
  std::string id;
  {
    VantorelModel model;
    ASSERT_TRUE(defineTwoVariableModel(model));
    ASSERT_TRUE(model.Initialize()) << model.GetLastError();
    id = VantorelAccess::engineModelId(model);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    EXPECT_EQ(rawCall(VT_get_termination_reason, id), "1");
    EXPECT_STREQ(model.GetLastError(), "");
  }
  EXPECT_EQ(rawCall(VT_get_termination_reason, id), "ERROR BAD OPTIMIZATION ID");
}

TEST(ModelLifeCycle, SecondInitializeSendsNothing) {
  VantorelModel model;
  ASSERT_TRUE(defineTwoVariableModel(model));
  ASSERT_TRUE(model.Initialize());
  const std::string id = VantorelAccess::engineModelId(model);
  // A model created meanwhile takes the next id; a second Initialize would have taken another.
  const std::string probe = rawCall(VT_create_model, vantorel::test::kTwoVariableText);
  EXPECT_TRUE(model.Initialize());
  EXPECT_EQ(VantorelAccess::engineModelId(model), id);
  const std::string after = rawCall(VT_create_model, vantorel::test::kTwoVariableText);
  EXPECT_EQ(std::stoll(after), std::stoll(probe) + 1);
  rawCall(VT_delete_model, probe);
  rawCall(VT_delete_model, after);
}

TEST(ModelLifeCycle, CopyHasTheLinesButNoEngineModelNorNames) {
  VantorelModel model;
  ASSERT_TRUE(defineTwoVariableModel(model));
  ASSERT_TRUE(model.SetRandomSeed(3));
  ASSERT_TRUE(model.Initialize());
  VantorelModel copy(model);
  EXPECT_TRUE(VantorelAccess::engineModelId(copy).empty());
  EXPECT_FALSE(VantorelAccess::initAttempted(copy));
  EXPECT_STREQ(copy.Describe(), vantorel::test::kTwoVariableText);
  ASSERT_TRUE(copy.Initialize()) << copy.GetLastError();
  EXPECT_NE(VantorelAccess::engineModelId(copy), VantorelAccess::engineModelId(model));
  // The names in the copied lines are not taken in a copy.
  VantorelModel second(model);
  EXPECT_TRUE(second.AddContinuousVariable("x", 0, 1));
  EXPECT_STREQ(second.Describe(),
               "continuous x 0 10\ncontinuous y 0 10\ncontinuous x 0 1\noutput f\nobjective cost MIN f\n");
}

TEST(RegisteredModelId, TakesOnlyADecimalTailOfTheRegisteredForm) {
  struct Case {
    const char* reply;
    const char* id;
  };
  const Case cases[] = {
      {"ERROR something failed\n  at trace:::7", "7"},
      {"ERROR a:::b:::12", "12"},
      {"ERROR CREATING OPTIMIZATION: type=CONTINUOUS name=a:::0", ""},
      {"ERROR UNABLE TO INITIALIZE:::3", ""},
      {"ERROR failed:::", ""},
      {"ERROR failed:::7 ", ""},
      {"ERROR failed:::-7", ""},
      {"ERROR failed", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vantorel::api::registeredModelId(c.reply), c.id) << c.reply;
}

}  // namespace

namespace {

TEST(ModelLifeCycle, RegisteredFailureReturnsFalseAndItsIdIsDeleted) {
  std::string id;
  {
    VantorelModel model;
    ASSERT_TRUE(defineTwoVariableModel(model));
    // "nan" is not a number the engine reads: the failure is raised while it reads the text,
    // and the model is registered all the same.
    ASSERT_TRUE(model.AddContinuousVariable("z", std::nan(""), 1));
    EXPECT_FALSE(model.Initialize());
    const std::string reply = model.GetLastError();
    ASSERT_EQ(reply.rfind("ERROR ", 0), 0u) << reply;
    id = VantorelAccess::engineModelId(model);
    ASSERT_FALSE(id.empty()) << reply;
    EXPECT_EQ(reply.substr(reply.size() - id.size() - 3), ":::" + id);
    EXPECT_FALSE(VantorelAccess::initialized(model));
    EXPECT_NE(rawCall(VT_get_termination_reason, id), "ERROR BAD OPTIMIZATION ID");
    // The failed attempt is final: nothing is sent again, definition calls are closed.
    EXPECT_FALSE(model.Initialize());
    EXPECT_EQ(model.GetLastError(), reply);
    EXPECT_FALSE(model.AddOutputVariable("g"));
    EXPECT_STREQ(model.GetLastError(), "ERROR already initialized");
  }
  EXPECT_EQ(rawCall(VT_get_termination_reason, id), "ERROR BAD OPTIMIZATION ID");
}

TEST(ModelLifeCycle, RefusedLineQuotingAnIdDeletesNothing) {
  VantorelModel earlier;
  ASSERT_TRUE(defineTwoVariableModel(earlier));
  ASSERT_TRUE(earlier.Initialize());
  // In a fresh process the earlier model is model 0 and the name is a:::0.
  const std::string earlierId = VantorelAccess::engineModelId(earlier);
  const std::string name = "a:::" + earlierId;
  {
    VantorelModel first;
    ASSERT_TRUE(first.AddContinuousVariable(name.c_str(), 0, 1));
    // The copy does not take the copied names, so the engine sees the name twice and refuses.
    VantorelModel refused(first);
    ASSERT_TRUE(refused.AddContinuousVariable(name.c_str(), 0, 1));
    EXPECT_FALSE(refused.Initialize());
    EXPECT_EQ(std::string(refused.GetLastError()),
              "ERROR CREATING OPTIMIZATION: type=CONTINUOUS name=" + name);
    EXPECT_TRUE(VantorelAccess::engineModelId(refused).empty());
  }
  EXPECT_EQ(rawCall(VT_get_termination_reason, earlierId), "1");
}

TEST(ModelLifeCycle, EmptyModelIsSentAndTheEngineRefusesIt) {
  VantorelModel model;
  EXPECT_FALSE(model.Initialize());
  EXPECT_STREQ(model.GetLastError(), "ERROR UNABLE TO INITIALIZE");
  EXPECT_TRUE(VantorelAccess::initAttempted(model));
  EXPECT_TRUE(VantorelAccess::engineModelId(model).empty());
  EXPECT_FALSE(model.AddContinuousVariable("x", 0, 1));
  EXPECT_STREQ(model.GetLastError(), "ERROR already initialized");
  EXPECT_STREQ(model.Describe(), "");
}

}  // namespace
