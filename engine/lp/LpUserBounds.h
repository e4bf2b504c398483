// The clamp of a user variable's bounds before a solve.
//
// Every bound beyond 2^50 is pulled back to it, and a variable with two finite bounds whose
// range is 2^50 or wider gets a range of about 2^50 by moving one or both bounds inward: the
// upper bound down to lower + 2^50 when the lower one is small, else the lower bound up to
// upper - 2^50 when the upper one is small, else both by half the excess and one more (a
// whole number for an integer variable). A variable with an infinite bound (beyond 2^50 - 1 on
// its open side) keeps its finite bound. Comparisons with a NaN are false.
#pragma once

#include <cmath>

#include "lp/LpTolerances.h"
#include "platform/Numbers.h"

namespace vantorel::lpbounds {

// What the clamp did with a variable's range.
enum class ClampedRange {
  infinite,  // a bound is infinite: the range was left as it is
  kept,      // both bounds finite and the range below 2^50
  oneMoved,  // one bound moved inward
  bothMoved  // both bounds moved inward
};

inline ClampedRange clampUserBounds(double& lower, double& upper, bool integer) {
  const double inf = lptol::INF;
  if (lower < -inf) lower = -inf;
  if (upper > inf) upper = inf;
  const double lb = lower;
  const double ub = upper;
  if (lb < -lptol::INF_MINUS_1 || ub > lptol::INF_MINUS_1) return ClampedRange::infinite;
  if (ub - lb < inf) return ClampedRange::kept;
  if (std::fabs(lb) <= 1000.0) {
    upper = lb + inf;
    return ClampedRange::oneMoved;
  }
  if (std::fabs(ub) < 1000.0) {
    lower = ub - inf;
    return ClampedRange::oneMoved;
  }
  double shift = ((ub - lb) - inf) / 2.0 + 1.0;
  if (integer) shift = roundHalfUp(shift);
  lower = lb + shift;
  upper = ub - shift;
  return ClampedRange::bothMoved;
}

}  // namespace vantorel::lpbounds
