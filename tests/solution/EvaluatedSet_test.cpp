// The factory's evaluated set: ordered insertion, the index by iteration, positional reads,
// the copy of the list and the re-sort.
#include "solution/EvaluatedSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "support/SolutionList_support.h"

namespace vantorel {
namespace {

using Solutions = std::vector<std::shared_ptr<Solution>>;

class EvaluatedSetTest : public ::testing::Test {
 protected:
  std::shared_ptr<Solution> evaluated(double objective, std::int32_t iteration) {
    auto s = model.solution(1.0, iteration);
    s->setObjectiveValue(*model.cost, objective);
    s->isEvaluated = true;
    return s;
  }

  test::SolutionListModel model;
  EvaluatedSet set;
};

TEST_F(EvaluatedSetTest, InsertionKeepsTheSolutionOrder) {
  auto a = evaluated(3.0, 1), b = evaluated(1.0, 2), c = evaluated(2.0, 3), d = evaluated(2.0, 0),
       e = evaluated(9.0, 4);
  EXPECT_FALSE(set.isFirst(*a));
  set.addSolution(a);
  EXPECT_TRUE(set.isFirst(*a));
  for (const auto& s : {b, c, d, e}) set.addSolution(s);
  EXPECT_TRUE(set.isFirst(*b));
  for (const auto& s : {a, c, d, e}) EXPECT_FALSE(set.isFirst(*s));
  EXPECT_EQ(set.getAllSolutions(), (Solutions{b, d, c, a, e}));
  EXPECT_EQ(set.size(), 5);
  EXPECT_EQ(set.getSolutionAt(0), b);
  EXPECT_EQ(set.getSolutionAt(4), e);
  EXPECT_EQ(set.getSolutionAt(5), nullptr);
  EXPECT_EQ(set.getSolutionAt(-1), nullptr);
  EXPECT_EQ(set.getSolutionAtIteration(3), c);
  EXPECT_EQ(set.getSolutionAtIteration(8), nullptr);
}

TEST_F(EvaluatedSetTest, OfTwoEqualSolutionsTheLaterGoesInFront) {
  auto first = evaluated(2.0, 5), second = evaluated(2.0, 5);
  set.addSolution(evaluated(1.0, 1));
  set.addSolution(first);
  set.addSolution(second);
  set.addSolution(evaluated(3.0, 7));
  EXPECT_EQ(set.getSolutionAt(1), second);
  EXPECT_EQ(set.getSolutionAt(2), first);
}

TEST_F(EvaluatedSetTest, OfTwoWithOneIterationOnlyTheLaterIsIndexed) {
  auto earlier = evaluated(4.0, 6), later = evaluated(1.0, 6);
  set.addSolution(earlier);
  set.addSolution(later);
  EXPECT_EQ(set.getAllSolutions(), (Solutions{later, earlier}));
  EXPECT_EQ(set.getSolutionAtIteration(6), later);
}

TEST_F(EvaluatedSetTest, IndexByIterationTakesTheIterationsInAnyOrder) {
  auto five = evaluated(1.0, 5), two = evaluated(2.0, 2), nine = evaluated(3.0, 9),
       twoAgain = evaluated(4.0, 2), seven = evaluated(5.0, 7), zero = evaluated(6.0, 0);
  for (const auto& s : {five, two, nine, twoAgain, seven, zero}) set.addSolution(s);
  EXPECT_EQ(set.size(), 6);
  const std::pair<std::int32_t, std::shared_ptr<Solution>> expected[] = {
      {0, zero},     {2, twoAgain}, {5, five},    {7, seven},   {9, nine},
      {-1, nullptr}, {1, nullptr},  {3, nullptr}, {8, nullptr}, {10, nullptr}};
  for (const auto& [iteration, solution] : expected)
    EXPECT_EQ(set.getSolutionAtIteration(iteration), solution) << iteration;
}

TEST_F(EvaluatedSetTest, CopyOfTheListStaysAsTakenAndSortFollowsNewValues) {
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2);
  set.addSolution(a);
  set.addSolution(b);
  const Solutions view = set.getAllSolutions();
  a->setObjectiveValue(*model.cost, 5.0);
  set.addSolution(evaluated(3.0, 3));
  EXPECT_EQ(view, (Solutions{a, b}));
  set.sort();
  EXPECT_EQ(set.getSolutionAt(0), b);
  EXPECT_EQ(set.getSolutionAt(2), a);
}

TEST_F(EvaluatedSetTest, InsertionsAfterASortFindTheirPlaceInTheNewOrder) {
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2), c = evaluated(3.0, 3);
  for (const auto& s : {a, b, c}) set.addSolution(s);
  a->setObjectiveValue(*model.cost, 2.5);
  set.sort();  // b, a, c
  auto d = evaluated(2.2, 4), e = evaluated(0.5, 5), f = evaluated(9.0, 6);
  for (const auto& s : {d, e, f}) set.addSolution(s);
  const Solutions expected{e, b, d, a, c, f};
  EXPECT_EQ(set.getAllSolutions(), expected);
  Solutions visited;
  set.forEachSolution([&](const std::shared_ptr<Solution>& s) { visited.push_back(s); });
  EXPECT_EQ(visited, expected);
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(set.getSolutionAt(i), expected[static_cast<std::size_t>(i)]);
  EXPECT_EQ(set.getSolutionAtIteration(1), a);
}

TEST_F(EvaluatedSetTest, InsertionReadsTheStoredSolutionsBoundsAsTheyAreNow) {
  // Each stored side is tested against the bounds at the time of the insertion: a stored
  // solution whose value the narrowed bounds exclude compares as infeasible.
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2), c = evaluated(3.0, 3);
  a->setVariableValue(0, 9.0);
  for (const auto& s : {a, b, c}) set.addSolution(s);
  model.x->upperBound = 5.0;
  auto d = evaluated(1.5, 4);
  set.addSolution(d);
  EXPECT_EQ(set.getAllSolutions(), (Solutions{d, a, b, c}));
}

// The place the search of addSolution finds for the probe when every stored side is tested
// afresh (by compareTo): what the insertion must answer whatever it keeps between insertions.
std::size_t freshPlace(const Solutions& list, Solution& probe) {
  std::int64_t lo = 0;
  std::int64_t hi = static_cast<std::int64_t>(list.size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    const std::int32_t c = list[static_cast<std::size_t>(mid)]->compareTo(probe);
    if (c == 0) return static_cast<std::size_t>(mid);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<std::size_t>(lo);
}

TEST_F(EvaluatedSetTest, InsertionAfterAWriteLandsWhereAFreshTestPutsIt) {
  // Each write changes the middle solution's answer after it was filed (and its order key
  // read); the probe's place differs between the answer before the write and the one after, so
  // a key kept across a write that goes uncounted puts the probe elsewhere.
  struct Case {
    const char* write;
    double probeObjective;
    std::int32_t probeIteration;
    std::function<void(test::SolutionListModel&, Solution&)> apply;
    // The model folds replications, its objective being a single objective (set before filing).
    bool replications = false;
  };
  auto other = std::make_shared<CVantorelUserControlledObjective>("other", true);
  const Case cases[] = {
      {"objective value", 2.5, 9, [](auto& m, Solution& s) { s.setObjectiveValue(*m.cost, 9.0); }},
      {"upper bound", 2.5, 9, [](auto& m, Solution&) { m.x->upperBound = 1.5; }},
      {"decision value", 2.5, 9, [](auto&, Solution& s) { s.setVariableValue(0, 11.0); }},
      {"not evaluated", 2.5, 9, [](auto&, Solution& s) { s.isEvaluated = false; }},
      {"rejected", 2.5, 9, [](auto&, Solution& s) { s.isUserRejected = true; }},
      {"rejected before evaluation", 2.5, 9,
       [](auto&, Solution& s) {
         s.isEvaluated = false;
         s.rejectSolution();
         s.isUserRejected = false;
         s.isEvaluated = true;
       }},
      {"iteration", 2.0, 5, [](auto&, Solution& s) { s.iteration = 8; }},
      {"direction", 2.5, 9, [](auto& m, Solution&) { m.cost->isMinimize = false; }},
      {"objective replaced", 2.5, 9, [&](auto& m, Solution&) { m.def.objective = other; }},
      {"outputs made again", 0.5, 9, [](auto&, Solution& s) { s.allocateOutputs(); }},
      {"values copied in", 1.5, 9,
       [](auto& m, Solution& s) {
         Solution source(m.def);
         source.setVariableValue(0, 1.0);
         source.setObjectiveValue(*m.cost, 0.5);
         s.copyValuesFrom(source);
       }},
      {"replication folded in", 2.5, 9,
       [](auto& m, Solution& s) {
         Solution replication(m.def);
         replication.setObjectiveValue(*m.cost, 9.0);
         replication.replicationId = 2;
         s.aggregrateReplicationSolutions(replication);
       },
       true},
  };
  for (const Case& write : cases) {
    SCOPED_TRACE(write.write);
    test::SolutionListModel m;
    if (write.replications) {
      m.def.useReplications = true;
      m.def.singleObjs.push_back(m.cost);
    }
    EvaluatedSet filed;
    const auto make = [&m](double objective, std::int32_t iteration) {
      auto s = m.solution(1.0, iteration);
      s->setObjectiveValue(*m.cost, objective);
      s->isEvaluated = true;
      return s;
    };
    auto a = make(1.0, 1), b = make(2.0, 2), c = make(3.0, 3);
    b->setVariableValue(0, 2.0);
    for (const auto& s : {a, b, c}) filed.addSolution(s);
    // One insertion after the filing, so that whatever the set keeps was read before the write.
    filed.addSolution(make(8.0, 4));
    write.apply(m, *b);
    auto probe = make(write.probeObjective, write.probeIteration);
    Solutions expected = filed.getAllSolutions();
    const std::size_t place = freshPlace(expected, *probe);
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), probe);
    filed.addSolution(probe);
    EXPECT_EQ(filed.getAllSolutions(), expected) << "fresh place " << place;
  }
}

TEST_F(EvaluatedSetTest, WalkBetweenPositionsStopsAtTheEndOfTheList) {
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2), c = evaluated(3.0, 3);
  for (const auto& s : {c, a, b}) set.addSolution(s);
  struct Case {
    std::size_t first, last;
    Solutions visited;
  };
  const Case cases[] = {{0, 3, {a, b, c}}, {1, 2, {b}}, {2, 9, {c}}, {3, 5, {}}, {2, 1, {}}};
  for (const Case& range : cases) {
    SCOPED_TRACE(testing::Message() << range.first << ".." << range.last);
    Solutions visited;
    set.forEachSolutionBetween(range.first, range.last,
                               [&](const std::shared_ptr<Solution>& s) { visited.push_back(s); });
    EXPECT_EQ(visited, range.visited);
  }
}

// The walk with values, as (solution, its value of x read through the pointer given).
std::vector<std::pair<std::shared_ptr<Solution>, double>> walkWithValues(const EvaluatedSet& set) {
  std::vector<std::pair<std::shared_ptr<Solution>, double>> seen;
  set.forEachSolutionWithValues(
      [&](const std::shared_ptr<Solution>& s, const double* values) { seen.emplace_back(s, values[0]); });
  return seen;
}

TEST_F(EvaluatedSetTest, WalkWithValuesGivesEachSolutionsValuesInListOrder) {
  // Rows follow the store through insertions in the middle and a re-sort.
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2), c = evaluated(3.0, 3);
  a->setVariableValue(0, 4.0);
  b->setVariableValue(0, 5.0);
  c->setVariableValue(0, 6.0);
  for (const auto& s : {c, a, b}) set.addSolution(s);
  a->setObjectiveValue(*model.cost, 2.5);
  set.sort();  // b, a, c
  auto d = evaluated(2.2, 4), e = evaluated(0.5, 5);
  d->setVariableValue(0, 7.0);
  e->setVariableValue(0, 8.0);
  set.addSolution(d);
  set.addSolution(e);
  using Seen = std::vector<std::pair<std::shared_ptr<Solution>, double>>;
  EXPECT_EQ(walkWithValues(set), (Seen{{e, 8.0}, {b, 5.0}, {d, 7.0}, {a, 4.0}, {c, 6.0}}));
}

TEST_F(EvaluatedSetTest, WalkWithValuesSeesAWriteIntoAStoredSolution) {
  // A client may write a stored solution's value (through its handle): the walk reads the
  // value written, also after a write before a sort and one after it.
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2);
  set.addSolution(a);
  set.addSolution(b);
  const auto writesBefore = Solution::copiedDecisionWrites.load();
  b->setVariableValue(0, 9.5);
  EXPECT_EQ(Solution::copiedDecisionWrites.load(), writesBefore + 1);
  using Seen = std::vector<std::pair<std::shared_ptr<Solution>, double>>;
  EXPECT_EQ(walkWithValues(set), (Seen{{a, 1.0}, {b, 9.5}}));
  a->setVariableValue(0, 0.25);
  set.sort();
  b->setVariableValue(0, 3.0);
  EXPECT_EQ(walkWithValues(set), (Seen{{a, 0.25}, {b, 3.0}}));
  set.addSolution(evaluated(0.5, 3));
  EXPECT_EQ(walkWithValues(set)[2], (std::pair<std::shared_ptr<Solution>, double>{b, 3.0}));
}

TEST_F(EvaluatedSetTest, OnlyWritesIntoCopiedSolutionsCount) {
  // Candidates, solutions not yet stored and copies of stored ones write without counting.
  auto a = evaluated(1.0, 1);
  const auto writesBefore = Solution::copiedDecisionWrites.load();
  const auto objectiveWritesBefore = Solution::copiedObjectiveWrites.load();
  a->setVariableValue(0, 2.0);
  a->setObjectiveValue(*model.cost, 2.0);
  set.addSolution(a);
  Solution copy(model.def, *a);
  copy.setVariableValue(0, 3.0);
  copy.setObjectiveValue(*model.cost, 3.0);
  model.solution(4.0)->setVariableValue(0, 5.0);
  EXPECT_EQ(Solution::copiedDecisionWrites.load(), writesBefore);
  EXPECT_EQ(Solution::copiedObjectiveWrites.load(), objectiveWritesBefore);
  EXPECT_TRUE(a->valuesCopied.load());
  EXPECT_FALSE(copy.valuesCopied.load());
  // A stored solution's objective writes count, one each.
  a->setObjectiveValue(*model.cost, 4.0);
  a->allocateOutputs();
  EXPECT_EQ(Solution::copiedObjectiveWrites.load(), objectiveWritesBefore + 2);
}

TEST_F(EvaluatedSetTest, WalkWithValuesOfUnequalValueCountsReadsTheSolutions) {
  // Once a solution holds another number of values than the first, every walk reads each
  // solution's own array.
  auto a = evaluated(1.0, 1), b = evaluated(2.0, 2), c = evaluated(3.0, 3);
  a->setVariableValue(0, 4.0);
  b->varValues.push_back(-1.0);
  set.addSolution(a);
  set.addSolution(b);
  set.addSolution(c);
  std::vector<const double*> pointers;
  set.forEachSolutionWithValues(
      [&](const std::shared_ptr<Solution>&, const double* values) { pointers.push_back(values); });
  EXPECT_EQ(pointers,
            (std::vector<const double*>{a->varValues.data(), b->varValues.data(), c->varValues.data()}));
  using Seen = std::vector<std::pair<std::shared_ptr<Solution>, double>>;
  set.sort();
  EXPECT_EQ(walkWithValues(set), (Seen{{a, 4.0}, {b, 1.0}, {c, 1.0}}));
}

}  // namespace
}  // namespace vantorel
