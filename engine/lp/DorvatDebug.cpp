// Dorvat::PrintDebug and Dorvat::DebugDorvatSetup: the diagnostic dumps of the solver, inert
// unless its m_debug switch is on (nothing in the system turns it on).
//
// PrintDebug writes the counters, the stored problem A, the working tableau T, the column and
// row lists with their bounds and the solution under test; every array entry is one blank and
// the value in two-decimal form, ten wide, so that a column list lines up under the columns of
// the T rows. DebugDorvatSetup writes the problem as the client set it up. The trace lines of
// the integer search and of the final report live here too, each behind its own switch.
#include <iostream>
#include <string>

#include "log/Format.h"
#include "lp/Dorvat.h"
#include "platform/NumberText.h"

namespace vantorel {

namespace {

// Integer arrays such as JLIST, KSIGN and MATE convert to double on the way in, so an index of 3
// prints as 3.00 and takes the same width as the real-valued entries.
void entry(double value) {
  std::cout << ' ' << Format::formatSmallDouble(10, value);
}

}  // namespace

// Not a pure reader: with the switch on, ILN2, JJ and II are overwritten as the dump runs, so a
// caller must not carry values in them across the call. The T matrix and the row lists are written
// whatever the three show flags say.
void Dorvat::PrintDebug(const std::string& title, bool showA, bool showColumnLists, bool showColumnBounds) {
  if (!m_debug) return;
  std::cout << '\n' << title << '\n';
  std::cout << "IPIV = " << IPIV << "   LP_PIV = " << LP_PIV << "   NUMLP = " << NUMLP
            << "   NUMTARGET = " << NUMTARGET << "  NFEAS = " << NFEAS << '\n';
  // This return comes before MipSolutionChanged is cleared, so a change made while SkipPrint is on
  // is still reported by the next full dump.
  if (SkipPrint) return;
  if (showA) {
    std::cout << "A[] matrix =" << '\n';
    ILN2 = 0;
    for (int i = 1; i <= MM; ++i) {
      // The offset is raised before the row is read, so row i starts at i * LN2 and position 0 of
      // each row goes unused. With LN2 = 5, row 2 has offset 10 and its column 3 is element 13.
      ILN2 += LN2;
      for (int j = 1; j <= N + 1; ++j) entry(A[std::int64_t{ILN2} + j]);
      std::cout << '\n';
    }
    std::cout << '\n';
  }
  if (showColumnBounds) {
    // The label is eleven characters long, the width of one entry, and stands in for column 1. The
    // list therefore starts at 2 and falls under column 2 of T; a label of another length would
    // shift the whole line.
    std::cout << "TUB[] =    ";
    // Bounds are stored by variable, not by column, so JLIST first translates the column. If
    // JLIST[2] is 7, the first value shown is TUB[7].
    for (JJ = 2; JJ <= NN; ++JJ) entry(TUB[JLIST[JJ]]);
    std::cout << '\n' << "TLB[] =    ";
    for (JJ = 2; JJ <= NN; ++JJ) entry(TLB[JLIST[JJ]]);
    std::cout << '\n' << "MATE[] =   ";
    for (JJ = 2; JJ <= NN; ++JJ) entry(MATE[JLIST[JJ]]);
    std::cout << '\n';
  }
  if (showColumnLists) {
    std::cout << "JLIST[] =  ";
    for (JJ = 2; JJ <= NN; ++JJ) entry(JLIST[JJ]);
    std::cout << '\n' << "KSIGN[] =  ";
    for (JJ = 2; JJ <= NN; ++JJ) entry(KSIGN[JLIST[JJ]]);
    std::cout << '\n';
  }
  std::cout << "T[] matrix = " << '\n';
  // The offset still holds the last row of A if that was printed, so it must restart at zero
  // before T is walked with the same LN2 stride.
  ILN2 = 0;
  for (int i = 1; i <= MM; ++i) {
    ILN2 += LN2;
    for (JJ = 1; JJ <= NN; ++JJ) entry(T[std::int64_t{ILN2} + JJ]);
    std::cout << '\n';
  }
  std::cout << '\n';
  std::cout << "ILIST[] =  ";
  // Row 1 is the objective row and has no entry to show here, so the row lists begin at 2.
  for (II = 2; II <= MM; ++II) entry(ILIST[II]);
  std::cout << '\n' << "KSIGN[] =  ";
  for (II = 2; II <= MM; ++II) entry(KSIGN[ILIST[II]]);
  std::cout << '\n' << "TUB[] = " << '\n';
  // This is the same TUB array as in the column section, now reached through ILIST, so it shows
  // the ranges of the basic variables.
  for (II = 2; II <= MM; ++II) entry(TUB[ILIST[II]]);
  std::cout << '\n' << "TESTSOL[] =";
  for (int j = 1; j <= ORIG_N; ++j) entry(TESTSOL[j]);
  std::cout << '\n' << '\n';
  std::cout << "               Current Solution Trial = " << SolutionTrial << '\n';
  if (INTEG == 1) {
    std::cout << (MipSolutionChanged ? "         MIP Solution ***Updated*** since last print"
                                     : "         MIP Solution ***NOT Changed*** since last print")
              << '\n'
              << '\n';
  }
  // Cleared outside the INTEG test, so each dump that gets this far starts a new "since last
  // print" period, even when no message was written.
  MipSolutionChanged = false;
  // Repeats the solution through formatDouble, because the two-decimal entries above hide small
  // differences.
  if (DebugPrint1) {
    for (int j = 1; j <= ORIG_N; ++j)
      std::cout << "TESTSOL[" << j << "] = " << formatDouble(TESTSOL[j]) << '\n';
  }
  std::cout << '\n';
}

// A labelled dump needs both DebugPrint1 and AnyPrint, an unlabelled one only AnyPrint, and
// PrintDebug still applies m_debug. The title line here depends on DebugPrint1 alone, so it can
// appear with no dump after it, or twice when the dump also runs.
void Dorvat::buildEndDump(const char* title, bool labelled, bool showA) {
  if (labelled && DebugPrint1) std::cout << '\n' << title << '\n';
  if (labelled ? DebugPrint1 && AnyPrint : AnyPrint) PrintDebug(title, showA, true, true);
}

void Dorvat::DebugDorvatSetup() {
  // The description of the problem as the client set it up, written beside the dumps.
  if (!m_debug) return;
  const int n = m_NumberOfVariables;
  for (int j = 1; j <= n; ++j) {
    std::cout << " LB = " << formatDouble(m_LowerBounds[j]) << " Target = " << formatDouble(m_TargetValue[j])
              << " UB = " << formatDouble(m_UpperBounds[j])
              << " Integer = " << (m_Integer[j] ? "true" : "false") << '\n';
  }
  for (int i = 1; i <= m_NumberOfConstraints; ++i) {
    std::cout << "Constraint " << i << ": ";
    const LpArray<double>& row = m_ConstraintCoefficient[i];
    for (int j = 1; j <= n; ++j) std::cout << (j > 1 ? ", " : "") << formatDouble(row[j]);
    const int type = m_ConstraintTypes[i];
    // Type 0 is LE and 1 is EQ; any other value prints as GE, so an unexpected code is not flagged
    // here.
    std::cout << (type == 0   ? " LE "
                  : type == 1 ? " EQ "
                              : " GE ")
              << formatDouble(m_ConstraintRHS[i]) << '\n';
  }
}

// ---------------------------------------------------------------------------------------
// Trace lines of the integer search (MipPrint, SafePrint, DebugPrint1)
// ---------------------------------------------------------------------------------------

void Dorvat::traceSearch(const char* text, bool alsoUnderDualPrint) const {
  if (MipPrint || (alsoUnderDualPrint && DualPrint)) std::cout << text << '\n';
}

void Dorvat::traceSearchState(const char* text) const {
  // NFEAS follows the text directly, so the caller's text must end with its own label and spacing.
  if (MipPrint) std::cout << text << NFEAS << "   IPIV = " << IPIV << '\n';
}

void Dorvat::traceDebug1(const char* text) const {
  if (DebugPrint1) std::cout << text << '\n';
}

void Dorvat::traceRootLp() const {
  if (MipPrint)
    std::cout << '\n'
              << " TRACE (15) NUMLP = 0" << '\n'
              << '\n'
              << " TRACE (16): RECORD FIRST LP:  NUMLP = 0, IPIV= " << IPIV << '\n'
              << '\n';
}

void Dorvat::traceRootBound() const {
  if (SafePrint)
    std::cout << " *** WITHIN NEWIPSUB: X0XUP= " << formatDouble(X0XUP) << "   IPURE = " << IPURE
              << "   IPIV = " << IPIV << '\n';
}

void Dorvat::traceSearchEnd() const {
  if (SafePrint)
    std::cout << " *** WITHIN NEWIPSUB AFTER (11.0): X0DEV= " << formatDouble(X0DEV) << "   IPURE = " << IPURE
              << "   IPIV = " << IPIV << '\n'
              << "   BNDMAX = " << formatDouble(BNDMAX) << '\n';
}

void Dorvat::traceLookAheadMismatch(double pentest, int lev0) const {
  // The comparison is the caller's; this only reports it. PENX0 is read only when a switch is on,
  // and lev0 must then be a valid index.
  if (MipPrint || DebugPrint1)
    std::cout << " LOOK-AHEAD DIFFERS FROM DUAL PASS: PENTEST = " << formatDouble(pentest)
              << "   PENX0 = " << formatDouble(PENX0[lev0]) << "   LEV0 = " << lev0 << '\n';
}

// ---------------------------------------------------------------------------------------
// The final report's lines (AnyPrint, TempPrint, DebugPrint0, DebugPrint1)
// ---------------------------------------------------------------------------------------

void Dorvat::traceWrapup(const char* text) const {
  if (AnyPrint) std::cout << text << '\n';
}

void Dorvat::traceWrapupLineIf(bool on) const {
  if (on) std::cout << '\n';
}

void Dorvat::traceWrapupCounters() const {
  // Judged from the counters alone: with LIMPIV = 100, a run that ends at exactly 100 pivots
  // prints this line too.
  if (AnyPrint && IPIV >= LIMPIV)
    std::cout << "TERMINATION BY REACHING PIVOT LIMIT LIMPIV =" << LIMPIV << '\n';
  if (AnyPrint) {
    std::cout << "                               IPIV = " << IPIV << '\n'
              << "                          NUMBRANCH = " << NUMBRANCH << '\n'
              << "                         BESTBRANCH = " << BESTBRANCH << '\n'
              << "                              NUMIP = " << NUMIP << '\n';
  }
}

void Dorvat::traceWrapupObjective(double z) const {
  // Multiplying by SENSE converts z to the sign that is reported; with SENSE = -1, z = -12 prints
  // as 12.
  if (DebugPrint1 || AnyPrint) std::cout << "OBJECTIVE VALUE X0B = " << formatDouble(SENSE * z) << '\n';
}

void Dorvat::traceRowViolation(int i, double e, int violations) const {
  // The caller's running count limits the output: with M = 3, a call with violations = 4 prints
  // nothing.
  if (DebugPrint0 && violations <= M)
    std::cout << "INFEASIBLE CONSTRAINT " << i << ":   VIOLATION = " << formatDouble(e) << '\n';
}

void Dorvat::traceFinalValue(int j, double v) const {
  if (AnyPrint && TempPrint) std::cout << "VARIABLE x[" << j << "] = " << formatDouble(v) << '\n';
}

void Dorvat::traceBoundViolation(int j, const char* side, double d, int violations) const {
  // The side text supplies the wording and the blanks between the index and the amount.
  if (DebugPrint0 && violations <= M) std::cout << "VARIABLE " << j << side << formatDouble(d) << '\n';
}

void Dorvat::traceWrapupStatistics(const WrapupErrors& errors) const {
  // An average over no errors is 0/0 and prints as NaN.
  if (!(DebugPrint0 || AnyPrint)) return;
  // The large and huge thresholds are fixed text, not read from the values used for counting, so a
  // change to those limits must be repeated here. MAXERROR and MAXERRORB are separate maxima, the
  // second belonging to the bounds.
  std::cout << "             ****$*$*$*$* MAX VIOLATION = " << formatDouble(MAXERROR) << '\n'
            << "                               IPIV = " << IPIV << '\n'
            << "NumError = " << errors.violations << "    NumLargeError = " << errors.large
            << "    NumHugeError = " << errors.huge << '\n'
            << "    AverageError = " << formatDouble(errors.errorSum / errors.violations) << '\n'
            << "    AverageLargeError = " << formatDouble(errors.largeSum / errors.large) << '\n'
            << "    AverageHugeError = " << formatDouble(errors.hugeSum / errors.huge) << '\n'
            << '\n'
            << "      BOUNDS VIOLATED = " << errors.boundViolations
            << "   MAX VIOLATION = " << formatDouble(MAXERRORB) << '\n'
            << "Error Threshold = " << formatDouble(ERROR_THRESHOLD) << "     Large Error Threshold = "
            << "5.0E-8" << '\n'
            << "     Huge Error Threshold = "
            << "1.0E-5" << '\n'
            << '\n';
}

}  // namespace vantorel
