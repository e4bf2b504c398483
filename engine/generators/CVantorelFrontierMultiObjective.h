// The objective a run holds for a model with several objectives: the members are the model's
// objectives, in the order they were added, and the run optimises one frontier value per
// solution, which its engine (FrontierMultiObjective) computes for the search's current phase.
// The engine lives as long as the objective; the run's definition shares it as its frontier
// hooks.
//
// Threads: no lock of its own; the members are added while the model is set up, under the
// model's lock, and the engine runs on the thread that drives the run (see its header).
#pragma once

#include <memory>
#include <string>

#include "model/CVantorelMultiObjective.h"

namespace vantorel {

class FrontierHooks;
class FrontierMultiObjective;
class Solution;

// Final: frontierOf recognises it by its exact type.
class CVantorelFrontierMultiObjective final : public CVantorelMultiObjective {
 public:
  // No name, goals -infinity..+infinity, minimising, changed, a new uuid, no members, and a
  // new engine.
  CVantorelFrontierMultiObjective();
  ~CVantorelFrontierMultiObjective() override;

  std::string getClassName() const override { return "CVantorelFrontierMultiObjective"; }

  // Appends the member and marks the objective changed.
  void AddObjective(std::shared_ptr<CVantorelSingleObjective> objective);
  // The engine's frontier value for the solution, with the definition the objective belongs to.
  void calculateObjective(Solution& solution) override;
  // <MultiObjective>, the Type element, each member's text in member order, </MultiObjective>.
  std::string toXML() const override;
  bool isOnPatternFrontier(const Solution& solution) const override;
  std::shared_ptr<FrontierHooks> getFrontierHooks() const override;

  std::shared_ptr<FrontierMultiObjective> frontier;
};

}  // namespace vantorel
