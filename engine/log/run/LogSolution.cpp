// The solution log: version line, the three header lines and one data line per filed
// solution.
#include "log/run/LogSolution.h"

#include <functional>
#include <utility>

#include "log/FileHandler.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelMultiObjective.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelRequirement.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "model/OrVariable.h"
#include "platform/NumberText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "search/VantorelVersion.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// An iteration count equal to the definition's default is taken as no limit, and the header then
// leaves out the Iterations entry.
constexpr std::int32_t kUnlimitedIterations = VantorelDefinition::kDefaultNumberOfIterations;

// Output and expression variables (the expression kind derives from the output kind).
bool isUserVariable(const CVantorelVariable& v) {
  return v.isUserControlled();
}
// The or-selectors (the exclusive kind derives from OrVariable).
bool isOrVariable(const CVantorelVariable& v) {
  return v.isOrSelector();
}

// Null both for a single objective and for a definition without one, since a dynamic_cast of a
// null pointer gives null. Callers use it to decide whether member columns exist.
const CVantorelMultiObjective* multiObjectiveOf(const VantorelDefinition& def) {
  return dynamic_cast<const CVantorelMultiObjective*>(def.objective.get());
}

// One field and its ",": the value read, or an empty field when reading it raises the
// engine's exception (an output slot the solution does not have); the log never raises.
void appendField(std::string& line, const std::function<double()>& read) {
  // The value is read and formatted before anything is appended, so a failed read leaves no
  // partial text. The comma stands outside the try block so that the columns after an empty field
  // keep their places. Exceptions of other types pass through.
  try {
    line += formatDouble(read());
  } catch (const CVantorelException&) {
  }
  line += ',';
}

void appendVariableValue(std::string& line, const Solution& s, const CVantorelVariable& v) {
  appendField(line, [&] {
    // Thrown only to be caught in appendField, which turns a variable without a slot in this
    // solution into an empty field.
    if (v.id < 0 || static_cast<std::size_t>(v.id) >= s.varValues.size()) throw CVantorelException(-10000);
    return s.varValues[static_cast<std::size_t>(v.id)];
  });
}

// The kind text of a variable that is neither an output nor an expression variable.
std::string kindText(const CVantorelVariable& v) {
  // Bounds are separated by blanks within a field because the comma separates columns. The tests
  // run from the top and the first kind that matches decides.
  const std::string lb = formatDouble(v.lowerBound);
  const std::string ub = formatDouble(v.upperBound);
  if (variableCast<CVantorelBinaryVariable>(&v)) return "binary (" + lb + " " + ub + "), ";
  if (variableCast<CVantorelIntegerVariable>(&v)) return "integer (" + lb + " " + ub + "), ";
  if (const auto* d = variableCast<CVantorelDesignVariable>(&v))
    return "design " + lb + " " + ub + " " + formatDouble(d->stepSize) + "), ";
  if (const auto* d = variableCast<CVantorelDiscreteVariable>(&v))
    return "discrete (" + lb + " " + ub + " " + formatDouble(d->stepSize) + "), ";
  if (variableCast<CVantorelEnumerationVariable>(&v)) return "enumeration,";
  if (variableCast<CVantorelContinuousVariable>(&v)) return "continuous (" + lb + " " + ub + "), ";
  if (variableCast<CVantorelPermutationVariable>(&v)) return "permutation,";
  // A kind not matched above adds neither text nor comma, so it takes up no column.
  return std::string();
}

}  // namespace

LogSolution::LogSolution(VantorelDefinition& definition, std::string path)
    : vantorelDef(&definition),
      filePath(std::move(path)),
      writer(std::make_unique<FileHandler>(filePath, FileHandler::kWrite)) {
  writer->open();
  if (const CVantorelMultiObjective* multi = multiObjectiveOf(definition))
    numObjectives = 1 + static_cast<std::int32_t>(multi->objectives.size());
  // Only the version is written now. The column headers wait for the first solution, so they
  // describe the definition's lists as they are at that moment.
  writer->write("#Version " + std::string(kVersionText) + "\n");
}

LogSolution::~LogSolution() = default;

bool LogSolution::isSamplingMode() const {
  return (vantorelDef->searchParams->META_DEFAULT & CVantorelSearchParameters::kSamplingModeBit) != 0;
}

// Builds two lines, the optional iteration limit and the column labels. The order of the label
// loops is the order dataLine uses for its fields, so a column added or moved in one must be
// changed in the other too.
std::string LogSolution::iterationAndLabelLines() const {
  const VantorelDefinition& def = *vantorelDef;
  std::string text;
  if (def.numberOfIterations != kUnlimitedIterations)
    text += "Iterations," + formatInt(def.numberOfIterations) + ",";
  text += '\n';
  text += isSamplingMode() ? "Iteration," : "#New best, Iteration, Feasible, Objective,";
  if (const CVantorelMultiObjective* multi = multiObjectiveOf(def)) {
    for (const auto& member : multi->objectives) text += (member->name.empty() ? "Obj1" : member->name) + ",";
  }
  std::int32_t unnamed = 0;
  // The counter moves only for nameless entries: a requirement named Cost followed by two without
  // names gives Cost, Req 1, Req 2.
  for (const auto& r : def.requirements)
    text += (r->name.empty() ? "Req " + formatInt(++unnamed) : r->name) + ",";
  std::int32_t k = 0;
  // Constraints are numbered by position and their names are not used.
  for (std::size_t i = 0; i < def.currentConstraints.size(); ++i) text += "Con " + formatInt(++k) + ",";
  unnamed = 0;
  // Two passes over the same list put the output and expression variables before the rest,
  // whatever their order in the model.
  for (const auto& v : def.allVariables) {
    if (isUserVariable(*v)) text += (v->name.empty() ? "User " + formatInt(++unnamed) : v->name) + ",";
  }
  unnamed = 0;
  for (const auto& v : def.allVariables) {
    if (!isUserVariable(*v) && !isOrVariable(*v))
      text += (v->name.empty() ? "Var " + formatInt(++unnamed) : v->name) + ",";
  }
  return text + "\n";
}

std::string LogSolution::kindLine() const {
  const VantorelDefinition& def = *vantorelDef;
  // The three commas stand for the marker, iteration and feasibility columns, which have no kind.
  std::string text = "#, , ,";
  text.append(static_cast<std::size_t>(numObjectives), ',');
  // One empty field for each requirement and each linear constraint keeps the kind texts under
  // their variables.
  text.append(def.requirements.size() + def.currentConstraints.size(), ',');
  for (const auto& v : def.allVariables) {
    if (isUserVariable(*v)) text += ',';
  }
  for (const auto& v : def.allVariables) {
    if (!isUserVariable(*v)) text += kindText(*v);
  }
  return text + "\n";
}

// Starts with the iteration alone, which is all that sampling mode puts before the values; the
// other mode sets the markers in front of it afterwards.
std::string LogSolution::dataLine(Solution& s) const {
  const VantorelDefinition& def = *vantorelDef;
  const CVantorelMultiObjective* multi = multiObjectiveOf(def);
  std::string line;
  line += formatInt(s.iteration);
  line += ',';
  if (isSamplingMode()) {
    if (multi != nullptr) {
      // Sampling mode lists the member objectives but not the overall one, matching its shorter
      // label line.
      for (const auto& member : multi->objectives)
        appendField(line, [&] { return s.getObjectiveValue(*member); });
    }
  } else {
    // Markers share one field and can add up, always in the order R, P, star.
    std::string markers;
    if (s.isUserRejected) markers += 'R';
    if (def.objective && def.objective->isOnPatternFrontier(s)) markers += 'P';
    // The store's best before this solution is filed, read under the store's lock.
    if (def.queueEvaluated) {
      const std::shared_ptr<Solution> best = def.queueEvaluated->getBestSolution();
      // The best is matched by iteration number, not by object, so a different object with the
      // same iteration also gets the star.
      if (best && best->iteration == s.iteration) markers += '*';
    }
    // Iteration 12 as the best becomes a star, a comma, 12 and a comma; without markers the line
    // opens with a comma, so the field is still there.
    line = markers + "," + line;
    bool feasible = true;
    try {
      feasible = s.isFeasible();
    } catch (const CVantorelException&) {
      // Not evaluated: the field stays empty.
    }
    // A feasible solution gives an empty field, and so does one whose feasibility cannot be read,
    // because feasible keeps its starting value of true.
    line += feasible ? "," : "infeas,";
    appendField(line, [&] { return s.getObjectiveValue(); });
    if (multi != nullptr) {
      for (const auto& member : multi->objectives)
        appendField(line, [&] { return s.getObjectiveValue(*member); });
    }
  }
  // From here on both modes share the same columns. A value that cannot be read costs only its own
  // field, not the line.
  for (const auto& r : def.requirements) appendField(line, [&] { return s.getRequirementValue(*r); });
  for (const auto& c : def.currentConstraints) appendField(line, [&] { return c->getLHSValue(s); });
  for (const auto& v : def.allVariables) {
    if (isUserVariable(*v)) appendVariableValue(line, s, *v);
  }
  for (const auto& v : def.allVariables) {
    if (!isUserVariable(*v) && !isOrVariable(*v)) appendVariableValue(line, s, *v);
  }
  return line + "\n";
}

// Called from write with the mutex held and takes no lock itself. Clearing the flag last makes
// this a one-time step.
void LogSolution::writeHeader() {
  writer->write(iterationAndLabelLines());
  writer->write(kindLine());
  headerPending = false;
}

void LogSolution::write(Solution& solution) {
  // Held over the header test and the data line, so the header comes out once and before any data,
  // and lines from several threads do not mix. dataLine takes the store's lock while this one is
  // held, so the two must not be taken in the opposite order elsewhere.
  const std::scoped_lock lock(mutex);
  if (headerPending) writeHeader();
  writer->write(dataLine(solution));
}

}  // namespace vantorel
