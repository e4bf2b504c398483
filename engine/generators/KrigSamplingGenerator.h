// The one solution generator of the sampling mode. A step orders the candidate pool by kriging
// predictions of the sampling metric's responses, once for every mode that is on, and turns
// the first usable candidate into one queued solution: a new point, or a further replication
// of a point evaluated before. Returned evaluations feed the evaluators as measured points;
// solutions about to be evaluated enter them as pending points carrying their prediction, so
// that the next ordering accounts for them. When no candidate can be used the generator ends
// the sampling (termination code 13). It also predicts the metric's values for points the
// client names.
//
// Threads: no lock of its own; every operation runs on the thread that drives the run or
// handles the command, under the command lock and the model's lock. The evaluators lock
// themselves for each operation; with background rebuilding their co-evaluators rebuild their
// kriging systems on worker threads while the generator predicts, and the model's deletion
// joins those workers when the evaluators go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "search/SamplingGeneratorHooks.h"
#include "search/SolutionGenerator.h"

namespace vantorel {

class CVantorelKrigAverageAggregator;
class CVantorelKrigEvaluator;
class CVantorelKrigTestPoint;
class CVantorelRDSHistogram;
class CVantorelSamplingMetric;
class KrigMonteCarloPointSet;
class Solution;

class KrigSamplingGenerator final : public SolutionGenerator, public SamplingGeneratorHooks {
 public:
  using Evaluators = std::vector<std::shared_ptr<CVantorelKrigEvaluator>>;

  // Keeps the pool, the evaluators and the dimension groups (variable index and dimension
  // count per group); minReps, maxReps and replicationBatchSize from the replication settings
  // (heat-map minimum, maximum, batch size). The metric's included responses decide which
  // evaluators order the candidates: plain names each order by themselves, names holding one
  // backslash are averaged by the text after it; a mix, none included, or a name with two
  // backslashes leaves the generator invalid. In mode 64 each included response gets a
  // histogram over its target distribution's bins.
  KrigSamplingGenerator(std::unique_ptr<KrigMonteCarloPointSet> candidates, Evaluators evaluator,
                        std::vector<std::int32_t> dimIdx, std::vector<std::int32_t> dimSize,
                        VantorelDefinition& definition, double varPrecision);
  ~KrigSamplingGenerator() override;

  // One sampling step (see the header comment); an engine error inside it makes the
  // generator invalid and ends the step quietly.
  void generateSolutions();
  // Valid, with a pool and every evaluator present.
  bool isValidGenerator() const;

  // A new solution (provenance: the heat-map generator) whose sampled variables take the
  // point's coordinates; a tuple variable takes the index of the tuple nearest its dimensions.
  std::shared_ptr<Solution> createSolution(const std::vector<double>& point);
  // The solution's point in the sampling space; a tuple variable contributes the coordinates
  // of its tuple. A tuple index outside 1..the number of tuples raises -10000.
  std::vector<double> getSolutionValue(const Solution& s) const;
  // A candidate at the solution's point, prediction mask 0.
  std::unique_ptr<CVantorelKrigTestPoint> getTestPoint(const Solution& s) const;
  // Every evaluator predicts the solution's point and enters it as pending for the
  // replication numbers first..last with its prediction as the mean.
  void preEvaluate(const Solution& s, std::int32_t first, std::int32_t last);

  // ---- the calls of the heat-map managers and the metamodel prediction
  void initializeSuggestedSolutions() override;
  void evaluateComplete(Solution& s) override;
  void rejectSolution(Solution& s) override;
  void evaluateSolution(Solution& s) override;

  // ---- fields
  bool isValid = true;
  std::int32_t nDim = 0;
  std::int64_t refills = 0;
  std::int32_t minReps = 1;
  std::int32_t maxReps = 1;
  std::int32_t replicationBatchSize = 1;
  std::vector<std::int32_t> dimIdx;
  std::vector<std::int32_t> dimSize;
  std::unique_ptr<KrigMonteCarloPointSet> candidates;
  Evaluators evaluator;
  // One per evaluator, present in mode 64 for the included responses.
  std::vector<std::unique_ptr<CVantorelRDSHistogram>> evalHistogram;
  // The averaging groups by the text after the backslash, in the order they were first met.
  std::vector<std::pair<std::string, std::unique_ptr<CVantorelKrigAverageAggregator>>> aggregator;
  // The evaluators that order the candidates.
  Evaluators includedEvaluator;
  // Without groups, the evaluator index of each included evaluator, whose histogram ranks it.
  std::vector<std::size_t> includedHistogram;

 private:
  // A solution found by the selection and the replication numbers to enter as pending.
  struct Found {
    std::shared_ptr<Solution> solution;
    std::int32_t first = 1;
    std::int32_t last = 1;
  };

  const CVantorelSamplingMetric& metric() const;
  std::int32_t modeWord() const;
  // The steps of generateSolutions.
  void catchUpRefills();
  void countHistograms();
  Found samplingPass();
  void orderForMode(std::int32_t mode);
  void rankForTargetDistribution();
  bool selectCandidate(Found& found);
  void requestRebuilds();
  // Every evaluator predicts the candidate in turn and the solution's objective pair k takes
  // evaluator k's value and standard error (0.0 without one). The point's results are reset
  // to 0.0 before each evaluator, so one that cannot predict reports 0.0 (as before any data)
  // and never the values of the evaluator before it.
  void setPredictedObjectives(CVantorelKrigTestPoint& p, Solution& s);
  // Whether a copy of the solution waits in a queue or is out for evaluation.
  bool hasReplicationPending(Solution& dup);
};

}  // namespace vantorel
