// Objective kinds the tests need but the engine only builds through later subsystems: a plain
// multi-objective whose combined value the test sets itself.
#pragma once

#include <string>

#include "model/CVantorelMultiObjective.h"

namespace vantorel::test {

// A multi-objective over the members a test gives it; it computes nothing.
class PlainMultiObjective : public CVantorelMultiObjective {
 public:
  std::string getClassName() const override { return "CVantorelMultiObjective"; }
  void calculateObjective(Solution&) override {}
  std::string toXML() const override { return {}; }
};

}  // namespace vantorel::test
