// The termination codes, their names and the one rule by which a code is stored.
#include "search/TerminationReason.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantorel {
namespace {

// The numbers are pinned one by one because a stored code is a plain int32, so renumbering an
// enumerator would change the meaning of codes already stored. The values are not contiguous: 2
// and 9 have no enumerator.
TEST(TerminationReason, CodesKeepTheirValuesAndNames) {
  struct Row {
    TerminationReason reason;
    std::int32_t value;
    const char* name;
  };
  const Row rows[] = {
      {TerminationReason::NotStarted, 0, "NotStarted"},
      {TerminationReason::Running, 1, "Running"},
      {TerminationReason::LinearSolutionFound, 3, "LinearSolutionFound"},
      {TerminationReason::AutoStop, 4, "AutoStop"},
      {TerminationReason::EnumerationComplete, 5, "EnumerationComplete"},
      {TerminationReason::IterationLimit, 6, "IterationLimit"},
      {TerminationReason::TimeLimit, 7, "TimeLimit"},
      {TerminationReason::Stopped, 8, "Stopped"},
      {TerminationReason::RunError, 10, "RunError"},
      {TerminationReason::SearchExhausted, 11, "SearchExhausted"},
      {TerminationReason::Infeasible, 12, "Infeasible"},
      {TerminationReason::SamplingComplete, 13, "SamplingComplete"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(static_cast<std::int32_t>(row.reason), row.value) << row.name;
    EXPECT_EQ(toString(row.reason), row.name);
  }
  // A code without an enumerator must still get a text, so a cast from an arbitrary stored integer
  // can be printed.
  EXPECT_EQ(toString(static_cast<TerminationReason>(2)), "Unknown");
  EXPECT_EQ(toString(static_cast<TerminationReason>(9)), "Unknown");
}

// Each row offers one reason to a current code and checks both the answer and the code left
// behind. For the engine, 0 and 1 are still open: 1 offered IterationLimit becomes 6. After that,
// TimeLimit is refused and 6 stays.
TEST(TerminationReason, StoringRuleKeepsTheFirstFinalCode) {
  using TR = TerminationReason;
  using TS = TerminationStore;
  struct Row {
    std::int32_t current;
    TR reason;
    TS store;
    bool stored;
    // Equals current in the rows where stored is false: a refused reason must leave the code
    // untouched.
    std::int32_t after;
  };
  const Row rows[] = {
      {0, TR::Running, TS::Engine, true, 1},
      {0, TR::RunError, TS::Engine, true, 10},
      {1, TR::IterationLimit, TS::Engine, true, 6},
      {6, TR::TimeLimit, TS::Engine, false, 6},
      {6, TR::Running, TS::Engine, false, 6},
      {8, TR::IterationLimit, TS::Engine, false, 8},
      {12, TR::RunError, TS::Engine, false, 12},
      // A client's 1 always reopens the run; its other codes follow the engine's rule.
      {6, TR::Running, TS::Client, true, 1},
      {8, TR::Running, TS::Client, true, 1},
      {1, TR::Stopped, TS::Client, true, 8},
      {6, TR::Stopped, TS::Client, false, 6},
      // The feasibility test of the linear constraints stores 12 over any code, and only 12.
      {6, TR::Infeasible, TS::FeasibilityTest, true, 12},
      {6, TR::RunError, TS::FeasibilityTest, false, 6},
  };
  for (const Row& row : rows) {
    // storeTerminationReason changes its first argument in place, so it works on a copy and
    // row.current stays available for the failure messages.
    std::int32_t code = row.current;
    EXPECT_EQ(storeTerminationReason(code, row.reason, row.store), row.stored)
        << row.current << " <- " << toString(row.reason);
    EXPECT_EQ(code, row.after) << row.current << " <- " << toString(row.reason);
  }
}

}  // namespace
}  // namespace vantorel
