// The objective a run holds in sampling mode: it optimises nothing, but groups the model's
// objectives in pairs (a response and its error estimate), records which responses take part
// in sampling, and keeps the bin edges of each response's target distribution.
//
// Threads: not synchronised; the metric is written while the model is set up, under the
// model's lock, and only read afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/CVantorelMultiObjective.h"

namespace vantorel {

class CVantorelSamplingMetric : public CVantorelMultiObjective {
 public:
  // An empty metric: no name, goals -infinity..+infinity, minimising, changed, a new uuid.
  CVantorelSamplingMetric() = default;

  std::string getClassName() const override { return "CVantorelSamplingMetric"; }

  // Appends response, then error, to the objectives (pair k at 2k and 2k + 1), marks the
  // metric changed and records for the response whether it is included and its bin edges
  // (none when it has no target distribution). The error gets no entries. A missing objective
  // raises -10000 "Sampling metric objective is missing".
  void AddObjective(std::shared_ptr<CVantorelSingleObjective> response,
                    std::shared_ptr<CVantorelSingleObjective> error, bool included,
                    std::optional<std::vector<double>> bins);

  // The stored flag; false for an objective without one (every error objective).
  bool isObjectiveIncluded(const CVantorelObjective& objective) const;
  // A copy of the stored bin edges; none for an objective without them.
  std::optional<std::vector<double>> getRDSBins(const CVantorelObjective& objective) const;

  // The metric computes no value of its own.
  void calculateObjective(Solution& solution) override;
  // The metric writes no element into the setup log.
  std::string toXML() const override { return std::string(); }

  // Keyed by the objective's uuid, which is what objectives compare by; the order of these
  // maps is never used.
  std::unordered_map<std::int32_t, bool> isIncluded;
  std::unordered_map<std::int32_t, std::optional<std::vector<double>>> RDSBins;
};

}  // namespace vantorel
