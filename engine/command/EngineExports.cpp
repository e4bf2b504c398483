// The exported C functions: each takes the command lock, decodes its request, runs one
// command and returns the reply in a new malloc buffer; nothing is thrown across the boundary.
#include "command/EngineExports.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "command/ReplyText.h"
#include "command/Vantorel.h"
#include "platform/Utf8Text.h"
#include "search/CVantorelOptimization.h"

namespace vantorel {
namespace {

// Serialises every export: calls for all models from all threads run one at a time.
std::mutex commandLock;

// The one engine context and its thread handle. Callers only compare and pass them back; the
// engine never reads through them.
struct EngineContext {
  char isolate = 0;
  char thread = 0;
};
EngineContext engineContext;

char* outOfMemoryReply() noexcept {
  return makeUnmanagedCString("ERROR out of memory");
}

using Command = std::string (*)(RequestText);
using BlockCommand = char* (*)(RequestText);

// The request of a text, read in place when it is ASCII, which is valid UTF-8 as it stands;
// any other text is sanitised into sanitized first.
RequestText readRequest(const char* text, std::optional<std::string>& sanitized) {
  if (!text) return std::nullopt;
  const std::string_view raw(text);
  if (isAsciiText(raw)) return raw;
  sanitized = sanitizeUtf8(raw);
  return *sanitized;
}

// The catch-all reply of a failure that escaped a command.
[[gnu::cold, gnu::noinline]] char* escapedFailureReply(const char* commandName, bool alwaysOk) noexcept {
  try {
    if (alwaysOk) return makeUnmanagedCString("OK");
    char* buffer =
        makeUnmanagedCString("ERROR " + Vantorel::FailureReport(std::current_exception(), commandName));
    return buffer ? buffer : outOfMemoryReply();
  } catch (...) {
    return alwaysOk ? makeUnmanagedCString("OK") : outOfMemoryReply();
  }
}

// The export's whole call. delete_model answers "OK" whatever happens; the others answer the
// catch-all report for a failure that escaped their command.
char* runCommand(const char* text, Command command, const char* commandName, bool alwaysOk) noexcept {
  try {
    std::scoped_lock guard(commandLock);
    try {
      std::optional<std::string> sanitized;
      const std::string reply = command(readRequest(text, sanitized));
      char* buffer = makeUnmanagedCString(alwaysOk ? std::string_view("OK") : std::string_view(reply));
      return buffer ? buffer : outOfMemoryReply();
    } catch (const std::bad_alloc&) {
      return alwaysOk ? makeUnmanagedCString("OK") : outOfMemoryReply();
    } catch (...) {
      return escapedFailureReply(commandName, alwaysOk);
    }
  } catch (...) {
    // The lock itself failed, or the report could not be built.
    return alwaysOk ? makeUnmanagedCString("OK") : outOfMemoryReply();
  }
}

// runCommand for a command that makes its reply block itself (null when memory ran out).
char* runBlockCommand(const char* text, BlockCommand command, const char* commandName) noexcept {
  try {
    std::scoped_lock guard(commandLock);
    try {
      std::optional<std::string> sanitized;
      char* buffer = command(readRequest(text, sanitized));
      return buffer ? buffer : outOfMemoryReply();
    } catch (const std::bad_alloc&) {
      return outOfMemoryReply();
    } catch (...) {
      return escapedFailureReply(commandName, false);
    }
  } catch (...) {
    return outOfMemoryReply();
  }
}

}  // namespace
}  // namespace vantorel

using vantorel::runBlockCommand;
using vantorel::runCommand;
using vantorel::Vantorel;

int graal_create_isolate(graal_create_isolate_params_t* /*params*/, graal_isolate_t** isolate,
                         graal_isolatethread_t** thread) {
  if (!isolate || !thread) return -1;
  *isolate = reinterpret_cast<graal_isolate_t*>(&vantorel::engineContext.isolate);
  *thread = reinterpret_cast<graal_isolatethread_t*>(&vantorel::engineContext.thread);
  return 0;
}

int run_main(int /*argc*/, char** /*argv*/) {
  // The arguments are not used. The loop runs its commands directly, on this one thread.
  try {
    return Vantorel::main(std::cin, std::cout);
  } catch (...) {
    return EXIT_FAILURE;
  }
}

char* create_model(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::CreateModel, "CreateModel", false);
}
char* delete_model(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::DeleteModel, "DeleteModel", true);
}
char* create_solution(graal_isolatethread_t*, const char* text) {
  return runBlockCommand(text, &Vantorel::CreateSolutionReply, "CreateSolution");
}
char* submit_solution(graal_isolatethread_t*, const char* text) {
  return runBlockCommand(text, &Vantorel::SubmitSolutionReply, "SubmitSolution");
}
char* reject_solution(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::RejectSolution, "RejectSolution", false);
}
char* add_solution(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::AddSolution, "AddSolution", false);
}
char* add_all_solutions(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::AddAllSolutions, "AddAllSolutions", false);
}
char* predict_solution(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::PredictSolution, "PredictSolution", false);
}
char* get_solution(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::GetSolution, "GetSolution", false);
}
char* get_all_solutions(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::GetAllSolutions, "GetAllSolutions", false);
}
char* get_best_solutions(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::GetBestSolution, "GetBestSolution", false);
}
char* get_termination_reason(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::GetTerminationReason, "GetTerminationReason", false);
}
char* set_termination_reason(graal_isolatethread_t*, const char* text) {
  return runCommand(text, &Vantorel::SetTerminationReason, "SetTerminationReason", false);
}

char* get_version_info(graal_isolatethread_t*) {
  return runCommand(
      "", [](vantorel::RequestText) { return vantorel::CVantorelOptimization::GetVersion(); }, "GetVersion",
      false);
}

void free_java_string(graal_isolatethread_t*, char* reply) {
  try {
    std::scoped_lock guard(vantorel::commandLock);
    std::free(reply);
  } catch (...) {
    // The lock could not be taken: the buffer is released all the same.
    std::free(reply);
  }
}
