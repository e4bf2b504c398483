// The work block's arrays that a solve does not zero-fill: every use writes them before it
// reads them, so whatever bytes their place holds must change nothing. (The same holds for the
// part of the block of the arrays a plain LP solve never writes that is not known to be zero;
// the rest of that block must still be zero after every solve.) One kept solver
// per side solves the LP and MIP corpora (each MIP instance also as an LP and stopped at its first incumbent)
// and random problems with and without rows, in one sequence; before every solve the whole work block is
// overwritten, with zeros on the reference side (every array then starts as a fully zero-filled block would
// give it) and with a poison pattern on the others (0xFF bytes: NaN payloads and -1; 0x7F bytes: doubles
// near 1.4e306 and large positive integers). Every result, counter, random engine state, printed text and the
// whole of every zero-filled array must be the same on every side, solve after solve.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lp/Dorvat.h"
#include "search/NumberEngine.h"
#include "support/DorvatCorpus_support.h"
#include "support/DorvatProblem_support.h"
#include "support/LpCorpus_support.h"

namespace vantorel {
namespace {

using test::Problem;
using test::Row;

// One solve of the sequence: a corpus instance or a random problem, and how it is solved.
struct Job {
  const test::LpCorpusInstance* instance = nullptr;
  Problem problem;
  int lpOnly = 0;
  bool firstFeasible = false;
  bool traced = false;
};

// A random problem of 1-30 columns and 0-12 rows (none in a third of them), with finite,
// half-infinite, free, fixed and tiny ranges, integer columns in a third and a target-value
// objective in one in eight.
Problem randomProblem(std::mt19937_64& g) {
  auto pick = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  auto unit = [&g]() { return std::uniform_real_distribution<double>(0.0, 1.0)(g); };
  const int n = pick(1, 30);
  const int m = pick(0, 2) == 0 ? 0 : pick(1, 12);
  Problem p;
  p.minimize = pick(0, 1) == 0;
  const bool integer = pick(0, 2) == 0;
  const bool targeted = pick(0, 7) == 0;
  for (int j = 0; j < n; ++j) {
    double lo = pick(0, 2) == 0 ? 0.0 : std::round((unit() - 0.5) * 40.0) / 4.0;
    double hi = lo + 1.0 + std::floor(unit() * 20.0);
    switch (pick(0, 9)) {
      case 0:
        hi = lo;
        break;
      case 1:
        hi = lo + 2e-9;
        break;
      case 2:
        hi = 1e30;
        break;
      case 3:
        lo = -1e30;
        break;
      case 4:
        lo = -1e30, hi = 1e30;
        break;
      default:
        break;
    }
    p.lb.push_back(lo);
    p.ub.push_back(hi);
    p.c.push_back(pick(0, 4) == 0 ? 0.0 : std::round((unit() - 0.5) * 16.0) / 2.0);
    p.integer.push_back(integer && pick(0, 1) == 0);
    if (targeted) p.target.push_back((unit() - 0.3) * 30.0);
  }
  for (int i = 0; i < m; ++i) {
    Row r{std::vector<double>(static_cast<std::size_t>(n), 0.0), pick(0, 2), 0.0};
    double at = 0.0;  // the row's value at a point inside the finite bounds
    for (int j = 0; j < n; ++j) {
      if (pick(0, 2) == 0) continue;
      r.coef[static_cast<std::size_t>(j)] = pick(-4, 4);
      const double lo = p.lb[static_cast<std::size_t>(j)] < -1e20 ? -3.0 : p.lb[static_cast<std::size_t>(j)];
      at += r.coef[static_cast<std::size_t>(j)] * lo;
    }
    r.rhs = at + (r.type == 0 ? pick(0, 10) : r.type == 2 ? -pick(0, 10) : 0);
    p.rows.push_back(r);
  }
  return p;
}

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

struct Recorded {
  std::vector<std::uint64_t> words;
  std::string printed;
};

// Overwrites the whole work block with `pattern`, solves the job and records its state.
Recorded solveOverPattern(Dorvat& d, NumberEngine& engine, const Job& job, unsigned char pattern) {
  if (job.instance != nullptr)
    test::loadCorpusInstance(d, *job.instance);
  else
    test::load(d, job.problem);
  d.m_debug = d.FinalPrint = d.AnyPrint = d.TempPrint = d.InvertPrint = job.traced;
  const bool ownStorage = d.workStorage_ == nullptr;
  std::byte* const blockBefore = d.workArrayBytes();
  std::memset(blockBefore, pattern, static_cast<std::size_t>(d.workStorageBytes_));
  // The block of the arrays a plain LP solve never writes: the part not known to be zero.
  std::memset(d.quietArrayBytes() + d.quietDirtyBegin_, pattern,
              static_cast<std::size_t>(d.quietDirtyEnd_ - d.quietDirtyBegin_));
  ::testing::internal::CaptureStdout();
  d.dorvatSolve("Linear Solver", job.lpOnly, job.firstFeasible);
  Recorded r;
  r.printed = ::testing::internal::GetCapturedStdout();
  // The trace numbers the solves of the process ("Run = k"): the one text that differs
  // between the sides.
  for (std::size_t at = r.printed.find("Run = "); at != std::string::npos;
       at = r.printed.find("Run = ", at + 6)) {
    std::size_t end = at + 6;
    while (end < r.printed.size() && r.printed[end] >= '0' && r.printed[end] <= '9') ++end;
    r.printed.replace(at + 6, end - at - 6, "k");
  }
  // The block must not have been replaced: the solve ran over the pattern (unless it was the
  // object's own storage and the problem needed a larger block).
  r.words.push_back(ownStorage || d.workArrayBytes() == blockBefore ? 1 : 0);
  for (std::int64_t v :
       {std::int64_t{d.m_Result}, std::int64_t{d.NFEAS}, std::int64_t{d.IPIV}, std::int64_t{d.INCPIV},
        std::int64_t{d.SOLVETRY}, std::int64_t{d.PARAMSET}, std::int64_t{d.RISKFLAG}, std::int64_t{d.RISKERR},
        std::int64_t{d.LOOP}, std::int64_t{d.NUMINVERT}, std::int64_t{d.NN}, std::int64_t{d.NUMINT},
        std::int64_t{d.MipSolSaved}, std::int64_t{d.forcedFixings}})
    r.words.push_back(static_cast<std::uint64_t>(v));
  for (double v : {d.X0_LP, d.X0BEST, d.MAXERROR, d.MAXERRORB, d.TOLRHS, d.X0GAP}) r.words.push_back(bits(v));
  for (int j = 1; j <= d.m_NumberOfVariables; ++j) r.words.push_back(bits(d.GetVariableValue(j)));
  r.words.push_back(engine.getState());
  test::appendZeroFilledWorkArrays(r.words, d);
  // What the quiet block holds outside its dirty range is zero: no write went unrecorded.
  const std::byte* quiet = d.quietArrayBytes();
  std::int64_t unrecorded = 0;
  for (std::int64_t i = 0; i < d.quietStorageBytes_; ++i)
    if ((i < d.quietDirtyBegin_ || i >= d.quietDirtyEnd_) && quiet[i] != std::byte{0}) ++unrecorded;
  EXPECT_EQ(unrecorded, 0) << (job.instance != nullptr ? job.instance->name : "random problem");
  return r;
}

// The solves of the sequence: the LP and MIP corpora (each MIP instance also as an LP and
// stopped at its first incumbent) and 600 random problems, some traced.
std::vector<Job> corpusAndRandomJobs() {
  std::vector<Job> jobs;
  int traced = 0;
  for (const char* file : {"lp_corpus.txt", "lp_random.txt", "mip_corpus.txt"}) {
    const bool mip = std::string(file) == "mip_corpus.txt";
    for (const test::LpCorpusInstance& in : test::lpDataCorpus(file).instances) {
      EXPECT_LE(in.n, 100) << in.name;
      EXPECT_LE(in.m, 100) << in.name;
      jobs.push_back(Job{&in, {}, 0, false, ++traced % 16 == 0});
      if (mip) {
        jobs.push_back(Job{&in, {}, 1});
        jobs.push_back(Job{&in, {}, 0, true});
      }
    }
  }
  std::mt19937_64 g(20261227);
  for (int k = 0; k < 600; ++k)
    jobs.push_back(Job{nullptr, randomProblem(g), k % 7 == 3 ? 1 : 0, k % 11 == 5, k % 20 == 0});
  return jobs;
}

TEST(DorvatWorkBlock, ArraysNotZeroFilledGiveTheSameSolvesOverAnyBytes) {
  std::vector<Job> jobs;
  // The first solve sizes the block for every later one (more columns and rows than any).
  Problem sizing;
  for (int j = 0; j < 120; ++j) {
    sizing.lb.push_back(-1e30), sizing.ub.push_back(1e30), sizing.c.push_back(j % 3 - 1.0);
  }
  for (int i = 0; i < 120; ++i) sizing.rows.push_back(Row{std::vector<double>(120, 1.0), 0, 10.0 + i});
  jobs.push_back(Job{nullptr, sizing});
  for (Job& job : corpusAndRandomJobs()) jobs.push_back(std::move(job));

  std::vector<Recorded> reference;
  {
    NumberEngine engine(77);
    Dorvat d(engine);
    for (const Job& job : jobs) reference.push_back(solveOverPattern(d, engine, job, 0x00));
  }
  for (unsigned char pattern : {0xFF, 0x7F}) {
    NumberEngine engine(77);
    Dorvat d(engine);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      const Recorded r = solveOverPattern(d, engine, jobs[k], pattern);
      const std::string what = "solve " + std::to_string(k) +
                               (jobs[k].instance != nullptr ? " (" + jobs[k].instance->name + ")" : "") +
                               " over bytes " + std::to_string(pattern);
      ASSERT_EQ(r.words.front(), 1u) << what;
      ASSERT_EQ(r.words, reference[k].words) << what;
      ASSERT_EQ(r.printed, reference[k].printed) << what;
    }
  }
  // The sequence reaches every kind of outcome and the integer search.
  int solved = 0, failed = 0, searched = 0;
  for (const Recorded& r : reference) {
    solved += r.words[1] == 0 ? 1 : 0;
    failed += r.words[1] != 0 ? 1 : 0;
    searched += r.words[9] > 0 ? 1 : 0;
  }
  EXPECT_GT(solved, 500);
  EXPECT_GT(failed, 20);
  EXPECT_GT(searched, 100);
}

// A fresh solver carves the work block of a small problem out of the storage inside the
// object, whose bytes start as they happen to be: the same solves, each on a fresh solver over
// zeros, 0xFF and 0x7F bytes, give the same results, and most of them use that storage.
TEST(DorvatWorkBlock, ObjectsOwnStorageGivesTheSameSolvesOverAnyBytes) {
  const std::vector<Job> jobs = corpusAndRandomJobs();
  std::vector<Recorded> reference;
  int inObject = 0;
  for (unsigned char pattern : {0x00, 0xFF, 0x7F}) {
    NumberEngine engine(77);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
      auto d = std::make_unique<Dorvat>(engine);
      const Recorded r = solveOverPattern(*d, engine, jobs[k], pattern);
      if (pattern == 0x00) {
        inObject += d->workStorage_ == nullptr ? 1 : 0;
        reference.push_back(r);
        continue;
      }
      const std::string what = "solve " + std::to_string(k) +
                               (jobs[k].instance != nullptr ? " (" + jobs[k].instance->name + ")" : "") +
                               " over bytes " + std::to_string(pattern);
      ASSERT_EQ(r.words, reference[k].words) << what;
      ASSERT_EQ(r.printed, reference[k].printed) << what;
    }
  }
  EXPECT_GT(inObject, 500);
}

}  // namespace
}  // namespace vantorel
