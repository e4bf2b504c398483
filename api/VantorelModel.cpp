// The model object: construction, copy, destruction, the definition text and its creation in
// the engine.
#include <string_view>

#include "EngineCall.h"
#include "ModelDefinitionText.h"
#include "SolutionValues.h"
#include "VantorelAccess.h"
#include "vantorel.h"

using vantorel::api::callEngine;
using vantorel::api::isErrorReply;

// Plain texts to pass to SetSampleVariogram, which keeps the text it is given, so Describe writes
// Matern as the line "variogram MATERN".
const char* const VantorelModel::SampleVariogram::Matern = "MATERN";
const char* const VantorelModel::SampleVariogram::Partition = "PARTITION";
const char* const VantorelModel::SampleVariogram::Quadratic = "QUADRATIC";
const char* const VantorelModel::SampleVariogram::Linear = "LINEAR";
const char* const VantorelModel::SampleVariogram::Sech = "SECH";
const char* const VantorelModel::SampleVariogram::Tanh = "TANH";
const char* const VantorelModel::SampleVariogram::Gaussian = "GAUSSIAN";
const char* const VantorelModel::SampleVariogram::Exp = "EXP";
const char* const VantorelModel::SampleVariogram::Pow = "POW";
const char* const VantorelModel::SampleVariogram::Spherical = "SPHERICAL";

VantorelModel::VantorelModel()
    : sampleMethod(0), initAttempted(false), initialized(false), interrupted(false), completedIterations(0) {}

// Takes over just the four groups of definition lines. The settings, such as seed, stop rules and
// log paths, are not carried over, and neither is the engine id, so the copy can be initialized by
// itself and the two destructors never delete the same engine model.
VantorelModel::VantorelModel(const VantorelModel& other)
    : variableLines(other.variableLines),
      outputLines(other.outputLines),
      constraintLines(other.constraintLines),
      objectiveLines(other.objectiveLines),
      sampleMethod(0),
      initAttempted(false),
      initialized(false),
      interrupted(false),
      completedIterations(0) {}

VantorelModel::~VantorelModel() {
  // Without an id there is nothing to delete: Initialize has not run, or it failed and its reply
  // named no registered model.
  if (engineModelId.empty()) return;
  try {
    // delete_model always answers "OK"; the reply is released unread.
    callEngine(VT_delete_model, engineModelId);
  } catch (...) {
    // Copying the reply failed for want of memory; the engine model stays, nothing escapes.
  }
}

// Builds the whole text anew on each call, groups first and settings after them, with the lines of
// a group in the order of the calls that added them. The returned pointer refers to the
// description member, so it holds only until the next Describe or the end of the model.
const char* VantorelModel::Describe() {
  std::string text;
  const auto appendLines = [&text](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      text += line;
      text += '\n';
    }
  };
  const auto appendLine = [&text](std::string_view keyword, const std::string& value) {
    if (value.empty()) return;
    text += keyword;
    text += value;
    text += '\n';
  };
  appendLines(variableLines);
  appendLines(outputLines);
  appendLines(constraintLines);
  appendLines(objectiveLines);
  appendLine("replications ", replicationRange);
  // Zero or a negative number means no choice was made, and the line is left out.
  if (sampleMethod > 0) appendLine("sample ", std::to_string(sampleMethod));
  appendLine("variogram ", variogramName);
  for (const std::string* line : {&serialReplicationsLine, &randomSeedLine, &stopMilpLine, &stopCyclesLine,
                                  &stopImprovementLine, &stopTimeLine})
    appendLine("", *line);
  appendLine("logsetup ", logSetupPath);
  appendLine("logsolutions ", logSolutionsPath);
  appendLine("", parallelHintLine);
  description = std::move(text);
  return description.c_str();
}

// The engine is asked once per model. A later call repeats the first result without a new attempt,
// and since the flag is set before the engine call, a failure or an exception there also closes
// the definition for good.
bool VantorelModel::Initialize() {
  if (initAttempted) return initialized;
  // The solutions' table of names, made first: a failure to make it leaves the model as it was.
  auto names = std::make_shared<const VantorelValueNames>(
      vantorel::api::definedValueNames({&variableLines, &outputLines, &objectiveLines, &constraintLines}));
  initAttempted = true;
  const std::string reply = callEngine(VT_create_model, Describe());
  if (!isErrorReply(reply)) {
    engineModelId = reply;
    valueNames = std::move(names);
    initialized = true;
    return true;
  }
  // A model the engine registered in spite of the failure is ours to delete.
  engineModelId = vantorel::api::registeredModelId(reply);
  VantorelAccess::setLastError(*this, reply);
  return false;
}

const char* VantorelModel::GetLastError() const {
  std::lock_guard<std::mutex> guard(lastErrorLock);
  return lastError.c_str();
}

namespace vantorel::api {

// Reads the id as the digits after the last ":::" of an error reply: "ERROR x:::42" gives 42,
// while "ERROR x:::4a" and a reply without the marker give none. Replies with either of the two
// openings below give none whatever they end with.
std::string registeredModelId(const std::string& reply) {
  const std::string_view text(reply);
  if (text.starts_with("ERROR CREATING OPTIMIZATION: type=") ||
      text.starts_with("ERROR UNABLE TO INITIALIZE"))
    return "";
  const std::size_t marker = text.rfind(":::");
  if (marker == std::string_view::npos) return "";
  const std::string_view tail = text.substr(marker + 3);
  if (tail.empty()) return "";
  for (const char c : tail)
    if (c < '0' || c > '9') return "";
  return std::string(tail);
}

}  // namespace vantorel::api
