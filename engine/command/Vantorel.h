// The command layer: one static operation per engine command, the model registry, and the
// writers of solution texts and list replies. Each command reads its request text by the
// rules of CommandText.h and answers a reply text: a result, a fixed error text, or "ERROR "
// and a failure report (the catch-all reply of every command but DeleteModel). An absent
// request text (a null pointer at the C boundary) fails the command.
//
// Threads: the registry is guarded by its own mutex and its id counter is atomic, so it is
// safe without the command lock; the commands themselves run under the command lock of the
// exports (or on the one thread of the stand-alone loop) and take a model's lock through the
// model's operations (CreateSolution and SubmitSolution, two per evaluation, hold it across
// the whole command once the model is found, so the operations re-enter it). Lock order:
// command lock, registry mutex (never held while a model operation runs), model lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class CommandLineReader;
class VantorelModel;
class VantorelSolution;

using RequestText = std::optional<std::string_view>;

// Model ids to models. Ids are taken from a counter that starts at the given value and grows
// by one per registration; past 2147483647 registration fails and nothing is registered. Ids
// are never reused.
class ModelRegistry {
 public:
  explicit ModelRegistry(std::int64_t firstId = 0) : nextId(firstId) {}

  // The new id; -10000 "no model id is left" past the largest id.
  std::int32_t registerModel(std::shared_ptr<VantorelModel> model);
  std::shared_ptr<VantorelModel> find(std::int32_t id) const;
  // The model removed, or null when the id was not registered.
  std::shared_ptr<VantorelModel> remove(std::int32_t id);

 private:
  mutable std::mutex mutex;
  std::map<std::int32_t, std::shared_ptr<VantorelModel>> models;
  std::atomic<std::int64_t> nextId;
};

class Vantorel {
 public:
  static std::string CreateModel(RequestText text);
  static std::string DeleteModel(RequestText text);
  static std::string CreateSolution(RequestText text);
  // The reply of CreateSolution in a new malloc block, as makeUnmanagedCString(CreateSolution(text))
  // gives it, the candidate text written into the block directly; null when memory ran out.
  static char* CreateSolutionReply(RequestText text);
  static std::string SubmitSolution(RequestText text);
  // The reply of SubmitSolution in a new malloc block, as makeUnmanagedCString(SubmitSolution(text))
  // gives it, the count written into the block directly; null when memory ran out.
  static char* SubmitSolutionReply(RequestText text);
  static std::string RejectSolution(RequestText text);
  static std::string AddSolution(RequestText text);
  static std::string AddAllSolutions(RequestText text);
  static std::string PredictSolution(RequestText text);
  static std::string GetSolution(RequestText text);
  static std::string GetAllSolutions(RequestText text);
  static std::string GetBestSolution(RequestText text);
  static std::string GetTerminationReason(RequestText text);
  static std::string SetTerminationReason(RequestText text);

  // The solution text of a handle: a line feed, the status line, then one line per value that
  // exists (variables, outputs with their replications, objectives with ";cw" and their
  // replications, text constraints with their clause sides). No line feed at the end.
  static std::string BuildSolutionOutput(VantorelModel& model, const VantorelSolution& handle);
  // The reply of create_solution: "id index", the status line and every variable, NaN written.
  static std::string BuildCandidateOutput(std::int32_t modelId, const VantorelSolution& handle);
  // Blocks "--- i" followed by each solution text, separated by line feeds; "" for none.
  static std::string BuildListOutput(VantorelModel& model, const std::vector<VantorelSolution>& handles);
  // The seven status numbers of a handle, separated by blanks.
  static std::string BuildStatusLine(const VantorelSolution& handle);
  // Appends BuildStatusLine(handle) to out.
  static void AppendStatusLine(std::string& out, const VantorelSolution& handle);
  // Writes BuildStatusLine(handle) at w, which has 44 bytes of room, and returns its end.
  static char* WriteStatusLine(char* w, const VantorelSolution& handle);

  // The report of a caught failure: its kind name, ": " and its message, then a stack line
  // naming the command; each line ends with a line feed.
  static std::string FailureReport(const std::exception_ptr& failure, std::string_view command);

  // The process-wide registry.
  static ModelRegistry& registry();

  // The reader of one model-definition line; false when the line is refused, with the refusal
  // reply in reply. Raises for a failure.
  static bool readDefinitionLine(VantorelModel& model, const std::string& line, std::string& reply);
  // The stand-alone command loop over an input and an output stream: one command per line,
  // each reply followed by one line feed. Returns the exit status, 0 at QUIT and at the end of
  // the input.
  static int main(std::istream& in, std::ostream& out);
  // The argument lines of a multi-line command up to a line END (any letter case), each
  // trimmed and followed by a line feed; nothing when the input ends before END.
  static std::optional<std::string> readArgs(CommandLineReader& input);

  // The keywords of the definition text, upper case, in the reader's table order.
  static std::vector<std::string_view> definitionKeywords();
};

}  // namespace vantorel
