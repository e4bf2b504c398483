// The tabu repair: the most violated row, the value scans and their tie and stop rules, the
// moves and sweeps, and the hand-over to the LP projection.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "model/ModelTestSupport.h"
#include "search/NumberEngine.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;
using test::installMapper;
using test::setValues;

TEST(TabuRepair, MostViolatedRowByKindFirstOnTies) {
  VantorelDefinition definition;
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  Solution none(definition);
  // Without rows nothing can be violated, and the result is a null row with -1 in both numbers. A
  // caller can tell this from a found row by the null pointer.
  const Solution::InfeasConstInfo empty = none.getMostInfeasibleConstInfo(none);
  EXPECT_EQ(empty.constraint, nullptr);
  EXPECT_EQ(empty.distFromFeas, -1.0);
  EXPECT_EQ(empty.solutionRhs, -1.0);

  auto le = addRow<CVantorelLEConstraint>(definition, {{x, 1.0}}, 4.0);
  auto ge = addRow<CVantorelGEConstraint>(definition, {{x, 1.0}}, 6.0);
  auto eq = addRow<CVantorelEQConstraint>(definition, {{x, 2.0}}, 9.0);
  struct Expect {
    double x;
    std::shared_ptr<CVantorelConstraint> row;
    double distance;
    double lhs;
  };
  // The rows ask for x <= 4, x >= 6 and 2x = 9. At x = 8 the distances are 4, 0 and |16 - 9| = 7,
  // so the equality wins; at 4.5 they are 0.5, 1.5 and 0. The last field is the left-hand value of
  // the winning row, hence 16 and not 8 for the equality. The distances are compared exactly,
  // which is why one is written as a subtraction.
  const Expect expects[] = {{5.0, le, 1.0, 5.0},  // 1, 1, 1: the first wins ties
                            {8.0, eq, 7.0, 16.0},
                            {4.5, ge, 1.5, 4.5},
                            {4.000005, ge, 6.0 - 4.000005, 4.000005}};
  for (const Expect& e : expects) {
    Solution solution(definition);
    solution.setVariableValue(0, e.x);
    const Solution::InfeasConstInfo info = solution.getMostInfeasibleConstInfo(solution);
    EXPECT_EQ(info.constraint, e.row) << e.x;
    EXPECT_EQ(info.distFromFeas, e.distance) << e.x;
    EXPECT_EQ(info.solutionRhs, e.lhs) << e.x;
  }
}

TEST(TabuRepair, WithCanMIPIsTheProjectionWithoutADrawOfItsOwn) {
  // Both definitions are built by the same steps, so their number engines and mappers start alike
  // and a later difference can come from the two repair calls alone.
  auto build = [](VantorelDefinition& definition) {
    auto x = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 1.0));
    auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    addRow<CVantorelLEConstraint>(definition, {{x, 1.0}, {y, 1.0}}, 4.5);
    installMapper(definition);
  };
  VantorelDefinition viaTabu;
  VantorelDefinition direct;
  build(viaTabu);
  build(direct);
  ASSERT_TRUE(viaTabu.isCanMIP);
  viaTabu.useTabuMapping = true;
  Solution a(viaTabu);
  Solution b(direct);
  // The start breaks the row, 6 + 3 = 9 against 4.5, so the repair has to change values.
  setValues(a, {6.0, 3.0});
  setValues(b, {6.0, 3.0});
  const bool tabu = a.mapToFeasibleWithTabu(0.01);
  const bool mip = b.mapToFeasibleWithMIP(0.01);
  EXPECT_TRUE(mip);
  EXPECT_EQ(tabu, mip);
  EXPECT_EQ(a.varValues, b.varValues);
  // Equal states mean that the tabu entry drew nothing beyond what the projection draws. The next
  // check shows that the direct call did leave a state different from that of a new engine, so the
  // equality is not one of two untouched engines.
  EXPECT_EQ(viaTabu.numberEngine.getState(), direct.numberEngine.getState());
  EXPECT_NE(direct.numberEngine.getState(), NumberEngine(13171191).getState());
}

// Repairs that run the local search (isCanMIP off).
class TabuSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { definition.isCanMIP = false; }

  // Tests that run the repair call this after their last variable and row, so that the lists are
  // built from the complete model.
  void prepare() { definition.buildVariableLists(); }

  VantorelDefinition definition;
};

TEST_F(TabuSearchTest, ZeroOneVariableFlipsAndSucceedsAtOnce) {
  auto b = addTo(definition, std::make_shared<CVantorelBinaryVariable>("b"));
  auto c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 1.0));
  addRow<CVantorelLEConstraint>(definition, {{b, 1.0}, {c, 1.0}}, 0.5);
  prepare();
  // Taken after the model is complete and before the repair, so any draw in between belongs to the
  // repair.
  const auto state = definition.numberEngine.getState();
  Solution solution(definition);
  // The row starts at 1.25 against 0.5. Flipping b to 0 leaves 0.25, which meets it, and c is not
  // touched.
  setValues(solution, {1.0, 0.25});
  ASSERT_TRUE(solution.mapToFeasibleWithTabu(0.01));
  EXPECT_EQ(solution.varValues, (std::vector<double>{0.0, 0.25}));
  // Success at the first move: no move was recorded, so nothing was drawn.
  EXPECT_EQ(definition.numberEngine.getState(), state);
}

TEST(TabuScan, FirstMoveByKindAndRow) {
  using Build = std::function<void(VantorelDefinition&)>;
  // The model is given as a function because each case is built into a definition of its own; the
  // variables and rows of one case must not reach the next.
  struct Case {
    const char* what;
    Build build;
    std::vector<double> values;
    std::vector<double> expected;
  };
  const Case cases[] = {
      // 0 meets the row at the first try and the scan stops there, before the nearer 2 and 4.
      {"grid from the lower bound",
       [](VantorelDefinition& d) {
         auto x = addTo(d, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 2.0));
         addRow<CVantorelLEConstraint>(d, {{x, 1.0}}, 5.0);
       },
       {6.0},
       {0.0}},
      // An equality keeps the scan going: 0, 2 and 4 leave 4, 2 and 0 of violation; 4 succeeds.
      {"equality scans on",
       [](VantorelDefinition& d) {
         auto x = addTo(d, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 2.0));
         auto y = addTo(d, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
         addRow<CVantorelEQConstraint>(d, {{x, 1.0}, {y, 1.0}}, 5.0);
       },
       {6.0, 1.0},
       {4.0, 1.0}},
      // 4 is tried first; it leaves 0.5 and the scan stops; a sweep later 3 meets the row.
      {"enumeration from the next lower value",
       [](VantorelDefinition& d) {
         auto e =
             std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 4.0, 9.0});
         // This variable goes in through addVariable and not through the addTo helper, so its
         // index is set by hand. It has to match position 0, where the start value is written
         // below.
         e->id = 0;
         d.addVariable(e);  // bounds 1 and 9, the gaps between the values excluded
         addRow<CVantorelLEConstraint>(d, {{e, 1.0}}, 3.5);
       },
       {9.0},
       {3.0}},
  };
  for (const Case& c : cases) {
    VantorelDefinition definition;
    // These cases do not use the fixture, so the flag is cleared here; with it on, the call would
    // go to the projection and not to the scans.
    definition.isCanMIP = false;
    c.build(definition);
    definition.buildVariableLists();
    Solution solution(definition);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      solution.setVariableValue(static_cast<std::int32_t>(i), c.values[i]);
    ASSERT_TRUE(solution.mapToFeasibleWithTabu(0.01)) << c.what;
    EXPECT_EQ(solution.varValues, c.expected) << c.what;
  }
}

TEST_F(TabuSearchTest, TiesGoToTheNearerValue) {
  auto x = addTo(definition, std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 10.0, 2.0));
  auto y = addTo(definition, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
  // This row has room for every x up to 10, so the only violation comes from y, 5 against 0, and
  // moving x cannot change it.
  addRow<CVantorelLEConstraint>(definition, {{x, 1.0}}, 100.0);
  addRow<CVantorelLEConstraint>(definition, {{y, 1.0}}, 0.0);
  prepare();
  Solution solution(definition);
  setValues(solution, {6.0, 5.0});
  // The values are tried on this second solution, which must start with the same values as the
  // first, y = 5 included, for the violation to come out as 5.
  Solution trial(definition);
  trial.copyValuesFrom(solution);
  Solution::BestInfo best;
  Solution::InfeasConstInfo out;
  struct Step {
    double value;
    double threshold;
    bool tried;
    double bestValue;
  };
  // Every x leaves the y row violated by 5: equal distances keep the value nearest to 6.
  const Step steps[] = {{0.0, -1.0, true, 0.0},       {2.0, -1.0, true, 2.0}, {10.0, -1.0, true, 2.0},
                        {6.000001, -1.0, false, 2.0}, {4.0, 5.0, true, 2.0},  {4.0, -1.0, true, 4.0}};
  for (const Step& s : steps) {
    EXPECT_EQ(solution.updateBestInfo(s.value, 6.0, s.threshold, best, *x, out, trial), s.tried) << s.value;
    EXPECT_EQ(best.bestVarValue, s.bestValue) << s.value;
    EXPECT_EQ(best.distFromInfeas, 5.0) << s.value;
  }
  // A new record holds no value at all. NaN is unequal even to itself, so this has to be asked
  // with isnan.
  EXPECT_TRUE(std::isnan(Solution::BestInfo().bestVarValue));
}

// The row is violated, 7 against 2, but its one variable is continuous and the local search has no
// value to scan for it. The failure is reported by the return value, and the candidate keeps its
// 7.
TEST_F(TabuSearchTest, ContinuousOnlyRowFailsUnchanged) {
  auto c = addTo(definition, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 10.0));
  addRow<CVantorelLEConstraint>(definition, {{c, 1.0}}, 2.0);
  prepare();
  Solution solution(definition);
  solution.setVariableValue(0, 7.0);
  EXPECT_FALSE(solution.mapToFeasibleWithTabu(0.01));
  EXPECT_EQ(solution.varValues[0], 7.0);
}

TEST_F(TabuSearchTest, SetTabuDrawsOnceAndKeepsTheMove) {
  auto x = addTo(definition, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  // The second engine starts from the same state and is moved on by one draw. Equal states after
  // setTabu therefore mean exactly one draw, where a check for mere change would also accept two.
  NumberEngine expected(definition.numberEngine.getState());
  expected.getNextDouble();
  Solution solution(definition);
  const Solution::Tabu move = solution.setTabu(0.75, x, 3);
  EXPECT_EQ(move.Var, x);
  EXPECT_EQ(move.Val, 0.75);
  EXPECT_EQ(definition.numberEngine.getState(), expected.getState());
}

}  // namespace
}  // namespace vantorel
