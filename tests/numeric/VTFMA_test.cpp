// The process-wide multiply-add: two roundings, never fused, and its lazy installation.
#include "numeric/VTFMA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantorel {
namespace {

// Both implementations must agree. The exact product of the double 0.1 and 10 lies slightly above
// 1 and rounds to 1, so adding -1 leaves 0.
TEST(VTFMA, RoundsTheProductBeforeTheSum) {
  for (const IVTFMA* impl : {static_cast<const IVTFMA*>(&VTFastFMA::instance()),
                             static_cast<const IVTFMA*>(&VTLegacyFMA::instance())}) {
    EXPECT_EQ(impl->FMA(0.1, 10, -1), 0.0);  // a fused operation gives 5.551115123125783e-17
    EXPECT_EQ(impl->FMA(1e308, 10, -1e308), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(impl->FMA(std::numeric_limits<double>::infinity(), 0, 1)));
    EXPECT_TRUE(std::signbit(impl->FMA(-0.0, 1, -0.0)));
  }
}

// The installation is shared by the whole process, so it is cleared first; the first FMA call then
// installs the legacy form. The fast form stays installed afterwards.
TEST(VTFMA, InstallsTheLegacyFormWhenNoneIsInstalled) {
  VTFMA::resetForTesting();
  EXPECT_EQ(VTFMA::FMA(2, 3, 4), 10.0);
  EXPECT_EQ(VTFMA::installed(), &VTLegacyFMA::instance());
  VTFMA::install(VTFastFMA::instance());
  EXPECT_EQ(VTFMA::installed(), &VTFastFMA::instance());
  EXPECT_EQ(VTFMA::FMA(0.1, 10, -1), 0.0);
}

}  // namespace
}  // namespace vantorel
