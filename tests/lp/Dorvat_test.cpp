// The solver object: set-up protocol, parameter defaults, input clamping, result check and
// the refusals of the solve entry.
#include "lp/Dorvat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "log/Format.h"
#include "lp/LpResultCode.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "support/DorvatProblem_support.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::Problem;
constexpr double kInf = 1125899906842624.0;

// ---------------------------------------------------------------------------------------
// Set-up protocol
// ---------------------------------------------------------------------------------------

struct GuardCase {
  const char* name;
  int variables;    // -1: not set
  int constraints;  // -1: not set
  std::function<void(Dorvat&)> call;
  const char* detail;
};

TEST(DorvatSetUp, OutOfOrderCallsAreRefusedWithTheirMessage) {
  const GuardCase cases[] = {
      {"SetLowerBound", -1, -1, [](Dorvat& d) { d.SetLowerBound(1, 0.0); },
       "Set Number of Variables before setting attributes"},
      {"SetUpperBound", -1, -1, [](Dorvat& d) { d.SetUpperBound(1, 1.0); },
       "Set Number of Variables before setting attributes"},
      {"SetInteger", -1, -1, [](Dorvat& d) { d.SetInteger(1, true); },
       "Set Number of Variables before setting attributes"},
      {"SetTargetValue", -1, -1, [](Dorvat& d) { d.SetTargetValue(1, 1.0); },
       "Set Number of Variables before setting attributes"},
      {"SetWeight", -1, -1, [](Dorvat& d) { d.SetWeight(1, 1.0); },
       "Set Number of Variables before setting attributes"},
      {"SetIPPercentageGap", -1, -1, [](Dorvat& d) { d.SetIPPercentageGap(0.1); },
       "Set Number of Variables before setting attributes"},
      {"SetMaximumPivots", -1, -1, [](Dorvat& d) { d.SetMaximumPivots(5); },
       "Set Number of Variables before setting attributes"},
      {"SetNumberOfConstraints", -1, -1, [](Dorvat& d) { d.SetNumberOfConstraints(2); },
       "Set Number of Variables before setting constraints"},
      {"SetConstraintRHS", 3, -1, [](Dorvat& d) { d.SetConstraintRHS(1, 5.0); },
       "Set Number of Constraints before setting attributes"},
      {"SetConstraintType", 3, -1, [](Dorvat& d) { d.SetConstraintType(1, 0); },
       "Set Number of Constraints before setting attributes"},
      {"SetConstraintCoefficient", 3, -1, [](Dorvat& d) { d.SetConstraintCoefficient(1, 1, 2.0); },
       "Set Number of Constraints before setting attributes"},
      {"SetObjectiveCoefficient", 3, -1, [](Dorvat& d) { d.SetObjectiveCoefficient(1, 2.0); },
       "Set Number of Constraints before setting attributes"},
  };
  for (const GuardCase& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    if (c.variables >= 0) d.SetNumberOfVariables(c.variables);
    if (c.constraints >= 0) d.SetNumberOfConstraints(c.constraints);
    try {
      c.call(d);
      ADD_FAILURE() << c.name << " was not refused";
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000) << c.name;
      EXPECT_EQ(e.getMessage(), std::string("Internal Vantorel Error. (") + c.detail + ")") << c.name;
    }
    EXPECT_EQ(d.m_NumberOfConstraints, c.constraints) << c.name;
  }
}

TEST(DorvatSetUp, ConstructionDefaults) {
  NumberEngine engine(1);
  Dorvat d(engine);
  EXPECT_EQ(d.m_NumberOfVariables, -1);
  EXPECT_EQ(d.m_NumberOfConstraints, -1);
  EXPECT_EQ(d.LIMPIV, 25000000);
  EXPECT_EQ(d.m_maxPivots, 50000);
  EXPECT_EQ(d.m_Result, 0);
  EXPECT_TRUE(d.m_Minimize);
  EXPECT_FALSE(d.m_TargetValueSet);
  EXPECT_EQ(d.PtbMult, 0.0);
  EXPECT_EQ(d.PtbMultSubtract, 4.0);
  EXPECT_TRUE(d.SkipPrint);
  EXPECT_FALSE(d.m_debug);
  EXPECT_FALSE(d.FinalMIP);
  EXPECT_TRUE(d.BestSolution.empty());
  EXPECT_EQ(&d.rand, &engine);
}

TEST(DorvatSetUp, ANewSolversStateIsTheImageOverAnyBytesAndAtAnyPlace) {
  // A new solver's state is made without a value and copied from the image in moves aligned to
  // the solver's 32-byte boundaries: over any bytes, and at each 8-byte offset from such a
  // boundary, every byte of the state is the image's and the arrays carry their names.
  NumberEngine engine(1);
  static_assert(alignof(Dorvat) == 8, "the solver lies at any 8-byte boundary");
  // Room for the solver at offset 24 from the first 32-byte boundary, wherever the allocator
  // puts the buffer.
  const std::size_t room = sizeof(Dorvat) + 31 + 24;
  auto buffer = std::make_unique<std::byte[]>(room);
  for (const unsigned char pattern : {0x00, 0xFF, 0x5A}) {
    for (std::size_t offset = 0; offset < 32; offset += alignof(Dorvat)) {
      void* at = buffer.get();
      std::size_t space = room;
      ASSERT_NE(std::align(32, sizeof(Dorvat) + offset, at, space), nullptr) << offset;
      std::byte* place = static_cast<std::byte*>(at) + offset;
      ASSERT_LE(place + sizeof(Dorvat), buffer.get() + room) << offset;
      std::memset(buffer.get(), pattern, room);
      Dorvat* d = new (place) Dorvat(engine);
      const std::string what = "offset " + std::to_string(offset) + " over bytes " + std::to_string(pattern);
      EXPECT_EQ(std::memcmp(static_cast<const DorvatState*>(d), &kDorvatInitialState, sizeof(DorvatState)), 0)
          << what;
      EXPECT_EQ(d->m_NumberOfVariables, -1) << what;
      EXPECT_TRUE(d->SkipPrint) << what;
      EXPECT_FALSE(d->WEAKTOLINT) << what;
      EXPECT_STREQ(d->m_LowerBounds.name(), "m_LowerBounds") << what;
      EXPECT_STREQ(d->RHSSAVE.name(), "RHSSAVE") << what;
      EXPECT_STREQ(d->constraintRowInline_[Dorvat::kInlineRows - 1].name(), "m_ConstraintCoefficient row")
          << what;
      test::expectErrorText<LpRangeError>([&] { (void)d->T[0]; }, "Index 0 out of range for T of 0 elements");
      EXPECT_EQ(&d->rand, &engine) << what;
      d->~Dorvat();
    }
  }
}

TEST(DorvatSetUp, ConstructionFromADefinitionTakesTheRunsNumberEngine) {
  // The solver draws from the run's engine, so its solves advance the run's random sequence.
  VantorelDefinition definition;
  Dorvat d(definition);
  EXPECT_EQ(&d.rand, &definition.numberEngine);
  EXPECT_EQ(d.m_NumberOfVariables, -1);
  EXPECT_EQ(d.LIMPIV, 25000000);
  const std::uint64_t before = definition.numberEngine.getState();
  test::load(d, Problem{{0, 0}, {10, 10}, {1, 1}, {{{1, 2}, 2, 4.0}}});
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, 0);
  EXPECT_NE(definition.numberEngine.getState(), before);
}

TEST(DorvatSetUp, MaxPivotsOnAFreshObjectChangesNothingAndPrintsOnlyInDebug) {
  NumberEngine engine(1);
  Dorvat d(engine);
  testing::internal::CaptureStdout();
  d.SetMaxPivotsLow();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(d.LIMPIV, 25000000);
  d.m_debug = true;
  testing::internal::CaptureStdout();
  d.SetMaxPivotsHigh();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR setting max pivots\n");
  d.SetNumberOfVariables(1);
  d.SetMaxPivotsLow();
  EXPECT_EQ(d.LIMPIV, 50000);
  d.SetMaxPivotsHigh();
  EXPECT_EQ(d.LIMPIV, 25000000);
}

TEST(DorvatSetUp, NewVariablesHaveZeroBoundsAndWeight40) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(3);
  ASSERT_EQ(d.m_LowerBounds.size(), 4);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(d.m_LowerBounds[j], 0.0);
    EXPECT_EQ(d.m_UpperBounds[j], 0.0);
    EXPECT_EQ(d.m_TargetValue[j], 0.0);
    EXPECT_EQ(d.m_Weight[j], 40.0);
    EXPECT_FALSE(d.m_Integer[j]);
  }
  EXPECT_EQ(d.m_Weight[0], 0.0);
  d.SetNumberOfConstraints(2);
  ASSERT_EQ(d.m_ConstraintCoefficient.size(), 3);
  EXPECT_EQ(d.m_ConstraintCoefficient[2].size(), 4);
  // Re-sizing the variables later keeps the coefficient rows at their old length.
  d.SetNumberOfVariables(5);
  EXPECT_EQ(d.m_ConstraintCoefficient[2].size(), 4);
}

TEST(DorvatSetUp, LoadingAgainReusesTheArrayBlocksAndStartsFromZero) {
  // A loaded solver sized again keeps its variable and constraint blocks when the new arrays
  // fit in them, and every array starts as on a fresh solver.
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(6);
  d.SetNumberOfConstraints(3);
  for (int j = 1; j <= 6; ++j) {
    d.SetLowerBound(j, -1.0);
    d.SetUpperBound(j, 2.0);
    d.SetInteger(j, true);
    d.SetTargetValue(j, 0.5);
    d.SetWeight(j, 3.0);
    for (int i = 0; i <= 3; ++i) d.SetConstraintCoefficient(i, j, 7.0);
  }
  for (int i = 1; i <= 3; ++i) {
    d.SetConstraintRHS(i, 4.0);
    d.SetConstraintType(i, 2);
  }
  const double* variableBlock = d.m_UpperBounds.checkedRange(0, 0);
  const double* constraintBlock = d.m_ConstraintRHS.checkedRange(0, 0);
  auto expectFresh = [&d](int n, int m) {
    ASSERT_EQ(d.m_LowerBounds.size(), n + 1);
    ASSERT_EQ(d.m_ConstraintCoefficient.size(), m + 1);
    for (int j = 0; j <= n; ++j) {
      EXPECT_EQ(d.m_LowerBounds[j], 0.0) << j;
      EXPECT_EQ(d.m_UpperBounds[j], 0.0) << j;
      EXPECT_EQ(d.m_TargetValue[j], 0.0) << j;
      EXPECT_FALSE(d.m_Integer[j]) << j;
      EXPECT_EQ(d.m_Weight[j], j == 0 ? 0.0 : 40.0) << j;
    }
    for (int i = 0; i <= m; ++i) {
      EXPECT_EQ(d.m_ConstraintTypes[i], 0) << i;
      EXPECT_EQ(d.m_ConstraintRHS[i], 0.0) << i;
      ASSERT_EQ(d.m_ConstraintCoefficient[i].size(), n + 1) << i;
      for (int j = 0; j <= n; ++j) EXPECT_EQ(d.m_ConstraintCoefficient[i][j], 0.0) << i << " " << j;
    }
  };
  d.SetNumberOfVariables(4);
  d.SetNumberOfConstraints(3);
  EXPECT_EQ(d.m_UpperBounds.checkedRange(0, 0), variableBlock);
  EXPECT_EQ(d.m_ConstraintRHS.checkedRange(0, 0), constraintBlock);
  expectFresh(4, 3);
  // Fewer rows in the same block, then more variables and rows than the blocks hold.
  d.SetNumberOfConstraints(1);
  EXPECT_EQ(d.m_ConstraintRHS.checkedRange(0, 0), constraintBlock);
  expectFresh(4, 1);
  d.SetNumberOfVariables(50);
  d.SetNumberOfConstraints(40);
  expectFresh(50, 40);
}

TEST(DorvatSetUp, ObjectiveKindFollowsTheLastCall) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(2);
  d.SetNumberOfConstraints(0);
  d.SetTargetValue(1, 3.0);
  d.SetObjectiveCoefficient(1, 2.0);
  EXPECT_FALSE(d.m_TargetValueSet);
  d.SetTargetValue(2, 1.0);
  EXPECT_TRUE(d.m_TargetValueSet);
  EXPECT_EQ(d.m_ConstraintCoefficient[0][1], 2.0);
}

TEST(DorvatSetUp, PercentageGapResetsTheScale) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(1);
  d.m_coeffsum = 7.0;
  d.SetIPPercentageGap(0.01);
  EXPECT_EQ(d.m_gap, 1.0);
  EXPECT_EQ(d.m_coeffsum, 0.0);
}

TEST(DorvatSetUp, BadCountsAndIndicesRaiseTheRangeFailure) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(2);
  test::expectErrorText<LpRangeError>([&] { d.SetLowerBound(3, 1.0); },
                                      "Index 3 out of range for m_LowerBounds of 3 elements");
  test::expectErrorText<LpRangeError>([&] { d.SetLowerBound(-1, 1.0); },
                                      "Index -1 out of range for m_LowerBounds of 3 elements");
  // A count below -1 is refused and not stored; the previous count and arrays stay.
  test::expectErrorText<LpRangeError>([&] { d.SetNumberOfVariables(-5); },
                                      "Negative number of variables: -5");
  EXPECT_EQ(d.m_NumberOfVariables, 2);
  EXPECT_EQ(d.m_LowerBounds.size(), 3);
  // -1 gives arrays without elements.
  d.SetNumberOfVariables(-1);
  EXPECT_EQ(d.m_LowerBounds.size(), 0);
  // A count whose arrays pass the memory cap is refused without allocating.
  test::expectErrorText<LpRangeError>([&] { d.SetNumberOfVariables(2147483647); },
                                      "Problem too large: 2147483647 variables");
  EXPECT_EQ(d.m_NumberOfVariables, -1);
  d.SetNumberOfVariables(100000);
  test::expectErrorText<LpRangeError>([&] { d.SetNumberOfConstraints(100000); },
                                      "Problem too large: 100000 constraints of 100000 variables");
  EXPECT_EQ(d.m_NumberOfConstraints, -1);
}

TEST(DorvatSetUp, AnIndexRefusalTellsACountNotSetFromAnIndexOutOfRange) {
  // Each set-up operation refuses an index outside its array; while the count it depends on
  // is not set (never, or set to -1 again) the refusal is the "set the count first" error.
  const char* variablesFirst = "Internal Vantorel Error. (Set Number of Variables before setting attributes)";
  const char* constraintsFirst =
      "Internal Vantorel Error. (Set Number of Constraints before setting attributes)";
  struct Case {
    const char* name;
    int variables, constraints;  // counts set before the call (-2: never set)
    std::function<void(Dorvat&)> call;
    const char* message;  // "set first" error, or the range failure's text
  } cases[] = {
      {"bound, count set to -1 again", -1, -2, [](Dorvat& d) { d.SetUpperBound(0, 1.0); }, variablesFirst},
      {"integer, count set to -1 again", -1, -2, [](Dorvat& d) { d.SetInteger(1, true); }, variablesFirst},
      {"target, never set", -2, -2, [](Dorvat& d) { d.SetTargetValue(-1, 1.0); }, variablesFirst},
      {"weight past the end", 2, -2, [](Dorvat& d) { d.SetWeight(3, 1.0); },
       "Index 3 out of range for m_Weight of 3 elements"},
      {"target below 0", 2, -2, [](Dorvat& d) { d.SetTargetValue(-1, 1.0); },
       "Index -1 out of range for m_TargetValue of 3 elements"},
      {"integer past the end", 0, -2, [](Dorvat& d) { d.SetInteger(1, true); },
       "Index 1 out of range for m_Integer of 1 elements"},
      {"right-hand side, count set to -1 again", 3, -1, [](Dorvat& d) { d.SetConstraintRHS(0, 1.0); },
       constraintsFirst},
      {"objective, count set to -1 again", 3, -1, [](Dorvat& d) { d.SetObjectiveCoefficient(1, 1.0); },
       constraintsFirst},
      {"type past the end", 3, 2, [](Dorvat& d) { d.SetConstraintType(3, 0); },
       "Index 3 out of range for m_ConstraintTypes of 3 elements"},
      {"right-hand side below 0", 3, 2, [](Dorvat& d) { d.SetConstraintRHS(-2, 0.0); },
       "Index -2 out of range for m_ConstraintRHS of 3 elements"},
      {"row past the end", 3, 2, [](Dorvat& d) { d.SetConstraintCoefficient(3, 1, 1.0); },
       "Index 3 out of range for m_ConstraintCoefficient of 3 elements"},
      {"column past the row", 3, 2, [](Dorvat& d) { d.SetConstraintCoefficient(2, 4, 1.0); },
       "Index 4 out of range for m_ConstraintCoefficient row of 4 elements"},
      {"objective past the row", 3, 0, [](Dorvat& d) { d.SetObjectiveCoefficient(4, 1.0); },
       "Index 4 out of range for m_ConstraintCoefficient row of 4 elements"},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    // A count of -1 is set after a real one, so that arrays were there before.
    if (c.variables >= -1) {
      d.SetNumberOfVariables(4);
      if (c.constraints >= -1) d.SetNumberOfConstraints(2);
      d.SetNumberOfVariables(c.variables);
      if (c.constraints >= -1) {
        d.SetNumberOfVariables(3);
        d.SetNumberOfConstraints(c.constraints);
      }
    }
    std::string message = "not refused";
    try {
      c.call(d);
    } catch (const CVantorelException& e) {
      EXPECT_EQ(e.errorCode, -10000) << c.name;
      message = e.getMessage();
    } catch (const LpRangeError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(DorvatSetUp, SizingAgainGivesTheArraysAndLayoutOfAFreshSolver) {
  // One solver sized again and again (fewer, more and the same variables and rows, rows
  // longer or shorter than the variables, blocks outgrown), every user array dirtied before
  // each sizing, against a fresh solver given only the last sizing of each step: the same
  // sizes, the same bytes in every element, and the arrays at the same places within their
  // blocks.
  struct Step {
    int n, m;
    bool rowsFirst;  // the rows are sized before the variables (rows keep their old length)
  } steps[] = {
      {6, 3, false},   {4, 3, false},   {4, 1, false},   {9, 1, false},  {9, 0, false},
      {40, 0, false},  {1, 0, false},   {0, 0, false},   {0, 2, false},  {70, 2, false},
      {70, 2, false},  {12, 5, true},   {30, 5, false},  {8, 40, false}, {8, 40, false},
      {3, 40, true},   {50, 1, false},  {100, 0, false}, {63, 0, false}, {150, 1, false},
      {150, 2, false}, {150, 9, false}, {2, 9, false},   {2, 3, false},  {5, 0, false},
  };
  auto dirty = [](Dorvat& d) {
    for (LpArray<double>* x :
         {&d.m_LowerBounds, &d.m_UpperBounds, &d.m_TargetValue, &d.m_Weight, &d.m_ConstraintRHS})
      x->fill(-7.25);
    d.m_Integer.fill(true);
    d.m_ConstraintTypes.fill(9);
    for (std::int64_t i = 0; i < d.m_ConstraintCoefficient.size(); ++i)
      d.m_ConstraintCoefficient[i].fill(3.5);
  };
  auto size = [](Dorvat& d, const Step& s) {
    if (s.rowsFirst) {
      d.SetNumberOfVariables(s.n + 2);
      d.SetNumberOfConstraints(s.m);
      d.SetNumberOfVariables(s.n);
    } else {
      d.SetNumberOfVariables(s.n);
      d.SetNumberOfConstraints(s.m);
    }
  };
  auto bytesOf = [](const auto& x) {
    std::vector<unsigned char> b(static_cast<std::size_t>(x.size()) * sizeof(x[0]));
    if (!b.empty()) std::memcpy(b.data(), x.checkedRange(0, 0), b.size());
    return b;
  };
  auto place = [](const auto& x, const void* base) {
    return reinterpret_cast<const char*>(x.checkedRange(0, 0)) - static_cast<const char*>(base);
  };
  NumberEngine engine(1);
  Dorvat reused(engine);
  for (const Step& s : steps) {
    const std::string name = std::to_string(s.n) + " x " + std::to_string(s.m);
    dirty(reused);
    size(reused, s);
    Dorvat fresh(engine);
    size(fresh, s);
    EXPECT_EQ(reused.m_NumberOfVariables, fresh.m_NumberOfVariables) << name;
    EXPECT_EQ(reused.m_NumberOfConstraints, fresh.m_NumberOfConstraints) << name;
    EXPECT_EQ(bytesOf(reused.m_LowerBounds), bytesOf(fresh.m_LowerBounds)) << name;
    EXPECT_EQ(bytesOf(reused.m_UpperBounds), bytesOf(fresh.m_UpperBounds)) << name;
    EXPECT_EQ(bytesOf(reused.m_TargetValue), bytesOf(fresh.m_TargetValue)) << name;
    EXPECT_EQ(bytesOf(reused.m_Weight), bytesOf(fresh.m_Weight)) << name;
    EXPECT_EQ(bytesOf(reused.m_Integer), bytesOf(fresh.m_Integer)) << name;
    EXPECT_EQ(bytesOf(reused.m_ConstraintRHS), bytesOf(fresh.m_ConstraintRHS)) << name;
    EXPECT_EQ(bytesOf(reused.m_ConstraintTypes), bytesOf(fresh.m_ConstraintTypes)) << name;
    ASSERT_EQ(reused.m_ConstraintCoefficient.size(), fresh.m_ConstraintCoefficient.size()) << name;
    for (std::int64_t i = 0; i < fresh.m_ConstraintCoefficient.size(); ++i)
      EXPECT_EQ(bytesOf(reused.m_ConstraintCoefficient[i]), bytesOf(fresh.m_ConstraintCoefficient[i]))
          << name << " row " << i;
    // The places within each block, measured from its first array.
    if (s.n < 0 || fresh.m_UpperBounds.empty()) continue;
    const void* ownVariables = reused.m_UpperBounds.checkedRange(0, 0);
    const void* freshVariables = fresh.m_UpperBounds.checkedRange(0, 0);
    EXPECT_EQ(place(reused.m_TargetValue, ownVariables), place(fresh.m_TargetValue, freshVariables)) << name;
    EXPECT_EQ(place(reused.m_LowerBounds, ownVariables), place(fresh.m_LowerBounds, freshVariables)) << name;
    EXPECT_EQ(place(reused.m_Weight, ownVariables), place(fresh.m_Weight, freshVariables)) << name;
    EXPECT_EQ(place(reused.m_Integer, ownVariables), place(fresh.m_Integer, freshVariables)) << name;
    const void* ownRows = reused.m_ConstraintRHS.checkedRange(0, 0);
    const void* freshRows = fresh.m_ConstraintRHS.checkedRange(0, 0);
    EXPECT_EQ(place(reused.m_ConstraintTypes, ownRows), place(fresh.m_ConstraintTypes, freshRows)) << name;
    for (std::int64_t i = 0; i < fresh.m_ConstraintCoefficient.size(); ++i) {
      if (fresh.m_ConstraintCoefficient[i].empty()) continue;
      EXPECT_EQ(place(reused.m_ConstraintCoefficient[i], ownRows),
                place(fresh.m_ConstraintCoefficient[i], freshRows))
          << name << " row " << i;
    }
  }
  // A list of a few rows lies inside the object; a longer one is a list of its own.
  Dorvat few(engine);
  few.SetNumberOfVariables(3);
  few.SetNumberOfConstraints(Dorvat::kInlineRows - 1);
  EXPECT_EQ(few.m_ConstraintCoefficient.checkedRange(0, 0), few.constraintRowInline_);
  few.SetNumberOfConstraints(Dorvat::kInlineRows);
  EXPECT_NE(few.m_ConstraintCoefficient.checkedRange(0, 0), few.constraintRowInline_);
  EXPECT_EQ(few.m_ConstraintCoefficient.size(), Dorvat::kInlineRows + 1);
}

// ---------------------------------------------------------------------------------------
// Internal copies
// ---------------------------------------------------------------------------------------

TEST(DorvatCopies, RightHandSidesAreClampedAndUnknownTypesStayUnset) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, Problem{{0}, {1}, {1}, {{{1}, 0, 1.0}}});
  d.prepareWorkingProblem(false);
  d.DorvatSetRHS(1, 1e300);
  EXPECT_EQ(d.a(2, 1), kInf);
  d.DorvatSetRHS(1, -1e300);
  EXPECT_EQ(d.a(2, 1), -kInf);
  d.DorvatSetRHS(1, std::nan(""));
  EXPECT_TRUE(std::isnan(d.a(2, 1)));
  d.ITYPE[1] = 2;
  d.DorvatSetConstraintType(1, 7);
  EXPECT_EQ(d.ITYPE[1], 2);
  d.DorvatSetConstraintType(1, 2);
  EXPECT_EQ(d.ITYPE[1], -1);
  d.DorvatSetMatrix(0, 1, 9.0);
  EXPECT_EQ(d.a(1, 1), 9.0);
  d.DorvatSetMatrix(1, 1, 8.0);
  EXPECT_EQ(d.a(2, 2), 8.0);
}

TEST(DorvatCopies, PreparationLoadsTheWorkingProblem) {
  NumberEngine engine(1);
  Dorvat d(engine);
  Problem p{{-1, 0}, {4, 1e30}, {3, -2}, {{{1, 2}, 2, 4.0}, {{1, 0}, 1, 2.0}}};
  p.integer = {false, true};
  p.minimize = false;
  test::load(d, p);
  d.prepareWorkingProblem(false);
  EXPECT_EQ(d.M, 2);
  EXPECT_EQ(d.N, 2);
  EXPECT_EQ(d.N2, 6);
  EXPECT_EQ(d.LN2, 8);  // the row stride, N2 rounded up to a multiple of four
  EXPECT_EQ(d.M2, 5);
  EXPECT_EQ(d.MN2, 11);
  EXPECT_EQ(d.M3_N2, 40);
  EXPECT_EQ(d.MAXIP, 10000);
  EXPECT_EQ(d.MM, 3);
  EXPECT_EQ(d.NN, 3);
  EXPECT_EQ(d.SENSE, -1.0);
  EXPECT_EQ(d.INTEG, 1);
  EXPECT_EQ(d.KSIGN[1], 1);
  EXPECT_EQ(d.KSIGN[2], 2);
  EXPECT_EQ(d.PUB[2], kInf);  // clamped in the user arrays too
  EXPECT_EQ(d.m_UpperBounds[2], kInf);
  EXPECT_EQ(d.PUB[5], kInf);
  EXPECT_EQ(d.a(1, 1), 3.0);
  EXPECT_EQ(d.a(1, 2), -2.0);
  EXPECT_EQ(d.a(2, 1), 4.0);
  EXPECT_EQ(d.a(2, 3), 2.0);
  EXPECT_EQ(d.ITYPE[1], -1);
  EXPECT_EQ(d.ITYPE[2], 0);
  EXPECT_EQ(d.ITYPE[3], 2);
  EXPECT_EQ(d.MAXSPACE, 64);
  EXPECT_EQ(d.MXIPIV, 25000001);
  EXPECT_EQ(d.TUB[0], kInf);
  EXPECT_EQ(d.X0MEET, -562949953421312.0);
  EXPECT_EQ(d.ReducedCostVar.size(), 5);
}

// ---------------------------------------------------------------------------------------
// Parameter defaults
// ---------------------------------------------------------------------------------------

struct DoubleDefault {
  const char* name;
  double Dorvat::*field;
  double value;
};

TEST(DorvatParameters, DefaultsAreBitExact) {
  const DoubleDefault doubles[] = {
      {"TOLRHS", &Dorvat::TOLRHS, 5e-8},
      {"TOLRHSZ", &Dorvat::TOLRHSZ, 5e-11},
      {"TOLRHS1", &Dorvat::TOLRHS1, 5e-7},
      {"TOLCOST", &Dorvat::TOLCOST, 5e-8},
      {"TOLBOD", &Dorvat::TOLBOD, 5e-9},
      {"OrigTOLBOD", &Dorvat::OrigTOLBOD, 5e-9},
      {"TOLBODZ", &Dorvat::TOLBODZ, 5e-6},
      {"TOL1BOD", &Dorvat::TOL1BOD, 5e-8},
      {"TOLPIV", &Dorvat::TOLPIV, 5e-9},
      {"TOLPIVZ", &Dorvat::TOLPIVZ, 5.0000000000000005e-12},
      {"ZEROPIV", &Dorvat::ZEROPIV, 1e-10},
      {"ZEROINVERT", &Dorvat::ZEROINVERT, 5e-9},
      {"TOLRAT", &Dorvat::TOLRAT, 1e-9},
      {"TOL0RAT", &Dorvat::TOL0RAT, 5e-13},
      {"TOLINT", &Dorvat::TOLINT, 5e-7},
      {"TOLINT1", &Dorvat::TOLINT1, 5e-7},
      {"TOLINTCHECK", &Dorvat::TOLINTCHECK, 5e-6},
      {"TOLROUND", &Dorvat::TOLROUND, 5e-6},
      {"TOLFUGIP", &Dorvat::TOLFUGIP, 5e-8},
      {"SMALLTOL", &Dorvat::SMALLTOL, 5e-10},
      {"PZERO", &Dorvat::PZERO, 1e-9},
      {"NZERO", &Dorvat::NZERO, -1e-9},
      {"PZERO2", &Dorvat::PZERO2, 2e-9},
      {"PZERO3", &Dorvat::PZERO3, 3.0000000000000004e-9},
      {"ERROR_THRESHOLD", &Dorvat::ERROR_THRESHOLD, 1e-12},
      {"SMALLRHS", &Dorvat::SMALLRHS, 0.001},
      {"MAXFRACERR", &Dorvat::MAXFRACERR, 0.47},
      {"MAXFRACERR0", &Dorvat::MAXFRACERR0, 0.47},
      {"MAXFRACERR1", &Dorvat::MAXFRACERR1, 0.55},
      {"TABUMULT", &Dorvat::TABUMULT, 0.75},
      {"FUGIP", &Dorvat::FUGIP, 0.05},
      {"X0GOAL", &Dorvat::X0GOAL, -kInf},
      {"X0SCALE", &Dorvat::X0SCALE, 1.0},
      {"W1", &Dorvat::W1, 100.0},
      {"W2", &Dorvat::W2, 10.0},
      {"W3", &Dorvat::W3, 1.0},
      {"X0GAP", &Dorvat::X0GAP, 0.0},
  };
  NumberEngine engine(1);
  Dorvat d(engine);
  d.M = 0;
  d.N = 3;
  d.TOLPIV = 1.0;  // a value left from an earlier solve
  d.Parameters1();
  for (const DoubleDefault& c : doubles) {
    EXPECT_EQ(std::memcmp(&(d.*c.field), &c.value, sizeof(double)), 0)
        << c.name << " = " << (d.*c.field) << ", expected " << c.value;
  }
  EXPECT_EQ(d.PARAMSET, 0);
  EXPECT_EQ(d.REINVERT, 2);
  EXPECT_EQ(d.LIMREINVERT, 1);
  EXPECT_EQ(d.LOOP, 1);
  EXPECT_EQ(d.INVTEST, 2);
  EXPECT_EQ(d.SMALLRISK, 45);
  EXPECT_EQ(d.SMALLRISK0, 45);
  EXPECT_EQ(d.SMALLRISK1, 50);
  EXPECT_EQ(d.MINEXCESS, 50);
  EXPECT_EQ(d.DUALSTART, 3);
  EXPECT_EQ(d.PRIMALRULE, 5);
  EXPECT_EQ(d.MXIPIV, 1400);
  EXPECT_EQ(d.MXPOST, 100);
  EXPECT_EQ(d.IRULE1, 1);
  EXPECT_EQ(d.LIMCHOICE, 16);
  EXPECT_EQ(d.MAXSORT, 8);
  EXPECT_EQ(d.MAXSPACE, 128);
  EXPECT_EQ(d.LEVEL, 10);
  EXPECT_EQ(d.DEEPLEV1, 7);
  EXPECT_TRUE(d.DODEEP);
  EXPECT_EQ(d.MASK, 3);
  EXPECT_EQ(d.LPN, 30);
  EXPECT_EQ(d.PRESTOP, -1);
  EXPECT_EQ(d.LIFCHECK, -1);
  EXPECT_EQ(d.USELINK, 1);
  EXPECT_EQ(d.BUGPIV2, -1);
  EXPECT_EQ(d.BUGPIVLIM, 2147483647);
  EXPECT_FALSE(d.BUGCHECK);
  EXPECT_EQ(d.LIMPRTSTEP, 1000);
}

TEST(DorvatParameters, SizeDependentDefaultsForSmallAndLargeProblems) {
  struct Case {
    int m, n, tenure, bigRisk;
  } cases[] = {{0, 3, 10, 250},
               {400, 50, 50, 600},
               {167, 200, 167, 250},
               {168, 200, 168, 252},
               {2147483646, 3, 10, 2147483647}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    d.M = c.m;
    d.N = c.n;
    d.Parameters1();
    EXPECT_EQ(d.TABUTENURE, c.tenure) << c.m << "x" << c.n;
    EXPECT_EQ(d.BIGRISK, c.bigRisk) << c.m << "x" << c.n;
    EXPECT_EQ(d.BIGRISK0, c.bigRisk);
    EXPECT_EQ(d.BIGRISK1, c.bigRisk);
  }
}

TEST(DorvatParameters, ClientSettingsSurviveWeakIntegralityChangesTheCheck) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(1);
  d.SetMaximumPivots(77);
  d.SetIPPercentageGap(0.02);
  d.m_coeffsum = 3.0;
  d.WEAKTOLINT = true;
  d.Parameters1();
  EXPECT_EQ(d.LIMPIV, 77);
  EXPECT_EQ(d.m_gap, 2.0);
  EXPECT_EQ(d.m_coeffsum, 3.0);
  EXPECT_EQ(d.X0GAP, 6.0);
  EXPECT_EQ(d.TOLINTCHECK, 5e-5);
  EXPECT_EQ(d.TOLINT, 5e-7);
  EXPECT_EQ(d.TOLINT1, 5e-7);
  EXPECT_EQ(d.TOLRHS1, 5e-7);
}

TEST(DorvatParameters, SafePrintTracesTheGapAndTheKeySettingsOnce) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.m_gap = 2.5;
  d.m_coeffsum = 3.0;
  d.TOLPIV = 1.0;  // a value left from an earlier solve
  testing::internal::CaptureStdout();
  d.Parameters1();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  d.SafePrint = true;
  testing::internal::CaptureStdout();
  d.Parameters1();
  const std::string out = testing::internal::GetCapturedStdout();
  auto f = [](double v) { return formatDouble(v); };
  EXPECT_EQ(out, " WITHIN PARAMETERS: X0GAP= " + f(7.5) + "\n * USE ORIGINAL PARAMETERS1 SETTINGS *\n\n" +
                     "*** KEY PARAMETERS INITIAL SETTING (ORIGINAL CODE) ***TOLRHS = " + f(d.TOLRHS) +
                     "      TOLBOD = " + f(d.TOLBOD) + "\nZEROINVERT = " + f(d.ZEROINVERT) +
                     "      ZEROPIV = " + f(d.ZEROPIV) + "\n   TOLRHS1 = " + f(d.TOLRHS1) + "   TOLINT = " +
                     f(d.TOLINT) + "\n   TOLPIV = " + f(d.TOLPIV) + "   TOLRAT = " + f(d.TOLRAT) + "\n\n");
  EXPECT_EQ(d.X0GAP, 7.5);
  EXPECT_NE(d.TOLPIV, 1.0);
}

TEST(DorvatParameters, FirstIntegerFeasibleSetsAnInfiniteGap) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, Problem{{0}, {1}, {1}, {}});
  d.prepareWorkingProblem(true);
  EXPECT_EQ(d.X0GAP, kInf);
  d.prepareWorkingProblem(false);
  EXPECT_EQ(d.X0GAP, 0.0);
}

// ---------------------------------------------------------------------------------------
// Input clamping
// ---------------------------------------------------------------------------------------

TEST(DorvatCheckVariables, BoundsArePulledIntoTheSolverRange) {
  struct Case {
    double lb, ub;
    bool integer;
    double wantLb, wantUb;
  } cases[] = {
      // An infinite bound is clamped to +-2^50 and the finite one stays: the working problem
      // measures such a variable from its finite bound (a free one from 0).
      {-1e20, 1e20, false, -kInf, kInf},
      {0, 1e20, false, 0, kInf},
      {-1e30, 5, false, -kInf, 5},
      {-5001, kInf, false, -5001, kInf},
      {-5001, kInf, true, -5001, kInf},
      {-1000, 1e20, false, -1000, kInf},
      // Two finite bounds 2^50 or more apart are moved inward.
      {-6e14, 6e14, false, -562949953421311.0, 562949953421311.0},
      {-5, kInf - 1, false, -5, kInf - 5},
      {-(kInf - 1), 5, false, 5 - kInf, 5},
      {-2000, 1000, false, -2000, 1000},
      {kInf, -kInf, false, kInf, -kInf},  // crossed bounds are left alone
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    d.SetNumberOfVariables(1);
    d.SetLowerBound(1, c.lb);
    d.SetUpperBound(1, c.ub);
    d.SetInteger(1, c.integer);
    d.CheckVariables();
    EXPECT_EQ(d.m_LowerBounds[1], c.wantLb) << c.lb << ", " << c.ub;
    EXPECT_EQ(d.m_UpperBounds[1], c.wantUb) << c.lb << ", " << c.ub;
  }
}

TEST(DorvatCheckVariables, TargetsAreClampedOnlyWhenBothBoundsMove) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(2);
  d.SetUpperBound(1, 10.0);
  d.SetTargetValue(1, 1e60);
  d.SetLowerBound(2, -1e20);
  d.SetUpperBound(2, 1e20);
  d.SetTargetValue(2, 1e60);
  d.CheckVariables();
  EXPECT_EQ(d.m_TargetValue[1], 1e60);
  EXPECT_EQ(d.m_TargetValue[2], kInf);
}

TEST(DorvatCheckVariables, NaNBoundsAreNotClamped) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.SetNumberOfVariables(2);
  const double nan = std::nan("");
  d.SetLowerBound(1, 3.0);
  d.SetUpperBound(1, nan);
  d.SetLowerBound(2, nan);
  d.SetUpperBound(2, nan);
  d.CheckVariables();
  EXPECT_EQ(d.m_UpperBounds[1], 3.0 + kInf);
  EXPECT_TRUE(std::isnan(d.m_LowerBounds[2]));
  EXPECT_TRUE(std::isnan(d.m_UpperBounds[2]));
}

// ---------------------------------------------------------------------------------------
// Result check
// ---------------------------------------------------------------------------------------

// A solver sized for n variables, with the given working solution and bounds.
void setUpResult(Dorvat& d, int n) {
  d.SetNumberOfVariables(n);
  d.SetNumberOfConstraints(0);
  test::sizeByHand(d, n, 0);
  d.DoSanityCheck = false;
  for (int j = 1; j <= n; ++j) {
    d.KSIGN[j] = 1;
    d.PUB[j] = kInf;
  }
}

TEST(DorvatSetAndCheck, EndStatesMapToResultCodes) {
  struct Case {
    int nfeas, ipiv, limpiv, integ;
    bool saved;
    int lpOnly, result;
  } cases[] = {
      {2, 40, 50000, 0, false, 0, 0},    {2, 50001, 50000, 0, false, 0, 10},
      {-1, 40, 50000, 0, false, 0, 3},   {-1, 60000, 50000, 0, false, 0, 13},
      {0, 40, 50000, 0, false, 0, 2},    {0, 60000, 50000, 0, false, 0, 12},
      {1, 40, 50000, 0, false, 0, 3},    {3, 40, 50000, 1, true, 0, 0},
      {7, 40, 50000, 0, false, 0, 2},    {2, 40, 50000, 1, false, 0, 1},
      {2, 60000, 50000, 1, false, 0, 1}, {2, 40, 50000, 1, false, 1, 0},
      {2, 50000, 50000, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    setUpResult(d, 0);
    d.NFEAS = c.nfeas;
    d.IPIV = c.ipiv;
    d.LIMPIV = c.limpiv;
    d.INTEG = c.integ;
    d.MipSolSaved = c.saved;
    d.SetAndCheck(c.lpOnly);
    EXPECT_EQ(d.m_Result, c.result) << "NFEAS " << c.nfeas << " IPIV " << c.ipiv << " INTEG " << c.integ;
  }
  EXPECT_EQ(toString(LpResultCode::InfeasiblePastLimit), "infeasible, pivot limit passed");
}

TEST(DorvatSetAndCheck, ValuesAreForcedIntoBoundsRoundedAndSnapped) {
  struct Case {
    bool integer;
    double lb, ub, working, want, wantWorking;
  } cases[] = {
      {true, -10, 10, 2.9999999, 3.0, 2.9999999},
      {true, -10, 10, -2.9999999, -3.0, -2.9999999},
      {true, -10, 10, -3.0, -3.0, -3.0},
      {true, -10, 10, 2.5, 3.0, 2.5},
      {true, -10, 10, -2.5, -3.0, -2.5},
      {false, 0, 10, 3e-9, 0.0, 3e-9},
      {false, -1, 10, 3e-9, 3e-9, 3e-9},
      {false, 0, 10, 6e-9, 6e-9, 6e-9},
      {false, 1, 10, 0.5, 1.0, 1.0},
      {false, 0, 10, 12.0, 10.0, 10.0},
      {true, 0, 1e12, 5e11, 2147483647.0, 5e11},
      {false, 0, 10, -0.0, 0.0, -0.0},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    setUpResult(d, 1);
    d.KSIGN[1] = c.integer ? -2 : 1;
    d.PLB[1] = c.lb;
    d.PUB[1] = c.ub;
    d.TESTSOL[1] = c.working;
    d.TESTSOL[0] = 42.0;
    d.NFEAS = 2;
    d.SetAndCheck(0);
    EXPECT_EQ(d.BestSolution[1], c.want) << c.working;
    EXPECT_FALSE(std::signbit(d.BestSolution[1]) != std::signbit(c.want)) << c.working;
    EXPECT_EQ(d.TESTSOL[1], c.wantWorking) << c.working;
    EXPECT_EQ(d.getObjective(), 42.0);
  }
}

TEST(DorvatSetAndCheck, DebugMessagesNameTheCorrection) {
  NumberEngine engine(1);
  Dorvat d(engine);
  setUpResult(d, 2);
  d.m_debug = true;
  d.KSIGN[1] = 2;
  d.PLB[1] = 0;
  d.PUB[1] = 5;
  d.TESTSOL[1] = 2.25;
  d.PLB[2] = 1;
  d.TESTSOL[2] = 0.5;
  d.NFEAS = 2;
  testing::internal::CaptureStdout();
  d.SetAndCheck(0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n *** Launch SetAndCheck ***\n"), std::string::npos) << out;
  EXPECT_NE(out.find("INTEGER ERROR 1:       2.25!=2.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("LOWER BOUND ERROR 2:       0.50<1.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find(", NFEAS = 2, IPIV = 0, X0GAP = 0.0\n"), std::string::npos) << out;
}

TEST(DorvatSetAndCheck, ZeroBoundSnapHoldsAtTheToleranceAndKeepsTheBoundsBits) {
  // A value and a lower bound both within TOLBOD of zero (the value up to TOLBOD itself, the
  // bound strictly inside) report the bound, bit for bit; anything else reports the value.
  NumberEngine engine(1);
  Dorvat probe(engine);
  setUpResult(probe, 1);
  const double tb = probe.TOLBOD;
  ASSERT_GT(tb, 0.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double lb, working, want;
  } cases[] = {
      {0.0, tb, 0.0},
      {0.0, std::nextafter(tb, 1.0), std::nextafter(tb, 1.0)},
      {-0.0, 0.0, -0.0},
      {-0.5 * tb, -0.25 * tb, -0.5 * tb},
      {-tb, -0.5 * tb, -0.5 * tb},
      {std::nextafter(-tb, 0.0), -0.5 * tb, std::nextafter(-tb, 0.0)},
      {0.0, nan, nan},
  };
  for (const Case& c : cases) {
    Dorvat d(engine);
    setUpResult(d, 1);
    d.PLB[1] = c.lb;
    d.TESTSOL[1] = c.working;
    d.NFEAS = 2;
    d.SetAndCheck(0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d.BestSolution[1]), std::bit_cast<std::uint64_t>(c.want))
        << c.lb << " " << c.working;
    EXPECT_EQ(d.LoopI, 2);  // the loop's index field ends past the last column
  }
  Dorvat none(engine);
  setUpResult(none, 0);
  none.NFEAS = 2;
  none.SetAndCheck(0);
  EXPECT_EQ(none.LoopI, 1);
}

TEST(DorvatSetAndCheck, ThePassTwoVariablesAtATimeGivesTheBitsOfTheOneByOne) {
  // Without debug lines the check takes two variables at a time and maps them back in the
  // same pass; with them it takes one at a time and maps back afterwards. Drawn states of
  // edge values (NaN, zeros of both signs, values at and around the bounds and the zero
  // tolerance, integer and complemented kinds, negated variables, free variables' partners,
  // and partners where no column is a partner's) must end in the same bits either way.
  // The last 300 states are plain (continuous kinds, own signs, no partners: the check then
  // tests the maps once and only clamps the pairs), half of them with one column that is not.
  NumberEngine draws(2024);
  auto pick = [&draws](const auto& values) {
    return values[static_cast<std::size_t>(draws.getNextDouble() * static_cast<double>(std::size(values)))];
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bounds[] = {0.0, -0.0, 1e-9, -2e-9, 1.0, -3.5, 7.0, 1e300, -kInf, kInf, nan};
  const double values[] = {0.0, -0.0, 5e-10, -1e-9, 3e-9, 1.0, 2.5, -2.5, 6.9999999, -3.5, 1e12, 1e300, nan};
  const int kinds[] = {1, 1, 1, -1, 2, -2, 3, 101};
  const int signs[] = {1, 1, 1, -1, -1, 0};
  const int plainKinds[] = {1, -1, 3, 101};
  for (int trial = 0; trial < 900; ++trial) {
    const bool plain = trial >= 600;
    const int n = 1 + static_cast<int>(draws.getNextDouble() * 13.0);
    // Free variables' partners take the columns after the user variables.
    const int partners = !plain && trial % 3 == 0 ? static_cast<int>(draws.getNextDouble() * (n / 2 + 1)) : 0;
    const int users = n - partners;
    NumberEngine engine(1);
    Dorvat paired(engine);
    Dorvat single(engine);
    setUpResult(paired, n);
    setUpResult(single, n);
    for (int j = 1; j <= n; ++j) {
      const double lower = pick(bounds);
      const double upper = pick(bounds);
      const double value = pick(values);
      const int kind = plain ? pick(plainKinds) : pick(kinds);
      for (Dorvat* d : {&paired, &single}) {
        d->PLB[j] = lower;
        d->PUB[j] = upper;
        d->TESTSOL[j] = value;
        d->KSIGN[j] = kind;
      }
    }
    // In half of the plain states one column breaks it: an integer kind, a negated or unsigned
    // variable, or a partner.
    const int breaker = plain && trial % 2 == 0 ? 1 + static_cast<int>(draws.getNextDouble() * n) : 0;
    const int breakKind = breaker != 0 ? static_cast<int>(draws.getNextDouble() * 5.0) : -1;
    if (breaker != 0 && breakKind < 2)
      for (Dorvat* d : {&paired, &single}) d->KSIGN[breaker] = breakKind == 0 ? 2 : -2;
    int nextPartner = users;
    for (int j = 1; j <= users; ++j) {
      int sign = plain ? 1 : pick(signs);
      int partner = 0;
      if (plain) {
        if (j == breaker && breakKind == 2) sign = -1;
        if (j == breaker && breakKind == 3) sign = 0;
        if (j == breaker && breakKind == 4) partner = 1 + static_cast<int>(draws.getNextDouble() * n);
      } else if (nextPartner < n && draws.getNextDouble() < 0.5) {
        partner = ++nextPartner;
      } else if (partners == 0 && trial % 7 == 0 && draws.getNextDouble() < 0.2) {
        partner = 1 + static_cast<int>(draws.getNextDouble() * n);  // a column of the user variables
      }
      for (Dorvat* d : {&paired, &single}) {
        d->userSign[j] = sign;
        d->userPartner[j] = partner;
        d->userVariables = users;
      }
    }
    for (Dorvat* d : {&paired, &single}) {
      d->TESTSOL[0] = 42.0;
      d->NFEAS = 2;
    }
    single.m_debug = true;
    paired.SetAndCheck(0);
    testing::internal::CaptureStdout();
    single.SetAndCheck(0);
    testing::internal::GetCapturedStdout();
    for (int j = 0; j <= n; ++j) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(paired.BestSolution[j]),
                std::bit_cast<std::uint64_t>(single.BestSolution[j]))
          << "trial " << trial << " variable " << j;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(paired.TESTSOL[j]),
                std::bit_cast<std::uint64_t>(single.TESTSOL[j]))
          << "trial " << trial << " variable " << j;
    }
    EXPECT_EQ(paired.LoopI, single.LoopI);
    EXPECT_EQ(paired.m_Result, single.m_Result);
  }
}

// ---------------------------------------------------------------------------------------
// Sanity check
// ---------------------------------------------------------------------------------------

TEST(DorvatSanityCheck, PrintsUnmetConstraintsOnlyInDebug) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, Problem{{0, 0}, {5, 5}, {1, 1}, {{{1, 1}, 0, 1.0}, {{1, 0}, 1, 0.1}, {{0, 1}, 2, 2.0}}});
  d.prepareWorkingProblem(false);
  d.BestSolution[1] = 0.30000000000000004;
  d.BestSolution[2] = 1.25;
  testing::internal::CaptureStdout();
  d.SanityCheck();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  d.m_debug = true;
  testing::internal::CaptureStdout();
  d.SanityCheck();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Resulting Variable Values\n        0.30        1.25\n"
            "LE 1 constraint infeasible by 0.55\n"
            "EQ 2 constraint infeasible by 0.20000000000000004\n"
            "GE 3 constraint infeasible by 0.75\n");
}

TEST(DorvatSanityCheck, NaNLeftHandSidePrintsNoEqualityLine) {
  // Every comparison with a NaN is false, so no kind of row reports a NaN left-hand side; the
  // equality test once printed "EQ ... infeasible by NaN" because NaN != rhs holds.
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, Problem{{0, 0}, {5, 5}, {1, 1}, {{{1, 1}, 0, 1.0}, {{1, 0}, 1, 0.1}, {{1, 1}, 2, 2.0}}});
  d.prepareWorkingProblem(false);
  d.BestSolution[1] = std::numeric_limits<double>::quiet_NaN();
  d.BestSolution[2] = 1.25;
  d.m_debug = true;
  testing::internal::CaptureStdout();
  d.SanityCheck();
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "Resulting Variable Values\n" + Format::formatSmallDouble(12, d.BestSolution[1]) + "        1.25\n");
}

// ---------------------------------------------------------------------------------------
// Refusals of the solve entry
// ---------------------------------------------------------------------------------------

TEST(DorvatSolveEntry, OversizedProblemsAreRefusedWithResult1) {
  struct Case {
    int n, m;
  } cases[] = {{1000000, 10000}, {20000, 20000}, {2147483647, 10}, {10, 2147483646}};
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    // The counts are set by hand: the user arrays of such a problem are never allocated.
    d.m_NumberOfVariables = c.n;
    d.m_NumberOfConstraints = c.m;
    testing::internal::CaptureStderr();
    d.dorvatSolve("Linear Solver", 0, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.m_Result, 1) << c.n << "x" << c.m;
    EXPECT_NE(err.find("Problem too large"), std::string::npos) << err;
    EXPECT_TRUE(d.T.empty());
  }
}

TEST(DorvatSolveEntry, NoFailureEscapesTheSolve) {
  struct Case {
    const char* name;
    std::function<void(Dorvat&)> setUp;
    const char* message;
  } cases[] = {
      {"constraints never sized", [](Dorvat& d) { d.SetNumberOfVariables(2); },
       "Number of constraints not set"},
      {"nothing sized", [](Dorvat&) {}, "Number of variables not set"},
      {"rows shorter than the variables",
       [](Dorvat& d) {
         d.SetNumberOfVariables(1);
         d.SetNumberOfConstraints(1);
         d.SetNumberOfVariables(2);
       },
       "failed: Index 2 out of range for m_ConstraintCoefficient row of 2 elements"},
      {"objective shorter than the variables, no rows",
       [](Dorvat& d) {
         d.SetNumberOfVariables(1);
         d.SetNumberOfConstraints(0);
         d.SetNumberOfVariables(3);
       },
       "failed: Index 2 out of range for m_ConstraintCoefficient row of 2 elements"},
  };
  for (const Case& c : cases) {
    NumberEngine engine(1);
    Dorvat d(engine);
    c.setUp(d);
    d.m_Result = 0;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(d.dorvatSolve("Solution Mapper", 0, false)) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.m_Result, 1) << c.name;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
}

// Solves p on a fresh solver: its result code and what the solve wrote to standard error.
std::pair<int, std::string> solveWritingErrors(const Problem& p) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, p);
  testing::internal::CaptureStderr();
  d.dorvatSolve("Linear Solver", 0, false);
  std::string err = testing::internal::GetCapturedStderr();
  return {d.m_Result, std::move(err)};
}

TEST(DorvatSolveEntry, NaNInARowOrTheObjectiveFailsTheSolveNotIgnored) {
  // The simplex routines pass over a NaN (every comparison with it is false), so such a row
  // or cost was silently dropped and a point that cannot meet the row was reported solved.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const test::Row good{{1, 2}, 2, 4.0};
  auto withRow = [&](test::Row r, bool integer = false) {
    Problem p({0, 0}, {10, 10}, {1, 1}, {good, r});
    if (integer) p.integer = {true, true};
    return p;
  };
  Problem objective({0, 0}, {10, 10}, {nan, 1}, {good});
  Problem targets = withRow({{1, 1}, 0, nan});
  targets.target = {3, 3};
  struct Case {
    const char* name;
    Problem problem;
    const char* message;
  } cases[] = {
      {"coefficient", withRow({{nan, 1}, 2, 1.0}), "constraint 2 has a coefficient that is not a number"},
      {"right-hand side", withRow({{1, 1}, 2, nan}),
       "constraint 2 has a right-hand side that is not a number"},
      {"integer row", withRow({{1, 1}, 2, nan}, true),
       "constraint 2 has a right-hand side that is not a number"},
      {"objective", objective, "the objective has a coefficient that is not a number"},
      {"target-value objective", targets, "constraint 2 has a right-hand side that is not a number"},
  };
  for (const Case& c : cases) {
    const auto [result, err] = solveWritingErrors(c.problem);
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
}

TEST(DorvatSolveEntry, TheRefusalNamesTheFirstValueThatIsNotFinite) {
  // Several values that are not finite: the refusal names the first in the order the check
  // walks them (every variable's bounds, then its target; the objective; the rows in order,
  // each coefficient in column order).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const test::Row good{{1, 1, 1}, 0, 4.0};
  std::vector<double> wideLower(20, 0.0), wideUpper(20, 1.0);
  wideLower[16] = nan;
  wideUpper[18] = nan;
  Problem targetFirst({0, nan, 0}, {1, 1, 1}, {1, 1, 1}, {good});
  targetFirst.target = {0.5, 0.5, nan};
  Problem targetOfOne({0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {good});
  targetOfOne.target = {0.5, nan, 0.5};
  struct Case {
    const char* name;
    Problem problem;
    const char* message;
  } cases[] = {
      {"bounds", Problem({0, nan, 0}, {1, 1, nan}, {1, 1, 1}, {good}),
       "variable 2 has a bound that is not a number"},
      {"many variables", Problem(wideLower, wideUpper, std::vector<double>(20, 1.0), {}),
       "variable 17 has a bound that is not a number"},
      {"bound before a later target", targetFirst, "variable 2 has a bound that is not a number"},
      {"target", targetOfOne, "variable 2 has a target value that is not a number"},
      {"objective, infinity first", Problem({0, 0, 0}, {1, 1, 1}, {1, -inf, nan}, {good}),
       "the objective has an infinite coefficient"},
      {"objective, NaN first", Problem({0, 0, 0}, {1, 1, 1}, {nan, inf, 1}, {good}),
       "the objective has a coefficient that is not a number"},
      {"rows in order",
       Problem({0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {good, {{1, inf, nan}, 0, 1.0}, {{nan, 1, 1}, 0, 1.0}}),
       "constraint 2 has an infinite coefficient"},
  };
  for (const Case& c : cases) {
    const auto [result, err] = solveWritingErrors(c.problem);
    EXPECT_EQ(err, std::string("Dorvat solve for Linear Solver failed: ") + c.message + "\n") << c.name;
    EXPECT_EQ(result, 1) << c.name;
  }
}

TEST(DorvatSolveEntry, EveryObjectiveColumnIsTestedForFiniteness) {
  // The objective's coefficients are tested two at a time: a value that is not finite is
  // found in either place of a pair and in the last, unpaired column; the largest finite
  // values pass.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double largest = std::numeric_limits<double>::max();
  for (int n : {1, 2, 5, 6}) {
    for (int at = 0; at < n; ++at) {
      for (double bad : {nan, inf, -inf, largest, -largest}) {
        std::vector<double> costs(static_cast<std::size_t>(n), 1.0);
        costs[static_cast<std::size_t>(at)] = bad;
        const auto [result, err] = solveWritingErrors(Problem(
            std::vector<double>(costs.size(), 0.0), std::vector<double>(costs.size(), 1.0), costs, {}));
        const std::string name =
            std::to_string(n) + " columns, " + std::to_string(bad) + " at " + std::to_string(at);
        if (std::isfinite(bad)) {
          EXPECT_EQ(err.find("the objective has"), std::string::npos) << name << ": " << err;
        } else {
          EXPECT_EQ(err,
                    std::string("Dorvat solve for Linear Solver failed: the objective has ") +
                        (std::isnan(bad) ? "a coefficient that is not a number" : "an infinite coefficient") +
                        "\n")
              << name;
          EXPECT_EQ(result, 1) << name;
        }
      }
    }
  }
}

TEST(DorvatSolveEntry, EveryBoundIsTestedForNaNAndEveryFreeVariableCounted) {
  // The bounds are scanned two at a time for NaN and for free variables (both bounds beyond
  // 2^50 - 1 on their open side): a NaN is refused in either place of a pair and in the last,
  // unpaired column, and every pattern of free columns adds its count of working columns.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double edge = kInf - 1;  // the largest magnitude that is not infinite
  for (int n : {1, 2, 3, 5, 6}) {
    for (int at = 0; at < n; ++at) {
      for (bool lowerSide : {true, false}) {
        std::vector<double> lower(static_cast<std::size_t>(n), 0.0), upper(static_cast<std::size_t>(n), 1.0);
        (lowerSide ? lower : upper)[static_cast<std::size_t>(at)] = nan;
        const auto [result, err] =
            solveWritingErrors(Problem(lower, upper, std::vector<double>(lower.size(), 1.0), {}));
        EXPECT_EQ(result, 1) << n << " " << at;
        EXPECT_EQ(err, "Dorvat solve for Linear Solver failed: variable " + std::to_string(at + 1) +
                           " has a bound that is not a number\n");
      }
    }
    // Each column's bounds from a table by the pattern's digits in base 4: free (infinite on
    // both sides, by several infinite values), or not (one side at the edge or finite).
    struct Bounds {
      double lower, upper;
      bool free;
    } kinds[] = {{-inf, inf, true},
                 {std::nextafter(-edge, -inf), kInf, true},
                 {-edge, inf, false},
                 {-1e300, std::nextafter(edge, 0.0), false}};
    int patterns = 1;
    for (int j = 0; j < n; ++j) patterns *= 4;
    for (int pattern = 0; pattern < patterns; ++pattern) {
      std::vector<double> lower, upper;
      int free = 0;
      for (int j = 0, digits = pattern; j < n; ++j, digits /= 4) {
        const Bounds& b = kinds[digits % 4];
        lower.push_back(b.lower);
        upper.push_back(b.upper);
        free += b.free ? 1 : 0;
      }
      NumberEngine engine(1);
      Dorvat d(engine);
      test::load(d, Problem(lower, upper, std::vector<double>(lower.size(), 1.0), {}));
      d.prepareWorkingProblem(false);
      ASSERT_EQ(d.N, n + free) << n << " columns, pattern " << pattern;
    }
  }
}

TEST(DorvatSolveEntry, DebugBannerNamesTheCallerAndItsObjective) {
  NumberEngine engine(1);
  Dorvat d(engine);
  d.m_from = "SolutionMapper";
  test::load(d, Problem{{0, 0}, {1, 1}, {1.5, -2}, {}});
  d.m_debug = true;
  testing::internal::CaptureStdout();
  d.dorvatSolve("Linear Solver", 0, false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("\n\n ***### Dorvat Experiment 2C", 0), 0u) << out;
  EXPECT_NE(out.find("DOSCALE= FALSE , LIMPIV=25000000\n\n\nMINIMIZE for Linear Solver using SolutionMapper\n"
                     "Coefficients\n        1.50       -2.00\n"),
            std::string::npos)
      << out;
}

TEST(DorvatSolveEntry, NothingIsPrintedWithoutADebugSwitch) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::load(d, Problem{{0, 0}, {10, 10}, {1, 1}, {{{1, 2}, 2, 4.0}}});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------
// A solver used again
// ---------------------------------------------------------------------------------------

// A dense LP, MIP or target-value problem of n columns and m rows with data drawn from seed.
Problem drawnProblem(int n, int m, std::uint64_t seed, bool integer, bool target) {
  NumberEngine data(seed);
  Problem p;
  for (int j = 0; j < n; ++j) {
    p.lb.push_back(j % 4 == 0 ? -2.0 : 0.0);
    p.ub.push_back(j % 5 == 0 ? kInf : 3.0 + 10.0 * data.getNextDouble());
    p.c.push_back(data.getNextDouble() * 10.0 - 4.0);
    p.integer.push_back(integer && j % 3 != 0);
    if (target) p.target.push_back(1.0 + 2.0 * data.getNextDouble());
  }
  if (!target) p.target.clear();
  for (int i = 0; i < m; ++i) {
    test::Row r{{}, i % 5 == 0 ? 1 : (i % 3 == 0 ? 2 : 0), 0.0};
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
      r.coef.push_back(data.getNextDouble() * 6.0 - 1.0);
      sum += r.coef.back();
    }
    r.rhs = r.type == 0 ? 0.6 * sum + 3.0 : 0.2 * sum;
    p.rows.push_back(r);
  }
  p.minimize = seed % 2 == 0;
  return p;
}

std::uint64_t bitsOf(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Everything a solve leaves that a client or the next step reads: counts, point, tableaux.
// (SOLVETRY is not compared: it counts the attempts of the last re-inversion call, which on a
// solver used again may belong to an earlier solve.)
void expectSameSolve(const Dorvat& reused, const Dorvat& fresh, const std::string& what) {
  EXPECT_EQ(reused.m_Result, fresh.m_Result) << what;
  EXPECT_EQ(reused.NFEAS, fresh.NFEAS) << what;
  EXPECT_EQ(reused.IPIV, fresh.IPIV) << what;
  EXPECT_EQ(reused.INCPIV, fresh.INCPIV) << what;
  EXPECT_EQ(reused.rand.getState(), fresh.rand.getState()) << what;
  for (const auto& [mine, theirs] : {std::pair{&reused.BestSolution, &fresh.BestSolution},
                                     std::pair{&reused.T, &fresh.T}, std::pair{&reused.A2, &fresh.A2}}) {
    ASSERT_EQ(mine->size(), theirs->size()) << what << " " << mine->name();
    int differing = 0;
    for (std::int64_t i = 0; i < mine->size(); ++i)
      if (bitsOf((*mine)[i]) != bitsOf((*theirs)[i])) ++differing;
    EXPECT_EQ(differing, 0) << what << " " << mine->name();
  }
}

TEST(DorvatReuse, WorkArraysShareOneKeptBlockAndStartZeroFilled) {
  NumberEngine engine(1);
  Dorvat d(engine);
  test::sizeByHand(d, 6, 4);
  const double* tableau = d.T.checkedRange(0, 0);
  // Every kind of element dirtied, then sized again for the same problem: the same storage,
  // every element zero again, and the sizes of a fresh solver.
  d.T.fill(1.5);
  d.TABU.fill(7);
  d.KSIGN.fill(-3);
  d.BASIC.fill(true);
  d.PIVROW.fill(2.0);
  d.allocateWorkArrays(6, 4);
  EXPECT_EQ(d.T.checkedRange(0, 0), tableau);
  EXPECT_EQ(d.T.size(), std::int64_t{d.M3_N2} + 1);
  EXPECT_EQ(d.PIVROW.size(), std::int64_t{d.N210} + 1);
  EXPECT_EQ(d.TUB.size(), d.MN2);
  EXPECT_EQ(d.userSign.size(), 7);
  for (std::int64_t i = 0; i < d.T.size(); ++i) ASSERT_EQ(d.T[i], 0.0) << i;
  for (std::int64_t i = 0; i < d.PIVROW.size(); ++i) ASSERT_EQ(d.PIVROW[i], 0.0) << i;
  for (std::int64_t i = 0; i < d.TABU.size(); ++i) ASSERT_EQ(d.TABU[i], 0) << i;
  for (std::int64_t i = 0; i < d.KSIGN.size(); ++i) ASSERT_EQ(d.KSIGN[i], 0) << i;
  for (std::int64_t i = 0; i < d.BASIC.size(); ++i) ASSERT_FALSE(d.BASIC[i]) << i;
  for (std::int64_t i = 0; i < d.userSign.size(); ++i) ASSERT_EQ(d.userSign[i], 1) << i;
  // The arrays lie apart: writing the last element of one leaves its neighbours alone.
  d.T[d.T.size() - 1] = 4.0;
  d.A[0] = 5.0;
  EXPECT_EQ(d.T[0], 0.0);
  EXPECT_EQ(d.A[d.A.size() - 1], 0.0);
  // A larger problem moves every array to a larger block, zero-filled.
  d.T.fill(1.5);
  test::sizeByHand(d, 30, 20);
  EXPECT_EQ(d.T.size(), std::int64_t{d.M3_N2} + 1);
  for (std::int64_t i = 0; i < d.T.size(); ++i) ASSERT_EQ(d.T[i], 0.0) << i;
}

TEST(DorvatReuse, OnlyTheIntegerSearchSizesItsArrays) {
  // A solve without the integer search leaves the search's arrays empty, so that any read of
  // them would fail the solve with a range error; the search sizes them, zero-filled, as it
  // starts, and keeps their block for the next search.
  NumberEngine engine(7);
  Dorvat d(engine);
  auto searchArraySizes = [&d] {
    return std::vector<std::int64_t>{d.PIVROW.size(), d.PIVCOL.size(), d.TZ.size(),    d.X0ROW.size(),
                                     d.PENX0.size(),  d.CURSOL.size(), d.TRACK.size(), d.ID.size()};
  };
  const std::vector<std::int64_t> none(8, 0);
  test::load(d, drawnProblem(12, 8, 31, false, false));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, 0);
  EXPECT_EQ(searchArraySizes(), none);
  EXPECT_EQ(d.T.size(), std::int64_t{d.M3_N2} + 1);  // the solve's own arrays are there

  test::load(d, drawnProblem(12, 8, 32, true, false));
  d.dorvatSolve("Linear Solver", 0, false);
  ASSERT_EQ(d.INTEG, 1);
  const std::vector<std::int64_t> sized{
      d.N210 + 1, d.M210 + 1, std::int64_t{d.M3_N2} + 1, d.N2 + 1, 21, d.N2 + 1, d.N2 + 1, 65};
  EXPECT_EQ(searchArraySizes(), sized);
  const double* lookAheadRow = d.PIVROW.checkedRange(0, 0);

  // The same problem solved as an LP only: no search, no search arrays.
  test::load(d, drawnProblem(12, 8, 32, true, false));
  d.dorvatSolve("Linear Solver", 1, false);
  EXPECT_EQ(searchArraySizes(), none);

  // Sized again (dirtied first), they are zero-filled in the block of the first search.
  test::sizeByHand(d, 12, 8);
  d.PIVROW.fill(3.0);
  d.TZ.fill(-1.0);
  d.TRACK.fill(9);
  d.allocateSearchWorkArrays();
  EXPECT_EQ(d.PIVROW.checkedRange(0, 0), lookAheadRow);
  for (std::int64_t i = 0; i < d.PIVROW.size(); ++i) ASSERT_EQ(d.PIVROW[i], 0.0) << i;
  for (std::int64_t i = 0; i < d.TZ.size(); ++i) ASSERT_EQ(d.TZ[i], 0.0) << i;
  for (std::int64_t i = 0; i < d.TRACK.size(); ++i) ASSERT_EQ(d.TRACK[i], 0) << i;
}

TEST(DorvatReuse, TheTieListUsesTheSolversOwnStorage) {
  // The re-inversion sizes its tie list in storage the solver holds: it stays empty until the
  // first re-inversion (a bounds-only LP takes the primal route, which always re-inverts),
  // and no later solve allocates for it.
  NumberEngine engine(3);
  Dorvat d(engine);
  EXPECT_TRUE(d.reinvertTies.empty());
  test::load(d, Problem({0, -1, 2}, {1, 4, 3}, {-1, 2, -0.5}, {}));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, 0);
  EXPECT_EQ(d.SOLVETRY, 1);
  EXPECT_EQ(d.reinvertTies.size(), Dorvat::kTieStorage);
  EXPECT_EQ(d.reinvertTies.checkedRange(0, 0), d.reinvertTieStorage_);
  for (std::uint64_t seed = 41; seed <= 48; ++seed) {
    test::load(d, drawnProblem(6, 4, seed, false, false));
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.m_Result, 0) << seed;
    EXPECT_EQ(d.reinvertTies.checkedRange(0, 0), d.reinvertTieStorage_) << seed;
  }
}

TEST(DorvatReuse, ArraysNoLpWritesAreFilledOnlyAfterTheyWereWritten) {
  // A2, BSTSOL, MATE, XMAP, the partner maps and the reduced costs have a block of their own:
  // the storage inside the object for a small problem, an allocated one for a larger problem.
  // Only the integer search, target values and free variables write them, so a kept solver
  // fills them again only after such a solve.
  NumberEngine engine(9);
  Dorvat d(engine);
  auto quietArraysAreZero = [&d] {
    for (const LpArray<double>* x : {&d.A2, &d.BSTSOL, &d.XMAP, &d.ReducedCostVar, &d.ReducedCostCon})
      for (std::int64_t i = 0; i < x->size(); ++i)
        if (bitsOf((*x)[i]) != 0) return false;
    for (const LpArray<int>* x : {&d.MATE, &d.userPartner, &d.partnerOwner})
      for (std::int64_t i = 0; i < x->size(); ++i)
        if ((*x)[i] != 0) return false;
    return true;
  };
  // Nothing of what the arrays take is left to fill.
  auto nothingDirtyInUse = [&d] {
    return d.quietDirtyEnd_ <= d.quietDirtyBegin_ || d.quietDirtyBegin_ >= d.quietUsedBytes_;
  };
  test::load(d, drawnProblem(12, 8, 51, false, false));
  d.dorvatSolve("Linear Solver", 0, false);
  ASSERT_EQ(d.m_Result, 0);
  EXPECT_EQ(d.A2.size(), std::int64_t{d.M3_N2} + 1);
  EXPECT_EQ(d.ReducedCostVar.size(), 21);
  EXPECT_EQ(d.quietStorage_, nullptr);
  EXPECT_EQ(static_cast<const void*>(d.A2.checkedRange(0, 0)), d.quietArrayBytes());
  EXPECT_TRUE(quietArraysAreZero());
  EXPECT_TRUE(nothingDirtyInUse());

  // A MIP (its search stores the root tableau), target values and free variables.
  struct Writer {
    bool integer, target, freeVariable;
    std::uint64_t seed;
  };
  for (const auto& [integer, target, freeVariable, seed] :
       {Writer{true, false, false, 52}, Writer{false, true, false, 56}, Writer{false, false, true, 57}}) {
    Problem p = drawnProblem(12, 8, seed, integer, target);
    if (freeVariable) p.lb[3] = -kInf, p.ub[3] = kInf;
    test::load(d, p);
    d.dorvatSolve("Linear Solver", 0, false);
    EXPECT_EQ(d.quietDirtyBegin_, 0) << seed;
    EXPECT_GE(d.quietDirtyEnd_, d.quietUsedBytes_) << seed;
    if (integer) {
      EXPECT_FALSE(quietArraysAreZero());
    }
    for (std::uint64_t again : {53, 54}) {
      test::load(d, drawnProblem(10, 5, again, false, false));
      d.dorvatSolve("Linear Solver", 0, false);
      EXPECT_EQ(d.m_Result, 0) << seed << " " << again;
      EXPECT_TRUE(quietArraysAreZero()) << seed << " " << again;
      EXPECT_TRUE(nothingDirtyInUse()) << seed << " " << again;
    }
  }
  // A larger problem moves them to an allocated block, zero-filled.
  test::load(d, drawnProblem(40, 35, 55, false, false));
  d.dorvatSolve("Linear Solver", 0, false);
  EXPECT_EQ(d.m_Result, 0);
  ASSERT_NE(d.quietStorage_, nullptr);
  EXPECT_EQ(static_cast<const void*>(d.A2.checkedRange(0, 0)), d.quietArrayBytes());
  EXPECT_TRUE(quietArraysAreZero());
  // A hand-made tableau may write them anywhere: the next sizing fills them.
  d.allocateWorkArrays(6, 4);
  d.A2.fill(2.5);
  d.MATE.fill(-1);
  d.ReducedCostCon.fill(-1.0);
  test::sizeByHand(d, 6, 4);
  EXPECT_TRUE(quietArraysAreZero());
}

TEST(DorvatReuse, ASolverSolvingAgainGivesTheBitsOfAFreshSolver) {
  // The solver keeps its work arrays between solves; every array must still start as a fresh
  // solver's does, whether the problem before was larger, smaller, a MIP or refused.
  struct Case {
    const char* name;
    int n, m;
    bool integer, target;
    bool refusedBefore;  // an oversized problem is refused just before this one
  } cases[] = {
      {"large LP", 40, 35, false, false, false},
      {"small LP after a large one", 6, 4, false, false, false},
      {"box LP", 9, 0, false, false, false},
      {"MIP", 12, 8, true, false, false},
      {"LP after a MIP", 12, 8, false, false, false},
      {"target values", 10, 6, false, true, false},
      {"LP after a refused size", 20, 15, false, false, true},
      {"larger LP than all before", 60, 50, false, false, false},
  };
  NumberEngine reusedEngine(1);
  Dorvat reused(reusedEngine);
  std::uint64_t seed = 100;
  for (const Case& c : cases) {
    const Problem p = drawnProblem(c.n, c.m, ++seed, c.integer, c.target);
    if (c.refusedBefore) {
      reused.m_NumberOfVariables = 20000;
      reused.m_NumberOfConstraints = 20000;
      testing::internal::CaptureStderr();
      reused.dorvatSolve("Linear Solver", 0, false);
      EXPECT_NE(testing::internal::GetCapturedStderr().find("Problem too large"), std::string::npos);
      EXPECT_EQ(reused.m_Result, 1);
    }
    reusedEngine.setState(seed);
    test::load(reused, p);
    reused.dorvatSolve("Linear Solver", 0, false);
    NumberEngine freshEngine(seed);
    Dorvat fresh(freshEngine);
    test::load(fresh, p);
    fresh.dorvatSolve("Linear Solver", 0, false);
    expectSameSolve(reused, fresh, c.name);
  }
}

}  // namespace
}  // namespace vantorel
