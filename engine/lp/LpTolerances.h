// The tolerances, limits and fixed values of the LP/MIP solver, each defined once.
//
// The solver resets its tolerance fields to the defaults below at the start of every solve;
// the guarded re-inversion may tighten them for the rest of that solve. The literals are
// bit-exact: PZERO3 is the double product 3 * 1e-9, not the literal 3e-9.
#pragma once

#include <climits>
#include <cstdint>

// The C library's <limits.h> defines NZERO (the default nice value) as a macro; the solver's
// negative zero carries that name, so the macro is removed once the header has been read.
#ifdef NZERO
#undef NZERO
#endif

namespace vantorel::lptol {

// The solver's infinity for bounds (2^50) and the thresholds derived from it.
inline constexpr double INF = 1125899906842624.0;          // 2^50
inline constexpr double INF_MINUS_1 = 1125899906842623.0;  // 2^50 - 1: above it a bound is infinite
inline constexpr double HALF_INF = 562949953421312.0;      // 2^49
inline constexpr double BIG_INT = 2147483647.0;            // 2^31 - 1

// Largest int: as a pivot limit it means "no limit".
inline constexpr std::int32_t NO_PIVOT_LIMIT = 2147483647;

// Default tolerance set.
inline constexpr double TOLRHS = 5e-8;
inline constexpr double TOLRHSZ = 5e-11;
inline constexpr double TOLCOST = 5e-8;
inline constexpr double TOLINT = 5e-7;
inline constexpr double TOLINT1 = 5e-7;
inline constexpr double TOLRHS1 = 5e-7;
inline constexpr double TOLBOD = 5e-9;
inline constexpr double ZEROINVERT = 5e-9;
inline constexpr double TOLBODZ = 5e-6;
inline constexpr double TOL1BOD = 5e-8;
inline constexpr double TOL0RAT = 5e-13;
inline constexpr double TOLPIV = 5e-9;
inline constexpr double TOLPIVZ = 5.0000000000000005e-12;  // one step above the double nearest 5e-12
inline constexpr double ZEROPIV = 1e-10;
inline constexpr double TOLRAT = 1e-9;
inline constexpr double SMALLTOL = 5e-10;
inline constexpr double PZERO = 1e-9;
inline constexpr double NZERO = -1e-9;
inline constexpr double PZERO2 = 2e-9;
inline constexpr double PZERO3 = 3 * PZERO;  // 3.0000000000000004e-9
inline constexpr double ERROR_THRESHOLD = 1e-12;
inline constexpr double SMALLRHS = 0.001;
inline constexpr double TOLROUND = 5e-6;
inline constexpr double TOLFUGIP = 5e-8;
inline constexpr double TOLINTCHECK = 5e-6;
inline constexpr double TOLINTCHECK_WEAK = 5e-5;

// Other defaults of the parameter set-up.
inline constexpr double FUGIP = 0.05;
inline constexpr double X0GOAL_NONE = -INF;
inline constexpr double TABUMULT = 0.75;
inline constexpr double MAXFRACERR = 0.47;
inline constexpr double MAXFRACERR1 = 0.55;
inline constexpr double MAXERRORLIM = 1e-11;

// Values the integer search sets at its start, in place of the defaults above.
// Risk limits of the node LPs from the second pass on: they replace the defaults of BIGRISK1,
// SMALLRISK1 and MAXFRACERR1 for the whole search.
inline constexpr std::int32_t SEARCH_BIGRISK1 = 200;
inline constexpr std::int32_t SEARCH_SMALLRISK1 = 40;
inline constexpr double SEARCH_MAXFRACERR1 = 0.5;

// Construction defaults.
inline constexpr std::int32_t LIMPIV_HIGH = 25000000;
inline constexpr std::int32_t LIMPIV_LOW = 50000;
inline constexpr std::int32_t MAX_MIP_STEPS = 50000;
inline constexpr double PTB_MULT_SUBTRACT = 4.0;
inline constexpr double PTB_MULT = 128.0;
inline constexpr double DEFAULT_WEIGHT = 40.0;

// A solve refuses a problem whose work arrays would need more memory than this, rather than
// letting the allocation fail or wrap.
inline constexpr std::int64_t MAX_SOLVE_BYTES = std::int64_t{2} << 30;  // 2 GiB

}  // namespace vantorel::lptol
