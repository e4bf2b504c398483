// The pick-N and selection repairs: the value order of the candidate's values (checked
// against tools/gen_value_order_reference.py), the cumulative switching on of zero-one
// variables, the dependency groups and the first-call check of the selection repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/ModelTestSupport.h"
#include "search/MapToFeasibleData.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;
using test::expectEngineError;
using test::setValues;

// One line of value_order.txt, its five fields separated by '|' in this order: name, seed before
// the call, the variable values, the expected index order, seed after the call.
struct OrderCase {
  std::string name;
  std::int32_t seed = 0;
  std::vector<double> values;
  std::vector<std::int32_t> order;
  std::int32_t seedAfter = 0;
};

// Blank lines and lines starting with '#' are skipped, and a line that does not split into exactly
// five fields is dropped without a message. A missing file makes the first getline fail and gives
// an empty vector. Callers therefore have to check the number of cases or the presence of a name
// themselves.
std::vector<OrderCase> readOrderCases() {
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/mapping/value_order.txt");
  std::vector<OrderCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '|')) fields.push_back(field);
    if (fields.size() != 5) continue;
    OrderCase c;
    // Reading with >> rather than taking the field as it stands strips the blanks around the name,
    // so that it can be compared with plain literals later.
    std::stringstream(fields[0]) >> c.name;
    std::stringstream(fields[1]) >> c.seed;
    std::stringstream values(fields[2]);
    // The loop ends when no further number can be read, so the length of the list in the file sets
    // the number of variables in the test.
    for (double v; values >> v;) c.values.push_back(v);
    std::stringstream order(fields[3]);
    for (std::int32_t k; order >> k;) c.order.push_back(k);
    std::stringstream(fields[4]) >> c.seedAfter;
    cases.push_back(std::move(c));
  }
  return cases;
}

TEST(MapToFeasibleData, DefinitionStartsWithSeedAndNoArrays) {
  VantorelDefinition definition;
  ASSERT_NE(definition.solutionMappingData, nullptr);
  EXPECT_EQ(definition.solutionMappingData->mapRandomSeed, 38904);
  EXPECT_FALSE(definition.solutionMappingData->mapIndices.has_value());
}

TEST(ValueOrder, MatchesTheIndependentTranscription) {
  const std::vector<OrderCase> cases = readOrderCases();
  // Guards the loop below: with an unreadable or malformed reference file there would be fewer
  // cases, and an empty list would pass without comparing anything.
  ASSERT_EQ(cases.size(), 7u);
  for (const OrderCase& c : cases) {
    VantorelDefinition definition;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      addTo(definition, std::make_shared<CVantorelContinuousVariable>("v", -10.0, 10.0));
    }
    // The order depends on the seed as well as on the values, so the seed of the reference case
    // has to be in place before the call. The call then leaves its own successor in the same
    // field, which is compared with seedAfter.
    definition.solutionMappingData->mapRandomSeed = c.seed;
    Solution solution(definition);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      solution.setVariableValue(static_cast<std::int32_t>(i), c.values[i]);
    solution.orderMapIndicesByValue();
    EXPECT_EQ(*definition.solutionMappingData->mapIndices, c.order) << c.name;
    EXPECT_EQ(definition.solutionMappingData->mapRandomSeed, c.seedAfter) << c.name;
  }
}

// The seed is not set here. It starts at the definition's 38904 and has to move on by one per
// call, 38904 to 38905 to 38906, while the values with their tied pair of 0.5 stay the same. Each
// reference case must therefore begin with the seed the previous call left behind.
TEST(ValueOrder, SuccessiveCallsUseSuccessiveSeeds) {
  VantorelDefinition definition;
  for (int i = 0; i < 4; ++i) addTo(definition, std::make_shared<CVantorelContinuousVariable>("v", 0.0, 1.0));
  Solution solution(definition);
  setValues(solution, {0.9, 0.5, 0.5, 0.1});
  const std::vector<OrderCase> cases = readOrderCases();
  for (const std::string name : {"edge_first_call", "edge_second_call"}) {
    const auto found =
        std::find_if(cases.begin(), cases.end(), [&](const OrderCase& c) { return c.name == name; });
    // A missing name has to stop the test here, since found is dereferenced on the next lines.
    ASSERT_NE(found, cases.end());
    EXPECT_EQ(definition.solutionMappingData->mapRandomSeed, found->seed);
    solution.orderMapIndicesByValue();
    EXPECT_EQ(*definition.solutionMappingData->mapIndices, found->order) << name;
  }
  EXPECT_EQ(definition.solutionMappingData->mapRandomSeed, 38906);
}

// Four zero-one variables and a continuous one outside every row.
class PickNTest : public ::testing::Test {
 protected:
  // The variables are added in the order b[0] to b[3], then c, so the value lists of the tests
  // hold the four zero-one values first and c at index 4.
  void SetUp() override {
    for (int i = 0; i < 4; ++i)
      b.push_back(addTo(definition, std::make_shared<CVantorelBinaryVariable>("b")));
    c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 1.0));
  }

  // The candidate's values after the repair, which must succeed.
  std::vector<double> repaired(const std::vector<double>& values, bool (Solution::*repair)()) {
    // A new candidate is made for each call, but the definition and its mapping data are shared,
    // so state such as the seed carries over between the cases of one test. The check of the
    // result is not fatal: after a failed repair the values are still returned and compared.
    Solution solution(definition);
    for (std::size_t i = 0; i < values.size(); ++i)
      solution.setVariableValue(static_cast<std::int32_t>(i), values[i]);
    EXPECT_TRUE((solution.*repair)());
    return solution.varValues;
  }

  VantorelDefinition definition;
  std::vector<std::shared_ptr<CVantorelVariable>> b;
  std::shared_ptr<CVantorelVariable> c;
};

TEST_F(PickNTest, SumOfTwoTakesTheFirstTwoOfTheValueOrder) {
  addRow<CVantorelEQConstraint>(definition, {{b[0], 1.0}, {b[1], 1.0}, {b[2], 1.0}, {b[3], 1.0}}, 2.0);
  struct Case {
    std::vector<double> values;
    std::vector<double> expected;
  };
  // In the first case the falling order of the values is b[1], b[3], b[2], b[0]. One variable on
  // gives a row sum of 1, two give 2, which meets the equality, so 0.9 and 0.7 become 1 and the
  // rest 0. In the third case 0.4 and 0.3 are switched on although they lie below a half: pick-N
  // has no such threshold.
  const Case cases[] = {{{0.2, 0.9, 0.4, 0.7, 0.25}, {0, 1, 0, 1, 0.25}},
                        {{1.0, 0.0, 0.6, 0.3, 0.5}, {1, 0, 1, 0, 0.5}},
                        {{0.1, 0.2, 0.3, 0.4, 0.0}, {0, 0, 1, 1, 0.0}}};
  for (const Case& k : cases) EXPECT_EQ(repaired(k.values, &Solution::mapToFeasibleWithMpickN), k.expected);
}

TEST_F(PickNTest, WithoutAValidPrefixFailsAndLeavesTheCandidate) {
  // Needs c at 1 besides two variables on; pick-N never moves c.
  addRow<CVantorelGEConstraint>(definition, {{b[0], 1.0}, {b[1], 1.0}, {c, 1.0}}, 3.0);
  Solution solution(definition);
  // With c at 0 the row reaches at most 2 of the 3 it needs, however many zero-one variables are
  // on.
  setValues(solution, {0.7, 0.6, 0.2, 0.1, 0.0});
  const std::vector<double> before = solution.varValues;
  EXPECT_FALSE(solution.mapToFeasibleWithMpickN());
  EXPECT_EQ(solution.varValues, before);
}

TEST_F(PickNTest, SelectionKeepsBelowHalfOffAndTriesHalf) {
  // b[3] is left out of the row, so switching it on cannot break anything.
  addRow<CVantorelLEConstraint>(definition, {{b[0], 1.0}, {b[1], 1.0}, {b[2], 1.0}}, 1.0);
  struct Case {
    std::vector<double> values;
    std::vector<double> expected;
  };
  // 0.49 is never tried; 0.5 is; a variable whose switching on breaks the row goes back off.
  const Case cases[] = {{{0.49, 0.5, 0.0, 0.0, 0.3}, {0, 1, 0, 0, 0.3}},
                        {{0.49, 0.2, 0.0, 0.0, 0.3}, {0, 0, 0, 0, 0.3}},
                        {{0.8, 0.6, 0.9, 0.7, 0.3}, {0, 0, 1, 1, 0.3}}};
  // The last case runs in the order 0.9, 0.8, 0.7, 0.6. b[2] brings the row to its limit of 1,
  // b[0] would make it 2 and goes back off, b[3] is outside the row and stays on, and b[1] fails
  // as b[0] did.
  for (const Case& k : cases)
    EXPECT_EQ(repaired(k.values, &Solution::mapToFeasibleWithSelection), k.expected);
}

TEST_F(PickNTest, SelectionAllOffInfeasibleRaisesOnTheFirstCallOnly) {
  addRow<CVantorelGEConstraint>(definition, {{b[0], 1.0}, {b[1], 1.0}}, 1.0);
  struct Case {
    std::int32_t before;
    std::int32_t after;
  };
  const Case cases[] = {{0, 12}, {1, 12}, {8, 8}};
  // Every case needs a definition and a solution of its own, because the check under test depends
  // on whether the repair has been called before. With both variables off the row has 0 of the 1
  // it needs. A termination reason of 0 or 1 is replaced by 12, while 8 is kept.
  for (const Case& k : cases) {
    VantorelDefinition fresh;
    auto x = addTo(fresh, std::make_shared<CVantorelBinaryVariable>("x"));
    auto y = addTo(fresh, std::make_shared<CVantorelBinaryVariable>("y"));
    addRow<CVantorelGEConstraint>(fresh, {{x, 1.0}, {y, 1.0}}, 1.0);
    fresh.terminationReason = k.before;
    Solution solution(fresh);
    setValues(solution, {0.9, 0.2});
    expectEngineError([&] { solution.mapToFeasibleWithSelection(); }, -1201, "Constraints are infeasible.");
    EXPECT_EQ(fresh.terminationReason, k.after);
    // The same solution is repaired again with nothing reset. This time the all-off state raises
    // no error, and x at 0.9 is switched on and meets the row alone.
    ASSERT_TRUE(solution.mapToFeasibleWithSelection());
    EXPECT_EQ(solution.varValues, (std::vector<double>{1.0, 0.0}));
  }
}

// A key k tied to members m1, m2 by k - m1 - m2 <= 0 (class 12).
class SelectionDependencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of adding gives k, m1 and m2 the indices 0, 1 and 2, which the dependency groups
    // and the mapReset flags are compared by.
    k = addTo(definition, std::make_shared<CVantorelBinaryVariable>("k"));
    m1 = addTo(definition, std::make_shared<CVantorelBinaryVariable>("m1"));
    m2 = addTo(definition, std::make_shared<CVantorelBinaryVariable>("m2"));
    tie = addRow<CVantorelLEConstraint>(definition, {{k, 1.0}, {m1, -1.0}, {m2, -1.0}}, 0.0);
    tie->classification = 12;
  }

  std::vector<double> mapped(std::initializer_list<double> values) {
    Solution solution(definition);
    setValues(solution, values);
    EXPECT_TRUE(solution.mapToFeasibleWithSelection());
    return solution.varValues;
  }

  VantorelDefinition definition;
  std::shared_ptr<CVantorelVariable> k, m1, m2;
  std::shared_ptr<CVantorelLEConstraint> tie;
};

// k alone makes the row 1 > 0, so a member has to come with it. In the first call m2 at 0.4 beats
// m1 at 0.3, and both lie below the half they would need to be tried by themselves. With 0.4 twice
// the member listed first, m1, is taken.
TEST_F(SelectionDependencyTest, KeySwitchesOnTheLargestMemberFirstOnTies) {
  EXPECT_EQ(mapped({0.9, 0.3, 0.4}), (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(mapped({0.9, 0.4, 0.4}), (std::vector<double>{1, 1, 0}));
  // A member already on satisfies the group.
  EXPECT_EQ(mapped({0.8, 0.2, 0.9}), (std::vector<double>{1, 0, 1}));
  // There is one entry per variable. The entry of k holds a single group with the indices of m1
  // and m2; a member is no key itself, so its entry is empty.
  const auto& groups = definition.solutionMappingData->mapDependencies;
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (std::vector<std::vector<std::int32_t>>{{1, 2}}));
  EXPECT_TRUE(groups[1].empty());
}

// Whichever member joins k, one of the two added rows then sums to 2 against a limit of 1. The key
// cannot stay on, and the member switched on for its sake must go off with it, or the result would
// be {0, 0, 1}.
TEST_F(SelectionDependencyTest, FailedKeyUndoesTheMembersItSwitchedOn) {
  addRow<CVantorelLEConstraint>(definition, {{k, 1.0}, {m2, 1.0}}, 1.0);
  addRow<CVantorelLEConstraint>(definition, {{k, 1.0}, {m1, 1.0}}, 1.0);
  EXPECT_EQ(mapped({0.9, 0.3, 0.4}), (std::vector<double>{0, 0, 0}));
  // The marks of the members to be undone have to be cleared again, as they live in the shared
  // mapping data and not in the solution.
  EXPECT_EQ(definition.solutionMappingData->mapReset, (std::vector<bool>{false, false, false}));
}

TEST_F(SelectionDependencyTest, GreaterOrEqualRowNeedsNoMember) {
  // The row from SetUp has to go, because it would still demand a member for k. In the new row k
  // alone gives 1 >= 0, so the same classification on the other kind of row brings no member in.
  definition.currentConstraints.clear();
  auto ge = addRow<CVantorelGEConstraint>(definition, {{k, 1.0}, {m1, -1.0}, {m2, -1.0}}, 0.0);
  ge->classification = 12;
  EXPECT_EQ(mapped({0.9, 0.3, 0.4}), (std::vector<double>{1, 0, 0}));
}

}  // namespace
}  // namespace vantorel
