// The debug dumps: inert without m_debug, the counter line alone under SkipPrint, the full
// dump of a hand-made tableau, and the description of the problem as set up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatProblem_support.h"

namespace vantorel {
namespace {

// Checks the text and side effects of the solver's debug dumps by capturing stdout and comparing
// it with literal strings. The first tests fill a one-column, one-row tableau by hand and call
// PrintDebug directly, so the numbers are known without a solve. The setup test loads a small
// problem and describes it, and the last test runs real solves to see which switches let the build
// dumps through. The dumps also write solver members, so several tests check those after the
// capture ends.
constexpr double kInf = 1125899906842624.0;

// One column and one row: objective row (0, 1.5), row (4, -0.004); the column's range is
// infinite, the slack's 3.
void handDump(Dorvat& d) {
  test::sizeByHand(d, 1, 1);
  // kInf is 2^50, which a double holds exactly, so the dump can be compared digit for digit as
  // 1125899906842624.00.
  test::slackBasis(d, {kInf}, {3.0});
  test::writeTableau(d, {{0, 1.5}, {4, -0.004}});
  // The A entries differ from the T entries except for -0.004, so a dump that printed one matrix
  // in place of the other would fail.
  d.a(1, 1) = -2.0;
  d.a(1, 2) = 1.0;
  d.a(2, 1) = 4.0;
  // At two decimals this rounds to zero but keeps its sign, hence the -0.00 in the expected text.
  d.a(2, 2) = -0.004;
  d.TESTSOL[1] = 2.5;
  d.IPIV = 3;
  d.NFEAS = 2;
  d.SolutionTrial = 1;
}

TEST(DorvatDebug, NothingHappensWithoutTheDebugSwitch) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handDump(d);
  test::load(d, test::Problem({0}, {1}, {1}, {}));
  // The other print switches are opened here, so the silence can only come from m_debug, which
  // stays at its initial value.
  d.SkipPrint = false;
  d.DebugPrint1 = true;
  d.INTEG = 1;
  d.MipSolutionChanged = true;
  // The dump uses these members as loop counters; -7 is a value its loops would overwrite, so
  // finding it afterwards shows that none ran.
  d.ILN2 = d.JJ = d.II = -7;
  ::testing::internal::CaptureStdout();
  d.PrintDebug(" ### End of Preset", true, true, true);
  d.DebugDorvatSetup();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(d.ILN2, -7);
  EXPECT_EQ(d.JJ, -7);
  EXPECT_EQ(d.II, -7);
  EXPECT_TRUE(d.MipSolutionChanged);
}

TEST(DorvatDebug, SkipPrintStopsAfterTheCounters) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handDump(d);
  d.m_debug = true;
  d.MipSolutionChanged = true;
  ::testing::internal::CaptureStdout();
  d.PrintDebug(" ### End of Reset", false, true, true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\n ### End of Reset\nIPIV = 3   LP_PIV = 0   NUMLP = 0   NUMTARGET = 0  NFEAS = 2\n");
  // The flag is cleared only by the part that reports on the solution, and this dump stops before
  // it.
  EXPECT_TRUE(d.MipSolutionChanged);
}

TEST(DorvatDebug, FullDumpOfAHandMadeTableau) {
  NumberEngine engine(1);
  Dorvat d(engine);
  handDump(d);
  d.m_debug = true;
  d.SkipPrint = false;
  d.DebugPrint1 = true;
  d.INTEG = 1;
  d.MipSolutionChanged = true;
  ::testing::internal::CaptureStdout();
  d.PrintDebug(" ### End of Preset", true, true, true);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string expected =
      "\n ### End of Preset\n"
      "IPIV = 3   LP_PIV = 0   NUMLP = 0   NUMTARGET = 0  NFEAS = 2\n"
      "A[] matrix =\n"
      "      -2.00       1.00\n"
      "       4.00      -0.00\n"
      "\n"
      "TUB[] =     1125899906842624.00\n"
      "TLB[] =           0.00\n"
      "MATE[] =          0.00\n"
      "JLIST[] =         1.00\n"
      "KSIGN[] =         1.00\n"
      "T[] matrix = \n"
      "       0.00       1.50\n"
      "       4.00      -0.00\n"
      "\n"
      "ILIST[] =         2.00\n"
      "KSIGN[] =         1.00\n"
      "TUB[] = \n"
      "       3.00\n"
      "TESTSOL[] =       2.50\n"
      "\n"
      "               Current Solution Trial = 1\n"
      "         MIP Solution ***Updated*** since last print\n"
      "\n"
      "TESTSOL[1] = 2.5\n"
      "\n";
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(d.MipSolutionChanged);
  // The counters keep their values from the end of the loops: JJ and II stand one past their last
  // index.
  EXPECT_EQ(d.ILN2, d.MM * d.LN2);
  EXPECT_EQ(d.JJ, d.NN + 1);
  EXPECT_EQ(d.II, d.MM + 1);
  // The next dump tells that nothing changed since.
  ::testing::internal::CaptureStdout();
  // SkipPrint is still false and the previous dump cleared MipSolutionChanged, so the solution
  // line appears in its other wording even with the three arguments false.
  d.PrintDebug("x", false, false, false);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("***NOT Changed***"), std::string::npos);
}

TEST(DorvatDebug, SetupDescriptionNamesBoundsTargetsAndRows) {
  NumberEngine engine(1);
  Dorvat d(engine);
  // Row types 0 and 2 come out as LE and GE. The costs {1, 1} do not appear in the description.
  test::Problem p({0, -1.5}, {10, 2}, {1, 1}, {test::Row{{1, 2}, 0, 4}, test::Row{{3, 0}, 2, 6}});
  p.integer = {false, true};
  test::load(d, p);
  d.m_debug = true;
  ::testing::internal::CaptureStdout();
  d.DebugDorvatSetup();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            " LB = 0.0 Target = 0.0 UB = 10.0 Integer = false\n"
            " LB = -1.5 Target = 0.0 UB = 2.0 Integer = true\n"
            "Constraint 1: 1.0, 2.0 LE 4.0\n"
            "Constraint 2: 3.0, 0.0 GE 6.0\n");
}

}  // namespace
}  // namespace vantorel

namespace vantorel {
namespace {

TEST(DorvatDebug, BuildsEndWithTheirDumpBehindTheSwitches) {
  // The linear build dumps under AnyPrint; the reset of the re-inversion writes its label under
  // DebugPrint1 and dumps under DebugPrint1 and AnyPrint, so the title appears twice.
  const test::Problem p({0, 0}, {10, 10}, {1, 1}, {test::Row{{1, 2}, 2, 4}, test::Row{{3, 1}, 2, 6}});
  // Each case names a text that must occur and one that must not. The last has nothing to exclude,
  // so it uses "@", which the output does not contain.
  struct Case {
    bool anyPrint, debugPrint1;
    const char* present;
    const char* absent;
  } cases[] = {
      {true, false, "\n ### End of Preset\nIPIV = 0   LP_PIV = 0   NUMLP = 0   NUMTARGET = 0  NFEAS = 1\n",
       " ### End of Reset"},
      {false, true, "\n ### End of Reset\n", " ### End of Preset"},
      {true, true, "\n ### End of Reset\n\n ### End of Reset\nIPIV = ", "@"},
  };
  for (const Case& c : cases) {
    // A fresh solver for each case keeps the counters at zero, as the first expected text
    // requires.
    NumberEngine engine(1);
    Dorvat d(engine);
    test::load(d, p);
    d.m_debug = true;
    d.AnyPrint = c.anyPrint;
    d.DebugPrint1 = c.debugPrint1;
    ::testing::internal::CaptureStdout();
    d.dorvatSolve("Linear Solver", 0, false);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.present), std::string::npos) << out;
    EXPECT_EQ(out.find(c.absent), std::string::npos) << out;
    EXPECT_EQ(d.m_Result, 0);
  }
}

}  // namespace
}  // namespace vantorel
