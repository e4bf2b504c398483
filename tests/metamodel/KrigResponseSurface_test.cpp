// The response surface of the surrogate search: normalisation, standard errors from the
// running range, the choice of variogram, the prediction stored as the nested objective, and
// the reuse of one fitted variogram for another smoothing factor, bit for bit.
#include "metamodel/KrigResponseSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FloatBits_support.h"
#include "metamodel/KrigModelSnapshot.h"
#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigSphericalVariogram.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel::test {
namespace {

using Variables = std::vector<std::shared_ptr<CVantorelVariable>>;

// n continuous variables in [0, 10], numbered by position.
Variables continuous(std::int32_t n) {
  Variables variables;
  for (std::int32_t j = 0; j < n; ++j) {
    variables.push_back(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(j), 0.0, 10.0));
    // The id equals the index in the list, the same order in which points() lays out varValues.
    // Variables appended by hand in the tests continue this numbering.
    variables.back()->id = j;
  }
  return variables;
}

// n points spread over [0, 10]^d with the values of a smooth function.
std::vector<KrigTrainingPoint> points(std::size_t n, std::size_t d) {
  std::vector<KrigTrainingPoint> out;
  for (std::size_t i = 0; i < n; ++i) {
    KrigTrainingPoint p;
    double sum = 0.0;
    for (std::size_t j = 0; j < d; ++j) {
      // Deterministic, so two calls give the same data. A coordinate is k * 10 / 11 with k from 0
      // to 10: for i = 1 and j = 0 it is 3 * 10 / 11 = 2.73. The pattern repeats with period 11 in
      // i.
      const double v = std::fmod(static_cast<double>(i * (2 * j + 3) + j), 11.0) * 10.0 / 11.0;
      p.varValues.push_back(v);
      // The value is the squared distance from the point with 4 in all coordinates, a smooth bowl
      // with its minimum inside the bounds.
      sum += (v - 4.0) * (v - 4.0);
    }
    p.value = sum;
    out.push_back(std::move(p));
  }
  return out;
}

std::shared_ptr<CVantorelUserControlledObjective> objective() {
  // A new object on each call. A test that reads a value back through its objective has to keep
  // the one instance it handed to the surface.
  return std::make_shared<CVantorelUserControlledObjective>("", true);
}

TEST(KrigResponseSurface, NormalisesOnTheBoundsAndLeavesTinyRangesUnscaled) {
  const CVantorelContinuousVariable wide("w", 2.0, 12.0);
  // Dividing by a range of 0.000005 is avoided: 0.000004 comes back as it is, not as 0.8.
  const CVantorelContinuousVariable tiny("t", 0.0, 0.000005);
  EXPECT_EQ(KrigResponseSurface::normalizeVariable(wide, 7.0), 0.5);
  EXPECT_EQ(KrigResponseSurface::normalizeVariable(wide, 2.0), 0.0);
  EXPECT_EQ(KrigResponseSurface::normalizeVariable(tiny, 0.000004), 0.000004);
}

TEST(KrigResponseSurface, StandardErrorsScaleTheRunningRangeOfTheValues) {
  // Each error is the factor times the range of the values up to and including its own, so the
  // order of the points matters. After 5, 3, 4 the range is 2, giving 1; the 9 widens it to 6,
  // giving 3; the final 1 widens it to 8, giving 4. The first point has no range yet and gets 0.
  const std::vector<double> errors = KrigResponseSurface::standardErrors({5.0, 3.0, 4.0, 9.0, 1.0}, 0.5);
  EXPECT_EQ(errors, (std::vector<double>{0.0, 1.0, 1.0, 3.0, 4.0}));
  EXPECT_TRUE(KrigResponseSurface::standardErrors({}, 0.1).empty());
}

struct VariogramCase {
  const char* name;
  Variables variables;
  // The expected choice: true for the partition variogram, false for the spherical one.
  bool partition;
};

// Two things lead to the partition variogram here: six variables instead of five, or a binary or
// design variable among two. An integer variable does not, it is treated like a continuous one.
TEST(KrigResponseSurface, FiveContinuousAreSphericalSixOrABinaryArePartition) {
  Variables withBinary = continuous(1);
  withBinary.push_back(std::make_shared<CVantorelBinaryVariable>("b"));
  // continuous() numbered just the variable it made, so the appended one gets its position by
  // hand.
  withBinary.back()->id = 1;
  Variables withDesign = continuous(1);
  withDesign.push_back(std::make_shared<CVantorelDesignVariable>("d", 3));
  withDesign.back()->id = 1;
  Variables withInteger = continuous(1);
  withInteger.push_back(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 10.0));
  withInteger.back()->id = 1;
  const std::vector<VariogramCase> cases = {
      {"five continuous", continuous(5), false},  {"six continuous", continuous(6), true},
      {"one of two binary", withBinary, true},    {"one of two design", withDesign, true},
      {"one of two integer", withInteger, false},
  };
  for (const VariogramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const KrigResponseSurface surface(c.variables, objective(), points(40, c.variables.size()), 0.0001);
    EXPECT_EQ(KrigResponseSurface::usesPartitionVariogram(c.variables), c.partition);
    // The static rule and the object actually built are checked separately, since a constructor
    // that ignored the rule would pass the check above.
    EXPECT_EQ(dynamic_cast<const KrigPartitionVariogram*>(surface.variogram.get()) != nullptr, c.partition);
    EXPECT_EQ(dynamic_cast<const KrigSphericalVariogram*>(surface.variogram.get()) != nullptr, !c.partition);
    // The points stay separate in the model: the generated coordinates recur, yet all 40 are
    // counted.
    EXPECT_EQ(surface.krig.pointCount(), 40);
    EXPECT_EQ(surface.krig.dimension(), static_cast<std::int32_t>(c.variables.size()));
  }
}

TEST(KrigResponseSurface, TheReusedFitIsBitIdenticalToRefitting) {
  // Two dimensions lead to the spherical variogram and six to the partition one, so the reuse is
  // tested for both kinds.
  for (const std::int32_t d : {2, 6}) {
    SCOPED_TRACE(d);
    const Variables variables = continuous(d);
    const std::vector<KrigTrainingPoint> data = points(60, static_cast<std::size_t>(d));
    // The fit that is reused. It is made with a smoothing factor that differs from those in the
    // loop, so a fit that depended on the factor would show up as a difference in the weights.
    const KrigResponseSurface first(variables, objective(), data, 0.0001);
    for (const double e : {0.001, 0.01, 0.1}) {
      const KrigResponseSurface refitted(variables, objective(), data, e);
      const KrigResponseSurface reused(first, e);
      // The variogram is shared, not copied. A change to it through one surface would therefore
      // reach the other.
      EXPECT_EQ(reused.variogram.get(), first.variogram.get());
      // Stops the test on different sizes, because the loop below indexes both lists with one
      // counter.
      ASSERT_EQ(reused.krig.weights().size(), refitted.krig.weights().size());
      for (std::size_t k = 0; k < reused.krig.weights().size(); ++k) {
        // Comparing bits is stricter than comparing values, which would let 0.0 pass for -0.0.
        ASSERT_EQ(bitsOf(reused.krig.weights()[k]), bitsOf(refitted.krig.weights()[k])) << k;
      }
      // One entry more than the 60 training points. Both calls below get the same buffer, so
      // whatever the first leaves in it must not influence the second.
      std::vector<double> work(61);
      for (const std::vector<double>& at : {std::vector<double>(d, 0.25), std::vector<double>(d, 0.8)}) {
        EXPECT_EQ(bitsOf(reused.krig.interpolate(at, work)), bitsOf(refitted.krig.interpolate(at, work)));
      }
    }
  }
}

TEST(KrigResponseSurface, EvaluateStoresThePredictionAsTheNestedObjective) {
  VantorelDefinition def;
  for (const auto& v : continuous(2)) def.addVariable(v);
  // One instance for both the definition and the surface: evaluate() stores its result under this
  // objective, and the test reads it back through the same one.
  const auto krigObjective = objective();
  def.objective = krigObjective;
  const std::vector<KrigTrainingPoint> data = points(30, 2);
  // With factor 0, standardErrors() gives 0 for all points, so no observation is smoothed.
  const KrigResponseSurface surface(def.allVariables, krigObjective, data, 0.0);
  // Without smoothing the surface passes through an observed point, up to the system's
  // regularisation.
  Solution s(def);
  s.varValues = data[7].varValues;
  surface.evaluate(s);
  EXPECT_NEAR(s.getObjectiveValue(*krigObjective), data[7].value, 1e-3);
  // The tolerance above concerns the model's accuracy. What is stored, however, must be exactly
  // what predict() returns, without further rounding or conversion.
  EXPECT_EQ(bitsOf(s.getObjectiveValue(*krigObjective)), bitsOf(surface.predict(s)));
}

TEST(KrigModelSnapshot, AnUnevaluatedSolutionEntersWithValueZero) {
  VantorelDefinition def;
  for (const auto& v : continuous(2)) def.addVariable(v);
  UserModelData model;
  // The model holds the same variable objects as the definition, which lets the test below tell
  // copies from originals by address.
  for (const auto& v : def.allVariables) model.addVariable(v);
  auto evaluated = std::make_shared<Solution>(def);
  evaluated->varValues = {1.0, 2.0};
  evaluated->isEvaluated = true;
  evaluated->penObjValue = 7.5;
  auto pending = std::make_shared<Solution>(def);
  pending->varValues = {3.0, 4.0};
  // A value left on a solution that is not marked as evaluated. The snapshot must go by the mark
  // and enter 0, not 9.
  pending->penObjValue = 9.0;
  // The points keep the order of the solutions passed in, so index 0 is the evaluated one and
  // index 1 the pending one.
  const KrigModelSnapshot snapshot = KrigModelSnapshot::take(model, {evaluated, pending});
  ASSERT_EQ(snapshot.points.size(), 2u);
  EXPECT_EQ(snapshot.points[0].varValues, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(snapshot.points[0].value, 7.5);
  EXPECT_EQ(snapshot.points[1].value, 0.0);
  // The variables are copies: the same kind, name, bounds and uuid, another object.
  ASSERT_EQ(snapshot.variables.size(), 2u);
  EXPECT_NE(snapshot.variables[0].get(), def.allVariables[0].get());
  EXPECT_EQ(snapshot.variables[0]->getClassName(), "CVantorelContinuousVariable");
  EXPECT_EQ(snapshot.variables[0]->uuid, def.allVariables[0]->uuid);
  EXPECT_EQ(snapshot.variables[1]->GetUpperBound(), 10.0);
  // Shared pointers compare by address, so the decision variables must be the very copies in the
  // first list, not a second set of copies.
  EXPECT_EQ(snapshot.decisionVariables, snapshot.variables);
}

TEST(KrigModelSnapshot, ConstraintsAreCopiedOverTheCopiedVariables) {
  VantorelDefinition def;
  for (const auto& v : continuous(2)) def.addVariable(v);
  UserModelData model;
  for (const auto& v : def.allVariables) model.addVariable(v);
  auto sum = std::make_shared<CVantorelLEConstraint>(12.0);
  // Together with the right-hand side this is x0 + 2 * x1 <= 12. The unequal coefficients reveal a
  // swap of the two terms.
  sum->AddVariable(def.allVariables[0], 1.0);
  sum->AddVariable(def.allVariables[1], 2.0);
  model.constraints.push_back(sum);
  model.addStringConstraint(CVantorelStringConstraint("c2", "x0 * x1 <= 20", true));
  // An empty list of solutions is allowed: variables and constraints are copied all the same.
  const KrigModelSnapshot snapshot = KrigModelSnapshot::take(model, {});
  ASSERT_EQ(snapshot.constraints.size(), 1u);
  const CVantorelConstraint& copy = *snapshot.constraints[0];
  EXPECT_NE(&copy, sum.get());
  EXPECT_EQ(copy.rhs, 12.0);
  ASSERT_EQ(copy.variables.size(), 2u);
  // The copied terms must point at the snapshot's variables. If they kept the originals, the copy
  // would still depend on the live model.
  EXPECT_EQ(copy.variables[0].variable, snapshot.variables[0]);
  EXPECT_EQ(copy.variables[1].variable, snapshot.variables[1]);
  EXPECT_EQ(copy.variables[1].coefficient, 2.0);
  // Constraints given as text are kept in a list of their own. The text names its variables, so it
  // needs no rewiring to the copies.
  ASSERT_EQ(snapshot.stringConstraints.size(), 1u);
  EXPECT_EQ(snapshot.stringConstraints[0].name, "c2");
  EXPECT_EQ(snapshot.stringConstraints[0].equation, "x0 * x1 <= 20");
  EXPECT_TRUE(snapshot.stringConstraints[0].isSoft);
}

}  // namespace
}  // namespace vantorel::test
