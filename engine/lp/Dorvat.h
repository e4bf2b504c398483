// Dorvat: the engine's dense LP/MIP solver for linear problems with bounded, optionally
// integer variables.
//
// A client sizes the object, fills in bounds, integer flags, constraint rows and either a
// linear objective or target values through the set-up operations, calls dorvatSolve and reads
// m_Result and BestSolution. A solve works on private copies of the problem in a dense
// bounded-variable simplex tableau; every work array is range-checked (LpArray) and a solve
// that indexes outside an array, or whose sizes do not fit, ends with m_Result = 1. So does a
// problem with a NaN bound or a NaN or infinite coefficient, and a solve whose point does not
// meet the user's rows and bounds (the end check): a result of 0 always comes with a point
// that holds. Variables with an infinite bound are measured from their finite bound (free
// ones are split in two), so their values keep full precision.
//
// The class keeps the terse upper-case names of its numerical core (TOLPIV, ILIST, NFEAS ...),
// 1-based arrays with element 0 unused, tableaux flattened with a row stride, and its loop
// cursors in fields. Its operations are spread over several source files:
//   Dorvat.cpp            construction, set-up protocol, internal copies, solve entry
//   DorvatParameters.cpp  the parameter defaults of every solve
//   DorvatChecks.cpp      input clamping, the result check and the sanity check
//   DorvatPivot.cpp       the pivot step and the basis-list consistency check
//   DorvatPreset.cpp      the starting tableau of a linear objective
//   DorvatDualA.cpp       the dual simplex with the tabu rule against cycling
//   DorvatDualB.cpp       the dual simplex for starts that are neither primal nor dual feasible
//   DorvatPrimal.cpp      the primal simplex
//   DorvatPremap.cpp      the starting tableau of a target-value objective and its re-map
//   DorvatReset.cpp       the rebuild of the linear starting tableau for new working bounds
//
// Tableau conventions, shared by every routine. T(i, j) is T[i*LN2 + j]. Row 1 is the objective
// row of a maximisation (a minimisation is held negated): T(1, 1) the objective value,
// T(1, j) the reduced cost of column j. Rows 2..MM are the constraint rows, column 1 holds the
// basic values, columns 2..NN the active nonbasic columns. For every row
//     basic value = T(i, 1) - sum over c = 2..NN of T(i, c) * (working value of column c),
// and a nonbasic column's working value is 0. Variable v is measured up from TLB[v] when
// KSIGN[v] > 0 and down from its range TUB[v] when KSIGN[v] < 0 (complemented).
//
// Glossary of the working state (the full meaning of each field is at its declaration):
//   M, N, ORIG_N   rows, structural columns, user variables;  MM, NN  last row and column
//   ILIST, JLIST   variable basic in a row, variable nonbasic in a column
//   LOCI           row (> 0) or minus column (< 0) of a variable, 0 = neither
//   KSIGN          |1| continuous, |2| integer, |3| implied integer, sign = complemented,
//                  +100 = left out of the tableau
//   TLB, TUB       working lower bound and range; PLB, PUB the loaded bounds
//   IR, IS         pivot row and column;  IPIV, INCPIV pivot counts;  NFEAS end state
//   RISKERR        repeated basis changes;  RISKFLAG numerical-risk state
//
// A solver object is used by one thread at a time and has no lock; runCount is the only state
// shared between objects and is atomic.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp/LpArray.h"
#include "lp/LpTolerances.h"

namespace vantorel {

class NumberEngine;
class VantorelDefinition;

// The numerical failure of a solve: the point it found does not meet the user problem.
// dorvatSolve turns it into the result code 1, as every failure inside a solve.
class LpNumericalError : public std::runtime_error {
 public:
  explicit LpNumericalError(const std::string& what) : std::runtime_error(what) {}
};

// The members of a solver that own nothing: the user problem as set up, the settings, the
// results, the sizes, the working state, the tolerances and switches, and the checked arrays
// that are bound to the solver's blocks (LpArray). Every one is trivially copyable and made
// without a value, so a new solver copies them all from one constant image
// (kDorvatInitialState, made by makeDorvatInitialState) in a single block copy instead of
// writing each field and array header with an instruction of its own. A field's start value is
// therefore given in makeDorvatInitialState, not at its declaration (zero when not named there).
struct DorvatState {
  // ================= User problem (kept between solves) =================
  int m_NumberOfVariables;    // n; negative = not set
  int m_NumberOfConstraints;  // m; negative = not set
  LpArray<double> m_LowerBounds;
  LpArray<double> m_UpperBounds;
  LpArray<bool> m_Integer;
  LpArray<double> m_TargetValue;
  LpArray<double> m_Weight;  // stored only; no part of the solve reads it
  bool m_TargetValueSet;     // objective = distance from the targets
  // The rows of a problem of few constraints, inside the object: a fresh solver of such a
  // problem allocates no list of rows. SetNumberOfConstraints makes m_ConstraintCoefficient
  // use them when its list changes length to at most kInlineRows rows that the constraint
  // block holds; a list of the same length is kept wherever it lies.
  static constexpr int kInlineRows = 8;
  LpArray<double> constraintRowInline_[kInlineRows];
  LpArray<double> m_ConstraintRHS;
  LpArray<int> m_ConstraintTypes;  // 0 LE, 1 EQ, 2 GE
  bool m_Minimize;

  // ================= Solve settings from the client =================
  int LIMPIV;         // pivot limit of a solve; 2147483647 = no limit
  int m_maxPivots;    // steps of the integer search's main loop
  double m_gap;       // relative integer gap in percent
  double m_coeffsum;  // scale of the absolute gap

  // ================= Results =================
  int m_Result;                    // result code of the last solve (LpResultCode values)
  LpArray<double> BestSolution;    // element j = value of variable j
  LpArray<double> ReducedCostVar;  // reserved, stays 0
  LpArray<double> ReducedCostCon;  // reserved, stays 0
  int NFEAS;  // end state: -1 unbounded, 0 infeasible, 1 stopped, 2 optimal, 3 MIP incumbent
  int IPIV;   // pivots of the solve

  // ================= Sizes and strides =================
  int M;       // constraint rows
  int N;       // structural columns (the target build adds split partners)
  int ORIG_N;  // user variables
  int MM;      // last tableau row (M + 1)
  int NN;      // last active tableau column
  int M2;      // row capacity, m + 3
  int N2;      // columns of a tableau row, 2n + 2
  // Row stride of the tableaux T, A, A2 and TZ: N2 rounded up to a multiple of four cells, so
  // that every row starts on the same offset from a 32-byte boundary (the arrays start on a
  // cache line) and the row update's vectors line up with the quotients' in every row. The
  // cells N2..LN2 - 1 of a row are padding, zero-filled with the array and never data.
  int LN2;
  int ILN2;     // row offset of the row being visited
  int MN2;      // capacity of the per-variable arrays
  int MN2_2;    // length of LOCI, LOCZ
  int M3_N2;    // tableau size - 1, M2 * LN2
  int M210;     // length - 1 of PIVCOL
  int N210;     // length - 1 of PIVROW
  int MAXIP;    // capacity of the integer search's node list
  int NUMV;     // columns covered by KSIGN, LOCI, TABU, CNGBASIS (N + M)
  int NUMINT;   // integer columns listed in INTLIST
  int NN1;      // NN of the stored root tableau
  int NNFULL;   // last column filled by the latest build
  int MMPLUS1;  // spare row of the dual simplex B
  int MSAVE;    // MM as the builds left it
  int MMSAVE;   // saved row count of the integer search

  // ================= Working columns of the user variables =================
  // The working problem measures every variable from a finite bound, so that its values keep
  // full precision. A variable whose upper bound alone is finite enters negated (x = -y with
  // y >= -u); a free variable is split into two non-negative columns, x = y - z, the column
  // of z appended after the user variables. ORIG_N counts the working columns.
  int userVariables;  // n of the user problem
  // The loaded problem has no constraint row, no integer column, no target values and no
  // free variable (set by prepareWorkingProblem): its start tableau is built by
  // presetWithoutRows.
  bool plainRowFreeLoad;
  // clampAndCopyWithoutRows copied the problem (and found emptyRangeLoaded) in this solve.
  bool copiedWithoutRows;
  bool emptyRangeLoaded;
  LpArray<int> userSign;     // per user variable: 1, or -1 when negated
  LpArray<int> userPartner;  // per user variable: working column of z, 0 none
  // Per working column: the user variable whose negative part z it is, 0 for the others.
  // The linear build gives z exactly the negated perturbed cost of y, so that moving both
  // parts together never changes the objective.
  LpArray<int> partnerOwner;

  // ================= Tableau, stored copies and lists =================
  LpArray<double> T;   // working tableau
  LpArray<double> A;   // stored input problem
  LpArray<double> A2;  // optimised root tableau of the integer search
  LpArray<double> TZ;  // scratch tableau of the integer search's dual pass
  LpArray<int> ILIST;
  LpArray<int> JLIST;
  LpArray<int> LOCI;
  LpArray<int> KSIGN;
  LpArray<int> MATE;  // companion of a split variable, -1 left out, 0 none
  LpArray<bool> BASIC;
  LpArray<double> TLB;  // working lower bound
  LpArray<double> TUB;  // working range; element 0 is 2^50
  LpArray<double> PLB;
  LpArray<double> PUB;
  LpArray<int> ITYPE;        // 1 LE, 0 EQ, -1 GE, 2 not set
  LpArray<double> XMAP;      // target values
  LpArray<double> APERTURB;  // perturbed objective row of the linear build
  LpArray<int> NON0;         // a row list of the pivot's update
  // Scratch of the pivot's row update: the pivot-row quotients by column and the runs of
  // adjacent updated columns (first and last column of each).
  LpArray<double> pivotQuotient;
  LpArray<int> updateRuns;
  // Scratch of the re-inversion: the tableau lines of one re-pivot iteration's other list,
  // the marks of those lines by column (1 for a cross column, 0 otherwise, over the span of
  // the cross columns of the iteration), and the tie list of its candidates.
  LpArray<int> repivotLines;
  LpArray<int> repivotMarks;
  // Scratch of the rebuild Reset: the shifted columns with their shifts, and the copied
  // columns, in column order.
  LpArray<int> resetShiftColumn;
  LpArray<double> resetShiftDistance;
  LpArray<int> resetCopyColumn;
  // Tabu marks: the pivot count (of the dual simplex's own clock) up to which a variable may
  // not move. 64-bit, because the clock runs up to the pivot limit.
  LpArray<std::int64_t> TABU;
  LpArray<int> CNGBASIS;  // basis changes of each variable
  LpArray<int> ILISTZ;
  LpArray<int> JLISTZ;
  LpArray<int> KSIGNZ;
  LpArray<int> LOCZ;
  LpArray<int> ILISTG;
  LpArray<int> JLISTG;
  LpArray<int> KSIGNG;
  LpArray<int> INTLIST;
  LpArray<int> LINK;
  LpArray<int> COVER;

  // ================= Integer search and look-ahead =================
  LpArray<double> BSTSOL;   // incumbent in user variables
  LpArray<double> TESTSOL;  // final solution in user variables
  LpArray<double> CURSOL;
  LpArray<double> TESTX;
  LpArray<int> TRACK;
  LpArray<double> PENDN;
  LpArray<double> PENUP;
  LpArray<int> ID;
  LpArray<int> INTLISTB;
  LpArray<double> XINVAL;
  LpArray<double> PENX0;
  LpArray<double> PENZ0;
  LpArray<double> PIVROW1;
  LpArray<double> PIVCOL1;
  LpArray<double> PIVROW;
  LpArray<double> PIVCOL;
  LpArray<double> X0ROW;
  LpArray<double> RHSCOL;
  LpArray<double> X0SAVE;
  LpArray<double> RHSSAVE;

  // ================= Objective and gap values =================
  double SENSE;    // +1 minimise, -1 maximise
  double X0GAP;    // absolute objective gap for pruning
  double X0BEST;   // objective of the incumbent
  double X0TARG;   // incumbent plus gap
  double X0MEET;   // node threshold: a node whose LP value is below it is cut off
  double X0_LP;    // objective of the last LP (or predicted by the dual simplex A)
  double BNDSEE;   // target in the client's sense, for the tree trace
  double X0GOAL;   // objective goal (-2^50 = none)
  double X0SCALE;  // objective scale
  double PENDEEP, PENTEST, PENLIM;
  double FRACSUM, VIOLSUM, SMALLVALUE, TUB1;
  double PtbMult;          // perturbation multiplier of the build
  double PtbMultSubtract;  // its offset (kept between solves)
  double MAXERROR, MAXERRORB, MAXERRORLIM;
  double TESTX0, UBFORCE, W1, W2, W3;

  // ================= Counters and state of the solve =================
  int IR, IS;                // pivot row and column (0 = none)
  int IRSAVE;                // saved pivot row
  int JJ, II, JMATE, LoopI;  // cursors kept in fields
  int IMAP, INMAP;           // target-value objective in use, and its copy
  int INTEG;                 // the working problem has integer columns
  int ALLINT;                // every column integer or implied integer
  int IPURE;                 // the objective is integral at integer points
  int IDUFEAS;               // the starting tableau is dual feasible
  int RISKFLAG;              // 0 none, 1 risk detected, 2 re-inversion done
  int RISKERR, INCPIV, RISKERRX, INCPIVX;
  int LOOP;
  int NUMIP, NUMLP, NUMBRANCH, BESTBRANCH, NUMFORCE, LIFEND;
  int WATCHPIV, LEVEL0, LEV0, LMAX0, NUMTARGET;
  int SolutionTrial, TARGETSOL, NREOPT, NORIG;
  int GSAFECOUNT, SMALLCHANGE, LIMREPEAT, FULLTEST, NEWSTART, TESTLIST;
  double MINPIVERR, MINRATERR, MINBODERR;
  int NMINPIV, NMINRHS, NMININT, NDPIVERR;
  double MINRHSBUG, MINPIVBUG, MININTBUG, MINBODBUG;
  int NRHSBUG, NPIVBUG, NINTBUG, NBODBUG;
  int NBIG, NCOUNT, NRATERR, NBODERR, NUMINVERT, REDOVERT;
  int TRACKPIV, FIRSTLINK, NUMSETUP, NUMC, LP_PIV;

  // ================= State flags =================
  bool MipSolSaved, MipSolutionChanged, FinalMIP;
  bool DoSanityCheck, NotInReinvert, CONSISTENT;
  bool CALLTARGET, DIDCALLTARGET, DOTARGETSOLVE;
  bool STORELP, SCRATCHOPT, NOFORCE, DO_PENLIM;

  // ================= Tolerances (defaults in LpTolerances.h, set by Parameters1) =========
  double TOLRHS, TOLRHSZ, TOLRHS1, TOLCOST;
  double TOLBOD, OrigTOLBOD, TOLBODZ, TOL1BOD;
  double TOLPIV, TOLPIVZ, ZEROPIV, ZEROINVERT;
  double TOLRAT, TOL0RAT, TOLINT, TOLINT1, TOLINTCHECK;
  double TOLROUND, TOLFUGIP, SMALLTOL;
  double PZERO, NZERO, PZERO2, PZERO3;
  double ERROR_THRESHOLD, SMALLRHS;

  // ================= Numerical risk and re-inversion =================
  int BIGRISK, BIGRISK0, BIGRISK1;
  int SMALLRISK, SMALLRISK0, SMALLRISK1;
  double MAXFRACERR, MAXFRACERR0, MAXFRACERR1;
  int PARAMSET, REINVERT, LIMREINVERT, INVTEST, INDUAL;

  // ================= Simplex rules =================
  double TABUMULT;
  int TABUTENURE, MINEXCESS, DUALSTART, PRIMALRULE;
  bool BUGLOGIC1;

  // ================= Integer search settings =================
  double FUGIP;
  int MXIPIV, MXPOST, IRULE1, LIMCHOICE, MAXSORT, MAXSPACE;
  bool NEWSORT, THRESHTEST;
  int CUTPEN, LEVEL, DEEPLEV0, DEEPLEV1;
  bool DODEEP;
  int MASK, LPN, PRESTOP, LIFCHECK, USELINK;

  // ================= Scaling, test and debugging hooks =================
  bool DOSCALE, DOX0SCALE, EXPERIMENT, INPUT_TEST;
  bool BUGCHECK;
  int BUGPIV1, BUGPIV2, BUGPIVLIM, BUGWATCH, BUGTEST, BUGTEST1;
  int LIMPRTPEN, LIMPRTBB, LIMPRTSTEP;

  // ================= Trace switches (all off except SkipPrint; nothing turns them on) =====
  bool m_debug;
  bool SkipPrint;
  bool SafePrint, FinalPrint, AnyPrint, TempPrint;
  bool RepeatPrint, DualPrint, MipPrint, InvertPrint;
  bool ErrorPrint;
  bool DebugPrint0, DebugPrint1, DebugPrint2, DebugPrint3;
  bool WEAKTOLINT;
};

static_assert(std::is_trivially_copyable_v<DorvatState> &&
                  std::is_trivially_default_constructible_v<DorvatState>,
              "a new solver's state is made without a value and copied from the image as one block: "
              "a field's start value belongs in makeDorvatInitialState, not at its declaration");
static_assert(std::is_standard_layout_v<DorvatState> &&
                  offsetof(DorvatState, WEAKTOLINT) + sizeof(bool) == sizeof(DorvatState),
              "WEAKTOLINT ends the state and no padding follows it, so that a copy of sizeof(DorvatState) "
              "bytes writes no member of the solver that follows the state");

// The state every new solver starts from: the user counts not set, the client settings' and
// switches' defaults, every array empty and named after its field, every other field zero.
constexpr DorvatState makeDorvatInitialState() {
  DorvatState s{};
  s.m_NumberOfVariables = -1;
  s.m_NumberOfConstraints = -1;
  s.m_Minimize = true;
  s.LIMPIV = lptol::LIMPIV_HIGH;
  s.m_maxPivots = lptol::MAX_MIP_STEPS;
  s.PtbMultSubtract = lptol::PTB_MULT_SUBTRACT;
  s.SkipPrint = true;
#define VANTOREL_DORVAT_NAMED(array) s.array = decltype(s.array)(#array)
  VANTOREL_DORVAT_NAMED(m_LowerBounds);
  VANTOREL_DORVAT_NAMED(m_UpperBounds);
  VANTOREL_DORVAT_NAMED(m_Integer);
  VANTOREL_DORVAT_NAMED(m_TargetValue);
  VANTOREL_DORVAT_NAMED(m_Weight);
  VANTOREL_DORVAT_NAMED(m_ConstraintRHS);
  VANTOREL_DORVAT_NAMED(m_ConstraintTypes);
  VANTOREL_DORVAT_NAMED(BestSolution);
  VANTOREL_DORVAT_NAMED(ReducedCostVar);
  VANTOREL_DORVAT_NAMED(ReducedCostCon);
  VANTOREL_DORVAT_NAMED(userSign);
  VANTOREL_DORVAT_NAMED(userPartner);
  VANTOREL_DORVAT_NAMED(partnerOwner);
  VANTOREL_DORVAT_NAMED(T);
  VANTOREL_DORVAT_NAMED(A);
  VANTOREL_DORVAT_NAMED(A2);
  VANTOREL_DORVAT_NAMED(TZ);
  VANTOREL_DORVAT_NAMED(ILIST);
  VANTOREL_DORVAT_NAMED(JLIST);
  VANTOREL_DORVAT_NAMED(LOCI);
  VANTOREL_DORVAT_NAMED(KSIGN);
  VANTOREL_DORVAT_NAMED(MATE);
  VANTOREL_DORVAT_NAMED(BASIC);
  VANTOREL_DORVAT_NAMED(TLB);
  VANTOREL_DORVAT_NAMED(TUB);
  VANTOREL_DORVAT_NAMED(PLB);
  VANTOREL_DORVAT_NAMED(PUB);
  VANTOREL_DORVAT_NAMED(ITYPE);
  VANTOREL_DORVAT_NAMED(XMAP);
  VANTOREL_DORVAT_NAMED(APERTURB);
  VANTOREL_DORVAT_NAMED(NON0);
  VANTOREL_DORVAT_NAMED(pivotQuotient);
  VANTOREL_DORVAT_NAMED(updateRuns);
  VANTOREL_DORVAT_NAMED(repivotLines);
  VANTOREL_DORVAT_NAMED(repivotMarks);
  VANTOREL_DORVAT_NAMED(resetShiftColumn);
  VANTOREL_DORVAT_NAMED(resetShiftDistance);
  VANTOREL_DORVAT_NAMED(resetCopyColumn);
  VANTOREL_DORVAT_NAMED(TABU);
  VANTOREL_DORVAT_NAMED(CNGBASIS);
  VANTOREL_DORVAT_NAMED(ILISTZ);
  VANTOREL_DORVAT_NAMED(JLISTZ);
  VANTOREL_DORVAT_NAMED(KSIGNZ);
  VANTOREL_DORVAT_NAMED(LOCZ);
  VANTOREL_DORVAT_NAMED(ILISTG);
  VANTOREL_DORVAT_NAMED(JLISTG);
  VANTOREL_DORVAT_NAMED(KSIGNG);
  VANTOREL_DORVAT_NAMED(INTLIST);
  VANTOREL_DORVAT_NAMED(LINK);
  VANTOREL_DORVAT_NAMED(COVER);
  VANTOREL_DORVAT_NAMED(BSTSOL);
  VANTOREL_DORVAT_NAMED(TESTSOL);
  VANTOREL_DORVAT_NAMED(CURSOL);
  VANTOREL_DORVAT_NAMED(TESTX);
  VANTOREL_DORVAT_NAMED(TRACK);
  VANTOREL_DORVAT_NAMED(PENDN);
  VANTOREL_DORVAT_NAMED(PENUP);
  VANTOREL_DORVAT_NAMED(ID);
  VANTOREL_DORVAT_NAMED(INTLISTB);
  VANTOREL_DORVAT_NAMED(XINVAL);
  VANTOREL_DORVAT_NAMED(PENX0);
  VANTOREL_DORVAT_NAMED(PENZ0);
  VANTOREL_DORVAT_NAMED(PIVROW1);
  VANTOREL_DORVAT_NAMED(PIVCOL1);
  VANTOREL_DORVAT_NAMED(PIVROW);
  VANTOREL_DORVAT_NAMED(PIVCOL);
  VANTOREL_DORVAT_NAMED(X0ROW);
  VANTOREL_DORVAT_NAMED(RHSCOL);
  VANTOREL_DORVAT_NAMED(X0SAVE);
  VANTOREL_DORVAT_NAMED(RHSSAVE);
#undef VANTOREL_DORVAT_NAMED
  for (LpArray<double>& row : s.constraintRowInline_) row = LpArray<double>("m_ConstraintCoefficient row");
  return s;
}

// The image a new solver's state is copied from (on a cache line, so that the copy's loads
// split no more lines than its stores).
alignas(64) inline constexpr DorvatState kDorvatInitialState = makeDorvatInitialState();

// Copies kDorvatInitialState into the state of a solver that is being made (every byte of it):
// 32-byte vector moves on a processor with AVX2, where the compiler's own copy of the block is a
// string move that takes about twice as long, else memcpy.
void copyDorvatInitialState(DorvatState& state);

class Dorvat : public DorvatState {
 public:
  // The solver takes the run's random-number engine: the tableau builds draw their
  // tie-breaking perturbations from it, so solves advance the run's random sequence.
  explicit Dorvat(NumberEngine& engine);
  // The engine's clients build their solvers from the run's definition and share its engine.
  // Defined in engine/search/DorvatFromDefinition.cpp, beside the definition, which this
  // folder may not include.
  explicit Dorvat(VantorelDefinition& definition);
  Dorvat(const Dorvat&) = delete;
  Dorvat& operator=(const Dorvat&) = delete;

  // ---- Set-up protocol (guards raise CVantorelException -10000) ----
  void SetNumberOfVariables(int n);
  void SetNumberOfConstraints(int m);
  // The per-element set-up operations are inline (a client calls them once per variable and
  // per coefficient); their refusals are out of line. The user arrays are empty while their
  // count is not set (negative), so one range test per call covers both refusals.
  void SetLowerBound(int j, double v) { variableElement(m_LowerBounds, j) = v; }
  void SetUpperBound(int j, double v) { variableElement(m_UpperBounds, j) = v; }
  void SetInteger(int j, bool b) { variableElement(m_Integer, j) = b; }
  void SetTargetValue(int j, double v) {
    variableElement(m_TargetValue, j) = v;
    m_TargetValueSet = true;
  }
  void SetWeight(int j, double v) { variableElement(m_Weight, j) = v; }
  void SetIPPercentageGap(double g);
  void SetMaximumPivots(int v);
  void SetMaxPivotsHigh();
  void SetMaxPivotsLow();
  void SetConstraintCoefficient(int i, int j, double c) {
    constraintElement(m_ConstraintCoefficient, i)[j] = c;
  }
  void SetConstraintRHS(int i, double v) { constraintElement(m_ConstraintRHS, i) = v; }
  void SetConstraintType(int i, int t) { constraintElement(m_ConstraintTypes, i) = t; }
  void SetObjectiveCoefficient(int j, double c) {
    SetConstraintCoefficient(0, j, c);
    // Cleared only when set: a load and a branch per coefficient take less time in a
    // client's loading loop than a store per coefficient.
    if (m_TargetValueSet) [[unlikely]]
      m_TargetValueSet = false;
  }
  void SetMinimize(bool b) { m_Minimize = b; }

  // ---- Solve and results ----
  // Runs one solve. No exception leaves it: any failure inside sets m_Result = 1 and writes
  // its description to standard error.
  void dorvatSolve(const std::string& label, int lpOnly, bool firstIntegerFeasible);
  void dorvatSolveFirstIPFeasible(const std::string& label);
  double GetVariableValue(int j) const { return BestSolution[j]; }
  double getObjective() const { return BestSolution[0]; }

  // ---- Internal copies of the user problem into the working problem ----
  void DorvatSetInteger(int j, int flag);
  void DorvatSetLowerBound(int j, double v) { PLB[j] = v; }
  void DorvatSetUpperBound(int j, double v) { PUB[j] = v; }
  void DorvatSetXTARG(int j, double v);
  void DorvatSetMatrix(int i, int j, double v);
  void DorvatSetRHS(int i, double v);
  void DorvatSetConstraintType(int i, int t);

  // ---- Steps of a solve ----
  int Solve(int lpOnly, bool firstIntegerFeasible);
  void Parameters1();
  // Parameters1's trace under SafePrint.
  [[gnu::cold, gnu::noinline]] void printParameters() const;
  void CheckVariables();
  void SanityCheck();
  // The result check: BestSolution and m_Result from the end state. noPartnerOrIntegerColumn:
  // the caller knows that no working column 1..ORIG_N has a partner or an integer kind (|KSIGN|
  // 2), so that only the signs are tested for the plain pass.
  void SetAndCheck(int lpOnly, bool noPartnerOrIntegerColumn = false);
  // The end check of every solve: a result of 0 or 10 stands only when BestSolution meets
  // every bound and row of the user problem, in the client's units, within the feasibility
  // tolerance TOLRHS (scaled by the magnitude of the bound or right-hand side when above 1).
  // Raises LpNumericalError naming the first bound or row that fails.
  void verifyReportedPoint() const;
  // Its bound test alone: whether BestSolution breaks a bound of the user problem.
  bool reportedPointBreaksBounds() const;
  // Whether the last solve's point meets the user problem by the way it was found (the direct
  // route's, on a problem without rows), so that the solve leaves verifyReportedPoint out.
  bool reportedPointMeetsBoundsByConstruction() const;

  // The preparation half of a solve: resets the working state, sets the parameters, sizes and
  // allocates the work arrays (refusing sizes that do not fit), clamps and copies the user
  // problem and derives the state the LP phase starts from. Raises LpRangeError for a problem
  // that cannot be set up.
  void prepareWorkingProblem(bool firstIntegerFeasible);
  // Builds the LP phase's starting tableau (target-value or linear build) and clears the
  // risk counters and marks, as the LP phase does before its start test.
  void buildStartTableau();

  // ---- LP core ----
  void Pivot();
  void Preset();
  void NewPremap();
  void NewReMap();
  void Reset();
  void DualA();
  void DualB();
  void Primal0C();

  // The ending of both dual methods when a third reverse pivot in a row is refused: optimal
  // (NFEAS 2) when the chosen row IR is no longer violated, else numerical risk (NFEAS 1,
  // RISKFLAG 1), so that a primal infeasible tableau is never reported optimal. IR and IS
  // become 0.
  void endOnRefusedReversal();
  // The reverse-pivot test of both dual methods: a pivot (entering e, leaving l) that undoes
  // the previous one (entering IPREVIN, leaving IPREVOUT) counts in NREPEAT, any other pivot
  // restarts the count; at the LIMREPEAT-th reversal in a row the run ends through
  // endOnRefusedReversal and the test returns true.
  bool dualRefusesReversal(int e, int l, int IPREVIN, int IPREVOUT, int& NREPEAT);
  // The artificial objective of the dual simplex B: the true row saved in row MM + 1 and
  // positive artificial costs in row 1; and its reinstallation.
  void installArtificialObjective();
  void reinstallTrueObjective();
  // Large-cost replacement for column j: a true cost above 2^31 - 1 becomes its artificial
  // cost plus the next offset of the sequence.
  void replaceLargeCost(int j);

  // Value of working column v in user space, read off the current tableau:
  // w = T(LOCI[v], 1) if basic, else 0; w = TUB[v] - w if complemented; x = w + lower bound
  // (TLB when useWorkingLowerBound, else PLB).
  double workingValue(int v, bool useWorkingLowerBound = false) const;

  // Debug consistency check of the basis lists: LOCI[ILIST[i]] = i for rows 2..MM and
  // LOCI[JLIST[c]] = -c for columns 2..NN. Returns an empty text when they hold, else a
  // description of the first broken entry. Debug builds run it after every pivot.
  std::string basisListsFault() const;

  // The row stride of tableaux whose rows hold rowCells columns (LN2 for N2): rowCells rounded
  // up to a multiple of four cells.
  static constexpr std::int64_t tableauStride(std::int64_t rowCells) {
    return rowCells > 0 ? (rowCells + 3) / 4 * 4 : rowCells;
  }
  // Tableau cell (row r, column c).
  double& t(std::int64_t r, std::int64_t c) { return T[r * LN2 + c]; }
  double t(std::int64_t r, std::int64_t c) const { return T[r * LN2 + c]; }
  double& a(std::int64_t r, std::int64_t c) { return A[r * LN2 + c]; }
  double a(std::int64_t r, std::int64_t c) const { return A[r * LN2 + c]; }

  // Sizes every work array for the sizes in M2, N2, MN2, M3_N2, M210, N210, MAXIP and the
  // user counts n, m, zero-filled: those of every solve (allocateLpWorkArrays) and those of
  // the integer search (allocateSearchWorkArrays). The storage of an earlier solve is kept and
  // only grows, so a solver that solves again allocates only for a larger problem. Public so
  // that tests can set up hand-made tableaux; every work array is zero-filled here.
  void allocateWorkArrays(int n, int m);
  // The work arrays of every solve, zero-filled but for those that every use writes before
  // it reads (forEachWorkArray lists which); the arrays of the integer search are left empty
  // (size 0), so that a solve that does not search cannot read them.
  void allocateLpWorkArrays(int n, int m);
  // The arrays that only the integer search and its look-ahead use (forEachSearchArray),
  // sized for M2, N2, M3_N2, M210 and N210 and zero-filled; the search calls this as it
  // starts. Their block is kept between solves and only grows.
  void allocateSearchWorkArrays();
  // Calls visit(array, count) for every work array that allocateLpWorkArrays sizes.
  template <class Visit>
  void forEachWorkArray(int n, int m, Visit&& visit);
  // Calls visit(array, count) for every array that allocateSearchWorkArrays sizes.
  template <class Visit>
  void forEachSearchArray(Visit&& visit);
  // The node-list arrays of the integer search, sized MAXIP + 1 and zero-filled; only the
  // search uses them.
  void allocateNodeArrays();
  // Sizes them when they are not there yet (the node-list operations call this first).
  void ensureNodeArrays();
  // Empties them (their storage is kept for the next search).
  void releaseNodeArrays();

  // The steps of the LP phase that have a variant of their own for a tableau without
  // constraint rows (MM = 1) take it: the clamp and copy of the problem in one pass
  // (clampAndCopyWithoutRows), the start tableau of a problem without integer columns,
  // targets and free variables in two (presetWithoutRows), Preset's column pass
  // (boundAndListColumnsWithoutRows),
  // Primal0C's bound steps (primalBoundStepsOnly), the dual simplex A's run on the empty row
  // set (no row to choose: optimal at once, or stopped at the iteration limit) and a
  // re-inversion attempt on an undrifted row 1 (reinvertInPlaceWithoutRows). Each variant
  // leaves exactly the state the general steps leave (results, counters, random engine,
  // printed text, every work-array byte but those of the rebuild's scratch columns, which
  // are written before they are read), with less bookkeeping. Only tests turn it off, to run
  // the general steps on the same problems and compare the two.
  bool rowFreeRoute = true;
  // With rowFreeRoute, the LP phase of a plain load without rows and without trace switches
  // is written as its end state in two passes over the columns (solveWithoutRowsDirect) instead
  // of being run step by step. Only tests turn it off, to compare it with the row-free steps.
  bool directRowFreeRoute = true;
  // What the direct route did in the last solve: NotTaken when the load, the switches or the
  // phase were not its own (nothing was changed), StartBuilt when a test of the general steps
  // declined it after the start tableau was built (the state is buildStartTableau's, and the
  // general steps went on from it), Solved when it wrote the state the whole phase leaves.
  enum class DirectStart { NotTaken, StartBuilt, Solved };
  DirectStart directRouteResult = DirectStart::NotTaken;

  // Storage inside the object for the blocks of a small problem (a bounds-only LP of up to
  // 40 variables, a few rows of a few variables): a fresh solver of such a problem allocates
  // nothing for them. Each holds its usable size plus one cache line, as an allocated block
  // does; its bytes start indeterminate, as an allocated block's do.
  static constexpr std::int64_t kInlineWorkBytes = 24576;
  static constexpr std::int64_t kInlineUserVariableBytes = 2048;
  static constexpr std::int64_t kInlineConstraintBytes = 2048;
  static constexpr std::int64_t kInlineSlack = 64;
  // The block the work arrays are carved out of (allocateLpWorkArrays), and its usable size:
  // workInline_ until a problem needs more, then an allocated block that only grows. The
  // places of the arrays that are not zero-filled keep what they held (an earlier solve's
  // values, or the storage's indeterminate bytes).
  std::unique_ptr<std::byte[]> workStorage_;
  std::int64_t workStorageBytes_ = kInlineWorkBytes;
  // The first of the block's workStorageBytes_ bytes that hold the work arrays (the block's
  // first aligned byte; the bytes before it are never written).
  std::byte* workArrayBytes();
  // The block of the integer search's arrays (allocateSearchWorkArrays) and its usable size.
  std::unique_ptr<std::byte[]> searchStorage_;
  std::int64_t searchStorageBytes_ = 0;
  // The blocks of the user problem's variable arrays and constraint arrays, and their sizes
  // (the storage inside the object until a problem needs more).
  std::unique_ptr<std::byte[]> userVariableStorage_;
  std::int64_t userVariableStorageBytes_ = kInlineUserVariableBytes;
  std::unique_ptr<std::byte[]> constraintStorage_;
  std::int64_t constraintStorageBytes_ = kInlineConstraintBytes;
  // The zero-filled arrays that a plain LP solve (no integer column, no target values, no
  // free variable) never writes have a block of their own, outside the work block
  // (forEachQuietArray): the stored root tableau A2 and the incumbent BSTSOL, which only the
  // integer search writes, the target values XMAP and the split partners MATE of the target
  // build, the maps of the free variables' partners, and the reserved reduced costs, which
  // stay 0. A solve zero-fills only what may have been written since the block was last
  // zero-filled, so a solver that solves plain LPs again fills none of it. Bytes
  // [quietDirtyBegin_, quietDirtyEnd_) of the block (from quietArrayBytes()) may be nonzero,
  // all others are zero; the storage inside the object starts indeterminate, all of it dirty.
  static constexpr std::int64_t kInlineQuietBytes = 8192;
  std::unique_ptr<std::byte[]> quietStorage_;
  std::int64_t quietStorageBytes_ = kInlineQuietBytes;
  std::int64_t quietDirtyBegin_ = 0;
  std::int64_t quietDirtyEnd_ = kInlineQuietBytes;
  std::int64_t quietUsedBytes_ = 0;  // the bytes the arrays take
  std::byte* quietArrayBytes();
  // Sizes those arrays for the counts forEachWorkArray gives and zero-fills them.
  void bindQuietArrays(int n, int m);
  template <class Visit>
  void forEachQuietArray(int n, int m, Visit&& visit);
  // Records that those arrays may have been written anywhere.
  void markQuietArraysWritten() {
    quietDirtyBegin_ = 0;
    quietDirtyEnd_ = std::max(quietDirtyEnd_, quietUsedBytes_);
  }
  // The user arrays carved into a block of their own (a larger one, or the first one): the
  // part of SetNumberOfVariables and SetNumberOfConstraints for arrays that do not fit where
  // they are, out of line so that the sizing of arrays that fit stays short.
  void carveUserVariables(int n, std::int64_t count);
  void carveConstraints(int m, std::int64_t rows, std::int64_t cols, bool sameRows);
  std::byte workInline_[kInlineWorkBytes + kInlineSlack];
  std::byte userVariableInline_[kInlineUserVariableBytes + kInlineSlack];
  std::byte constraintInline_[kInlineConstraintBytes + kInlineSlack];
  std::byte quietInline_[kInlineQuietBytes + kInlineSlack];

  // ================= Identity and links =================
  // Name of the client kind, printed in the solve banner (a literal: the clients set it once).
  const char* m_from = "";
  NumberEngine& rand;  // the run's random engine (shared, not owned)

  // The user problem, the settings, the results, the working state and the checked arrays
  // bound to the blocks are DorvatState's (above); the members here own storage or point
  // into the object, and are constructed one by one.
  // The list of constraint rows (row 0 = objective): the rows inside the object
  // (constraintRowInline_) or a list of its own.
  LpOwningArray<LpArray<double>> m_ConstraintCoefficient{"m_ConstraintCoefficient"};

  // Process-wide count of solves started; feeds a trace line only.
  static std::atomic<int> runCount;
  // The tie list's own storage: the re-inversion sizes its list to 31 entries (a longer one
  // would be allocated), so that a fresh solver allocates nothing for it. No entry is read
  // before the sizing zero-fills it.
  static constexpr int kTieStorage = 31;
  int reinvertTieStorage_[kTieStorage];
  LpOwningArray<int> reinvertTies{"tie list", reinvertTieStorage_, kTieStorage};
  // The dual row screen's violated rows and their violations, in row order, for the row
  // choice that follows it (screenedCount_ entries; -1 when the choice must read the column
  // itself). Sized by the first screen of a problem with that many rows, then kept.
  std::vector<int> screenedRows_;
  std::vector<double> screenedViolations_;
  int screenedCount_ = -1;
  // The node list of the integer search (see its section below).
  LpOwningArray<int> IPLIST{"IPLIST"};
  LpOwningArray<int> IPLB{"IPLB"};
  LpOwningArray<int> IPUB{"IPUB"};
  LpOwningArray<int> OLDTLB{"OLDTLB"};
  LpOwningArray<int> OLDTUB{"OLDTUB"};
  LpOwningArray<int> IPCNG{"IPCNG"};
  LpOwningArray<double> X0_BB{"X0_BB"};

  // ================= Integer search: depth-first branch and bound =================
  // The search keeps one stack, the node list (IPLIST, X0_BB, OLDTLB, OLDTUB, IPLB, IPUB,
  // entries 1..LIFEND), of open alternatives (+v) and undo records (-v); the bounds of the
  // current node are the root bounds changed by the entries in order. Node LPs are solved
  // from the start tableau, by post-optimising the current tableau after a bound change, or
  // by re-optimising from the stored root tableau A2. Sources:
  //   DorvatIntegerSearch.cpp  the main loop NewIPsub and its node LPs
  //   DorvatNodeList.cpp       reduced-cost forcing, bound records and backtracking
  //   DorvatIncumbent.cpp      recording an integer-feasible node and moving the targets
  //   DorvatBranching.cpp      candidates, penalties, penalty tightening and the branch
  //   DorvatDeepLook.cpp       the product-form look-ahead DeepLookO
  //   DorvatDualPass.cpp       the explicit dual pass DUALBUG that verifies the look-ahead
  void NewIPsub();
  void DeepLookO();
  void DUALBUG();

  // How the node step of one pass ended.
  enum class NodeStep {
    Branched,   // a branch was made: the next pass post-optimises (or solves afresh)
    Resolve,    // bounds were forced: the node is solved again before it is branched on
    Integral,   // the node's solution is integer feasible: it becomes the incumbent
    Backtrack,  // the node is closed (cut off by its penalties, or the node list is full)
    Stop,       // a debug stop: NewIPsub returns at once
  };
  // Reduced-cost forcing of nonbasic integer columns at a node whose LP passed the test;
  // sets PENLIM, NUMFORCE, NOFORCE.
  void forceByReducedCost();
  // Candidate scan, penalties, look-ahead and branch at a node (after the forcing).
  NodeStep branchAtNode();
  // Records the node's solution as the incumbent and moves the targets; true when the
  // search is complete.
  bool recordIncumbent();
  // Pops the node list to the deepest open alternative that can still reach X0MEET and
  // restores it; false when the list ran empty (or the incumbent count reached PRESTOP).
  bool backtrack();
  // Pushes an undo record for a bound change of v about to be made (the rounded old bounds);
  // returns the new entry, or 0 when the list is full.
  int pushUndoRecord(int v, double bound);
  // TLB[v] and TUB[v] as whole numbers, as the node list stores them.
  int roundedLowerBound(int v) const;
  int roundedRange(int v) const;
  // Narrows the working range of basic or nonbasic column v to [low, high] in its tableau
  // coordinate (measured down from the range when complemented), moving TLB, TUB and the
  // column's row value with it so that the tableau stays consistent.
  void narrowTableauRange(int v, double low, double high);
  // The end processing of the search (BNDMAX, X0DEV, the end state).
  void endIntegerSearch(double bndmax);
  // The penalties (per-unit ratios) of moving basic column v up and down, from its row.
  void unitPenalties(int v, double& up, double& down);
  // Allocates the work arrays of one search (the integral list and the candidate scores),
  // zero-filled.
  void allocateSearchArrays();

  // State of one call of NewIPsub (reset on entry).
  int LOOPSTATE = 0;             // 1 start tableau, 2 post-optimisation, 3 re-optimisation
  int IFEAS = 0;                 // 1 the node can still beat the target, 0 backtrack
  int restartMode = 0;           // copy of NEWSTART: 0 solves state 3 as state 1
  double nodeBoundMax = 0.0;     // best bound cut off so far (2^50 before an incumbent)
  double baseGap = 0.0;          // the gap X0GAP returns to at each incumbent
  double rootLpValue = 0.0;      // X0_LP of the root
  double openBoundRecord = 0.0;  // largest open bound at an early incumbent (PRESTOP)
  double X0XUP = 0.0;            // the root value, whole when the objective is integral
  double BNDMAX = 0.0, X0DEV = 0.0;
  int postOptCount = 0;      // post-optimisations since the last fresh or stored start
  int postOptReference = 0;  // IPIV at that start
  // The integral basic integer columns and the candidate scores of the branching step.
  LpOwningArray<int> integralList{"integralList"};
  LpOwningArray<double> candidateScore{"candidateScore"};
  // Disagreements between the look-ahead and the dual pass (BUGTEST >= 1).
  int lookAheadMismatches = 0;
  // Bound changes forced in the whole search (reduced costs and penalties).
  int forcedFixings = 0;
  // A penalty tightening at the current node cut its LP point off: the node is solved again
  // before it is branched on. A tightening that keeps the point keeps the LP optimal.
  bool tighteningCutsPoint = false;

 private:
  // ---- Steps of NewIPsub (DorvatIntegerSearch.cpp) ----
  // Resets the search state, builds the start tableau and sets the search's risk limits:
  // the counters; the start tableau (linear or target-value build); the
  // risk limits and the loop state of the first pass.
  void startIntegerSearch();
  void resetSearchCounters();
  void buildSearchStartTableau();
  void resetSearchLoopState();
  // Clears RISKFLAG and, after the first pass, applies the search's risk limits.
  void useSearchRiskLimits();
  // Solves the node's LP from the start tableau (rebuilt after the first pass) by the route
  // its start allows; the risk test may re-invert it.
  void solveNodeFromStart();
  // The route of a start that is neither dual nor primal feasible: the dual simplex B and,
  // when it found a feasible basis, the primal simplex.
  void solveNodeByDualThenPrimal();
  // The dual test of a start (IDUFEAS): no reduced cost below -TOLCOST and at most GSAFECOUNT
  // zero costs; a start already known dual feasible keeps it while GSAFECOUNT >= 100.
  void searchStartDualTest();
  // True when every basic value lies within [-TOLRHS, range + TOLRHS].
  bool basicValuesWithinRanges() const;
  // Re-inverts when a routine stopped for numerical risk (RISKFLAG 1) within the first
  // LIMREINVERT passes; true when it did.
  bool reinvertNodeAtRisk(const char* trace, bool alsoUnderDualPrint = false);
  // NewInvert2 with the marks of a re-inversion done (RISKFLAG 2, TRACKPIV); the LP phase
  // of Solve uses it too.
  void reinvertAndMark();
  // Restores the stored root tableau at the node's bounds (LP_REOPT) for the post-optimisation.
  void restoreStoredRoot();
  // Post-optimises the current tableau with the dual simplex A from the branching row.
  void postOptimiseNode();
  // Stores the first LP's tableau (STORELP); true when the search must return (an infeasible
  // first LP, or the debug stop).
  bool storeRootTableauOnce();
  // Records the root LP's value (X0XUP, MXIPIV); true when the search ends there.
  bool recordRootLp();
  // Counts the LP and decides IFEAS: whether the node can still reach X0MEET.
  void testNode();
  // The best bound among the cut-off nodes, the current LP and the open alternatives.
  double openNodeBound() const;
  // Reduced-cost forcing at a node (its no-column form when NN < 2).
  void forceAtNode();
  // The LOOPSTATE of the next pass after a bound change at the node: 2 (post-optimisation)
  // while MXPOST and MXIPIV allow it, else `otherwise`.
  int nextLoopState(int otherwise);
  // ---- Steps of branchAtNode (DorvatBranching.cpp) ----
  // The candidates of one scan: `sorted` best-scored ones in ID[1..sorted], `overflow` more
  // in INTLISTB (scan order), with the scan position of each entry; `integral` integral basic
  // integer columns in integralList.
  struct CandidateScan {
    int sorted = 0, overflow = 0, integral = 0, overflowCap = 0;
    int sortedScan[65] = {};
    int overflowScan[65] = {};
  };
  // The branching column chosen so far, its score, the direction of its first child and the
  // degradations of its up and down children.
  struct BranchChoice {
    int chosen = 0;
    double bestScore = -lptol::INF;
    bool downFirst = false;
    double up = lptol::INF, down = lptol::INF;
  };
  // Scans the basic integer columns into candidates (scores in candidateScore) and sets LMAX0.
  void scanBranchCandidates(CandidateScan& scan);
  // Enters candidate v (scan position k, score s) into the sorted list; an entry it pushes
  // out moves to the overflow list.
  void insertSortedCandidate(CandidateScan& scan, int v, int k, double s);
  void insertOverflowCandidate(CandidateScan& scan, int u, int k);
  // The scan's weight of column v (1 unless NEWSORT).
  double candidateWeight(int v) const;
  // The score a candidate needs to be evaluated, from the best candidate's score.
  double candidateThreshold() const;
  // Penalty tightening of the integral basic integer columns; true when the node closed.
  bool tightenIntegralColumns(int integral);
  // Narrows the range of basic integer column v by its per-unit penalties where the node's
  // PENLIM allows no more (an undo record per change); true when neither side can reach the
  // target and the node is closed.
  bool tightenByPenalties(int v, double upRatio, double downRatio);
  // Penalties, tightening, look-ahead and score of candidate k; true when the node closed.
  bool evaluateCandidate(int k, int& evaluated, BranchChoice& choice);
  // The look-ahead of one child of candidate v (basic in row r, whole part q) at depth
  // `depth`: returns its degradation PENDEEP and sets `look` to its score; the tableau is
  // restored afterwards (and checked by the dual pass under BUGTEST).
  double lookAheadChild(int v, int r, double q, int depth, bool upChild, double& look);
  // Moves the child's bound into the tableau: the up child's value and range shift by q + 1,
  // the down child's range becomes q (TUB1 holds the range before).
  void applyChildBound(int v, int r, double q, bool upChild);
  // The score of a look-ahead that ended with PENDEEP, FRACSUM and VIOLSUM.
  double lookAheadScore(bool upChild, double q) const;
  // The branching rule IRULE1's score of a candidate with child degradations up and down.
  double branchRuleScore(double up, double down, double upLook, double downLook, double x) const;
  // Branches on the chosen column: an open alternative on the node list and the first
  // child's bound in the tableau.
  NodeStep branchOn(const BranchChoice& choice);
  void traceLookAheadMismatch(double pentest, int lev0) const;

  // ---- Steps of DeepLookO (DorvatDeepLook.cpp) ----
  static constexpr int kMaxLookAheadLevels = 9;
  // One simulated pivot of the look-ahead.
  struct LookLevel {
    int leaving = 0;      // variable basic in the pivot row before the pivot
    int leavingSign = 0;  // its KSIGN before the level
    int row = 0;          // pivot row
    int entering = 0;     // variable nonbasic in the pivot column before the pivot
    int column = 0;       // pivot column
    bool complemented = false;
  };
  // How the look-ahead ended: after its last level, primal feasible, or at a row without an
  // eligible column.
  enum class LookAheadEnd { AllLevels, Feasible, Infeasible };
  // The levels of one look-ahead, how many were pivoted and the last entering variable.
  struct LookAhead {
    LookLevel level[kMaxLookAheadLevels + 1];
    int completed = 0;
    int lastEntering = 0;
    LookAheadEnd end = LookAheadEnd::AllLevels;
  };
  // The range of v for the look-ahead's bound tests (0 below PZERO3).
  double lookAheadRange(int v) const;
  // Sets the depth (at most kMaxLookAheadLevels; LEVEL0, LEV0) and the product-form right-hand
  // side RHSCOL and objective row X0ROW; returns the depth.
  int startLookAhead();
  // The most violated row of the simulated tableau in IR; false when there is none (an
  // integer row violated by at most TOLRHS1 counts as satisfied).
  bool chooseLookAheadRow();
  // The current row of variable v (basic in row r) into PIVROW1.
  void rebuildLookAheadRow(const LookAhead& look, int v, int r);
  // The dual ratio test on PIVROW1 (negated first when the row is above its range); IS = 0
  // when no column is eligible.
  void lookAheadRatioTest(bool negate);
  // Complements the leaving variable v of row r: its value becomes range - value.
  void complementLookAheadLeaving(int v, int r);
  // The current column of the entering variable e (column s) at level L into PIVCOL1.
  void rebuildLookAheadColumn(const LookAhead& look, int L, int e, int s, int r);
  // Level L's normalised pivot row with the objective row, and its transformed pivot column
  // with the right-hand sides.
  void storeLookAheadPivotRow(int L, int s);
  void storeLookAheadPivotColumn(int L, int r);
  // PENTEST and PENDEEP of the end, with the closing rounding penalty of a feasible end.
  void finishLookAhead(const LookAhead& look);
  // The per-unit up and down costs of rounding the rebuilt row PIVROW1 (fraction f).
  void roundingPenaltyRatios(double f, double& up, double& down);
  // FRACSUM and VIOLSUM of the end point (the integer-infeasibility rule only).
  void lookAheadEndSums();
  // Restores ILIST, JLIST, LOCI and KSIGN, last level first.
  void undoLookAheadPivots(const LookAhead& look);

  // Trace lines (DorvatDebug.cpp): a text under MipPrint (or DualPrint), a text followed by
  // NFEAS and IPIV, a text under DebugPrint1, and the gap, root and end values.
  void traceSearch(const char* text, bool alsoUnderDualPrint = false) const;
  void traceSearchState(const char* text) const;
  void traceDebug1(const char* text) const;
  void traceRootLp() const;
  void traceRootBound() const;
  void traceSearchEnd() const;

  void requireVariables(const char* text) const;
  void requireConstraints() const;
  // Element j of a user variable array (element i of a constraint array) for a set-up
  // operation. While the count of variables (constraints) is negative, not set, its arrays
  // hold no element, so that an index outside the array is the only case to refuse: the
  // refusal, out of line, raises the "set the count first" error when the count is not set
  // and the array's range failure otherwise, as a test of the count before the access would.
  template <class T>
  T& variableElement(LpArray<T>& x, int j) {
    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(j)) >= static_cast<std::uint64_t>(x.size()))
        [[unlikely]]
      refuseVariableElement(x.name(), j, x.size());
    return x[j];
  }
  template <class T>
  T& constraintElement(LpArray<T>& x, int i) {
    if (static_cast<std::uint64_t>(static_cast<std::int64_t>(i)) >= static_cast<std::uint64_t>(x.size()))
        [[unlikely]]
      refuseConstraintElement(x.name(), i, x.size());
    return x[i];
  }
  [[noreturn]] void refuseVariableElement(const char* name, std::int64_t j, std::int64_t size) const;
  [[noreturn]] void refuseConstraintElement(const char* name, std::int64_t i, std::int64_t size) const;
  void setMaximumPivotsQuietly(int v);
  // The working state every solve starts from, but for the fields Parameters1 assigns.
  void resetWorkingState();
  // Those fields as the reset of a solve that is refused before Parameters1 leaves them (all
  // zero); out of line, on the refusal's path only.
  [[gnu::cold, gnu::noinline]] void clearParameterFields();
  // Refuses a user problem that cannot be solved as loaded (a bound that is not a number, a
  // coefficient or right-hand side that is not a number, an infinite coefficient); runs
  // before anything is changed. boundsMayBeNaN false: the caller has found no NaN bound;
  // objectiveFinite true: the caller has found every coefficient of the objective row finite
  // (it reads that row only for a problem without rows and targets).
  void validateUserProblem(bool boundsMayBeNaN = true, bool objectiveFinite = false) const;
  // The whole check of validateUserProblem, out of line: every bound, target, row and
  // coefficient tested in order, refusing the first that fails.
  [[gnu::noinline]] void walkUserProblem(bool boundsMayBeNaN) const;
  // Copies the user problem into the working arrays, negating or splitting the variables
  // with infinite bounds (the userSign and userPartner maps). Returns whether any variable
  // is integer.
  bool copyUserProblem();
  // CheckVariables and copyUserProblem in one pass over the variables for a problem without
  // rows, target values and free variables whose arrays hold every variable: each variable
  // clamped and copied as the two steps clamp and copy it. Returns whether any variable is
  // integer; sets emptyRangeLoaded to whether a variable's working range is empty as the
  // solve driver tests it.
  bool clampAndCopyWithoutRows();
  // Maps the working values BestSolution[1..ORIG_N] back to the user variables 1..n: the
  // variables from..n, in order (those before from are mapped already), and clears the
  // working columns after them.
  void mapBackToUserVariables(int from = 1);
  // The result check's pass over the values of every end but the usual one (SetAndCheck makes
  // that one itself): each value checked, and mapped back where it may be. Returns the first
  // user variable that mapBackToUserVariables still has to map. The arrays are columns
  // 1..ORIG_N of TESTSOL, BestSolution, PLB, PUB and KSIGN, their ranges checked.
  [[gnu::noinline]] int checkResultValues(double* testsol, double* best, const double* plb, const double* pub,
                                          const int* ksign);
  void setWorkingSizes(int n, int m);
  void printBanner(const std::string& label) const;
  // Row operations shared by the pivot step and the dual simplex: takes p, zeroes T(IR, IS),
  // lists the nonzero rows of the pivot column over rows 1..lastRow and updates columns
  // 1..lastCol except IS. Returns p.
  // With replaceLargeCosts (the dual simplex B) each updated column gets the large-cost
  // replacement of its artificial cost.
  double pivotRowOperations(int lastRow, int lastCol, bool replaceLargeCosts);
  // Basis-change counts of an exchange (entering e, leaving l) behind the risk test.
  void countBasisChange(int e, int l);
  // Places the leaving variable l after a pivot with element p (rows 1..lastRow), by its range.
  // Called right after pivotRowOperations on the same pivot and rows.
  void placeLeavingColumn(int l, double p, int lastRow, bool replaceLargeCosts);
  // Whether leaving variable l takes the pivot column (its range above PZERO3) rather than
  // leaving the tableau or being parked beyond the last active column.
  bool leavingTakesPivotColumn(int l) const { return TUB[l] > PZERO3; }
  // Set by pivotRowOperations when its row update has already given the pivot column its
  // exchange (a dense update of a leaving variable that takes the column); cleared by
  // placeLeavingColumn, which then skips that pass.
  bool pivotColumnExchanged = false;
  // The direction of pivotRowOperations' next row update over the rows of a large tableau,
  // which alternates (the order changes no cell's bits; see lprowupdate::RowUpdate::backward).
  bool backwardRowUpdate = false;
  // IPIV and INCPIV grow by one, never overflowing; countPivotOnly grows IPIV alone.
  // Neither count can overflow: IPIV restarts at 0 under "no limit", and both saturate at
  // the largest int otherwise (every routine stops at the limit long before). Inline: the
  // bound steps count once per step.
  void countPivot() {
    if (IPIV < lptol::NO_PIVOT_LIMIT) ++IPIV;
    if (INCPIV < lptol::NO_PIVOT_LIMIT) ++INCPIV;
  }
  void countPivotOnly();
  // Row and column choice shared by the dual simplex A and B: the range of a basic variable
  // (0 when below PZERO3); the tabu screening of the violated rows (the most violated row
  // overall in RHSMIN, the most violated row that is not tabu in TABURHS and IRTABU); the row
  // choice from that screening (the non-tabu row when it is violated enough, else the
  // qualifying row with the oldest tabu mark); and the column choice for row IR (a row above
  // its range is complemented first, then the ratio test with tabu and pivot-size
  // tie-breaks), leaving IS = 0 when no column is eligible.
  double dualEffectiveRange(int v) const;
  void dualScreenRows(std::int64_t NPIVRUN, double& RHSMIN, double& TABURHS, int& IRTABU);
  void dualChooseRow(double RHSMIN, double TABURHS, int IRTABU);
  void dualComplementAndChooseColumn();
  // The exchange of both dual methods on pivot T(IR, IS) with element p (entering e, leaving
  // l) over rows 1..lastRow: the row operations, the basis-change counts, the tabu marks on
  // the pivot clock NPIVRUN (advanced by one), the basis lists and the pivot counts.
  void dualExchange(int e, int l, double p, int lastRow, bool replaceLargeCosts, std::int64_t& NPIVRUN);
  // The numerical-risk test of the simplex routines on RISKERR and INCPIV.
  // Inline (it runs after every step); the fraction is divided out only when the counts
  // before it leave the answer open.
  bool atRisk() const {
    return RISKERR > BIGRISK || (RISKERR > MINEXCESS && INCPIV >= 11 &&
                                 static_cast<double>(RISKERR) / static_cast<double>(INCPIV) > MAXFRACERR);
  }
  // Runs basisListsFault in debug builds and raises std::logic_error when it finds one.
  void debugCheckAfterPivot() const;
  // Offset sequence of the artificial objective (one run of the dual simplex B).
  double artificialOffset_ = 0.0, artificialStep_ = 0.0;
  int artificialPosition_ = 0;

  // =====================================================================================
  // Guarded re-inversion, re-optimisation, final report, solve driver and debug dumps
  //   DorvatInvert.cpp  NewInvert2: re-inversion attempts, re-solves and the parameter step
  //   DorvatReopt.cpp   LP_REOPT and the stored copy of the integer search it restores
  //   DorvatWrapup.cpp  Wrapup: the final solution, its measured errors and the end report
  //   DorvatSolve.cpp   dorvatSolve and Solve: the solve entry, route choice and LP phase
  //   DorvatDebug.cpp   PrintDebug and DebugDorvatSetup behind the debug switches, and the
  //                     trace lines of the integer search and the final report
  // =====================================================================================
 public:
  // Rebuilds the tableau from the stored problem, brings it back to the drifted tableau's
  // basis and bound states, and solves it again, with one tightening of the tolerances per
  // call. Leaves the end state in NFEAS; writes nothing to any stream.
  void NewInvert2();
  // Restores the integer search's stored tableau into T and moves it to the node's working
  // bounds TLB, TUB (dual feasible; the dual simplex A finishes the node).
  void LP_REOPT();
  // Stores the current tableau as the copy LP_REOPT restores: A2, ILISTG, JLISTG, KSIGNG, NN1,
  // and with them the working bounds every variable is measured from (TLBG, TUBG).
  // Clears STORELP.
  void storeLpCopy();
  // The final report: builds TESTSOL from the tableau (or the incumbent), measures the row
  // and bound errors of an optimal end into MAXERROR and MAXERRORB, and prints the report
  // when the print switches ask for it.
  void Wrapup();
  // The text dump of the working state (m_debug only; SkipPrint stops after the counters).
  void PrintDebug(const std::string& title, bool showA, bool showColumnLists, bool showColumnBounds);
  // The clients' description hook before a solve: under m_debug it writes the problem as set
  // up (bounds, targets, integer flags, rows) to standard output; otherwise it does nothing.
  void DebugDorvatSetup();

  // Working lower bound and range of every variable 1..NUMV when the copy A2 was stored: the
  // copy measures each variable from these, which after a split of the target-value build
  // or a store at a node differ from the loaded bounds PLB and PUB.
  LpOwningArray<double> TLBG{"TLBG"};
  LpOwningArray<double> TUBG{"TUBG"};
  // Attempts made by the last call of NewInvert2.
  int SOLVETRY = 0;
  // The candidate window of one re-pivot iteration with k entries left: W = min(W, k); when
  // k > W the window is the W positions after the previous window's end e, wrapping after k,
  // else positions 1..k. Writes the positions in window order, sets e to the last one and
  // returns their count.
  static int repivotWindow(int k, int& W, int& e, int (&positions)[9]);
  // The re-pivoting of an attempt back to the snapshot's basis: brings the end1 first
  // variables of JLISTZ into the basis against the end2 first of ILISTZ (ties has room for
  // the tie list).
  void repivotToSnapshot(LpArray<int>& ties, int end1, int end2);

 private:
  // Outcome of one re-inversion attempt.
  enum class ReinvertOutcome {
    ConsistencyError,
    DualFeasible,
    PrimalInfeasible,
    Optimal,
    PrimalFeasibleOnly
  };
  // One attempt: snapshot, rebuild, consistency check, complementing, re-pivot to the
  // snapshot's basis and classification. `ties` is the call's tie list.
  // GSAFECOUNT as read at the call's start; the attempt records IPIV and INCPIV at its
  // classification in markIPIV and markINCPIV.
  ReinvertOutcome reinvertAttempt(LpArray<int>& ties, int gsafe, int& markIPIV, int& markINCPIV);
  // Tightens the tolerance set by one step (PARAMSET up to 4).
  void parameterStep();
  // The TOLRHS that parameterStep sets from the PARAMSET it is called with: 1e-8, 1e-9, 1e-10
  // and 1e-11 after the steps to PARAMSET 1..4. A PARAMSET outside 0..4 (a solve gives none,
  // the field is public) takes the nearest step's: 1e-8 below 0, 1e-11 above 4. Inline: the
  // direct route asks for it once per solve.
  static double parameterStepTolRhs(int paramset) {
    static constexpr double kTolRhs[4] = {1e-8, 1e-9, 1e-10, 1e-11};
    return kTolRhs[std::clamp(paramset, 0, 3)];
  }
  // The length of a re-inversion's tie list.
  static constexpr int kReinvertTieListLength = 31;
  // The dual check after the dual simplex A: true when no reduced cost is below -TOLCOST.
  bool dualCheckPassed();
  // The LP phase of a solve: build, start test, one route, re-inversion check.
  void runLpPhase(int lpOnly);
  // The LP phase of a plain load without rows written as its end state (DorvatDirect.cpp);
  // its answer is kept in directRouteResult.
  DirectStart solveWithoutRowsDirect();
  // The re-inversion's tie list sized kReinvertTieListLength and zero-filled, as
  // reinvertTies.allocateReusing leaves it.
  void zeroFillTieList();
  // Row 1 of T priced from the unperturbed linear objective for the current basis.
  void priceTrueObjective();
  // NewInvert2 as a route of the LP phase calls it (RISKFLAG 2, TRACKPIV); true when it ended
  // with its own report of the final state.
  bool reinvertForRoute();
  // True when a second Wrapup on an unchanged state would change and print nothing.
  bool wrapupRepeatIsSilent() const;
  // Complements variable v, basic in row r or nonbasic in column c (its value then measured
  // from its other bound).
  void complementRow(int r, int v);
  void complementColumn(int c, int v);
  // The primal simplex on a tableau without constraint rows (MM = 1) and a non-negative
  // TOLRHS: every step is a bound step, taken in the pricing order of the general loop.
  void primalBoundStepsOnly();
  // Primal0C's ratio test over rows 2..MM of column j (tp the tableau, those rows checked):
  // the limiting row (0 for none); theta and largestPivot carry the step and the pivot size.
  int primalRatioRow(const double* tp, int j, double& theta, double& largestPivot) const;
  // primalBoundStepsOnly's run in one pass before a re-inversion rebuilds row 1, when no step
  // can end it early; false (nothing changed) otherwise.
  bool boundStepsBeforeRebuild();
  // The steps the primal simplex's loops share: the end of a run at the pivot limit or on an
  // empty tableau (true when it ends); the risk test after a step (true, with RISKFLAG 1,
  // when the routine must stop for a re-inversion); and the counts of a bound step of
  // variable e followed by that test.
  bool primalRunEnds();
  bool primalStopsForRisk();
  bool countBoundStepAndStop(int e);
  // Gives variable v, basic in row r after a rebuild, its snapshot complementing state; one
  // with an empty range keeps its rebuilt state (the snapshot takes it over).
  void restoreRowComplement(int r, int v);
  // Rounds the working bounds of integer variable v to whole numbers within tol: the lower
  // bound to the nearest, the range (outside the tiny band PZERO..PZERO3) down to the whole
  // number at most tol above it.
  void roundIntegerBounds(int v, double tol);
  // The constraint rows of Reset's rebuild, row by row: the right-hand side less the listed
  // shifts, then the listed columns copied from A into columns 2, 3, ...
  void rebuildRows(int shifts, int copies);
  // Reset's rebuild; with kSnapshot (a tableau without rows whose NUMV is N), it takes the
  // re-inversion's snapshot of KSIGN and LOCI in the same column pass and returns whether
  // the rebuilt lists agree without a test and no variable was basic (every variable listed
  // in its column or with LOCI 0); without, it returns true.
  template <bool kSnapshot>
  bool rebuildFromStoredProblem();
  // The general steps 2 and 3 of an attempt: the snapshot, then Reset or NewReMap.
  void snapshotAndRebuild();
  // rebuildFromStoredProblem<true>: the snapshot and Reset in one pass (a tableau without rows
  // whose NUMV is N, INMAP 0).
  bool snapshotAndResetWithoutRows();
  // The rest of a re-inversion attempt after snapshotAndResetWithoutRows returned true:
  // every column complemented back to its snapshot state and the classification, in one
  // pass over row 1.
  ReinvertOutcome complementBackAndClassifyWithoutRows(int gsafe, int& markIPIV, int& markINCPIV);
  // Its classification of row 1's final costs: whether any lies below -TOLCOST, and how many
  // lie within TOLCOST of zero.
  ReinvertOutcome classifyWithoutRows(bool below, int zeros, int gsafe, int& markIPIV, int& markINCPIV);
  // Steps 2 to 9 of an attempt without rows (NUMV = N, INMAP 0) in place, when row 1 has not
  // drifted from what the rebuild would give it: true with the outcome, or false with
  // nothing changed.
  bool reinvertInPlaceWithoutRows(int gsafe, int& markIPIV, int& markINCPIV, ReinvertOutcome& outcome);
  // For the re-pivoting (repivotToSnapshot): marks the crossCount cross columns of a re-pivot iteration in
  // repivotMarks, clearing the rest of their span lowCross..highCross; nullptr (nothing usable marked) when a
  // column appears twice or the span lies outside the marks.
  const int* markCrossColumns(const int* cross, int crossCount, std::int64_t lowCross,
                              std::int64_t highCross);
  // Debug builds: throws std::logic_error unless kept[1..k] are the columns -LOCI[JLISTZ[q]]
  // (nothing to check for a null kept).
  void debugCheckKeptCrossColumns(const int* kept, int k) const;
  // Debug builds: throws std::logic_error unless chosenIndex is the window index that the
  // plain scoring (cell by cell over the first crossCount cross lines, looked up afresh) and
  // tie-break give for the count candidates of the window, their lines line[0..count - 1].
  void debugCheckRepivotChoice(const int* window, int count, const int* line, int k2, int crossCount,
                               int chosenIndex) const;
  // Integer shift of LP_REOPT for integer variable v of the stored lists, after rounding its
  // working bounds.
  double reoptIntegerShift(int v);
  // A report of the re-inversion that only the print switches ask for.
  void reinvertReportIfPrinting();
  // ---- Steps of the tableau builds Preset (DorvatPreset.cpp) and NewPremap (DorvatPremap.cpp) ----
  // Linear build: objective aligned with the constraint rows (coefficient j into column
  // j + 1) and the counters reset.
  void startLinearBuild();
  // The re-inversion's risk limits at its start: the limits Parameters1 set.
  void resetRiskLimits() {
    BIGRISK = BIGRISK0;
    SMALLRISK = SMALLRISK0;
    MAXFRACERR = MAXFRACERR0;
  }
  // The least X0GAP that a rebuild or a new incumbent leaves: the perturbation's room.
  double perturbationGapFloor() const { return IPURE == 1 ? PtbMult - PtbMultSubtract : PtbMult / 2.0; }
  // The build's start counters, which the row-free build sets as startLinearBuild does.
  void resetBuildCounters() {
    IMAP = 0;
    INMAP = 0;
    IRSAVE = 0;
    IR = 0;
    NFEAS = 1;
    IPIV = 0;
    NUMV = M + N;
    X0SCALE = 1.0;
    INTEG = 0;
    ALLINT = 0;
  }
  // Integer bounds rounded inward to whole numbers (NUMINT counts them) and INTEG.
  void roundLinearIntegerBounds();
  // TLB = PLB, TUB = PUB - PLB (infinite above 2^50 - 1) for the structural columns, and the
  // right-hand sides of rows firstShiftedRow..MM shifted to the lower bounds.
  void setWorkingBounds(int firstShiftedRow);
  // Slack slackOffset + k basic in row k + 1 (range 0 for an equality row); a
  // greater-or-equal row is negated.
  void installSlackBasis(int slackOffset);
  // Objective times SENSE and the columns of the variables with a range; a fixed variable is
  // left out (+100).
  void listLinearColumns();
  // setWorkingBounds(1), installSlackBasis and listLinearColumns in one pass over the columns
  // for a build without rows and without integer columns: the same values, the objective
  // constant shifted in the same column order.
  void boundAndListColumnsWithoutRows();
  // Preset for a loaded problem without rows, integer columns, targets and free variables
  // (plainRowFreeLoad): the shift of the objective into columns 2..N + 1, the working bounds,
  // the objective constant, the column list and the cleared tabu and basis counts in one pass
  // over the columns, then the perturbed costs and row 1 of T in one pass over the listed
  // columns. The same values, operations and draws as Preset's steps.
  void presetWithoutRows();
  // The arrays of a row-free build, checked once for columns 1..N (trow for row 1 of T,
  // columns 1..NN; objective for row 1 of A, columns 1..N + 1).
  struct RowFreeColumns {
    const double* plb;
    const double* pub;
    double* tlb;
    double* tub;
    double* objective;
    int* loci;
    int* ksign;
    int* jlist;
    double* trow;
  };
  // The start of presetWithoutRows, shared with solveWithoutRowsDirect (DorvatRowFreeColumns.h):
  // startLinearBuild's counters, the column pass of lprowfree::boundAndListWithoutRows on the
  // objective as startLinearBuild leaves it (each(k, j, range, listed) is the caller's work on
  // column j, given the build's arrays k, after which its tabu and basis counts are cleared), the counts of N
  // + 1, the objective constant, NN, NUMINT, NNFULL, IDUFEAS, PtbMult and row 1's constant in T.
  template <class Each>
  RowFreeColumns buildRowFreeColumns(Each each);
  // The end of presetWithoutRows after row 1 is written: the gap floor and the cleared risk
  // counts (DorvatRowFreeColumns.h).
  inline void finishRowFreeBuild();
  // Rounds the right-hand side of every inequality row whose terms are all integer.
  void roundIntegerRowRightHandSides();
  // Marks implied integer slacks and continuous columns; returns the columns marked.
  int markLinearImpliedIntegers();
  // True when the objective is integral at integer points (IPURE).
  bool linearObjectiveIsIntegral() const;
  // The perturbed objective APERTURB (one draw per column) and the tableau from it.
  void perturbLinearObjective();
  void fillLinearTableau();
  // X0TARG, X0MEET, BNDSEE, the whole gap and FUGIP of an integer problem.
  void setLinearSearchValues();
  // Clears CNGBASIS and TABU of variables 1..NUMV + 1.
  void clearTabuAndBasisCounts();
  // Target build: the counters reset; the kinds made positive and integer bounds rounded
  // inward (returns the implied integers already marked).
  void startTargetBuild();
  int roundTargetIntegerBounds();
  // The columns of the variables with a range, and the largest and smallest range.
  void listTargetColumns(double& maxU, double& minU);
  // Marks implied integer slacks (and one continuous column per row); returns the columns.
  int markTargetImpliedIntegers();
  // The objective row and columns: a small cyclic cost without a target, else a weighted
  // deviation, split at a target inside the range.
  void priceTargetColumns(double S, double minU);
  void priceUntargetedColumn(int c, int v, double& g);
  // The weight of column v (one draw); an integer target is rounded, `binary` marks a 0/1
  // variable.
  double targetWeight(int v, double U, double minU, double S, double& target, bool& binary);
  // Column c of v split at the target into v (complemented) and a new partner.
  void splitAtTarget(int c, int v, double target, double w, double U);
  // Column c of v at the bound nearest its target.
  void startAtNearestBound(int c, int v, double target, double w, double U);
  // The slacks renumbered after the last partner.
  void renumberTargetSlacks();
  // The gap from the integer costs, the targets and FUGIP of an integer problem.
  void setTargetSearchValues();
  // The dump a tableau build or rebuild ends with: a labelled one (the rebuilds, the target
  // build) writes its title under DebugPrint1 and dumps under DebugPrint1 and AnyPrint; the
  // linear build dumps, with the stored problem, under AnyPrint alone.
  void buildEndDump(const char* title, bool labelled, bool showA);
  // ---- Steps of Wrapup (DorvatWrapup.cpp) ----
  // Row errors above ERROR_THRESHOLD of the final solution, in all and in the large (> 5e-8)
  // and huge (> 1e-5) classes, with their sums; and the bound violations.
  static constexpr double kLargeError = 5e-8;
  static constexpr double kHugeError = 1e-5;
  struct WrapupErrors {
    int violations = 0, large = 0, huge = 0, boundViolations = 0;
    double errorSum = 0.0, largeSum = 0.0, hugeSum = 0.0;
  };
  // False when the end state leaves no solution to report (no incumbent, unbounded,
  // infeasible integer problem, stopped); a stop without a solution becomes NFEAS 3.
  bool wrapupEndStateHasSolution();
  // TESTSOL from the tableau (split partners added, integers rounded) or the incumbent; true
  // when it read the tableau and every value lies within its loaded bounds PLB..PUB by
  // ERROR_THRESHOLD (measureBoundErrors would find no violation).
  bool buildFinalSolution();
  // Wrapup on the optimal end (NFEAS 2, IDUFEAS below 2) of a problem without rows whose
  // working columns are the user variables, all nonbasic, continuous and without a partner,
  // with INTEG 0, no incumbent and no print switch on (the direct route's end): MAXERROR and
  // MAXERRORB 0, TESTLIST 1, TESTSOL as buildFinalSolution builds it (without its tests of
  // each column's kind, place and partner) and the bound errors measured when a value lies
  // off its bounds. ksign, tub, plb and pub are KSIGN, TUB, PLB and PUB from column 1 on.
  void wrapupPlainRowFree(const int* ksign, const double* tub, const double* plb, const double* pub);
  // The objective of TESTSOL in the stored problem (the internal sense).
  double finalObjective() const;
  // MAXERROR and the row error counts; MAXERRORB and the count of bound violations.
  WrapupErrors measureRowErrors();
  int measureBoundErrors();
  // The report's lines (DorvatDebug.cpp).
  void traceWrapup(const char* text) const;
  void traceWrapupLineIf(bool on) const;
  void traceWrapupCounters() const;
  void traceWrapupObjective(double z) const;
  void traceRowViolation(int i, double e, int violations) const;
  void traceFinalValue(int j, double v) const;
  void traceBoundViolation(int j, const char* side, double d, int violations) const;
  void traceWrapupStatistics(const WrapupErrors& errors) const;
  // The final report's value of working column v (steps 1 and 2): 0 when nonbasic, the
  // snapped basic value otherwise, measured down from TUB when complemented.
  double wrapupMeasuredValue(int v) const;
};

}  // namespace vantorel
