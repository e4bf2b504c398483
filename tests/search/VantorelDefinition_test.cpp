// The problem definition's type names, variable access and random engine.
#include "search/VantorelDefinition.h"

#include <gtest/gtest.h>

#include "model/CVantorelException.h"

namespace vantorel {
namespace {

TEST(VantorelDefinition, TypeToXmlKeepsTheNameFromItsPrefixOn) {
  EXPECT_EQ(VantorelDefinition::typeToXml("com.example.CVantorelIntegerVariable"),
            "CVantorelIntegerVariable");
  EXPECT_EQ(VantorelDefinition::typeToXml("vantorel::CVantorelLEConstraint"), "CVantorelLEConstraint");
  EXPECT_EQ(VantorelDefinition::typeToXml("CVantorelStringObjective"), "CVantorelStringObjective");
  EXPECT_EQ(VantorelDefinition::typeToXml("OrVariable"), "OrVariable");
}

TEST(VantorelDefinition, EngineIsSeededWithTheDefaultSeed) {
  VantorelDefinition def;
  EXPECT_EQ(def.randomSeed, 13171191);
  EXPECT_EQ(def.numberEngine.getNextDouble(), 0.3403921889393461);
  EXPECT_EQ(def.optimizationType, VantorelDefinition::OptimizationType::STANDARD);
}

TEST(VantorelDefinition, GetVariableRefusesAPositionOutsideTheList) {
  VantorelDefinition def;
  try {
    def.getVariable(0);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
  }
}

}  // namespace
}  // namespace vantorel
