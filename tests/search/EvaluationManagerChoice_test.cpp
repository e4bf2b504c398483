// The definition's choice of its evaluation manager: the heat-map managers in the sampling
// mode whatever the source, the serial replications manager for a run with replications that
// runs them serially, the base manager otherwise; and set-up passing the source by whether
// the run uses replications.
#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <typeinfo>

#include "search/CVantorelSearchParameters.h"
#include "search/Optimization.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluationHeatmapManager.h"
#include "solution/EvaluationReplicationsManager.h"
#include "solution/EvaluationSerialHeatmapManager.h"
#include "solution/EvaluationSerialReplicationsManager.h"
#include "solution/ReplicationSettings.h"
#include "support/Driver_support.h"

namespace vantorel {
namespace {

using Source = Optimization::SolutionSource;

// std::type_index wraps a type_info so that it can be copied into the case tables and compared
// with ==.
const std::type_index kBase = typeid(EvaluationReplicationsManager);
const std::type_index kSerial = typeid(EvaluationSerialReplicationsManager);
const std::type_index kHeatmap = typeid(EvaluationHeatmapManager);
const std::type_index kSerialHeatmap = typeid(EvaluationSerialHeatmapManager);

TEST(EvaluationManagerChoice, SamplingModeHeatmapElseSerialOnlyWithReplications) {
  struct Case {
    bool sampling;
    bool serial;
    Source source;
    std::type_index expected;
  };
  const Case cases[] = {
      {false, false, Source::NEWSOLUTION, kBase},
      {false, true, Source::NEWSOLUTION, kBase},
      {false, false, Source::NEWSOLUTIONWITHREPL, kBase},
      {false, true, Source::NEWSOLUTIONWITHREPL, kSerial},
      {false, true, Source::ADDITIONALREPL, kBase},
      {true, false, Source::NEWSOLUTION, kHeatmap},
      {true, false, Source::NEWSOLUTIONWITHREPL, kHeatmap},
      {true, false, Source::ADDITIONALREPL, kHeatmap},
      {true, true, Source::NEWSOLUTION, kSerialHeatmap},
      {true, true, Source::NEWSOLUTIONWITHREPL, kSerialHeatmap},
      {true, true, Source::ADDITIONALREPL, kSerialHeatmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sampling << c.serial << static_cast<int>(c.source));
    VantorelDefinition def;
    // Stays true in every case, so the differences between rows come from the source argument, the
    // serial flag and the mode. With serial on and no sampling, NEWSOLUTION still expects the base
    // manager.
    def.useReplications = true;
    // Minimum 2, maximum 4 and batch 3 are all different, so a setting passed to the wrong field
    // would show in the checks below.
    def.replicationSettings->minimumReplications = 2;
    def.replicationSettings->maximumReplications = 4;
    def.replicationSettings->replicationBatchSize = 3;
    // The | binds tighter than the conditional, so sampling cases get the mode bit together with 2
    // and the others get plain 0.
    def.searchParams->META_DEFAULT = c.sampling ? CVantorelSearchParameters::kSamplingModeBit | 2 : 0;
    def.runSerialReplications = c.serial;
    def.initEvaluationManager(c.source);
    ASSERT_NE(def.evaluationManager, nullptr);
    // typeid on a reference to a polymorphic class yields the type of the object itself, so the
    // exact class is compared. A derived manager would not pass for its base.
    const EvaluationReplicationsManager& manager = *def.evaluationManager;
    EXPECT_EQ(std::type_index(typeid(manager)), c.expected);
    EXPECT_EQ(manager.minReps, 2);
    EXPECT_EQ(manager.maxReps, 4);
    // The batch size of the settings reaches the serial forms.
    if (const auto* serial = dynamic_cast<const EvaluationSerialReplicationsManager*>(&manager)) {
      EXPECT_EQ(serial->replicationBatchSize, 3);
    }
    // The cast gives null for managers of other types, so these checks run only in the cases that
    // choose the serial heat-map form. There the maximum of 4 must also arrive as heatmapMaxReps.
    if (const auto* serial = dynamic_cast<const EvaluationSerialHeatmapManager*>(&manager)) {
      EXPECT_EQ(serial->replicationBatchSize, 3);
      EXPECT_EQ(serial->heatmapMaxReps, 4);
    }
  }
}

TEST(EvaluationManagerChoice, SetUpPassesTheSourceByTheUseOfReplications) {
  struct Case {
    bool useReplications;
    bool serial;
    std::type_index expected;
  };
  // The first row asks for serial running without replications and still expects the base manager.
  // Serial running takes effect only together with replications.
  const Case cases[] = {{false, true, kBase}, {true, false, kBase}, {true, true, kSerial}};
  for (const Case& c : cases) {
    // Declared before opt, which is given a pointer to it, so it is destroyed after opt.
    test::SphereEvaluator evaluator;
    Optimization opt(&evaluator);
    test::addBoundsOnlyModel(opt, 2);
    VantorelDefinition& def = *opt.vantorelDef;
    def.useReplications = c.useReplications;
    def.replicationSettings->minimumReplications = 3;
    def.replicationSettings->maximumReplications = 3;
    def.runSerialReplications = c.serial;
    // The flags and settings above have to be in place before this call, because it makes the
    // evaluation manager from them.
    opt.initializeOptimize();
    ASSERT_NE(def.evaluationManager, nullptr);
    EXPECT_EQ(std::type_index(typeid(*def.evaluationManager)), c.expected);
  }
}

}  // namespace
}  // namespace vantorel
