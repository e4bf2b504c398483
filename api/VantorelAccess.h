// The library's own sources (and its tests) reach private members of the public classes
// through this one struct, which the classes name as a friend. Each source keeps its static
// members in its own section below. Not exported.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "SolutionText.h"
#include "SolutionValues.h"
#include "vantorel.h"

struct VantorelAccess {
  // ---- Model object and life cycle -------------------------------------------------------
  // Decimal text of the engine model id; empty while the model has none.
  static const std::string& engineModelId(const VantorelModel& model) { return model.engineModelId; }
  static bool initAttempted(const VantorelModel& model) { return model.initAttempted; }
  static bool initialized(const VantorelModel& model) { return model.initialized; }
  static std::unordered_set<std::string>& names(VantorelModel& model) { return model.names; }
  // Replaces the model's last error under lastErrorLock (workers of a parallel run share it).
  static void setLastError(VantorelModel& model, std::string text) {
    std::lock_guard<std::mutex> guard(model.lastErrorLock);
    model.lastError = std::move(text);
  }

  // ---- Solution object and exchange ------------------------------------------------------
  // The solution's name towards the engine: the model id, the model id and index, or "*".
  static const std::string& header(const VantorelSolution& solution) { return solution.header; }
  static vantorel::api::SolutionStatus status(const VantorelSolution& solution) {
    return {solution.iteration, solution.replication, solution.completedReplications,
            solution.complete,  solution.feasible,    solution.metConfidence,
            solution.evaluated};
  }
  static const vantorel::api::SolutionValues& values(const VantorelSolution& solution) {
    return solution.values;
  }
  // The table of names the solution's values were made with (null for none).
  static const std::shared_ptr<const VantorelValueNames>& valueNames(const VantorelSolution& solution) {
    return solution.values.names();
  }
  // The room of the value lines when every name set is order-free (SolutionText.h), and the
  // writing of those lines at w, which has that room; nothing for other names.
  static std::optional<std::size_t> orderFreeLinesRoom(const vantorel::api::SolutionValues& values) {
    const std::size_t room = values.orderFreeLinesRoom();
    if (room == vantorel::api::SolutionValues::kNotOrderFree) return std::nullopt;
    return room;
  }
  static char* writeOrderFreeLines(const vantorel::api::SolutionValues& values, char* w) {
    return values.writeOrderFreeLines(w);
  }
  // The value of a NUL-terminated name, or null when it is not set (SolutionValues::findText),
  // inline for the solution's GetValue: the name is measured and hashed in one pass.
  static const double* findText(const vantorel::api::SolutionValues& values, const char* name) {
    if (values.table) {
      std::size_t length = 0;
      const std::uint32_t slot = values.table->findText(name, length);
      if (slot != VantorelValueNames::kNoSlot) {
        return values.slots[slot].second == 0 ? nullptr : &values.slots[slot].first;
      }
      if (values.others.empty()) return nullptr;
      return values.otherValue(std::string_view(name, length));
    }
    return values.otherValue(name);
  }
  // SolutionValues::insert_or_assign for a NUL-terminated name, measured and hashed in one pass.
  static void setText(vantorel::api::SolutionValues& values, const char* name, double value) {
    std::size_t length = 0;
    const std::uint32_t slot =
        values.table ? values.table->findText(name, length) : VantorelValueNames::kNoSlot;
    const std::string_view text = values.table ? std::string_view(name, length) : std::string_view(name);
    values.entryToSet(text, slot).first = value;
  }
  // The flag that Interrupt sets and Continue clears; CreateSolution reads it.
  static std::atomic<bool>& interruptedFlag(VantorelModel& model) { return model.interrupted; }
  // Replaces the status numbers and the values (the reader, Predict and Update).
  static void replaceBody(VantorelSolution& solution, vantorel::api::SolutionBody body) {
    solution.iteration = body.status.iteration;
    solution.replication = body.status.replication;
    solution.completedReplications = body.status.completedReplications;
    solution.complete = body.status.complete;
    solution.feasible = body.status.feasible;
    solution.metConfidence = body.status.metConfidence;
    solution.evaluated = body.status.evaluated;
    solution.values = std::move(body.values);
  }

  // ---- Flat C interface ------------------------------------------------------------------
  // A new invalid solution on the heap: no model, empty header, the status of an empty
  // solution and no values. The caller owns it.
  static VantorelSolution* newInvalidSolution() { return new VantorelSolution(); }
  // Replaces a solution's last error; a solution is used by one thread at a time.
  static void setLastError(VantorelSolution& solution, std::string text) {
    solution.lastError = std::move(text);
  }
};
