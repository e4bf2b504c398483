// A duplicate bucket's index must answer exactly what a scan of the bucket in insertion order
// answers with Solution::isEqual, for every tolerance and value, NaN and infinities included,
// after removals and when the indexed variables leave the decision variables; its queries test
// one entry at a time or eight at a time (where the processor can), and both must answer so.
// Asked for any equal solution, it must answer one of the bucket's solutions the candidate
// isEqual, and none exactly when the scan finds none.
#include "solution/HashToSolutions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelContinuousVariable.h"
#include "model/ModelTestSupport.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using test::addTo;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class HashToSolutionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"x", "y", "z"}) {
      auto variable = addTo(def, std::make_shared<CVantorelContinuousVariable>(name, -5.0, 5.0));
      variable->varRange = 10.0;
    }
    def.buildVariableLists();
  }

  std::shared_ptr<Solution> solution(double x, double y, double z) {
    auto s = std::make_shared<Solution>(def);
    s->varValues = {x, y, z};
    return s;
  }

  // The first stored solution, in insertion order, that the candidate isEqual.
  std::shared_ptr<Solution> scan(const Solution& candidate, double tolerance) const {
    for (const auto& stored : bucket.m_solutions) {
      if (candidate.isEqual(*stored, tolerance)) return stored;
    }
    return nullptr;
  }

  // The bucket's answer, the same on both query paths; meanwhile the answer of any equal
  // solution on both paths is checked against it.
  std::shared_ptr<Solution> find(const Solution& candidate, double tolerance) {
    bucket.vectorQueries = false;
    const std::shared_ptr<Solution> oneAtATime =
        bucket.findEqual(candidate, tolerance, index, def.decVarsList);
    const std::shared_ptr<Solution> anyOneAtATime =
        bucket.findEqual(candidate, tolerance, index, def.decVarsList, DuplicateAnswer::Any);
    bucket.vectorQueries = HashToSolutions::vectorQueriesSupported();
    EXPECT_EQ(bucket.findEqual(candidate, tolerance, index, def.decVarsList), oneAtATime);
    const std::shared_ptr<Solution> anyVector =
        bucket.findEqual(candidate, tolerance, index, def.decVarsList, DuplicateAnswer::Any);
    for (const auto& any : {anyOneAtATime, anyVector}) expectAnyEqual(candidate, tolerance, any, oneAtATime);
    return oneAtATime;
  }

  // An answer of any equal solution: none exactly when the first is none, else a stored
  // solution the candidate isEqual.
  void expectAnyEqual(const Solution& candidate, double tolerance, const std::shared_ptr<Solution>& any,
                      const std::shared_ptr<Solution>& first) const {
    EXPECT_EQ(any == nullptr, first == nullptr);
    if (any == nullptr) return;
    EXPECT_TRUE(candidate.isEqual(*any, tolerance));
    EXPECT_NE(std::find(bucket.m_solutions.begin(), bucket.m_solutions.end(), any), bucket.m_solutions.end());
  }

  // Every candidate of the list at every tolerance answers as the scan.
  void expectSameAnswers(const std::vector<std::shared_ptr<Solution>>& candidates,
                         const std::vector<double>& tolerances) {
    for (const auto& candidate : candidates) {
      for (const double tolerance : tolerances) {
        SCOPED_TRACE(::testing::Message()
                     << "candidate " << candidate->varValues[0] << " " << candidate->varValues[1] << " "
                     << candidate->varValues[2] << " tolerance " << tolerance);
        EXPECT_EQ(find(*candidate, tolerance), scan(*candidate, tolerance));
      }
    }
  }

  VantorelDefinition def;
  HashToSolutions bucket;
  HashToSolutions::IndexVariables index{0, 1};
};

TEST_F(HashToSolutionsTest, IndexAnswersAsTheScanAtTheEdgesOfTheTolerance) {
  // Stored key values at and one step beyond the allowed difference 10 * 0.01 = 0.1 from 1.0,
  // at large and tiny magnitudes, NaN and infinities, in an order that is not sorted.
  const double allowed = 10.0 * 0.01;
  const std::vector<double> keys = {1.0 + allowed, std::nextafter(1.0 + allowed, kInf),
                                    1.0 - allowed, std::nextafter(1.0 - allowed, -kInf),
                                    1.0,           kNaN,
                                    kInf,          -kInf,
                                    1e300,         std::nextafter(1e300, kInf),
                                    5e-324,        -0.0,
                                    0.0,           1.05};
  for (const double key : keys) bucket.add(solution(key, 2.0, 3.0), index);
  for (const double key : keys) bucket.add(solution(key, 2.0 + 0.05, 3.0), index);
  bucket.add(solution(1.0, kNaN, 3.0), index);
  std::vector<std::shared_ptr<Solution>> candidates;
  for (const double key : {1.0, 1.0 + allowed, 1e300, 0.0, 5e-324, kInf, kNaN, -kInf, 1.02}) {
    for (const double second : {2.0, 2.06, 2.2, kNaN}) candidates.push_back(solution(key, second, 3.0));
  }
  expectSameAnswers(candidates, {0.01, 0.0, 1e-300, -0.01, 0.5, 1e308, kInf, kNaN});
}

TEST_F(HashToSolutionsTest, FloatFiltersLetThroughEveryPassingValueAtTheEdges) {
  // The queries test y and z as floats before the row: values at and one step beyond the
  // allowed difference, values that round to the same float as their neighbours or to the
  // largest float, to infinity, to a subnormal float or to zero, signed zeros, NaN and the
  // infinities, in both filter columns, against candidates among the same values. At an
  // allowance of 2 (tolerance 0.2), 1 + 2^-24 + 2^-52 passes against -1 + 2^-24 + 2^-53 (the
  // difference rounds to 2) while the sum of the candidate and the allowance rounds to
  // 1 + 2^-24, whose float is 1 where the value's is 1 + 2^-23: bounds without room beyond the
  // allowance would stop it (and the mirror case at the lower bound).
  const double largestFloat = static_cast<double>(std::numeric_limits<float>::max());
  const double allowed = 10.0 * 0.01;
  const std::vector<double> values = {2.0,
                                      2.0 + allowed,
                                      std::nextafter(2.0 + allowed, kInf),
                                      2.0 - allowed,
                                      std::nextafter(2.0 - allowed, -kInf),
                                      std::nextafter(2.0, kInf),
                                      2.0 + 0x1p-23,
                                      2.0 + 0x1p-22,
                                      1.0 + 0x1p-24 + 0x1p-52,
                                      -1.0 + 0x1p-24 + 0x1p-53,
                                      -1.0 - 0x1p-24 - 0x1p-52,
                                      1.0 - 0x1p-24 - 0x1p-53,
                                      largestFloat,
                                      std::nextafter(largestFloat, kInf),
                                      largestFloat * (1.0 + 0x1p-24),
                                      -largestFloat * (1.0 + 0x1p-24),
                                      1e39,
                                      1e-45,
                                      -1e-46,
                                      5e-324,
                                      -0.0,
                                      0.0,
                                      kNaN,
                                      kInf,
                                      -kInf};
  for (const double value : values) {
    bucket.add(solution(1.0, value, 3.0), index);
    bucket.add(solution(1.0, 2.0, value), index);
  }
  std::vector<std::shared_ptr<Solution>> candidates;
  for (const double value : values) {
    candidates.push_back(solution(1.0, value, 3.0));
    candidates.push_back(solution(1.0, 2.0, value));
    candidates.push_back(solution(1.0, value, value));
  }
  expectSameAnswers(candidates, {0.0, 1e-300, 1e-9, 0x1p-26, 0.01, 0.1, 0.2, 1e37, 1e308, kInf, kNaN, -0.01});
}

TEST_F(HashToSolutionsTest, FirstEqualSolutionInInsertionOrderWins) {
  auto later = solution(1.0, 2.0, 3.0);
  auto earlier = solution(1.05, 2.05, 3.05);  // larger key, added first
  bucket.add(earlier, index);
  bucket.add(later, index);
  auto nanKeyed = solution(kNaN, 2.0, 3.0);
  bucket.add(nanKeyed, index);
  // Far from the candidate: only so that the bucket is large enough to be indexed.
  for (int k = 0; k < 2; ++k) bucket.add(solution(-4.0, -4.0, -4.0), index);
  auto candidate = solution(1.0, 2.0, 3.0);
  EXPECT_EQ(find(*candidate, 0.01), earlier);
  EXPECT_EQ(find(*candidate, 0.0), later);
  bucket.remove(*later);
  EXPECT_EQ(find(*candidate, 0.0), nanKeyed);
  bucket.remove(*earlier);
  EXPECT_EQ(find(*candidate, 0.01), nanKeyed);
}

TEST_F(HashToSolutionsTest, SmallBucketsAnswerAsTheScanBeforeAndAfterIndexing) {
  // Queries after each addition and each removal while the bucket grows past the size at
  // which it is indexed and shrinks below it again.
  std::vector<std::shared_ptr<Solution>> stored;
  for (int k = 0; k < 8; ++k) stored.push_back(solution(k % 3 == 0 ? kNaN : 1.0 + 0.01 * k, 2.0, 3.0));
  std::vector<std::shared_ptr<Solution>> candidates;
  for (int k = 0; k < 8; ++k) candidates.push_back(solution(1.0 + 0.01 * k, 2.0, 3.0));
  for (std::size_t k = 0; k < stored.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "added " << k + 1);
    bucket.add(stored[k], index);
    expectSameAnswers(candidates, {0.0, 0.001, 0.01});
  }
  for (const int removed : {1, 4, 0, 7, 5, 2}) {
    SCOPED_TRACE(::testing::Message() << "removed " << removed);
    bucket.remove(*stored[static_cast<std::size_t>(removed)]);
    expectSameAnswers(candidates, {0.0, 0.001, 0.01});
  }
  bucket.add(stored[1], index);
  expectSameAnswers(candidates, {0.0, 0.001, 0.01});
  EXPECT_EQ(bucket.m_solutions.size(), 3u);
}

TEST_F(HashToSolutionsTest, RemovalKeepsThePositionsOfTheOthers) {
  std::vector<std::shared_ptr<Solution>> stored;
  for (int k = 0; k < 40; ++k) {
    const double key = k % 5 == 0 ? kNaN : 1.0 + 0.01 * (k % 7);
    stored.push_back(solution(key, 2.0 + 0.01 * (k % 3), 3.0));
    bucket.add(stored.back(), index);
  }
  std::vector<std::shared_ptr<Solution>> candidates;
  for (int k = 0; k < 8; ++k) candidates.push_back(solution(1.0 + 0.01 * k, 2.0 + 0.005 * k, 3.0));
  for (const int removed : {0, 5, 17, 39, 3, 20}) {
    SCOPED_TRACE(removed);
    bucket.remove(*stored[static_cast<std::size_t>(removed)]);
    bucket.remove(*stored[static_cast<std::size_t>(removed)]);  // absent now: nothing happens
    expectSameAnswers(candidates, {0.0, 0.001, 0.003, 0.01});
  }
  EXPECT_EQ(bucket.m_solutions.size(), 34u);
}

TEST_F(HashToSolutionsTest, ScansWhenTheIndexedVariablesAreNotAllTested) {
  for (int k = 0; k < 10; ++k) bucket.add(solution(1.0 + k, 2.0 + k, 3.0), index);
  // Without x among the decision variables a solution far off in x is still equal.
  def.decVarsList = {def.allVariables[1], def.allVariables[2]};
  auto candidate = solution(-4.0, 2.0, 3.0);
  EXPECT_EQ(find(*candidate, 0.0), bucket.m_solutions[0]);
  // Without y only the key narrows the search.
  def.decVarsList = {def.allVariables[0], def.allVariables[2]};
  auto offInY = solution(3.0, -4.0, 3.0);
  EXPECT_EQ(find(*offInY, 0.0), bucket.m_solutions[2]);
  // A candidate with fewer values than an id it would read is scanned (and the scan raises).
  def.decVarsList = def.allVariables;
  auto shortCandidate = std::make_shared<Solution>(def);
  shortCandidate->varValues = {1.0, 2.0};
  EXPECT_THROW(bucket.findEqual(*shortCandidate, 0.0, index, def.decVarsList), CVantorelException);
  EXPECT_THROW(bucket.findEqual(*shortCandidate, 0.0, index, def.decVarsList, DuplicateAnswer::Any),
               CVantorelException);
}

TEST_F(HashToSolutionsTest, LargeBucketAnswersAsTheScanThroughMergesAndRemovals) {
  // Values on a coarse grid, so that many stored solutions lie within the tolerance of a
  // candidate in every variable, some keys NaN; queries between additions and removals meet
  // the index at every stage of filling its sorted and recent parts.
  std::uint64_t state = 20261227;
  const auto gridValue = [&](bool mayBeNaN) {
    const std::uint64_t draw = test::nextSplitMix64(state) % 16;
    if (mayBeNaN && draw == 15) return kNaN;
    return 1.0 + 0.002 * static_cast<double>(draw % 10);
  };
  const auto drawSolution = [&] {
    const double x = gridValue(true);
    const double y = gridValue(true);
    return solution(x, y, gridValue(false));
  };
  std::vector<std::shared_ptr<Solution>> candidates;
  for (int k = 0; k < 40; ++k) candidates.push_back(drawSolution());
  std::vector<std::shared_ptr<Solution>> stored;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < 50; ++k) {
      stored.push_back(drawSolution());
      bucket.add(stored.back(), index);
    }
    for (int k = 0; k < 5; ++k) {
      const std::size_t at = test::nextSplitMix64(state) % stored.size();
      bucket.remove(*stored[at]);
      stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(at));
    }
    expectSameAnswers(candidates, {0.0, 0.0002, 0.0005, 0.001});
  }
  EXPECT_EQ(bucket.m_solutions.size(), 540u);
}

TEST_F(HashToSolutionsTest, ManyBucketsAnswerAsTheScanWithTiesAtTheEdgeAndReAdds) {
  // An allowed difference of exactly 1/8 (range 8, tolerance 2^-6) and values on a grid of
  // 1/8, so that many differences lie exactly at the allowance, with values one step beyond
  // it and NaN among them; solutions are removed and added again (at the end of the insertion
  // order) between the queries, in buckets of many sizes.
  for (const auto& variable : def.allVariables) variable->varRange = 8.0;
  const double tolerance = 0x1p-6;
  std::uint64_t state = 5051;
  const auto draw = [&](std::uint64_t count) { return test::nextSplitMix64(state) % count; };
  const auto value = [&] {
    const std::uint64_t at = draw(20);
    if (at == 19) return kNaN;
    const double onGrid = 0.125 * static_cast<double>(at % 6);
    return at >= 16 ? std::nextafter(onGrid, at == 16 ? -kInf : kInf) : onGrid;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    bucket = HashToSolutions();
    std::vector<std::shared_ptr<Solution>> stored;
    std::vector<std::shared_ptr<Solution>> removed;
    const std::uint64_t size = 1 + draw(160);
    for (std::uint64_t k = 0; k < size; ++k) {
      stored.push_back(solution(value(), value(), value()));
      bucket.add(stored.back(), index);
      if (draw(8) == 0) {
        const std::size_t at = draw(stored.size());
        bucket.remove(*stored[at]);
        removed.push_back(stored[at]);
        stored.erase(stored.begin() + static_cast<std::ptrdiff_t>(at));
      }
      if (!removed.empty() && draw(8) == 0) {
        stored.push_back(removed.back());
        bucket.add(removed.back(), index);
        removed.pop_back();
      }
    }
    ASSERT_EQ(bucket.m_solutions.size(), stored.size());
    std::vector<std::shared_ptr<Solution>> candidates;
    for (int k = 0; k < 12; ++k) candidates.push_back(solution(value(), value(), value()));
    expectSameAnswers(candidates, {tolerance, 0.0, 2.0 * tolerance});
  }
}

TEST_F(HashToSolutionsTest, OtherValueCountsThanTheFirstsAnswerAsTheScan) {
  // Only x and y are tested; the stored solutions hold three, four and two values.
  def.decVarsList = {def.allVariables[0], def.allVariables[1]};
  bucket.add(solution(1.0, 2.0, 3.0), index);
  auto longer = std::make_shared<Solution>(def);
  longer->varValues = {1.0, 2.0, 3.0, 4.0};
  auto shorter = std::make_shared<Solution>(def);
  shorter->varValues = {1.0, 2.01};
  bucket.add(longer, index);
  bucket.add(shorter, index);
  bucket.add(solution(-4.0, -4.0, -4.0), index);  // the fourth: the bucket is indexed
  std::vector<std::shared_ptr<Solution>> candidates;
  for (const double second : {2.0, 2.01, 2.2}) candidates.push_back(solution(1.0, second, 9.0));
  expectSameAnswers(candidates, {0.0, 0.001});
  EXPECT_EQ(find(*candidates[1], 0.0), shorter);
  // z is read now, which the shorter solution lacks: the bucket is scanned, and the scan raises
  // when it reaches the shorter solution.
  def.decVarsList = def.allVariables;
  EXPECT_EQ(find(*solution(1.0, 2.0, 3.0), 0.0), bucket.m_solutions[0]);
  EXPECT_THROW(bucket.findEqual(*solution(1.0, 2.01, 3.0), 0.0, index, def.decVarsList), CVantorelException);
  EXPECT_THROW(bucket.findEqual(*solution(1.0, 2.01, 3.0), 0.0, index, def.decVarsList, DuplicateAnswer::Any),
               CVantorelException);
}

TEST_F(HashToSolutionsTest, RowsOfEveryWidthAnswerAsTheScanOnBothPaths) {
  // Rows of 1 to 18 values (the row test unrolls rows of up to 16 and loops over longer ones;
  // the filter columns cover every value of the short rows and some of the long ones), values on
  // a coarse grid with NaN, infinities, -0.0 and steps of the float filters' rounding, variables
  // whose allowed difference is infinite or NaN, a decision variable listed twice and values no
  // decision variable reads; windows of every length, so that the tests of the last few entries
  // run.
  std::uint64_t state = 8128;
  const auto draw = [&](std::uint64_t count) { return test::nextSplitMix64(state) % count; };
  const auto gridValue = [&] {
    const std::uint64_t at = draw(28);
    if (at == 27) return kNaN;
    if (at == 26) return draw(2) == 0 ? kInf : -kInf;
    if (at == 25) return -0.0;
    // Steps of the float filters' rounding near 0.006, and exactly an allowed difference of
    // 0.0035 (at an allowance of 1) away from 0.003.
    if (at >= 22) return 0.006 + 0x1p-32 * static_cast<double>(draw(5)) - 0x1p-33;
    if (at == 21) return 0.003 + 0.0035;
    return 0.003 * static_cast<double>(at % 6);
  };
  for (std::size_t width = 1; width <= 18; ++width) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    VantorelDefinition wide;
    for (std::size_t k = 0; k < width; ++k) {
      auto variable =
          addTo(wide, std::make_shared<CVantorelContinuousVariable>("v" + std::to_string(k), -1.0, 1.0));
      variable->varRange = k == 5 ? kInf : k == 7 ? kNaN : 1.0 + 0.1 * static_cast<double>(k % 3);
    }
    wide.buildVariableLists();
    if (width > 3) {
      // The third variable twice, the last not at all.
      wide.decVarsList.push_back(wide.decVarsList[2]);
      wide.decVarsList.erase(wide.decVarsList.begin() + static_cast<std::ptrdiff_t>(width - 1));
    }
    const auto drawSolution = [&] {
      auto s = std::make_shared<Solution>(wide);
      s->varValues.resize(width);
      for (double& value : s->varValues) value = gridValue();
      return s;
    };
    HashToSolutions wideBucket;
    const HashToSolutions::IndexVariables wideIndex{0, width > 1 ? 1 : -1};
    std::vector<std::shared_ptr<Solution>> candidates;
    for (int k = 0; k < 30; ++k) candidates.push_back(drawSolution());
    for (int round = 0; round < 6; ++round) {
      for (std::uint64_t k = 0, count = 10 + draw(40); k < count; ++k)
        wideBucket.add(drawSolution(), wideIndex);
      for (const auto& candidate : candidates) {
        for (const double tolerance : {0.0, 1e-9, 0.001, 0.0035, 0.01}) {
          std::shared_ptr<Solution> expected;
          for (const auto& stored : wideBucket.m_solutions) {
            if (candidate->isEqual(*stored, tolerance)) {
              expected = stored;
              break;
            }
          }
          for (const bool vector : {false, true}) {
            wideBucket.vectorQueries = vector && HashToSolutions::vectorQueriesSupported();
            EXPECT_EQ(wideBucket.findEqual(*candidate, tolerance, wideIndex, wide.decVarsList), expected)
                << "round " << round << " tolerance " << tolerance << " four at a time " << vector;
            const std::shared_ptr<Solution> any = wideBucket.findEqual(
                *candidate, tolerance, wideIndex, wide.decVarsList, DuplicateAnswer::Any);
            EXPECT_EQ(any == nullptr, expected == nullptr) << "round " << round << " tolerance " << tolerance;
            if (any != nullptr) {
              EXPECT_TRUE(candidate->isEqual(*any, tolerance));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vantorel
