// The problem definition's defaults, type names, variable access, random engine, model input,
// confidence objectives and run statistics.
#include "search/VantorelDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelException.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelStringObjective.h"
#include "model/CVantorelUserControlledObjective.h"
#include "search/CVantorelSearchParameters.h"
#include "solution/ConfidenceSettings.h"
#include "solution/ReplicationSettings.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

// The result starts at the CVantorel prefix, so whatever qualifier stands before it is dropped,
// with dots or with double colons. A name without the prefix, such as OrVariable, comes back
// whole.
TEST(VantorelDefinition, TypeToXmlKeepsTheNameFromItsPrefixOn) {
  EXPECT_EQ(VantorelDefinition::typeToXml("com.example.CVantorelIntegerVariable"),
            "CVantorelIntegerVariable");
  EXPECT_EQ(VantorelDefinition::typeToXml("vantorel::CVantorelLEConstraint"), "CVantorelLEConstraint");
  EXPECT_EQ(VantorelDefinition::typeToXml("CVantorelStringObjective"), "CVantorelStringObjective");
  EXPECT_EQ(VantorelDefinition::typeToXml("OrVariable"), "OrVariable");
}

TEST(VantorelDefinition, EngineIsSeededWithTheDefaultSeed) {
  VantorelDefinition def;
  EXPECT_EQ(def.randomSeed, 13171191);
  // The comparison is exact because the engine's sequence follows from the seed alone. An extra
  // draw during construction, or a change in how the seed is spread over the state, would shift
  // this first value.
  EXPECT_EQ(def.numberEngine.getNextDouble(), 0.3403921889393461);
  EXPECT_EQ(def.optimizationType, VantorelDefinition::OptimizationType::STANDARD);
}

// A new definition has no variables, so even position 0 is out of range. FAIL() is reached only if
// the call returns, and the error code is checked because callers can tell errors apart by it.
TEST(VantorelDefinition, GetVariableRefusesAPositionOutsideTheList) {
  VantorelDefinition def;
  try {
    def.getVariable(0);
    FAIL();
  } catch (const CVantorelException& e) {
    EXPECT_EQ(e.errorCode, -10000);
  }
}

TEST(VantorelDefinition, NewDefinitionHasTheDefaults) {
  VantorelDefinition def;
  // The integers are widened to 64 bits so that fields of different widths fit one table. The name
  // is there only to label a failure.
  struct IntField {
    const char* name;
    std::int64_t value;
    std::int64_t expected;
  };
  // The entries are copies taken from the definition at this point, so a later change to a field
  // would not show in the table.
  const IntField ints[] = {
      {"terminationReason", def.terminationReason, 0},
      {"currentIteration", def.currentIteration, -1},
      {"numberOfIterations", def.numberOfIterations, 250000},
      {"numberOfSeconds", def.numberOfSeconds, -1},
      {"randomSeed", def.randomSeed, 13171191},
      {"permRandomSeed", def.permRandomSeed, 21212},
      {"numParallelEvaluators", def.numParallelEvaluators, -1},
      {"nAsync", def.nAsync, 1},
      {"uniqueConstraintId", def.uniqueConstraintId, 1},
      {"completionOrder", def.completionOrder, 0},
      {"numberOfDiscreteSolutions", def.numberOfDiscreteSolutions, -1},
      {"infeasibleSolutionCount", def.infeasibleSolutionCount, 0},
      {"mPickNMin", def.mPickNMin, -1},
      {"mPickNMax", def.mPickNMax, -1},
      {"maxBoundVariables", def.maxBoundVariables, -1},
      {"maxBoundConstraints", def.maxBoundConstraints, -1},
      {"maxBoundProduct", def.maxBoundProduct, -1},
      {"debugTimer", def.debugTimer, 0},
      {"asyncSemaphore permits", def.asyncSemaphore.availablePermits(), 1},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
  // default that differs.
  for (const IntField& f : ints) EXPECT_EQ(f.value, f.expected) << f.name;
  EXPECT_TRUE(def.isAutoStopOK);
  EXPECT_TRUE(def.isCanMIP);
  // A failure prints only the position in this list, counted from 0: "flag 3" means userStopped.
  // Inserting a flag in the middle renumbers those after it.
  const bool falseFlags[] = {def.userSetParallelEvaluators,
                             def.runRepeatableParallel,
                             def.runSerialReplications,
                             def.userStopped,
                             def.stopSolutionGeneration,
                             def.isUserControlledVariableConstraint,
                             def.isUserControlledStop,
                             def.solutionFactoryIsDone,
                             def.fullEnumerationHasRun,
                             def.isLinearChecked,
                             def.isLinear,
                             def.useReplications,
                             def.hasEqualConstraints,
                             def.useInfeasibilityIndex,
                             def.useSelectionMapping,
                             def.useMPICKNMapping,
                             def.useTabuMapping,
                             def.isMPickN,
                             def.triedLP,
                             def.succeededLP,
                             def.stopOnSuccessfulLP,
                             def.isGreedy,
                             def.isResourceMappingOK,
                             def.isPureBinary};
  for (std::size_t i = 0; i < std::size(falseFlags); ++i) EXPECT_FALSE(falseFlags[i]) << "flag " << i;
  EXPECT_EQ(def.optimizationType, VantorelDefinition::OptimizationType::STANDARD);
  // The numeric values of these enumerators are pinned, so inserting a new one ahead of them
  // without explicit values would break this check.
  EXPECT_EQ(static_cast<int>(VantorelDefinition::OptimizationType::INNER_KRIG), 1);
  EXPECT_EQ(static_cast<int>(VantorelDefinition::OptimizationType::INNER_NONLINEAR), 2);
  EXPECT_EQ(def.userModel, nullptr);
  EXPECT_EQ(def.objective, nullptr);
  EXPECT_EQ(def.queueEvaluated, nullptr);
  EXPECT_EQ(def.evaluationManager, nullptr);
  EXPECT_EQ(def.solutionFactory, nullptr);
  EXPECT_EQ(def.bestSolution, nullptr);
  EXPECT_TRUE(def.orderedBestSolutions.empty());
  EXPECT_TRUE(def.metadata.empty());
  EXPECT_TRUE(def.optimizationName.empty());
  // The optional is empty at the start, which is distinct from holding an iterator over an empty
  // list.
  EXPECT_FALSE(def.varItrNonUserNonOr.has_value());
  // The replication settings are bound to this definition with their defaults.
  ASSERT_NE(def.replicationSettings, nullptr);
  // The settings point back at this very object, so the address is compared and not the contents.
  EXPECT_EQ(def.replicationSettings->vantorelDef, &def);
  EXPECT_EQ(def.replicationSettings->minimumReplications, 2);
  EXPECT_EQ(def.replicationSettings->maximumReplications, -1);
  EXPECT_EQ(def.replicationSettings->replicationBatchSize, 1);
  EXPECT_EQ(def.replicationSettings->heatMapMinReps, 1);
  EXPECT_EQ(def.replicationSettings->heatMapMaxReps, 1);
  EXPECT_FALSE(def.replicationSettings->runningHeatMapReplications);
  EXPECT_FALSE(def.replicationSettings->runningMoreReplications);
  ASSERT_NE(def.searchParams, nullptr);
  // The default search parameters have to pass their own validation, so a changed default that
  // falls outside its permitted range shows up here.
  EXPECT_TRUE(def.searchParams->validateSearchParameters());
}

// The definition keeps the caller's shared record and does not copy it. A value written through sp
// after construction is therefore seen through def.searchParams as well.
TEST(VantorelDefinition, SharesTheSearchParametersItIsGiven) {
  auto sp = std::make_shared<CVantorelSearchParameters>();
  VantorelDefinition def(sp);
  EXPECT_EQ(def.searchParams, sp);
  sp->STARTING_VARIABLE_PRECISION = 0.5;
  EXPECT_EQ(def.searchParams->STARTING_VARIABLE_PRECISION, 0.5);
  // Without a record it makes one of its own.
  VantorelDefinition own(nullptr);
  // Passing null is allowed and leads to a fresh record, so searchParams can be dereferenced after
  // either form of construction.
  ASSERT_NE(own.searchParams, nullptr);
  EXPECT_NE(own.searchParams, sp);
}

// A null requirement is dropped without an error and leaves no empty slot, so code that walks the
// list need not expect a null from this path. A real one is stored as the same shared object.
TEST(VantorelDefinition, AddRequirementIgnoresAnAbsentOne) {
  VantorelDefinition def;
  def.addRequirement(nullptr);
  EXPECT_TRUE(def.requirements.empty());
  auto r = std::make_shared<CVantorelDualRequirement>();
  def.addRequirement(r);
  ASSERT_EQ(def.requirements.size(), 1u);
  EXPECT_EQ(def.requirements[0], r);
}

TEST(VantorelDefinition, AddingAConstraintVoidsTheEqualityElimination) {
  VantorelDefinition def;
  // The derived list is filled by hand, since no elimination runs in this test. It needs an entry
  // beforehand, or the check that it is emptied would prove nothing.
  def.calculatedConstraints.push_back(std::make_shared<CVantorelLEConstraint>(1.0));
  auto c = std::make_shared<CVantorelLEConstraint>(2.0);
  def.addConstraint(c);
  // Derived constraints were worked out from the old set, so adding one has to discard them. Only
  // the new constraint ends up in currentConstraints; the derived one is not moved there.
  EXPECT_TRUE(def.calculatedConstraints.empty());
  ASSERT_EQ(def.currentConstraints.size(), 1u);
  EXPECT_EQ(def.currentConstraints[0], c);
}

TEST(VantorelDefinition, NonlinearInputRequirementsReadInputsOnly) {
  VantorelDefinition def;
  EXPECT_FALSE(def.hasNonlinearInputRequirements());
  auto onOutputs = std::make_shared<CVantorelDualRequirement>();
  // The flag alone decides here: a requirement with hasUserVariables set is not counted as one on
  // inputs.
  onOutputs->hasUserVariables = true;
  def.addRequirement(onOutputs);
  EXPECT_FALSE(def.hasNonlinearInputRequirements());
  def.addRequirement(std::make_shared<CVantorelDualRequirement>());
  // One unflagged requirement is enough for a true answer, even with the flagged one still ahead
  // of it in the list. The search must therefore not stop at the first requirement.
  EXPECT_TRUE(def.hasNonlinearInputRequirements());
}

TEST(VantorelDefinition, ObjectivesWithConfidence) {
  VantorelDefinition def;
  // With no objective set the pointer is null, and the answer is an empty list rather than an
  // error.
  EXPECT_TRUE(def.getObjectivesWithConfidence().empty());
  auto single = std::make_shared<CVantorelUserControlledObjective>("profit", false);
  def.objective = single;
  EXPECT_TRUE(def.getObjectivesWithConfidence().empty());
  // The settings are attached after the objective was handed over. The definition sees them
  // because it shares the object and builds its list at the time of the call.
  single->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 3, 0.05);
  ASSERT_EQ(def.getObjectivesWithConfidence().size(), 1u);
  EXPECT_EQ(def.getObjectivesWithConfidence()[0], single);

  auto multi = std::make_shared<test::PlainMultiObjective>();
  auto first = std::make_shared<CVantorelUserControlledObjective>("a", true);
  // The middle objective gets no settings, so the result has to skip it and still go on to the
  // third.
  auto second = std::make_shared<CVantorelStringObjective>("b", "x + 1", true);
  auto third = std::make_shared<CVantorelUserControlledObjective>("c", true);
  first->confidenceSettings = std::make_shared<ConfidenceSettings>(1, 3, 0.05);
  third->confidenceSettings = std::make_shared<ConfidenceSettings>(2, 2, 0.1);
  multi->objectives = {first, second, third};
  def.objective = multi;
  const auto withConfidence = def.getObjectivesWithConfidence();
  // Three objectives go in and two come out, in their original order: a at position 0 and c at
  // position 1. The multi-objective itself is not in the list. The ASSERT guards the indexing
  // below.
  ASSERT_EQ(withConfidence.size(), 2u);
  EXPECT_EQ(withConfidence[0], first);
  EXPECT_EQ(withConfidence[1], third);
}

// The plain counters exist from the start, while the per-generator tables stay null until
// CreateGeneratorInfo is called. Code that counts into a table must make that call first.
TEST(InternalStats, CountersStartAtZeroAndTablesAreMadeOnce) {
  VantorelDefinition def;
  InternalStats& stats = def.internalStats;
  EXPECT_EQ(stats.m_DuplicateSolution.load(), 0);
  EXPECT_EQ(stats.m_ResourceFailure.load(), 0);
  EXPECT_EQ(stats.generatorTime, nullptr);
  EXPECT_EQ(stats.m_PGeneratorBestSuccess, nullptr);
  stats.CreateGeneratorInfo();
  ASSERT_NE(stats.generatorTime, nullptr);
  ASSERT_NE(stats.m_PGeneratorSuccess, nullptr);
  // The two kinds of table differ in length: 70 entries for the one and 22 for the other. The
  // second kind is indexed by the number less 1000, so 1010 lands in entry 10.
  EXPECT_EQ(stats.generatorTime->size(), 70u);
  EXPECT_EQ(stats.m_GeneratorSuccess->size(), 70u);
  EXPECT_EQ(stats.m_PGeneratorDuplicates->size(), 22u);
  for (const auto& entry : *stats.m_GeneratorRefSuccess) EXPECT_EQ(entry.load(), 0);
  (*stats.m_GeneratorSuccess)[10] += 3;
  (*stats.m_PGeneratorSuccess)[1010 - 1000] += 1;
  // A second loop continues counting.
  stats.CreateGeneratorInfo();
  // Had the second call built new tables, both entries would read 0 instead of 3 and 1. The call
  // must therefore create tables only where none exist.
  EXPECT_EQ((*stats.m_GeneratorSuccess)[10].load(), 3);
  EXPECT_EQ((*stats.m_PGeneratorSuccess)[10].load(), 1);
}

// The lock has to be recursive: trying a plain mutex again from the thread that holds it is
// undefined behaviour.
TEST(VantorelDefinition, MappingLockMayBeTakenAgainByItsHolder) {
  VantorelDefinition def;
  std::scoped_lock outer(def.mappingLock);
  // A mapping that changes a bound re-enters the lock it already holds.
  EXPECT_TRUE(def.mappingLock.try_lock());
  // Each successful try_lock needs its own unlock. This one undoes the inner level, and the scoped
  // lock releases the outer one at the end of the test.
  def.mappingLock.unlock();
}

}  // namespace
}  // namespace vantorel
