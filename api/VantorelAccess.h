// The library's own sources (and its tests) reach private members of the public classes
// through this one struct, which the classes name as a friend. Each source keeps its static
// members in its own section below. Not exported.
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

#include "vantorel.h"

struct VantorelAccess {
  // ---- Model object and life cycle -------------------------------------------------------
  // Decimal text of the engine model id; empty while the model has none.
  static const std::string& engineModelId(const VantorelModel& model) { return model.engineModelId; }
  static bool initAttempted(const VantorelModel& model) { return model.initAttempted; }
  static bool initialized(const VantorelModel& model) { return model.initialized; }
  static std::unordered_set<std::string>& names(VantorelModel& model) { return model.names; }
  // Replaces the model's last error under lastErrorLock (workers of a parallel run share it).
  static void setLastError(const VantorelModel& model, std::string text) {
    std::lock_guard<std::mutex> guard(model.lastErrorLock);
    const_cast<VantorelModel&>(model).lastError = std::move(text);
  }
};
