// The ordering of the sampling mode's candidate pool for one mode.
#include "metamodel/CandidateOrdering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "metamodel/SamplingModeWord.h"
#include "platform/Numbers.h"

namespace vantorel {
namespace {

// The modes that have keys of their own; every other value orders like mode 1.
constexpr std::int32_t kModeSmallAgainstUncertainty = SamplingModeWord::kSmallAgainstUncertainty;
constexpr std::int32_t kModeLargestGradient = SamplingModeWord::kLargestGradient;
constexpr std::int32_t kModeSmallestValue = SamplingModeWord::kSmallestValue;
constexpr std::int32_t kModeLargestValue = SamplingModeWord::kLargestValue;
constexpr std::int32_t kModeTargetDistribution = SamplingModeWord::kTargetDistribution;

// Keeps the score of mode 4 finite for a prediction of exactly 0.
constexpr double kValueGuard = 0.000001;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double y(const CVantorelKrigTestPoint& p, std::size_t i) noexcept {
  return CandidateOrdering::entry(p, i);
}

// The comparison of two keys in a direction: negative when a goes first.
int directed(double a, double b, bool ascending) noexcept {
  // Descending swaps the arguments instead of negating a key, so the whole total order turns
  // round: a NaN key, last when ascending, goes first when descending.
  return ascending ? totalCompare(a, b) : totalCompare(b, a);
}

}  // namespace

double CandidateOrdering::entry(const CVantorelKrigTestPoint& p, std::size_t i) noexcept {
  return i < p.y.size() ? p.y[i] : 0.0;
}

double CandidateComparator::primaryKey(const CVantorelKrigTestPoint& p) const noexcept {
  // With y2 = 0 the factor is 1, and the keys of modes 4, 8, 16 and 32 depend on y0 or y3 alone.
  const double uncertainty = 1.0 + y(p, 2);
  switch (curSampleMethod) {
    case kModeSmallAgainstUncertainty:
      // For y0 = 3, y2 = 0.5 the key is 3 / 1.5 = 2; y0 = -2, y2 = 1 gives 1 and goes first.
      return std::abs(y(p, 0) / uncertainty);
    case kModeLargestGradient:
      return std::abs(y(p, 3) * uncertainty);
    case kModeSmallestValue:
    case kModeLargestValue:
      return uncertainty * y(p, 0);
    case kModeTargetDistribution:
      return p.rank;
    default:
      return y(p, 2);
  }
}

bool CandidateComparator::isAscending() const noexcept {
  return curSampleMethod == kModeSmallAgainstUncertainty || curSampleMethod == kModeSmallestValue ||
         curSampleMethod == kModeTargetDistribution;
}

int CandidateComparator::compare(const CVantorelKrigTestPoint& a,
                                 const CVantorelKrigTestPoint& b) const noexcept {
  if (const int c = directed(primaryKey(a), primaryKey(b), isAscending()); c != 0) return c;
  // In mode 1 this repeats the primary key and so cannot decide; the visit count is then the first
  // real tie-breaker.
  if (const int c = directed(y(a, 2), y(b, 2), false); c != 0) return c;
  if (a.n != b.n) return a.n < b.n ? -1 : 1;
  return directed(y(a, 1), y(b, 1), false);
}

double CandidateScorer::apply(const CVantorelKrigTestPoint& p) const noexcept {
  switch (curSampleMethod) {
    case kModeSmallAgainstUncertainty: {
      const double uncertainty = 1.0 + y(p, 2);
      // For y0 = 0 and y2 = 1 the score is 2 / 0.000001 = 2,000,000.
      return uncertainty / std::abs(y(p, 0) + kValueGuard);
    }
    case kModeLargestGradient:
      return std::abs(y(p, 3));
    case kModeSmallestValue:
      return -y(p, 0);
    case kModeLargestValue:
      return y(p, 0);
    case kModeTargetDistribution:
      return 1.0 - p.rank;
    default:
      return y(p, 2) * y(p, 2);
  }
}

bool CandidateOrdering::isOrderingEvaluator(std::size_t e, std::size_t count,
                                            std::int32_t currentIteration) noexcept {
  if (count == 1) return e == 0;
  // Must precede the remainder below, which would divide by zero.
  if (count == 0) return false;
  // Widened to 64 bits so that subtracting 1 from the smallest iteration cannot overflow. With
  // three evaluators, iteration 5 gives 4 % 3 = 1, the second evaluator.
  const std::int64_t turn =
      (static_cast<std::int64_t>(currentIteration) - 1) % static_cast<std::int64_t>(count);
  return turn >= 0 && static_cast<std::size_t>(turn) == e;
}

void CandidateOrdering::order(AbstractKrigTestPointSet& pool, std::int32_t mode, bool shuffle) {
  if (shuffle) {
    const CandidateScorer scorer(mode);
    pool.shuffle(scorer);
  } else {
    // Candidates that tie on every key keep their previous pool order. The comparator dereferences
    // the list's pointers, so none may be null.
    std::stable_sort(pool.points.begin(), pool.points.end(), CandidateComparator(mode));
  }
}

void CandidateOrdering::predictAndOrder(AbstractKrigTestPointSet& pool,
                                        std::span<IKrigEvaluator* const> included, std::int32_t mode,
                                        bool shuffle, std::int32_t currentIteration) {
  for (std::size_t e = 0; e < included.size(); ++e) {
    if (included[e] != nullptr) {
      for (const auto& p : pool.points) included[e]->evaluate(*p);
    }
    // Ordering sits inside the loop, so later evaluators still overwrite entries of the sorted
    // pool: with two at iteration 1, the first orders and the second then predicts again. A null
    // evaluator keeps its turn and orders by the entries already there.
    if (isOrderingEvaluator(e, included.size(), currentIteration)) order(pool, mode, shuffle);
  }
}

void CandidateOrdering::rankAndOrder(AbstractKrigTestPointSet& pool,
                                     std::span<IKrigEvaluator* const> included,
                                     std::span<const CVantorelRDSHistogram* const> histograms, bool shuffle,
                                     std::int32_t currentIteration) {
  for (std::size_t e = 0; e < included.size(); ++e) {
    const CVantorelRDSHistogram* h = e < histograms.size() ? histograms[e] : nullptr;
    const std::vector<double> fractions = h != nullptr ? h->getBinFraction() : std::vector<double>{};
    for (const auto& p : pool.points) {
      if (included[e] != nullptr) included[e]->evaluate(*p);
      double rank = kNaN;
      if (h != nullptr) {
        // A negative index would become a huge unsigned value here, fail the size test below and
        // leave the rank NaN.
        const auto bin = static_cast<std::size_t>(h->findBin(y(*p, 0)));
        if (bin < fractions.size()) rank = fractions[bin];
      }
      // Written on every pass, even without an evaluator, so a rank from an earlier histogram
      // never survives.
      p->rank = rank;
    }
    if (isOrderingEvaluator(e, included.size(), currentIteration))
      order(pool, kModeTargetDistribution, shuffle);
  }
}

}  // namespace vantorel
