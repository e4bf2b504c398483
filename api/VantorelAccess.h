// Private access of the interface library's own sources to members of the public classes that
// clients do not see. The public header befriends this struct and nothing else; it is defined
// here only, so no client can reach these members through it.
#ifndef VANTOREL_API_VANTORELACCESS_H
#define VANTOREL_API_VANTORELACCESS_H

#include <mutex>
#include <string>

#include "vantorel.h"

struct VantorelAccess {
  // A new invalid solution on the heap: no model, empty header, the status of an empty
  // solution and no values. The caller owns it.
  static VantorelSolution* newInvalidSolution() { return new VantorelSolution(); }

  // Replaces the model's last error under its lastErrorLock, as every writer of it does while
  // workers of a parallel run may be writing it too.
  static void setLastError(VantorelModel& model, std::string text) {
    std::scoped_lock lock(model.lastErrorLock);
    model.lastError = std::move(text);
  }

  // Replaces a solution's last error; a solution is used by one thread at a time.
  static void setLastError(VantorelSolution& solution, std::string text) {
    solution.lastError = std::move(text);
  }
};

#endif  // VANTOREL_API_VANTORELACCESS_H
