// Client processes: linked against both libraries in either order, linked against the
// interface library with the engine preloaded, and loading both by dlopen; each runs the
// two-variable model. In the first order the engine library's initialiser runs before the
// interface library's, in the second after it, so the engine context is created before the
// engine's own static initialisation. A process whose engine cannot create its context ends
// at load.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"

namespace {

using vantorel::test::ChildResult;
using vantorel::test::runChild;

// The first model of a fresh process has id 0; the version is the engine's.
const char* const kRunOutput = "initialized 10.1.0.0 \n";

TEST(LinkedClients, InterfaceLibraryLinkedFirst) {
  const ChildResult result = runChild({VANTOREL_CLIENT_VANTOREL_FIRST});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kRunOutput);
}

TEST(LinkedClients, EngineLibraryLinkedFirst) {
  const ChildResult result = runChild({VANTOREL_CLIENT_ENGINE_FIRST});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kRunOutput);
}

TEST(LinkedClients, EnginePreloaded) {
  // A sanitizer run-time wants to come first in the library list; the preloaded engine does.
  const ChildResult result = runChild(
      {VANTOREL_CLIENT_PRELOADED},
      {std::string("LD_PRELOAD=") + VANTOREL_ENGINE_LIBRARY, "ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kRunOutput);
}

TEST(LinkedClients, WithoutEngineThePreloadClientDoesNotStart) {
  const ChildResult result = runChild({VANTOREL_CLIENT_PRELOADED});
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("graal_create_isolate"), std::string::npos) << result.err;
}

TEST(LinkedClients, BothLoadedByDlopenEngineGlobalFirst) {
  const ChildResult result =
      runChild({VANTOREL_CLIENT_DLOPEN, VANTOREL_ENGINE_LIBRARY, VANTOREL_CLIENT_MODULE},
               {"ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kRunOutput);
}

TEST(LoadFailure, ContextCreationFailurePrintsOnceAndExits255) {
  const ChildResult result =
      runChild({VANTOREL_LOAD_FAILURE_CLIENT, VANTOREL_FAILING_ENGINE, VANTOREL_API_LIBRARY},
               {"ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.err, "initialization error\n");
  EXPECT_EQ(result.out, "");
}

TEST(LoadFailure, WithoutEngineImmediateBindingRefusesTheLoad) {
  const ChildResult result = runChild({VANTOREL_LOAD_FAILURE_CLIENT, "-", VANTOREL_API_LIBRARY, "now"},
                                      {"ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_EQ(result.status, 12);
  EXPECT_NE(result.err.find("undefined symbol"), std::string::npos) << result.err;
}

TEST(LoadFailure, WithoutEngineLazyLoadStopsAtContextCreation) {
  const ChildResult result = runChild({VANTOREL_LOAD_FAILURE_CLIENT, "-", VANTOREL_API_LIBRARY},
                                      {"ASAN_OPTIONS=verify_asan_link_order=0"});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.status, 12);
  EXPECT_NE(result.err.find("graal_create_isolate"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("initialization error"), std::string::npos) << result.err;
}

}  // namespace
