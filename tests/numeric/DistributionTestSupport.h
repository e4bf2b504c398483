// Helpers for the distribution tests: a table row that compares a computed double with its
// expected value, bit for bit (NaN matching any NaN) or within a stated absolute tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

#include "support/FloatBits_support.h"

namespace vantorel::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

struct ValueCase {
  const char* what;
  double actual;
  double expected;
  // 0: the same double (bit for bit, so -0.0 differs from +0.0); otherwise |actual - expected|
  // must not exceed it.
  double tolerance = 0.0;
};

inline void expectValue(const ValueCase& c) {
  SCOPED_TRACE(c.what);
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(c.actual)) << std::setprecision(17) << "got " << c.actual;
  } else if (c.tolerance == 0.0) {
    EXPECT_EQ(bitsOf(c.actual), bitsOf(c.expected))
        << std::setprecision(17) << "got " << c.actual << ", expected " << c.expected;
  } else {
    EXPECT_NEAR(c.actual, c.expected, c.tolerance);
  }
}

template <typename Table>
void expectValues(const Table& table) {
  for (const ValueCase& c : table) expectValue(c);
}

}  // namespace vantorel::test
