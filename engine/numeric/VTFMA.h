// The process-wide multiply-add a*b + c used in the engine's accumulation loops (LU solves,
// tuple and kriging distances). Both implementations round the product and then the sum,
// never one fused rounding, so they give bit-identical results; which one is installed is
// chosen per run by the search parameter DO_LEGACY_FMA.
//
// Threads: VTFMA::impl is an atomic pointer read once per call without a lock and replaced at
// each run set-up; the implementations are stateless objects that live as long as the process.
#pragma once

#include <atomic>

namespace vantorel {

class IVTFMA {
 public:
  virtual ~IVTFMA() = default;
  virtual double FMA(double a, double b, double c) const = 0;
};

class VTFastFMA final : public IVTFMA {
 public:
  double FMA(double a, double b, double c) const override;
  static const VTFastFMA& instance();
};

class VTLegacyFMA final : public IVTFMA {
 public:
  double FMA(double a, double b, double c) const override;
  static const VTLegacyFMA& instance();
};

class VTFMA {
 public:
  VTFMA() = delete;

  // a*b + c through the installed implementation; installs VTLegacyFMA when none is.
  static double FMA(double a, double b, double c) {
    const IVTFMA* current = impl.load(std::memory_order_acquire);
    if (current == nullptr) {
      current = &VTLegacyFMA::instance();
      impl.store(current, std::memory_order_release);
    }
    return current->FMA(a, b, c);
  }

  // Installs an implementation (the search core does this at every run set-up).
  static void install(const IVTFMA& implementation) {
    impl.store(&implementation, std::memory_order_release);
  }
  // Clears the installation (tests only).
  static void resetForTesting() { impl.store(nullptr, std::memory_order_release); }
  static const IVTFMA* installed() { return impl.load(std::memory_order_acquire); }

 private:
  static std::atomic<const IVTFMA*> impl;
};

}  // namespace vantorel
