// The 48-bit linear congruential random engine.
#include "search/Lcg48Engine.h"

#include "platform/Numbers.h"

namespace vantorel {

std::int32_t Lcg48Engine::next(int bits) noexcept {
  state = (state * kMultiplier + kAddend) & kMask;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(state >> (48 - bits)));
}

double Lcg48Engine::nextDouble() noexcept {
  const std::int64_t high = next(26);
  const std::int64_t low = next(27);
  return static_cast<double>((high << 27) + low) * 0x1.0p-53;
}

std::int32_t Lcg48Engine::nextInt(std::int32_t bound) noexcept {
  if (bound < 1) return 0;
  std::int32_t r = next(31);
  if ((bound & (bound - 1)) == 0) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(bound) * r) >> 31);
  }
  for (;;) {
    const std::int32_t v = r % bound;
    // r - v is the start of the run of bound values that r falls into; the run is complete
    // when its last value, r - v + bound - 1, still fits into 31 bits.
    if (wrapAdd(wrapSub(r, v), bound - 1) >= 0) return v;
    r = next(31);
  }
}

}  // namespace vantorel
