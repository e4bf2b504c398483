// The definition's classification of a model: constraint classes, the mapping flags derived
// from them, linearity, the large-problem test, the size of the discrete space, the variable
// and objective lists and the model queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SetUpModel.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelPermutationGroup.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::Relation;
using test::SetUpModel;

// ---- constraint classes

struct ClassCase {
  const char* name;
  // The position in this list is the position of the variable in the model, so {1, -1} means x0 -
  // x1. The length also decides how many variables the row creates.
  std::vector<double> coefficients;  // over x0, x1, ... in order
  Relation relation;
  double rhs;
  // Written into the constraint before classification. A row where no rule matches must end with
  // this same value, which is how the test tells "left alone" from "set to -1".
  std::int32_t codeBefore;
  std::int32_t expected;
};

// The code depends on the signs and sizes of the coefficients, the relation and, for shapes with
// mixed signs, a right side of zero. For example, x - y <= 0 gives 11, but with a right side of 3
// no rule matches and the earlier 31 survives. Near values count as equal: 0.000009 passes as a
// zero right side, and 0.999995 and 1.000005 pass as unit coefficients.
TEST(ConstraintClassification, CodesFollowTheShapeOfTheCoefficients) {
  const ClassCase cases[] = {
      {"x - y <= 0", {1, -1}, Relation::LE, 0.0, -1, 11},
      {"x - y <= 3 keeps a new code", {1, -1}, Relation::LE, 3.0, -1, -1},
      {"x - y <= 3 keeps an earlier code", {1, -1}, Relation::LE, 3.0, 31, 31},
      {"x - y = 0.000009", {1, -1}, Relation::EQ, 0.000009, -1, 11},
      {"x - y - z >= 0", {1, -1, -1}, Relation::GE, 0.0, -1, 12},
      {"x + y - z = 0", {1, 1, -1}, Relation::EQ, 0.0, -1, 13},
      {"x + y - z - w <= 0", {1, 1, -1, -1}, Relation::LE, 0.0, -1, 14},
      {"x + y + z = 2", {1, 1, 1}, Relation::EQ, 2.0, -1, 21},
      {"x + y + z <= 2", {1, 1, 1}, Relation::LE, 2.0, -1, 22},
      {"x + y >= 7", {1, 1}, Relation::GE, 7.0, -1, 23},
      {"2x + y = 4", {2, 1}, Relation::EQ, 4.0, -1, 33},
      {"2x + y <= 4", {2, 1}, Relation::LE, 4.0, -1, 31},
      {"2x + 0.5y >= 4", {2, 0.5}, Relation::GE, 4.0, -1, 32},
      {"x alone counts as a positive shape", {1}, Relation::LE, 4.0, -1, 31},
      {"0.999995x + 1.000005y <= 1 are unit coefficients", {0.999995, 1.000005}, Relation::LE, 1.0, -1, 22},
      {"x + 0y <= 1: an exact 0 counts nowhere", {1, 0}, Relation::LE, 1.0, -1, 31},
      {"2x - y <= 1 matches no rule", {2, -1}, Relation::LE, 1.0, -1, -1},
      {"x - 2y <= 0 matches no rule", {1, -2}, Relation::LE, 0.0, 22, 22},
  };
  for (const ClassCase& c : cases) {
    // A new model per row keeps hasEqualConstraints and the isInConstraint marks from carrying
    // over between rows.
    SetUpModel model;
    for (std::size_t i = 0; i < c.coefficients.size(); ++i)
      model.add(std::make_shared<CVantorelContinuousVariable>("x" + std::to_string(i), 0.0, 10.0));
    std::vector<test::Term> terms;
    // Zero coefficients are passed on as terms too, so the row {1, 0} still builds a constraint
    // that names both variables.
    for (std::size_t i = 0; i < c.coefficients.size(); ++i)
      terms.push_back({static_cast<std::int32_t>(i), c.coefficients[i]});
    const auto made = model.linear(terms, c.relation, c.rhs);
    // Must come before the classification call, which either replaces this value or leaves it.
    made->classification = c.codeBefore;
    model.def.initializeConstraintClassification();
    EXPECT_EQ(made->classification, c.expected) << c.name;
    // The model holds a single constraint, so the flag has to match that constraint's relation
    // whether or not a shape rule applied.
    EXPECT_EQ(model.def.hasEqualConstraints, c.relation == Relation::EQ) << c.name;
    // Being named in a term is enough for the mark: in the row {1, 0}, x1 has the coefficient 0
    // and is still expected to be in a constraint.
    for (const auto& v : model.def.allVariables) EXPECT_TRUE(v->isInConstraint) << c.name;
  }
}

// ---- flags

struct Flags {
  // The defaults are the outcome in which no mapping step applies, so an expected value names just
  // the flags that differ from it. The pick counts use -1 for "no pick found", since 0 is a
  // possible count.
  bool isMPickN = false;
  std::int32_t mPickNMin = -1;
  std::int32_t mPickNMax = -1;
  bool useMPICKNMapping = false;
  bool useSelectionMapping = false;
  bool useTabuMapping = false;
  bool isResourceMappingOK = false;
  bool isGreedy = false;
  bool isCanMIP = true;
  bool isPureBinary = false;
};

// Compares the whole set of flags, so a step that switches on something extra fails as surely as
// one that misses its own flag. The name tells which table row failed.
void expectFlags(const VantorelDefinition& def, const Flags& f, const std::string& name) {
  EXPECT_EQ(def.isMPickN, f.isMPickN) << name;
  EXPECT_EQ(def.mPickNMin, f.mPickNMin) << name;
  EXPECT_EQ(def.mPickNMax, f.mPickNMax) << name;
  EXPECT_EQ(def.useMPICKNMapping, f.useMPICKNMapping) << name;
  EXPECT_EQ(def.useSelectionMapping, f.useSelectionMapping) << name;
  EXPECT_EQ(def.useTabuMapping, f.useTabuMapping) << name;
  EXPECT_EQ(def.isResourceMappingOK, f.isResourceMappingOK) << name;
  EXPECT_EQ(def.isGreedy, f.isGreedy) << name;
  EXPECT_EQ(def.isCanMIP, f.isCanMIP) << name;
  EXPECT_EQ(def.isPureBinary, f.isPureBinary) << name;
}

// Three binaries b0, b1, b2 under one constraint over all three.
struct PickCase {
  const char* name;
  Relation relation;
  // Controls the mapping flag, not the recognition: with it off, "= 2" is still reported as a pick
  // with its counts, but useMPICKNMapping stays false.
  bool mPickNHeuristic;
  bool selectionHeuristic;
  Flags expected;
};

// A single constraint with unit coefficients over all the binaries is read as a pick. "= 2" gives
// the counts 2 and 2. "<= 2" gives 1 and 2, so the lower count is 1 and not 0, and it leads to the
// selection mapping instead of the pick-N mapping.
TEST(ConstraintClassification, PickNOfBinariesFromTheOnlyConstraint) {
  const Flags exact{
      .isMPickN = true, .mPickNMin = 2, .mPickNMax = 2, .useMPICKNMapping = true, .isPureBinary = true};
  const Flags exactWithout{.isMPickN = true, .mPickNMin = 2, .mPickNMax = 2, .isPureBinary = true};
  const Flags atMost{
      .isMPickN = true, .mPickNMin = 1, .mPickNMax = 2, .useSelectionMapping = true, .isPureBinary = true};
  const Flags atMostWithout{.isMPickN = true, .mPickNMin = 1, .mPickNMax = 2, .isPureBinary = true};
  const PickCase cases[] = {
      // The exact pick skips the selection, tabu and resource steps.
      {"= 2", Relation::EQ, true, true, exact},
      {"= 2 without the pick-N heuristic", Relation::EQ, false, true, exactWithout},
      {"<= 2", Relation::LE, true, true, atMost},
      {"<= 2 without the selection heuristic", Relation::LE, true, false, atMostWithout},
  };
  for (const PickCase& c : cases) {
    // The switches are set before the model takes the parameters, and a fresh object per row keeps
    // one row's settings out of the next.
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->bMPICKNHEURISTIC = c.mPickNHeuristic;
    sp->bSELECTIONHEURISTIC = c.selectionHeuristic;
    // Switched on so that the expected isGreedy = false comes from the path the classification
    // takes and not from a disabled switch.
    sp->bGREEDY = true;
    SetUpModel model(sp);
    model.addBinaries(3);
    model.linear({{0, 1.0}, {1, 1.0}, {2, 1.0}}, c.relation, 2.0);
    model.def.initializeConstraintClassification();
    expectFlags(model.def, c.expected, c.name);
  }
}

// The right side is a double and the counts are int32. Casting 1e12 or NaN directly would be
// undefined behaviour in C++, so the conversion needs its own rule: 2.9 becomes 2, -0.5 becomes 0,
// 1e12 becomes 2147483647 and NaN becomes 0.
TEST(ConstraintClassification, PickNBoundIsTruncatedAndSaturated) {
  const struct {
    double rhs;
    std::int32_t expected;
  } cases[] = {{2.9, 2}, {-0.5, 0}, {1e12, 2147483647}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    SetUpModel model;
    model.addBinaries(2);
    model.linear({{0, 1.0}, {1, 1.0}}, Relation::EQ, c.rhs);
    model.def.initializeConstraintClassification();
    // An odd right side changes the counts but does not stop the constraint from being recognised
    // as a pick.
    EXPECT_TRUE(model.def.isMPickN) << c.rhs;
    EXPECT_EQ(model.def.mPickNMin, c.expected) << c.rhs;
    EXPECT_EQ(model.def.mPickNMax, c.expected) << c.rhs;
  }
}

// A model without linear constraints over an output: the or-test and the binary tests hold
// vacuously. A stepped text constraint on the output makes it a model with variable
// constraints, which skips the selection step.
struct OutputCase {
  const char* name;
  // Chooses the path: false leads to the selection step, true goes past it to the resource and
  // greedy steps.
  bool steppedTextConstraint;
  bool selectionHeuristic;
  bool resourceMapping;
  bool greedy;
  Flags expected;
};

// Taking the selection step ends the search for a mapping even when its own heuristic is off: the
// second row has resource and greedy switched on and still expects neither. Past that step, the
// resource flag follows its switch, and greedy needs both its switch and the resource flag.
TEST(ConstraintClassification, TextConstraintOnOutputsLeadsToResourceAndGreedy) {
  const Flags selection{.useSelectionMapping = true};
  const Flags none{};
  const Flags resource{.isResourceMappingOK = true};
  const Flags greedy{.isResourceMappingOK = true, .isGreedy = true};
  const OutputCase cases[] = {
      {"selection step", false, true, true, true, selection},
      {"selection step without its heuristic", false, false, true, true, none},
      {"variable constraint, resource", true, true, true, false, resource},
      {"variable constraint, resource and greedy", true, true, true, true, greedy},
      {"variable constraint, greedy needs the resource mapping", true, true, false, true, none},
  };
  for (const OutputCase& c : cases) {
    auto sp = std::make_shared<CVantorelSearchParameters>();
    sp->bSELECTIONHEURISTIC = c.selectionHeuristic;
    sp->bRESOURCEMAPPING = c.resourceMapping;
    sp->bGREEDY = c.greedy;
    SetUpModel model(sp);
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
    if (c.steppedTextConstraint) {
      model.def.buildVariableLists();
      // The two bounds, 10 and 20, make the constraint stepped. It has to be set up before the
      // classification, which takes its path from hasVariableConstraints().
      model.def.initializeStringConstraint(*model.text("out <= 10, 20"));
      // Guards the precondition of the row: without a variable constraint the model would take the
      // selection path, and the flag mismatches below would point at the wrong cause.
      ASSERT_TRUE(model.def.hasVariableConstraints()) << c.name;
    }
    model.def.initializeConstraintClassification();
    expectFlags(model.def, c.expected, c.name);
  }
}

// What clears isCanMIP is the enumeration variable's place in a linear constraint, not its
// presence in the model. The two models below differ in exactly that.
TEST(ConstraintClassification, EnumerationVariableInAConstraintClearsTheMip) {
  // Enumeration and binary variables are all discrete: the tabu step is taken.
  SetUpModel model;
  model.add(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 5.0}));
  model.addBinaries(1);
  // Position 0 is the enumeration variable, so this is 2e + b0 <= 6. The coefficient 2 also keeps
  // the constraint from being read as a pick.
  model.linear({{0, 2.0}, {1, 1.0}}, Relation::LE, 6.0);
  model.def.initializeConstraintClassification();
  expectFlags(model.def, {.useTabuMapping = true, .isCanMIP = false}, "enumeration and binary");

  // An enumeration variable outside every constraint leaves the fallback allowed.
  SetUpModel apart;
  apart.add(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 3.0, 5.0}));
  apart.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  // Position 1 is x, so e stays outside the constraint and isCanMIP keeps its default of true. The
  // continuous x also means the model is not all discrete, so the resource step is reached instead
  // of the tabu step.
  apart.linear({{1, 2.0}}, Relation::LE, 6.0);
  apart.def.initializeConstraintClassification();
  expectFlags(apart.def, {.isResourceMappingOK = true}, "enumeration apart");
}

// Separates two tests that both look at or-constraints.
// orConstraintsAreAllZeroOneExclusiveRanges() lets three members pass, while the or-test inside
// the classification does not, and that alone moves the model from the selection step to the
// resource step.
TEST(ConstraintClassification, ThreeMemberOrConstraintFailsOnlyTheOrTest) {
  SetUpModel model;
  model.addBinaries(2);
  auto either = std::make_shared<CVantorelOrConstraint>();
  // The members are b0 <= 0, b0 <= 1 and b0 <= 2. Their count of three is what matters here, not
  // whether the bounds make sense together.
  for (double rhs : {0.0, 1.0, 2.0}) {
    auto member = std::make_shared<CVantorelLEConstraint>(rhs);
    member->AddVariable(model.def.allVariables[0], 1.0);
    member->createdByExclusiveRange = true;
    either->constraints.push_back(member);
  }
  model.def.orConstraints.push_back(either);
  // Shows that the bounds 0, 1 and 2 do not fail the zero-one range test, so the result below has
  // to come from the other test.
  EXPECT_TRUE(model.def.orConstraintsAreAllZeroOneExclusiveRanges());
  model.def.initializeConstraintClassification();
  // Binaries only and no linear constraint, but the or-test fails: the resource step.
  expectFlags(model.def, {.isResourceMappingOK = true, .isPureBinary = true}, "three members");

  // Made by an enumeration variable, the or-constraint is exempt from the or-test.
  for (const auto& member : either->constraints) member->createdByEnumerationVariable = true;
  // This runs on the definition that was classified just before, so it also checks that flags are
  // worked out anew: isResourceMappingOK was true after the first run and must be false now.
  model.def.initializeConstraintClassification();
  expectFlags(model.def, {.useSelectionMapping = true, .isPureBinary = true},
              "made by an enumeration variable");
}

// A two-member or-constraint passes when both members come from an exclusive range and the bounds
// are 0 and 1 within a small tolerance. Deviations of 0.000009 pass on both sides, while a first
// bound of 0.5 or a second bound of 2 fails.
TEST(ConstraintClassification, ZeroOneExclusiveRangeTestOfTwoMemberOrConstraints) {
  const struct {
    const char* name;
    double firstRhs;
    double secondRhs;
    bool secondFromRange;
    bool expected;
  } cases[] = {
      {"(0, 1)", 0.0, 1.0, true, true},
      {"about (0, 1)", 0.000009, 0.999991, true, true},
      {"(0, 2)", 0.0, 2.0, true, false},
      {"(0.5, 1)", 0.5, 1.0, true, false},
      {"second member from text", 0.0, 1.0, false, false},
  };
  for (const auto& c : cases) {
    SetUpModel model;
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    auto either = std::make_shared<CVantorelOrConstraint>();
    // Together the two members say "at most the first bound or at least the second", which leaves
    // out the open range between them. Neither is given a variable, so the answer rests on the
    // bounds and the origin flags.
    auto below = std::make_shared<CVantorelLEConstraint>(c.firstRhs);
    auto above = std::make_shared<CVantorelGEConstraint>(c.secondRhs);
    below->createdByExclusiveRange = true;
    // The first member keeps its flag in each row, so a false here shows that one member of
    // another origin is enough to fail the test.
    above->createdByExclusiveRange = c.secondFromRange;
    either->constraints = {below, above};
    model.def.orConstraints.push_back(either);
    EXPECT_EQ(model.def.orConstraintsAreAllZeroOneExclusiveRanges(), c.expected) << c.name;
  }
  // With no or-constraint there is nothing to break the rule, so the answer is true. Code that
  // uses the answer as permission gets it for plain models.
  EXPECT_TRUE(VantorelDefinition().orConstraintsAreAllZeroOneExclusiveRanges());
}

// A selector sits in the variable list like any other variable and is not a binary, so adding one
// turns the flag off. The second classification must therefore reset a flag that the first one
// set.
TEST(ConstraintClassification, PureBinaryCountsSelectorsToo) {
  SetUpModel model;
  model.addBinaries(2);
  model.def.initializeConstraintClassification();
  EXPECT_TRUE(model.def.isPureBinary);
  auto selector = std::make_shared<OrVariable>();
  selector->SetUpperBound(2.0);
  model.add(selector);
  model.def.initializeConstraintClassification();
  EXPECT_FALSE(model.def.isPureBinary);
}

// ---- linearity

TEST(ProblemLinearity, LinearModelsAndTheCachedAnswer) {
  // A linear objective is necessary but not sufficient: the last two rows keep 2*x + y and fail
  // because of a requirement or a design variable.
  const struct {
    const char* name;
    const char* objective;
    bool withRequirement;
    bool withDesignVariable;
    bool expected;
  } cases[] = {
      {"linear objective", "2*x + y", false, false, true},
      {"nonlinear objective", "x*y", false, false, false},
      {"a requirement", "2*x + y", true, false, false},
      {"a design variable", "2*x + y", false, true, false},
  };
  for (const auto& c : cases) {
    SetUpModel model;
    model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    model.add(std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    if (c.withDesignVariable) model.add(std::make_shared<CVantorelDesignVariable>("d", 3));
    if (c.withRequirement) model.def.addRequirement(std::make_shared<CVantorelDualRequirement>());
    auto objective = std::make_shared<CVantorelStringObjective>("f", c.objective, true);
    model.objective(objective);
    model.def.buildVariableLists();
    objective->checkExpression(&model.def);
    EXPECT_EQ(model.def.isProblemLinear(), c.expected) << c.name;
    // The flag is set for a false answer as well, so "not linear" is remembered just like
    // "linear".
    EXPECT_TRUE(model.def.isLinearChecked) << c.name;
    // The first answer holds for the rest of the run.
    model.def.addRequirement(std::make_shared<CVantorelDualRequirement>());
    // The first row proves the cache: a fresh look would now find a requirement and answer false,
    // but the earlier true must stand. The model therefore has to be complete before the first
    // query.
    EXPECT_EQ(model.def.isProblemLinear(), c.expected) << c.name;
  }
}

// ---- large problems

TEST(LargeProblem, BoundsOnVariablesConstraintsAndTheirProduct) {
  // A bound is passed when the value is strictly above it: 2500 against 2500 is not large, against
  // 2499 it is. A bound of -1 switches that check off, which is why 101 by 101 is not large
  // without bounds.
  const struct {
    const char* name;
    std::int32_t variables;
    std::int32_t constraints;
    std::int32_t maxVariables;
    std::int32_t maxConstraints;
    std::int32_t maxProduct;
    bool expected;
  } cases[] = {
      {"50 x 50 under the default bounds", 50, 50, 100, 100, -1, false},
      {"101 variables", 101, 50, 100, 100, -1, true},
      {"101 constraints", 50, 101, 100, 100, -1, true},
      {"no bounds before set-up", 101, 101, -1, -1, -1, false},
      {"product 2500 over 2499", 50, 50, 100, 100, 2499, true},
      {"product 2500 at 2500", 50, 50, 100, 100, 2500, false},
      // The product 2.5e9 saturates at 2147483647, which is not above that bound.
      {"saturated product at the int32 limit", 50000, 50000, -1, -1, 2147483647, false},
      {"saturated product over 2147483646", 50000, 50000, -1, -1, 2147483646, true},
  };
  // One variable and one constraint are shared by all the list entries. The test reads list sizes,
  // so the 50000 by 50000 rows need no separate objects.
  auto variable = std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0);
  auto constraint = std::make_shared<CVantorelLEConstraint>(1.0);
  for (const auto& c : cases) {
    VantorelDefinition def;
    def.allVariables.assign(static_cast<std::size_t>(c.variables), variable);
    def.currentConstraints.assign(static_cast<std::size_t>(c.constraints), constraint);
    def.maxBoundVariables = c.maxVariables;
    def.maxBoundConstraints = c.maxConstraints;
    def.maxBoundProduct = c.maxProduct;
    EXPECT_EQ(def.isLargeProblem(), c.expected) << c.name;
  }
}

// ---- size of the discrete space

TEST(DiscreteSpace, TwoIntegersOfAThousandValuesPassTheIterationLimit) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelIntegerVariable>("i", 1.0, 1000.0));
  model.add(std::make_shared<CVantorelIntegerVariable>("j", 1.0, 1000.0));
  model.def.buildVariableLists();
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), 2147483647);
  // The capped answer is kept in the member like an ordinary count.
  EXPECT_EQ(model.def.numberOfDiscreteSolutions, 2147483647);
}

// The member's -1 means "not counted yet", so an answer of -1 cannot be told from an empty cache
// and is worked out again on the next call. Both calls must agree.
TEST(DiscreteSpace, FreeContinuousVariableGivesMinusOneUncached) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 3.0));
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  model.def.buildVariableLists();
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), -1);
  EXPECT_EQ(model.def.numberOfDiscreteSolutions, -1);
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), -1);
  EXPECT_EQ(model.def.numberOfDiscreteSolutions, -1);
}

// The count is the product of the values per decision variable: 10 for i, 2 for the binary and 3
// for e give 60. The output adds no factor, although it is neither discrete nor bounded here.
TEST(DiscreteSpace, CountsValuesAndKeepsTheAnswer) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 9.0));
  model.addBinaries(1);
  model.add(std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 2.0, 4.0}));
  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  // A selector is skipped.
  model.add(std::make_shared<OrVariable>())->SetUpperBound(4.0);
  model.def.buildVariableLists();
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), 60);
  // The kept answer stands until it is reset to -1.
  model.add(std::make_shared<CVantorelIntegerVariable>("k", 0.0, 1.0));
  // Rebuilding the variable lists does not clear the kept count, so a changed model still answers
  // 60.
  model.def.buildVariableLists();
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), 60);
  // This reset is what makes the new variable count: k has 2 values, so 60 becomes 120.
  model.def.numberOfDiscreteSolutions = -1;
  EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), 120);
}

// Permutation groups multiply the count by the number of orders.
TEST(DiscreteSpace, PermutationOrdersTimesValuesSaturate) {
  const struct {
    const char* name;
    std::int32_t positions;
    double integerUpper;
    std::int32_t iterationLimit;
    std::int32_t expected;
  } cases[] = {
      {"3! orders times 5 values", 3, 4.0, 250000, 30},
      {"3! orders over a limit of 5", 3, 0.0, 5, 2147483647},
      {"10! orders times 100000 values", 10, 99999.0, 2147483647, 2147483647},
      {"10! orders times 500 values", 10, 499.0, 2147483647, 1814400000},
  };
  for (const auto& c : cases) {
    SetUpModel model;
    // Set before the count because the limit decides whether the true product or the cap is
    // returned.
    model.def.numberOfIterations = c.iterationLimit;
    model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, c.integerUpper));
    for (std::int32_t p = 0; p < c.positions; ++p)
      model.add(std::make_shared<CVantorelPermutationVariable>("p" + std::to_string(p)));
    model.def.buildVariableLists();
    // The groups have to exist before the count, since the factorial factor comes from them and
    // not from the single permutation variables.
    model.def.initializePermutationGroups();
    EXPECT_EQ(model.def.getNumberOfDiscreteSolutions(), c.expected) << c.name;
  }
}

// ---- variable and objective lists, model queries

TEST(ModelQueries, DecisionVariablesAndTheNonUserNonSelectorPositions) {
  SetUpModel model;
  EXPECT_EQ(model.def.getNumberOfDecisionVariables(), 0);
  model.def.buildVariableLists();
  // With no matching variable the optional stays without a value instead of holding an empty
  // vector, so readers must test it before use.
  EXPECT_FALSE(model.def.varItrNonUserNonOr.has_value());

  model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  model.add(std::make_shared<CVantorelStringVariable>("s", "x * 2"));
  model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 3.0));
  model.add(std::make_shared<OrExclusiveVariable>());
  model.add(std::make_shared<CVantorelPermutationVariable>("p"));
  EXPECT_EQ(model.def.getNumberOfDecisionVariables(), 3);
  model.def.buildVariableLists();
  ASSERT_TRUE(model.def.varItrNonUserNonOr.has_value());
  // These are positions in allVariables, not in decVarsList. out is 0, s is 2 and the selector is
  // 4, so the text variable is left out along with the output and the selector.
  EXPECT_EQ(*model.def.varItrNonUserNonOr, (std::vector<std::int32_t>{1, 3, 5}));
  ASSERT_EQ(model.def.decVarsList.size(), 3u);
  EXPECT_EQ(model.def.decVarsList[0]->name, "x");
  EXPECT_EQ(model.def.decVarsList[1]->name, "i");
  EXPECT_EQ(model.def.decVarsList[2]->name, "p");
  // Once the lists exist, the query hands out the same object instead of building another.
  EXPECT_EQ(model.def.variablesByKind(), model.def.varsByType);
}

// Outputs and selectors keep the multiplier 1 and do not use up a place in the sequence: out comes
// first in the model, yet b still gets 2. Inserting an output must not change the multipliers of
// the decision variables after it.
TEST(ModelQueries, VariableListsGiveTheDecisionVariablesTheirHashMultipliers) {
  SetUpModel model;
  auto out = model.add(std::make_shared<CVantorelUserControlledVariable>("out"));
  auto b = model.add(std::make_shared<CVantorelBinaryVariable>("b"));
  auto i = model.add(std::make_shared<CVantorelIntegerVariable>("i", 0.0, 10.0));
  auto x = model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  auto selector = model.add(std::make_shared<OrVariable>());
  model.def.buildVariableLists();
  EXPECT_EQ(out->hashMultiplier, 1);
  EXPECT_EQ(b->hashMultiplier, 2);
  EXPECT_EQ(i->hashMultiplier, 10);
  EXPECT_EQ(x->hashMultiplier, 100);
  EXPECT_EQ(selector->hashMultiplier, 1);
}

TEST(ModelQueries, VariablesByKindBeforeTheListsAreBuilt) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  const auto snapshot = model.def.variablesByKind();
  ASSERT_NE(snapshot, nullptr);
  // The query builds a snapshot for the caller but does not store it, so asking early leaves the
  // definition as it was.
  EXPECT_EQ(model.def.varsByType, nullptr);
  EXPECT_EQ(snapshot->getVarsByType(VariablesByType::ConDis).size(), 1u);
}

// A single bound such as "x <= 5" does not count, but two bounds, "7, 8", do. The variable here is
// an ordinary decision variable, so the steps alone are enough. The first text constraint stays in
// the model, and one stepped constraint among several is sufficient.
TEST(ModelQueries, VariableConstraintsAreTextConstraintsWithSteppedBounds) {
  SetUpModel model;
  model.add(std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  EXPECT_FALSE(model.def.hasVariableConstraints());
  model.def.initializeStringConstraint(*model.text("x <= 5"));
  EXPECT_FALSE(model.def.hasVariableConstraints());
  model.def.initializeStringConstraint(*model.text("x <= 7, 8"));
  EXPECT_TRUE(model.def.hasVariableConstraints());
}

TEST(ObjectiveLists, TextAndSingleObjectivesAppendedInOrder) {
  {
    SetUpModel model;
    auto text = std::make_shared<CVantorelStringObjective>("f", "x", true);
    model.objective(text);
    model.def.buildObjectiveLists();
    ASSERT_EQ(model.def.stringObjs.size(), 1u);
    EXPECT_EQ(model.def.stringObjs[0], text);
    ASSERT_EQ(model.def.singleObjs.size(), 1u);
    EXPECT_EQ(model.def.singleObjs[0], text);
    // The lists are not cleared first.
    model.def.buildObjectiveLists();
    // A second call therefore doubles the entries, so a definition that is set up again must not
    // build these lists twice without emptying them.
    EXPECT_EQ(model.def.stringObjs.size(), 2u);
    EXPECT_EQ(model.def.singleObjs.size(), 2u);
  }
  {
    SetUpModel model;
    auto reported = std::make_shared<CVantorelUserControlledObjective>("g", false);
    model.objective(reported);
    model.def.buildObjectiveLists();
    EXPECT_TRUE(model.def.stringObjs.empty());
    // An objective that is not given as text goes into singleObjs alone.
    ASSERT_EQ(model.def.singleObjs.size(), 1u);
    EXPECT_EQ(model.def.singleObjs[0], reported);
  }
  {
    SetUpModel model;
    auto multi = std::make_shared<test::PlainMultiObjective>();
    auto a = std::make_shared<CVantorelUserControlledObjective>("a", true);
    auto b = std::make_shared<CVantorelStringObjective>("b", "x", true);
    auto c = std::make_shared<CVantorelStringObjective>("c", "2*x", false);
    // The members are mixed on purpose: a is not text, so stringObjs must skip it and still keep b
    // before c.
    multi->objectives = {a, b, c};
    model.objective(multi);
    model.def.buildObjectiveLists();
    ASSERT_EQ(model.def.stringObjs.size(), 2u);
    EXPECT_EQ(model.def.stringObjs[0], b);
    EXPECT_EQ(model.def.stringObjs[1], c);
    // The size of 3 shows that the multi-objective is replaced by its members and is not listed
    // itself.
    ASSERT_EQ(model.def.singleObjs.size(), 3u);
    EXPECT_EQ(model.def.singleObjs[0], a);
    EXPECT_EQ(model.def.singleObjs[1], b);
    EXPECT_EQ(model.def.singleObjs[2], c);
  }
  {
    // A definition without an objective must be accepted and leave both lists empty.
    VantorelDefinition none;
    none.buildObjectiveLists();
    EXPECT_TRUE(none.stringObjs.empty());
    EXPECT_TRUE(none.singleObjs.empty());
  }
}

}  // namespace
}  // namespace vantorel
