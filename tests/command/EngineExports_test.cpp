// The C boundary: context creation, the version, reply buffers and their text conversion, the
// registry through the exports, and a facade-built model driven over create/submit rounds.
#include "command/EngineExports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommandModel.h"
#include "command/CommandText.h"
#include "command/ReplyText.h"
#include "platform/NumberText.h"

namespace vantorel::test {
namespace {

// A null pointer for either output makes the call return non-zero and leaves the other output
// unwritten, which is why both locals must still be null after the two refused calls. The second
// successful creation has to hand back the same two pointers as the first, so callers in one
// process share a single context.
TEST(EngineExports, ContextCreationRefusesNullOutputsAndRepeatsItsContext) {
  graal_isolate_t* isolate = nullptr;
  graal_isolatethread_t* thread = nullptr;
  EXPECT_NE(graal_create_isolate(nullptr, nullptr, &thread), 0);
  EXPECT_NE(graal_create_isolate(nullptr, &isolate, nullptr), 0);
  EXPECT_EQ(isolate, nullptr);
  EXPECT_EQ(thread, nullptr);
  ASSERT_EQ(graal_create_isolate(nullptr, &isolate, &thread), 0);
  graal_isolate_t* again = nullptr;
  graal_isolatethread_t* againThread = nullptr;
  ASSERT_EQ(graal_create_isolate(nullptr, &again, &againThread), 0);
  EXPECT_EQ(again, isolate);
  EXPECT_EQ(againThread, thread);
}

TEST(EngineExports, VersionComesInTwoDistinctBuffers) {
  // Any handle value is accepted.
  auto* handle = reinterpret_cast<graal_isolatethread_t*>(0x1);
  // Both buffers stay alive until the pointers are compared; releasing the first one earlier would
  // let the allocator hand out the same address again.
  char* first = get_version_info(handle);
  char* second = get_version_info(handle);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Ten bytes are compared for nine characters: the trailing space belongs to the version text,
  // and the tenth byte is the terminating NUL.
  EXPECT_EQ(std::memcmp(first, "10.1.0.0 ", 10), 0);
  EXPECT_EQ(std::strlen(second), 9u);
  free_java_string(handle, first);
  free_java_string(handle, second);
  // Releasing null must be harmless, so a client can free whatever it holds without a check.
  free_java_string(handle, nullptr);
}

// Each UTF-16 unit of the text gives exactly one byte. A unit whose low byte is zero gives '?',
// since a NUL would cut the reply short. U+1F600 shows both rules at once: D83D keeps 3D, which is
// '=', and DE00 ends in 00 and becomes '?'.
TEST(EngineExports, ReplyBytesAreTheLowBytesOfTheUtf16Units) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9", "\xE9"},        // U+00E9
      {"\xEF\xBF\xBD", "\xFD"},    // U+FFFD
      {"\xC4\x80", "?"},           // U+0100: its low byte would be a NUL
      {"\xC4\x81", "\x01"},        // U+0101
      {"\xF0\x9F\x98\x80", "=?"},  // U+1F600: the units D83D and DE00
      {"", ""},
  };
  for (const Case& c : cases) {
    char* reply = makeUnmanagedCString(c.text);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply), c.bytes) << c.text;
    // The conversion's buffer is released here with std::free, so it has to come from the malloc
    // family; new[] would not match.
    std::free(reply);
  }
}

TEST(EngineExports, NamesComeBackAsLatinOneBytes) {
  auto model = std::make_shared<VantorelModel>();
  ASSERT_TRUE(model->AddContinuousVariable("\xC3\xA9", 0.0, 10.0));
  ASSERT_TRUE(model->AddContinuousVariable("b\xEF\xBF\xBD", 0.0, 10.0));  // a malformed byte, sanitised
  ASSERT_TRUE(model->AddContinuousVariable("c\xC4\x80", 0.0, 10.0));
  model->AddOutputVariable("f");
  model->AddObjective("cost", "min", "f");
  ScriptedModel run(model);
  ASSERT_TRUE(run.started);
  const std::int32_t id = Vantorel::registry().registerModel(model);
  const std::string idText = formatInt(id);
  const std::string candidate = takeReply(create_solution(nullptr, idText.c_str()));
  ASSERT_EQ(candidate.rfind(idText + " 0\n", 0), 0u) << candidate;
  // The candidate's names are converted as every other reply's: the reply is the candidate text
  // of the listed handle through the reply conversion.
  EXPECT_NE(candidate.find("\n\xE9 "), std::string::npos) << candidate;
  EXPECT_NE(candidate.find("\nc? "), std::string::npos) << candidate;
  // Handle 0 exists only because create_solution ran above; at(0) would throw on an empty list.
  char* converted = makeUnmanagedCString(Vantorel::BuildCandidateOutput(id, model->solutions.at(0)));
  ASSERT_NE(converted, nullptr);
  EXPECT_EQ(candidate, std::string(converted));
  std::free(converted);
  const std::string reply = takeReply(get_solution(nullptr, (idText + " 0").c_str()));
  // The leading newline and the following space pin the match to a whole name at the start of a
  // line, and 0.0 is the value the scripted run's first candidate gives each variable.
  EXPECT_NE(reply.find("\n\xE9 0.0"), std::string::npos) << reply;
  EXPECT_NE(reply.find("\nb\xFD 0.0"), std::string::npos) << reply;
  EXPECT_NE(reply.find("\nc? 0.0"), std::string::npos) << reply;
  takeReply(delete_model(nullptr, idText.c_str()));
}

// Requests are decoded as UTF-8 while replies carry low bytes, so the two directions are not
// inverses. The byte FF is read as U+FFFD, finds the variable stored under that name, and the name
// comes back as FD with the submitted 4.5 in place of the candidate's 0.0.
TEST(EngineExports, MalformedRequestBytesBecomeReplacementCharacters) {
  auto model = std::make_shared<VantorelModel>();
  ASSERT_TRUE(model->AddContinuousVariable("b\xEF\xBF\xBD", 0.0, 10.0));
  model->AddOutputVariable("f");
  model->AddObjective("cost", "min", "f");
  ScriptedModel run(model);
  const std::string idText = formatInt(Vantorel::registry().registerModel(model));
  takeReply(create_solution(nullptr, idText.c_str()));
  // The request names the variable with a lone byte FF, read as U+FFFD.
  EXPECT_EQ(takeReply(submit_solution(nullptr, (idText + " 0\nb\xFF 4.5\nf 1").c_str())), "1");
  EXPECT_NE(takeReply(get_solution(nullptr, (idText + " 0").c_str())).find("\nb\xFD 4.5"), std::string::npos);
  takeReply(delete_model(nullptr, idText.c_str()));
}

TEST(EngineExports, UnknownAndMalformedIdsThroughTheExports) {
  EXPECT_EQ(takeReply(delete_model(nullptr, "abc")), "OK");
  EXPECT_EQ(takeReply(delete_model(nullptr, nullptr)), "OK");
  // Both the model id and the solution index are bad here; the reply shows that the model id is
  // checked first.
  EXPECT_EQ(takeReply(get_solution(nullptr, "99 -5")), "ERROR BAD OPTIMIZATION ID");
  const std::string absent = takeReply(create_solution(nullptr, nullptr));
  EXPECT_EQ(absent.rfind("ERROR CVantorelException: ", 0), 0u) << absent;
  // Whitespace around the number is not trimmed: these are malformed ids and get the exception
  // text, not the unknown-id reply.
  for (const char* bad : {"0\n", " 0"}) {
    const std::string reply = takeReply(create_solution(nullptr, bad));
    EXPECT_EQ(reply.rfind("ERROR CVantorelException: ", 0), 0u) << reply;
  }
  // An empty reply is a single NUL.
  const std::string idText = formatInt(Vantorel::registry().registerModel(makeFacadeModel()));
  // The raw buffer is inspected before it is freed, which tells an empty string from a null
  // pointer. The model has no solutions yet, so the list is empty.
  char* empty = get_all_solutions(nullptr, idText.c_str());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  free_java_string(nullptr, empty);
  takeReply(delete_model(nullptr, idText.c_str()));
}

// The submit export writes its count reply in place; every other reply is the command's text.
TEST(EngineExports, SubmitRepliesAreTheCommandsTexts) {
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  const std::string idText = formatInt(Vantorel::registry().registerModel(run.model));
  takeReply(create_solution(nullptr, idText.c_str()));
  // In order: no text, an empty line, an unknown model, a solution index never handed out, a
  // missing index, an index that is not a number, a value that is not a number, and a number with
  // an unfinished exponent.
  const std::string refused[] = {
      "", "\n", "99 0", idText + " 7", idText, idText + " x", idText + " 0\nf abc", idText + " 0\nf 1.5e"};
  for (const std::string& request : refused) {
    const std::string reply = takeReply(submit_solution(nullptr, request.c_str()));
    // The same request runs twice, first through the export and then directly, so the texts agree
    // only if a refusal leaves the model as it was.
    EXPECT_EQ(reply, Vantorel::SubmitSolution(std::string_view(request))) << request;
    EXPECT_EQ(reply.rfind("ERROR", 0), 0u) << request;
  }
  EXPECT_EQ(takeReply(submit_solution(nullptr, nullptr)), Vantorel::SubmitSolution(std::nullopt));
  // The count of 1 shows that none of the refused requests was counted, including the two that
  // named solution 0 with an unreadable value.
  EXPECT_EQ(takeReply(submit_solution(nullptr, (idText + " 0\nf 0.25").c_str())), "1");
  takeReply(delete_model(nullptr, idText.c_str()));
}

TEST(EngineExports, FiftyCreateSubmitRoundsOnAFacadeModel) {
  ScriptedModel run;
  ASSERT_TRUE(run.started);
  const std::string idText = formatInt(Vantorel::registry().registerModel(run.model));
  for (std::int32_t k = 0; k < 50; ++k) {
    const std::string candidate = takeReply(create_solution(nullptr, idText.c_str()));
    // For k = 4 the expected text has index 4, iteration 5, x 4.0 and y 1.0 (12 mod 11); the
    // submission then carries f = 5 and is answered with 5.
    const std::string expected = idText + " " + formatInt(k) + "\n" + formatInt(k + 1) + " 1 1 0 0 1 0\nx " +
                                 formatDouble(static_cast<double>(k % 11)) + "\ny " +
                                 formatDouble(static_cast<double>((3 * k) % 11));
    ASSERT_EQ(candidate, expected);
    ASSERT_EQ(candidate,
              Vantorel::BuildCandidateOutput(static_cast<std::int32_t>(std::stoi(idText)),
                                             run.model->solutions.at(static_cast<std::size_t>(k))));
    const double f = static_cast<double>(k % 11) + static_cast<double>((3 * k) % 11);
    const std::string submit = idText + " " + formatInt(k) + "\nf " + formatDouble(f);
    ASSERT_EQ(takeReply(submit_solution(nullptr, submit.c_str())), formatInt(k + 1));
  }
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, idText.c_str())), "1");
  const std::string best = takeReply(get_best_solutions(nullptr, idText.c_str()));
  EXPECT_EQ(best.rfind("--- 0\n", 0), 0u) << best;
  // The sum is zero whenever k is a multiple of 11, first at k = 0, so the best cost must be
  // exactly 0.0.
  EXPECT_NE(best.find("\ncost 0.0"), std::string::npos) << best;
  takeReply(delete_model(nullptr, idText.c_str()));
  EXPECT_EQ(takeReply(create_solution(nullptr, idText.c_str())), "ERROR BAD OPTIMIZATION ID");
}

TEST(EngineExports, TheStandardFactoryFeedsFiftyRoundsThroughTheExports) {
  auto model = makeFacadeModel();
  // No scripted candidates here: the model is initialised directly and its own generators supply
  // the points.
  ASSERT_TRUE(model->Initialize());
  const std::string idText = formatInt(Vantorel::registry().registerModel(model));
  // The starting points (mid, low, high), then the population's Sobol points, whatever the seed.
  const std::vector<std::vector<double>> first = {{5.0, 5.0},   {0.0, 0.0},    {10.0, 10.0}, {7.5, 2.5},
                                                  {2.5, 7.5},   {3.75, 3.75},  {8.75, 8.75}, {6.25, 1.25},
                                                  {1.25, 6.25}, {1.875, 3.125}};
  for (std::int32_t k = 0; k < 50; ++k) {
    const std::string candidate = takeReply(create_solution(nullptr, idText.c_str()));
    const std::vector<std::string> lines = splitCommandLines(candidate);
    ASSERT_EQ(lines.size(), 4u) << candidate;
    ASSERT_EQ(lines[0], idText + " " + formatInt(k));
    double sum = 0.0;
    for (std::size_t i = 2; i < 4; ++i) {
      const std::vector<std::string> tokens = splitCommandTokens(lines[i]);
      ASSERT_EQ(tokens.size(), 2u) << candidate;
      EXPECT_EQ(tokens[0], i == 2 ? "x" : "y");
      const double value = readCommandReal(tokens[1]);
      EXPECT_GE(value, 0.0) << candidate;
      EXPECT_LE(value, 10.0) << candidate;
      sum += value;
      // Only the first ten candidates are compared with the table; the other forty are checked for
      // names, bounds and counts. Exact equality is sound because each listed value is a short
      // binary fraction, such as 0.1875 * 10 = 1.875.
      if (static_cast<std::size_t>(k) < first.size()) {
        EXPECT_EQ(value, first[static_cast<std::size_t>(k)][i - 2]) << "candidate " << k;
      }
    }
    const std::string submit = idText + " " + formatInt(k) + "\nf " + formatDouble(sum);
    ASSERT_EQ(takeReply(submit_solution(nullptr, submit.c_str())), formatInt(k + 1));
  }
  EXPECT_EQ(takeReply(get_termination_reason(nullptr, idText.c_str())), "1");
  takeReply(delete_model(nullptr, idText.c_str()));
}

}  // namespace
}  // namespace vantorel::test
