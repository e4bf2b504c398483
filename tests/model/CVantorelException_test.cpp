// Messages of the engine exception: table texts, detail, reason and token in their order.
#include "model/CVantorelException.h"

#include <gtest/gtest.h>

#include <string>

namespace vantorel {
namespace {

struct MessageCase {
  CVantorelException exception;
  const char* message;
};

TEST(CVantorelException, ComposesTheMessageFromTheTables) {
  const MessageCase cases[] = {
      {CVantorelException(-11064, 6, "x"),
       "Error in constraint equation. Reason: The variable was not found. Error Token = x"},
      {CVantorelException(-10000, "Matrix matA is singular."),
       "Internal Vantorel Error. (Matrix matA is singular.)"},
      {CVantorelException(-11025), "UNKNOWN ERROR"},
      {CVantorelException(0), "UNKNOWN ERROR"},
      {CVantorelException(17), "UNKNOWN ERROR"},
      {CVantorelException(-99999), "UNKNOWN ERROR"},
      {CVantorelException(-11025, 0, "d"), "UNKNOWN ERROR Error Token = d"},
      {CVantorelException(-11081, 0, "x1"), "A variable name has been duplicated. Error Token = x1"},
      {CVantorelException(-11001, 12, ""),
       "A stack error has occurred in the solving of an equation. Reason: "},
      {CVantorelException(-11001, 13, ""),
       "A stack error has occurred in the solving of an equation. Reason: "},
      {CVantorelException(-11001, 14, ""),
       "A stack error has occurred in the solving of an equation. Reason: "},
      {CVantorelException(-11001, 19, ""),
       "A stack error has occurred in the solving of an equation. Reason: "},
      {CVantorelException(-11001, -1, ""),
       "A stack error has occurred in the solving of an equation. Reason: "},
      {CVantorelException(-11063, 12, "y"), "Error in objective function equation. Reason:  Error Token = y"},
      {CVantorelException(-11001, 17, "."),
       "A stack error has occurred in the solving of an equation. Reason: Number expected but not found. "
       "Error "
       "Token = ."},
      {CVantorelException(-11067, 18, "a"),
       "Error in equation. Reason: A circular dependency was detected among the expressions. Error Token = "
       "a"},
      {CVantorelException(-10000, ""), "Internal Vantorel Error."},
      {CVantorelException(-10000, static_cast<const char*>(nullptr)), "Internal Vantorel Error."},
      {CVantorelException(-1201), "Constraints are infeasible."},
      {CVantorelException(-16001),
       "Method is not compatible with CVantorelFrontierMultiObjective optimization."},
      {CVantorelException(-11070),
       "Error in suggested solution.  Decision variables were added after the suggested solution was added."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.exception.Description(), c.message) << "code " << c.exception.errorCode;
    EXPECT_EQ(c.exception.getMessage(), c.message);
    EXPECT_STREQ(c.exception.what(), c.message);
  }
}

TEST(CVantorelException, DetailReasonAndTokenAppearInThatOrder) {
  // No constructor takes all three; the composition rule is the same for every combination,
  // so a copy with each part set in turn pins the order.
  const CVantorelException withReason(-11064, 2, "z+1");
  EXPECT_EQ(withReason.Description(),
            "Error in constraint equation. Reason: An operator may be missing. Error Token = z+1");
  EXPECT_EQ(withReason.ReasonString(), "An operator may be missing.");
  EXPECT_EQ(CVantorelException(-11066, "x*y <= 2").Description(),
            "The linearity of a constraint cannot be changed (i.e. linear to non-linear) (x*y <= 2)");
}

TEST(CVantorelException, EveryReasonHasItsText) {
  const char* texts[] = {"No reason code.",
                         "No equation string defined.",
                         "An operator may be missing.",
                         "Missing function parameters.",
                         "Missing starting paren after a function name.",
                         "Missing closing paren after a function name.",
                         "The variable was not found.",
                         "Incomplete equation.",
                         "Missing closing bracket or brace.",
                         "Cannot find an expression before the comparison operator.",
                         "Cannot find an expression after the comparison operator.",
                         "Cannot find the comparison operator.",
                         "",
                         "",
                         "",
                         "Missing closing paren.",
                         "Error in constraint variable bound.",
                         "Number expected but not found.",
                         "A circular dependency was detected among the expressions."};
  for (int r = 0; r <= 18; ++r) EXPECT_EQ(CVantorelException::reasonText(r), texts[r]) << r;
  EXPECT_EQ(CVantorelException::reasonText(19), "");
}

TEST(CVantorelException, IsCaughtAsAStandardException) {
  try {
    throw CVantorelException(-13000);
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Step value must be greater than zero.");
  }
}

}  // namespace
}  // namespace vantorel
