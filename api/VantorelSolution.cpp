// The client's solution object: construction (empty, read from a solution text, copied,
// re-headed, invalid), its status accessors and values by name, and the model's splitting of
// a list reply into solutions. The exchanges with the engine are in VantorelExchange.cpp.
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "SolutionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace {

// Shared by both ways of setting a value, so the exception text and GetLastError agree. A null
// name is reported with this text too.
constexpr const char* kNameWhitespaceError = "ERROR name cannot contain whitespace";

}  // namespace

// The other constructors delegate here or to the copy constructor, so no number or flag is left
// unset. The null model alone makes IsValid false.
VantorelSolution::VantorelSolution()
    : model(nullptr),
      iteration(0),
      replication(0),
      completedReplications(0),
      complete(false),
      feasible(false),
      metConfidence(false),
      evaluated(false) {}

// The header is copied now: if the model has no engine id yet, it stays empty and the solution
// remains invalid even after the model gets one.
VantorelSolution::VantorelSolution(const VantorelModel& model) : VantorelSolution() {
  this->model = &model;
  header = model.engineModelId;
  values = VantorelSolutionValues(model.valueNames);
}

// For "7\nx 2" the header is "7" and the body "x 2". A null text counts as an empty one and leaves
// the header empty, hence an invalid solution.
VantorelSolution::VantorelSolution(const VantorelModel& model, const char* text) : VantorelSolution() {
  this->model = &model;
  const std::string_view whole = text == nullptr ? std::string_view() : std::string_view(text);
  // firstLine and afterFirstLine of the text, from one search for its first line feed.
  const std::size_t lineFeed = whole.find('\n');
  header = whole.substr(0, lineFeed);
  // The test is needed because npos + 1 wraps to 0, which would make a text without a line feed
  // its own body as well as its header.
  const std::string_view body =
      lineFeed == std::string_view::npos ? std::string_view() : whole.substr(lineFeed + 1);
  VantorelAccess::replaceBody(*this, vantorel::api::readSolutionBody(body, {}, model.valueNames));
}

// A field added to the class must be listed here too. As no move constructor exists, returning a
// named solution or growing a vector may also run this and clear evaluated.
VantorelSolution::VantorelSolution(const VantorelSolution& other)
    : model(other.model),
      header(other.header),
      iteration(other.iteration),
      replication(other.replication),
      completedReplications(other.completedReplications),
      complete(other.complete),
      feasible(other.feasible),
      metConfidence(other.metConfidence),
      evaluated(false),
      values(other.values) {}

// Status numbers and values carry over from the other solution, and the values keep the name table
// they were made with. Only the link and header change.
VantorelSolution::VantorelSolution(const VantorelModel& model, const VantorelSolution& other)
    : VantorelSolution(other) {
  this->model = &model;
  header = model.engineModelId;
}

VantorelSolution::~VantorelSolution() = default;

int VantorelSolution::GetIteration() const {
  return iteration;
}
int VantorelSolution::GetReplication() const {
  return replication;
}
int VantorelSolution::GetNumberOfCompletedReplications() const {
  return completedReplications;
}
bool VantorelSolution::IsComplete() const {
  return complete;
}
bool VantorelSolution::IsFeasible() const {
  return feasible;
}
bool VantorelSolution::HasMetConfidence() const {
  return metConfidence;
}
bool VantorelSolution::IsEvaluated() const {
  return evaluated;
}
const char* VantorelSolution::GetLastError() const {
  return lastError.c_str();
}

double VantorelSolution::GetValue(const char* name) const {
  if (name == nullptr) return std::numeric_limits<double>::quiet_NaN();
  const double* value = VantorelAccess::findText(values, name);
  return value == nullptr ? std::numeric_limits<double>::quiet_NaN() : *value;
}

double VantorelSolution::operator[](const char* name) const {
  return GetValue(name);
}

// Overload choice follows constness, not use: reading an unset name through a non-const solution
// lands here and stores 0, where GetValue would return NaN.
double& VantorelSolution::operator[](const char* name) {
  if (!vantorel::api::isAcceptedValueName(name)) {
    lastError = kNameWhitespaceError;
    throw std::invalid_argument(kNameWhitespaceError);
  }
  return values[name];
}

// Success leaves an earlier last error in place, so judge by the return value.
bool VantorelSolution::SetValue(const char* name, double value) {
  if (!vantorel::api::isAcceptedValueName(name)) {
    lastError = kNameWhitespaceError;
    return false;
  }
  VantorelAccess::setText(values, name, value);
  return true;
}

// The model is tested for null before its id is read. The header need only be non-empty; it is not
// compared with the id.
bool VantorelSolution::IsValid() const {
  return model != nullptr && !model->engineModelId.empty() && !header.empty();
}

VantorelSolution::operator bool() const {
  return IsValid();
}

// Solutions keep the order of the blocks, and one with an empty header is still added, as an
// invalid solution.
std::vector<VantorelSolution> VantorelModel::ParseSol(std::string reply) const {
  std::vector<VantorelSolution> solutions;
  for (const std::string& block : vantorel::api::splitListReply(reply)) {
    // The copy constructor makes the listed solution: not evaluated, no last error.
    const VantorelSolution read(*this, block.c_str());
    solutions.push_back(read);
  }
  return solutions;
}
