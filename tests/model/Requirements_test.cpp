// Requirements and or-requirements: the feasibility rule with its tolerance and sentinel
// bounds, goals, replication statistics and the setup-log elements.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TextModelSupport.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelException.h"
#include "model/CVantorelOrRequirement.h"
#include "support/EngineError_support.h"

namespace vantorel {
namespace {

using test::TextModel;

// Builds a requirement without registering it. The tests that need its value stored must put it
// into a definition, directly or as a member of an or-requirement, before they create the
// solution.
std::shared_ptr<CVantorelDualRequirement> requirement(double lower, double upper, double tolerance) {
  auto r = std::make_shared<CVantorelDualRequirement>();
  r->lowerBound = lower;
  r->upperBound = upper;
  r->boundTolerance = tolerance;
  return r;
}

// Whether the requirement, registered with a model, is met by a solution holding the value.
bool feasibleWith(const std::shared_ptr<CVantorelDualRequirement>& r, double value) {
  // A new model for each call lets the same requirement be tested with several values. It is
  // registered before the solution is created, because a solution without a slot for it would drop
  // the value.
  TextModel model;
  model.definition.requirements.push_back(r);
  auto solution = model.solution(0, 0);
  solution->setRequirementValue(*r, value);
  const double stored = solution->getRequirementValue(*r);
  // NaN is not equal to itself, so a plain comparison would fail for it even when it was stored
  // correctly.
  EXPECT_TRUE(std::isnan(value) ? std::isnan(stored) : stored == value);
  // Passes the requirement's own bounds. The tolerance and the goal flag are taken from the
  // requirement.
  return r->isFeasibleForSolution(*solution, r->lowerBound, r->upperBound);
}

// With tolerance 1e-5 the range 0 to 10 accepts values from about -0.00001 to 10.00001. A miss ten
// times as large, 0.0001, fails on either side.
TEST(Requirements, ToleranceWidensBothBounds) {
  const auto r = requirement(0, 10, 1e-05);
  EXPECT_TRUE(feasibleWith(r, 10.00001));
  EXPECT_TRUE(feasibleWith(r, -0.00001));
  EXPECT_TRUE(feasibleWith(r, 5));
  EXPECT_FALSE(feasibleWith(r, 10.0001));
  EXPECT_FALSE(feasibleWith(r, -0.0001));
}

// The bounds -2147483648 and 2147483647 mean that the side is open, so even 1e300 in size passes.
// The match must be exact: a bound that is off by one is an ordinary limit, and the same value
// fails it.
TEST(Requirements, SentinelBoundsAreComparedExactly) {
  EXPECT_TRUE(feasibleWith(requirement(-2147483648.0, 2147483647.0, 1e-5), -1e300));
  EXPECT_TRUE(feasibleWith(requirement(-2147483648.0, 2147483647.0, 1e-5), 1e300));
  EXPECT_FALSE(feasibleWith(requirement(-2147483647.0, 2147483647.0, 1e-5), -1e300));
  EXPECT_FALSE(feasibleWith(requirement(-2147483648.0, 2147483646.0, 1e-5), 1e300));
}

TEST(Requirements, NaNIsInfeasibleUnlessTheRequirementIsAGoal) {
  const auto r = requirement(-2147483648.0, 2147483647.0, 1e-5);
  // Both sides are open, yet NaN is refused, so the open bounds alone do not let every value
  // through.
  EXPECT_FALSE(feasibleWith(r, std::nan("")));
  // As a goal the requirement no longer decides feasibility, so NaN and 1e300 both pass.
  r->isSoft = true;
  EXPECT_TRUE(feasibleWith(r, std::nan("")));
  EXPECT_TRUE(feasibleWith(r, 1e300));
}

TEST(Requirements, ValueOfARequirementWithoutASlotIsRefused) {
  TextModel model;
  auto solution = model.solution(0, 0);
  const auto r = requirement(0, 1, 0);
  // Storing without a slot does nothing and raises nothing. The mistake shows up later, when the
  // value is read.
  solution->setRequirementValue(*r, 3);  // nothing is created
  try {
    solution->getRequirementValue(*r);
    // Reached when the read raises nothing, which makes the test fail instead of passing silently.
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -11075);
    EXPECT_EQ(e.getMessage(), "The requirement does not exist in the current optimization");
  }
}

TEST(Requirements, ReplicationStatisticIsValidated) {
  CVantorelDualRequirement r;
  // The value 123 is accepted with statistic 16, so the limit of 0 to 1 does not apply to it.
  // Further down statistic 3 refuses -0.1.
  r.SetReplicationStatistic(16, 123.0);
  EXPECT_EQ(r.replicationStatistic.statistic, 16);
  // Unlike for an objective, setting the statistic does not mark the requirement as changed.
  EXPECT_FALSE(r.isChanged);
  // The codes just outside the accepted range: 16 was the last valid one, and -1 lies below it.
  for (const std::int32_t code : {17, -1}) {
    SCOPED_TRACE(code);
    test::expectEngineError([&] { r.SetReplicationStatistic(code, 0); }, -13102,
                            "Bad statistic or statistic value.");
  }
  test::expectEngineError([&] { r.SetReplicationStatistic(3, -0.1); }, -15011,
                          "The percentile must be a value between 0.0 and 1.0.");
  // None of the refused calls replaced the statistic that was set first.
  EXPECT_EQ(r.replicationStatistic.statistic, 16);
}

TEST(Requirements, SetupLogElementsWriteTheSentinelsAsTheyAre) {
  auto r = requirement(0, 2147483647.0, 1e-5);
  r->name = "load";
  // An open side is written as the plain number 2.147483647E9, not left out, so a reader of the
  // log has to know its meaning. The tolerance is not written.
  EXPECT_EQ(r->toXML(),
            "<Requirement>\n<Type>CVantorelDualRequirement</Type>\n<Name>load</Name>\n"
            "<LowerBound>0.0</LowerBound>\n<UpperBound>2.147483647E9</UpperBound>\n</Requirement>\n");
  // The members are nested as complete Requirement elements. Neither the whole nor the member has
  // a name, so both leave the Name element out.
  CVantorelOrRequirement either;
  either.requirements.push_back(requirement(-2147483648.0, 1, 0));
  EXPECT_EQ(either.toXML(),
            "<OrRequirement>\n<Type>CVantorelOrRequirement</Type>\n"
            "<Requirement>\n<Type>CVantorelDualRequirement</Type>\n"
            "<LowerBound>-2.147483648E9</LowerBound>\n<UpperBound>1.0</UpperBound>\n</Requirement>\n"
            "</OrRequirement>\n");
}

// Follows one or-requirement from no members to one met member. The members are registered through
// the or-requirement alone, and the solution still has slots for them.
TEST(OrRequirements, HoldWhenOneMemberIsMet) {
  TextModel model;
  auto first = requirement(-2147483648.0, 1, 0);
  auto second = requirement(5, 2147483647.0, 0);
  auto either = std::make_shared<CVantorelOrRequirement>();
  model.definition.orRequirements.push_back(either);
  auto solution = model.solution(0, 0);
  // With no members there is nothing that could be met, so the result is false, not vacuously
  // true.
  EXPECT_FALSE(either->isFeasible(*solution));  // no members

  either->requirements = {first, second};
  model.definition.orRequirements = {either};
  // The solution is created anew because the earlier one was made before the members existed and
  // has no slots for them.
  solution = model.solution(0, 0);
  // The first member allows at most 1 and gets 2; the second needs at least 5 and gets 4, so
  // neither is met.
  solution->setRequirementValue(*first, 2);
  solution->setRequirementValue(*second, 4);
  EXPECT_FALSE(either->isFeasible(*solution));
  // The bound itself counts as met, even with tolerance 0.
  solution->setRequirementValue(*second, 5);
  EXPECT_TRUE(either->isFeasible(*solution));
  EXPECT_EQ(either->GetRequirementAt(1), second);
  test::expectEngineError(
      [&] { either->GetRequirementAt(2); }, -10000,
      "Internal Vantorel Error. (Or-requirement member index 2 out of bounds for length 2)");
}

// A goal passes on its own whatever its value is. If that carried over to members, an
// or-requirement with a soft member would hold every time, so their real bounds are compared here:
// 2 > 1 and 4 < 5.
TEST(OrRequirements, SoftMembersDoNotMakeTheOrRequirementHold) {
  TextModel model;
  auto first = requirement(-2147483648.0, 1, 0);
  auto second = requirement(5, 2147483647.0, 0);
  first->isSoft = true;
  second->isSoft = true;
  auto either = std::make_shared<CVantorelOrRequirement>();
  either->requirements = {first, second};
  model.definition.orRequirements.push_back(either);
  auto solution = model.solution(0, 0);
  solution->setRequirementValue(*first, 2);
  solution->setRequirementValue(*second, 4);
  EXPECT_FALSE(either->isFeasible(*solution));
  // The flag on the whole is a different matter: it turns the entire or-requirement into a goal,
  // which cannot fail.
  either->isSoft = true;  // the whole is a goal
  EXPECT_TRUE(either->isFeasible(*solution));
}

TEST(OrRequirements, UserVariablesOfAnyMember) {
  CVantorelOrRequirement either;
  either.requirements = {requirement(0, 1, 0), requirement(0, 1, 0)};
  EXPECT_FALSE(either.hasUserVariables());
  // The answer follows the members as they are now. Setting the flag on one of them after the
  // first call is enough to change it.
  either.requirements[1]->hasUserVariables = true;
  EXPECT_TRUE(either.hasUserVariables());
}

}  // namespace
}  // namespace vantorel
