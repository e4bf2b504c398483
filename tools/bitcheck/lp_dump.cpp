// lp_dump: solves the LP and MIP reference corpora and a deterministic stream of random
// problems with the engine's LP/MIP solver and prints, one line per solve, everything a
// restructuring of the solver must leave unchanged: the result code, the end state, the pivot
// and re-inversion counters, the search counters, the random engine's state after the solve,
// the objective and the point as hexadecimal bit patterns, and hashes of the final tableau and
// the basis lists. Two builds that print the same text have solved every problem identically.
//
// Usage: lp_dump DATA_DIR   (DATA_DIR is the tests/data directory holding lp/*.txt)
//
// The program uses only the solver's public set-up protocol, dorvatSolve and its public
// fields, so it compiles against any revision of the engine that has them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

// The corpus reader names the test data directory; this program takes it from its argument.
#ifndef VANTOREL_TEST_DATA_DIR
#define VANTOREL_TEST_DATA_DIR "tests/data"
#endif

#include "SplitMix64Stream.h"
#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/LpCorpus_support.h"

namespace {

using vantorel::Dorvat;
using vantorel::LpArray;
using vantorel::NumberEngine;
using vantorel::test::CorpusRow;
using vantorel::test::CorpusRowKind;
using vantorel::test::LpCorpusInstance;

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// FNV-1a over 64-bit words.
struct Hash {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void add(std::uint64_t w) {
    for (int k = 0; k < 8; ++k) {
      h ^= (w >> (8 * k)) & 0xffU;
      h *= 0x100000001b3ULL;
    }
  }
};

template <class T>
std::uint64_t hashArray(const LpArray<T>& a) {
  Hash h;
  h.add(static_cast<std::uint64_t>(a.size()));
  for (std::int64_t i = 0; i < a.size(); ++i) {
    if constexpr (std::is_floating_point_v<T>)
      h.add(bitsOf(a[i]));
    else
      h.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(a[i])));
  }
  return h.h;
}

// A tableau's cells as a tableau of rows of `columns` cells packed one after the other would
// hold them (its size, then rows 0.. with columns 0..columns - 1, then the last row's cell 0),
// whatever the row stride it is stored with: the cells a stride adds beyond each row's
// columns are padding, not data. With the stride equal to the columns this is hashArray.
std::uint64_t hashTableau(const LpArray<double>& a, std::int64_t columns, std::int64_t stride) {
  if (stride == columns || columns <= 0 || stride <= columns || a.size() == 0) return hashArray(a);
  const std::int64_t rows = (a.size() - 1) / stride;
  Hash h;
  h.add(static_cast<std::uint64_t>(rows * columns + (a.size() - rows * stride)));
  for (std::int64_t i = 0; i < rows; ++i)
    for (std::int64_t j = 0; j < columns; ++j) h.add(bitsOf(a[i * stride + j]));
  for (std::int64_t k = rows * stride; k < a.size(); ++k) h.add(bitsOf(a[k]));
  return h.h;
}

using bitcheck::SplitMix64;

// How a problem is solved, beside its data.
struct SolveSettings {
  int lpOnly = 0;
  bool firstFeasible = false;
  bool targets = false;
  std::vector<double> target;
  double gap = -1.0;   // negative: the default gap
  int maxPivots = -1;  // negative: the default limit
  std::uint64_t seed = 1;
  bool traced = false;  // every trace switch on: the trace text becomes part of the output
};

LpCorpusInstance randomInstance(SplitMix64& g, SolveSettings& s, int index) {
  LpCorpusInstance in;
  in.name = "random-" + std::to_string(index);
  in.family = "random";
  in.n = g.range(1, 25);
  in.m = g.range(0, 25);
  in.minimize = g.chance(50);
  const bool mip = g.chance(45);
  const bool infiniteBounds = g.chance(6);
  std::vector<double> point(static_cast<std::size_t>(in.n));
  for (int j = 0; j < in.n; ++j) {
    const bool integer = mip && g.chance(60);
    double lo = g.range(-10, 10);
    double up = lo + g.range(0, 20);
    if (!integer && g.chance(40)) {
      lo = g.decimal(10);
      up = lo + g.range(0, 200) / 10.0;
    }
    if (g.chance(5)) up = lo;
    if (integer && g.chance(5)) up = lo + 0.5;  // a fractional upper bound
    double x = lo + (up - lo) * g.range(0, 100) / 100.0;
    if (integer) x = lo + g.range(0, static_cast<int>(up - lo));
    if (infiniteBounds && !integer && g.chance(30)) {
      if (g.chance(50))
        lo = -1e30;
      else
        up = 1e30;
    }
    in.lower.push_back(lo);
    in.upper.push_back(up);
    in.integer.push_back(integer);
    in.objective.push_back(g.chance(20) ? 0.0 : g.decimal(10));
    point[static_cast<std::size_t>(j)] = x;
  }
  const bool infeasible = g.chance(8);
  for (int i = 0; i < in.m; ++i) {
    CorpusRow row;
    const int kind = g.range(0, 9);
    row.kind = kind < 4 ? CorpusRowKind::LE : kind < 6 ? CorpusRowKind::EQ : CorpusRowKind::GE;
    const int density = g.range(30, 100);
    double activity = 0.0;
    for (int j = 0; j < in.n; ++j) {
      double c = g.chance(density) ? (g.chance(50) ? g.range(-9, 9) : g.range(-99, 99) / 10.0) : 0.0;
      row.coefficients.push_back(c);
      activity += c * point[static_cast<std::size_t>(j)];
    }
    const double slack = g.chance(25) ? 0.0 : g.range(0, 100) / 10.0;
    row.rhs = row.kind == CorpusRowKind::LE   ? activity + slack
              : row.kind == CorpusRowKind::GE ? activity - slack
                                              : activity;
    if (infeasible && i == 0) row.rhs = g.decimal(50);
    in.rows.push_back(row);
  }
  s.seed = g.next();
  s.targets = g.chance(15);
  if (s.targets)
    for (int j = 0; j < in.n; ++j) s.target.push_back(g.decimal(15));
  if (g.chance(10)) s.gap = g.range(0, 500) / 100.0;
  s.maxPivots = g.chance(5) ? g.range(1, 60) : 100000;
  if (mip && g.chance(5)) s.lpOnly = 1;
  if (mip && g.chance(5)) s.firstFeasible = true;
  return in;
}

// Loads the instance into d, whose random engine is `engine`, solves it and prints its line.
void solveAndPrintWith(Dorvat& d, NumberEngine& engine, const LpCorpusInstance& in, const SolveSettings& s) {
  std::string setup;
  try {
    vantorel::test::loadCorpusInstance(d, in);
    if (s.targets)
      for (int j = 1; j <= in.n; ++j) d.SetTargetValue(j, s.target[static_cast<std::size_t>(j - 1)]);
    if (s.gap >= 0.0) d.SetIPPercentageGap(s.gap);
    if (s.maxPivots >= 0) d.SetMaximumPivots(s.maxPivots);
    if (s.traced) {
      d.m_debug = d.SafePrint = d.FinalPrint = d.AnyPrint = d.TempPrint = d.RepeatPrint = true;
      d.DualPrint = d.MipPrint = d.InvertPrint = d.ErrorPrint = true;
      d.DebugPrint0 = d.DebugPrint1 = d.DebugPrint2 = d.DebugPrint3 = true;
    }
  } catch (const std::exception& e) {
    setup = e.what();
  }
  if (!setup.empty()) {
    std::printf("%s setup-failed %s\n", in.name.c_str(), setup.c_str());
    return;
  }
  std::fflush(stdout);
  d.dorvatSolve("bitcheck", s.lpOnly, s.firstFeasible);
  std::fflush(stderr);
  std::printf(
      "%s result=%d nfeas=%d ipiv=%d incpiv=%d solvetry=%d paramset=%d riskflag=%d riskerr=%d loop=%d "
      "numlp=%d numip=%d lifend=%d forced=%d mismatch=%d mipsaved=%d engine=%016llx",
      in.name.c_str(), d.m_Result, d.NFEAS, d.IPIV, d.INCPIV, d.SOLVETRY, d.PARAMSET, d.RISKFLAG, d.RISKERR,
      d.LOOP, d.NUMLP, d.NUMIP, d.LIFEND, d.forcedFixings, d.lookAheadMismatches, d.MipSolSaved ? 1 : 0,
      static_cast<unsigned long long>(engine.getState()));
  std::printf(" maxerr=%016llx,%016llx x0best=%016llx", static_cast<unsigned long long>(bitsOf(d.MAXERROR)),
              static_cast<unsigned long long>(bitsOf(d.MAXERRORB)),
              static_cast<unsigned long long>(bitsOf(d.X0BEST)));
  std::printf(" obj=%016llx x=",
              static_cast<unsigned long long>(bitsOf(d.BestSolution.size() > 0 ? d.getObjective() : 0.0)));
  for (std::int64_t j = 1; j < d.BestSolution.size(); ++j)
    std::printf("%s%016llx", j > 1 ? "," : "", static_cast<unsigned long long>(bitsOf(d.BestSolution[j])));
  Hash lists;
  lists.add(hashArray(d.ILIST));
  lists.add(hashArray(d.JLIST));
  lists.add(hashArray(d.KSIGN));
  lists.add(hashArray(d.LOCI));
  lists.add(hashArray(d.TLB));
  lists.add(hashArray(d.TUB));
  std::printf(" T=%016llx A2=%016llx lists=%016llx testsol=%016llx\n",
              static_cast<unsigned long long>(hashTableau(d.T, d.N2, d.LN2)),
              static_cast<unsigned long long>(hashTableau(d.A2, d.N2, d.LN2)),
              static_cast<unsigned long long>(lists.h),
              static_cast<unsigned long long>(hashArray(d.TESTSOL)));
  std::fflush(stdout);
}

void solveAndPrint(const LpCorpusInstance& in, const SolveSettings& s) {
  NumberEngine engine(s.seed);
  Dorvat d(engine);
  solveAndPrintWith(d, engine, in, s);
}

// The same solves on one solver object used for every problem in turn (the solver keeps its
// work arrays and client settings between solves); its engine restarts at each seed.
void solveAndPrintReused(const LpCorpusInstance& in, const SolveSettings& s) {
  static NumberEngine engine(1);
  static Dorvat d(engine);
  engine.setState(s.seed);
  LpCorpusInstance reused = in;
  reused.name += ".reused";
  solveAndPrintWith(d, engine, reused, s);
}

// A random problem without rows, for the solve path that has none: finite, fixed, tiny
// (1e-9..3e-9), half-infinite and free ranges, costs that are zero, tie or vary, a few
// integer columns, some with more than 64 columns that can enter, a low pivot limit or a
// target-value objective.
LpCorpusInstance randomBoundsOnlyInstance(SplitMix64& g, SolveSettings& s, int index) {
  LpCorpusInstance in;
  in.name = "boundsonly-" + std::to_string(index);
  in.family = "boundsonly";
  in.n = g.chance(10) ? g.range(60, 140) : g.range(1, 40);
  in.m = 0;
  in.minimize = g.chance(50);
  const bool mip = g.chance(15);
  const double big = g.chance(50) ? 1e30 : 1125899906842624.0;
  for (int j = 0; j < in.n; ++j) {
    const bool integer = mip && g.chance(50);
    double lo = g.chance(30) ? 0.0 : g.decimal(20);
    double up = lo + g.range(1, 50);
    switch (g.range(0, 9)) {
      case 0:
        up = lo;
        break;
      case 1:
        up = lo + (1.0 + 2.0 * g.unit()) * 1e-9;
        break;
      case 2:
        up = big;
        break;
      case 3:
        lo = -big;
        break;
      case 4:
        lo = -big;
        up = big;
        break;
      default:
        break;
    }
    in.lower.push_back(lo);
    in.upper.push_back(up);
    in.integer.push_back(integer);
    const int cost = g.range(0, 5);
    in.objective.push_back(cost == 0 ? 0.0 : cost <= 2 ? g.range(-3, 3) * 0.5 : g.decimal(10));
  }
  s.seed = g.next();
  s.maxPivots = g.chance(10) ? g.range(1, 8) : 100000;
  s.targets = g.chance(10);
  if (s.targets)
    for (int j = 0; j < in.n; ++j) s.target.push_back(g.decimal(15));
  if (mip && g.chance(20)) s.lpOnly = 1;
  return in;
}

}  // namespace

// Solves the instance and, for every 25th solve, solves it once more with every trace switch
// on, so that the trace text of the solver is compared as well.
void solveAndPrintSome(const LpCorpusInstance& in, const SolveSettings& s) {
  static int solves = 0;
  solveAndPrint(in, s);
  if (++solves % 25 != 0) return;
  LpCorpusInstance traced = in;
  traced.name += ".traced";
  SolveSettings t = s;
  t.traced = true;
  std::printf("%s trace follows\n", traced.name.c_str());
  solveAndPrint(traced, t);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/lp/";
  try {
    for (const char* file : {"lp_corpus.txt", "lp_narrowed.txt", "lp_bench.txt", "mip_corpus.txt"}) {
      const auto corpus = vantorel::test::loadLpCorpus(dir + file);
      for (const LpCorpusInstance& in : corpus.instances) {
        SolveSettings s;
        s.seed = 20261222;
        solveAndPrintSome(in, s);
        if (in.hasInteger()) {
          // The same problem as an LP, and stopped at its first incumbent.
          LpCorpusInstance relaxed = in;
          relaxed.name += ".lp";
          s.lpOnly = 1;
          solveAndPrintSome(relaxed, s);
          LpCorpusInstance first = in;
          first.name += ".first";
          s.lpOnly = 0;
          s.firstFeasible = true;
          solveAndPrintSome(first, s);
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lp_dump: %s\n", e.what());
    return 1;
  }
  SplitMix64 g(0x5EEDB17C4EC0ULL);
  for (int k = 1; k <= 10000; ++k) {
    SolveSettings s;
    const LpCorpusInstance in = randomInstance(g, s, k);
    solveAndPrintSome(in, s);
    // Every fifth problem once more on the solver used again, so that what it keeps between
    // solves is compared too.
    if (k % 5 == 0) solveAndPrintReused(in, s);
  }
  try {
    for (const char* file : {"lp_corpus.txt", "lp_bench.txt", "mip_corpus.txt"}) {
      const auto corpus = vantorel::test::loadLpCorpus(dir + file);
      for (const LpCorpusInstance& in : corpus.instances) {
        SolveSettings s;
        s.seed = 20261222;
        solveAndPrintReused(in, s);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lp_dump: %s\n", e.what());
    return 1;
  }
  // Problems without rows from a stream of their own, after everything above so that the
  // lines before them stay as they were.
  SplitMix64 b(0xB0C5B0C5ULL);
  for (int k = 1; k <= 4000; ++k) {
    SolveSettings s;
    const LpCorpusInstance in = randomBoundsOnlyInstance(b, s, k);
    solveAndPrintSome(in, s);
    if (k % 3 == 0) solveAndPrintReused(in, s);
  }
  return 0;
}
