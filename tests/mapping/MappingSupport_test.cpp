// The kind groups the feasibility mapping treats alike: every variable class in its group.
#include "mapping/MappingSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrExclusiveVariable.h"
#include "model/OrVariable.h"

namespace vantorel {
namespace {

using mapping::KindGroup;
using mapping::kindGroupOf;

// kindGroupOf receives a reference to the base class, so the group has to follow from the object's
// actual class. A new variable class needs a row here, as the table does not notice a missing one.
TEST(MappingSupport, EveryVariableClassFallsInItsKindGroup) {
  struct Case {
    const char* name;
    std::shared_ptr<CVantorelVariable> variable;
    KindGroup group;
  };
  // Two points of two coordinates each, shared by the tuple and the geolocation variable.
  const std::vector<std::vector<double>> points{{0.0, 1.0}, {2.0, 3.0}};
  // The group does not simply follow from whether the values are separate: the enumeration
  // variable, with just the values 1 and 4, belongs with the continuous ones, while the tuple and
  // geolocation variables, built from a list of points, count as discrete. Both or-selector
  // classes share one group.
  const Case cases[] = {
      {"continuous", std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0), KindGroup::Continuous},
      {"enumeration", std::make_shared<CVantorelEnumerationVariable>("x", std::vector<double>{1.0, 4.0}),
       KindGroup::Continuous},
      {"discrete", std::make_shared<CVantorelDiscreteVariable>("x", 0.0, 4.0, 0.5), KindGroup::Discrete},
      {"integer", std::make_shared<CVantorelIntegerVariable>("x", 0.0, 4.0), KindGroup::Discrete},
      {"binary", std::make_shared<CVantorelBinaryVariable>("x"), KindGroup::Discrete},
      {"design", std::make_shared<CVantorelDesignVariable>("x", 3), KindGroup::Discrete},
      {"tuple", std::make_shared<CVantorelTupleVariable>("x", points), KindGroup::Discrete},
      {"geolocation", std::make_shared<CVantorelGeolocationVariable>("x", points), KindGroup::Discrete},
      {"or-selector", std::make_shared<OrVariable>(), KindGroup::OrSelector},
      {"exclusive or-selector", std::make_shared<OrExclusiveVariable>(), KindGroup::OrSelector},
      {"permutation", std::make_shared<CVantorelPermutationVariable>("x"), KindGroup::Untouched},
      {"user-controlled", std::make_shared<CVantorelUserControlledVariable>("x"), KindGroup::Untouched},
      {"string", std::make_shared<CVantorelStringVariable>("x", "1 + 2"), KindGroup::Untouched},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message, which would otherwise show two group values
    // without saying which class they belong to.
    SCOPED_TRACE(c.name);
    // An expectation rather than an assertion, so one wrong class does not hide the results of the
    // rows after it.
    EXPECT_EQ(kindGroupOf(*c.variable), c.group);
  }
}

}  // namespace
}  // namespace vantorel
