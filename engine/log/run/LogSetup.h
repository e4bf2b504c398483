// The XML setup log of one model: the model as the engine received it (every variable,
// constraint, requirement and the objective in the form each element writes of itself), the
// suggested solutions and the settings in force; then, as the run goes on, later suggested
// solutions, the stops of solution generation and the end of the run. One element per write,
// so the file never holds half an element; opening or writing never raises or reports.
//
// Threads: no lock of its own. Every call reaches it from a command of the engine's command
// interface, which holds the global command lock, so calls never overlap.
#pragma once

#include <memory>
#include <string>

namespace vantorel {

class CVantorelConstraint;
class CVantorelDualRequirement;
class CVantorelObjective;
class CVantorelOrConstraint;
class CVantorelOrRequirement;
class CVantorelStringConstraint;
class CVantorelVariable;
class FileHandler;
class Solution;
class VantorelDefinition;

class LogSetup {
 public:
  // Opens (empties) the file and writes the opening lines "<VantorelProblem>", the Version
  // element and "<ProblemSetup>". The definition is not owned and must outlive the log.
  LogSetup(VantorelDefinition& definition, std::string path);
  // Closes the file (without writing the closing lines).
  ~LogSetup();

  LogSetup(const LogSetup&) = delete;
  LogSetup& operator=(const LogSetup&) = delete;

  // The problem body, read from the definition's lists now: variables, linear constraints,
  // text constraints, or-constraints, requirements, or-requirements, the objective, the
  // suggested solutions and the settings, each element one write.
  void LogProblem();
  void LogVariable(const CVantorelVariable& variable);
  void LogConstraint(const CVantorelConstraint& constraint);
  void LogConstraint(const CVantorelStringConstraint& constraint);
  void LogConstraint(const CVantorelOrConstraint& constraint);
  void LogRequirement(const CVantorelDualRequirement& requirement);
  void LogRequirement(const CVantorelOrRequirement& requirement);
  void LogObjective(const CVantorelObjective& objective);
  // One SuggestedSolution element: the iteration, then the id and value of every variable
  // other than the output and expression variables.
  void LogSuggestedSolution(const Solution& solution);
  // The OptimizationSettings element, one write.
  void optimizationSettings();
  // "</ProblemSetup>" and "<!--OptimizationStarted-->".
  void LogOptimizationStart();
  // One StopOptimization element with the definition's stopSolutionGeneration flag.
  void stopSolutionGeneration();
  // "<PostOptimization>", once; later calls write nothing.
  void endSetupLogging();
  // "</PostOptimization>" and "</VantorelProblem>", then closes the file; every later call
  // of the log does nothing.
  void endLogging();

  // The OptimizationSettings element as text, from the definition's values now.
  std::string optimizationSettingsText() const;
  // The SuggestedSolution element of the solution as text.
  std::string suggestedSolutionText(const Solution& solution) const;

  bool hasPostOptTag = false;
  VantorelDefinition* vantorelDef;
  std::string filePath;
  // Absent after endLogging.
  std::unique_ptr<FileHandler> writer;

 private:
  void write(const std::string& text);
};

}  // namespace vantorel
