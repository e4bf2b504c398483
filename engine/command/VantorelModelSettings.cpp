// The engine model: the settings. Most are only recorded here and applied by Initialize; the
// statistic, goal and confidence settings change their element at once, and the two logs
// open their files at once.
#include <limits>

#include "command/VantorelModel.h"
#include "log/run/LogSetup.h"
#include "metamodel/CVantorelRDSHistogram.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "numeric/CVantorelBetaDistribution.h"
#include "numeric/CVantorelCauchyDistribution.h"
#include "numeric/CVantorelChiSquareDistribution.h"
#include "numeric/CVantorelExponentialDistribution.h"
#include "numeric/CVantorelGammaDistribution.h"
#include "numeric/CVantorelLogNormalDistribution.h"
#include "numeric/CVantorelNormalDistribution.h"
#include "numeric/CVantorelParetoDistribution.h"
#include "numeric/CVantorelPoissonDistribution.h"
#include "numeric/CVantorelTDistribution.h"
#include "numeric/CVantorelUniformDistribution.h"
#include "numeric/CVantorelWeibullDistribution.h"
#include "platform/AsciiText.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/ConfidenceSettings.h"

namespace vantorel {

namespace {

// The target distributions of the sampling mode: how many values (bin count included) each
// needs, and how it is built from them in the order its quantile function takes them.
struct SampleDistribution {
  // Compared with the caller's text after that text is put in upper case, so an entry spelled with
  // a lower-case letter would not be found.
  const char* name;
  // A minimum: surplus values are ignored. It must stay one above the highest index the entry's
  // builder reads, as p[0] is the bin count; PARETO reads up to p[4] and so needs 5.
  std::size_t valuesNeeded;
  // The builders index p without a size check, so the caller compares p.size() with valuesNeeded
  // before the call.
  std::unique_ptr<IProbabilityDistribution> (*make)(const std::vector<double>& p);
};

// The parameters start at p[1] in each builder, because SetSampleRDSParams takes p[0] itself as
// the bin count.
template <typename D>
std::unique_ptr<IProbabilityDistribution> one(const std::vector<double>& p) {
  return std::make_unique<D>(p[1]);
}
template <typename D>
std::unique_ptr<IProbabilityDistribution> two(const std::vector<double>& p) {
  return std::make_unique<D>(p[1], p[2]);
}
// These two classes take their parameters in the reverse order of their quantile function.
template <typename D>
std::unique_ptr<IProbabilityDistribution> twoSwapped(const std::vector<double>& p) {
  return std::make_unique<D>(p[2], p[1]);
}
std::unique_ptr<IProbabilityDistribution> pareto(const std::vector<double>& p) {
  return std::make_unique<CVantorelParetoDistribution>(p[1], p[2], p[3], p[4]);
}

// An entry pairs a value count with a builder, and the two have to be changed together. An entry
// whose class expects the opposite parameter order goes through twoSwapped, so callers can keep to
// the quantile order.
const SampleDistribution kSampleDistributions[] = {
    {"UNIFORM", 3, two<CVantorelUniformDistribution>},
    {"NORMAL", 3, two<CVantorelNormalDistribution>},
    {"LOGNORMAL", 3, twoSwapped<CVantorelLogNormalDistribution>},
    {"BETA", 3, two<CVantorelBetaDistribution>},
    {"POISSON", 2, one<CVantorelPoissonDistribution>},
    {"EXPONENTIAL", 2, one<CVantorelExponentialDistribution>},
    {"CAUCHY", 3, two<CVantorelCauchyDistribution>},
    {"GAMMA", 3, two<CVantorelGammaDistribution>},
    {"CHISQUARE", 2, one<CVantorelChiSquareDistribution>},
    {"PARETO", 5, pareto},
    {"T", 2, one<CVantorelTDistribution>},
    {"WEIBULL", 3, twoSwapped<CVantorelWeibullDistribution>},
};

constexpr std::int32_t kSampleSelectorBits = 0x7f;
constexpr std::int32_t kDefaultSampleScorer = 2;

}  // namespace

// Equal bounds are accepted. A refused call leaves both earlier bounds as they were, since the
// test comes before either assignment.
bool VantorelModel::SetReplications(std::int32_t minimum, std::int32_t maximum) {
  std::scoped_lock guard(lock);
  if (isInit || minimum > maximum) return false;
  repsMin = minimum;
  repsMax = maximum;
  return true;
}

bool VantorelModel::SetParallelHint(std::int32_t n) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  parallelHint = n;
  return true;
}

bool VantorelModel::SetRandomSeed(std::int32_t n) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  randomSeed = n;
  return true;
}

bool VantorelModel::SetStopCycles(std::int32_t n) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  autoStopCycles = n;
  return true;
}

// The fraction and the iteration count are stored under one hold of the lock, so another holder of
// that lock sees them only as a pair.
bool VantorelModel::SetStopImprovement(double fraction, std::int32_t n) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  autoStopImprovement = fraction;
  autoStopIterations = n;
  return true;
}

bool VantorelModel::SetStopTime(std::int32_t seconds) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  stopTime = seconds;
  return true;
}

// Completes the method number before recording it: a scorer is filled in when none is chosen, and
// the sampling mode bit is set in every case, so the caller need not pass it.
bool VantorelModel::SetSampleMethod(std::int32_t n) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  std::int32_t m = n;
  // Only the low seven bits select a scorer. With n = 0x80 they are all zero, so m becomes 0x82;
  // with n = 5 the number stays 5. Higher bits pass through in both cases.
  if ((n & kSampleSelectorBits) == 0) m |= kDefaultSampleScorer;
  sampleMethod = m | CVantorelSearchParameters::kSamplingModeBit;
  return true;
}

// Records the target bins for one metric's response. DISCRETE hands over the bins directly; other
// names are looked up in kSampleDistributions, and the bins are computed from the distribution
// built there.
bool VantorelModel::SetSampleRDSParams(const std::string& name, const std::string& distribution,
                                       const std::vector<double>& p) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  // The suffix matches the one AddSampleMetric gives a response made from text, so the caller
  // passes the bare metric name, and the metric has to be added before this call.
  const std::shared_ptr<CVantorelStringObjective> response = objectives.find(name + "@response");
  if (!response) return false;
  const std::string upper = toUpperAscii(distribution);
  std::vector<double> bins;
  if (upper == "DISCRETE") {
    // Here p has no bin count in front: its first value is already a bin.
    bins = p;
  } else {
    const SampleDistribution* found = nullptr;
    for (const SampleDistribution& d : kSampleDistributions) {
      if (upper == d.name) found = &d;
    }
    // Both tests must precede make and the reading of p[0]. NORMAL with {10, 0, 1} passes with
    // three values and asks for 10 bins of the distribution built from 0 and 1; {10, 0} is
    // refused.
    if (!found || p.size() < found->valuesNeeded) return false;
    bins = CVantorelRDSHistogram::makeBins(*found->make(p), toInt32(p[0]));
  }
  // The key is the objective's address, not its name, and does not keep the objective alive; the
  // objectives collection does that. A second call for the same metric replaces its bins.
  RDSBins[response.get()] = std::move(bins);
  return true;
}

// Builds the two objectives from text and leaves the checks and the registration to the overload
// below. That overload takes the lock again while it is held here, so the lock has to be one that
// its holder may take repeatedly.
bool VantorelModel::AddSampleMetric(const std::string& name, const std::string& responseText,
                                    const std::string& errorText) {
  std::scoped_lock guard(lock);
  auto response = std::make_shared<CVantorelStringObjective>(name + "@response", responseText, true);
  auto error = std::make_shared<CVantorelStringObjective>(name + "@error", errorText, true);
  for (const auto& objective : {response, error}) {
    // With infinite bounds on both sides no finite value lies outside the goal. SetObjectiveGoal
    // can narrow them later under the suffixed name.
    objective->minGoal = -std::numeric_limits<double>::infinity();
    objective->maxGoal = std::numeric_limits<double>::infinity();
  }
  return AddSampleMetric(response, error);
}

bool VantorelModel::AddSampleMetric(const std::shared_ptr<CVantorelStringObjective>& response,
                                    const std::shared_ptr<CVantorelStringObjective>& error) {
  std::scoped_lock guard(lock);
  // Both names are tested before either objective is inserted, so a clash on the error's name does
  // not leave the response registered alone.
  if (isInit || !nameIsFree(response->name) || !nameIsFree(error->name)) return false;
  objectives.insert(response->name, response);
  objectives.insert(error->name, error);
  // The pair shares ownership with the objectives collection and records which error belongs to
  // which response.
  sampleMetrics.emplace_back(response, error);
  return true;
}

// Writes to the registered objective itself, so the objective has to exist first; an unknown name
// changes nothing and answers false.
bool VantorelModel::SetObjectiveGoal(const std::string& name, double minimum, double maximum) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  const std::shared_ptr<CVantorelStringObjective> objective = objectives.find(name);
  if (!objective) return false;
  objective->minGoal = minimum;
  objective->maxGoal = maximum;
  return true;
}

bool VantorelModel::SetObjectiveConfidence(const std::string& name, std::int32_t type, std::int32_t level,
                                           double errorFraction) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  const std::shared_ptr<CVantorelStringObjective> objective = objectives.find(name);
  if (!objective) return false;
  // The settings are validated by the run's set-up; the statistics are the mean (1) and the
  // standard deviation (4).
  auto settings = std::make_shared<ConfidenceSettings>(type, level, errorFraction);
  settings->meanStatistic = ReplicationStatistic(1, 0.0);
  settings->stdDevStatistic = ReplicationStatistic(4, 0.0);
  // Attached only once both statistics are filled in, and as a whole: a repeated call replaces the
  // earlier settings instead of merging with them.
  objective->confidenceSettings = std::move(settings);
  return true;
}

// Searches the objectives only; an output's name answers false here and belongs to
// SetOutputStatistic.
bool VantorelModel::SetObjectiveStatistic(const std::string& name, std::int32_t statistic, double value) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  const std::shared_ptr<CVantorelStringObjective> objective = objectives.find(name);
  if (!objective) return false;
  objective->SetReplicationStatistic(statistic, value);
  return true;
}

bool VantorelModel::SetOutputStatistic(const std::string& name, std::int32_t statistic, double value) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  const std::shared_ptr<CVantorelUserControlledVariable> output = outputs.find(name);
  if (!output) return false;
  output->SetReplicationStatistic(statistic, value);
  return true;
}

bool VantorelModel::LogSetup(const std::string& path) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  try {
    // The namespace is spelled out because inside this method the plain name LogSetup means the
    // method, not the class.
    auto log = std::make_shared<vantorel::LogSetup>(definition(), path);
    // Reached only when the log was constructed without an exception, so a failed call leaves the
    // run's earlier log and setupLogOpened untouched.
    run->logSetup = std::move(log);
    setupLogOpened = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Exceptions derived from std::exception become a false answer, so a path that cannot be opened
// does not end the caller's command with an exception.
bool VantorelModel::LogSolutions(const std::string& path) {
  std::scoped_lock guard(lock);
  if (isInit) return false;
  try {
    run->logSolutions(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vantorel
