// The XML setup log: opening lines, the settings element and its conditions, suggested
// solutions, the file of a caller-driven run, the run markers and the closing lines.
#include "log/run/LogSetup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "log/LogFiles.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/ReplicationSettings.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

using test::readAll;

// The constructor alone writes these lines, so every expected file text below starts with them.
// The blank after the version number is part of the compared text.
const std::string kOpening = "<VantorelProblem>\n<Version>10.1.0.0 </Version>\n<ProblemSetup>\n";
// The element for a definition whose settings nobody changed; no replication, time, parallel,
// auto-stop or precision line appears in it.
const std::string kDefaultSettings =
    "<OptimizationSettings>\n<MaximumIterations>250000</MaximumIterations>\n"
    "<HandleNonLinear>true</HandleNonLinear>\n</OptimizationSettings>\n";
// The lines that endLogging adds. The opening PostOptimization tag is not among them, because
// endSetupLogging writes that one.
const std::string kClosing = "</PostOptimization>\n</VantorelProblem>\n";

// Each test gets a definition with default settings and a folder of its own, so the changes one
// test makes to def or to setup.xml do not reach another.
class LogSetupTest : public test::LogFileTest {
 protected:
  std::string path() const { return (dir / "setup.xml").string(); }
  // Tests call this while the log is still alive, so they rely on each logging call having passed
  // its text on to the file and not holding it in a buffer.
  std::string file() const { return readAll(dir / "setup.xml"); }
  VantorelDefinition def;
};

TEST_F(LogSetupTest, OpeningLinesEmptyAnExistingFile) {
  { std::ofstream(path()) << "an earlier run's log\n"; }
  // The stream above is closed by its own block first, so the old text is on disk when the log
  // opens the file and must be gone afterwards.
  LogSetup log(def, path());
  EXPECT_EQ(file(), kOpening);
}

TEST_F(LogSetupTest, DefaultSettingsWriteFourLines) {
  LogSetup log(def, path());
  EXPECT_EQ(log.optimizationSettingsText(), kDefaultSettings);
}

// Each case changes the defaults and gives the lines that then stand between the
// MaximumIterations line and the HandleNonLinear line (or, for the precisions, after it).
struct SettingsCase {
  const char* name;
  // Applied to a fresh default definition before the log is built, so a case names only what
  // differs from the defaults.
  std::function<void(VantorelDefinition&)> change;
  // The whole settings element without the opening lines, which the test puts in front.
  std::string expected;
};

// The iteration limit and the HandleNonLinear line are fixed here, so cases that change either of
// them spell out the full text instead. A part that is passed in has to end with its own newline.
std::string settingsAround(const std::string& beforeHandle, const std::string& afterHandle) {
  return "<OptimizationSettings>\n<MaximumIterations>250000</MaximumIterations>\n" + beforeHandle +
         "<HandleNonLinear>true</HandleNonLinear>\n" + afterHandle + "</OptimizationSettings>\n";
}

// Several cases stand on either side of a limit: a time of 0 writes no line and 1 does, one
// parallel evaluator writes nothing and two write both parallel lines. The precision cases also
// fix the number format, such as 1.0E-6 for 1e-6.
const std::vector<SettingsCase> kSettingsCases = {
    {"ReplicationsWithoutSerial",
     [](VantorelDefinition& d) {
       // The numbers 3, 9 and 2 differ from each other and from the defaults 2, -1 and 1 seen in
       // the next case, so a mixed-up or ignored field would show.
       d.useReplications = true;
       d.replicationSettings->minimumReplications = 3;
       d.replicationSettings->maximumReplications = 9;
       d.replicationSettings->replicationBatchSize = 2;
     },
     settingsAround("<ReplicationSettings>\n<MinimumReplications>3</MinimumReplications>\n"
                    "<MaximumReplications>9</MaximumReplications>\n"
                    "<RunSerialReplications>false</RunSerialReplications>\n"
                    "<ReplicationBatchSize>2</ReplicationBatchSize>\n</ReplicationSettings>\n",
                    "")},
    {"SerialReplications",
     [](VantorelDefinition& d) {
       // The replication settings are left alone, so this case also pins their defaults: minimum
       // 2, maximum -1, batch size 1.
       d.useReplications = true;
       d.runSerialReplications = true;
     },
     settingsAround("<ReplicationSettings>\n<MinimumReplications>2</MinimumReplications>\n"
                    "<MaximumReplications>-1</MaximumReplications>\n"
                    "<RunSerialReplications>true</RunSerialReplications>\n"
                    "<ReplicationBatchSize>1</ReplicationBatchSize>\n</ReplicationSettings>\n",
                    "")},
    {"MaximumTimeZero", [](VantorelDefinition& d) { d.numberOfSeconds = 0; }, settingsAround("", "")},
    {"MaximumTimeOne", [](VantorelDefinition& d) { d.numberOfSeconds = 1; },
     "<OptimizationSettings>\n<MaximumIterations>250000</MaximumIterations>\n<MaximumTime>1</MaximumTime>\n"
     "<HandleNonLinear>true</HandleNonLinear>\n</OptimizationSettings>\n"},
    {"OneParallelEvaluator",
     [](VantorelDefinition& d) {
       // The repeatable flag is set but must not be written, since it appears only together with a
       // count of more than one evaluator.
       d.numParallelEvaluators = 1;
       d.runRepeatableParallel = true;
     },
     settingsAround("", "")},
    {"TwoRepeatableParallelEvaluators",
     [](VantorelDefinition& d) {
       d.numParallelEvaluators = 2;
       d.runRepeatableParallel = true;
     },
     settingsAround(
         "<ParallelEvaluators>2</ParallelEvaluators>\n<RepeatableParallel>true</RepeatableParallel>\n", "")},
    {"AutoStop",
     [](VantorelDefinition& d) {
       // Only the percentage is set here; the 2 cycles and the 500 solutions in the expected text
       // are defaults.
       d.searchParams->bAUTOSTOPCYCLES = true;
       d.searchParams->bAUTOSTOPPERCENTIMPROVE = true;
       d.searchParams->AUTOSTOPPERCENTIMPROVE = 0.05;
     },
     settingsAround("<AutoStopCyclesOn>true</AutoStopCyclesOn>\n<AutoStopCycles>2</AutoStopCycles>\n"
                    "<AutoStopPercentImproveOn>true</AutoStopPercentImproveOn>\n"
                    "<NumberSolutions>500</NumberSolutions>\n<PercentImprove>0.05</PercentImprove>\n",
                    "")},
    {"FlagsThatAreWrittenOnlyWhenTrue",
     [](VantorelDefinition& d) {
       d.isUserControlledStop = true;
       d.stopOnSuccessfulLP = true;
       d.useInfeasibilityIndex = true;
       d.isUserControlledVariableConstraint = true;
       // Turning this off removes the HandleNonLinear line altogether, unlike
       // RunSerialReplications, which is written as false.
       d.searchParams->bHANDLE_NONLINEAR = false;
     },
     "<OptimizationSettings>\n<MaximumIterations>250000</MaximumIterations>\n"
     "<UserControlledStop>true</UserControlledStop>\n<StopOnSuccessfulLP>true</StopOnSuccessfulLP>\n"
     "<UseInfeasibilityIndex>true</UseInfeasibilityIndex>\n"
     "<UserControlledVariableConstraint>true</UserControlledVariableConstraint>\n</OptimizationSettings>\n"},
    {"EndingVariablePrecision",
     [](VantorelDefinition& d) { d.searchParams->ENDING_VARIABLE_PRECISION = 1e-6; },
     settingsAround("", "<EndingVariablePrecision>1.0E-6</EndingVariablePrecision>\n")},
    {"ObjectivePrecision", [](VantorelDefinition& d) { d.searchParams->STARTING_OBJECTIVE_PRECISION = 0.01; },
     settingsAround("", "<ObjectivePrecision>0.01</ObjectivePrecision>\n")},
    {"NaNPrecision",
     [](VantorelDefinition& d) {
       // NaN is unequal to every number, the default included, and it must come out as a line of
       // its own with the text NaN.
       d.searchParams->STARTING_VARIABLE_PRECISION = std::numeric_limits<double>::quiet_NaN();
     },
     settingsAround("", "<StartingVariablePrecision>NaN</StartingVariablePrecision>\n")},
    {"IterationLimit", [](VantorelDefinition& d) { d.numberOfIterations = 12; },
     "<OptimizationSettings>\n<MaximumIterations>12</MaximumIterations>\n"
     "<HandleNonLinear>true</HandleNonLinear>\n</OptimizationSettings>\n"},
};

// WithParamInterface is used rather than TestWithParam because LogFileTest already derives from
// testing::Test, and a second Test base would make the class ambiguous.
class LogSetupSettings : public test::LogFileTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(LogSetupSettings, Lines) {
  VantorelDefinition def;
  GetParam().change(def);
  LogSetup log(def, (dir / "setup.xml").string());
  log.optimizationSettings();
  EXPECT_EQ(readAll(dir / "setup.xml"), kOpening + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, LogSetupSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogSetupTest, SuggestedSolutionSkipsTheOutputVariables) {
  auto x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto u = test::addTo(def, std::make_shared<CVantorelUserControlledVariable>("u"));
  auto y = test::addTo(def, std::make_shared<CVantorelIntegerVariable>("y", 0.0, 5.0));
  // The id 2 shows that u took id 1, so the jump from 0 to 2 in the expected text is the skipped
  // variable and not a renumbering.
  ASSERT_EQ(y->id, 2);
  Solution s(def);
  s.setVariableValue(0, 1.5);
  // The output variable does have a value; it is left out because of its kind, not because it is
  // unset.
  s.setVariableValue(1, 0.0);
  s.setVariableValue(2, 3.0);
  LogSetup log(def, path());
  // The solution's iteration was never set and is written as -1. The integer variable's value is
  // written as 3.0, in the same form as a continuous one.
  log.LogSuggestedSolution(s);
  EXPECT_EQ(file(), kOpening +
                        "<SuggestedSolution>\n<Iteration>-1</Iteration>\n<VariableID>0</VariableID>\n"
                        "<SuggestedValue>1.5</SuggestedValue>\n<VariableID>2</VariableID>\n"
                        "<SuggestedValue>3.0</SuggestedValue>\n</SuggestedSolution>\n");
}

// A caller-driven run writes the problem at initialisation and the closing lines at
// deletion, nothing else: no start marker, no post-optimisation start tag.
TEST_F(LogSetupTest, CallerDrivenFile) {
  auto x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto n = test::addTo(def, std::make_shared<CVantorelIntegerVariable>("n", 1.0, 5.0));
  auto c = std::make_shared<CVantorelLEConstraint>(8.0);
  c->AddVariable(x, 1.0);
  c->AddVariable(n, 2.0);
  def.addConstraint(c);
  auto cost = std::make_shared<CVantorelUserControlledObjective>("cost", true);
  def.objective = cost;
  LogSetup log(def, path());
  log.LogProblem();
  log.endLogging();
  // The blocks come from the elements' own toXML, so this checks their order and that nothing
  // stands between them: variables by id, the constraint, the objective, then the settings.
  const std::string expected =
      kOpening + x->toXML() + n->toXML() + c->toXML() + cost->toXML() + kDefaultSettings + kClosing;
  EXPECT_EQ(file(), expected);
  // The fragments are the elements' own, so the file holds the blocks they write.
  EXPECT_NE(file().find("<DecisionVariable>\n"), std::string::npos);
  // rfind with position 0 matches only at the very start of the text. These two checks matter
  // because the comparison above would also hold if toXML returned an empty string.
  EXPECT_EQ(cost->toXML().rfind("<Objective>", 0), 0U);
}

TEST_F(LogSetupTest, SuggestedSolutionsFollowTheObjectiveAndPrecedeTheSettings) {
  auto x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
  auto s = std::make_shared<Solution>(def);
  s->setVariableValue(0, 2.0);
  s->iteration = 4;
  // LogProblem takes the solution from this list, so the test never calls LogSuggestedSolution
  // itself. With no objective set, the suggestion comes straight after the block of x.
  def.suggestedSolutions.push_back(s);
  LogSetup log(def, path());
  log.LogProblem();
  EXPECT_EQ(file(), kOpening + x->toXML() +
                        "<SuggestedSolution>\n<Iteration>4</Iteration>\n<VariableID>0</VariableID>\n"
                        "<SuggestedValue>2.0</SuggestedValue>\n</SuggestedSolution>\n" +
                        kDefaultSettings);
}

// A self-driven run: the problem, the start marker, a stop, the post-optimisation tag once,
// the closing lines; after them the log writes nothing.
TEST_F(LogSetupTest, SelfDrivenRunMarkers) {
  LogSetup log(def, path());
  log.LogProblem();
  // This call closes the ProblemSetup element that the opening lines began and adds the start
  // marker.
  log.LogOptimizationStart();
  def.stopSolutionGeneration = true;
  log.stopSolutionGeneration();
  log.endSetupLogging();
  // The repeated call must add nothing, as the expected text holds the opening PostOptimization
  // tag once.
  log.endSetupLogging();
  log.endLogging();
  const std::string expected = kOpening + kDefaultSettings + "</ProblemSetup>\n<!--OptimizationStarted-->\n" +
                               "<StopOptimization>\n<StopSolutionGeneration>true</StopSolutionGeneration>\n"
                               "</StopOptimization>\n<PostOptimization>\n" +
                               kClosing;
  EXPECT_EQ(file(), expected);
  EXPECT_TRUE(log.hasPostOptTag);
  // endLogging gives up the writer, and the calls that follow have to cope with it being null.
  EXPECT_EQ(log.writer, nullptr);
  // Every logging call of the run is made once more; the file must still equal the text compared
  // before.
  log.LogProblem();
  log.LogOptimizationStart();
  log.stopSolutionGeneration();
  log.endSetupLogging();
  log.endLogging();
  EXPECT_EQ(file(), expected);
}

TEST_F(LogSetupTest, EndSetupLoggingTwiceWritesOneTag) {
  LogSetup log(def, path());
  log.endSetupLogging();
  log.endSetupLogging();
  // The closing ProblemSetup tag is missing here because LogOptimizationStart writes it, and this
  // test does not call that.
  EXPECT_EQ(file(), kOpening + "<PostOptimization>\n");
}

TEST_F(LogSetupTest, AFileThatCannotBeOpenedHasNoEffect) {
  // Opening a pipe for writing normally blocks until a reader appears, and there is none here, so
  // a log that opened it in the plain way would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Three ways to fail: a parent folder that does not exist, a path that is a folder, and a path
  // that is a pipe. The logging calls must pass without effect on each.
  for (const auto& bad : {dir / "missing" / "setup.xml", dir, dir / "pipe"}) {
    SCOPED_TRACE(bad.string());
    const std::size_t before = test::openDescriptorCount();
    LogSetup log(def, bad.string());
    log.LogProblem();
    log.endSetupLogging();
    log.endLogging();
    // The log is still alive at this point, so a descriptor kept after the failed opening would be
    // counted and not hidden by the destructor.
    EXPECT_EQ(test::openDescriptorCount(), before);
  }
  // The paths must be left as they were: no parent folder created, and no regular file put in
  // place of the pipe.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(LogSetupTest, NoDescriptorIsLeftWhenTheLogIsReplacedOrDestroyed) {
  const std::size_t before = test::openDescriptorCount();
  auto log = std::make_unique<LogSetup>(def, path());
  EXPECT_EQ(test::openDescriptorCount(), before + 1);
  // The second log is built before the assignment destroys the first, so two files are open for a
  // moment; afterwards only the second may remain.
  log = std::make_unique<LogSetup>(def, (dir / "second.xml").string());
  EXPECT_EQ(test::openDescriptorCount(), before + 1);
  log.reset();
  EXPECT_EQ(test::openDescriptorCount(), before);
  // Destroying a log only closes its file. The closing lines come from endLogging alone, so the
  // first file still holds just the opening lines.
  EXPECT_EQ(file(), kOpening);
}

}  // namespace
}  // namespace vantorel
