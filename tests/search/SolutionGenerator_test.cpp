// The generator base: the road of a candidate (mapping, duplicate test in the four places,
// queue at the head or the tail, the counts), the constraint-directed re-mapping, the
// exclusive-range selectors, the raise and lower moves and the LP solution's conversion.
#include "search/SolutionGenerator.h"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "lp/Dorvat.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelEQConstraint.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringConstraint.h"
#include "model/CVantorelStringVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/ModelTestSupport.h"
#include "model/OrExclusiveVariable.h"
#include "model/VariablesByType.h"
#include "search/CVantorelSearchParameters.h"
#include "search/InternalStats.h"
#include "search/NumberEngine.h"
#include "search/PermutationAlgorithms.h"
#include "search/PermutationModel.h"
#include "search/ReferenceSet.h"
#include "search/SolutionFactory.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/GeneratorIds.h"
#include "solution/Solution.h"
#include "solution/SolutionInfo.h"
#include "solution/SolutionManager.h"
#include "solution/UnevaluatedSolutionManager.h"
#include "support/EngineError_support.h"
#include "support/Mapping_support.h"

namespace vantorel {
namespace {

using test::addRow;
using test::addTo;
using test::expectEngineError;
using test::setValues;

// A factory that generates nothing: the generators take its evaluated and reference sets.
class IdleFactory : public SolutionFactory {
 public:
  using SolutionFactory::SolutionFactory;
  void findSolutions() override {}
};

// x and y continuous in [0, 10] with the client's minimised objective "cost"; the run's two
// queues, evaluated store, evaluation manager (one evaluator), statistics tables and factory.
// A test adds variables, constraints and settings, then calls prepare().
class PipelineModel {
 public:
  // x and y are added first and so take ids 0 and 1; the tests rely on it when they index
  // varValues[0] and varValues[1] directly. A variable that a test adds next gets id 2.
  PipelineModel() {
    x = addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    y = addTo(def, std::make_shared<CVantorelContinuousVariable>("y", 0.0, 10.0));
    cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.objective = cost;
    def.singleObjs = {cost};
  }

  // The run's set-up as far as the road needs it.
  void prepare() {
    // The exclusive ranges and or-constraints are set up before the lists and the loop below,
    // because an exclusive range adds a selector variable to allVariables. Built earlier, the
    // lists would miss it, and it would get neither a range nor a hash multiplier.
    def.initializeExclusiveRanges();
    def.initializeOrConstraintVariables();
    def.buildVariableLists();
    // candidate() computes a hash for each solution it makes, so the ranges and multipliers must
    // be in place before a test makes its first one. That is why tests call prepare() before
    // candidate().
    for (const auto& v : def.allVariables) {
      v->setVarRange();
      def.setSolutionHashMultiplier(*v);
    }
    def.queueUnevaluated = std::make_shared<UnevaluatedSolutionManager>(def, "UnevaluatedSolutions");
    def.queueSuggested = std::make_shared<UnevaluatedSolutionManager>(def, "SuggestedSolutions");
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
    def.evaluationManager = std::make_shared<EvaluationReplicationsManager>(def);
    def.internalStats.CreateGeneratorInfo();
    // A generator takes its evaluated and reference sets from def.solutionFactory, so it can only
    // be built once this line has run.
    def.solutionFactory = std::make_shared<IdleFactory>(def);
  }

  // A candidate of that generator with the given values in variable order.
  std::shared_ptr<Solution> candidate(std::initializer_list<double> values,
                                      SolutionGeneratorId id = SolutionGeneratorId::Populate) {
    auto s = std::make_shared<Solution>(def);
    setValues(*s, values);
    s->solutionInfo = std::make_shared<SolutionInfo>(id);
    // The hash comes last because it is taken from the values set above. A test that changes
    // varValues afterwards must compute it again, or the duplicate test looks under the old code.
    s->calculateHashValue();
    return s;
  }

  // An evaluated solution with those values, filed in the evaluated store.
  void fileEvaluated(std::initializer_list<double> values) {
    auto s = candidate(values);
    // The objective value is set by hand, as no evaluation runs here. Its size does not matter to
    // the duplicate tests: they find this solution with a probe that has no objective value at
    // all.
    s->setObjectiveValue(*cost, 1.0);
    s->completeEvaluation();
    s->isEvaluated = true;
    def.queueEvaluated->addSolution(s);
  }

  // The table is indexed by the numeric generator id. Slot 0 also takes the refused candidates
  // that carry no solutionInfo, so tests that care about provenance read that slot separately.
  std::int32_t duplicatesOf(SolutionGeneratorId id) const {
    return (*def.internalStats.generatorDuplicateSolution)[static_cast<std::size_t>(toInt(id))];
  }
  // Counts the unevaluated queue alone. A solution in the suggested queue, in the evaluated store
  // or out for evaluation does not show here.
  std::int32_t queued() const { return def.queueUnevaluated->getNumberOfSolutions(); }

  VantorelDefinition def;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelContinuousVariable> y;
  std::shared_ptr<CVantorelUserControlledObjective> cost;
};

// ---- the road of a candidate: where an equal solution already is, and what it makes of it

enum class Place { UnevaluatedQueue, SuggestedQueue, EvaluatedStore, OutForEvaluation };

// One row of the table: a solution with x = stored is put in the given place, a candidate with x =
// candidate is offered, and queued is the answer expected from addUnevaluatedSolution.
struct RoadCase {
  const char* name;
  Place place;
  double stored;     // x of the solution already there (y is 5 in both)
  double candidate;  // x of the candidate
  bool queued;
};

// With range 10 and precision 0.01 the hash code of x is trunc(x / 0.1 + 0.5) and equal
// means within 0.1.
const RoadCase kRoadCases[] = {
    {"EqualInTheUnevaluatedQueue", Place::UnevaluatedQueue, 3.0, 3.0, false},
    {"EqualInTheSuggestedQueue", Place::SuggestedQueue, 3.0, 3.0, false},
    {"EqualInTheEvaluatedStore", Place::EvaluatedStore, 3.0, 3.0, false},
    {"EqualOutForEvaluation", Place::OutForEvaluation, 3.0, 3.0, false},
    {"SameHashWithinOnePercentOfTheRange", Place::UnevaluatedQueue, 3.0, 3.04, false},
    {"SameHashWithinOnePercentInTheStore", Place::EvaluatedStore, 3.0, 3.04, false},
    {"WithinOnePercentButAnotherHashCode", Place::UnevaluatedQueue, 3.0, 3.06, true},
    {"FartherThanOnePercent", Place::UnevaluatedQueue, 3.0, 3.5, true},
    {"FartherThanOnePercentOutForEvaluation", Place::OutForEvaluation, 3.0, 3.5, true},
};

class Road : public ::testing::TestWithParam<RoadCase> {};

TEST_P(Road, RefusesEqualCandidates) {
  const RoadCase& c = GetParam();
  PipelineModel model;
  model.prepare();
  VantorelDefinition& def = model.def;
  switch (c.place) {
    case Place::UnevaluatedQueue:
      def.queueUnevaluated->add(model.candidate({c.stored, 5.0}));
      break;
    case Place::SuggestedQueue:
      def.queueSuggested->add(model.candidate({c.stored, 5.0}));
      break;
    case Place::EvaluatedStore:
      model.fileEvaluated({c.stored, 5.0});
      break;
    case Place::OutForEvaluation:
      def.queueUnevaluated->add(model.candidate({c.stored, 5.0}));
      ASSERT_TRUE(def.evaluationManager->getNewSolution().has_value());
      // Handing the solution out has emptied the queue, so a refusal in this case can only come
      // from the evaluation manager's record of what is still being evaluated.
      ASSERT_EQ(model.queued(), 0);
      break;
  }
  // Taken after the set-up, so it is 1 when the stored solution waits in the unevaluated queue and
  // 0 for the other places. It is also the position at which a candidate added at the tail must
  // appear.
  const std::int32_t before = model.queued();

  SolutionGenerator generator(def, def.searchParams->STARTING_VARIABLE_PRECISION);
  // The stored solution carries Populate and the candidate CrossEntropy, so the counters below
  // show whose id a refusal is charged to: the candidate's, not that of the solution it equals.
  auto candidate = model.candidate({c.candidate, 5.0}, SolutionGeneratorId::CrossEntropy);
  EXPECT_EQ(generator.addUnevaluatedSolution(candidate), c.queued);

  const std::int32_t refused = c.queued ? 0 : 1;
  EXPECT_EQ(model.queued(), before + (c.queued ? 1 : 0));
  EXPECT_EQ(def.internalStats.m_AddedSolution.load(), c.queued ? 1 : 0);
  EXPECT_EQ(def.internalStats.m_DuplicateSolution.load(), refused);
  EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::CrossEntropy), refused);
  EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::Populate), 0);
  EXPECT_EQ((*def.internalStats.generatorDuplicateSolution)[0].load(), 0);
  // Queueing locks a solution. A refused candidate stays unlocked.
  EXPECT_EQ(candidate->isLocked, c.queued);
  if (c.queued) {
    EXPECT_EQ(def.queueUnevaluated->getSolutionAt(before), candidate);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, Road, ::testing::ValuesIn(kRoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the road of a combination batch member: the batch entry is the queued solution's

TEST(SolutionGeneratorTest, BatchMemberCarriesItsBatchIntoTheQueue) {
  struct Case {
    const char* name;
    bool greedy;
    bool equalQueued;   // an equal solution already waits in the queue
    bool earlierEntry;  // the candidate already holds a batch entry of another type
    bool queued;
    bool queuedCarriesBatch;
  };
  const Case cases[] = {
      {"fresh candidate", false, false, false, true, true},
      {"entry of another type replaced", false, false, true, true, true},
      {"duplicate refused", false, true, false, false, false},
      {"greedy copy queued without metadata", true, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineModel model;
    model.def.isGreedy = c.greedy;
    model.prepare();
    if (c.equalQueued) model.def.queueUnevaluated->add(model.candidate({6.0, 6.0}));
    const std::int32_t before = model.queued();
    SolutionGenerator generator(model.def, 0.01);
    auto candidate = model.candidate({6.0, 6.0}, SolutionGeneratorId::CombinationForward);
    // The old entry is a double on purpose. If it survived, the any_cast to std::int32_t further
    // down would give a null pointer, so that cast proves both the replacement and the stored
    // type.
    if (c.earlierEntry) candidate->metadata[SolutionManager::kCombinationBatchKey] = 7.0;
    EXPECT_EQ(generator.addBatchSolution(candidate, 41), c.queued);
    EXPECT_EQ(model.queued(), before + (c.queued ? 1 : 0));
    EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::CombinationForward), c.queued ? 0 : 1);
    // A refused member has no queued solution to look at, so the metadata checks are left out.
    if (!c.queued) continue;
    const std::shared_ptr<Solution> queued = model.def.queueUnevaluated->getSolutionAt(before);
    ASSERT_TRUE(queued);
    // A greedy run queues the copy made by the mapping, not the caller's object. The batch number
    // does not reach that copy, which is why the greedy row expects no entry.
    EXPECT_EQ(queued == candidate, !c.greedy);
    const auto entry = queued->metadata.find(SolutionManager::kCombinationBatchKey);
    ASSERT_EQ(entry != queued->metadata.end(), c.queuedCarriesBatch);
    if (c.queuedCarriesBatch) {
      const auto* batch = std::any_cast<std::int32_t>(&entry->second);
      ASSERT_NE(batch, nullptr);
      EXPECT_EQ(*batch, 41);
      // One entry, also in the row that began with an earlier one: the new batch number takes its
      // place under the same key and is not added beside it.
      EXPECT_EQ(queued->metadata.size(), 1u);
    }
  }
}

TEST(SolutionGeneratorTest, DuplicateWithoutProvenanceCountsUnderZero) {
  PipelineModel model;
  model.prepare();
  model.def.queueUnevaluated->add(model.candidate({2.0, 2.0}));
  SolutionGenerator generator(model.def, 0.01);
  auto bare = model.candidate({2.0, 2.0});
  // Without solutionInfo there is no generator id to charge, so the refusal must land in slot 0
  // while still counting once in the overall total.
  bare->solutionInfo.reset();
  EXPECT_FALSE(generator.addUnevaluatedSolution(bare));
  EXPECT_EQ((*model.def.internalStats.generatorDuplicateSolution)[0].load(), 1);
  EXPECT_EQ(model.def.internalStats.m_DuplicateSolution.load(), 1);
}

TEST(SolutionGeneratorTest, GreedyCopyDuplicateCountsTheCandidatesId) {
  PipelineModel model;
  model.def.isGreedy = true;
  model.prepare();
  model.def.queueUnevaluated->add(model.candidate({2.0, 2.0}));
  SolutionGenerator generator(model.def, 0.01);
  // The mapping below is tried on a separate, equal solution, so this one reaches
  // addUnevaluatedSolution untouched.
  auto candidate = model.candidate({2.0, 2.0}, SolutionGeneratorId::Regression);
  // The greedy mapping hands back a copy without provenance; the candidate's id is counted.
  const auto mapped = generator.mapSolution(model.candidate({2.0, 2.0}, SolutionGeneratorId::Regression));
  ASSERT_TRUE(mapped);
  EXPECT_FALSE(mapped->solutionInfo);
  EXPECT_FALSE(generator.addUnevaluatedSolution(candidate));
  EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::Regression), 1);
  // Reading the id from the mapped copy would have counted here, since that copy has no
  // solutionInfo. The id must therefore come from the candidate as it was before mapping.
  EXPECT_EQ((*model.def.internalStats.generatorDuplicateSolution)[0].load(), 0);
}

TEST(SolutionGeneratorTest, GetAnyDuplicateAsksTheFourPlacesInOrder) {
  PipelineModel model;
  model.prepare();
  auto suggested = model.candidate({1.0, 1.0});
  model.def.queueSuggested->add(suggested);
  model.fileEvaluated({1.0, 1.0});
  SolutionGenerator generator(model.def, 0.01);
  auto probe = model.candidate({1.0, 1.0});
  // Equal solutions sit in both the suggested queue and the evaluated store. Getting the suggested
  // one back shows that this queue is asked before the store.
  EXPECT_EQ(generator.getAnyDuplicateSolution(*probe), suggested);
  EXPECT_TRUE(generator.anyDuplicateSolution(*probe));
  auto fresh = model.candidate({7.0, 1.0});
  EXPECT_EQ(generator.getAnyDuplicateSolution(*fresh), nullptr);
  EXPECT_FALSE(generator.anyDuplicateSolution(*fresh));
}

TEST(SolutionGeneratorTest, DuplicatesAllowedSwitchedOffQueuesEqualCandidates) {
  PipelineModel model;
  model.prepare();
  // With this parameter false no candidate is refused as a duplicate: the second (4, 4) is queued
  // beside the first and the duplicate count stays at zero.
  model.def.searchParams->bDUPLICATESALLOWED = false;
  SolutionGenerator generator(model.def, 0.01);
  EXPECT_TRUE(generator.addUnevaluatedSolution(model.candidate({4.0, 4.0})));
  EXPECT_TRUE(generator.addUnevaluatedSolution(model.candidate({4.0, 4.0})));
  EXPECT_EQ(model.queued(), 2);
  EXPECT_EQ(model.def.internalStats.m_DuplicateSolution.load(), 0);
}

TEST(SolutionGeneratorTest, IsHeadQueuesTheSecondOfTwoFirst) {
  for (const bool head : {false, true}) {
    PipelineModel model;
    model.prepare();
    // A solution already waiting is what tells the two ends apart. From (9, 9), head insertion
    // gives second, first, (9, 9), and tail insertion gives (9, 9), first, second.
    model.def.queueUnevaluated->add(model.candidate({9.0, 9.0}));
    SolutionGenerator generator(model.def, 0.01);
    generator.isHead = head;
    auto first = model.candidate({1.0, 1.0});
    auto second = model.candidate({2.0, 2.0});
    ASSERT_TRUE(generator.addUnevaluatedSolution(first));
    ASSERT_TRUE(generator.addUnevaluatedSolution(second));
    auto& queue = *model.def.queueUnevaluated;
    ASSERT_EQ(queue.getNumberOfSolutions(), 3);
    // At the head, each new solution goes in front of the one queued just before it, so a pair
    // queued one after the other comes out in reverse order.
    if (head) {
      EXPECT_EQ(queue.getSolutionAt(0), second);
      EXPECT_EQ(queue.getSolutionAt(1), first);
    } else {
      EXPECT_EQ(queue.getSolutionAt(1), first);
      EXPECT_EQ(queue.getSolutionAt(2), second);
    }
    EXPECT_EQ(model.def.internalStats.m_AddedSolution.load(), 2);
  }
}

TEST(SolutionGeneratorTest, QueuedCandidateHasItsExpressionVariablesComputed) {
  PipelineModel model;
  auto sum = addTo(model.def, std::make_shared<CVantorelStringVariable>("sum", "x + 2 * y"));
  // The expression variable has to be listed as an input string variable before prepare() for its
  // value to be computed on the road.
  model.def.inputStringVars = {sum};
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto candidate = model.candidate({2.0, 3.0});
  ASSERT_TRUE(generator.addUnevaluatedSolution(candidate));
  // The candidate is given values for x and y only. The third value is filled in on the way to the
  // queue: 2 + 2 x 3 = 8.
  EXPECT_EQ(candidate->varValues[static_cast<std::size_t>(sum->id)], 8.0);
}

TEST(SolutionGeneratorTest, TakesTheDefinitionsListsAndTheFactorysSets) {
  PipelineModel model;
  model.prepare();
  SolutionGenerator generator(model.def, 0.125);
  EXPECT_EQ(generator.vantorelDef, &model.def);
  EXPECT_EQ(generator.searchParams, model.def.searchParams);
  EXPECT_EQ(generator.modelVariables, model.def.varsByType);
  EXPECT_EQ(generator.varList, model.def.varsByType->getVarsByType(VariablesByType::ConDisOr));
  // The generator holds the definition and both sets as plain pointers and owns none of them, so
  // the definition and its factory must outlive it.
  EXPECT_EQ(generator.evaluatedSet, model.def.solutionFactory->evaluatedSet.get());
  EXPECT_EQ(generator.refSet, model.def.solutionFactory->refSet.get());
  EXPECT_EQ(generator.varPrecision, 0.125);
  EXPECT_FALSE(generator.isHead);
}

TEST(SolutionGeneratorTest, WithoutMapRefusesAnInvalidCandidateUncounted) {
  PipelineModel model;
  addRow<CVantorelLEConstraint>(model.def, {{model.x, 1.0}, {model.y, 1.0}}, 8.0);
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto invalid = model.candidate({6.0, 6.0});  // x + y <= 8 broken, left as it is
  // 6 + 6 = 12 breaks the limit of 8. This road does not repair the candidate, it only tests it,
  // so the values must come back unchanged.
  EXPECT_FALSE(generator.addUnevaluatedSolutionWithoutMap(invalid));
  EXPECT_EQ(invalid->varValues, (std::vector<double>{6.0, 6.0}));
  // Being infeasible is not being a duplicate, so this refusal leaves the counter alone. The equal
  // candidate further down is the one that is counted.
  EXPECT_EQ(model.def.internalStats.m_DuplicateSolution.load(), 0);

  auto valid = model.candidate({3.0, 4.0}, SolutionGeneratorId::Enumeration);
  EXPECT_TRUE(generator.addUnevaluatedSolutionWithoutMap(valid));
  EXPECT_EQ(model.def.queueUnevaluated->getSolutionAt(0), valid);
  // A new object with the same values is refused as well: the duplicate test goes by values, not
  // by identity.
  EXPECT_FALSE(generator.addUnevaluatedSolutionWithoutMap(
      model.candidate({3.0, 4.0}, SolutionGeneratorId::Enumeration)));
  EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::Enumeration), 1);
  EXPECT_EQ(model.def.internalStats.m_AddedSolution.load(), 1);
  EXPECT_EQ(model.queued(), 1);
}

TEST(SolutionGeneratorTest, TwoThreadsQueueTheirDistinctCandidates) {
  PipelineModel model;
  model.prepare();
  constexpr std::int32_t kEach = 100;
  std::vector<std::shared_ptr<Solution>> first;
  std::vector<std::shared_ptr<Solution>> second;
  for (std::int32_t k = 0; k < kEach; ++k) {
    // Steps of 0.1 give each k its own hash code, trunc(k + 0.5) = k, so no two solutions of one
    // list are equal. The y values 1 and 8 keep the two lists apart. A smaller step would make
    // some of them duplicates and break the counts below.
    first.push_back(model.candidate({0.1 * k, 1.0}));
    second.push_back(model.candidate({0.1 * k, 8.0}));
  }
  std::vector<std::int32_t> added(2, 0);
  // Each thread builds its own generator. What the two share is the definition with its queues and
  // counters, and that sharing is what the test puts under load.
  const auto work = [&](const std::vector<std::shared_ptr<Solution>>& candidates, std::int32_t& count) {
    SolutionGenerator generator(model.def, 0.01);
    for (const auto& c : candidates) count += generator.addUnevaluatedSolution(c) ? 1 : 0;
  };
  {
    // Both threads are joined at the end of this block, so the counts are read only after all work
    // is done. Each thread writes its own slot of added; std::ref is needed because jthread would
    // otherwise pass on a copy.
    std::jthread a(work, std::cref(first), std::ref(added[0]));
    std::jthread b(work, std::cref(second), std::ref(added[1]));
  }
  EXPECT_EQ(added[0], kEach);
  EXPECT_EQ(added[1], kEach);
  EXPECT_EQ(model.queued(), 2 * kEach);
  EXPECT_EQ(model.def.internalStats.m_AddedSolution.load(), 2 * kEach);
}

// ---- mapping failures

// x * x <= 4 over the inputs, with no linear constraint and no exclusive range: a candidate
// at x = 3 cannot be mapped (there is no evaluated solution to bisect toward).
class NonlinearModel : public PipelineModel {
 public:
  // The constraint is linked to the definition, listed and initialised by hand in the constructor,
  // so it is complete before a test calls prepare().
  NonlinearModel() {
    auto text = std::make_shared<CVantorelStringConstraint>("", "x * x <= 4");
    text->vantorelDef = &def;
    def.constraintStrings.push_back(text);
    def.initializeStringConstraint(*text);
  }
};

TEST(SolutionGeneratorTest, UnmappableCandidateIsDroppedAfterOneTry) {
  NonlinearModel model;
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto candidate = model.candidate({3.0, 5.0});
  // An equal twin, mapped exactly once, serves as the yardstick for where a single failed mapping
  // leaves the values. x = 3 gives 9, which is over 4.
  auto once = model.candidate({3.0, 5.0});
  ASSERT_FALSE(once->mapToFeasible(0.01));
  // Read after the twin's mapping, so the comparison below covers only what the generator itself
  // does. A random move followed by a second try would change the state.
  const std::uint64_t state = model.def.numberEngine.getState();

  EXPECT_FALSE(generator.addUnevaluatedSolution(candidate));
  // One mapping and no move after it: the candidate is where a single mapping leaves it.
  EXPECT_EQ(candidate->varValues, once->varValues);
  EXPECT_EQ(model.def.numberEngine.getState(), state);
  EXPECT_EQ(model.queued(), 0);
  // A candidate that cannot be mapped leaves no trace in the statistics: it counts neither as
  // added nor as a duplicate.
  EXPECT_EQ(model.def.internalStats.m_AddedSolution.load(), 0);
  EXPECT_EQ(model.def.internalStats.m_DuplicateSolution.load(), 0);
  EXPECT_EQ(model.duplicatesOf(SolutionGeneratorId::Populate), 0);
}

TEST(SolutionGeneratorTest, ChangeForMappingWithOnlyAnEqualityViolatedIsFalse) {
  PipelineModel model;
  addRow<CVantorelEQConstraint>(model.def, {{model.x, 1.0}, {model.y, 1.0}}, 4.0);
  // This inequality is present but satisfied, 3 <= 9. The false result therefore comes from having
  // no violated inequality to work on, not from a model without inequalities.
  addRow<CVantorelLEConstraint>(model.def, {{model.x, 1.0}}, 9.0);
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto s = model.candidate({3.0, 3.0});  // x + y = 6 misses the equality; x <= 9 holds
  const std::vector<double> before = s->varValues;
  // The attempt number makes no difference when there is nothing to move, so each try must answer
  // false and leave the values as they are.
  for (std::int32_t attempt = 1; attempt <= 5; ++attempt) {
    EXPECT_FALSE(generator.changeSolutionForMapping(*s, attempt, nullptr));
  }
  EXPECT_EQ(s->varValues, before);
}

TEST(SolutionGeneratorTest, ChangeForMappingMovesOneTermOfTheViolatedInequality) {
  PipelineModel model;
  auto row = addRow<CVantorelLEConstraint>(model.def, {{model.x, 1.0}, {model.y, 2.0}}, 6.0);
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto s = model.candidate({4.0, 3.0});  // lhs 10 > 6: violated by 4
  // A true result means that a value was changed, not that the solution is now feasible: the move
  // may take away only a part of the violation.
  ASSERT_TRUE(generator.changeSolutionForMapping(*s, 1, nullptr));
  const bool movedX = s->varValues[0] != 4.0;
  const bool movedY = s->varValues[1] != 3.0;
  // Two bools that differ mean that exactly one of the variables moved. Which one is left open, so
  // the test does not depend on the choice of the term.
  EXPECT_NE(movedX, movedY);
  // Both coefficients are positive, so whichever variable moves has to go down, and the left side
  // must fall below its starting value of 10.
  EXPECT_LT(row->getLHSValue(*s), 10.0);
  // With y left unchanged, only x can move, by a part of the violation.
  auto t = model.candidate({4.0, 3.0});
  // The third argument names a variable that must keep its value, and nullptr leaves all terms
  // open.
  ASSERT_TRUE(generator.changeSolutionForMapping(*t, 1, model.y.get()));
  EXPECT_EQ(t->varValues[1], 3.0);
  EXPECT_LT(t->varValues[0], 4.0);
  EXPECT_GE(t->varValues[0], 0.0);
  // Nothing left to move: x and y at their lower bounds still violate x + 2y <= -1.
  PipelineModel stuck;
  addRow<CVantorelLEConstraint>(stuck.def, {{stuck.x, 1.0}, {stuck.y, 2.0}}, -1.0);
  stuck.prepare();
  SolutionGenerator stuckGenerator(stuck.def, 0.01);
  auto u = stuck.candidate({0.0, 0.0});
  // The left side is 0 and the limit -1, so the row is violated, but lowering x or y is blocked by
  // their bounds. False tells the caller that a further try is pointless.
  EXPECT_FALSE(stuckGenerator.changeSolutionForMapping(*u, 1, nullptr));
}

// ---- exclusive ranges

// x with the exclusive range (4, 6), which becomes the or-constraint x <= 4 or x >= 6 under
// a loose linear constraint.
class ExclusiveModel : public PipelineModel {
 public:
  ExclusiveModel() {
    // The range must be set before prepare(), which turns it into the or-constraint. The linear
    // row never interferes: with both variables at most 10, x + y stays at or below 20.
    x->SetExclusiveRange(4.0, 6.0);
    addRow<CVantorelLEConstraint>(def, {{x, 1.0}, {y, 1.0}}, 100.0);
  }
  // The selector is the variable added last, so this is its id only after prepare() has run.
  // Before that, the last variable is y.
  std::int32_t selectorId() const { return def.allVariables.back()->id; }
};

// The distance to each clause decides. 4.5 is 0.5 above the lower part and 1.5 below the upper
// one, so the selector is 0 and x becomes 4. 5.75 is 1.75 and 0.25 away, so the selector is 1 and
// x becomes 6. 2 and 8 already satisfy a clause: only the selector is set and x stays.
TEST(SolutionGeneratorTest, ExclusiveRangeTakesTheNearerClause) {
  struct Case {
    double x;
    double selector;
    double mapped;
  };
  for (const Case& c :
       {Case{4.5, 0.0, 4.0}, Case{5.75, 1.0, 6.0}, Case{2.0, 0.0, 2.0}, Case{8.0, 1.0, 8.0}}) {
    ExclusiveModel model;
    model.prepare();
    ASSERT_TRUE(model.def.varsByType->hasExclusiveOrVariables);
    SolutionGenerator generator(model.def, 0.01);
    auto s = model.candidate({c.x, 1.0});
    const std::uint64_t state = model.def.numberEngine.getState();
    generator.setExclusiveOrVariables(*s);
    EXPECT_EQ(s->varValues[static_cast<std::size_t>(model.selectorId())], c.selector) << c.x;
    EXPECT_EQ(s->varValues[0], c.mapped) << c.x;
    EXPECT_EQ(model.def.numberEngine.getState(), state) << "no draw away from a tie";
  }
}

TEST(SolutionGeneratorTest, ExclusiveRangeTieDrawsFromTheRunEngine) {
  // Two run-engine states whose next draw falls below and above one half.
  std::uint64_t below = 0;
  std::uint64_t above = 0;
  // Seeds start at 1 so that 0 can mean "not found yet", and the loop runs until both kinds have
  // turned up. No seed is written into the test, so it does not depend on the engine's exact
  // sequence.
  for (std::uint64_t seed = 1; below == 0 || above == 0; ++seed) {
    NumberEngine probe(seed);
    (probe.getNextDouble() < 0.5 ? below : above) = seed;
  }
  for (const auto& [seed, selector, mapped] : {std::tuple{below, 0.0, 4.0}, std::tuple{above, 1.0, 6.0}}) {
    ExclusiveModel model;
    model.prepare();
    // Set after prepare(), so that the next draw of the run's engine is the one probed above. This
    // relies on setState(seed) and NumberEngine(seed) giving the same state.
    model.def.numberEngine.setState(seed);
    SolutionGenerator generator(model.def, 0.01);
    auto s = model.candidate({5.0, 1.0});  // 1 above the lower range, 1 below the upper one
    generator.setExclusiveOrVariables(*s);
    EXPECT_EQ(s->varValues[static_cast<std::size_t>(model.selectorId())], selector);
    EXPECT_EQ(s->varValues[0], mapped);
    // A second engine with the same seed makes a single draw. Equal states then show that the tie
    // took neither more nor fewer, which keeps a run repeatable from its seed.
    NumberEngine expected(seed);
    expected.getNextDouble();
    EXPECT_EQ(model.def.numberEngine.getState(), expected.getState()) << "exactly one draw";
  }
}

TEST(SolutionGeneratorTest, ExclusiveRangeOfTheWrongShapeRaises) {
  ExclusiveModel model;
  model.prepare();
  auto& selector = static_cast<OrExclusiveVariable&>(*model.def.allVariables.back());
  // With the clauses swapped, x >= 6 comes first. The generator relies on the order "at most the
  // lower end, then at least the upper end" and raises an error instead of moving x to the wrong
  // side.
  std::swap(selector.orConstraint->constraints[0], selector.orConstraint->constraints[1]);
  SolutionGenerator generator(model.def, 0.01);
  auto s = model.candidate({5.0, 1.0});
  expectEngineError([&] { generator.setExclusiveOrVariables(*s); }, -10000,
                    "Internal Vantorel Error. (CSolutionGenerator: Constraint type incorrect)");
}

TEST(SolutionGeneratorTest, ExclusiveRangesWithoutViolatedConstraintStopAtOnce) {
  ExclusiveModel model;
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  // x = 5 lies inside the forbidden range, but the only linear row holds with 6 <= 100. With no
  // violated row there is no term to move, so the answer is false.
  auto s = model.candidate({5.0, 1.0});
  EXPECT_FALSE(generator.changeSolutionForMapping(*s, 1, nullptr));
}

// ---- raise and lower

TEST(SolutionGeneratorTest, RaiseAndLowerByKind) {
  // The lower bound is slightly above 0 yet the variable still counts as zero-one. This makes the
  // clamp visible: moving down from 1 aims at 0 and must end at 0.000005.
  auto zeroOne = std::make_shared<CVantorelDiscreteVariable>("b", 0.000005, 1.0, 1.0);
  auto stepped = std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 10.0, 0.5);
  auto listed = std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 2.5, 7.0});
  auto continuous = std::make_shared<CVantorelContinuousVariable>("c", 0.0, 10.0);
  // This definition is used for nothing but adding the enumeration variable, which has no usable
  // bounds until then.
  VantorelDefinition scratch;
  scratch.addVariable(listed);  // takes its bounds from its values
  ASSERT_TRUE(zeroOne->isZeroOne());
  NumberEngine engine(77);

  // The other end of a zero-one variable, clamped: its lower bound lies above 0.
  EXPECT_EQ(SolutionGenerator::lowerValue(1.0, 0.0, 1.0, *zeroOne, engine), 0.000005);
  EXPECT_EQ(SolutionGenerator::raiseValue(0.000005, 1.0, 0.0, *zeroOne, engine), 1.0);
  // One step, clamped at the bounds.
  EXPECT_EQ(SolutionGenerator::raiseValue(3.0, 0.0, 0.0, *stepped, engine), 3.5);
  // The two zeros are the left and right side of a row. A stepped variable ignores the size of the
  // violation and moves by its step of 0.5, so 3 becomes 2.5 even with a violation of 0.
  EXPECT_EQ(SolutionGenerator::lowerValue(3.0, 0.0, 0.0, *stepped, engine), 2.5);
  EXPECT_EQ(SolutionGenerator::raiseValue(10.0, 0.0, 0.0, *stepped, engine), 10.0);
  EXPECT_EQ(SolutionGenerator::lowerValue(0.0, 0.0, 0.0, *stepped, engine), 0.0);
  // The neighbouring listed values.
  EXPECT_EQ(SolutionGenerator::raiseValue(2.5, 0.0, 0.0, *listed, engine), 7.0);
  EXPECT_EQ(SolutionGenerator::lowerValue(2.5, 0.0, 0.0, *listed, engine), 1.0);
  const std::uint64_t state = engine.getState();
  EXPECT_EQ(engine.getState(), state) << "discrete kinds draw nothing";

  // A continuous variable moves by a uniform part of the violation |lhs - rhs| = 4.
  NumberEngine copy(state);
  // The copy starts from the same state and runs in step with the engine: u1 is the draw of the
  // raise and u2 that of the lower. Swapping the two calls below would break both expectations.
  const double u1 = copy.getNextDouble();
  const double u2 = copy.getNextDouble();
  EXPECT_EQ(SolutionGenerator::raiseValue(5.0, 6.0, 10.0, *continuous, engine), 5.0 + 4.0 * u1);
  EXPECT_EQ(SolutionGenerator::lowerValue(5.0, 10.0, 6.0, *continuous, engine), 5.0 - 4.0 * u2);
  // Equal states show that each move of a continuous variable takes exactly one draw.
  EXPECT_EQ(engine.getState(), copy.getState());
  // Clamped at the bounds: a violation of 1000 moves past them unless the draw is tiny.
  const double u3 = copy.getNextDouble();
  const double u4 = copy.getNextDouble();
  // Guards the two checks below. A draw above 0.001 times 1000 moves by more than 1, which from
  // 9.99 or 0.01 is sure to pass the bound. The engine's seed is fixed, so this holds on every run
  // or on none.
  ASSERT_GT(u3, 0.001);
  ASSERT_GT(u4, 0.001);
  EXPECT_EQ(SolutionGenerator::raiseValue(9.99, 0.0, 1000.0, *continuous, engine), 10.0);
  EXPECT_EQ(SolutionGenerator::lowerValue(0.01, 1000.0, 0.0, *continuous, engine), 0.0);
}

// ---- values from the LP solver and from the best solution

TEST(SolutionGeneratorTest, DesignVariablesTakeTheBestSolutionsValues) {
  PipelineModel model;
  auto design = addTo(model.def, std::make_shared<CVantorelDesignVariable>("d", 4));
  model.prepare();
  SolutionGenerator generator(model.def, 0.01);
  auto s = model.candidate({1.0, 2.0, 0.0});
  generator.setDesignVariablesBest(*s);  // no best solution yet: nothing changes
  EXPECT_EQ(s->varValues, (std::vector<double>{1.0, 2.0, 0.0}));
  // The best solution differs from s in all three values, so the check below can tell a copied
  // value from a kept one.
  model.def.solutionFactory->refSet->bestSolution.store(model.candidate({7.0, 7.0, 3.0}));
  generator.setDesignVariablesBest(*s);
  // Only the design variable takes over the best value, 3. x and y keep their own 1 and 2.
  EXPECT_EQ(s->varValues, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(design->id, 2);
}

TEST(SolutionGeneratorTest, BrokenPermutationIsReplacedByARandomOne) {
  // Two permutation groups of three and two positions, with their values side by side: the first
  // three must be an order of 1 to 3, the last two an order of 1 and 2.
  test::PermutationModel model({3, 2});
  SolutionGenerator generator(model.def, 0.01);
  auto kept = model.solution({3.0, 1.0, 2.0, 2.0, 1.0});
  generator.checkPermutationVariables(*kept);
  EXPECT_EQ(kept->varValues, (std::vector<double>{3.0, 1.0, 2.0, 2.0, 1.0}));

  // The first group holds 1 twice and lacks 3, while the second is valid. One bad group is enough
  // for the repair to start.
  auto broken = model.solution({1.0, 1.0, 2.0, 2.0, 1.0});
  auto expected = model.solution({1.0, 1.0, 2.0, 2.0, 1.0});
  // GenerateRandom works from this seed and may change it. Putting the old value back afterwards
  // lets the generator's own call repeat the same draw, so the random result can be compared
  // exactly.
  const std::int32_t seed = model.def.permRandomSeed;
  PermutationAlgorithms::GenerateRandom(model.def, *expected);
  model.def.permRandomSeed = seed;
  generator.checkPermutationVariables(*broken);
  EXPECT_EQ(broken->varValues, expected->varValues);
  EXPECT_TRUE(PermutationAlgorithms::checkPermutation(model.def, *broken));
}

TEST(SolutionGeneratorTest, SolverValueOfADiscreteVariableCountsSteps) {
  PipelineModel model;
  auto d = addTo(model.def, std::make_shared<CVantorelDiscreteVariable>("d", 1.0, 10.0, 0.5));
  model.prepare();
  // This gives the variables their column numbers in the solver, which the writes to BestSolution
  // below and getSolution both use as the index.
  model.def.SetDorvatIDs();
  Dorvat solver(model.def);
  // One slot more than there are variables. With only as many slots as variables the last one has
  // no column, as the next test shows with two slots for x and y.
  double values[4] = {};
  solver.BestSolution.bindZeroFilled(values, 4);
  solver.BestSolution[model.x->dorvatID] = 1.25;
  solver.BestSolution[model.y->dorvatID] = 7.5;
  // 2.6 is not on the variable's grid: (2.6 - 1) / 0.5 = 3.2 steps, which becomes 3 whole steps.
  // The continuous x and y are taken over unchanged.
  solver.BestSolution[d->dorvatID] = 2.6;
  SolutionGenerator generator(model.def, 0.01);
  const auto s = generator.getSolution(solver);
  EXPECT_EQ(s->varValues[static_cast<std::size_t>(d->id)], 2.5);  // 1 + 3 x 0.5
  EXPECT_EQ(s->varValues[0], 1.25);
  EXPECT_EQ(s->varValues[1], 7.5);
  // The solution comes back without provenance. A caller that queues it has to set solutionInfo
  // first, or a refusal is counted under 0.
  EXPECT_FALSE(s->solutionInfo);
}

TEST(SolutionGeneratorTest, SolverWithoutTheVariablesColumnRaises) {
  PipelineModel model;
  model.prepare();
  model.def.SetDorvatIDs();
  Dorvat solver(model.def);
  double values[2] = {};
  solver.BestSolution.bindZeroFilled(values, 2);  // no column for y
  SolutionGenerator generator(model.def, 0.01);
  // The message names y, not x: x still has its column, and the first variable without one raises
  // the error instead of silently taking a value of zero.
  expectEngineError([&] { generator.getSolution(solver); }, -10000,
                    "Internal Vantorel Error. (CSolutionGenerator: no LP value for the variable y)");
}

}  // namespace
}  // namespace vantorel
