// Validation of the search parameters: one ordered table of checks, each a failure test and
// the detail text that names it.
#include "search/CVantorelSearchParameters.h"

#include <iterator>

#include "model/CVantorelException.h"

namespace vantorel {

namespace {

using P = CVantorelSearchParameters;

struct SearchParameterCheck {
  // True when the record fails the check. Doubles are compared so that NaN never fails.
  bool (*fails)(const P&);
  const char* detail;
};

// The checks in the order they run; the first failure is reported. The detail texts are part
// of the error contract and are kept exactly, including the names they have always shown.
constexpr SearchParameterCheck kChecks[] = {
    {[](const P& p) { return p.IP_GAP < 0.0; }, "IP_GAP < 0"},
    {[](const P& p) { return p.AUTOSTOPCYCLES < 1; }, "AUTOSTOPFREQUENCY < 1"},
    {[](const P& p) { return p.AUTOSTOPNUMSOLUTIONS < 50; }, "AUTOSTOPNUMSOLUTIONS < 50"},
    {[](const P& p) { return p.AUTOSTOPPERCENTIMPROVE < 0.0 || p.AUTOSTOPPERCENTIMPROVE > 0.2; },
     "AUTOSTOPPERCENTIMPROVE < 0 or > 0.2"},
    {[](const P& p) { return p.ENUM_SUBSET_MAX_TRUE < 1; }, "ENUM_SUBSET_MAX_TRUE < 1"},
    {[](const P& p) { return p.ENUM_SUBSET_MAX_PSEUDO < 1; }, "ENUM_SUBSET_MAX_PSEUDO < 1"},
    {[](const P& p) { return p.ENUM_MAX_SELECT_N_SUBSET < 1; }, "ENUM_MAX_SELECT_N_SUBSET < 1"},
    {[](const P& p) { return p.ENDING_VARIABLE_PRECISION < 0.0; }, "ENDING_VARIABLE_PRECISION < 0"},
    {[](const P& p) { return p.ENDING_OBJECTIVE_PRECISION < 0.0; }, "ENDING_OBJECTIVE_PRECISION < 0"},
    {[](const P& p) { return p.ENDING_VARIABLE_PRECISION > p.STARTING_VARIABLE_PRECISION; },
     "STARTING_VARIABLE_PRECISION < ENDING_VARIABLE_PRECISION"},
    {[](const P& p) { return p.ENDING_OBJECTIVE_PRECISION > p.STARTING_OBJECTIVE_PRECISION; },
     "STARTING_OBJECTIVE_PRECISION < ENDING_OBJECTIVE_PRECISION"},
    {[](const P& p) { return p.POP_MEGA_INIT < 1; }, "POP_MEGA_INIT < 1"},
    {[](const P& p) { return p.POP_NUMSOLUTIONS > p.POP_MEGA_INIT; }, "POP_MEGA_INIT < POP_NUMSOLUTIONS"},
    {[](const P& p) { return p.POP_EXPANSION_FACTOR < 2.0; }, "POP_EXPANSION_FACTOR < 2"},
    {[](const P& p) { return p.POP_MEGA_INIT > p.POP_MEGA_MAX; }, "POP_MEGA_MAX < POP_MEGA_INIT"},
    {[](const P& p) { return p.POP_NUMSOLUTIONS < 1; }, "POP_NUMSOLUTIONS < 1"},
    {[](const P& p) { return p.DIVERSITY_NUMSOLUTIONS < 1; }, "DIVERSITY_NUMSOLUTIONS < 1"},
    {[](const P& p) { return p.DIVERSITY_NUMSOLUTIONS > p.DIVERSITY_MEGA_INIT; },
     "DIVERSITY_MEGA_INIT < DIVERSITY_NUMSOLUTIONS"},
    {[](const P& p) { return p.DIVERSITY_EXPANSION_FACTOR < 2.0; }, "DIVERSITY_EXPANSION_FACTOR < 2"},
    {[](const P& p) { return p.DIVERSITY_MEGA_INIT > p.DIVERSITY_MEGA_MAX; },
     "DIVERSITY_MEGA_MAX < DIVERSITY_MEGA_INIT"},
    {[](const P& p) { return p.REFSET_STARTING_SIZE < 3; }, "REFSET_STARTING_SIZE < 3"},
    {[](const P& p) { return p.REFSET_STARTING_SIZE > p.REFSET_ENDING_SIZE; },
     "REFSET_ENDING_SIZE < REFSET_STARTING_SIZE"},
    {[](const P& p) { return p.REFSET_NUM_REMAIN < 0; }, "REFSET_NUM_REMAIN < 0"},
    // Computed in 64 bits so that the smallest starting size cannot wrap.
    {[](const P& p) {
       return static_cast<std::int64_t>(p.REFSET_NUM_REMAIN) >
              static_cast<std::int64_t>(p.REFSET_STARTING_SIZE) - 1;
     },
     "REFSET_NUM_REMAIN > REFSET_STARTING_SIZE - 1"},
    {[](const P& p) { return p.DEFAULTNUMSOLUTIONS < 100; }, "DEFAULTNUMSOLUTIONS < 100"},
    {[](const P& p) { return p.REGRESSION_MAX_VARIABLES < 2; }, "REGRESSION_MAX_VARIABLES < 2"},
    {[](const P& p) { return p.GRADIENT_INCREMENT < 0.1; }, "GRADIENT_INCREMENT < 0.1"},
    {[](const P& p) { return p.DOE_MAX_VAR < 0; }, "DOE_MAX_VAR < 0"},
    {[](const P& p) { return p.CROSSENTROPY_ELITE < 10; }, "CROSSENTROPY_ELITE < 10"},
    {[](const P& p) { return p.CROSSENTROPY_ALPHA < 0.1; }, "CROSSENTROPY_ALPHA < 0.1"},
    {[](const P& p) { return p.CROSSENTROPY_SOLUTIONS < 1; }, "CROSSENTROPY_SOLUTIONS < 1"},
    {[](const P& p) { return p.DISCRETEMOVE_NUMBER < 1; }, "DDISCRETEMOVE_NUMBER < 1"},
    {[](const P& p) { return p.TOC_NUMBISEARCH < 2; }, "TOC_NUMBISEARCH < 2"},
    {[](const P& p) { return p.EXTREME_TRY < 1; }, "EXTREME_TRY < 1"},
    {[](const P& p) { return p.EXTREME_TRY < p.EXTREME_ADD; }, "EXTREME_ADD > EXTREME_TRY"},
};

}  // namespace

bool CVantorelSearchParameters::validateSearchParameters() const {
  for (const SearchParameterCheck& check : kChecks) {
    if (check.fails(*this)) throw CVantorelException(-11051, check.detail);
  }
  return true;
}

}  // namespace vantorel
