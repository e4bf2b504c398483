// The raw text wrappers and the internal engine call, answered by the real engine library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ApiModel_support.h"
#include "EngineCall.h"
#include "vantorel.h"

namespace {

using vantorel::api::callEngine;
using vantorel::api::isErrorReply;

// Has the signature of an engine entry point but returns null, which exercises the null branch of
// callEngine without the engine.
char* noReply(const char*) {
  return nullptr;
}

TEST(EngineCall, NullReplyIsTheNoReplyFailure) {
  const std::string reply = callEngine(noReply, "0");
  EXPECT_EQ(reply, "ERROR no reply from engine");
  EXPECT_TRUE(isErrorReply(reply));
}

TEST(EngineCall, CopiesTheEngineReply) {
  // No model has this id. A query about it is refused, whereas deleting it still answers OK, so
  // deletion cannot be used to learn whether a model existed.
  EXPECT_EQ(callEngine(VT_get_termination_reason, "987654"), "ERROR BAD OPTIMIZATION ID");
  EXPECT_EQ(callEngine(VT_delete_model, "987654"), "OK");
}

TEST(EngineCall, ErrorReplyIsAnyReplyContainingError) {
  EXPECT_TRUE(isErrorReply("ERROR BAD OPTIMIZATION ID"));
  EXPECT_TRUE(isErrorReply("something ERROR later"));
  // The match is case-sensitive and looks anywhere in the reply; an empty reply is not an error.
  EXPECT_FALSE(isErrorReply("error"));
  EXPECT_FALSE(isErrorReply("17"));
  EXPECT_FALSE(isErrorReply(""));
}

TEST(RawWrappers, TwoVersionRepliesAreSeparateBuffers) {
  char* first = VT_get_version_info();
  char* second = VT_get_version_info();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "10.1.0.0 ");
  EXPECT_STREQ(second, "10.1.0.0 ");
  // Reading the second reply after the first is freed shows that neither shares storage with the
  // other, and that the caller owns both.
  VT_free(first);
  EXPECT_STREQ(second, "10.1.0.0 ");
  VT_free(second);
  VT_free(nullptr);
}

TEST(RawWrappers, CreateAndDeleteModelThroughTheWrappers) {
  const std::string id = vantorel::test::rawCall(VT_create_model, vantorel::test::kTwoVariableText);
  ASSERT_FALSE(isErrorReply(id)) << id;
  // A created model's run has started: termination code 1.
  EXPECT_EQ(vantorel::test::rawCall(VT_get_termination_reason, id), "1");
  EXPECT_EQ(vantorel::test::rawCall(VT_delete_model, id), "OK");
  // The id stops being known once its model is deleted.
  EXPECT_EQ(vantorel::test::rawCall(VT_get_termination_reason, id), "ERROR BAD OPTIMIZATION ID");
}

}  // namespace
