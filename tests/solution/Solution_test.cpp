// Solutions: one value per variable, normalised copies, the lock while listed, identity.
#include "solution/Solution.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/CVantorelException.h"
#include "model/CVantorelVariable.h"
#include "search/VantorelDefinition.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

class PlainVariable : public CVantorelVariable {
 public:
  using CVantorelVariable::CVantorelVariable;
  std::string getClassName() const override { return "CVantorelContinuousVariable"; }
  std::string toXML() const override { return getBaseXml(); }
};

class SolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add(std::make_shared<PlainVariable>("x", 0.0, 10.0));
    add(std::make_shared<PlainVariable>("fixed", 3.0, 3.0));
  }
  void add(std::shared_ptr<CVantorelVariable> v) {
    v->id = static_cast<std::int32_t>(def.allVariables.size());
    def.allVariables.push_back(std::move(v));
  }
  VantorelDefinition def;
};

TEST_F(SolutionTest, HoldsOneValuePerVariable) {
  Solution s(def);
  EXPECT_EQ(s.varValues, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(s.vantorelDef, &def);
  s.setVariableValue(0, 2.5);
  EXPECT_EQ(s.varValues[0], 2.5);
  EXPECT_EQ(s.normVarValues[0], 0.25);
  s.setVariableValue(1, 4.0);  // a range below 1e-5 divides by 1
  EXPECT_EQ(s.normVarValues[1], 1.0);
}

TEST_F(SolutionTest, RefusesChangesWhileListedAndBadIndices) {
  Solution s(def);
  s.isLocked = true;
  try {
    s.setVariableValue(0, 1.0);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.Description(), "Internal Vantorel Error. (Solution is locked because it is on a queue.)");
  }
  EXPECT_EQ(s.varValues[0], 0.0);
  s.isLocked = false;
  test::expectEngineError([&] { s.setVariableValue(2, 1.0); }, -10000,
                          "Internal Vantorel Error. (Variable index 2 out of bounds for length 2)");
  test::expectEngineError([&] { s.setVariableValue(-1, 1.0); }, -10000,
                          "Internal Vantorel Error. (Variable index -1 out of bounds for length 2)");
}

TEST_F(SolutionTest, CopyNormalisesWithItsOwnBoundsAndRefusesWhenLocked) {
  Solution a(def), b(def);
  a.setVariableValue(0, 5.0);
  a.normVarValues[0] = 99.0;  // the copy recomputes the normalised value, it does not copy it
  b.copyValuesFrom(a);
  EXPECT_EQ(b.normVarValues[0], 0.5);
  Solution locked(def);
  locked.isLocked = true;
  test::expectEngineError([&] { locked.copyValuesFrom(a); }, -10000,
                          "Internal Vantorel Error. (Solution is locked because it is on a queue.)");
  EXPECT_EQ(locked.varValues[0], 0.0);
}

TEST_F(SolutionTest, CopiesValuesAndKeepsItsOwnIdentity) {
  Solution a(def), b(def);
  a.setVariableValue(0, 7.0);
  b.copyValuesFrom(a);
  EXPECT_EQ(b.varValues[0], 7.0);
  EXPECT_EQ(b.normVarValues[0], 0.7);
  EXPECT_FALSE(a.equals(b));
  EXPECT_TRUE(a.equals(a));
  EXPECT_EQ(a.hashCode(), a.uuid);
}

}  // namespace
}  // namespace vantorel
