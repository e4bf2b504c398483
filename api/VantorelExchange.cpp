// The exchanges of solutions with the engine: the model asks for candidates, empty and
// re-headed solutions, the lists of best and of all evaluated solutions and the copying of
// another model's solutions; a solution is submitted, rejected, added as suggested, required
// or evaluated, predicted and refreshed. Each exchange writes one request text, sends it
// through one raw wrapper and reads the copied reply; a reply that contains "ERROR" becomes the
// last error of the object whose operation it was, and the operation returns its failure
// value. Writing the request and reading the reply happen outside the process mutex, so
// exchanges of several solutions may run on several threads at once.
#include <stdexcept>
#include <string>

#include "EngineCall.h"
#include "SolutionText.h"
#include "vantorel.h"

namespace {

using vantorel::api::callEngine;
using vantorel::api::isErrorReply;

// Replaces a model's last error under the lock that guards it while workers run.
void replaceLastError(std::mutex& lock, std::string& lastError, const std::string& reply) {
  const std::scoped_lock guard(lock);
  lastError = reply;
}

// The element i of a solution list, or std::out_of_range naming the list and the index.
VantorelSolution& listElement(std::vector<VantorelSolution>& list, int i, const char* listName) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
    throw std::out_of_range(std::string(listName) + ": index " + std::to_string(i) + " outside a list of " +
                            std::to_string(list.size()));
  }
  return list[static_cast<std::size_t>(i)];
}

}  // namespace

// ---- Model operations -----------------------------------------------------------------------

VantorelSolution VantorelModel::CreateSolution() {
  if (!Initialize()) return VantorelSolution();
  if (interrupted.load()) return VantorelSolution();
  const std::string reply = callEngine(VT_create_solution, engineModelId);
  if (isErrorReply(reply)) {
    replaceLastError(lastErrorLock, lastError, reply);
    return VantorelSolution();
  }
  // Built in place in the caller's object: the evaluated flag stays the engine's.
  return VantorelSolution(*this, reply.c_str());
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
  const std::string reply = callEngine(
      VT_add_all_solutions, vantorel::api::modelAndWordRequest(engineModelId, other.engineModelId));
  if (isErrorReply(reply)) {
    replaceLastError(lastErrorLock, lastError, reply);
    return false;
  }
  return true;
}

int VantorelModel::GetBestSolutions(int n) {
  bestSolutions.clear();
  if (!initialized) return 0;
  const std::string reply =
      callEngine(VT_get_best_solutions, vantorel::api::modelAndWordRequest(engineModelId, std::to_string(n)));
  if (isErrorReply(reply)) {
    replaceLastError(lastErrorLock, lastError, reply);
    return 0;
  }
  bestSolutions = ParseSol(reply);
  return static_cast<int>(bestSolutions.size());
}

VantorelSolution& VantorelModel::GetBestSolutionsAt(int i) {
  return listElement(bestSolutions, i, "GetBestSolutionsAt");
}

int VantorelModel::GetAllSolutions() {
  allSolutions.clear();
  if (!initialized) return 0;
  const std::string reply = callEngine(VT_get_all_solutions, engineModelId);
  if (isErrorReply(reply)) {
    replaceLastError(lastErrorLock, lastError, reply);
    return 0;
  }
  allSolutions = ParseSol(reply);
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

// Sends a submission or rejection and reads its count reply: the count, raised into the
// model's completed-iteration count, or -1 with the reply (an error, or a text that is not a
// count) stored as the solution's last error.
int countExchange(char* (*wrapper)(const char*), const std::string& request, const VantorelModel* model,
                  std::string& lastError) {
  const std::string reply = callEngine(wrapper, request);
  const std::optional<int> count = isErrorReply(reply) ? std::nullopt : vantorel::api::readCount(reply);
  if (!count) {
    lastError = reply;
    return -1;
  }
  if (model != nullptr) model->SetNumberOfCompletedIterations(*count);
  return *count;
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
  return countExchange(VT_submit_solution, vantorel::api::valuesRequest(header, values), model, lastError);
}

int VantorelSolution::Reject() {
  return countExchange(VT_reject_solution, vantorel::api::rejectRequest(header), model, lastError);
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

// The reply of a predict or update exchange read against the solution's header: the new body,
// or nothing with the solution's last error set (the engine's error reply, or the mismatch).
std::optional<vantorel::api::SolutionBody> readRefreshReply(const std::string& reply,
                                                            const std::string& header,
                                                            const vantorel::api::SolutionStatus& current,
                                                            std::string& lastError) {
  if (!acceptedReply(reply, lastError)) return std::nullopt;
  std::optional<vantorel::api::SolutionBody> body = vantorel::api::readEchoedSolution(reply, header, current);
  if (!body) lastError = "ERROR solution id doesn't match!";
  return body;
}

}  // namespace

bool VantorelSolution::Predict() {
  const vantorel::api::SolutionStatus current{
      iteration, replication, completedReplications, complete, feasible, metConfidence, evaluated};
  const std::string reply = callEngine(VT_predict_solution, vantorel::api::valuesRequest(header, values));
  const std::optional<vantorel::api::SolutionBody> body = readRefreshReply(reply, header, current, lastError);
  if (!body) return false;
  iteration = body->status.iteration;
  replication = body->status.replication;
  completedReplications = body->status.completedReplications;
  complete = body->status.complete;
  feasible = body->status.feasible;
  metConfidence = body->status.metConfidence;
  evaluated = body->status.evaluated;
  values = body->values;
  return true;
}

bool VantorelSolution::Update() {
  const vantorel::api::SolutionStatus current{
      iteration, replication, completedReplications, complete, feasible, metConfidence, evaluated};
  const std::string reply = callEngine(VT_get_solution, vantorel::api::updateRequest(header));
  const std::optional<vantorel::api::SolutionBody> body = readRefreshReply(reply, header, current, lastError);
  if (!body) return false;
  iteration = body->status.iteration;
  replication = body->status.replication;
  completedReplications = body->status.completedReplications;
  complete = body->status.complete;
  feasible = body->status.feasible;
  metConfidence = body->status.metConfidence;
  evaluated = body->status.evaluated;
  values = body->values;
  return true;
}
