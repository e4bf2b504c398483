// Reading and writing a solution's values by value name, and handing it back.
#include "command/VantorelSolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "command/CommandText.h"
#include "command/VantorelModel.h"
#include "model/CVantorelException.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/AsciiText.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The parts of a value name split at ';', empty parts at the end dropped: the first three as
// views into the name, and how many there are. Readers look at no part beyond the third. A
// name of separators alone fails.
struct ValueName {
  std::array<std::string_view, 3> part;
  std::size_t count = 0;
  std::size_t size() const { return count; }
  std::string_view operator[](std::size_t i) const { return part[i]; }
};

ValueName splitValueName(std::string_view name) {
  ValueName parts;
  // The common case, a name without ';', is its own single part.
  if (!name.empty() && name.find(';') == std::string_view::npos) {
    parts.part[0] = name;
    parts.count = 1;
    return parts;
  }
  // The count of parts up to the last one that is not empty.
  std::size_t start = 0;
  std::size_t index = 0;
  while (true) {
    const std::size_t semicolon = name.find(';', start);
    const std::string_view piece =
        name.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
    if (index < parts.part.size()) parts.part[index] = piece;
    ++index;
    if (!piece.empty()) parts.count = index;
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  if (parts.count == 0)
    throw CVantorelException(-10000, "the value name \"" + std::string(name) + "\" has no parts");
  return parts;
}

double orNaN(const std::optional<double>& value) {
  return value ? *value : kNoValue;
}

}  // namespace

double VantorelSolution::GetValue(std::string_view name) const {
  if (!hasRecord()) return kNoValue;
  std::scoped_lock guard(opt->modelLock());
  const ValueName parts = splitValueName(name);
  Solution& record = *csol->solution;
  if (const auto variable = opt->inputs.findElement(parts[0])) {
    return record.varValues.at(static_cast<std::size_t>(variable->id));
  }
  if (const auto output = opt->outputs.findElement(parts[0])) {
    if (parts.size() == 1) return record.varValues.at(static_cast<std::size_t>(output->id));
    const std::int32_t replication = readCommandInt(parts[1]);
    try {
      return orNaN(csol->GetReplicationValue(*output, replication));
    } catch (const CVantorelException&) {
      return kNoValue;
    }
  }
  if (const auto objective = opt->objectives.findElement(parts[0])) {
    const bool confidenceWidth = parts.size() >= 2 && equalsIgnoreCaseAscii(parts[1], "cw");
    // A replication number that is not an integer fails the reading.
    const std::int32_t replication = parts.size() >= 2 && !confidenceWidth ? readCommandInt(parts[1]) : 0;
    try {
      if (parts.size() == 1) return record.getObjectiveValue(*objective);
      if (confidenceWidth) return csol->GetConfidenceWidth(*objective);
      return orNaN(csol->GetReplicationValue(*objective, replication));
    } catch (const CVantorelException&) {
      return kNoValue;
    }
  }
  if (const auto constraint = opt->constraints.findElement(parts[0])) {
    if (parts.size() == 1) return constraint->isFeasible(record, false) ? 1.0 : 0.0;
    const std::string side = toUpperAscii(parts[1]);
    const std::int32_t clause = parts.size() >= 3 ? readCommandInt(parts[2]) : 1;
    try {
      if (side == "LHS") return constraint->solveLHS(record, clause);
      if (side == "RHS") return constraint->solveRHS(record, clause);
    } catch (const CVantorelException&) {
      return kNoValue;
    }
    return kNoValue;
  }
  return kNoValue;
}

bool VantorelSolution::SetValue(std::string_view name, double value) {
  if (!hasRecord()) return false;
  std::scoped_lock guard(opt->modelLock());
  return SetValueLocked(name, value);
}

bool VantorelSolution::SetValueLocked(std::string_view name, double value) {
  if (!hasRecord()) return false;
  const ValueName parts = splitValueName(name);
  Solution& record = *csol->solution;
  if (const auto variable = opt->inputs.findElement(parts[0])) {
    record.setVariableValue(variable->id, value);
    return true;
  }
  if (const auto output = opt->outputs.findElement(parts[0])) {
    if (parts.size() == 1) {
      record.setVariableValue(output->id, value);
      return true;
    }
    const std::int32_t replication = readCommandInt(parts[1]);
    if (replication >= 1) record.setReplicationValue(*output, replication, value);
    return true;
  }
  return false;
}

bool VantorelSolution::SetValueLocked(std::string_view name, double value, ValueOrder& order) {
  if (!hasRecord()) return false;
  // Element names hold no ';' and each is registered in one group only, so a name that is not
  // empty and is the expected element's own names that element for SetValueLocked too.
  if (!name.empty()) {
    Solution& record = *csol->solution;
    if (const auto variable = opt->inputs.elementAt(order.input, name)) {
      ++order.input;
      record.setVariableValue(variable->id, value);
      return true;
    }
    if (const auto output = opt->outputs.elementAt(order.output, name)) {
      ++order.output;
      record.setVariableValue(output->id, value);
      return true;
    }
  }
  return SetValueLocked(name, value);
}

std::int32_t VantorelSolution::Submit() {
  if (!hasRecord()) return -1;
  // One hold of the model lock for the submission and the count after it.
  std::scoped_lock guard(opt->modelLock());
  return SubmitLocked();
}

std::int32_t VantorelSolution::SubmitLocked() {
  if (!hasRecord()) return -1;
  std::optional<CVantorelSolution> returned = opt->submitSolutionLocked(*csol);
  if (!returned) return -1;
  csol = std::move(returned);
  return opt->completedIterationsLocked();
}

std::int32_t VantorelSolution::Reject() {
  if (!hasRecord()) return -1;
  std::optional<CVantorelSolution> returned = opt->RejectSolution(*csol);
  if (!returned) return -1;
  csol = std::move(returned);
  return opt->GetNumberOfCompletedIterations();
}

std::int32_t highestReplication(const Solution& solution) {
  std::int32_t highest = 0;
  for (const auto& entry : solution.userControlledVariableValues) {
    if (!entry.values.replications.empty())
      highest = std::max(highest, entry.values.replications.rbegin()->first);
  }
  for (const auto& entry : solution.objectiveValues) {
    if (!entry.values.replications.empty())
      highest = std::max(highest, entry.values.replications.rbegin()->first);
  }
  return highest;
}

}  // namespace vantorel
