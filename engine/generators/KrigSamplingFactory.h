// The solution factory of the sampling mode. Its set-up derives the sampling space from the
// model's variables (one group of dimensions per sampled variable, with offset, range and kind
// of each dimension), builds the pool of candidate points over that space, one kriging
// evaluator per response and error pair of the sampling metric, loads the points of similar
// studies from the settings map, and makes the mode's one generator. Every generation step then
// runs that generator, which queues at most one solution; the factory is done once the
// generator can produce nothing more.
//
// Threads: no lock of its own. initializeFactory, findSolutions and isDone run on the thread
// that drives the run, under the command lock and the model's lock; the evaluators it makes
// lock themselves and may rebuild their kriging systems on their own worker threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/SolutionFactory.h"

namespace vantorel {

class CVantorelVariable;
class KrigSamplingGenerator;

class KrigSamplingFactory final : public SolutionFactory {
 public:
  // The sampling space: dimension groups (a variable's index in allVariables and its number
  // of dimensions, in space order) and per dimension its offset (low end), range (width) and
  // kind ('C' categorical, 'L' latitude followed by 'l' longitude, ' ' continuous).
  struct SamplingSpace {
    std::vector<std::int32_t> dimIdx;
    std::vector<std::int32_t> dimSize;
    std::vector<double> offsets;
    std::vector<double> ranges;
    std::vector<char> kinds;
  };

  // The sizes of the candidate pool the factory builds.
  static constexpr std::int32_t kCandidatesMinSize = 128;
  static constexpr std::int32_t kCandidatesMaxSize = 2048;
  static constexpr double kCandidatesGrowthRate = 1.005;
  static constexpr std::int32_t kCandidatesRefillFrequency = 1;
  // Similar study t's points go to the evaluators under this label followed by t.
  static constexpr const char* kSimilarStudyLabel = "__SIMILAR_STUDY__";

  explicit KrigSamplingFactory(VantorelDefinition& definition);
  ~KrigSamplingFactory() override;

  // The set-up, once, after the factory has been stored as the definition's solution factory.
  // Refuses with -10000 an objective that is not a sampling metric (also none), a settings
  // value of the wrong type (the variogram not a text, the similar studies not a list of
  // studies) and a study with more entries than there are evaluators; passes on the failures
  // of building the pool (no sampled variable: "Number of dimensions must be between 1 and
  // 6") and the evaluators. Nothing is kept on a failure.
  void initializeFactory();
  // The generator's step, unless generateNewSolutions is off.
  void findSolutions() override;
  // False before the set-up; afterwards whether the generator has become invalid.
  bool isDone() override;
  // The generator, once the set-up has completed.
  SamplingGeneratorHooks* samplingGenerator() override;

  // The sampling space of the variables (see SamplingSpace): user-controlled and text
  // variables are not sampled; exactly binary and design variables give a 'C' dimension over
  // 0..1; exactly geolocation variables 'L', 'l' from their first two tuple dimensions; other
  // tuple variables one ' ' dimension per tuple dimension; a variable whose name holds
  // "-Latitude" is paired with the sampled variable of the same name with "-Longitude" in its
  // place ('L' at the latitude's position, then 'l'), and such a longitude contributes nothing
  // at its own position; every other variable one ' ' dimension over its bounds.
  static SamplingSpace buildSamplingSpace(const std::vector<std::shared_ptr<CVantorelVariable>>& variables);

  // None until initializeFactory has completed; set once.
  std::unique_ptr<KrigSamplingGenerator> primaryGenerator;
};

}  // namespace vantorel
