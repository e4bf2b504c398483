// The processor features the engine's vector kernels choose their paths by, each read once per
// process. A kernel compiled for a feature (by a target attribute) may only run when its test
// here answers true; every kernel keeps a plain path that gives the same results.
#pragma once

namespace vantorel {

// Whether the processor runs AVX2 instructions (false off x86-64).
inline bool cpuHasAvx2() {
#if defined(__x86_64__)
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
#else
  return false;
#endif
}

}  // namespace vantorel
