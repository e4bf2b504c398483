// The text solution log: the version line, the three header lines, the data lines with their
// markers, the sampling-mode lines, the labels of unnamed elements, the order of the variable
// columns, concurrent writers, files that cannot be opened and the descriptor's lifetime.
#include "log/run/LogSolution.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "log/LogFiles.h"
#include "metamodel/CVantorelSamplingMetric.h"
#include "model/CVantorelBinaryVariable.h"
#include "model/CVantorelContinuousVariable.h"
#include "model/CVantorelDesignVariable.h"
#include "model/CVantorelDiscreteVariable.h"
#include "model/CVantorelDualRequirement.h"
#include "model/CVantorelEnumerationVariable.h"
#include "model/CVantorelIntegerVariable.h"
#include "model/CVantorelLEConstraint.h"
#include "model/CVantorelPermutationVariable.h"
#include "model/CVantorelUserControlledObjective.h"
#include "model/CVantorelUserControlledVariable.h"
#include "model/ModelTestSupport.h"
#include "model/OrVariable.h"
#include "search/CVantorelSearchParameters.h"
#include "search/VantorelDefinition.h"
#include "solution/EvaluatedSolutionManager.h"
#include "solution/Solution.h"
#include "support/ObjectiveFakes_support.h"

namespace vantorel {
namespace {

using test::readAll;

// Each test fills a definition with a model, makes a LogSolution on a real file from it, writes
// solutions and compares the text read back from disk while the log is still open. The common path
// is buildModel, then the log, then evaluated for a solution to write, then lines or readAll.
// evaluated reads the members that buildModel sets, so buildModel must run first. Tests that need
// other columns fill the shared definition themselves, and most of those use writeFirst. The first
// write puts out the three header lines before its data line, so data starts at index 4 of the
// lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline gives no extra entry after the final newline but keeps empty lines inside the text, so
  // the line counts and the empty second header line can be checked exactly.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An objective whose frontier holds every solution.
class FrontierObjective : public CVantorelUserControlledObjective {
 public:
  FrontierObjective() : CVantorelUserControlledObjective("cost", true) {}
  // The answer ignores the solution, so a test gets the P marker without having to build up a real
  // frontier.
  bool isOnPatternFrontier(const Solution&) const override { return true; }
};

// One objective, iteration limit 500, a requirement "r" (at least 0), one unnamed linear
// constraint a x + b n <= 100, a continuous x in [0, 10] and an integer n in [1, 5].
class LogSolutionTest : public test::LogFileTest {
 protected:
  // The factors a and b decide the value in the "Con 1" column: with 2.0 and 0.5, a solution with
  // x = 2.5 and n = 4 shows 5.0 + 2.0 = 7.0. Without an objective argument the model gets a plain
  // one named "cost".
  void buildModel(double a, double b, std::shared_ptr<CVantorelObjective> objective = nullptr) {
    def.numberOfIterations = 500;
    requirement = std::make_shared<CVantorelDualRequirement>();
    requirement->name = "r";
    // A requirement value of -1.0 is thus enough to make an evaluated solution infeasible.
    requirement->lowerBound = 0.0;
    requirement->hasUserVariables = true;
    def.addRequirement(requirement);
    // x is added before n, and the expected lines hold their columns in that order.
    x = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 10.0));
    n = test::addTo(def, std::make_shared<CVantorelIntegerVariable>("n", 1.0, 5.0));
    // The constraint is left without a name, so its column takes the counted label "Con 1".
    auto c = std::make_shared<CVantorelLEConstraint>(100.0);
    c->AddVariable(x, a);
    c->AddVariable(n, b);
    def.addConstraint(c);
    def.objective = objective ? objective : std::make_shared<CVantorelUserControlledObjective>("cost", true);
    def.queueEvaluated = std::make_shared<EvaluatedSolutionManager>(def);
  }

  // The objective and requirement values are set by hand rather than computed, so a test can pair
  // any of them with any variable values. The constraint value is not set here; it follows from x
  // and n.
  std::shared_ptr<Solution> evaluated(std::int32_t iteration, double objective, double r, double xv,
                                      double nv, bool rejected = false) {
    auto s = std::make_shared<Solution>(def);
    s->setVariableValue(x->id, xv);
    s->setVariableValue(n->id, nv);
    s->setObjectiveValue(*def.objective, objective);
    s->setRequirementValue(*requirement, r);
    s->iteration = iteration;
    s->isEvaluated = true;
    s->isUserRejected = rejected;
    // The hash is taken last, once the variable values are in place.
    s->calculateHashValue();
    return s;
  }

  std::string path() const { return (dir / "solutions.csv").string(); }
  // The file is read anew on each call, so a test sees what has reached the disk so far, even
  // between two writes.
  std::vector<std::string> lines() const { return linesOf(readAll(dir / "solutions.csv")); }

  // Writes the solution as evaluated under that iteration as the log's first line; the file's
  // lines: version, the three header lines and the data line.
  std::vector<std::string> writeFirst(LogSolution& log, Solution& s, std::int32_t iteration) {
    s.iteration = iteration;
    s.isEvaluated = true;
    log.write(s);
    auto l = lines();
    EXPECT_EQ(l.size(), 5U);
    // The size check above does not end the test, so the list is brought to five entries and the
    // callers can index up to l[4] even when the log wrote fewer lines.
    l.resize(5);
    return l;
  }

  // A fixture member, so it outlives the logs that the test bodies make from it as locals.
  VantorelDefinition def;
  std::shared_ptr<CVantorelDualRequirement> requirement;
  std::shared_ptr<CVantorelContinuousVariable> x;
  std::shared_ptr<CVantorelIntegerVariable> n;
};

// The constructor alone must bring the version line to disk. The header waits for the first
// solution, which headerPending records.
TEST_F(LogSolutionTest, VersionLineAtCreation) {
  buildModel(2.0, 0.5);
  LogSolution log(def, path());
  EXPECT_EQ(readAll(dir / "solutions.csv"), "#Version 10.1.0.0 \n");
  EXPECT_EQ(log.numObjectives, 1);
  EXPECT_TRUE(log.headerPending);
}

// Each line ends with a comma. The data line opens with an empty marker field and has an empty
// feasibility field, because the solution is neither marked nor infeasible. In the kind line the
// objective, the requirement and the constraint each leave one empty field, which puts the text
// for x under its name.
TEST_F(LogSolutionTest, FirstSolutionWritesTheHeaderAndItsLine) {
  buildModel(2.0, 0.5);
  LogSolution log(def, path());
  log.write(*evaluated(0, 12.5, 3.0, 2.5, 4.0));
  EXPECT_EQ(readAll(dir / "solutions.csv"),
            "#Version 10.1.0.0 \nIterations,500,\n#New best, Iteration, Feasible, Objective,r,Con 1,x,n,\n"
            "#, , ,,,,continuous (0.0 10.0), integer (1.0 5.0), \n,0,,12.5,3.0,7.0,2.5,4.0,\n");
  EXPECT_FALSE(log.headerPending);
}

// The constraint column is 2.5 * 3.0 + 1.0 * 2.0 = 9.5, within its limit of 100; the requirement
// value -1.0 lies below its bound of 0.
TEST_F(LogSolutionTest, RejectedInfeasibleSolution) {
  buildModel(2.5, 1.0);
  LogSolution log(def, path());
  log.write(*evaluated(7, 11.0, -1.0, 3.0, 2.0, true));
  ASSERT_EQ(lines().size(), 5U);
  EXPECT_EQ(lines()[4], "R,7,infeas,11.0,-1.0,9.5,3.0,2.0,");
}

// The star goes by the iteration number. The stored solution and the first one written are
// different objects with different values that share iteration 3; the second one written repeats
// the first one's values under iteration 4 and gets no star.
TEST_F(LogSolutionTest, TheStoresBestIsMarked) {
  buildModel(2.0, 0.5);
  def.queueEvaluated->addSolution(evaluated(3, 1.0, 3.0, 1.0, 1.0));
  LogSolution log(def, path());
  log.write(*evaluated(3, 12.5, 3.0, 2.5, 4.0));
  log.write(*evaluated(4, 12.5, 3.0, 2.5, 4.0));
  ASSERT_EQ(lines().size(), 6U);
  EXPECT_EQ(lines()[4], "*,3,,12.5,3.0,7.0,2.5,4.0,");
  EXPECT_EQ(lines()[5], ",4,,12.5,3.0,7.0,2.5,4.0,");
}

// The markers come in the order rejected, pattern frontier, best.
TEST_F(LogSolutionTest, MarkersInOrder) {
  buildModel(2.0, 0.5, std::make_shared<FrontierObjective>());
  def.queueEvaluated->addSolution(evaluated(3, 1.0, 3.0, 1.0, 1.0));
  LogSolution log(def, path());
  log.write(*evaluated(3, 12.5, 3.0, 2.5, 4.0, true));
  EXPECT_EQ(lines()[4], "RP*,3,infeas,12.5,3.0,7.0,2.5,4.0,");
}

// The value -1.0 breaks the requirement, yet the field stays empty, because infeasibility is
// reported only for a solution that has been evaluated.
TEST_F(LogSolutionTest, AnUnevaluatedSolutionHasAnEmptyFeasibilityField) {
  buildModel(2.0, 0.5);
  LogSolution log(def, path());
  auto s = evaluated(5, 12.5, -1.0, 2.5, 4.0);
  s->isEvaluated = false;
  log.write(*s);
  EXPECT_EQ(lines()[4], ",5,,12.5,-1.0,7.0,2.5,4.0,");
}

// The second line is left empty rather than dropped, so the column names stay on the third line
// whatever the limit.
TEST_F(LogSolutionTest, TheDefaultIterationLimitGivesAnEmptySecondLine) {
  buildModel(2.0, 0.5);
  def.numberOfIterations = VantorelDefinition::kDefaultNumberOfIterations;
  LogSolution log(def, path());
  log.write(*evaluated(0, 12.5, 3.0, 2.5, 4.0));
  ASSERT_GE(lines().size(), 3U);
  EXPECT_EQ(lines()[1], "");
  EXPECT_EQ(lines()[2], "#New best, Iteration, Feasible, Objective,r,Con 1,x,n,");
}

// Sampling mode has no marker or feasibility field: a line is the iteration, the metric's member
// objectives and the variables. The names and values come from the two members present at the
// write, while the kind line keeps the single objective field counted at creation. The large value
// 1.5e7 appears in exponent form as 1.5E7.
TEST_F(LogSolutionTest, SamplingModeLines) {
  def.searchParams->META_DEFAULT = CVantorelSearchParameters::kSamplingModeBit | 2;
  auto xs = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  LogSolution log(def, path());  // made before the objective is installed: one objective column
  auto metric = std::make_shared<CVantorelSamplingMetric>();
  auto f1 = std::make_shared<CVantorelUserControlledObjective>("f1", true);
  auto f2 = std::make_shared<CVantorelUserControlledObjective>("f2", true);
  metric->AddObjective(f1, f2, true, std::nullopt);
  def.objective = metric;
  Solution s(def);
  s.setVariableValue(xs->id, 0.5);
  s.setObjectiveValue(*f1, 0.25);
  s.setObjectiveValue(*f2, 1.5e7);
  s.iteration = 4;
  s.isEvaluated = true;
  log.write(s);
  EXPECT_EQ(readAll(dir / "solutions.csv"),
            "#Version 10.1.0.0 \n\nIteration,f1,f2,x,\n#, , ,,continuous (0.0 1.0), \n4,0.25,1.5E7,0.5,\n");
}

// The count of 3 is the multi-objective itself plus its two members, and the kind line leaves
// three empty fields for them. The member without a name is labelled Obj1.
TEST_F(LogSolutionTest, AMultiObjectiveKnownAtCreationReservesItsMembers) {
  auto multi = std::make_shared<test::PlainMultiObjective>();
  multi->objectives.push_back(std::make_shared<CVantorelUserControlledObjective>("a", true));
  multi->objectives.push_back(std::make_shared<CVantorelUserControlledObjective>("", true));
  def.objective = multi;
  auto xs = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("x", 0.0, 1.0));
  LogSolution log(def, path());
  EXPECT_EQ(log.numObjectives, 3);
  Solution s(def);
  s.setObjectiveValue(*multi, 9.0);
  s.setObjectiveValue(*multi->objectives[0], 1.0);
  s.setObjectiveValue(*multi->objectives[1], 2.0);
  s.setVariableValue(xs->id, 0.5);
  const auto l = writeFirst(log, s, 1);
  EXPECT_EQ(l[2], "#New best, Iteration, Feasible, Objective,a,Obj1,x,");
  EXPECT_EQ(l[3], "#, , ,,,,continuous (0.0 1.0), ");
  EXPECT_EQ(l[4], ",1,,9.0,1.0,2.0,0.5,");
}

// Only unnamed requirements advance the counter: the third one becomes "Req 2", because "mid" in
// between does not count.
TEST_F(LogSolutionTest, UnnamedRequirementsAreCountedApart) {
  for (const char* name : {"", "mid", ""}) {
    auto r = std::make_shared<CVantorelDualRequirement>();
    r->name = name;
    def.addRequirement(r);
  }
  def.objective = std::make_shared<CVantorelUserControlledObjective>("cost", true);
  LogSolution log(def, path());
  Solution s(def);
  const auto l = writeFirst(log, s, 0);
  EXPECT_EQ(l[2], "#New best, Iteration, Feasible, Objective,Req 1,mid,Req 2,");
  EXPECT_EQ(l[3], "#, , ,,,,,");
}

// Output variables come first in every line, or-selectors in none; every other kind has its
// kind text.
TEST_F(LogSolutionTest, VariableColumnsAndKinds) {
  auto c = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("c", 0.0, 2.0));
  auto u = test::addTo(def, std::make_shared<CVantorelUserControlledVariable>("u"));
  auto orSelector = test::addTo(def, std::make_shared<OrVariable>());
  orSelector->name = "or1";
  auto b = test::addTo(def, std::make_shared<CVantorelBinaryVariable>("b"));
  auto d = test::addTo(def, std::make_shared<CVantorelDiscreteVariable>("d", 0.0, 3.0, 0.5));
  auto g = test::addTo(def, std::make_shared<CVantorelDesignVariable>("g", 3));
  auto e =
      test::addTo(def, std::make_shared<CVantorelEnumerationVariable>("e", std::vector<double>{1.0, 4.0}));
  auto p = test::addTo(def, std::make_shared<CVantorelPermutationVariable>("p"));
  auto unnamedUser = test::addTo(def, std::make_shared<CVantorelUserControlledVariable>(""));
  auto unnamed = test::addTo(def, std::make_shared<CVantorelContinuousVariable>("", -1.0, 1.0));
  def.objective = std::make_shared<CVantorelUserControlledObjective>("cost", true);
  LogSolution log(def, path());
  Solution s(def);
  // Each value is its column's id, which makes several values invalid: the solution is infeasible.
  for (std::size_t i = 0; i < s.varValues.size(); ++i) s.varValues[i] = static_cast<double>(i);
  s.setObjectiveValue(*def.objective, 0.5);
  const auto l = writeFirst(log, s, 2);
  EXPECT_EQ(l[2], "#New best, Iteration, Feasible, Objective,u,User 1,c,b,d,g,e,p,Var 1,");
  EXPECT_EQ(l[3],
            "#, , ,,,,continuous (0.0 2.0), binary (0.0 1.0), discrete (0.0 3.0 0.5), "
            "design 1.0 3.0 1.0), enumeration,permutation,continuous (-1.0 1.0), ");
  EXPECT_EQ(l[4], ",2,infeas,0.5,1.0,8.0,0.0,3.0,4.0,5.0,6.0,7.0,9.0,");
}

// Eight writers of a thousand lines each: whole lines, the header once.
TEST_F(LogSolutionTest, ConcurrentWritersGiveWholeLinesAndOneHeader) {
  buildModel(2.0, 0.5);
  LogSolution log(def, path());
  constexpr int kThreads = 8;
  constexpr int kWrites = 1000;
  std::vector<std::shared_ptr<Solution>> solutions;
  for (int t = 0; t < kThreads; ++t) solutions.push_back(evaluated(100 + t, 12.5, 3.0, 2.5, 4.0));
  {
    // The threads join when this block ends, so the file is read only after the last write.
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      // t is captured by value because the loop goes on changing it while the threads run.
      writers.emplace_back([&, t] {
        for (int k = 0; k < kWrites; ++k) log.write(*solutions[static_cast<std::size_t>(t)]);
      });
    }
  }
  const auto l = lines();
  ASSERT_EQ(l.size(), 4U + kThreads * kWrites);
  EXPECT_EQ(l[1], "Iterations,500,");
  std::map<std::string, int> counts;
  for (std::size_t i = 4; i < l.size(); ++i) ++counts[l[i]];
  // Checked before the lookups below, since operator[] would add missing keys to the map.
  ASSERT_EQ(counts.size(), static_cast<std::size_t>(kThreads));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(counts["," + std::to_string(100 + t) + ",,12.5,3.0,7.0,2.5,4.0,"], kWrites);
}

// The three paths fail differently: a parent directory that does not exist, a directory in place
// of a file, and a FIFO. The descriptors are counted while the log is still alive, so a descriptor
// it kept would show.
TEST_F(LogSolutionTest, AFileThatCannotBeOpenedHasNoEffect) {
  buildModel(2.0, 0.5);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const auto& bad : {dir / "missing" / "solutions.csv", dir, dir / "pipe"}) {
    SCOPED_TRACE(bad.string());
    const std::size_t before = test::openDescriptorCount();
    LogSolution log(def, bad.string());
    log.write(*evaluated(0, 12.5, 3.0, 2.5, 4.0));
    EXPECT_EQ(test::openDescriptorCount(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
}

// The definition holds the only reference to its log, so assigning another log or destroying the
// definition must close the file. During the replacement the new log is opened before the old one
// goes, so the count is taken after the assignment.
TEST_F(LogSolutionTest, NoDescriptorLeftAfterReplacingOrDestroyingTheDefinition) {
  const std::size_t before = test::openDescriptorCount();
  auto owner = std::make_unique<VantorelDefinition>();
  owner->logSolution = std::make_shared<LogSolution>(*owner, path());
  EXPECT_EQ(test::openDescriptorCount(), before + 1);
  owner->logSolution = std::make_shared<LogSolution>(*owner, (dir / "second.csv").string());
  EXPECT_EQ(test::openDescriptorCount(), before + 1);
  owner.reset();
  EXPECT_EQ(test::openDescriptorCount(), before);
  EXPECT_EQ(readAll(dir / "solutions.csv"), "#Version 10.1.0.0 \n");
}

}  // namespace
}  // namespace vantorel
