// The standard factory's schedule: the generation step, the population and combination steps,
// the moves after a new best, the Nelder-Mead records of infeasible starts and the launch of
// the background surrogate search.
#include "generators/StandardSolutionFactory.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "generators/BinaryCombination.h"
#include "generators/BoundarySolutionGenerator.h"
#include "generators/CenterOfGravity.h"
#include "generators/Combination.h"
#include "generators/CrossEntropy.h"
#include "generators/DOEGenerator.h"
#include "generators/DiscreteMoveGenerator.h"
#include "generators/Enumeration.h"
#include "generators/FrontierMultiObjective.h"
#include "generators/GradientAnalysis.h"
#include "generators/HighMidLow.h"
#include "generators/LPSolutionGenerator.h"
#include "generators/NandMData.h"
#include "generators/NandMGenerator.h"
#include "generators/Populate.h"
#include "generators/Regression.h"
#include "generators/VariableSwap.h"
#include "generators/ZeroGenerator.h"
#include "metamodel/AsyncKrigGenerator.h"
#include "model/VariablesByType.h"
#include "platform/Numbers.h"
#include "search/CVantorelSearchParameters.h"
#include "search/CrossEntropyData.h"
#include "search/DiscriminantAnalysis.h"
#include "search/EnumerationGeneratorData.h"
#include "search/KrigGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/UserModelData.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSet.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/Timer.h"
#include "solution/UnevaluatedSolutionManager.h"

namespace vantorel {

namespace {

// Population points may start a Nelder-Mead record while fewer records than this are held.
constexpr std::size_t kPopulateRecords = 3;
// The surrogate search's training set: at most this many sampled solutions, and only the
// newest this many evaluations are timed.
constexpr std::int32_t kKrigTrainingSize = 5000;
constexpr std::int32_t kKrigTimedEvaluations = 100;

// Whether the solution's provenance names that generator; false without provenance.
bool madeBy(const Solution& solution, SolutionGeneratorId id) {
  return solution.solutionInfo && solution.solutionInfo->algorithm == static_cast<std::int32_t>(id);
}

}  // namespace

StandardSolutionFactory::StandardSolutionFactory(VantorelDefinition& definition)
    : SolutionFactory(definition) {}

// Defined here, where NandMData is a complete type: destroying the unique_ptr records needs its
// full definition.
StandardSolutionFactory::~StandardSolutionFactory() = default;

std::int32_t StandardSolutionFactory::queueLength() const {
  return vantorelDef->queueUnevaluated->getNumberOfSolutions();
}

// One generation pass. The one-time stages are guarded by flags, so successive passes move down
// the schedule: usually the first tries the linear problem, the high-mid-low points and the first
// population, and later ones analyse the design, then populate or combine. Later stages judge by
// the queue length, which counts whatever earlier stages left there.
void StandardSolutionFactory::findSolutions() {
  VantorelDefinition& def = *vantorelDef;
  if (!searchParams->generateNewSolutions) return;
  if (!def.triedLP) {
    solveLinearProblem();
    def.triedLP = true;
  }
  if (def.succeededLP && def.stopOnSuccessfulLP) return;
  // Once enumeration has begun, each later pass ends here; no method below clears the flag, so
  // populating and combining do not resume.
  if (isEnumerating) {
    enumerate();
    return;
  }
  infeasibleSolutionProcessing();
  if (!highMidLowHasRun) {
    highMidLowHasRun = true;
    highMidLow();
    // The flag is already set, so a large problem that stops here with something queued goes
    // straight on to the first population at its next pass.
    if (def.isLargeProblem() && queueLength() >= 1) return;
  }
  if (!isPopulated) {
    isPopulated = true;
    firstPopulation();
    return;
  }
  if (!doeHasRun) {
    doeHasRun = true;
    analyzedDesign();
  }
  asyncKrig();
  if (refSet->canPopulate()) {
    populate(searchParams->POP_NUMSOLUTIONS, false);
  } else {
    combine();
  }
  centerOfGravity();
  // The combination step can leave nothing, for example while the frontier phase is closed. A
  // reference set that holds solutions is then restarted before new points are drawn, with the
  // smaller-named target POP_NUMSUBSOLUTIONS as the queue length to reach.
  if (queueLength() == 0) {
    if (refSet->refSet->getNumberOfSolutions() >= 1) refSet->restart();
    populate(searchParams->POP_NUMSUBSOLUTIONS, false);
  }
  // Last resort when even populating queued nothing: enumeration takes over for good, unless a
  // full enumeration has already run.
  if (queueLength() == 0 && !def.fullEnumerationHasRun) {
    isEnumerating = true;
    enumerate();
  }
}

void StandardSolutionFactory::solveLinearProblem() {
  LPSolutionGenerator generator(*vantorelDef, varPrecision);
  generator.SolveLinearProblem();
}

void StandardSolutionFactory::highMidLow() {
  HighMidLow generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

// The experimental design replaces both the zero point and the population. Otherwise the zero
// point goes first, and if queued it counts towards POP_NUMSOLUTIONS, because populate measures
// the whole queue.
void StandardSolutionFactory::firstPopulation() {
  if (searchParams->bDOE) {
    designOfExperiments();
    return;
  }
  zeroPoint();
  populate(searchParams->POP_NUMSOLUTIONS, true);
}

void StandardSolutionFactory::zeroPoint() {
  ZeroGenerator generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

void StandardSolutionFactory::designOfExperiments() {
  DOEGenerator generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

void StandardSolutionFactory::analyzedDesign() {
  DOEGenerator generator(*vantorelDef, varPrecision);
  generator.generateAnalyzedSolution();
}

void StandardSolutionFactory::centerOfGravity() {
  CenterOfGravity generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

void StandardSolutionFactory::enumerate() {
  Enumeration generator(*vantorelDef, varPrecision, *enumerationData);
  generator.generateSolutions();
}

// Runs rounds with a growing pool until the queue holds n solutions, the pool passes POP_MEGA_MAX
// or generation is stopped. Each round continues the same sequence, so a larger pool tries new
// points. n is a total queue length, not a number of candidates to add.
void StandardSolutionFactory::populate(std::int32_t n, bool first) {
  const CVantorelSearchParameters& sp = *searchParams;
  std::int32_t poolSize = sp.POP_MEGA_INIT;
  while (continuePopulate(n, poolSize)) {
    // Detects that the pool is near its ceiling: with a maximum of 1000 and a factor of 2, a pool
    // of 300 keeps the precision and one of 600 switches to the ending precision. This must
    // precede populateRound, which hands varPrecision to the generator it builds.
    if (static_cast<double>(sp.POP_MEGA_MAX) <= sp.POP_EXPANSION_FACTOR * static_cast<double>(poolSize)) {
      varPrecision = sp.ENDING_VARIABLE_PRECISION;
    }
    populateRound(poolSize, n);
    // A stop leaves at once, skipping the precision change and the switch to enumeration below.
    if (vantorelDef->stopSolutionGeneration) return;
    const std::int32_t next = toInt32(static_cast<double>(poolSize) * sp.POP_EXPANSION_FACTOR);
    // A pool that cannot grow (a factor that is not a number, or a pool already at the
    // largest int) would repeat the same round for ever.
    if (next <= poolSize) break;
    poolSize = next;
  }
  if (!first) changePrecision();
  if (vantorelDef->stopSolutionGeneration) return;
  // The rounds ended short of n although the space can be enumerated, so this and the following
  // passes enumerate instead.
  if (enumerationData->isEnumerable && queueLength() < n) {
    isEnumerating = true;
    enumerate();
  }
}

bool StandardSolutionFactory::continuePopulate(std::int32_t n, std::int32_t poolSize) {
  return !vantorelDef->stopSolutionGeneration && queueLength() < n && poolSize <= searchParams->POP_MEGA_MAX;
}

// Every round also offers Populate's bound candidate, so a round whose sequence points are all
// refused can still lengthen the queue.
void StandardSolutionFactory::populateRound(std::int32_t poolSize, std::int32_t n) {
  Populate generator(*vantorelDef, varPrecision, poolSize, n, *populateData);
  generator.generateSolutions();
}

// The combination generator runs first; the others only add to a queue that is not empty.
// Returning with an empty queue is what lets findSolutions go on to its restart and repopulation.
void StandardSolutionFactory::combine() {
  VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *searchParams;
  if (frontierPhaseIsClosed()) return;
  // This comes before the combination because it re-initialises the definition's linear
  // constraints, so the generators below start from the updated definition.
  if (sp.bDISCRIMINANTANALYSIS) discriminantAnalysis();
  if (def.isPureBinary && sp.bBINARYCOMBINEALGORITHMS) {
    binaryCombination();
  } else {
    combination();
  }
  if (queueLength() == 0) return;
  variableSwap();
  regression(false);
  crossEntropy();
  boundarySolutions();
}

// A run without a frontier is never closed; with one, the frontier's own flag decides.
bool StandardSolutionFactory::frontierPhaseIsClosed() const {
  const FrontierMultiObjective* frontier = frontierOf(*vantorelDef);
  return frontier != nullptr && !frontier->multiobj_addNewUnevaluated;
}

void StandardSolutionFactory::discriminantAnalysis() {
  DiscriminantAnalysis analysis(*vantorelDef, refSet->getBestSolution());
  analysis.addAnalysis();
  vantorelDef->initializeLinearConstraints();
}

void StandardSolutionFactory::binaryCombination() {
  BinaryCombination generator(*vantorelDef, varPrecision, *binaryData, *regressionData);
  generator.generateSolutions();
}

void StandardSolutionFactory::combination() {
  Combination generator(*vantorelDef, varPrecision);
  generator.isPure = false;
  generator.block = 3;
  // The generator only borrows the record; the factory keeps ownership, so what is stored there
  // outlasts this call.
  generator.combinationData = combinationData.get();
  generator.generateSolutions();
}

void StandardSolutionFactory::variableSwap() {
  VariableSwap generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

// The Regression object decides for itself whether a fit is due, so a call may queue nothing.
// atHead puts the fitted optimum at the front of the queue, as is done after a new best.
void StandardSolutionFactory::regression(bool atHead) {
  Regression generator(*vantorelDef, varPrecision, *regressionData);
  generator.isHead = atHead;
  generator.generateSolutions();
}

void StandardSolutionFactory::crossEntropy() {
  // Made on first use and then kept, so successive CrossEntropy objects work on one record.
  if (!ceData) ceData = std::make_unique<CrossEntropyData>();
  CrossEntropy generator(*vantorelDef, varPrecision, *ceData);
  generator.generateSolutions();
}

void StandardSolutionFactory::boundarySolutions() {
  BoundarySolutionGenerator generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

// The solution passed in is not read; the best is taken from the reference set. The discrete moves
// of a pure-binary model replace both the gradient step and the regression.
void StandardSolutionFactory::generateSolutionsUsingNewBest(const std::shared_ptr<Solution>&) {
  const CVantorelSearchParameters& sp = *searchParams;
  if (sp.bDISCRETEMOVE && vantorelDef->isPureBinary && sp.bBINARYIMPROVEMENTALGORITHMS) {
    discreteMoves();
    return;
  }
  if (const std::shared_ptr<Solution> best = refSet->getBestSolution()) {
    // Counts consecutive bests that the gradient step itself produced; a best from another
    // generator sets it back to 0, and without a best it stays as it is. With a limit of 3, the
    // first and second such best still start a gradient step and the third does not.
    gradients = madeBy(*best, SolutionGeneratorId::GradientAnalysis) ? wrapAdd(gradients, 1) : 0;
  }
  const std::int32_t limit = modelVariables->hasDiscreteVariables ? sp.GRADIENT_CONSECUTIVEDISCRETESOLUTIONS
                                                                  : sp.GRADIENT_CONSECUTIVESOLUTIONS;
  if (gradients < limit) gradientStep();
  // Not subject to the gradient limit, so a fit is still attempted when the gradient step is held
  // back.
  regression(true);
}

void StandardSolutionFactory::discreteMoves() {
  DiscreteMoveGenerator generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

void StandardSolutionFactory::gradientStep() {
  GradientAnalysis generator(*vantorelDef, varPrecision);
  generator.generateSolutions();
}

void StandardSolutionFactory::restart() {
  refSet->restart();
}

// Opens a Nelder-Mead record for an infeasible start. Once the reference set's best is feasible no
// more are opened, though records already held go on being processed.
void StandardSolutionFactory::setStartingInfeasibleSolution(const std::shared_ptr<Solution>& solution) {
  if (!searchParams->bFEASIBLESEARCH) return;
  const std::shared_ptr<Solution> best = refSet->getBestSolution();
  if (best && best->isFeasible()) return;
  if (!solution->solutionInfo) return;
  // The list must exist before the next test, which reads its size.
  if (!data) data = std::make_unique<std::vector<std::unique_ptr<NandMData>>>();
  if (!startsInfeasibleRecord(*solution)) return;
  auto record = std::make_unique<NandMData>(*vantorelDef);
  record->startingSolution = solution;
  record->bObjective = false;
  record->bFeasibility = true;
  data->push_back(std::move(record));
}

// High, mid and low points are taken without limit. A population point needs fewer than three
// records held, whatever their origin: after one record each from high, mid and low, it is turned
// away.
bool StandardSolutionFactory::startsInfeasibleRecord(const Solution& solution) const {
  if (madeBy(solution, SolutionGeneratorId::High) ||
      madeBy(solution, SolutionGeneratorId::MidModifiedBounds) ||
      madeBy(solution, SolutionGeneratorId::Low)) {
    return true;
  }
  return madeBy(solution, SolutionGeneratorId::Populate) && data->size() < kPopulateRecords;
}

void StandardSolutionFactory::infeasibleSolutionProcessing() {
  if (!data || data->empty()) return;
  std::vector<std::unique_ptr<NandMData>> kept;
  kept.reserve(data->size());
  for (std::unique_ptr<NandMData>& record : *data) {
    const std::int32_t before = queueLength();
    nelderMeadStep(*record);
    // A changed queue length is the sign that the record produced a candidate. One that adds
    // nothing, being finished or having its vertex refused, is not moved to the new list and is
    // destroyed when that list replaces the old one.
    if (queueLength() != before) kept.push_back(std::move(record));
  }
  *data = std::move(kept);
}

// The generator lasts for one step; the position in the simplex is kept in the record, so the next
// pass takes the next vertex.
void StandardSolutionFactory::nelderMeadStep(NandMData& record) {
  NandMGenerator generator(*vantorelDef, varPrecision, record);
  generator.generateSolutions();
}

// An empty training set means no launch, and lastKrig then stays put so that the next pass tests
// again. After a launch it marks the point from which the wait for the next one is counted.
void StandardSolutionFactory::asyncKrig() {
  const std::vector<std::shared_ptr<Solution>> training = krigTrainingSet();
  if (training.empty()) return;
  launchBackgroundKriging(training);
  asyncKrigData->lastKrig = vantorelDef->numberOfIterations;
}

// Returns the sample for a surrogate fit, or an empty list when none should start. The tests run
// from cheap to costly, since this is asked on each pass that reaches it.
std::vector<std::shared_ptr<Solution>> StandardSolutionFactory::krigTrainingSet() {
  VantorelDefinition& def = *vantorelDef;
  const CVantorelSearchParameters& sp = *searchParams;
  if (!sp.bKRIG_GENERATOR) return {};
  if (def.optimizationType != VantorelDefinition::OptimizationType::STANDARD) return {};
  if (def.hasVariableConstraints()) return {};
  if (def.varsByType->hasPermutationVariable) return {};
  if (def.userModel == nullptr) return {};
  const auto d = static_cast<std::int64_t>(def.userModel->decisionVariables.size());
  if (d < 2) return {};
  // The counts and the evaluation times decide first; the list is copied only for a fit (the
  // set grows only on this thread, so its size and its positions stay those read here).
  const std::int64_t c = evaluatedSet->size();
  if (c < sp.POP_NUMSOLUTIONS) return {};
  const std::int64_t k = asyncKrigData->lastKrig;
  if (k < 1 && c < sp.KRIG_FIRST_TIME_SOLUTIONS) return {};
  // With lastKrig = 200 and KRIG_SUBSEQUENT_SOLUTIONS = 50, the next fit waits until 250 solutions
  // are evaluated.
  if (c < k + sp.KRIG_SUBSEQUENT_SOLUTIONS) return {};
  if (sp.KRIG_SLOW_EVALUATIONS >= 1) {
    // Only the tail of the set is timed: c = 250 starts at position 150, and c of 100 or less
    // starts at 0.
    std::int64_t first = c - kKrigTimedEvaluations;
    if (first < 1) first = 0;
    // The clock is read once, so both walks below see the same durations; the shortcut through the
    // maximum relies on that. An end time of 0 is replaced by this moment.
    const std::int64_t now = Timer::currentTimeMillis();
    const auto duration = [now](const Solution& timed) {
      const Timer& timer = timed.evaluationTimer;
      const std::int64_t end = timer.m_EndTimeMillis == 0 ? now : timer.m_EndTimeMillis;
      return static_cast<double>(end - timer.m_BeginTimeMillis);
    };
    const double slow = static_cast<double>(sp.KRIG_SLOW_EVALUATIONS);
    // The running mean below never exceeds the longest of the durations it averages (each
    // step moves it towards a duration by at most the distance to it, and its roundings
    // cannot carry it past that duration), so when even the longest is below the limit the
    // mean is too: the walk then takes the maximum, whose steps do not wait on one another,
    // instead of the chain of dependent divisions. One walk under the set's lock each, with
    // no copy of the shared pointers.
    double longest = -std::numeric_limits<double>::infinity();
    evaluatedSet->forEachSolutionBetween(static_cast<std::size_t>(first), static_cast<std::size_t>(c),
                                         [&](const std::shared_ptr<Solution>& timed) {
                                           const double x = duration(*timed);
                                           longest = x > longest ? x : longest;
                                         });
    if (longest < slow) return {};
    double mean = 0.0;
    std::int64_t count = 0;
    evaluatedSet->forEachSolutionBetween(static_cast<std::size_t>(first), static_cast<std::size_t>(c),
                                         [&](const std::shared_ptr<Solution>& timed) {
                                           ++count;
                                           // Running mean without a sum: durations 10, 20 and 60
                                           // give 10, then 15, then 30.
                                           mean += (duration(*timed) - mean) / static_cast<double>(count);
                                         });
    if (mean < slow) return {};
  }
  const std::vector<std::shared_ptr<Solution>> all = evaluatedSet->getAllSolutions();
  std::vector<std::shared_ptr<Solution>> feasible;
  for (const std::shared_ptr<Solution>& s : all) {
    if (s->isEvaluated && s->isFeasible()) feasible.push_back(s);
  }
  const auto f = static_cast<std::int64_t>(feasible.size());
  // At least two feasible solutions per decision variable are required: 10 variables need 20.
  if (f < 1 || f < 2 * d) return {};
  // Positions into feasible: population points in list order, then the rest from the back of the
  // list. If 0, 1 and 3 of five come from Populate, the order is 0, 1, 3, 4, 2 and p = 3.
  std::vector<std::size_t> order;
  order.reserve(feasible.size());
  for (std::size_t i = 0; i < feasible.size(); ++i) {
    if (madeBy(*feasible[i], SolutionGeneratorId::Populate)) order.push_back(i);
  }
  const auto p = static_cast<std::int64_t>(order.size());
  // The index is compared before it is decremented, so the unsigned counter ends the loop at 0
  // instead of wrapping round.
  for (std::size_t i = feasible.size(); i-- > 0;) {
    if (!madeBy(*feasible[i], SolutionGeneratorId::Populate)) order.push_back(i);
  }
  std::vector<std::shared_ptr<Solution>> training;
  training.reserve(kKrigTrainingSize + 1);
  // The step never falls below 1, so up to 5000 population points are all taken. With p = 12000 it
  // is 2.4, and the truncated positions are 0, 2, 4, 7, 9 and so on, spread over the whole group.
  const double step1 = std::fmax(static_cast<double>(p) / static_cast<double>(kKrigTrainingSize), 1.0);
  for (double x = 0.0; x < static_cast<double>(p); x += step1) {
    training.push_back(feasible[order[static_cast<std::size_t>(x)]]);
  }
  // Population points have priority and the others fill the room left: p = 1000 leaves r = 4000.
  // The test for r >= 1 also protects the integer division below from a zero divisor.
  const std::int64_t r = kKrigTrainingSize - static_cast<std::int64_t>(training.size());
  if (r >= 1) {
    // The remaining solutions are spaced by a whole number of places.
    const double step2 = std::fmax(static_cast<double>((f - p) / r), 1.0);
    for (double x = static_cast<double>(p); x < static_cast<double>(f); x += step2) {
      training.push_back(feasible[order[static_cast<std::size_t>(x)]]);
    }
  }
  // Added whether or not the sampling already took it; the check on f above ensures that it
  // exists. The result is thus never empty here, which asyncKrig reads as the signal to launch.
  training.push_back(feasible.front());
  return training;
}

void StandardSolutionFactory::launchBackgroundKriging(
    const std::vector<std::shared_ptr<Solution>>& training) {
  AsyncKrigGenerator generator(*vantorelDef, training, *asyncKrigData, varPrecision);
  generator.generateSolutions();
}

}  // namespace vantorel
