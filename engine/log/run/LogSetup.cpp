// The setup log: opening lines, problem body, settings element, suggested solutions, run
// markers and closing lines.
#include "log/run/LogSetup.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "log/FileHandler.h"
#include "log/XmlWriter.h"
#include "model/CVantorelConstraint.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelObjective.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/NumberText.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "search/VantorelVersion.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {

namespace {

// The default precisions: a setting that differs from its default (exactly, so NaN differs)
// is written.
constexpr double kDefaultObjectivePrecision = 0.001;
constexpr double kDefaultStartingVariablePrecision = 0.01;
constexpr double kDefaultEndingVariablePrecision = 1e-8;

std::string line(std::string_view tag, std::string_view value) {
  return XmlWriter::tagAndValueString(tag, value);
}
// A bool given here would convert to an integer and be written as a number, which is why flags are
// passed as the words true and false.
std::string line(std::string_view tag, std::int64_t value) {
  return line(tag, formatInt(value));
}
// Has a name of its own because a double handed to the integer overload of line would silently
// lose its fraction.
std::string doubleLine(std::string_view tag, double value) {
  return line(tag, formatDouble(value));
}
std::string trueLine(std::string_view tag) {
  return line(tag, "true");
}

}  // namespace

// The path is moved into filePath and the writer is then built from filePath, so filePath must
// stay declared before writer in the class: members are initialised in declaration order.
LogSetup::LogSetup(VantorelDefinition& definition, std::string path)
    : vantorelDef(&definition),
      filePath(std::move(path)),
      writer(std::make_unique<FileHandler>(filePath, FileHandler::kWrite)) {
  writer->open();
  // Leaves two elements open. LogOptimizationStart closes ProblemSetup and endLogging closes
  // VantorelProblem, so the calls have to come in that order for the elements to nest.
  write("<VantorelProblem>\n" + line("Version", kVersionText) + "<ProblemSetup>\n");
}

// Defined here, where FileHandler is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
LogSetup::~LogSetup() = default;

// The writer is null once endLogging has run. A file that failed to open still has a writer, and
// FileHandler drops the text itself.
void LogSetup::write(const std::string& text) {
  if (writer) writer->write(text);
}

// Returns at once when the log has ended, so no element text is built for nothing. ProblemSetup is
// left open afterwards, so more elements can follow until LogOptimizationStart.
void LogSetup::LogProblem() {
  if (!writer) return;
  VantorelDefinition& def = *vantorelDef;
  for (const auto& variable : def.allVariables) LogVariable(*variable);
  for (const auto& constraint : def.currentConstraints) LogConstraint(*constraint);
  for (const auto& constraint : def.constraintStrings) LogConstraint(*constraint);
  for (const auto& constraint : def.orConstraints) LogConstraint(*constraint);
  // The requirement list holds dual requirements; another kind has no element of its own.
  for (const auto& requirement : def.requirements) {
    if (const auto* dual = dynamic_cast<const CVantorelDualRequirement*>(requirement.get()))
      LogRequirement(*dual);
  }
  for (const auto& requirement : def.orRequirements) LogRequirement(*requirement);
  // A model may have no objective yet, in which case its element is left out.
  if (def.objective) LogObjective(*def.objective);
  for (const auto& solution : def.suggestedSolutions) LogSuggestedSolution(*solution);
  optimizationSettings();
}

// The element text is built before write looks at the writer, so a call after endLogging still
// pays for toXML but puts nothing in the file. The other element methods below work the same way.
void LogSetup::LogVariable(const CVantorelVariable& variable) {
  write(variable.toXML());
}
void LogSetup::LogConstraint(const CVantorelConstraint& constraint) {
  write(constraint.toXML());
}
void LogSetup::LogConstraint(const CVantorelStringConstraint& constraint) {
  write(constraint.toXML());
}
void LogSetup::LogConstraint(const CVantorelOrConstraint& constraint) {
  write(constraint.toXML());
}
void LogSetup::LogRequirement(const CVantorelDualRequirement& requirement) {
  write(requirement.toXML());
}
void LogSetup::LogRequirement(const CVantorelOrRequirement& requirement) {
  write(requirement.toXML());
}
void LogSetup::LogObjective(const CVantorelObjective& objective) {
  write(objective.toXML());
}

// Needs no writer, so the text can be had even after the log has ended. With variables 0, 1 and 2
// of which 1 is an output, the element lists the pairs for 0 and 2.
std::string LogSetup::suggestedSolutionText(const Solution& solution) const {
  std::string text = "<SuggestedSolution>\n" + line("Iteration", solution.iteration);
  for (const auto& variable : vantorelDef->allVariables) {
    // Output and expression variables (the expression kind derives from the output kind)
    // have no suggested value.
    if (variable->isUserControlled()) continue;
    // A variable added after the solution was made has no value in it.
    if (variable->id < 0 || static_cast<std::size_t>(variable->id) >= solution.varValues.size()) continue;
    text += line("VariableID", variable->id);
    text += doubleLine("SuggestedValue", solution.varValues[static_cast<std::size_t>(variable->id)]);
  }
  return text + "</SuggestedSolution>\n";
}

void LogSetup::LogSuggestedSolution(const Solution& solution) {
  if (writer) write(suggestedSolutionText(solution));
}

// MaximumIterations is written in every case; the other settings appear only when switched on or
// when they differ from their default, so a missing element stands for off or default. The
// definition must have its searchParams, which are read without a test.
std::string LogSetup::optimizationSettingsText() const {
  const VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *def.searchParams;
  std::string text = "<OptimizationSettings>\n";
  text += line("MaximumIterations", def.numberOfIterations);
  // A limit of zero or less is left out.
  if (def.numberOfSeconds >= 1) text += line("MaximumTime", def.numberOfSeconds);
  if (sp.bAUTOSTOPCYCLES) text += trueLine("AutoStopCyclesOn") + line("AutoStopCycles", sp.AUTOSTOPCYCLES);
  if (sp.bAUTOSTOPPERCENTIMPROVE) {
    text += trueLine("AutoStopPercentImproveOn") + line("NumberSolutions", sp.AUTOSTOPNUMSOLUTIONS) +
            doubleLine("PercentImprove", sp.AUTOSTOPPERCENTIMPROVE);
  }
  if (def.isUserControlledStop) text += trueLine("UserControlledStop");
  // RepeatableParallel depends on this test: with one evaluator the flag is not written even when
  // it is set.
  if (def.numParallelEvaluators >= 2) {
    text += line("ParallelEvaluators", def.numParallelEvaluators);
    if (def.runRepeatableParallel) text += trueLine("RepeatableParallel");
  }
  if (def.stopOnSuccessfulLP) text += trueLine("StopOnSuccessfulLP");
  // The replicationSettings are read only under this flag, so they must exist whenever it is on.
  if (def.useReplications) {
    const ReplicationSettings& rs = *def.replicationSettings;
    text += "<ReplicationSettings>\n" + line("MinimumReplications", rs.minimumReplications) +
            line("MaximumReplications", rs.maximumReplications) +
            line("RunSerialReplications", def.runSerialReplications ? "true" : "false") +
            line("ReplicationBatchSize", rs.replicationBatchSize) + "</ReplicationSettings>\n";
  }
  if (def.useInfeasibilityIndex) text += trueLine("UseInfeasibilityIndex");
  if (sp.bHANDLE_NONLINEAR) text += trueLine("HandleNonLinear");
  if (!(sp.STARTING_OBJECTIVE_PRECISION == kDefaultObjectivePrecision))
    text += doubleLine("ObjectivePrecision", sp.STARTING_OBJECTIVE_PRECISION);
  // Compared without a tolerance: 0.01 is left out, while 0.010001 is written.
  if (!(sp.STARTING_VARIABLE_PRECISION == kDefaultStartingVariablePrecision))
    text += doubleLine("StartingVariablePrecision", sp.STARTING_VARIABLE_PRECISION);
  if (!(sp.ENDING_VARIABLE_PRECISION == kDefaultEndingVariablePrecision))
    text += doubleLine("EndingVariablePrecision", sp.ENDING_VARIABLE_PRECISION);
  if (def.isUserControlledVariableConstraint) text += trueLine("UserControlledVariableConstraint");
  return text + "</OptimizationSettings>\n";
}

void LogSetup::optimizationSettings() {
  // The test here spares building the text once the log has ended; write would drop it anyway.
  if (writer) write(optimizationSettingsText());
}

// Ends the element the constructor opened, so it belongs after LogProblem and once per log.
// Suggested solutions logged later stand outside ProblemSetup.
void LogSetup::LogOptimizationStart() {
  write("</ProblemSetup>\n<!--OptimizationStarted-->\n");
}

// Writes the flag as it is at the time of the call, so the definition must be updated first.
void LogSetup::stopSolutionGeneration() {
  if (!writer) return;
  write("<StopOptimization>\n" +
        line("StopSolutionGeneration", vantorelDef->stopSolutionGeneration ? "true" : "false") +
        "</StopOptimization>\n");
}

void LogSetup::endSetupLogging() {
  // The flag keeps a second call from opening the element again, as endLogging closes it just
  // once.
  if (!writer || hasPostOptTag) return;
  write("<PostOptimization>\n");
  hasPostOptTag = true;
}

// Expects endSetupLogging to have run, because the closing PostOptimization tag is written without
// looking at hasPostOptTag.
void LogSetup::endLogging() {
  if (!writer) return;
  write("</PostOptimization>\n</VantorelProblem>\n");
  writer->close();
  // Dropping the writer is what turns later calls, a second endLogging included, into calls that
  // write nothing.
  writer.reset();
}

}  // namespace vantorel
