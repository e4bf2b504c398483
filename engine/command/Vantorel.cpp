// The command layer: the registry and the thirteen text commands.
#include "command/Vantorel.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "ShortText.h"
#include "command/CommandText.h"
#include "command/ReplyText.h"
#include "command/VantorelModel.h"
#include "command/VantorelSolution.h"
#include "model/CVantorelException.h"
#include "model/CVantorelStringConstraint.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "platform/Utf8Text.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr std::int64_t kLargestModelId = 2147483647;

std::string_view requireText(const RequestText& text) {
  if (!text) throw CVantorelException(-10000, "the request has no text");
  return *text;
}

std::vector<std::string> requestTokens(const RequestText& text) {
  return splitCommandTokens(requireText(text));
}

// The first two tokens read as integers: a model id and a solution index, or two model ids.
template <typename Tokens>
std::pair<std::int32_t, std::int32_t> readIdPair(const Tokens& tokens) {
  const std::int32_t first = readCommandInt(commandToken(tokens, 0));
  return {first, readCommandInt(commandToken(tokens, 1))};
}

std::string demangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = (status == 0 && name) ? name : type.name();
  std::free(name);
  return result;
}

// Runs a command body with the catch-all reply.
template <typename Body>
std::string withCatchAll(std::string_view command, Body body) {
  try {
    return body();
  } catch (...) {
    return "ERROR " + Vantorel::FailureReport(std::current_exception(), command);
  }
}

std::shared_ptr<VantorelModel> lookUp(std::int32_t id) {
  return Vantorel::registry().find(id);
}

// The handle at a solution index, or null for an index outside the model's list.
VantorelSolution* solutionAt(VantorelModel& model, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.solutions.size()) return nullptr;
  return &model.solutions[static_cast<std::size_t>(index)];
}

// The line list of a request, borrowed from the calling thread's spare list and handed back
// (emptied) at the end, so that a thread's submissions share one storage instead of allocating
// a list each. A request read while another one is being read on the same thread finds the
// spare list taken and starts an empty one of its own.
class BorrowedLines {
 public:
  BorrowedLines() : lines(std::exchange(spare(), {})) {}
  ~BorrowedLines() {
    lines.clear();
    spare() = std::move(lines);
  }
  BorrowedLines(const BorrowedLines&) = delete;
  BorrowedLines& operator=(const BorrowedLines&) = delete;

  std::vector<std::string_view> lines;

 private:
  // Per thread, so that no two threads share it and no lock guards it.
  static std::vector<std::string_view>& spare() {
    thread_local std::vector<std::string_view> list;
    return list;
  }
};

// Applies the value lines of a request's body (the text after its header line); every name the
// handle refuses is ignored. The caller holds the model lock when the handle has a record (once
// for all lines rather than once per value). The lines of the plain shape the interface library
// writes are read where they stand; from the first other line on, the rest of the body is split
// into lines and each read by the general rules, as the whole request's split would give them.
// A plain line whose value is a plain decimal is read in one step with its number.
void applyValueLinesLocked(VantorelSolution& handle, std::string_view body) {
  ValueOrder order;
  std::size_t at = 0;
  std::string_view name;
  std::string_view token;
  while (at < body.size()) {
    double value = 0.0;
    if (readPlainDecimalLine(body, at, name, value)) {
      handle.SetValueLocked(name, value, order);
      continue;
    }
    if (!readPlainValueLine(body, at, name, token)) break;
    handle.SetValueLocked(name, readCommandReal(token), order);
  }
  if (at == body.size()) return;
  BorrowedLines rest;
  splitCommandLineViews(body.substr(at), rest.lines);
  for (const std::string_view line : rest.lines) {
    const LeadingTokens tokens = leadingCommandTokens(line);
    const std::string_view lineName = commandToken(tokens, 0);
    const double value = readCommandReal(commandToken(tokens, 1));
    handle.SetValueLocked(lineName, value, order);
  }
}

// applyValueLinesLocked under the model lock, taken here.
void applyValueLines(VantorelSolution& handle, std::string_view body) {
  std::unique_lock<std::recursive_mutex> guard;
  if (handle.hasRecord()) guard = std::unique_lock(handle.opt->modelLock());
  applyValueLinesLocked(handle, body);
}

// Vantorel::WriteStatusLine for a caller that holds the model lock when the handle has a record
// (defined beside its public form below).
char* writeStatusLineLocked(char* w, const VantorelSolution& handle);

// The room of a candidate text's first two lines: two ids, three counts and four flags.
constexpr std::size_t kCandidateHeadRoom = 2 * 12 + 3 * 12 + 8;

using vantorel::text::copyShortText;
using vantorel::text::kShortName;

// The room of a status line: three integers with their blanks and four flags with theirs.
constexpr std::size_t kStatusLineRoom = 3 * 12 + 8;

char* writeInt(char* w, std::int64_t value) {
  return std::to_chars(w, w + 20, value).ptr;
}

// The room of a handle's candidate text (see writeCandidate): its first two lines and one line
// per input with the room writeDouble needs for each number.
std::size_t candidateRoom(const VantorelModel& model) {
  std::size_t linesRoom = 0;
  for (const auto& [name, variable] : model.inputs) linesRoom += name.size() + 2 + kDoubleTextRoom;
  return kCandidateHeadRoom + linesRoom;
}

// Writes the candidate text of a handle with a model at w, which has candidateRoom bytes of
// room, and returns its end. The caller holds the model lock for the status line and the whole
// list. An input's value is the record's value at the variable's position, as GetValue
// finds it; the empty name, which GetValue refuses, still goes there.
char* writeCandidate(char* w, std::int32_t modelId, const VantorelSolution& handle) {
  w = writeInt(w, modelId);
  *w++ = ' ';
  w = writeInt(w, handle.id);
  *w++ = '\n';
  w = writeStatusLineLocked(w, handle);
  const Solution* record = handle.hasRecord() ? handle.csol->solution.get() : nullptr;
  // Each input's line is a line feed, the name, a blank and the number.
  for (const auto& [name, variable] : handle.opt->inputs) {
    const bool direct = record != nullptr && !name.empty();
    const double value =
        direct ? record->varValues.at(static_cast<std::size_t>(variable->id)) : handle.GetValue(name);
    *w++ = '\n';
    // A short name is copied without a library call.
    if (name.size() <= kShortName) {
      copyShortText(w, name);
    } else {
      std::memcpy(w, name.data(), name.size());
    }
    w += name.size();
    *w++ = ' ';
    w = writeDouble(w, value);
  }
  return w;
}

// The create command up to its reply: finish(id, handle) makes the reply of a created
// candidate; the other replies are texts.
template <typename Finish>
std::string createSolutionCommand(const RequestText& text, Finish finish) {
  return withCatchAll("CreateSolution", [&]() -> std::string {
    const std::int32_t id = readCommandInt(requireText(text));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    // The model lock once for the whole command; the steps below are the forms that run under
    // it without taking it again.
    const std::scoped_lock guard(model->modelLock());
    const VantorelSolution handle = model->createSolutionLocked();
    if (!handle.hasRecord()) return "ERROR CANNOT CREATE; REASON = " + formatInt(model->terminationReason());
    return finish(id, handle);
  });
}

void appendValueLine(std::string& out, const std::string& name, double value) {
  if (std::isnan(value)) return;
  out += '\n';
  out += name;
  out += ' ';
  appendDouble(out, value);
}

}  // namespace

// ---- registry

std::int32_t ModelRegistry::registerModel(std::shared_ptr<VantorelModel> model) {
  const std::int64_t id = nextId.fetch_add(1);
  if (id > kLargestModelId) {
    // The counter stays past the end, so no id is ever handed out twice.
    throw CVantorelException(-10000, "no model id is left");
  }
  std::scoped_lock guard(mutex);
  models[static_cast<std::int32_t>(id)] = std::move(model);
  return static_cast<std::int32_t>(id);
}

std::shared_ptr<VantorelModel> ModelRegistry::find(std::int32_t id) const {
  std::scoped_lock guard(mutex);
  const auto it = models.find(id);
  return it == models.end() ? nullptr : it->second;
}

std::shared_ptr<VantorelModel> ModelRegistry::remove(std::int32_t id) {
  std::scoped_lock guard(mutex);
  const auto it = models.find(id);
  if (it == models.end()) return nullptr;
  std::shared_ptr<VantorelModel> model = std::move(it->second);
  models.erase(it);
  return model;
}

ModelRegistry& Vantorel::registry() {
  static ModelRegistry processRegistry;
  return processRegistry;
}

// ---- failure report

std::string Vantorel::FailureReport(const std::exception_ptr& failure, std::string_view command) {
  std::string first;
  try {
    std::rethrow_exception(failure);
  } catch (const CVantorelException& e) {
    first = "CVantorelException: " + e.Description();
  } catch (const std::exception& e) {
    first = demangledName(typeid(e));
    if (e.what() && *e.what()) first += std::string(": ") + e.what();
  } catch (...) {
    first = "unknown failure";
  }
  return first + "\n\tat Vantorel::" + std::string(command) + "\n";
}

// ---- solution texts

std::string Vantorel::BuildStatusLine(const VantorelSolution& handle) {
  std::string out;
  AppendStatusLine(out, handle);
  return out;
}

void Vantorel::AppendStatusLine(std::string& out, const VantorelSolution& handle) {
  char text[kStatusLineRoom];
  out.append(text, WriteStatusLine(text, handle));
}

char* Vantorel::WriteStatusLine(char* w, const VantorelSolution& handle) {
  std::unique_lock<std::recursive_mutex> guard;
  if (handle.hasRecord()) guard = std::unique_lock(handle.opt->modelLock());
  return writeStatusLineLocked(w, handle);
}

namespace {

char* writeStatusLineLocked(char* w, const VantorelSolution& handle) {
  if (!handle.hasRecord()) {
    static constexpr std::string_view kNoRecord = "-1 -1 -1 0 0 0 0";
    return std::copy(kNoRecord.begin(), kNoRecord.end(), w);
  }
  const CVantorelSolution& record = *handle.csol;
  const Solution& solution = *record.solution;
  std::int32_t replication = 1;
  std::int32_t completed = 1;
  bool feasible = false;
  bool metConfidence = false;
  std::int32_t iteration = 0;
  bool complete = false;
  bool suggested = false;
  {
    iteration = solution.iteration;
    if (handle.opt->definition().useReplications) replication = solution.replicationId;
    // A record refuses the replication count without replications and the feasibility before
    // its evaluation, each by an exception; both are answered here before the call, since a
    // thrown exception costs more than the rest of the candidate's text.
    try {
      completed = solution.vantorelDef->useReplications ? record.GetReplicationCount() : 1;
    } catch (const CVantorelException&) {
      completed = 1;
    }
    complete = solution.terminationReason != 0;
    try {
      feasible = solution.isEvaluated && record.IsFeasible();
    } catch (const CVantorelException&) {
      feasible = false;
    }
    metConfidence = solution.metConfidence();
    suggested = solution.suggestedEvaluated;
  }
  w = writeInt(w, iteration);
  *w++ = ' ';
  w = writeInt(w, replication);
  *w++ = ' ';
  w = writeInt(w, completed);
  const char flags[] = {' ', complete ? '1' : '0',      ' ', feasible ? '1' : '0',
                        ' ', metConfidence ? '1' : '0', ' ', suggested ? '1' : '0'};
  return std::copy(flags, flags + sizeof flags, w);
}

}  // namespace

std::string Vantorel::BuildSolutionOutput(VantorelModel& model, const VantorelSolution& handle) {
  std::string out = "\n";
  AppendStatusLine(out, handle);
  if (!handle.hasRecord()) return out;
  // Replication lines stop at the highest replication the record holds: beyond it no value
  // exists, and a huge maximum would otherwise cost a loop per replication.
  const auto replicationLimit = [&]() {
    std::scoped_lock guard(model.modelLock());
    return std::min(model.replicationCount(), highestReplication(*handle.csol->solution));
  };
  for (const auto& [name, variable] : model.inputs) appendValueLine(out, name, handle.GetValue(name));
  for (const auto& [name, output] : model.outputs) {
    appendValueLine(out, name, handle.GetValue(name));
    for (std::int32_t r = 1; r <= replicationLimit(); ++r) {
      const std::string replicationName = name + ";" + formatInt(r);
      appendValueLine(out, replicationName, handle.GetValue(replicationName));
    }
  }
  for (const auto& [name, objective] : model.objectives) {
    appendValueLine(out, name, handle.GetValue(name));
    if (model.replicationCount() > 0) appendValueLine(out, name + ";cw", handle.GetValue(name + ";cw"));
    for (std::int32_t r = 1; r <= replicationLimit(); ++r) {
      const std::string replicationName = name + ";" + formatInt(r);
      appendValueLine(out, replicationName, handle.GetValue(replicationName));
    }
  }
  for (const auto& [name, constraint] : model.constraints) {
    appendValueLine(out, name, handle.GetValue(name));
    std::int32_t clauses = 0;
    {
      std::scoped_lock guard(model.modelLock());
      clauses = constraint->numClauses;
    }
    for (std::int32_t i = 1; i <= clauses; ++i) {
      const std::string lhs = name + ";LHS;" + formatInt(i);
      const std::string rhs = name + ";RHS;" + formatInt(i);
      appendValueLine(out, lhs, handle.GetValue(lhs));
      appendValueLine(out, rhs, handle.GetValue(rhs));
    }
  }
  return out;
}

std::string Vantorel::BuildCandidateOutput(std::int32_t modelId, const VantorelSolution& handle) {
  std::string out;
  if (!handle.opt) {
    appendInt(out, modelId);
    out += ' ';
    appendInt(out, handle.id);
    out += '\n';
    AppendStatusLine(out, handle);
    return out;
  }
  std::scoped_lock guard(handle.opt->modelLock());
  // Room made for the whole text at once, which is written in place.
  out.resize(candidateRoom(*handle.opt));
  out.resize(static_cast<std::size_t>(writeCandidate(out.data(), modelId, handle) - out.data()));
  return out;
}

namespace {
// The candidate text of a handle with a model in a new malloc block, as
// makeUnmanagedCString(BuildCandidateOutput(modelId, handle)) gives it; null when memory ran out.
// The caller holds the model lock.
struct FreeBlock {
  void operator()(char* block) const noexcept { std::free(block); }
};

char* candidateReplyLocked(std::int32_t modelId, const VantorelSolution& handle) {
  const std::size_t room = candidateRoom(*handle.opt);
  std::unique_ptr<char, FreeBlock> block(static_cast<char*>(std::malloc(room + 1)));
  if (!block) return nullptr;
  char* end = writeCandidate(block.get(), modelId, handle);
  *end = '\0';
  const std::string_view text(block.get(), static_cast<std::size_t>(end - block.get()));
  // A name beyond ASCII is converted as every other reply is.
  if (!isAsciiText(text)) [[unlikely]]
    return makeUnmanagedCString(text);
  return block.release();
}
}  // namespace

std::string Vantorel::BuildListOutput(VantorelModel& model, const std::vector<VantorelSolution>& handles) {
  std::string out;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (i > 0) out += '\n';
    out += "--- " + formatInt(static_cast<std::int64_t>(i));
    out += BuildSolutionOutput(model, handles[i]);
  }
  return out;
}

// ---- commands

std::string Vantorel::CreateModel(RequestText text) {
  auto model = std::make_shared<VantorelModel>();
  std::string reply;
  try {
    const std::string_view request = requireText(text);
    for (const std::string& line : splitCommandLines(request)) {
      if (!readDefinitionLine(*model, line, reply)) return reply;
    }
    if (!model->Initialize()) return "ERROR UNABLE TO INITIALIZE";
  } catch (...) {
    const std::string report = FailureReport(std::current_exception(), "CreateModel");
    return withCatchAll("CreateModel", [&]() {
      const std::int32_t id = registry().registerModel(model);
      return "ERROR " + report + ":::" + formatInt(id);
    });
  }
  return withCatchAll("CreateModel", [&]() { return formatInt(registry().registerModel(model)); });
}

std::string Vantorel::DeleteModel(RequestText text) {
  if (!text) return "OK";
  const std::optional<std::int32_t> id = parseInt32(*text);
  if (!id) return "OK";
  // The id goes first, so that a failing clean-up still leaves no id behind.
  if (const std::shared_ptr<VantorelModel> model = registry().remove(*id)) model->CleanUp();
  return "OK";
}

std::string Vantorel::CreateSolution(RequestText text) {
  return createSolutionCommand(
      text, [](std::int32_t id, const VantorelSolution& handle) { return BuildCandidateOutput(id, handle); });
}

char* Vantorel::CreateSolutionReply(RequestText text) {
  char* block = nullptr;
  bool outOfMemory = false;
  const std::string reply = createSolutionCommand(text, [&](std::int32_t id, const VantorelSolution& handle) {
    block = candidateReplyLocked(id, handle);
    outOfMemory = block == nullptr;
    return std::string();
  });
  if (block) return block;
  return outOfMemory ? nullptr : makeUnmanagedCString(reply);
}

namespace {
// The submit command up to its reply: finish(count) makes the reply of an accepted submission;
// the other replies are texts.
template <typename Finish>
std::string submitSolutionCommand(const RequestText& text, Finish finish) {
  return withCatchAll("SubmitSolution", [&]() -> std::string {
    const RequestHead request = splitRequestHead(requireText(text));
    // The first two tokens of the header line, as the full split gives them, without a list.
    const auto [id, index] = readIdPair(leadingCommandTokens(request.header));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    // The model lock once for the whole command (the handle found stays in place meanwhile);
    // the steps below are the forms that run under it without taking it again.
    const std::scoped_lock guard(model->modelLock());
    VantorelSolution* handle = solutionAt(*model, index);
    if (!handle) return "ERROR BAD SOLUTION ID";
    applyValueLinesLocked(*handle, request.body);
    const std::int32_t count = handle->SubmitLocked();
    return count >= 0 ? finish(count) : "ERROR SUBMITTING";
  });
}
}  // namespace

std::string Vantorel::SubmitSolution(RequestText text) {
  return submitSolutionCommand(text, [](std::int32_t count) { return formatInt(count); });
}

char* Vantorel::SubmitSolutionReply(RequestText text) {
  char* block = nullptr;
  bool outOfMemory = false;
  const std::string reply = submitSolutionCommand(text, [&](std::int32_t count) {
    // The count's digits, as formatInt writes them, and the NUL.
    constexpr std::size_t kCountRoom = 12;
    block = static_cast<char*>(std::malloc(kCountRoom));
    outOfMemory = block == nullptr;
    if (block) *std::to_chars(block, block + kCountRoom - 1, count).ptr = '\0';
    return std::string();
  });
  if (block) return block;
  return outOfMemory ? nullptr : makeUnmanagedCString(reply);
}

std::string Vantorel::RejectSolution(RequestText text) {
  return withCatchAll("RejectSolution", [&]() -> std::string {
    const auto [id, index] = readIdPair(requestTokens(text));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    VantorelSolution* handle = solutionAt(*model, index);
    if (!handle) return "ERROR BAD SOLUTION ID";
    const std::int32_t count = handle->Reject();
    return count >= 0 ? formatInt(count) : "ERROR REJECTING";
  });
}

std::string Vantorel::AddSolution(RequestText text) {
  return withCatchAll("AddSolution", [&]() -> std::string {
    const RequestHead request = splitRequestHead(requireText(text));
    const std::vector<std::string_view> header = splitCommandTokenViews(request.header);
    const std::int32_t id = readCommandInt(commandToken(header, 0));
    const bool required = header.size() >= 3 && equalsIgnoreCaseAscii(header[2], "true");
    const bool evaluated = header.size() >= 2 && equalsIgnoreCaseAscii(header[1], "true");
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    VantorelSolution handle = model->GetEmptySolution();
    applyValueLines(handle, request.body);
    if (!handle.hasRecord()) return "ERROR ADDING";
    bool added = false;
    if (evaluated) {
      added = handle.opt->AddEvaluatedSolution(*handle.csol);
    } else if (required) {
      added = handle.opt->AddRequiredSolution(*handle.csol);
    } else {
      added = handle.opt->AddSuggestSolution(*handle.csol);
    }
    return added ? "OK" : "ERROR ADDING";
  });
}

std::string Vantorel::AddAllSolutions(RequestText text) {
  return withCatchAll("AddAllSolutions", [&]() -> std::string {
    const auto [destinationId, sourceId] = readIdPair(requestTokens(text));
    const std::shared_ptr<VantorelModel> destination = lookUp(destinationId);
    if (!destination) return "ERROR BAD DESTINATION OPTIMIZATION ID";
    const std::shared_ptr<VantorelModel> source = lookUp(sourceId);
    if (!source) return "ERROR BAD SOURCE OPTIMIZATION ID";
    return destination->AddAllSolutions(*source) ? "OK" : "ERROR COPYING SOLUTIONS";
  });
}

std::string Vantorel::PredictSolution(RequestText text) {
  return withCatchAll("PredictSolution", [&]() -> std::string {
    const RequestHead request = splitRequestHead(requireText(text));
    const std::vector<std::string_view> header = splitCommandTokenViews(request.header);
    const std::int32_t id = readCommandInt(commandToken(header, 0));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    VantorelSolution handle = model->GetEmptySolution();
    applyValueLines(handle, request.body);
    if (handle.hasRecord() && handle.opt->PredictSolution(*handle.csol)) {
      return formatInt(id) + BuildSolutionOutput(*handle.opt, handle);
    }
    return "ERROR PREDICTING";
  });
}

std::string Vantorel::GetSolution(RequestText text) {
  return withCatchAll("GetSolution", [&]() -> std::string {
    const auto [id, index] = readIdPair(requestTokens(text));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    const VantorelSolution* handle = solutionAt(*model, index);
    if (!handle) return "ERROR BAD SOLUTION ID";
    return formatInt(id) + " " + formatInt(index) + BuildSolutionOutput(*model, *handle);
  });
}

std::string Vantorel::GetAllSolutions(RequestText text) {
  return withCatchAll("GetAllSolutions", [&]() -> std::string {
    const std::shared_ptr<VantorelModel> model = lookUp(readCommandInt(requireText(text)));
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    return BuildListOutput(*model, model->GetAllSolutions());
  });
}

std::string Vantorel::GetBestSolution(RequestText text) {
  return withCatchAll("GetBestSolution", [&]() -> std::string {
    const std::vector<std::string> tokens = requestTokens(text);
    const std::int32_t id = readCommandInt(commandToken(tokens, 0));
    const std::int32_t count = tokens.size() >= 2 ? readCommandInt(tokens[1]) : 1;
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    return BuildListOutput(*model, model->GetBestSolutions(count));
  });
}

std::string Vantorel::GetTerminationReason(RequestText text) {
  return withCatchAll("GetTerminationReason", [&]() -> std::string {
    const std::shared_ptr<VantorelModel> model = lookUp(readCommandInt(requireText(text)));
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    return formatInt(model->terminationReason());
  });
}

std::string Vantorel::SetTerminationReason(RequestText text) {
  return withCatchAll("SetTerminationReason", [&]() -> std::string {
    const auto [id, code] = readIdPair(requestTokens(text));
    const std::shared_ptr<VantorelModel> model = lookUp(id);
    if (!model) return "ERROR BAD OPTIMIZATION ID";
    std::scoped_lock guard(model->modelLock());
    model->copt->SetTerminationReason(code);
    return "OK";
  });
}

}  // namespace vantorel
