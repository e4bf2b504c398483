// The frontier multi-objective: its members, its value through the engine, its setup-log text.
#include "generators/CVantorelFrontierMultiObjective.h"

#include "generators/FrontierMultiObjective.h"
#include "model/CVantorelException.h"
#include "model/CVantorelSingleObjective.h"

namespace vantorel {

CVantorelFrontierMultiObjective::CVantorelFrontierMultiObjective()
    : frontier(std::make_shared<FrontierMultiObjective>(*this)) {}

CVantorelFrontierMultiObjective::~CVantorelFrontierMultiObjective() = default;

void CVantorelFrontierMultiObjective::AddObjective(std::shared_ptr<CVantorelSingleObjective> objective) {
  if (!objective) throw CVantorelException(-10000, "Frontier multi-objective member is missing");
  objectives.push_back(std::move(objective));
  isChanged = true;
}

void CVantorelFrontierMultiObjective::calculateObjective(Solution& solution) {
  // Before the objective belongs to a run there is no definition to compute against.
  if (vantorelDef == nullptr) return;
  frontier->calculateObjective(*vantorelDef, solution);
}

std::string CVantorelFrontierMultiObjective::toXML() const {
  std::string xml = "<MultiObjective>\n" + typeToXml();
  for (const auto& member : objectives) xml += member->toXML();
  xml += "</MultiObjective>\n";
  return xml;
}

bool CVantorelFrontierMultiObjective::isOnPatternFrontier(const Solution& solution) const {
  return frontier->isOnPatternFrontier(solution);
}

std::shared_ptr<FrontierHooks> CVantorelFrontierMultiObjective::getFrontierHooks() const {
  return frontier;
}

}  // namespace vantorel
