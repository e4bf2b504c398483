// Error and reason tables of the engine exception and the composition of its message.
#include "model/CVantorelException.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace vantorel {
namespace {

// Turns numeric error and reason codes into the text of the engine's exception. Each constructor
// stores its codes and details and then has compose build the message once, from the error text
// followed by whichever of the detail, reason and token parts are present. Error texts come from a
// sorted table by binary search, reason texts from an array indexed by the reason code. A code
// without a text still yields a message, so raising an error never depends on the tables being
// complete. The index helper at the end reports a bad index through the same exception.
struct ErrorRow {
  // The search key; it must be unique, since the search stops at the first row with a given code.
  std::int32_t code;
  // Must not be null, because errorText builds a std::string from it.
  const char* text;
};

// Sorted by code for the binary search in errorText.
constexpr ErrorRow kErrorTable[] = {
    {-16001, "Method is not compatible with CVantorelFrontierMultiObjective optimization."},
    {-16000, "Method is not compatible with multiobjective optimization."},
    {-15300, "The CVantorelSolutionSet has no solutions."},
    {-15100, "To run OptimizeAdditional() you need to specify more iterations."},
    {-15011, "The percentile must be a value between 0.0 and 1.0."},
    {-15010, "The replication batch size mut be >= 1"},
    {-15009,
     "You have defined a statistic on a CVantorelStringObjective and the expression contains a "
     "CVantorelUserControlledVariable that also contains a statistic."},
    {-15008,
     "You have requested confidence width on an objective or requirement that does not have "
     "confidence settings."},
    {-15007, "You must use the Mean statistic when using replication confidence."},
    {-15005, "The number of additional replications has not been set."},
    {-15004, "Bad value for maximum replications."},
    {-15003, "Bad value for minimum replications."},
    {-15002, "Bad value for the replication confidence error percent."},
    {-15001, "Bad value for replication confidence level."},
    {-15000, "Bad value for replication confidence type."},
    {-14001, "Cannot enumerate. Please use different meta-heuristic."},
    {-13107, "The solution violates one or more of the variables, bounds, step size or exclusive range."},
    {-13102, "Bad statistic or statistic value."},
    {-13001, "Step value is larger than variable range."},
    {-13000, "Step value must be greater than zero."},
    {-12001, "The solution identifier is invalid."},
    {-12000, "Error in Evaluation."},
    {-11400, "Solution has not been evaluated."},
    {-11300, "Permuation Variables can belong only to one group."},
    {-11103, "The number of parallel evaluators cannot be reduced."},
    {-11100, "The number of parallel evaluators must be between 1 and 5000"},
    {-11096, "Geolocation definitions are not (latitude, longitude) pairs."},
    {-11095, "Variable definitions are of unequal length."},
    {-11094, "The enumeration variables has no values set."},
    {-11093, "The variable name cannot start with a number."},
    {-11092, "Replications are not being used."},
    {-11091, "Variable Requirements are not user controlled."},
    {-11089, "Warning: one or more bounds were modified because they were too large"},
    {-11088, "Upper bound is smaller than lower bound."},
    {-11083, "The variable name is a reserved function name."},
    {-11081, "A variable name has been duplicated."},
    {-11075, "The requirement does not exist in the current optimization"},
    {-11074, "Object must be added to CVantorelOptimization object before calling CheckExpression()."},
    {-11073, "Requirements must be added before calling the Optimize() method."},
    {-11072, "Decision variables must be added before calling the Optimize() or OptimizeAdditional()method."},
    {-11071, "The optimization problem has no decision variables."},
    {-11070,
     "Error in suggested solution.  Decision variables were added after the suggested solution was added."},
    {-11067, "Error in equation."},
    {-11066, "The linearity of a constraint cannot be changed (i.e. linear to non-linear)"},
    {-11064, "Error in constraint equation."},
    {-11063, "Error in objective function equation."},
    {-11061, "Error defining constraint equation. Equation string is empty."},
    {-11060, "Error defining objective equation. Equation string is empty."},
    {-11051, "Search parameter incorrect."},
    {-11049, "A metamodel cannot be built after optimization"},
    {-11048, "The metamodel is already built, it cannot be build again."},
    {-11047, "The sampling metric could not be found."},
    {-11046, "A CVantorelFrointierMultiObjecitve must have at least 2 objectives added to it."},
    {-11045, "The objective could not be found."},
    {-11044,
     "Only one objective can be defined. You cannot add CVantorelObjective object to the optimization "
     "and use this method."},
    {-11042,
     "Only one objective function can be defined. An objective function equation has already been "
     "defined."},
    {-11026, "Tuple variables cannot be used in constraints."},
    {-11023, "User controlled variables cannot be used in constraints."},
    {-11022, "Variable step size cannot be changed."},
    {-11021, "Variable bounds cannot be changed."},
    {-11020, "Permutation variables cannot be used in constraints."},
    {-11001, "A stack error has occurred in the solving of an equation."},
    {-10000, "Internal Vantorel Error."},
    {-1203, "The constraint does not exist in the current optimization"},
    {-1202, "Problem is infeasible because of exclusive ranges."},
    {-1201, "Constraints are infeasible."},
};

// The position is the reason code, so entries may be appended but not reordered or removed. The
// empty strings hold places 12 to 14, which keeps "Missing closing paren." at 15. When the array
// size is raised, every new place needs a string: one left out would be a null pointer, from which
// reasonText cannot build a std::string.
constexpr std::array<const char*, 19> kReasonTable = {
    "No reason code.",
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
    "A circular dependency was detected among the expressions.",
};

}  // namespace

// Delegates with reason 0 and an empty token, so the message is the bare error text.
CVantorelException::CVantorelException(std::int32_t code) : CVantorelException(code, 0, std::string()) {}

// The message is composed in the initialiser list from the other members. Members are initialised
// in the order the class declares them, whatever the order here, so message has to be declared
// after the codes, the detail and the token that compose reads.
CVantorelException::CVantorelException(std::int32_t code, std::int32_t reason, std::string token)
    : errorCode(code), reasonCode(reason), errorToken(std::move(token)), message(compose()) {}

// Reason 0 keeps the reason part out of the message; the detail appears in parentheses after the
// error text.
CVantorelException::CVantorelException(std::int32_t code, std::string detail)
    : errorCode(code), reasonCode(0), moreInfoString(std::move(detail)), message(compose()) {}

std::string CVantorelException::errorText(std::int32_t code) {
  const auto* begin = std::begin(kErrorTable);
  const auto* end = std::end(kErrorTable);
  // Finds the first row whose code is not less than the one sought. The codes are negative, so
  // ascending order starts at -16001 and ends at -1201; a new row put in the wrong place can make
  // other codes unfindable.
  const auto* row =
      std::lower_bound(begin, end, code, [](const ErrorRow& r, std::int32_t c) { return r.code < c; });
  // The search also stops at a neighbour when the code has no row: -11090 lands on -11089, so the
  // codes must be compared. A code above -1201 gives end, which must be ruled out before row is
  // read.
  if (row != end && row->code == code) return row->text;
  return "UNKNOWN ERROR";
}

std::string CVantorelException::reasonText(std::int32_t reason) {
  // The range test comes before the cast to an unsigned index, where a negative reason would
  // become a huge one. Codes outside 0 to 18 give an empty string, not an error.
  if (reason < 0 || reason >= static_cast<std::int32_t>(kReasonTable.size())) return std::string();
  return kReasonTable[static_cast<std::size_t>(reason)];
}

// Joins the parts in a fixed order. Code -11064 with reason 2 and token "+" gives "Error in
// constraint equation. Reason: An operator may be missing. Error Token = +".
std::string CVantorelException::compose() const {
  std::string text = errorText(errorCode);
  if (!moreInfoString.empty()) {
    text += " (";
    text += moreInfoString;
    text += ")";
  }
  // Reason 0 means none was given, so its table text "No reason code." does not appear in
  // messages. A nonzero reason without a text, such as 12, still adds the label " Reason: " with
  // nothing behind it.
  if (reasonCode != 0) {
    text += " Reason: ";
    text += reasonText(reasonCode);
  }
  if (!errorToken.empty()) {
    text += " Error Token = ";
    text += errorToken;
  }
  return text;
}

// Does not return: it always raises -10000. The index is signed, so a negative one is shown as
// passed. For "Enumeration value", index 7 and length 3 the message reads "Internal Vantorel
// Error. (Enumeration value index 7 out of bounds for length 3)".
void throwIndexOutOfBounds(std::string_view what, std::int64_t index, std::size_t length) {
  throw CVantorelException(-10000, std::string(what) + " index " + std::to_string(index) +
                                       " out of bounds for length " + std::to_string(length));
}

}  // namespace vantorel
