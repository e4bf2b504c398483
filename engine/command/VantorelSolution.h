// The handle of one solution inside an engine model: the model, the record's accessor and the
// handle's position in the model's list of created solutions (-1 for a handle outside the
// list). Values are read and written by value name: a variable or output name, an output's
// name with ";" and a replication number, an objective's name with ";cw" or ";" and a
// replication number, a text constraint's name with ";LHS;" or ";RHS;" and a clause number.
//
// Threads: GetValue and SetValue hold the model's lock for the whole lookup and access, and
// Submit for the submission and the count it answers; SetValueLocked and SubmitLocked expect
// their caller to hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "search/CVantorelSolution.h"

namespace vantorel {

class Solution;
class VantorelModel;

// Where the next value line's name is expected among a model's inputs and outputs: the
// interface library writes a solution's lines in the model's order, so each name is compared
// first with the element after the one its group set last, and looked up by name only when it
// is another.
struct ValueOrder {
  std::size_t input = 0;
  std::size_t output = 0;
};

class VantorelSolution {
 public:
  VantorelSolution() = default;
  VantorelSolution(VantorelModel* model, std::optional<CVantorelSolution> record, std::int32_t index)
      : opt(model), csol(std::move(record)), id(index) {}

  bool hasRecord() const { return opt && csol && csol->solution; }

  // The value behind the name; NaN when there is none. A suffix that should be an integer
  // and is not, or a failing feasibility test of a text constraint, raises.
  double GetValue(std::string_view name) const;
  // Stores a variable's or output's value (or an output's replication value); false for any
  // other name.
  bool SetValue(std::string_view name, double value);
  // SetValue for a caller that already holds the model's lock (a record's model).
  bool SetValueLocked(std::string_view name, double value);
  // SetValueLocked for a run of value lines, trying the names at the places order expects them
  // first and moving order past each one found so; the outcome is SetValueLocked's.
  bool SetValueLocked(std::string_view name, double value, ValueOrder& order);
  // The model's completed-iteration count after the hand-back; -1 on failure.
  std::int32_t Submit();
  // Submit for a caller that holds the model's lock (the submit command does).
  std::int32_t SubmitLocked();
  std::int32_t Reject();

  // The owning model (not owned: the model keeps its listed handles, and a handle never
  // outlives its model).
  VantorelModel* opt = nullptr;
  std::optional<CVantorelSolution> csol;
  std::int32_t id = -1;
};

// The highest replication number for which the record holds a value of an output or an
// objective; 0 when it holds none. Replication lines stop there.
std::int32_t highestReplication(const Solution& solution);

}  // namespace vantorel
