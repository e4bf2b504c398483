// Equality elimination: substitution of the pivots, the bound constraints they leave, the
// recomputation of the pivots from the remaining variables, and the trace lines.
#include "model/ConstraintHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ModelTestSupport.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelGEConstraint.h"
#include "model/CVantorelLEConstraint.h"
#include "search/VantorelDefinition.h"
#include "solution/Solution.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::addTo;
using List = ConstraintHandler::ConstraintList;

struct Term {
  std::shared_ptr<CVantorelVariable> variable;
  double coefficient;
};

template <typename Kind>
std::shared_ptr<CVantorelConstraint> make(const std::vector<Term>& terms, double rhs) {
  auto c = std::make_shared<Kind>(rhs);
  for (const auto& t : terms) c->AddVariable(t.variable, t.coefficient);
  return c;
}

// Checks kind, terms (in order) and right-hand side of a constraint exactly.
void expectConstraint(const CVantorelConstraint& c, const std::type_info& kind,
                      const std::vector<Term>& terms, double rhs) {
  EXPECT_EQ(typeid(c), kind) << ConstraintHandler::constraintLine(c);
  ASSERT_EQ(c.variables.size(), terms.size()) << ConstraintHandler::constraintLine(c);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    EXPECT_EQ(c.variables[i].variable, terms[i].variable) << i;
    EXPECT_EQ(c.variables[i].coefficient, terms[i].coefficient) << ConstraintHandler::constraintLine(c);
  }
  EXPECT_EQ(c.rhs, rhs) << ConstraintHandler::constraintLine(c);
}

class ConstraintHandlerTest : public ::testing::Test {
 protected:
  std::shared_ptr<CVantorelContinuousVariable> variable(const char* name, double lower, double upper) {
    return addTo(definition, std::make_shared<CVantorelContinuousVariable>(name, lower, upper));
  }

  void eliminate(const List& input) {
    ConstraintHandler handler(definition, false);
    handler.removeEqualityConstraints(input, output, calculated);
  }

  // Recomputes every eliminated variable in list order, as the mapping does after an LP
  // solve, and reports whether each equality then holds.
  bool recompute(Solution& solution) const {
    for (const auto& e : calculated) {
      solution.setVariableValue(e->calculatedVariable->id, e->calculateVariable(solution));
      if (!e->isFeasible(e->rhs, solution, false)) return false;
    }
    return true;
  }

  static bool allFeasible(const List& constraints, const Solution& solution) {
    for (const auto& c : constraints) {
      if (!c->isFeasible(c->rhs, solution, false)) return false;
    }
    return true;
  }

  VantorelDefinition definition;
  List output;
  List calculated;
};

TEST_F(ConstraintHandlerTest, RewritesTheConstraintsWithoutThePivot) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 5.0);
  const auto sum = make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0);
  const auto cap = make<CVantorelLEConstraint>({{x, 1.0}}, 8.0);
  eliminate({sum, cap});

  ASSERT_EQ(calculated.size(), 1u);
  EXPECT_EQ(calculated[0], sum);
  EXPECT_EQ(sum->calculatedVariable, x);
  ASSERT_EQ(output.size(), 3u);
  expectConstraint(*output[0], typeid(CVantorelLEConstraint), {{x, 0.0}, {y, -1.0}}, -2.0);
  expectConstraint(*output[1], typeid(CVantorelLEConstraint), {{x, 0.0}, {y, -1.0}}, 0.0);
  expectConstraint(*output[2], typeid(CVantorelGEConstraint), {{x, 0.0}, {y, -1.0}}, -10.0);
  EXPECT_EQ(output[1]->id, -1);
  EXPECT_EQ(output[2]->id, -1);
  // The input's inequality is copied, not changed.
  EXPECT_NE(output[0], cap);
  expectConstraint(*cap, typeid(CVantorelLEConstraint), {{x, 1.0}}, 8.0);
  expectConstraint(*sum, typeid(CVantorelEQConstraint), {{x, 1.0}, {y, 1.0}}, 10.0);
}

TEST_F(ConstraintHandlerTest, ModelWithoutEqualitiesIsCopied) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 5.0);
  const auto a = make<CVantorelLEConstraint>({{x, 2.0}, {y, 1.0}}, 8.0);
  const auto b = make<CVantorelGEConstraint>({{y, 1.0}}, 1.0);
  eliminate({a, b});
  EXPECT_TRUE(calculated.empty());
  ASSERT_EQ(output.size(), 2u);
  EXPECT_NE(output[0], a);
  expectConstraint(*output[0], typeid(CVantorelLEConstraint), {{x, 2.0}, {y, 1.0}}, 8.0);
  expectConstraint(*output[1], typeid(CVantorelGEConstraint), {{y, 1.0}}, 1.0);
}

TEST_F(ConstraintHandlerTest, InequalityWithoutThePivotKeepsItsTerms) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 5.0);
  auto z = variable("z", 0.0, 5.0);
  const auto e = make<CVantorelEQConstraint>({{x, 2.0}, {y, 1.0}}, 4.0);
  const auto other = make<CVantorelLEConstraint>({{z, 3.0}}, 9.0);
  output.clear();
  eliminate({other, e});
  ASSERT_EQ(output.size(), 3u);
  expectConstraint(*output[0], typeid(CVantorelLEConstraint), {{z, 3.0}}, 9.0);
  EXPECT_TRUE(output[0]->isChanged);
  // x <= 10 with x = (4 - y) / 2: -0.5 y <= 8.
  expectConstraint(*output[1], typeid(CVantorelLEConstraint), {{x, 0.0}, {y, -0.5}}, 8.0);
  expectConstraint(*output[2], typeid(CVantorelGEConstraint), {{x, 0.0}, {y, -0.5}}, -2.0);
}

TEST_F(ConstraintHandlerTest, SharedVariableEqualitiesKeepTheirCombinedRelation) {
  // x + y = 10 and x + z = 4 together impose y - z = 6. The second equality is reduced by the
  // first (x drops out) and pivots on z, so both pivots are recomputed from y alone.
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 10.0);
  auto z = variable("z", 0.0, 10.0);
  const auto first = make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0);
  const auto second = make<CVantorelEQConstraint>({{x, 1.0}, {z, 1.0}}, 4.0);
  eliminate({first, second});

  ASSERT_EQ(calculated.size(), 2u);
  EXPECT_EQ(calculated[0], first);
  EXPECT_EQ(first->calculatedVariable, x);
  EXPECT_EQ(calculated[1]->calculatedVariable, z);
  EXPECT_EQ(second->calculatedVariable, z);
  // The model's second equality is left as it was; its reduced form is a copy.
  EXPECT_NE(calculated[1], second);
  expectConstraint(*second, typeid(CVantorelEQConstraint), {{x, 1.0}, {z, 1.0}}, 4.0);
  expectConstraint(*calculated[1], typeid(CVantorelEQConstraint), {{x, 0.0}, {z, 1.0}, {y, -1.0}}, -6.0);
  // What stays in force involves y only: 0 <= x = 10 - y <= 10 and 0 <= z = y - 6 <= 10.
  ASSERT_EQ(output.size(), 4u);
  for (const auto& c : output) {
    for (const auto& term : c->variables) {
      if (term.variable != y) {
        EXPECT_EQ(term.coefficient, 0.0) << ConstraintHandler::constraintLine(*c);
      }
    }
  }

  struct Case {
    double y;
    bool feasible;
  };
  const Case cases[] = {{6.0, true}, {8.0, true}, {10.0, true}, {5.5, false}, {10.5, false}};
  for (const auto& c : cases) {
    Solution solution(definition);
    solution.setVariableValue(x->id, 99.0);  // stale values the recomputation replaces
    solution.setVariableValue(z->id, -99.0);
    solution.setVariableValue(y->id, c.y);
    EXPECT_EQ(allFeasible(output, solution), c.feasible) << c.y;
    if (!c.feasible) continue;
    ASSERT_TRUE(recompute(solution)) << c.y;
    EXPECT_EQ(solution.varValues[0], 10.0 - c.y);
    EXPECT_EQ(solution.varValues[2], c.y - 6.0);
    EXPECT_TRUE(first->isFeasible(first->rhs, solution, true));
    EXPECT_TRUE(second->isFeasible(second->rhs, solution, true));
  }
}

TEST_F(ConstraintHandlerTest, LaterPivotIsSubstitutedIntoEarlierEqualities) {
  // x + y = 10 pivots on x; y - z = 2 then pivots on y, which must also leave the first
  // equality, or x would be recomputed from a y that is itself still to be computed.
  auto x = variable("x", 0.0, 20.0);
  auto y = variable("y", 0.0, 20.0);
  auto z = variable("z", 0.0, 20.0);
  const auto first = make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0);
  const auto second = make<CVantorelEQConstraint>({{y, 1.0}, {z, -1.0}}, 2.0);
  eliminate({first, second});
  ASSERT_EQ(calculated.size(), 2u);
  EXPECT_EQ(calculated[0]->calculatedVariable, x);
  EXPECT_EQ(calculated[1], second);
  expectConstraint(*calculated[0], typeid(CVantorelEQConstraint), {{x, 1.0}, {y, 0.0}, {z, 1.0}}, 8.0);
  expectConstraint(*first, typeid(CVantorelEQConstraint), {{x, 1.0}, {y, 1.0}}, 10.0);
  Solution solution(definition);
  solution.setVariableValue(y->id, 50.0);
  solution.setVariableValue(z->id, 3.0);
  ASSERT_TRUE(allFeasible(output, solution));
  ASSERT_TRUE(recompute(solution));
  EXPECT_EQ(solution.varValues[0], 5.0);
  EXPECT_EQ(solution.varValues[1], 5.0);
  EXPECT_TRUE(first->isFeasible(first->rhs, solution, true));
}

TEST_F(ConstraintHandlerTest, ThreeChainedEqualitiesAreSolvedTogether) {
  auto a = variable("a", -50.0, 50.0);
  auto b = variable("b", -50.0, 50.0);
  auto c = variable("c", -50.0, 50.0);
  auto d = variable("d", -50.0, 50.0);
  const List input = {make<CVantorelEQConstraint>({{a, 2.0}, {b, 1.0}, {d, 1.0}}, 7.0),
                      make<CVantorelLEConstraint>({{a, 1.0}, {c, 1.0}}, 30.0),
                      make<CVantorelEQConstraint>({{b, 1.0}, {a, -1.0}, {c, 1.0}}, 1.0),
                      make<CVantorelEQConstraint>({{a, 1.0}, {c, 3.0}, {d, -1.0}}, 2.0)};
  eliminate(input);
  ASSERT_EQ(calculated.size(), 3u);
  Solution solution(definition);
  solution.setVariableValue(d->id, 3.0);
  ASSERT_TRUE(allFeasible(output, solution));
  ASSERT_TRUE(recompute(solution));
  for (const auto& e : input) {
    EXPECT_TRUE(e->isFeasible(e->rhs, solution, false)) << ConstraintHandler::constraintLine(*e);
  }
}

TEST_F(ConstraintHandlerTest, EqualityWithoutUsablePivotStaysInForce) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 10.0);
  auto z = variable("z", 0.0, 10.0);
  const auto sum = make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0);
  const auto twice = make<CVantorelEQConstraint>({{x, 2.0}, {y, 2.0}}, 20.0);  // nothing left after x
  const auto tiny = make<CVantorelEQConstraint>({{z, 1e-6}}, 1e-6);
  const auto fixed = make<CVantorelEQConstraint>({{z, 1.0}}, 3.0);  // still eliminated after them
  eliminate({sum, twice, tiny, fixed});

  ASSERT_EQ(calculated.size(), 2u);
  EXPECT_EQ(calculated[0], sum);
  EXPECT_EQ(sum->calculatedVariable, x);
  EXPECT_EQ(calculated[1], fixed);
  EXPECT_EQ(fixed->calculatedVariable, z);
  EXPECT_EQ(twice->calculatedVariable, nullptr);
  EXPECT_EQ(tiny->calculatedVariable, nullptr);
  // Output: x's two bounds, the reduced 0 = 0, the tiny equality, z's two bounds.
  ASSERT_EQ(output.size(), 6u);
  expectConstraint(*output[2], typeid(CVantorelEQConstraint), {{x, 0.0}, {y, 0.0}}, 0.0);
  // A coefficient below 1e-5 is not substituted either, so the tiny equality keeps its term.
  EXPECT_NE(output[3], tiny);
  expectConstraint(*output[3], typeid(CVantorelEQConstraint), {{z, 1e-6}}, 1e-6);
  expectConstraint(*output[4], typeid(CVantorelLEConstraint), {{z, 0.0}}, 7.0);
  expectConstraint(*output[5], typeid(CVantorelGEConstraint), {{z, 0.0}}, -3.0);
  // The model's own redundant equality is untouched.
  expectConstraint(*twice, typeid(CVantorelEQConstraint), {{x, 2.0}, {y, 2.0}}, 20.0);
}

TEST_F(ConstraintHandlerTest, PivotAndSubstitutionLimitsAreInclusive) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 10.0);
  const auto e = make<CVantorelEQConstraint>({{x, 1e-5}, {y, 1.0}}, 1.0);
  const auto touches = make<CVantorelLEConstraint>({{x, -1e-5}}, 5.0);
  const auto below = make<CVantorelLEConstraint>({{x, 9e-6}}, 5.0);
  eliminate({e, touches, below});
  ASSERT_EQ(calculated.size(), 1u);
  EXPECT_EQ(e->calculatedVariable, x);
  EXPECT_EQ(output[0]->getCoefficientOf(*y), 1.0);
  EXPECT_EQ(output[0]->rhs, 6.0);
  expectConstraint(*output[1], typeid(CVantorelLEConstraint), {{x, 9e-6}}, 5.0);
}

TEST_F(ConstraintHandlerTest, DefinitionReplacesItsConstraints) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 5.0);
  const auto sum = make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0);
  definition.addConstraint(sum);
  definition.addConstraint(make<CVantorelLEConstraint>({{x, 1.0}}, 8.0));
  definition.removeEqualityConstraints();
  EXPECT_EQ(definition.currentConstraints.size(), 3u);
  ASSERT_EQ(definition.calculatedConstraints.size(), 1u);
  EXPECT_EQ(definition.getCalculatedConstraint(0), sum);
  EXPECT_EQ(definition.getConstraint(0)->rhs, -2.0);
  test::expectEngineError([&] { definition.getCalculatedConstraint(1); }, -10000,
                          "Internal Vantorel Error. (Constraint index 1 out of bounds for length 1)");
  // A constraint added afterwards voids the elimination.
  definition.addConstraint(make<CVantorelGEConstraint>({{y, 1.0}}, 1.0));
  EXPECT_TRUE(definition.calculatedConstraints.empty());
  EXPECT_EQ(definition.currentConstraints.size(), 4u);
}

TEST_F(ConstraintHandlerTest, WritesTraceLines) {
  auto x = variable("x", 0.0, 10.0);
  auto y = variable("y", 0.0, 5.0);
  auto unnamed = variable("", 0.0, 1.0);
  EXPECT_EQ(ConstraintHandler::constraintLine(*make<CVantorelLEConstraint>({{x, 2.0}, {y, -1.0}}, 10.0)),
            " + 2.0x - 1.0y <= 10.0");
  EXPECT_EQ(
      ConstraintHandler::constraintLine(*make<CVantorelGEConstraint>({{x, 0.0}, {unnamed, 1e-4}}, -3.0)),
      "   0.0x + 1.0E-4VAR2 >= -3.0");
  EXPECT_EQ(ConstraintHandler::constraintLine(*make<CVantorelEQConstraint>({}, 0.0)), " = 0.0");
  EXPECT_EQ(ConstraintHandler::getName(*unnamed), "VAR2");

  ConstraintHandler handler(definition, true);
  const List input = {make<CVantorelEQConstraint>({{x, 1.0}, {y, 1.0}}, 10.0),
                      make<CVantorelLEConstraint>({{x, 1.0}}, 8.0)};
  ::testing::internal::CaptureStdout();
  handler.removeEqualityConstraints(input, output, calculated);
  const std::string trace = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(trace,
            "\n + 1.0x + 1.0y = 10.0\n + 1.0x <= 8.0\n\n"
            "Removing x\n"
            "\n + 1.0x <= 8.0\n + 1.0x <= 10.0\n + 1.0x >= 0.0\n\n"
            "\n   0.0x - 1.0y <= -2.0\n   0.0x - 1.0y <= 0.0\n   0.0x - 1.0y >= -10.0\n\n");
}

}  // namespace
}  // namespace vantorel
