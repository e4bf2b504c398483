// Dorvat::Parameters1: the defaults of every tolerance, limit and switch, assigned at the
// start of every solve so that nothing tuned during one solve leaks into the next.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>

#include "lp/Dorvat.h"
#include "platform/NumberText.h"

namespace vantorel {

void Dorvat::Parameters1() {
  namespace d = lptol;
  // 1. Integer-search counters.
  NUMBRANCH = 0;
  BESTBRANCH = 0;
  NBIG = 0;

  // 2. Defaults. Problem-dependent values use the sizes M and N as they stand.
  TOLRHS = d::TOLRHS;
  TOLRHSZ = d::TOLRHSZ;
  TOLRHS1 = d::TOLRHS1;
  TOLCOST = d::TOLCOST;
  TOLBOD = d::TOLBOD;
  OrigTOLBOD = d::TOLBOD;
  TOLBODZ = d::TOLBODZ;
  TOL1BOD = d::TOL1BOD;
  TOLPIV = d::TOLPIV;
  TOLPIVZ = d::TOLPIVZ;
  ZEROPIV = d::ZEROPIV;
  ZEROINVERT = d::ZEROINVERT;
  TOLRAT = d::TOLRAT;
  TOL0RAT = d::TOL0RAT;
  TOLINT = d::TOLINT;
  TOLINT1 = d::TOLINT1;
  TOLROUND = d::TOLROUND;
  TOLFUGIP = d::TOLFUGIP;
  SMALLTOL = d::SMALLTOL;
  PZERO = d::PZERO;
  NZERO = d::NZERO;
  PZERO2 = d::PZERO2;
  PZERO3 = 3 * PZERO;
  ERROR_THRESHOLD = d::ERROR_THRESHOLD;
  SMALLRHS = d::SMALLRHS;

  // floor(3M / 2) in 64-bit arithmetic: a count near the 32-bit limit cannot wrap.
  const int bigRisk = static_cast<int>(std::min<std::int64_t>(
      std::max<std::int64_t>(3 * std::int64_t{M} / 2, 250), std::numeric_limits<int>::max()));
  BIGRISK = BIGRISK0 = BIGRISK1 = bigRisk;
  SMALLRISK = SMALLRISK0 = 45;
  SMALLRISK1 = 50;
  MAXFRACERR = MAXFRACERR0 = d::MAXFRACERR;
  MAXFRACERR1 = d::MAXFRACERR1;
  PARAMSET = 0;
  REINVERT = 2;
  LIMREINVERT = 1;
  LOOP = 1;
  INVTEST = 2;
  INDUAL = 0;

  TABUMULT = d::TABUMULT;
  TABUTENURE = std::max(std::min(M, N), 10);
  MINEXCESS = 50;
  DUALSTART = 3;
  PRIMALRULE = 5;
  BUGLOGIC1 = false;

  FUGIP = d::FUGIP;
  X0GOAL = d::X0GOAL_NONE;
  X0SCALE = 1.0;
  TESTX0 = 0.0;
  UBFORCE = 0.0;
  W1 = 100.0;
  W2 = 10.0;
  W3 = 1.0;
  MXIPIV = 1400;
  MXPOST = 100;
  IRULE1 = 1;
  LIMCHOICE = 16;
  MAXSORT = 8;
  MAXSPACE = 128;
  NEWSORT = false;
  THRESHTEST = false;
  CUTPEN = 0;
  LEVEL = 10;
  DEEPLEV0 = 0;
  DEEPLEV1 = 7;
  DODEEP = true;
  MASK = 3;
  LPN = 30;
  PRESTOP = -1;
  LIFCHECK = -1;
  USELINK = 1;

  DOSCALE = false;
  DOX0SCALE = false;
  EXPERIMENT = false;
  INPUT_TEST = false;
  BUGPIV1 = 0;
  BUGPIV2 = -1;
  BUGPIVLIM = 2147483647;
  BUGWATCH = 0;
  BUGTEST = 0;
  BUGTEST1 = 0;
  LIMPRTPEN = 100;
  LIMPRTBB = 100;
  LIMPRTSTEP = 1000;

  // 3. The absolute gap starts from the relative gap and its scale.
  X0GAP = m_gap * m_coeffsum;

  // 4. The integrality check tolerance: ten times the tolerance in force.
  TOLINTCHECK = WEAKTOLINT ? d::TOLINTCHECK_WEAK : d::TOLINTCHECK;
  // 5. Copy of the map flag.
  INMAP = IMAP;
  // 6. Debugging window.
  BUGCHECK = BUGPIV2 >= BUGPIV1;
  // 7. Without the deep look-ahead the depth is 1.
  if (!DODEEP) {
    LEVEL = 1;
    IRULE1 = 1;
  }

  // The trace of the settings (nothing printed comes between its two parts, and nothing it
  // prints changes after the first), out of line so that the defaults need no stack frame.
  if (SafePrint) printParameters();
}

void Dorvat::printParameters() const {
  std::cout << " WITHIN PARAMETERS: X0GAP= " << formatDouble(X0GAP) << '\n';
  std::cout << " * USE ORIGINAL PARAMETERS1 SETTINGS *" << '\n';
  std::cout << '\n'
            << "*** KEY PARAMETERS INITIAL SETTING (ORIGINAL CODE) ***"
            << "TOLRHS = " << formatDouble(TOLRHS) << "      TOLBOD = " << formatDouble(TOLBOD) << '\n'
            << "ZEROINVERT = " << formatDouble(ZEROINVERT) << "      ZEROPIV = " << formatDouble(ZEROPIV)
            << '\n'
            << "   TOLRHS1 = " << formatDouble(TOLRHS1) << "   TOLINT = " << formatDouble(TOLINT) << '\n'
            << "   TOLPIV = " << formatDouble(TOLPIV) << "   TOLRAT = " << formatDouble(TOLRAT) << '\n'
            << '\n';
}

}  // namespace vantorel
