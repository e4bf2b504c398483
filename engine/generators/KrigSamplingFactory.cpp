// The sampling factory: the sampling space of the model's variables, the candidate pool, the
// evaluators, the similar studies and the generator.
#include "generators/KrigSamplingFactory.h"

#include <any>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "generators/KrigSamplingGenerator.h"
#include "metamodel/CVantorelKrigControlPoint.h"
#include "metamodel/CVantorelKrigEvaluator.h"
#include "metamodel/CVantorelKrigFactory.h"
#include "metamodel/CVantorelKrigMetadata.h"
#include "metamodel/CVantorelKrigVarInfo.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "metamodel/KrigMonteCarloPointSet.h"
#include "metamodel/KrigQuasiRandomTestPointSequence.h"
#include "metamodel/KrigRangeScaledTestPointSequence.h"
#include "metamodel/SamplingModeWord.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelException.h"
#include "model/CVantorelGeolocationVariable.h"
#include "model/CVantorelTupleVariable.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/CVantorelVariable.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"

namespace vantorel {

namespace {

// Turns a model's variables into a numeric sampling space and sets up the kriging sampler over it.
// buildSamplingSpace lays the variables out as groups of dimensions; initializeFactory feeds that
// layout to the candidate pool and to every evaluator, so that they agree on the order of
// dimensions, and hands the groups to the generator, which uses them to turn points into solutions
// and back. The optional settings are read and checked before an evaluator is built. Until the
// set-up has finished primaryGenerator is empty, which findSolutions takes as nothing to run and
// isDone as not done.
constexpr std::string_view kLatitude = "-Latitude";
constexpr std::string_view kLongitude = "-Longitude";

// Matches by dynamic_cast, so a class derived from the user-controlled one counts too, unlike the
// exact class names compared in buildSamplingSpace.
bool isUserControlled(const CVantorelVariable& v) {
  return dynamic_cast<const CVantorelUserControlledVariable*>(&v) != nullptr;
}

// The text with every occurrence of `from` replaced by `to`, left to right.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
  // The search goes on behind each match in the original text, so inserted text is not searched
  // again: "Site-Longitude" becomes "Site-Latitude" in one pass. `from` must not be empty, or `at`
  // would not move on.
  std::string result;
  std::size_t at = 0;
  for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
    result.append(text, at, found - at);
    result.append(to);
    at = found + from.size();
  }
  result.append(text, at, std::string::npos);
  return result;
}

// The variables' names mapped to their indexes; a later variable of the same name takes the
// name over.
using VariableIndexMap = std::unordered_map<std::string, std::int32_t>;

// Keeps offsets, ranges and kinds at the same length: index k in all three describes the same
// dimension, and initializeFactory takes the number of dimensions from kinds.
void addDimension(KrigSamplingFactory::SamplingSpace& space, double offset, double range, char kind) {
  space.offsets.push_back(offset);
  space.ranges.push_back(range);
  space.kinds.push_back(kind);
}

// Adds a group of size 1 together with its one dimension, so the sum of dimSize stays equal to the
// number of dimensions. Bounds of 2 and 10 give offset 2 and range 8.
void addOrdinary(KrigSamplingFactory::SamplingSpace& space, const CVantorelVariable& v, std::int32_t index,
                 char kind) {
  space.dimIdx.push_back(index);
  space.dimSize.push_back(1);
  addDimension(space, v.GetLowerBound(), v.GetUpperBound() - v.GetLowerBound(), kind);
}

// The text under the variogram key: none when absent; a value that is no text is refused.
std::optional<std::string> variogramSetting(const VantorelDefinition& def) {
  const auto found = def.metadata.find(std::string(CVantorelKrigMetadata::VARIOGRAM));
  if (found == def.metadata.end()) return std::nullopt;
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches the
  // exact type: a stored const char* is refused just as a number is.
  if (const auto* text = std::any_cast<std::string>(&found->second)) return *text;
  throw CVantorelException(-10000, "The setting " + std::string(CVantorelKrigMetadata::VARIOGRAM) +
                                       " must be a text naming a variogram");
}

// The similar studies of the settings, checked against the number of evaluators: none when
// absent; a value of another type, or a study with more entries than evaluators, is refused.
const CVantorelKrigMetadata::SimilarStudies* similarStudiesSetting(const VantorelDefinition& def,
                                                                   std::size_t evaluators) {
  const auto found = def.metadata.find(std::string(CVantorelKrigMetadata::SIMILAR_PROBLEMS));
  if (found == def.metadata.end()) return nullptr;
  // The result points into def.metadata and is not a copy, so the entry must stay unchanged while
  // the caller reads it.
  const auto* studies = std::any_cast<CVantorelKrigMetadata::SimilarStudies>(&found->second);
  if (studies == nullptr) {
    throw CVantorelException(-10000, "The setting " + std::string(CVantorelKrigMetadata::SIMILAR_PROBLEMS) +
                                         " must be a list of studies, each a list of control points per "
                                         "evaluator");
  }
  for (std::size_t t = 0; t < studies->size(); ++t) {
    const std::size_t entries = (*studies)[t].size();
    // Fewer entries than evaluators are accepted. With two evaluators, a study of one entry feeds
    // evaluator 0 only, while one of three entries is refused because entry 2 would have no
    // evaluator.
    if (entries > evaluators) {
      throw CVantorelException(-10000, "Similar study " + formatInt(static_cast<std::int64_t>(t)) + " has " +
                                           formatInt(static_cast<std::int64_t>(entries)) +
                                           " entries but the sampling metric has " +
                                           formatInt(static_cast<std::int64_t>(evaluators)) + " evaluators");
    }
  }
  return studies;
}

}  // namespace

KrigSamplingFactory::KrigSamplingFactory(VantorelDefinition& definition) : SolutionFactory(definition) {}

// Defined here because the header only forward-declares KrigSamplingGenerator, and the unique_ptr
// member needs the complete type to delete it.
KrigSamplingFactory::~KrigSamplingFactory() = default;

KrigSamplingFactory::SamplingSpace KrigSamplingFactory::buildSamplingSpace(
    const std::vector<std::shared_ptr<CVantorelVariable>>& variables) {
  // The names are collected before the main loop so that a latitude finds its longitude wherever
  // either stands in the list. User-controlled variables are left out and so cannot become a
  // partner.
  VariableIndexMap indexOf;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (!isUserControlled(*variables[i])) indexOf[variables[i]->name] = static_cast<std::int32_t>(i);
  }
  SamplingSpace space;
  for (std::size_t at = 0; at < variables.size(); ++at) {
    const CVantorelVariable& v = *variables[at];
    const auto i = static_cast<std::int32_t>(at);
    const std::string kind = v.getClassName();
    if (isUserControlled(v)) continue;
    if (kind == "CVantorelBinaryVariable" || kind == "CVantorelDesignVariable") {
      space.dimIdx.push_back(i);
      space.dimSize.push_back(1);
      addDimension(space, 0.0, 1.0, CVantorelKrigVarInfo::TYPE_CATEGORICAL);
      continue;
    }
    if (const auto* tuple = dynamic_cast<const CVantorelTupleVariable*>(&v)) {
      const bool geolocation = kind == "CVantorelGeolocationVariable";
      const std::int32_t d = geolocation ? 2 : tuple->nDim;
      space.dimIdx.push_back(i);
      space.dimSize.push_back(d);
      for (std::int32_t k = 0; k < d; ++k) {
        const auto j = static_cast<std::size_t>(k);
        char dimensionKind = CVantorelKrigVarInfo::TYPE_CONTINUOUS;
        if (geolocation)
          dimensionKind = k == 0 ? CVantorelKrigVarInfo::TYPE_LATITUDE : CVantorelKrigVarInfo::TYPE_LONGITUDE;
        // A bound or range missing from the tuple's vectors counts as 0.0, which keeps the group
        // at its full d dimensions.
        const double lower = j < tuple->tupleLowerBound.size() ? tuple->tupleLowerBound[j] : 0.0;
        const double range = j < tuple->tupleRange.size() ? tuple->tupleRange[j] : 0.0;
        addDimension(space, lower, range, dimensionKind);
      }
      continue;
    }
    // Traced for "A-Longitude", "B" and "A-Latitude" as ordinary variables at indexes 0, 1 and 2:
    // the first is skipped because its partner exists, "B" gives a continuous dimension, and the
    // third adds itself and then index 0, so dimIdx is {1, 2, 0}. A name without its partner falls
    // through to the continuous case below.
    if (v.name.find(kLongitude) != std::string::npos) {
      // The pair is entered from the latitude's side.
      if (indexOf.contains(replaceAll(v.name, kLongitude, kLatitude))) continue;
    } else if (v.name.find(kLatitude) != std::string::npos) {
      if (const auto j = indexOf.find(replaceAll(v.name, kLatitude, kLongitude)); j != indexOf.end()) {
        addOrdinary(space, v, i, CVantorelKrigVarInfo::TYPE_LATITUDE);
        addOrdinary(space, *variables[static_cast<std::size_t>(j->second)], j->second,
                    CVantorelKrigVarInfo::TYPE_LONGITUDE);
        continue;
      }
    }
    addOrdinary(space, v, i, CVantorelKrigVarInfo::TYPE_CONTINUOUS);
  }
  return space;
}

void KrigSamplingFactory::initializeFactory() {
  VantorelDefinition& def = *vantorelDef;
  const std::int32_t maxReps = def.replicationSettings ? def.replicationSettings->maximumReplications : 1;
  SamplingSpace space = buildSamplingSpace(def.allVariables);
  const auto nDim = static_cast<std::int32_t>(space.kinds.size());
  const std::int32_t word = def.searchParams->META_DEFAULT;
  const std::int32_t mask = SamplingModeWord::predictionMask(word);

  // The pool of candidates over the box of the sampled variables; no dimension at all fails
  // in the sequence.
  auto scaled = std::make_unique<KrigRangeScaledTestPointSequence>(
      std::make_unique<KrigQuasiRandomTestPointSequence>(nDim), space.ranges, space.offsets);
  auto pool =
      std::make_unique<KrigMonteCarloPointSet>(std::move(scaled), kCandidatesMinSize, kCandidatesMaxSize,
                                               kCandidatesGrowthRate, kCandidatesRefillFrequency, mask, true);
  pool->maxRevisits = maxReps;

  const auto metric = std::dynamic_pointer_cast<CVantorelSamplingMetric>(def.objective);
  if (!metric) {
    throw CVantorelException(-10000,
                             "The sampling mode needs a sampling metric as the objective (a \"metric\" "
                             "line of the model)");
  }
  // Objectives come in pairs, response then error, so six objectives give three evaluators.
  const std::size_t nEval = metric->objectives.size() / 2;
  const CVantorelKrigMetadata::SimilarStudies* similar = similarStudiesSetting(def, nEval);
  const std::optional<std::string> variogram = variogramSetting(def);

  KrigSamplingGenerator::Evaluators evaluators;
  for (std::size_t k = 0; k < nEval; ++k) {
    // The space is copied for each evaluator, as the next one needs it too; dimIdx and dimSize are
    // moved out only after this loop.
    CVantorelKrigVarInfo varInfo{space.kinds, space.offsets, space.ranges};
    auto krigFactory = std::make_shared<CVantorelKrigFactory>(std::move(varInfo), variogram);
    evaluators.push_back(
        std::make_shared<CVantorelKrigEvaluator>(krigFactory, SamplingModeWord::isBackgroundRebuild(word)));
  }
  if (similar != nullptr) {
    for (std::size_t t = 0; t < similar->size(); ++t) {
      const std::string label = kSimilarStudyLabel + formatInt(static_cast<std::int64_t>(t));
      const CVantorelKrigMetadata::SimilarStudy& study = (*similar)[t];
      for (std::size_t k = 0; k < study.size(); ++k) {
        // evaluators[k] stays in range because similarStudiesSetting has refused longer studies.
        // The points go in before the evaluators are moved into the generator.
        for (const CVantorelKrigControlPoint& cp : study[k]) {
          evaluators[k]->addSp(std::make_shared<CVantorelKrigControlPoint>(cp), label);
        }
      }
    }
  }
  // The last step of the set-up, so an exception further up leaves primaryGenerator empty.
  primaryGenerator =
      std::make_unique<KrigSamplingGenerator>(std::move(pool), std::move(evaluators), std::move(space.dimIdx),
                                              std::move(space.dimSize), def, varPrecision);
}

void KrigSamplingFactory::findSolutions() {
  if (!vantorelDef->searchParams->generateNewSolutions || !primaryGenerator) return;
  primaryGenerator->generateSolutions();
}

bool KrigSamplingFactory::isDone() {
  return primaryGenerator && !primaryGenerator->isValidGenerator();
}

SamplingGeneratorHooks* KrigSamplingFactory::samplingGenerator() {
  return primaryGenerator.get();
}

}  // namespace vantorel
