// The tuning record of one search: the switches of the generators, the sizes of the
// populations and of the reference set, the precision schedule, the automatic stop rules, the
// kriging launch and the large-problem thresholds, with their defaults and their validation.
//
// Threads: a plain record without a lock. It is written before or at set-up under the model's
// lock and only read afterwards; the definition, the factory, the reference set and the
// generators share one record.
#pragma once

#include <cstdint>

namespace vantorel {

class CVantorelSearchParameters {
 public:
  CVantorelSearchParameters() = default;

  // Runs the checks in their fixed order; the first that fails raises CVantorelException
  // -11051 "Search parameter incorrect." with the check's text as detail. Comparisons of
  // doubles let NaN pass. Returns true when every check passes.
  bool validateSearchParameters() const;

  double IP_GAP = 0.0;
  std::int32_t ENUM_SUBSET_MAX_TRUE = 10;
  std::int32_t ENUM_SUBSET_MAX_PSEUDO = 10;
  std::int32_t ENUM_MAX_SELECT_N_SUBSET = 10;
  double STARTING_VARIABLE_PRECISION = 0.01;
  double ENDING_VARIABLE_PRECISION = 1e-8;
  double STARTING_OBJECTIVE_PRECISION = 0.001;
  double ENDING_OBJECTIVE_PRECISION = 1e-8;
  std::int32_t POP_MEGA_INIT = 100;
  double POP_EXPANSION_FACTOR = 2.0;
  std::int32_t POP_MEGA_MAX = 1600;
  std::int32_t POP_NUMSOLUTIONS = 10;
  std::int32_t POP_NUMSUBSOLUTIONS = 10;
  std::int32_t DIVERSITY_MEGA_INIT = 100;
  double DIVERSITY_EXPANSION_FACTOR = 2.0;
  std::int32_t DIVERSITY_MEGA_MAX = 1600;
  std::int32_t DIVERSITY_NUMSOLUTIONS = 10;
  std::int32_t REFSET_STARTING_SIZE = 3;
  std::int32_t REFSET_ENDING_SIZE = 3;
  std::int32_t REFSET_NUM_REMAIN = 1;
  bool REFSET_TRACK_BATCH = true;
  std::int32_t REFSET_LG_PRLL_STARTING_SIZE = 10;
  std::int32_t REFSET_LG_PRLL_ENDING_SIZE = 15;
  std::int32_t REFSET_LG_PRLL_NUM_REMAIN = 3;
  std::int32_t DEFAULTNUMSOLUTIONS = 2000;
  bool bREMOVEEQUALITY = false;
  bool bRESOURCEMAPPING = true;
  bool bBINARYIMPROVEMENTALGORITHMS = true;
  bool bBINARYCOMBINEALGORITHMS = true;
  bool bBINARYDOUBLEREFSET = true;
  // The search type: 0 or 1 standard factory, 2 diversity, 8 design of experiments, bit
  // 0x40000000 the sampling mode (its low seven bits select the scorer).
  std::int32_t META_DEFAULT = 0;
  // The bit of META_DEFAULT that marks the sampling mode.
  static constexpr std::int32_t kSamplingModeBit = 0x40000000;
  bool generateNewSolutions = true;
  std::int32_t DOE_TYPE = 3;
  bool bREGRESSIONANALYSIS = true;
  std::int32_t REGRESSION_MAX_VARIABLES = 500;
  double REGRESSION_MULT = 1.0;
  bool bGRADIENTANALYSIS = true;
  double GRADIENT_INCREMENT = 0.5;
  double GRADIENT_START = 0.0;
  std::int32_t GRADIENT_CONSECUTIVESOLUTIONS = 100;
  std::int32_t GRADIENT_CONSECUTIVEDISCRETESOLUTIONS = 10;
  std::int32_t GRADIENTTYPE = 2;
  bool bDOE = false;
  std::int32_t DOE_MAX_VAR = 500;
  bool bCROSSENTROPY = true;
  std::int32_t CROSSENTROPY_ELITE = 100;
  double CROSSENTROPY_ALPHA = 0.4;
  std::int32_t CROSSENTROPY_SOLUTIONS = 5;
  bool bDISCRETEMOVE = true;
  std::int32_t DISCRETEMOVE_NUMBER = 1;
  std::int32_t TOC_NUMBISEARCH = 10;
  bool bEXTREME = true;
  std::int32_t EXTREME_TRY = 10;
  std::int32_t EXTREME_ADD = 1;
  bool bSELECTIONHEURISTIC = true;
  bool bMPICKNHEURISTIC = true;
  bool bTABUHEURISTIC = true;
  bool bCOMBINEPREMAPPED = true;
  // True: the duplicate tests run; false: no candidate is found to duplicate another.
  bool bDUPLICATESALLOWED = true;
  bool bZEROONEDISCRETE = true;
  bool bFEASIBLESEARCH = true;
  std::int32_t DA_GOOD = 50;
  std::int32_t DA_BAD = 50;
  bool bGREEDY = false;
  bool bKRIG_GENERATOR = true;
  std::int32_t KRIG_FIRST_TIME_SOLUTIONS = 100;
  std::int32_t KRIG_SUBSEQUENT_SOLUTIONS = 25;
  std::int32_t KRIG_TOP_N_SOLUTIONS = 1;
  std::int32_t KRIG_MAX_TIME = -1;
  std::int32_t KRIG_MAX_ITER = 5000;
  std::int32_t KRIG_SLOW_EVALUATIONS = 2000;
  bool bHANDLE_NONLINEAR = true;
  std::int32_t NONLINEAR_INFEAS_MAX_ITER = 10000;
  std::int32_t NONLINEAR_FEAS_MAX_ITER = 1000;
  std::int32_t LARGEVARIABLES = 100;
  std::int32_t LARGECONSTRAINTS = 100;
  std::int32_t LARGEPRODUCT = -1;
  std::int32_t LARGEPARALLEL = 100;
  bool bAUTOSTOPCYCLES = false;
  std::int32_t AUTOSTOPCYCLES = 2;
  bool bAUTOSTOPPERCENTIMPROVE = false;
  std::int32_t AUTOSTOPNUMSOLUTIONS = 500;
  double AUTOSTOPPERCENTIMPROVE = 0.01;
  double MULTI_MAXTABU = 10.0;
  double MULTI_MAXPERPHASE = 1.0;
  bool bMULTI_ALWAYS_DO_GAP = false;
  std::int32_t MULTI_FRONTIER_COMBINE_COUNT = 1;
  double MULTI_FRONTIER_POPULATE_FRACTION = 0.3;
  bool bDISCRIMINANTANALYSIS = false;
  bool DO_LEGACY_FMA = false;
};

}  // namespace vantorel
