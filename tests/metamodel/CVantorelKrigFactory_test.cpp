// The kriging factory: the exact-case names, the default rule on the kinds of the sampled
// dimensions, and getKrig's "no system" for data it cannot build from.
#include "metamodel/CVantorelKrigFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "metamodel/KrigExpVariogram.h"
#include "metamodel/KrigGaussianVariogram.h"
#include "metamodel/KrigLinearVariogram.h"
#include "metamodel/KrigMaternVariogram.h"
#include "metamodel/KrigPartitionVariogram.h"
#include "metamodel/KrigPowVariogram.h"
#include "metamodel/KrigQuadraticVariogram.h"
#include "metamodel/KrigSechVariogram.h"
#include "metamodel/KrigSphericalVariogram.h"
#include "metamodel/KrigTanhVariogram.h"

namespace vantorel {
namespace {

using V = std::vector<double>;

// Checks which variogram kind the factory chooses and when it returns no system. A string with one
// letter per dimension drives the tests: varInfo turns it into kinds with minimum 0 and range 1,
// and data turns it into matching points. For the naming tests kindOf passes both through
// makeVariogram and reports the class that comes back. A name in exact case decides alone; any
// other name, or none, leaves the choice to the number and kinds of the dimensions. The last tests
// call getKrig, which answers unusable data with a null pointer.
CVantorelKrigVarInfo varInfo(const std::string& letters) {
  CVantorelKrigVarInfo info;
  info.vType.assign(letters.begin(), letters.end());
  info.vMin.assign(letters.size(), 0.0);
  info.vRange.assign(letters.size(), 1.0);
  return info;
}

// n points of d coordinates in [0, 1) (0/1 where the kind is categorical) with smooth values.
struct Data {
  // The three vectors run in parallel, one entry per point; getKrig gives no system when their
  // lengths differ.
  KrigPoints x;
  V y;
  V err;
};

Data data(const std::string& letters, std::size_t n) {
  Data d;
  for (std::size_t i = 0; i < n; ++i) {
    V point;
    double sum = 0.0;
    for (std::size_t k = 0; k < letters.size(); ++k) {
      // The factor k + 2 gives each dimension its own step, so the coordinates do not move
      // together. Point 0 gets 0.74 in the first dimension and 0.11 in the second, since 1.11
      // wraps round. No random numbers are used, so repeated calls give identical data.
      double c = std::fmod(0.37 * static_cast<double>(i + 1) * static_cast<double>(k + 2), 1.0);
      if (letters[k] == 'C') {
        c = c < 0.5 ? 0.0 : 1.0;
      }
      point.push_back(c);
      // The sum takes the coordinate after rounding to 0 or 1, so the value is a function of the
      // stored point. For point 0 with two blank letters it is 0.85, which gives sin(2.55), about
      // 0.558.
      sum += c;
    }
    d.x.push_back(point);
    d.y.push_back(std::sin(3.0 * sum));
    d.err.push_back(0.0);
  }
  return d;
}

const std::type_info& kindOf(const std::string& letters, const std::optional<std::string>& name) {
  const CVantorelKrigFactory factory(varInfo(letters), name);
  const Data d = data(letters, 12);
  const auto variogram = factory.makeVariogram(d.x, d.y, d.x, d.y);
  // Dereferencing makes typeid report the class of the object behind the interface. The returned
  // reference outlives the variogram, because type_info objects last until the program ends.
  return typeid(*variogram);
}

struct Named {
  std::string name;
  // A reference, because type_info cannot be copied.
  const std::type_info& kind;
};

const std::vector<Named> kNames{
    {"SPHERICAL", typeid(KrigSphericalVariogram)},
    {"POW", typeid(KrigPowVariogram)},
    {"EXP", typeid(KrigExpVariogram)},
    {"GAUSSIAN", typeid(KrigGaussianVariogram)},
    {"TANH", typeid(KrigTanhVariogram)},
    {"SECH", typeid(KrigSechVariogram)},
    {"LINEAR", typeid(KrigLinearVariogram)},
    {"QUADRATIC", typeid(KrigQuadraticVariogram)},
    {"PARTITION", typeid(KrigPartitionVariogram)},
    {"MATERN", typeid(KrigMaternVariogram)},
};

TEST(CVantorelKrigFactory, ExactCaseNamesSelectTheirKind) {
  for (const Named& named : kNames) {
    SCOPED_TRACE(named.name);
    EXPECT_EQ(kindOf("  ", named.name), named.kind);
    // Six blank dimensions would give the partition kind by the default rule.
    EXPECT_EQ(kindOf("      ", named.name), named.kind);
  }
}

TEST(CVantorelKrigFactory, OtherNamesFollowTheDefaultRule) {
  // Lower case, a leading blank and mixed case all fail to match: names are neither trimmed nor
  // folded.
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>("spherical"),
        std::optional<std::string>(" POW"), std::optional<std::string>("Matern"),
        std::optional<std::string>("")}) {
    SCOPED_TRACE(name.value_or("(absent)"));
    EXPECT_EQ(kindOf("  ", name), typeid(KrigSphericalVariogram));
    EXPECT_EQ(kindOf("      ", name), typeid(KrigPartitionVariogram));
  }
}

TEST(CVantorelKrigFactory, DefaultRuleCountsLettersAndCategoricals) {
  struct Case {
    std::string letters;
    const std::type_info& kind;
  };
  // Five blank dimensions stay spherical and six switch to partition, while a single C is enough
  // at any count. L and l count like blanks: "Ll  " has four dimensions and "LlLl  " has six.
  const std::vector<Case> cases{
      {"     ", typeid(KrigSphericalVariogram)}, {"      ", typeid(KrigPartitionVariogram)},
      {"C ", typeid(KrigPartitionVariogram)},    {"C", typeid(KrigPartitionVariogram)},
      {"Ll  ", typeid(KrigSphericalVariogram)},  {"LlLl  ", typeid(KrigPartitionVariogram)},
      {" ", typeid(KrigSphericalVariogram)},
  };
  for (const Case& c : cases) {
    // The quotes make the number of blanks visible in a failure message.
    SCOPED_TRACE("\"" + c.letters + "\"");
    EXPECT_EQ(kindOf(c.letters, std::nullopt), c.kind);
  }
}

TEST(CVantorelKrigFactory, GetKrigBuildsTheOneBlockSystem) {
  const CVantorelKrigFactory factory(varInfo("  "), std::string("GAUSSIAN"));
  const Data d = data("  ", 10);
  const auto krig = factory.getKrig(d.x, d.y, d.err);
  ASSERT_NE(krig, nullptr);
  EXPECT_EQ(krig->blockCount(), 1);
  EXPECT_EQ(krig->pointCount(), 10);
  // Repeats by hand what getKrig is expected to do, with the same points and values in both pairs
  // of arguments. The exact comparison below holds only if both ways use the same variogram and
  // data.
  const std::shared_ptr<const IKrigVariogram> variogram = factory.makeVariogram(d.x, d.y, d.x, d.y);
  const Krig direct(d.x, d.y, d.err, variogram);
  EXPECT_EQ(krig->interpolate(V{0.3, 0.6}, 3).y, direct.interpolate(V{0.3, 0.6}, 3).y);
}

TEST(CVantorelKrigFactory, GetKrigGivesNoneForDataItCannotBuildFrom) {
  for (const Named& named : kNames) {
    SCOPED_TRACE(named.name);
    const CVantorelKrigFactory factory(varInfo("  "), named.name);
    const Data d = data("  ", 8);
    // The complete data must work first; otherwise the null results below could come from the name
    // or the points.
    EXPECT_NE(factory.getKrig(d.x, d.y, d.err), nullptr);
    EXPECT_EQ(factory.getKrig({}, {}, {}), nullptr);
    // Seven values for eight points; the next check does the same with the errors. Both are
    // answered with null, not with an exception.
    EXPECT_EQ(factory.getKrig(d.x, V(d.y.begin(), d.y.end() - 1), d.err), nullptr);
    EXPECT_EQ(factory.getKrig(d.x, d.y, V(d.err.begin(), d.err.end() - 1)), nullptr);
  }
}

}  // namespace
}  // namespace vantorel
