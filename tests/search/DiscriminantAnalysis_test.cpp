// Discriminant analysis with the real solver: the selection of the good and bad groups, the
// separation LP, the temporary constraints it leaves in the definition, their removal when
// they cut off the best solution or make the model infeasible, and the models it leaves alone.
#include "search/DiscriminantAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lp/LpResultCode.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "search/SolutionFactory.h"
#include "search/StepModel.h"
#include "solution/EvaluatedSet.h"
#include "solution/EvaluatedSolutionManager.h"

namespace vantorel {
namespace {

using Solutions = std::vector<std::shared_ptr<Solution>>;
using Row = std::vector<double>;

// A factory that only holds the evaluated set.
class PassiveFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// x and y on [0, 10] and the caller's minimised objective "cost"; start() completes the
// set-up (stores, factory, linear constraints, running code 1) once the model is complete.
class DiscriminantRun {
 public:
  DiscriminantRun() {
    x = model.continuous("x", 0.0, 10.0);
    y = model.continuous("y", 0.0, 10.0);
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
  }

  VantorelDefinition& def() { return model.def; }

  void start() {
    def().objective = cost;
    model.finish();
    def().queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def());
    def().solutionFactory = std::make_shared<PassiveFactory>(def());
    def().initializeLinearConstraints();
    def().terminationReason = 1;
  }

  // An evaluated solution with those values and that cost, filed in the store and the set.
  std::shared_ptr<Solution> evaluate(const std::vector<double>& values, double objective,
                                     std::int32_t iteration) {
    auto s = unfiled(values);
    s->iteration = iteration;
    s->setObjectiveValue(*cost, objective);
    s->isEvaluated = true;
    def().queueEvaluated->addSolution(s);
    def().solutionFactory->evaluatedSet->addSolution(s);
    return s;
  }

  // A solution with those values that is filed nowhere.
  std::shared_ptr<Solution> unfiled(const std::vector<double>& values) {
    auto s = model.solution(values);
    s->calculateHashValue();
    return s;
  }

  // Ten solutions, cost 1 to 10: the five cheapest near the origin, the five dearest near
  // (8, 8); every further variable holds `rest`.
  Solutions evaluateTenSeparable(const std::vector<double>& rest = {}) {
    Solutions all;
    for (std::int32_t i = 1; i <= 10; ++i) {
      const double shift = 0.5 * (i <= 5 ? i : i - 5);
      std::vector<double> at = i <= 5 ? std::vector<double>{shift, 1.0 + 0.25 * shift}
                                      : std::vector<double>{6.0 + shift, 8.0 - 0.25 * shift};
      for (const double v : rest) at.push_back(v);
      all.push_back(evaluate(at, static_cast<double>(i), i));
    }
    return all;
  }

  std::vector<std::shared_ptr<CVantorelConstraint>> temporaries() {
    std::vector<std::shared_ptr<CVantorelConstraint>> found;
    for (const auto& c : def().currentConstraints)
      if (c->isTemporary) found.push_back(c);
    return found;
  }

  struct Bounds {
    double lowerX, upperX, lowerY, upperY;
    bool operator==(const Bounds&) const = default;
  };
  Bounds bounds() const { return {x->lowerBound, x->upperBound, y->lowerBound, y->upperBound}; }

  test::StepModel model;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

// Row i of the solver's problem, columns 0 .. n (0 unused but for the objective row).
Row rowOf(const Dorvat& lp, int i) {
  Row row;
  for (int j = 1; j <= lp.m_NumberOfVariables; ++j) row.push_back(lp.m_ConstraintCoefficient[i][j]);
  return row;
}

struct SelectionCase {
  const char* name;
  std::int32_t evaluated;
  std::int32_t good;
  std::int32_t bad;
  std::int32_t firstGood, lastGood;
  std::int32_t firstBad, lastBad;
};

TEST(DiscriminantAnalysis, SelectionTakesTheBestAndTheWorstOfTheFirst200) {
  // Solution i costs i, so position p in the evaluated set holds the solution of cost p.
  const SelectionCase cases[] = {
      {"10 solutions, 50 and 50", 10, 50, 50, 1, 5, 6, 10},
      {"300 solutions: only the first 200 count", 300, 50, 50, 1, 100, 101, 200},
      {"7 solutions: 3.5 truncated", 7, 50, 50, 1, 3, 5, 7},
      {"DA_GOOD 0", 10, 0, 50, 1, 0, 6, 10},
      {"70 and 70 overlap", 10, 70, 70, 1, 7, 4, 10},
      {"a percentage past the set adds nothing", 10, 500, 0, 1, 10, 11, 10},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DiscriminantRun run;
    run.start();
    run.def().searchParams->DA_GOOD = c.good;
    run.def().searchParams->DA_BAD = c.bad;
    for (std::int32_t i = 1; i <= c.evaluated; ++i)
      run.evaluate({static_cast<double>(i % 10), static_cast<double>(i % 7)}, static_cast<double>(i), i);
    DiscriminantAnalysis da(run.def(), nullptr);
    da.selectSolutions();
    ASSERT_TRUE(da.goodSolutions.has_value());
    auto costs = [&](const Solutions& list) {
      std::vector<std::int32_t> out;
      for (const auto& s : list) out.push_back(s->iteration);
      return out;
    };
    auto range = [](std::int32_t first, std::int32_t last) {
      std::vector<std::int32_t> out;
      for (std::int32_t p = first; p <= last; ++p) out.push_back(p);
      return out;
    };
    EXPECT_EQ(costs(*da.goodSolutions), range(c.firstGood, c.lastGood));
    EXPECT_EQ(costs(da.badSolutions), range(c.firstBad, c.lastBad));
  }
}

TEST(DiscriminantAnalysis, LaterPassDropsTheBadSolutionsEveryConstraintExcludes) {
  DiscriminantRun run;
  run.start();
  DiscriminantAnalysis da(run.def(), nullptr);
  auto first = std::make_shared<CVantorelLEConstraint>(5.0);
  first->AddVariable(run.x, 1.0);
  auto second = std::make_shared<CVantorelLEConstraint>(3.0);
  second->AddVariable(run.y, 1.0);
  auto excludedByBoth = run.unfiled({5.00002, 3.00002});
  auto withinTolerance = run.unfiled({5.000005, 9.0});
  auto onlyFirstHolds = run.unfiled({1.0, 9.0});
  auto notANumber = run.unfiled({std::nan(""), std::nan("")});
  da.goodSolutions = Solutions{onlyFirstHolds};
  da.badSolutions = {excludedByBoth, withinTolerance, onlyFirstHolds, notANumber};
  da.cons = {first};
  da.selectSolutions();
  EXPECT_EQ(da.badSolutions, (Solutions{withinTolerance, onlyFirstHolds}));
  EXPECT_EQ(*da.goodSolutions, (Solutions{onlyFirstHolds}));

  da.badSolutions = {excludedByBoth, withinTolerance, onlyFirstHolds};
  da.cons = {first, second};
  da.selectSolutions();
  EXPECT_EQ(da.badSolutions, (Solutions{withinTolerance, onlyFirstHolds}));
}

TEST(DiscriminantAnalysis, SeparationLpHasItsColumnsRowsAndObjective) {
  struct Case {
    const char* name;
    std::int32_t good;
    std::vector<std::int32_t> columnStarts;  // good, bad, S, violation, V, b
    std::vector<Row> rows;                   // the objective row, then rows 1 .. m
    std::vector<double> lower;
  };
  const double f = -999999.0;
  const Case cases[] = {
      {"two good and two bad",
       50,
       {3, 5, 7, 8, 10, 11},
       {
           {0, 0, -1, -1, -1, -1, -39, 10, 10, 40, 0},
           {1, 2, 1, 0, 0, 0, 1, 0, 0, 0, -1},
           {2, 1, 0, 1, 0, 0, 1, 0, 0, 0, -1},
           {8, 9, 0, 0, -1, 0, -1, 1, 0, 1, -1},
           {9, 8, 0, 0, 0, -1, -1, 0, 1, 1, -1},
           {0, 0, 2, 2, 2, 2, 4, -2, -2, -2, 0},
       },
       {f, f, 0, 0, 0, 0, 0, 0, 0, 0, f}},
      {"DA_GOOD 0: the bad rows and the normalisation",
       0,
       {3, 3, 5, 6, 8, 9},
       {
           {0, 0, -1, -1, -19, 10, 10, 20, 0},
           {8, 9, -1, 0, -1, 1, 0, 1, -1},
           {9, 8, 0, -1, -1, 0, 1, 1, -1},
           {0, 0, 2, 2, 2, -2, -2, -2, 0},
       },
       {f, f, 0, 0, 0, 0, 0, 0, f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscriminantRun run;
    run.start();
    run.def().searchParams->DA_GOOD = c.good;
    run.evaluate({1.0, 2.0}, 1.0, 1);
    run.evaluate({2.0, 1.0}, 2.0, 2);
    run.evaluate({8.0, 9.0}, 3.0, 3);
    run.evaluate({9.0, 8.0}, 4.0, 4);
    DiscriminantAnalysis da(run.def(), nullptr);
    da.selectSolutions();
    da.setupLP();
    EXPECT_EQ((std::vector<std::int32_t>{da.begGoodSlack, da.begBadSlack, da.begAllSlack, da.begViolation,
                                         da.begAllViolation, da.begB}),
              c.columnStarts);
    ASSERT_EQ(da.m_NumberOfVariables, static_cast<int>(c.lower.size()));
    ASSERT_EQ(da.m_NumberOfConstraints, static_cast<int>(c.rows.size()) - 1);
    for (int i = 0; i <= da.m_NumberOfConstraints; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(rowOf(da, i), c.rows[static_cast<std::size_t>(i)]);
      if (i == 0) continue;
      EXPECT_EQ(da.m_ConstraintTypes[i], 1);
      EXPECT_EQ(da.m_ConstraintRHS[i], i == da.m_NumberOfConstraints ? 1.0 : 0.0);
    }
    for (int j = 1; j <= da.m_NumberOfVariables; ++j) {
      EXPECT_EQ(da.m_LowerBounds[j], c.lower[static_cast<std::size_t>(j - 1)]) << "column " << j;
      EXPECT_EQ(da.m_UpperBounds[j], 999999.0) << "column " << j;
      EXPECT_FALSE(da.m_Integer[j]) << "column " << j;
    }
  }
}

TEST(DiscriminantAnalysis, KeptHyperplaneSeparatesTheGroups) {
  DiscriminantRun run;
  run.start();
  const Solutions all = run.evaluateTenSeparable();
  DiscriminantAnalysis da(run.def(), all.front());
  EXPECT_STREQ(da.m_from, "DiscriminantAnalysis");
  EXPECT_EQ(da.m_MaxSolutions, 200);
  da.addAnalysis();
  ASSERT_FALSE(da.cons.empty());
  EXPECT_EQ(run.temporaries(), da.cons);
  const CVantorelConstraint& first = *da.cons.front();
  EXPECT_EQ(first.getConstraintType(), 0);
  EXPECT_EQ(first.name, "");
  ASSERT_EQ(first.variables.size(), 2u);
  EXPECT_EQ(first.GetVariableAt(0), run.x);
  EXPECT_EQ(first.GetVariableAt(1), run.y);
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_LE(first.getLHSValue(*all[i]), first.rhs + 1e-5) << i;
  for (std::int32_t i = 5; i < 10; ++i) EXPECT_GT(first.getLHSValue(*all[i]), first.rhs) << i;
  // The last constraint holds the last solve's columns: weight j is column j, rhs column begB.
  const CVantorelConstraint& last = *da.cons.back();
  EXPECT_EQ(last.GetCoefficientAt(0), da.BestSolution[1]);
  EXPECT_EQ(last.GetCoefficientAt(1), da.BestSolution[2]);
  EXPECT_EQ(last.rhs, da.BestSolution[da.begB]);
  EXPECT_TRUE(all.front()->isValidSolution());
  EXPECT_EQ(run.def().terminationReason, 1);
}

TEST(DiscriminantAnalysis, ResultsZeroAndTenGoOnToMakeTheConstraint) {
  const std::pair<int, bool> results[] = {{0, true},  {10, true},  {1, false}, {2, false},
                                          {3, false}, {12, false}, {13, false}};
  for (const auto& [result, accepted] : results)
    EXPECT_EQ(DiscriminantAnalysis::acceptsResult(result), accepted) << result;

  // A real solve, its result then read as past the pivot limit: the pass makes its constraint.
  DiscriminantRun run;
  run.start();
  const Solutions all = run.evaluateTenSeparable();
  DiscriminantAnalysis da(run.def(), all.front());
  da.selectSolutions();
  da.setupLP();
  da.dorvatSolve("Discriminant Analysis", 0, false);
  ASSERT_EQ(da.m_Result, 0);
  da.m_Result = static_cast<int>(LpResultCode::SolvedPastLimit);
  ASSERT_TRUE(DiscriminantAnalysis::acceptsResult(da.m_Result));
  da.makeConstraint();
  ASSERT_EQ(da.cons.size(), 1u);
  EXPECT_EQ(run.temporaries(), da.cons);
  EXPECT_EQ(da.cons[0]->GetCoefficientAt(0), da.BestSolution[1]);
  EXPECT_EQ(da.cons[0]->GetCoefficientAt(1), da.BestSolution[2]);
  EXPECT_EQ(da.cons[0]->rhs, da.BestSolution[da.begB]);
}

TEST(DiscriminantAnalysis, CutOffBestRemovesEveryTemporaryConstraint) {
  DiscriminantRun run;
  run.start();
  const auto boundsAtSetUp = run.bounds();
  const Solutions all = run.evaluateTenSeparable();
  DiscriminantAnalysis keeper(run.def(), all.front());
  keeper.addAnalysis();
  ASSERT_FALSE(keeper.cons.empty());
  ASSERT_EQ(run.temporaries(), keeper.cons);
  // The tightening with the hyperplanes in force narrows the box; a bound narrowed for good
  // (its original bound too) stands for any narrowing that would outlive them.
  EXPECT_NE(run.bounds(), boundsAtSetUp);
  run.x->SetUpperBound(7.0);

  // The worst solution as the best: the first pass's hyperplane cuts it off, and the removal
  // takes the earlier call's constraints with it and puts back the bounds of the set-up.
  DiscriminantAnalysis cutter(run.def(), all.back());
  cutter.selectSolutions();
  cutter.setupLP();
  cutter.dorvatSolve("Discriminant Analysis", 0, false);
  ASSERT_EQ(cutter.m_Result, 0);
  cutter.makeConstraint();
  EXPECT_EQ(cutter.cons.size(), 1u);
  EXPECT_TRUE(run.temporaries().empty());
  EXPECT_TRUE(run.def().currentConstraints.empty());
  EXPECT_EQ(run.bounds(), boundsAtSetUp);
  EXPECT_EQ(run.def().boundsBeforeTemporaryConstraints, nullptr);
  EXPECT_EQ(run.def().terminationReason, 1);

  // The whole procedure goes on with the next pass after such a removal.
  DiscriminantAnalysis again(run.def(), all.back());
  again.addAnalysis();
  EXPECT_EQ(again.cons.size(), 3u);
}

TEST(DiscriminantAnalysis, InfeasibleHyperplaneLeavesTheRunItsCodeAndBounds) {
  // x + y >= 15 tightens the box to [5, 10] x [5, 10]. Every evaluated solution breaks it, the
  // cheap ones near the origin; a hyperplane that keeps the origin and cuts off (4.95, 9.9) and
  // (9.9, 4.95) cuts off the whole feasible triangle, so the re-initialisation finds the
  // constraints infeasible.
  DiscriminantRun run;
  auto atLeast = std::make_shared<CVantorelGEConstraint>(15.0);
  atLeast->AddVariable(run.x, 1.0);
  atLeast->AddVariable(run.y, 1.0);
  run.def().addConstraint(atLeast);
  run.start();
  const DiscriminantRun::Bounds tightened{5.0, 10.0, 5.0, 10.0};
  ASSERT_EQ(run.bounds(), tightened);
  run.evaluate({0.0, 0.0}, 1.0, 1);
  run.evaluate({1.0, 0.0}, 2.0, 2);
  run.evaluate({0.0, 1.0}, 3.0, 3);
  run.evaluate({4.95, 9.9}, 4.0, 4);
  run.evaluate({9.9, 4.95}, 5.0, 5);
  run.def().searchParams->DA_GOOD = 40;
  run.def().searchParams->DA_BAD = 40;
  DiscriminantAnalysis da(run.def(), nullptr);
  da.addAnalysis();
  EXPECT_FALSE(da.cons.empty());
  EXPECT_EQ(run.def().terminationReason, 1);
  EXPECT_EQ(run.bounds(), tightened);
  EXPECT_EQ(run.def().currentConstraints, (std::vector<std::shared_ptr<CVantorelConstraint>>{atLeast}));
  EXPECT_EQ(run.def().boundsBeforeTemporaryConstraints, nullptr);
}

TEST(DiscriminantAnalysis, FeasibilityTestOnlyAsksAndLeavesTheBoundsAlone) {
  struct Case {
    const char* name;
    double rhs;  // of x + y >= rhs; NaN for no constraint
    bool feasible;
  };
  const Case cases[] = {
      {"no linear constraint", std::nan(""), true},
      {"x + y >= 4", 4.0, true},
      {"x + y >= 25 on [0, 10] x [0, 10]", 25.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscriminantRun run;
    run.start();
    if (!std::isnan(c.rhs)) {
      auto atLeast = std::make_shared<CVantorelGEConstraint>(c.rhs);
      atLeast->AddVariable(run.x, 1.0);
      atLeast->AddVariable(run.y, 1.0);
      run.def().addConstraint(atLeast);
      run.def().SetDorvatIDs();
    }
    // Bounds narrower than the model's, as a tightening leaves them.
    run.x->lowerBound = 1.0;
    run.x->setVarRange();
    const auto before = run.bounds();
    DiscriminantAnalysis da(run.def(), nullptr);
    EXPECT_EQ(da.areLinearConstraintsFeasible(), c.feasible);
    EXPECT_EQ(run.bounds(), before);
    EXPECT_EQ(run.x->varRange, 9.0);
  }
}

TEST(DiscriminantAnalysis, DesignTupleOrGeolocationVariableLeavesTheModelAlone) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<CVantorelVariable>()> make;
  };
  const Case cases[] = {
      {"design", [] { return std::make_shared<CVantorelDesignVariable>("d", 3); }},
      {"tuple",
       [] {
         return std::make_shared<CVantorelTupleVariable>(
             "t", std::vector<std::vector<double>>{{0.0, 1.0}, {2.0, 3.0}});
       }},
      {"geolocation",
       [] {
         return std::make_shared<CVantorelGeolocationVariable>(
             "g", std::vector<std::vector<double>>{{1.0, 2.0}, {3.0, 4.0}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiscriminantRun run;
    run.model.add(c.make());
    run.start();
    const Solutions all = run.evaluateTenSeparable({1.0});
    DiscriminantAnalysis da(run.def(), all.front());
    da.addAnalysis();
    EXPECT_TRUE(da.cons.empty());
    EXPECT_FALSE(da.goodSolutions.has_value());
    EXPECT_EQ(da.m_NumberOfVariables, -1);
    EXPECT_TRUE(run.def().currentConstraints.empty());
    EXPECT_EQ(run.def().terminationReason, 1);
  }
}

}  // namespace
}  // namespace vantorel
