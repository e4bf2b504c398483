// The frontier branches of the population and centroid generators: the frontier's box as the
// population's range now and then, the magnetic variant, and the centroid held back while the
// frontier phase admits no new candidates.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "generators/CenterOfGravity.h"
#include "generators/Populate.h"
#include "search/BinaryGeneratorData.h"
#include "search/CVantorelSearchParameters.h"
#include "search/NumberEngine.h"
#include "search/PopulateGeneratorData.h"
#include "support/Frontier_support.h"

namespace vantorel::test {
namespace {

struct BoxCase {
  const char* name;
  double fraction;
  std::int32_t frontierSize;
  double expected;  // x of the candidate of the point 0.5
};

// The frontier solutions have x = 1 .. size: their box is [1, size].
const BoxCase kBoxCases[] = {
    {"DrawBelowTheFractionTakesTheBox", 1.0, 6, 3.5},
    {"DrawAtOrAboveTheFractionTakesTheBounds", 0.0, 6, 5.0},
    {"FewerThanSixFrontierSolutionsTakeTheBounds", 1.0, 5, 5.0},
};

TEST(FrontierPopulate, RangeTable) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    FrontierRunModel model;
    model.def().searchParams->MULTI_FRONTIER_POPULATE_FRACTION = c.fraction;
    for (std::int32_t i = 1; i <= c.frontierSize; ++i) model.offer(i, i, 10 - i);
    PopulateGeneratorData data{std::make_shared<BinaryGeneratorData>()};
    data.sequence = std::make_shared<ScriptedSequence>(std::vector<std::vector<double>>{{0.5}});
    Populate populate(model.def(), 0.01, 1, 10, data);
    EXPECT_TRUE(populate.doMagneticVariant);
    const NumberEngine before = model.def().numberEngine;
    populate.generatePopulation();
    ASSERT_EQ(model.run.queued(), 1);
    EXPECT_EQ(GeneratorRunModel::value(*model.run.queuedSolutions().front(), *model.x), c.expected);
    // One draw decides the range.
    NumberEngine expected = before;
    expected.getNextDouble();
    EXPECT_EQ(model.def().numberEngine.getNextDouble(), expected.getNextDouble());
  }
}

TEST(FrontierCenterOfGravity, ValidOnlyWhileThePhaseAdmitsNewCandidates) {
  FrontierRunModel model;
  model.run.reference({1.0}, 1);
  model.run.reference({3.0}, 2);
  CenterOfGravity generator(model.def(), 0.01);
  EXPECT_TRUE(generator.isValidGenerator());
  model.frontier().multiobj_addNewUnevaluated = false;
  EXPECT_FALSE(generator.isValidGenerator());
  generator.generateSolutions();
  EXPECT_EQ(model.run.queued(), 0);
}

}  // namespace
}  // namespace vantorel::test
