// The first candidates of a whole run of the standard factory through the driver's loop on
// two continuous variables in [0, 10]: the starting points, the quasi-random population after
// them, the bound candidates drawn from the run's engine, and what the seed decides.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StandardRun.h"
#include "model/CVantorelStringConstraint.h"
#include "search/ReferenceSet.h"
#include "search/VantorelDefinition.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::generatorIdOf;
using test::StandardRun;

struct Candidate {
  std::vector<double> point;
  std::int32_t id;
  bool operator==(const Candidate&) const = default;
};

// x, y in [0, 10] run to `iterations` evaluations; the candidates in evaluation order.
struct SquareRun {
  SquareRun(std::int32_t seed, std::int32_t iterations, const std::string& constraint = "")
      : run(StandardRun::continuous(2, 0.0, 10.0), iterations, {}, seed) {
    if (!constraint.empty())
      run.opt.addConstraint(std::make_shared<CVantorelStringConstraint>("c", constraint));
    run.opt.optimize();
    for (const auto& s : run.evaluator.evaluated) candidates.push_back({s->varValues, generatorIdOf(*s)});
  }
  StandardRun run;
  std::vector<Candidate> candidates;
};

std::int32_t duplicatesOf(StandardRun& run, SolutionGeneratorId id) {
  return (*run.def().internalStats.generatorDuplicateSolution)[static_cast<std::size_t>(toInt(id))].load();
}

constexpr std::int32_t kMid = 2;
constexpr std::int32_t kLow = 4;
constexpr std::int32_t kHigh = 1;
constexpr std::int32_t kPopulate = 6;

// Mid, low and high; the zero point is the low point and is refused; then the Sobol points
// scaled onto the bounds, after the first of them, (5, 5), was refused on both offers.
const std::vector<Candidate> kStartAndSobol = {
    {{5.0, 5.0}, kMid},          {{0.0, 0.0}, kLow},        {{10.0, 10.0}, kHigh},
    {{7.5, 2.5}, kPopulate},     {{2.5, 7.5}, kPopulate},   {{3.75, 3.75}, kPopulate},
    {{8.75, 8.75}, kPopulate},   {{6.25, 1.25}, kPopulate}, {{1.25, 6.25}, kPopulate},
    {{1.875, 3.125}, kPopulate},
};

std::vector<Candidate> head(const std::vector<Candidate>& candidates, std::size_t n) {
  return {candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The bound candidate of the first population call: the candidate of id 6 right after the
// Sobol points, absent when it was refused as a corner already queued.
std::optional<Candidate> boundCandidate(const std::vector<Candidate>& candidates) {
  const std::size_t at = kStartAndSobol.size();
  if (candidates.size() > at && candidates[at].id == kPopulate) return candidates[at];
  return std::nullopt;
}

TEST(FirstCandidates, StartingPointsThenSobolPointsThenTheBoundCandidate) {
  std::set<std::vector<double>> bounds;
  bool refused = false;
  for (std::int32_t seed = 20; seed < 28; ++seed) {
    SquareRun square(seed, 30);
    ASSERT_EQ(square.candidates.size(), 30u) << seed;
    EXPECT_EQ(head(square.candidates, kStartAndSobol.size()), kStartAndSobol) << seed;
    EXPECT_EQ(duplicatesOf(square.run, SolutionGeneratorId::Zero), 1) << seed;
    const std::optional<Candidate> bound = boundCandidate(square.candidates);
    if (bound) {
      // The two corners not yet queued; the others are the low and high points.
      EXPECT_TRUE(bound->point == (std::vector<double>{0.0, 10.0}) ||
                  bound->point == (std::vector<double>{10.0, 0.0}))
          << seed;
      bounds.insert(bound->point);
    } else {
      refused = true;
    }
    // (5, 5) twice, and the bound candidate when it was a corner already queued; a
    // sub-population later in the run may refuse more.
    EXPECT_GE(duplicatesOf(square.run, SolutionGeneratorId::Populate), bound ? 2 : 3) << seed;
    // A single population call before the cycle: then combinations of the reference set with
    // their follow-up moves, centres of gravity and the moves after new bests, until the queue
    // runs dry and a sub-population follows.
    std::size_t i = kStartAndSobol.size() + (bound ? 1 : 0);
    const std::size_t cycle = i;
    for (; i < square.candidates.size() && square.candidates[i].id != kPopulate; ++i) {
      const std::int32_t id = square.candidates[i].id;
      EXPECT_TRUE(id == 7 || (id >= 10 && id <= 15) || id == 17 || id == 19 || (id >= 21 && id <= 23) ||
                  id == 26 || id == 35 || id == 68)
          << seed << " " << i << ": " << id;
    }
    EXPECT_GT(i, cycle) << seed;
    if (i < square.candidates.size()) {
      EXPECT_GE(square.run.factory().refSet->numRestarts, 1) << seed;
    }
  }
  // The draw differs between seeds: a refused corner and a new one both occur.
  EXPECT_TRUE(refused);
  EXPECT_FALSE(bounds.empty());
}

TEST(FirstCandidates, SameSeedRepeatsTheFirstThirtyCandidates) {
  const SquareRun first(20, 30);
  const SquareRun again(20, 30);
  ASSERT_EQ(first.candidates.size(), 30u);
  EXPECT_EQ(first.candidates, again.candidates);
}

TEST(FirstCandidates, AnotherSeedChangesOnlyTheBoundCandidateAndWhatFollows) {
  const SquareRun first(20, 30);
  const SquareRun other(21, 30);
  ASSERT_NE(boundCandidate(first.candidates), boundCandidate(other.candidates));
  EXPECT_EQ(head(first.candidates, kStartAndSobol.size()), head(other.candidates, kStartAndSobol.size()));
  EXPECT_NE(first.candidates, other.candidates);
}

TEST(FirstCandidates, EveryCandidateMeetsALinearConstraint) {
  for (std::int32_t seed = 20; seed < 24; ++seed) {
    const SquareRun square(seed, 30, "x0 + x1 <= 12");
    ASSERT_EQ(square.candidates.size(), 30u) << seed;
    for (const Candidate& c : square.candidates) {
      EXPECT_LE(c.point[0] + c.point[1], 12.0 + 1e-9) << seed << ": " << c.point[0] << ", " << c.point[1];
      for (double x : c.point) {
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, 10.0);
      }
    }
  }
}

}  // namespace
}  // namespace vantorel
