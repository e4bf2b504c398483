// The exchanges of solutions with the engine: the model asks for candidates, empty and
// re-headed solutions, the lists of best and of all evaluated solutions and the copying of
// another model's solutions; a solution is submitted, rejected, added as suggested, required
// or evaluated, predicted and refreshed. Each exchange writes one request text, sends it
// through one raw wrapper and reads the copied reply; a reply that contains "ERROR" becomes the
// last error of the object whose operation it was, and the operation returns its failure
// value. Writing the request and reading the reply happen outside the process mutex, so
// exchanges of several solutions may run on several threads at once.
#include <optional>
#include <stdexcept>
#include <string>

#include "EngineCall.h"
#include "SolutionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

using vantorel::api::callEngine;
using vantorel::api::isErrorReply;

// The element i of a solution list, or std::out_of_range naming the list and the index.
VantorelSolution& listElement(std::vector<VantorelSolution>& list, int i, const char* listName) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
    throw std::out_of_range(std::string(listName) + ": index " + std::to_string(i) + " outside a list of " +
                            std::to_string(list.size()));
  }
  return list[static_cast<std::size_t>(i)];
}

// Sends a request of a model's operation: the reply, or nothing once an error reply has become
// the model's last error (replaced under its lock, as workers of a parallel run may read it).
std::optional<std::string> modelExchange(VantorelModel& model, char* (*wrapper)(const char*),
                                         const std::string& request) {
  std::string reply = callEngine(wrapper, request);
  if (isErrorReply(reply)) {
    VantorelAccess::setLastError(model, std::move(reply));
    return std::nullopt;
  }
  return reply;
}

}  // namespace

// ---- Model operations -----------------------------------------------------------------------

VantorelSolution VantorelModel::CreateSolution() {
  if (!Initialize()) return VantorelSolution();
  if (interrupted.load()) return VantorelSolution();
  // The candidate is read straight from the engine's reply, and built in place in the
  // caller's object: the evaluated flag stays the engine's.
  return vantorel::api::readEngineReply(VT_create_solution, engineModelId, [&](std::string_view reply) {
    if (isErrorReply(reply)) {
      VantorelAccess::setLastError(*this, std::string(reply));
      return VantorelSolution();
    }
    return VantorelSolution(*this, reply.data());
  });
}

VantorelSolution VantorelModel::GetEmptySolution() {
  if (!Initialize()) return VantorelSolution();
  return VantorelSolution(*this);
}

VantorelSolution VantorelModel::CopySolution(const VantorelSolution& other) {
  if (!Initialize()) return VantorelSolution();
  return VantorelSolution(*this, other);
}

bool VantorelModel::AddAllSolutions(const VantorelModel& other) {
  if (!Initialize()) return false;
  return modelExchange(*this, VT_add_all_solutions,
                       vantorel::api::modelAndWordRequest(engineModelId, other.engineModelId))
      .has_value();
}

int VantorelModel::GetBestSolutions(int n) {
  bestSolutions.clear();
  if (!initialized) return 0;
  const std::optional<std::string> reply = modelExchange(
      *this, VT_get_best_solutions, vantorel::api::modelAndWordRequest(engineModelId, std::to_string(n)));
  if (!reply) return 0;
  bestSolutions = ParseSol(*reply);
  return static_cast<int>(bestSolutions.size());
}

VantorelSolution& VantorelModel::GetBestSolutionsAt(int i) {
  return listElement(bestSolutions, i, "GetBestSolutionsAt");
}

int VantorelModel::GetAllSolutions() {
  allSolutions.clear();
  if (!initialized) return 0;
  const std::optional<std::string> reply = modelExchange(*this, VT_get_all_solutions, engineModelId);
  if (!reply) return 0;
  allSolutions = ParseSol(*reply);
  return static_cast<int>(allSolutions.size());
}

VantorelSolution& VantorelModel::GetAllSolutionsAt(int i) {
  return listElement(allSolutions, i, "GetAllSolutionsAt");
}

int VantorelModel::GetNumberOfCompletedIterations() const {
  return completedIterations.load();
}

void VantorelModel::SetNumberOfCompletedIterations(int n) const {
  // Compare and raise: a concurrent larger count is never replaced by a smaller one.
  int current = completedIterations.load();
  while (n > current && !completedIterations.compare_exchange_weak(current, n)) {
  }
}

// ---- Solution operations --------------------------------------------------------------------

namespace {

// Sends a submission or rejection and reads its count reply where the engine left it: the
// count, raised into the model's completed-iteration count, or -1 with the reply (an error, or
// a text that is not a count) stored as the solution's last error.
int countExchange(char* (*wrapper)(const char*), const char* request, const VantorelModel* model,
                  std::string& lastError) {
  return vantorel::api::readEngineReply(wrapper, request, [&](std::string_view reply) {
    const std::optional<int> count = isErrorReply(reply) ? std::nullopt : vantorel::api::readCount(reply);
    if (!count) [[unlikely]] {
      lastError = reply;
      return -1;
    }
    if (model != nullptr) model->SetNumberOfCompletedIterations(*count);
    return *count;
  });
}

// Sends valuesRequest(header, values) through send, written on the stack when it fits there.
template <typename Send>
decltype(auto) sendValuesRequest(std::string_view header, const vantorel::api::SolutionValues& values,
                                 Send send) {
  char text[vantorel::api::kStackRequestRoom];
  if (const char* request = vantorel::api::writeValuesRequest(text, sizeof text, header, values)) {
    return send(request);
  }
  const std::string request = vantorel::api::valuesRequest(header, values);
  return send(request.c_str());
}

// Whether an add, copy or other "OK" exchange succeeded; the error reply becomes lastError.
bool acceptedReply(const std::string& reply, std::string& lastError) {
  if (isErrorReply(reply)) {
    lastError = reply;
    return false;
  }
  return true;
}

}  // namespace

int VantorelSolution::Submit() {
  return sendValuesRequest(header, values, [&](const char* request) {
    return countExchange(VT_submit_solution, request, model, lastError);
  });
}

int VantorelSolution::Reject() {
  return countExchange(VT_reject_solution, vantorel::api::rejectRequest(header).c_str(), model, lastError);
}

bool VantorelSolution::AddSuggested() {
  return acceptedReply(callEngine(VT_add_solution, vantorel::api::addRequest(header, false, false, values)),
                       lastError);
}

bool VantorelSolution::AddEvaluated() {
  return acceptedReply(callEngine(VT_add_solution, vantorel::api::addRequest(header, true, true, values)),
                       lastError);
}

bool VantorelSolution::AddRequired() {
  return acceptedReply(callEngine(VT_add_solution, vantorel::api::addRequest(header, false, true, values)),
                       lastError);
}

namespace {

// Sends a predict or update request and puts the echoed reply in place of the solution's
// status and values; a failure (an engine error, or a reply for another solution) leaves them
// and becomes the solution's last error.
bool refreshExchange(VantorelSolution& solution, char* (*wrapper)(const char*), const std::string& request,
                     std::string& lastError) {
  const std::string reply = callEngine(wrapper, request);
  vantorel::api::RefreshOutcome outcome =
      vantorel::api::readRefreshReply(reply, VantorelAccess::header(solution),
                                      VantorelAccess::status(solution), VantorelAccess::valueNames(solution));
  if (!outcome.body) {
    lastError = std::move(outcome.error);
    return false;
  }
  VantorelAccess::replaceBody(solution, std::move(*outcome.body));
  return true;
}

}  // namespace

bool VantorelSolution::Predict() {
  return refreshExchange(*this, VT_predict_solution, vantorel::api::valuesRequest(header, values), lastError);
}

bool VantorelSolution::Update() {
  return refreshExchange(*this, VT_get_solution, vantorel::api::updateRequest(header), lastError);
}
