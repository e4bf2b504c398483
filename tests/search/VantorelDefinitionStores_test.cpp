// The definition's run stores, the choice of its evaluation manager, the best and worst
// solutions with the list of new bests, the efficient frontier it keeps for constraints on
// output values, the duplicate-hash multipliers and the clearing of the change flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelOrConstraint.h"
#include "model/CVantorelOrRequirement.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/OrVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/EfficientFrontier.h"
#include "search/EnumerationGeneratorData.h"
#include "search/ReferenceSet.h"
#include "search/SearchRunModel.h"
#include "search/SolutionFactory.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::expectEngineError;
// NaN is unequal to itself, so an expected NaN has to be checked with std::isnan and not with an
// equality.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Expected wherever a solution with isEvaluated false is asked whether it is feasible.
const char* const kNotEvaluated =
    "Internal Vantorel Error. (IsFeasible() - solution has not been evaluated.)";

// None stands for a null solution, so the tables can also cover a missing one.
enum class Kind { None, Feasible, Infeasible };

// x in [0, 10], the minimised objective "cost", and a requirement at most 5 that decides
// feasibility: a solution's requirement value 0 is feasible, 10 infeasible.
class DefinitionStoresTest : public ::testing::Test {
 protected:
  // The body runs after the member initialisers, so the requirement is already part of the model
  // when the lists are built.
  DefinitionStoresTest() { def.buildVariableLists(); }

  // Builds a solution whose feasibility depends only on the requirement value: 0 keeps the limit
  // of 5 and 10 breaks it. The objective can thus be chosen freely, and an infeasible solution may
  // have the better one.
  std::shared_ptr<Solution> evaluated(Kind kind, double objective, std::int32_t iteration = 1) {
    if (kind == Kind::None) return nullptr;
    return model.evaluated(objective, iteration,
                           {{requirement.get(), kind == Kind::Infeasible ? 10.0 : 0.0}});
  }

  // Must stay the first member: def refers into it, and the requirement is created through it.
  test::SearchRunModel model;
  VantorelDefinition& def = model.def;
  std::shared_ptr<CVantorelDualRequirement> requirement = model.requirement(5.0);
};

// ---- comparison and new bests

TEST_F(DefinitionStoresTest, IsBetterTable) {
  // A row reads "a is better than b". The rules apply in order: a missing solution on either side
  // gives true, then feasible beats infeasible whatever the objectives, and only between equals in
  // feasibility do the objectives decide.
  struct Case {
    Kind a;
    double aValue;
    Kind b;
    double bValue;
    bool minimize;
    bool better;
  };
  // In the fourth row 9 beats 1 while minimising, because only the 9 is feasible. Equal objectives
  // give false in both directions, and so does a NaN on either side, so neither can displace a
  // solution already held.
  const Case cases[] = {
      {Kind::None, 0.0, Kind::Feasible, 1.0, true, true},
      {Kind::Infeasible, 9.0, Kind::None, 0.0, true, true},
      {Kind::None, 0.0, Kind::None, 0.0, true, true},
      {Kind::Feasible, 9.0, Kind::Infeasible, 1.0, true, true},
      {Kind::Infeasible, 1.0, Kind::Feasible, 9.0, true, false},
      {Kind::Feasible, 1.0, Kind::Feasible, 2.0, true, true},
      {Kind::Feasible, 2.0, Kind::Feasible, 1.0, true, false},
      {Kind::Feasible, 2.0, Kind::Feasible, 2.0, true, false},
      {Kind::Infeasible, 1.0, Kind::Infeasible, 2.0, true, true},
      {Kind::Feasible, 2.0, Kind::Feasible, 1.0, false, true},
      {Kind::Feasible, 1.0, Kind::Feasible, 2.0, false, false},
      {Kind::Feasible, 2.0, Kind::Feasible, 2.0, false, false},
      {Kind::Feasible, kNaN, Kind::Feasible, 1.0, true, false},
      {Kind::Feasible, 1.0, Kind::Feasible, kNaN, true, false},
      {Kind::Feasible, kNaN, Kind::Feasible, 1.0, false, false},
      {Kind::Feasible, 1.0, Kind::Feasible, kNaN, false, false},
  };
  for (const Case& c : cases) {
    // Set anew for each row because the fixture's objective is shared by all of them.
    model.cost->isMinimize = c.minimize;
    EXPECT_EQ(def.isBetter(evaluated(c.a, c.aValue), evaluated(c.b, c.bValue)), c.better)
        << static_cast<int>(c.a) << " " << c.aValue << " vs " << static_cast<int>(c.b) << " " << c.bValue
        << (c.minimize ? " min" : " max");
  }
}

// Offers solutions one after another and checks best and worst after each, since every answer
// depends on the offers before it.
TEST_F(DefinitionStoresTest, NewBestAndWorstFollowTheOffersInOrder) {
  struct Offer {
    Kind kind;
    double value;
    bool newBest;
    std::size_t best;   // index of the offer that is the best afterwards
    std::size_t worst;  // likewise; kNone for no worst yet
  };
  // Larger than any index into the nine offers, so it cannot be mistaken for one.
  constexpr std::size_t kNone = 99;
  const Offer offers[] = {
      {Kind::Infeasible, 1.0, true, 0, kNone},  // anything is new best, an infeasible one is not worst
      {Kind::Infeasible, 0.5, true, 1, kNone},
      {Kind::Feasible, 5.0, true, 2, 2},    // worse objective than the infeasible best, still new best
      {Kind::Feasible, 5.0, false, 2, 2},   // equal is not new
      {Kind::Feasible, kNaN, false, 2, 2},  // NaN is neither new best nor worst
      {Kind::Feasible, 8.0, false, 2, 5},   // a worse feasible one becomes the worst
      {Kind::Feasible, 3.0, true, 6, 5},
      {Kind::Infeasible, -9.0, false, 6, 5},
      {Kind::Feasible, 6.0, false, 6, 5},
  };
  // Keeps each offered solution, so the indexes in the table can be compared as pointers: the
  // definition must hold the very solution that was offered.
  std::vector<std::shared_ptr<Solution>> offered;
  for (const Offer& o : offers) {
    offered.push_back(evaluated(o.kind, o.value, static_cast<std::int32_t>(offered.size()) + 1));
    const std::size_t at = offered.size() - 1;
    // The call both answers and updates, so best and worst are read only after it. Offer 2 shows
    // the interplay: its 5.0 is worse than 0.5, yet it becomes best because it is feasible, and
    // also worst as the first feasible one.
    EXPECT_EQ(def.isNewBestSolution(offered.back()), o.newBest) << "offer " << at;
    EXPECT_EQ(def.bestSolution, offered[o.best]) << "offer " << at;
    EXPECT_EQ(def.worstSolution, o.worst == kNone ? nullptr : offered[o.worst]) << "offer " << at;
  }
}

// With nothing to compare against, a single feasible solution takes both places.
TEST_F(DefinitionStoresTest, FirstFeasibleSolutionIsBestAndWorst) {
  auto first = evaluated(Kind::Feasible, 4.0);
  EXPECT_TRUE(def.isNewBestSolution(first));
  EXPECT_EQ(def.bestSolution, first);
  EXPECT_EQ(def.worstSolution, first);
}

TEST_F(DefinitionStoresTest, UnevaluatedSolutionRaisesTheFeasibilityFailure) {
  auto unevaluated = evaluated(Kind::Feasible, 1.0);
  // The solution is built as evaluated and feasible, and only then is the mark removed, so the
  // missing evaluation is the sole cause of the error.
  unevaluated->isEvaluated = false;
  // With a best present, the new solution has to be compared with it, and the comparison asks for
  // its feasibility.
  def.bestSolution = evaluated(Kind::Feasible, 2.0);
  expectEngineError([&] { def.isNewBestSolution(unevaluated); }, -10000, kNotEvaluated);
  expectEngineError([&] { def.addToNewBests(*unevaluated); }, -10000, kNotEvaluated);
  // Feasibility is asked before anything is appended, so the failed call leaves no entry behind.
  EXPECT_TRUE(def.orderedBestSolutions.empty());
}

TEST_F(DefinitionStoresTest, FirstSolutionIsRecordedAsBestBeforeItsTestFails) {
  // Without a best and a worst, nothing tests the solution until the worst's check: it is the
  // best by then, and that check raises the feasibility failure.
  auto unevaluated = evaluated(Kind::Feasible, 1.0);
  unevaluated->isEvaluated = false;
  expectEngineError([&] { def.isNewBestSolution(unevaluated); }, -10000, kNotEvaluated);
  // The error does not undo the assignment: after catching it, a caller finds the unevaluated
  // solution as best and still no worst.
  EXPECT_EQ(def.bestSolution, unevaluated);
  EXPECT_EQ(def.worstSolution, nullptr);
}

// The list keeps pairs of iteration and objective in the order they were added. The infeasible
// solution with 0.5 is left out although its objective is lower than both recorded ones.
TEST_F(DefinitionStoresTest, OnlyFeasibleSolutionsEnterTheNewBestList) {
  def.addToNewBests(*evaluated(Kind::Infeasible, 1.0, 2));
  def.addToNewBests(*evaluated(Kind::Feasible, 7.5, 4));
  def.addToNewBests(*evaluated(Kind::Infeasible, 0.5, 6));
  def.addToNewBests(*evaluated(Kind::Feasible, 6.0, 9));
  ASSERT_EQ(def.orderedBestSolutions.size(), 2U);
  EXPECT_EQ(def.orderedBestSolutions[0].iteration, 4);
  EXPECT_EQ(def.orderedBestSolutions[0].objective, 7.5);
  EXPECT_EQ(def.orderedBestSolutions[1].iteration, 9);
  EXPECT_EQ(def.orderedBestSolutions[1].objective, 6.0);
}

// The answer is the objective of the last entry whose iteration is not above the one asked for.
// With entries at 3 and 8, iteration 5 gives 10, 8 gives 7, and 2 gives NaN because nothing was
// known yet. Two entries at iteration 3 give the later one, 9.
TEST_F(DefinitionStoresTest, BestObjectiveAtAnIteration) {
  using Entries = std::vector<VantorelDefinition::BestTracker>;
  struct Case {
    Entries entries;
    std::int32_t iteration;
    double expected;
  };
  const Case cases[] = {
      {{{3, 10.0}, {8, 7.0}}, 5, 10.0},
      {{{3, 10.0}, {8, 7.0}}, 8, 7.0},
      {{{3, 10.0}, {8, 7.0}}, 2, kNaN},
      {{{3, 10.0}, {8, 7.0}}, 100, 7.0},
      {{{8, 7.0}}, 5, kNaN},
      {{}, 5, kNaN},
      {{{3, 10.0}, {3, 9.0}, {4, 1.0}}, 3, 9.0},
  };
  for (const Case& c : cases) {
    // Replaces the list directly, so the lookup is tested apart from the code that fills it.
    def.orderedBestSolutions = c.entries;
    const double at = def.getBestObjectiveAt(c.iteration);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(at)) << c.iteration << " gave " << at;
    } else {
      EXPECT_EQ(at, c.expected) << c.iteration;
    }
  }
}

// ---- the efficient frontier of constraints on output values

TEST_F(DefinitionStoresTest, BestIsSavedOnTheFrontierOnlyWithConstraintsOnOutputs) {
  auto first = evaluated(Kind::Feasible, 4.0);
  def.setBestSolution(first);
  // No text constraint is present, so setting the best does not create a frontier at all.
  EXPECT_EQ(def.efficientFrontier, nullptr);

  auto onOutputs = std::make_shared<CVantorelStringConstraint>("c", "x <= 5");
  // The mark is set by hand because the text is not initialised here. It alone makes the
  // definition keep a frontier from now on.
  onOutputs->isVariable = true;
  def.constraintStrings.push_back(onOutputs);
  auto second = evaluated(Kind::Feasible, 3.0, 2);
  // Takes the path through the new-best test this time, which must save the point just as a direct
  // setBestSolution does.
  EXPECT_TRUE(def.isNewBestSolution(second));
  ASSERT_NE(def.efficientFrontier, nullptr);
  ASSERT_EQ(def.efficientFrontier->m_Points.size(), 1U);
  EXPECT_EQ(def.efficientFrontier->m_Points[0]->m_Solution, second);
  EXPECT_TRUE(def.efficientFrontier->m_Points[0]->m_feasible);

  def.setBestSolution(nullptr);
  // The slot remains and only its content goes, so the positions on the frontier do not shift.
  EXPECT_EQ(def.efficientFrontier->m_Points[0], nullptr);
}

// A change first stores the current best in the current slot, then moves the index on by one.
TEST_F(DefinitionStoresTest, FrontierChangeSavesTheBestThenMovesOn) {
  // Nothing has been saved before, so this call creates the frontier. Without a best, slot 0 and
  // the new slot 1 both stay null.
  def.efficientFrontierChange();
  ASSERT_NE(def.efficientFrontier, nullptr);
  EXPECT_EQ(def.efficientFrontier->currentFrontierIndex, 1);
  ASSERT_EQ(def.efficientFrontier->m_Points.size(), 2U);
  EXPECT_EQ(def.efficientFrontier->m_Points[0], nullptr);
  EXPECT_EQ(def.efficientFrontier->m_Points[1], nullptr);

  // Assigned directly and not through setBestSolution, so it is the change itself that must save
  // it in slot 1.
  def.bestSolution = evaluated(Kind::Feasible, 2.0);
  def.efficientFrontierChange();
  ASSERT_EQ(def.efficientFrontier->m_Points.size(), 3U);
  EXPECT_EQ(def.efficientFrontier->currentFrontierIndex, 2);
  ASSERT_NE(def.efficientFrontier->m_Points[1], nullptr);
  EXPECT_EQ(def.efficientFrontier->m_Points[1]->m_Solution, def.bestSolution);
  // The new slot starts with the same point as the one just left, not with null, so there is a
  // solution to begin from.
  EXPECT_EQ(def.efficientFrontier->m_Points[2], def.efficientFrontier->m_Points[1]);
}

// ---- duplicate-hash multipliers

TEST(SolutionHashMultiplier, DistinctCodesPerKind) {
  VantorelDefinition def;
  auto permutation = std::make_shared<CVantorelPermutationVariable>("p");
  // Set-up normally derives the group size. It is set by hand here, and the multiplier for 5 must
  // come out as 4, one less than the size.
  permutation->numberInGroup = 5;
  auto emptyPermutation = std::make_shared<CVantorelPermutationVariable>("q");
  struct Case {
    std::string what;
    std::shared_ptr<CVantorelVariable> variable;
    double startingPrecision;
    std::int32_t multiplier;
  };
  // An integer gives the width of its range and an enumeration its number of values. A continuous
  // variable gives width divided by precision: 1 / 0.01 = 100. With 1e-9 the result is 100000 and
  // not 1e9, which matches a step of 1e-5. Results too large for 32 bits stop at 2147483647, and a
  // range of zero width gives 0.
  const std::vector<Case> cases{
      {"binary", std::make_shared<CVantorelBinaryVariable>("b"), 0.01, 2},
      {"integer 0..10", std::make_shared<CVantorelIntegerVariable>("i", 0.0, 10.0), 0.01, 10},
      {"integer 0..0", std::make_shared<CVantorelIntegerVariable>("j", 0.0, 0.0), 0.01, 0},
      {"integer 0..1e15", std::make_shared<CVantorelIntegerVariable>("k", 0.0, 1e15), 0.01, 2147483647},
      {"continuous 0..1", std::make_shared<CVantorelContinuousVariable>("c", 0.0, 1.0), 0.01, 100},
      {"continuous 0..1 fine", std::make_shared<CVantorelContinuousVariable>("d", 0.0, 1.0), 1e-9, 100000},
      {"continuous 2..2", std::make_shared<CVantorelContinuousVariable>("e", 2.0, 2.0), 0.01, 0},
      {"continuous 0..1e12", std::make_shared<CVantorelContinuousVariable>("f", 0.0, 1e12), 1e-12,
       2147483647},
      {"enumeration", std::make_shared<CVantorelEnumerationVariable>("n", std::vector<double>{5.0, 1.0, 2.0}),
       0.01, 3},
      {"permutation of 5", permutation, 0.01, 4},
      {"permutation of none", emptyPermutation, 0.01, -1},
      {"output", std::make_shared<CVantorelUserControlledVariable>("out"), 0.01, 7},
      {"selector", std::make_shared<OrVariable>(), 0.01, 7},
  };
  for (const Case& c : cases) {
    // Outputs and selectors have no code of their own, so the call must leave their multiplier
    // alone. The preset 7 would reveal a write.
    if (c.what == "output" || c.what == "selector") c.variable->hashMultiplier = 7;
    // Set in every pass because all cases share one definition and the previous precision would
    // otherwise carry over.
    def.searchParams->STARTING_VARIABLE_PRECISION = c.startingPrecision;
    def.setSolutionHashMultiplier(*c.variable);
    EXPECT_EQ(c.variable->hashMultiplier, c.multiplier) << c.what;
  }
}

// ---- stores, evaluation manager, reset

TEST_F(DefinitionStoresTest, StoresAreTwoNamedQueuesAndAnEmptyEvaluatedStore) {
  def.initializeSolutionManagers();
  ASSERT_NE(def.queueSuggested, nullptr);
  ASSERT_NE(def.queueUnevaluated, nullptr);
  ASSERT_NE(def.queueEvaluated, nullptr);
  EXPECT_EQ(def.queueSuggested->mgrName, "SuggestedSolutions");
  // The inner store that holds solutions ready for evaluation must carry the same name as its
  // queue.
  EXPECT_EQ(def.queueSuggested->getReadyForEvaluation().mgrName, "SuggestedSolutions");
  EXPECT_EQ(def.queueUnevaluated->mgrName, "UnevaluatedSolutions");
  EXPECT_EQ(def.queueUnevaluated->getReadyForEvaluation().mgrName, "UnevaluatedSolutions");
  // Both queues are configured alike, so one loop checks them.
  for (const auto* queue : {def.queueSuggested.get(), def.queueUnevaluated.get()}) {
    EXPECT_EQ(queue->getNumberOfSolutions(), 0);
    EXPECT_EQ(queue->getReadyForEvaluation().getSortType(), SolutionManager::SortType::SORT_TAIL);
    EXPECT_EQ(queue->getReadyForEvaluation().getMaximumSolutions(), -1);
  }
  EXPECT_EQ(def.queueEvaluated->getEvaluatedSolutionCount(), 0);
  EXPECT_EQ(def.queueEvaluated->feasibleSolutions->mgrName, "FeasibleSolutions");
}

// Runs over solution sources, search types and serial mode to show that none of them matters for
// the counts while replications are off.
TEST_F(DefinitionStoresTest, WithoutReplicationsEveryReplicationCountIsOne) {
  struct Case {
    Optimization::SolutionSource source;
    std::int32_t searchType;
    bool serial;
  };
  const Case cases[] = {
      {Optimization::SolutionSource::NEWSOLUTION, 0, false},
      {Optimization::SolutionSource::NEWSOLUTIONWITHREPL, 0, false},
      {Optimization::SolutionSource::NEWSOLUTIONWITHREPL, 0, true},
      {Optimization::SolutionSource::ADDITIONALREPL, 0, false},
      {Optimization::SolutionSource::NEWSOLUTION, CVantorelSearchParameters::kSamplingModeBit, false},
      {Optimization::SolutionSource::NEWSOLUTION, CVantorelSearchParameters::kSamplingModeBit, true},
  };
  for (const Case& c : cases) {
    // Five values that all differ from 1, written again in each pass, so that every 1 found
    // afterwards was set by this call.
    def.replicationSettings->minimumReplications = 4;
    def.replicationSettings->maximumReplications = 9;
    def.replicationSettings->replicationBatchSize = 3;
    def.replicationSettings->heatMapMinReps = 2;
    def.replicationSettings->heatMapMaxReps = 6;
    def.searchParams->META_DEFAULT = c.searchType;
    def.runSerialReplications = c.serial;
    // Drops the manager of the previous pass, so the non-null check below proves that a new one
    // was made.
    def.evaluationManager.reset();
    def.initEvaluationManager(c.source);
    // Fetched through the definition after the call, so the checks hold whether the settings were
    // changed in place or replaced.
    const ReplicationSettings& settings = *def.replicationSettings;
    EXPECT_EQ(settings.minimumReplications, 1);
    EXPECT_EQ(settings.maximumReplications, 1);
    EXPECT_EQ(settings.replicationBatchSize, 1);
    EXPECT_EQ(settings.heatMapMinReps, 1);
    EXPECT_EQ(settings.heatMapMaxReps, 1);
    EXPECT_EQ(settings.vantorelDef, &def);
    ASSERT_NE(def.evaluationManager, nullptr);
    EXPECT_EQ(&def.evaluationManager->vantorelDef, &def);
    EXPECT_EQ(def.evaluationManager->minReps, 1);
    EXPECT_EQ(def.evaluationManager->maxReps, 1);
    EXPECT_EQ(def.evaluationManager->numberOfSlots(), 1);
  }
}

// The counterpart of the test above: with replications on, the client's counts must survive and be
// handed to the manager.
TEST_F(DefinitionStoresTest, WithReplicationsTheSettingsStayAndReachTheManager) {
  def.useReplications = true;
  // The manager's number of slots is expected to follow this value.
  def.numParallelEvaluators = 3;
  // Kept as a plain pointer to compare identity later: the settings object must stay the same one,
  // not merely hold equal numbers.
  ReplicationSettings* before = def.replicationSettings.get();
  before->minimumReplications = 3;
  before->maximumReplications = 5;
  def.initEvaluationManager(Optimization::SolutionSource::NEWSOLUTIONWITHREPL);
  EXPECT_EQ(def.replicationSettings.get(), before);
  EXPECT_EQ(before->minimumReplications, 3);
  ASSERT_NE(def.evaluationManager, nullptr);
  EXPECT_EQ(def.evaluationManager->minReps, 3);
  EXPECT_EQ(def.evaluationManager->maxReps, 5);
  EXPECT_EQ(def.evaluationManager->numberOfSlots(), 3);
}

// A factory that generates nothing: the base's state is all the reset touches.
class IdleFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// Starts from a definition in the middle of a search, with every flag set against its reset value
// and all stores filled, so that whatever a reset touches or leaves can be seen.
class ResetSolutionManagersTest : public DefinitionStoresTest {
 protected:
  ResetSolutionManagersTest() {
    // The queues must exist before solutions can be added to them further down.
    def.initializeSolutionManagers();
    factory = std::make_shared<IdleFactory>(def);
    def.solutionFactory = factory;
    def.fullEnumerationHasRun = true;
    def.solutionFactoryIsDone = true;
    def.triedLP = true;
    def.succeededLP = true;
    def.numberOfDiscreteSolutions = 12;
    factory->isEnumerating = true;
    factory->highMidLowHasRun = true;
    factory->isPopulated = true;
    factory->enumerationData->fullEnumerationInitialized = true;
    factory->enumerationData->selectedVariables = std::vector<std::int32_t>{0, 2};
    // One solution here, two in the other queue and three in the reference set: the different
    // counts show which store was changed.
    def.queueSuggested->add(model.evaluated(1.0, 1));
    def.queueUnevaluated->add(model.evaluated(2.0, 2));
    def.queueUnevaluated->add(model.evaluated(3.0, 3));
    // Has the lowest penalized value of the three, so it ranks first and is the one expected to
    // survive a clearing reset.
    refSetFirst = ranked(1.0, 4);
    factory->refSet->refSet->add(refSetFirst);
    factory->refSet->refSet->add(ranked(2.0, 5));
    factory->refSet->refSet->add(ranked(3.0, 6));
  }

  // An evaluated solution placed in the reference set by that penalized value.
  std::shared_ptr<Solution> ranked(double penalized, std::int32_t iteration) {
    auto s = model.evaluated(penalized, iteration);
    // The reference set orders by this value, so it is written after the solution is built and
    // before it is added.
    s->penObjValue = penalized;
    return s;
  }

  // The part that is the same for a clearing reset, a keeping reset and cannotGenerate. The
  // factory's isPopulated is not checked here because it depends on whether the stores are
  // cleared.
  void expectGenerationStateForgotten() {
    EXPECT_FALSE(def.fullEnumerationHasRun);
    EXPECT_FALSE(def.solutionFactoryIsDone);
    EXPECT_FALSE(def.triedLP);
    EXPECT_FALSE(def.succeededLP);
    EXPECT_EQ(def.numberOfDiscreteSolutions, -1);
    EXPECT_FALSE(factory->isEnumerating);
    EXPECT_FALSE(factory->highMidLowHasRun);
    EXPECT_FALSE(factory->enumerationData->fullEnumerationInitialized);
    EXPECT_FALSE(factory->enumerationData->selectedVariables.has_value());
  }

  std::shared_ptr<IdleFactory> factory;
  std::shared_ptr<Solution> refSetFirst;
};

TEST_F(ResetSolutionManagersTest, ClearingEmptiesQueuesAndCutsTheReferenceSet) {
  // Makes sure all three entries were accepted, as the cut to one below would otherwise prove
  // little.
  ASSERT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 3);
  def.resetSolutionManagers(true);
  expectGenerationStateForgotten();
  EXPECT_EQ(def.queueSuggested->getNumberOfSolutions(), 0);
  EXPECT_EQ(def.queueUnevaluated->getNumberOfSolutions(), 0);
  // Goes together with the cut reference set: with a single entry left, the factory must count as
  // not yet populated.
  EXPECT_FALSE(factory->isPopulated);
  ASSERT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 1);
  EXPECT_EQ(factory->refSet->refSet->getSolutionAt(0), refSetFirst);
}

// Passing false forgets only the state of the generators. Queues, reference set and isPopulated
// stay, so the search can go on with the solutions it has.
TEST_F(ResetSolutionManagersTest, KeepingLeavesQueuesAndReferenceSet) {
  def.resetSolutionManagers(false);
  expectGenerationStateForgotten();
  EXPECT_EQ(def.queueSuggested->getNumberOfSolutions(), 1);
  EXPECT_EQ(def.queueUnevaluated->getNumberOfSolutions(), 2);
  EXPECT_TRUE(factory->isPopulated);
  EXPECT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 3);
}

TEST_F(ResetSolutionManagersTest, CannotGenerateForgetsGeneratorsAndKeepsTheQueues) {
  // Set-up gives the LP ids the bound tightening of cannotGenerate reads.
  def.SetDorvatIDs();
  // Expected to act on the stores like a reset with false: the two waiting solutions and all three
  // reference entries are still there.
  def.cannotGenerate();
  expectGenerationStateForgotten();
  EXPECT_EQ(def.queueUnevaluated->getNumberOfSolutions(), 2);
  EXPECT_EQ(factory->refSet->refSet->getNumberOfSolutions(), 3);
}

// A reset may come before set-up has made a factory or any store, so even the clearing form must
// do its work on the flags alone.
TEST(ResetSolutionManagers, WithoutFactoryOrStoresOnlyTheFlagsChange) {
  VantorelDefinition def;
  def.triedLP = true;
  def.numberOfDiscreteSolutions = 4;
  def.resetSolutionManagers(true);
  EXPECT_FALSE(def.triedLP);
  EXPECT_EQ(def.numberOfDiscreteSolutions, -1);
}

// ---- change flags

TEST(ClearChangeFlags, EveryModelElementIsCleared) {
  VantorelDefinition def;
  auto x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  auto out = test::addTo(def, std::make_shared<CVantorelUserControlledVariable>("out"));
  auto linear = std::make_shared<CVantorelLEConstraint>(1.0);
  def.currentConstraints.push_back(linear);
  auto orConstraint = std::make_shared<CVantorelOrConstraint>();
  auto member = std::make_shared<CVantorelLEConstraint>(2.0);
  // The change flag checked for an or-constraint is that of its member, so clearing has to go down
  // into the member list. The same holds for the or-requirement below.
  orConstraint->constraints.push_back(member);
  def.orConstraints.push_back(orConstraint);
  auto req = std::make_shared<CVantorelDualRequirement>();
  def.addRequirement(req);
  auto orRequirement = std::make_shared<CVantorelOrRequirement>();
  auto orMember = std::make_shared<CVantorelDualRequirement>();
  orRequirement->requirements.push_back(orMember);
  def.orRequirements.push_back(orRequirement);
  auto text = std::make_shared<CVantorelStringConstraint>("t", "x <= 1");
  def.constraintStrings.push_back(text);
  auto multi = std::make_shared<test::PlainMultiObjective>();
  auto a = std::make_shared<CVantorelUserControlledObjective>("a", true);
  auto b = std::make_shared<CVantorelUserControlledObjective>("b", false);
  // The multi-objective and both objectives inside it have flags of their own, and all three must
  // be cleared.
  multi->objectives = {a, b};
  def.objective = multi;

  // Sets every flag through its address first, so the test does not rest on the values the
  // constructors leave.
  for (bool* flag :
       {&x->isChanged, &out->isChanged, &linear->isChanged, &member->isChanged, &req->isChanged,
        &orMember->isChanged, &text->equationChanged, &multi->isChanged, &a->isChanged, &b->isChanged}) {
    *flag = true;
  }
  def.clearChangeFlags();
  // This list copies the flags, so it has to be written after the call. Copies taken earlier would
  // still be true.
  for (const bool flag :
       {x->isChanged, out->isChanged, linear->isChanged, member->isChanged, req->isChanged,
        orMember->isChanged, text->equationChanged, multi->isChanged, a->isChanged, b->isChanged}) {
    EXPECT_FALSE(flag);
  }
}

TEST(ClearChangeFlags, WithoutObjectiveTheRestIsCleared) {
  // No objective is assigned, so clearing must skip that step and still reach the variables.
  VantorelDefinition def;
  auto x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  def.clearChangeFlags();
  EXPECT_FALSE(x->isChanged);
}

}  // namespace
}  // namespace vantorel
