// What a surrogate search needs of the outer run, copied on the driving thread before the
// search's thread starts: the model's variables, linear constraints (over the copied
// variables) and requirements as independent objects, the text constraints as name and text,
// the objective's direction, and the chosen solutions' values and penalised objectives.
//
// The nested run's set-up renumbers, classifies, rescales and tightens the objects it is
// given. Working on copies keeps those writes away from the objects the outer run goes on
// reading; the harvest copies values by position, so the candidates are the same.
//
// Threads: made on the driving thread (under the model's lock), then owned and read by the
// search's thread alone; no lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vantorel {

class CVantorelConstraint;
class CVantorelRequirement;
class CVantorelVariable;
class Solution;
class UserModelData;

// One observed point of the surface: the solution's values by variable position, and its
// penalised objective value (0.0 for a solution not yet evaluated).
struct KrigTrainingPoint {
  std::vector<double> varValues;
  double value = 0.0;
};

struct KrigModelSnapshot {
  struct TextConstraint {
    std::string name;
    std::string equation;
    bool isSoft = false;
  };

  // Copies the model and the solutions. A constraint over a variable outside the model's
  // variable list raises CVantorelException -10000.
  static KrigModelSnapshot take(const UserModelData& model,
                                const std::vector<std::shared_ptr<Solution>>& solutions);

  // The copied variables in the model's order, and the decision variables among them.
  std::vector<std::shared_ptr<CVantorelVariable>> variables;
  std::vector<std::shared_ptr<CVantorelVariable>> decisionVariables;
  std::vector<std::shared_ptr<CVantorelConstraint>> constraints;
  std::vector<TextConstraint> stringConstraints;
  std::vector<std::shared_ptr<CVantorelRequirement>> requirements;
  bool minimize = true;
  std::vector<KrigTrainingPoint> points;
};

}  // namespace vantorel
