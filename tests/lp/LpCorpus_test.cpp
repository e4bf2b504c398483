// The reference corpora of the LP/MIP solver: the reader of their format, and the corpora's own
// consistency (family counts, agreement of the two reference solvers, feasibility of every
// stored point). The solver's end-to-end tests rely on both.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LpCorpus_support.h"

namespace vantorel::test {
namespace {

// Returns the message of the parse failure. The source name "t" is what the expected texts below
// start with, as in "t:5: ...". Text that parses without an error gives "no error", which equals
// none of those texts, so wrongly accepted input shows up as a plain mismatch.
std::string errorOf(const std::string& text) {
  try {
    parseLpCorpus(text, "t");
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

// --- the reader --------------------------------------------------------------------------------

constexpr const char* kSmall =
    "# comment\n"
    "corpus demo 1\n"
    "instance a-1\n"
    "family dense\n"
    "sense max\n"
    "size 3 2\n"
    "objective 0.1 -2 1e-05\n"
    "lower -1.5 0 2\n"
    "upper 4 0 2\n"
    "integer 0 1 0\n"
    "\n"
    "row GE 0.3 dense 1 0.1 0\n"
    "row EQ -7 sparse 2 1:2.5 3:-1\n"
    "reference glpsol optimal 0.45000000000000007\n"
    "point glpsol 4 0 2\n"
    "reference highs optimal 0.45\n"
    "end\n";

// The numbers are compared with == on purpose: the reader has to produce the same double as the
// C++ literal of the same digits, so a last-bit difference such as 0.45 against
// 0.45000000000000007 counts as an error.
TEST(LpCorpusReader, ReadsEveryFieldExactly) {
  const LpCorpus corpus = parseLpCorpus(kSmall, "small");
  EXPECT_EQ(corpus.name, "demo");
  ASSERT_EQ(corpus.instances.size(), 1u);
  const LpCorpusInstance& inst = corpus.instances[0];
  EXPECT_EQ(inst.name, "a-1");
  EXPECT_EQ(inst.family, "dense");
  EXPECT_FALSE(inst.minimize);
  EXPECT_EQ(inst.n, 3);
  EXPECT_EQ(inst.m, 2);
  EXPECT_EQ(inst.objective, (std::vector<double>{0.1, -2.0, 1e-05}));
  EXPECT_EQ(inst.lower, (std::vector<double>{-1.5, 0.0, 2.0}));
  EXPECT_EQ(inst.upper, (std::vector<double>{4.0, 0.0, 2.0}));
  EXPECT_EQ(inst.integer, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(inst.hasInteger());
  ASSERT_EQ(inst.rows.size(), 2u);
  EXPECT_EQ(inst.rows[0].kind, CorpusRowKind::GE);
  EXPECT_EQ(inst.rows[0].rhs, 0.3);
  EXPECT_EQ(inst.rows[0].coefficients, (std::vector<double>{1.0, 0.1, 0.0}));
  EXPECT_EQ(inst.rows[1].kind, CorpusRowKind::EQ);
  EXPECT_EQ(inst.rows[1].rhs, -7.0);
  // The sparse form names its columns from 1 and is expanded to a full row: "2 1:2.5 3:-1" puts
  // 2.5 at index 0 and -1 at index 2, and the unnamed column 2 becomes 0.
  EXPECT_EQ(inst.rows[1].coefficients, (std::vector<double>{2.5, 0.0, -1.0}));
  // The numeric values are pinned because the family test of the LP corpus collects the kinds as
  // integers and compares them with the set 0, 1, 2.
  EXPECT_EQ(static_cast<int>(CorpusRowKind::LE), 0);
  EXPECT_EQ(static_cast<int>(CorpusRowKind::EQ), 1);
  EXPECT_EQ(static_cast<int>(CorpusRowKind::GE), 2);
  ASSERT_EQ(inst.references.size(), 2u);
  const CorpusReference* glpsol = inst.reference("glpsol");
  ASSERT_NE(glpsol, nullptr);
  EXPECT_EQ(glpsol->status, CorpusStatus::Optimal);
  EXPECT_EQ(glpsol->objective, 0.45000000000000007);
  EXPECT_EQ(glpsol->point, (std::vector<double>{4.0, 0.0, 2.0}));
  const CorpusReference* highs = inst.reference("highs");
  ASSERT_NE(highs, nullptr);
  EXPECT_EQ(highs->objective, 0.45);
  // A reference without a point line keeps an empty point. checkInstance relies on this to skip
  // the checks that need one.
  EXPECT_TRUE(highs->point.empty());
  EXPECT_EQ(inst.reference("cbc"), nullptr);
  // The stored point: 0.1*4 + 1e-5*2 and its rows (4 >= 0.3; 2.5*4 - 2 = 8, off by 15 from -7).
  EXPECT_EQ(corpusObjectiveValue(inst, glpsol->point), 0.1 * 4.0 + 1e-05 * 2.0);
  EXPECT_EQ(corpusMaxViolation(inst, glpsol->point), 15.0);
  // The second column is the integer one, so the result is the distance of 0.25 from 0. The 7.5 in
  // the continuous third column would give 0.5 if it were counted.
  EXPECT_EQ(corpusMaxFractionality(inst, {0.0, 0.25, 7.5}), 0.25);
}

// With a size of 1 column and 0 rows the references follow the integer line directly, and a status
// other than optimal stands without an objective value.
TEST(LpCorpusReader, ReadsStatusesWithoutObjective) {
  const LpCorpus corpus = parseLpCorpus(
      "corpus c 1\ninstance b\nfamily box\nsense min\nsize 1 0\nobjective 1\nlower 0\nupper 1\ninteger 0\n"
      "reference x infeasible\nreference y unbounded\nend\n",
      "t");
  const LpCorpusInstance& inst = corpus.instances.at(0);
  EXPECT_EQ(inst.m, 0);
  EXPECT_TRUE(inst.rows.empty());
  EXPECT_EQ(inst.reference("x")->status, CorpusStatus::Infeasible);
  EXPECT_EQ(inst.reference("y")->status, CorpusStatus::Unbounded);
  EXPECT_STREQ(toString(CorpusStatus::Unbounded), "unbounded");
}

struct MalformedCase {
  const char* what;
  std::string from;  // text of kSmall to replace
  std::string to;
  const char* message;
};

TEST(LpCorpusReader, RefusesMalformedText) {
  const MalformedCase cases[] = {
      {"count above instances", "corpus demo 1", "corpus demo 2",
       "t:18: end of file where an instance was expected"},
      {"negative count", "corpus demo 1", "corpus demo -1", "t:2: bad instance count '-1'"},
      {"missing family", "family dense\n", "", "t:4: expected 'family', found 'sense'"},
      {"unknown sense", "sense max", "sense up", "t:5: unknown sense 'up'"},
      {"size needs two", "size 3 2", "size 3", "t:6: 'size' needs 2 value(s), found 1"},
      {"huge size", "size 3 2", "size 100000 100000", "t:6: instance too large"},
      {"cells one row above the limit", "size 3 2", "size 2000 2000", "t:6: instance too large"},
      {"cells at the limit", "size 3 2", "size 2000 1999", "t:7: 'objective' needs 2000 value(s), found 3"},
      {"count overflow", "size 3 2", "size 3 99999999999", "t:6: bad row count '99999999999'"},
      {"short objective", "objective 0.1 -2 1e-05", "objective 0.1 -2",
       "t:7: 'objective' needs 3 value(s), found 2"},
      {"bad number", "lower -1.5 0 2", "lower -1.5 0 2x", "t:8: bad number '2x'"},
      {"nan bound", "upper 4 0 2", "upper 4 NaN 2", "t:9: bad number 'NaN'"},
      {"infinite bound", "upper 4 0 2", "upper 4 Infinity 2", "t:9: bad number 'Infinity'"},
      {"bad flag", "integer 0 1 0", "integer 0 2 0", "t:10: bad integer flag '2'"},
      {"unknown kind", "row GE", "row GT", "t:12: unknown row kind 'GT'"},
      {"dense too long", "dense 1 0.1 0", "dense 1 0.1 0 4", "t:12: 'row' needs 3 value(s), found 4"},
      {"row layout", "dense 1 0.1 0", "full 1 0.1 0", "t:12: expected 'dense' or 'sparse', found 'full'"},
      {"sparse count", "sparse 2 1:2.5 3:-1", "sparse 3 1:2.5 3:-1",
       "t:13: 'sparse' row has 2 entries, expected 3"},
      {"sparse column", "3:-1", "4:-1", "t:13: bad column in sparse entry '4:-1'"},
      {"sparse order", "1:2.5 3:-1", "3:2.5 1:-1", "t:13: sparse columns out of order at '1:-1'"},
      {"sparse entry", "3:-1", "3=-1", "t:13: bad sparse entry '3=-1'"},
      {"missing row", "row EQ -7 sparse 2 1:2.5 3:-1\n", "", "t:13: expected 'row', found 'reference'"},
      {"optimal without objective", "highs optimal 0.45", "highs optimal",
       "t:16: an optimal reference needs exactly one objective value"},
      {"infeasible with objective", "highs optimal 0.45", "highs infeasible 1",
       "t:16: no objective after status 'infeasible'"},
      {"unknown status", "highs optimal 0.45", "highs feasible 1", "t:16: unknown status 'feasible'"},
      {"second reference", "reference highs", "reference glpsol", "t:16: second reference of glpsol"},
      {"point of another solver", "point glpsol", "point highs",
       "t:15: 'point' of highs does not follow its reference"},
      {"short point", "point glpsol 4 0 2", "point glpsol 4 0", "t:15: 'point' needs 3 value(s), found 2"},
      {"missing end", "end\n", "", "t:17: end of file where 'end' was expected"},
      {"trailing text", "end\n", "end\nmore\n", "t:18: text after the last instance"},
      {"unknown keyword", "end\n", "extra 1\nend\n",
       "t:17: expected 'reference', 'point' or 'end', found 'extra'"},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh copy, so the edits do not add up.
    std::string text = kSmall;
    const std::size_t at = text.find(c.from);
    // A case whose text no longer occurs in kSmall must stop here, because replace at npos would
    // throw out_of_range and hide which case was stale.
    ASSERT_NE(at, std::string::npos) << c.what;
    // Replaces the first occurrence only, so the text to replace has to be long enough to hit the
    // intended line; "dense 1 0.1 0", for example, avoids the word in the family line.
    text.replace(at, c.from.size(), c.to);
    EXPECT_EQ(errorOf(text), c.message) << c.what;
  }
}

// A file that cannot be opened is reported by its path with no line number, unlike the errors in
// the text itself.
TEST(LpCorpusReader, RefusesAMissingFile) {
  const std::string path = std::string(VANTOREL_TEST_DATA_DIR) + "/lp/no_such_corpus.txt";
  try {
    loadLpCorpus(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path + ": cannot open");
  }
}

// --- the corpora's own consistency ---------------------------------------------------------------

// Tolerances the solver tests apply against these references, applied here to the references
// themselves: objectives within 1e-7 (1 + |z|), rows and bounds within 1e-6.
constexpr double kObjectiveTolerance = 1e-7;
// Serves for the distance from integrality as well as for rows and bounds.
constexpr double kFeasibilityTolerance = 1e-6;

// Absolute near zero and relative for large values: z = 0 allows 1e-7, z = 999 allows 1e-4.
double objectiveSlack(double z) {
  return kObjectiveTolerance * (1.0 + std::fabs(z));
}

// Checks that hold for every instance of either corpus; the two solvers are named.
// With statusByFamily the status must be the one the family guarantees (infeasible for the
// family "infeasible", optimal otherwise).
void checkInstance(const LpCorpusInstance& inst, const char* first, const char* second,
                   bool statusByFamily = true) {
  SCOPED_TRACE(inst.name);
  // A failing ASSERT leaves this helper but not the test that called it. Callers that go on to use
  // the references therefore have to check them again.
  ASSERT_EQ(inst.objective.size(), static_cast<std::size_t>(inst.n));
  ASSERT_EQ(inst.rows.size(), static_cast<std::size_t>(inst.m));
  for (int j = 0; j < inst.n; ++j) {
    // Finite bounds are what lets the box test compute its optimum directly from the bounds. Equal
    // bounds are allowed and describe a fixed column.
    EXPECT_TRUE(std::isfinite(inst.lower[j]) && std::isfinite(inst.upper[j]));
    EXPECT_LE(inst.lower[j], inst.upper[j]);
  }
  // Exactly two references, so together with the two lookups by name below no third solver's
  // answer can go unchecked.
  ASSERT_EQ(inst.references.size(), 2u);
  const CorpusReference* a = inst.reference(first);
  const CorpusReference* b = inst.reference(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->status, b->status);
  const CorpusStatus expected =
      inst.family == "infeasible" ? CorpusStatus::Infeasible : CorpusStatus::Optimal;
  if (statusByFamily) {
    EXPECT_EQ(a->status, expected);
  }
  // Objectives have a meaning only when both solvers found an optimum. A disagreement in status
  // has already been reported above and does not stop the function.
  if (a->status == CorpusStatus::Optimal && b->status == CorpusStatus::Optimal) {
    EXPECT_NEAR(a->objective, b->objective, objectiveSlack(a->objective));
  }
  for (const CorpusReference* r : {a, b}) {
    if (r->point.empty()) continue;
    SCOPED_TRACE(r->solver);
    EXPECT_LE(corpusMaxViolation(inst, r->point), kFeasibilityTolerance);
    EXPECT_LE(corpusMaxFractionality(inst, r->point), kFeasibilityTolerance);
    // Recomputes the objective from the stored point, which ties the point to the value stored
    // beside it; a feasible point belonging to another solution would fail here.
    EXPECT_NEAR(corpusObjectiveValue(inst, r->point), r->objective, objectiveSlack(r->objective));
  }
}

TEST(LpCorpus, HasTheFamiliesAndSizes) {
  const LpCorpus& corpus = lpDataCorpus("lp_corpus.txt");
  EXPECT_EQ(corpus.name, "lp");
  std::map<std::string, int> families;
  std::set<std::string> names;
  std::set<int> kinds;
  std::set<bool> senses;
  for (const auto& inst : corpus.instances) {
    SCOPED_TRACE(inst.name);
    ++families[inst.family];
    // The insertion reports false when the name is already in the set. Unique names matter because
    // the narrowed set looks up MIP instances by name.
    EXPECT_TRUE(names.insert(inst.name).second) << "duplicate name";
    EXPECT_FALSE(inst.hasInteger());
    if (inst.family == "dense") {
      EXPECT_TRUE(inst.n >= 2 && inst.n <= 40 && inst.m >= 1 && inst.m <= 30);
      // Only the dense family feeds these two sets, so the checks at the end require that family
      // alone to cover all three row kinds and both senses.
      for (const auto& row : inst.rows) kinds.insert(static_cast<int>(row.kind));
      senses.insert(inst.minimize);
    } else if (inst.family == "box") {
      EXPECT_EQ(inst.m, 0);
    } else {
      EXPECT_GE(inst.m, 1);
    }
  }
  // Comparing whole maps also rejects a family that is not listed. The four counts add up to 310.
  EXPECT_EQ(families, (std::map<std::string, int>{
                          {"box", 40}, {"degenerate", 80}, {"dense", 140}, {"infeasible", 50}}));
  EXPECT_GE(corpus.instances.size(), 300u);
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(senses, (std::set<bool>{false, true}));
}

TEST(LpCorpus, ReferencesAgreeAndPointsAreFeasible) {
  for (const auto& inst : lpDataCorpus("lp_corpus.txt").instances) checkInstance(inst, "glpsol", "highs");
}

// With no rows the optimum puts every column at the bound its cost favours: a third answer that
// needs no solver.
TEST(LpCorpus, BoxOptimaMatchTheClosedForm) {
  // Counts the instances compared, so that the test cannot pass by finding no box instance at all.
  int checked = 0;
  for (const auto& inst : lpDataCorpus("lp_corpus.txt").instances) {
    if (inst.family != "box") continue;
    SCOPED_TRACE(inst.name);
    double z = 0.0;
    for (int j = 0; j < inst.n; ++j) {
      // Minimising with a positive cost, or maximising with a negative one, picks the lower bound:
      // cost -2 with bounds 1 and 4 contributes -2 when maximising. A zero cost may pick either
      // bound, since it adds nothing to z.
      const bool atLower = (inst.objective[j] > 0.0) == inst.minimize;
      z += inst.objective[j] * (atLower ? inst.lower[j] : inst.upper[j]);
    }
    for (const auto& r : inst.references) EXPECT_NEAR(r.objective, z, objectiveSlack(z)) << r.solver;
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

TEST(MipCorpus, HasTheFamiliesAndSizes) {
  const LpCorpus& corpus = lpDataCorpus("mip_corpus.txt");
  EXPECT_EQ(corpus.name, "mip");
  std::map<std::string, int> families;
  std::set<std::string> names;
  int pure = 0;
  int mixed = 0;
  for (const auto& inst : corpus.instances) {
    SCOPED_TRACE(inst.name);
    ++families[inst.family];
    EXPECT_TRUE(names.insert(inst.name).second) << "duplicate name";
    EXPECT_TRUE(inst.hasInteger());
    EXPECT_GE(inst.m, 1);
    bool all = true;
    for (int j = 0; j < inst.n; ++j) {
      // Stays true only if every column is integer, which decides between the pure and mixed
      // counts.
      all = all && inst.integer[j];
      // Integer columns have integer bounds, so a rounded value never leaves its box.
      if (inst.integer[j]) {
        EXPECT_EQ(inst.lower[j], std::nearbyint(inst.lower[j]));
        EXPECT_EQ(inst.upper[j], std::nearbyint(inst.upper[j]));
      }
    }
    (all ? pure : mixed) += 1;
    // Finding the prefix at position 0 matches knapsack01 and knapsack_bounded. The name
    // multiknapsack does not start with it and is therefore tested separately.
    if (inst.family.rfind("knapsack", 0) == 0 || inst.family == "multiknapsack") {
      EXPECT_TRUE(inst.n >= 10 && inst.n <= 30);
    }
    // At least one continuous column is required here; the check for an integer column above
    // supplies the other half of being mixed.
    if (inst.family == "mixed") {
      EXPECT_FALSE(all);
    }
  }
  EXPECT_EQ(families, (std::map<std::string, int>{{"assignment", 24},
                                                  {"infeasible", 24},
                                                  {"knapsack01", 40},
                                                  {"knapsack_bounded", 30},
                                                  {"mixed", 40},
                                                  {"multiknapsack", 30},
                                                  {"setcover", 30}}));
  EXPECT_EQ(pure, 178);
  // The 40 instances of the mixed family each have a continuous column, so a total of 40 means
  // that all other families are purely integer. The two totals add up to the 218 instances counted
  // by family.
  EXPECT_EQ(mixed, 40);
}

TEST(MipCorpus, ReferencesAgreeAndPointsAreIntegralAndFeasible) {
  for (const auto& inst : lpDataCorpus("mip_corpus.txt").instances) {
    checkInstance(inst, "cbc", "highs");
    // The trace set inside checkInstance ended when it returned, so the name is set again for the
    // checks below.
    SCOPED_TRACE(inst.name);
    const CorpusReference* cbc = inst.reference("cbc");
    const CorpusReference* highs = inst.reference("highs");
    // Null references were already reported by checkInstance, whose failure does not stop this
    // loop; skipping them avoids a null dereference. Infeasible instances have no optimum to
    // compare.
    if (cbc == nullptr || highs == nullptr || highs->status != CorpusStatus::Optimal) continue;
    // Every optimal instance has a point; CBC's only where all columns are integer.
    EXPECT_FALSE(highs->point.empty());
    bool all = true;
    for (bool b : inst.integer) all = all && b;
    EXPECT_EQ(cbc->point.empty(), !all);
    // Pure integer objectives agree to 1e-6 absolutely.
    if (all) {
      // Stricter than objectiveSlack once |z| exceeds 9: at |z| = 99 that would allow 1e-5.
      EXPECT_NEAR(cbc->objective, highs->objective, 1e-6);
    }
  }
}

TEST(LpBenchSet, HasTheSizeClassesAndAgreeingReferences) {
  const LpCorpus corpus = loadLpDataCorpus("lp_bench.txt");
  EXPECT_EQ(corpus.name, "lp_bench");
  std::map<std::string, int> families;
  for (const auto& inst : corpus.instances) {
    ++families[inst.family];
    // The family name has to state the column count, so an instance with n = 30 belongs to
    // "size30"; the next check makes it square.
    EXPECT_EQ(inst.family, "size" + std::to_string(inst.n)) << inst.name;
    EXPECT_EQ(inst.m, inst.n) << inst.name;
    checkInstance(inst, "glpsol", "highs");
  }
  EXPECT_EQ(families,
            (std::map<std::string, int>{{"size10", 30}, {"size100", 8}, {"size30", 20}, {"size300", 3}}));
}

// The relaxations and branches: each relaxation is its MIP instance without integrality, each
// branch is the relaxation with one integer column's bound moved to the floor or ceiling of its
// fractional value, and the optima are ordered as branching orders them.
TEST(LpNarrowedSet, BranchesOfTheMipRelaxations) {
  const LpCorpus corpus = loadLpDataCorpus("lp_narrowed.txt");
  EXPECT_EQ(corpus.name, "lp_narrowed");
  std::map<std::string, const LpCorpusInstance*> mips;
  // The map holds pointers to the instances, not copies, so the MIP corpus has to stay alive and
  // unchanged throughout the loop below.
  for (const auto& inst : lpDataCorpus("mip_corpus.txt").instances) mips[inst.name] = &inst;
  std::map<std::string, int> families;
  // The relaxation met last, carried from one iteration to the next. The order in the file
  // therefore matters: branches must come after their own relaxation and before the next one.
  const LpCorpusInstance* relax = nullptr;
  int infeasibleBranches = 0;
  for (const auto& inst : corpus.instances) {
    SCOPED_TRACE(inst.name);
    ++families[inst.family];
    EXPECT_FALSE(inst.hasInteger());
    // The status rule by family is switched off because a branch in the family "narrowed" may be
    // infeasible, which the rule would reject.
    checkInstance(inst, "glpsol", "highs", false);
    // Names have the form of a MIP name, a dot and a suffix: "a.relax" or "a.down-3" both lead to
    // the MIP instance "a".
    const std::size_t dot = inst.name.find('.');
    ASSERT_NE(dot, std::string::npos);
    const auto mip = mips.find(inst.name.substr(0, dot));
    ASSERT_NE(mip, mips.end());
    const LpCorpusInstance& base = *mip->second;
    EXPECT_EQ(inst.minimize, base.minimize);
    EXPECT_EQ(inst.objective, base.objective);
    ASSERT_EQ(inst.rows.size(), base.rows.size());
    for (std::size_t i = 0; i < inst.rows.size(); ++i) {
      EXPECT_EQ(inst.rows[i].kind, base.rows[i].kind);
      EXPECT_EQ(inst.rows[i].rhs, base.rows[i].rhs);
      EXPECT_EQ(inst.rows[i].coefficients, base.rows[i].coefficients);
    }
    // Lets one comparison serve both senses. For a maximisation with relaxation 13 and MIP optimum
    // 12 the test reads -13 <= -12.
    const double sign = inst.minimize ? 1.0 : -1.0;  // sign * z is minimised
    ASSERT_NE(inst.reference("highs"), nullptr);
    ASSERT_NE(base.reference("highs"), nullptr);
    const CorpusReference& ref = *inst.reference("highs");
    const CorpusReference& mipRef = *base.reference("highs");
    if (inst.family == "relaxation") {
      ASSERT_EQ(inst.name.substr(dot), ".relax");
      EXPECT_EQ(inst.lower, base.lower);
      EXPECT_EQ(inst.upper, base.upper);
      ASSERT_EQ(ref.status, CorpusStatus::Optimal);
      ASSERT_EQ(mipRef.status, CorpusStatus::Optimal);
      // Dropping integrality can only enlarge the feasible set, so the relaxation is at least as
      // good as the MIP optimum, apart from rounding.
      EXPECT_LE(sign * ref.objective, sign * mipRef.objective + objectiveSlack(mipRef.objective));
      relax = &inst;
      continue;
    }
    ASSERT_EQ(inst.family, "narrowed");
    ASSERT_NE(relax, nullptr);
    // The compared prefix includes the dot, so that "a1.relax" cannot pass as the relaxation of
    // "a12.down-1".
    ASSERT_EQ(relax->name.substr(0, dot + 1), inst.name.substr(0, dot + 1))
        << "a branch follows its relaxation";
    const std::string branch = inst.name.substr(dot + 1);
    const bool down = branch.rfind("down-", 0) == 0;
    const auto column = parseInt32(branch.substr(branch.find('-') + 1));
    // The column number in the name counts from 1 and must lie in 1..n before it is turned into an
    // index; "down-3" gives index 2.
    ASSERT_TRUE(column && *column >= 1 && *column <= inst.n);
    const auto j = static_cast<std::size_t>(*column - 1);
    EXPECT_TRUE(base.integer[j]);
    ASSERT_NE(relax->reference("highs"), nullptr);
    const std::vector<double>& x = relax->reference("highs")->point;
    // The point may be empty in the format, so its length is checked before x[j] is read.
    ASSERT_EQ(x.size(), static_cast<std::size_t>(inst.n));
    // Starts from the MIP's bounds and moves a single one. With x[j] = 2.4 the down branch gets
    // upper bound 2 and the up branch lower bound 3. Comparing the whole vectors afterwards also
    // proves that no other bound changed.
    std::vector<double> lower = base.lower, upper = base.upper;
    (down ? upper[j] : lower[j]) = down ? std::floor(x[j]) : std::ceil(x[j]);
    EXPECT_EQ(inst.lower, lower);
    EXPECT_EQ(inst.upper, upper);
    // At an integral value such as 3, floor and ceiling coincide and neither branch would exclude
    // the relaxation's point.
    EXPECT_GT(x[j] - std::floor(x[j]), 1e-6) << "the branch column is fractional in the relaxation";
    const double relaxZ = relax->reference("highs")->objective;
    if (ref.status == CorpusStatus::Optimal) {
      // A branch is the relaxation with a tighter bound, so its optimum cannot be better than the
      // relaxation's, again up to rounding.
      EXPECT_GE(sign * ref.objective, sign * relaxZ - objectiveSlack(relaxZ));
    } else {
      // Finite bounds rule out an unbounded branch, which leaves infeasible as the only other
      // status.
      EXPECT_EQ(ref.status, CorpusStatus::Infeasible);
      ++infeasibleBranches;
    }
  }
  // With 84 branches for 60 relaxations, not every relaxation has both directions, and the loop
  // does not ask for a pair.
  EXPECT_EQ(families, (std::map<std::string, int>{{"narrowed", 84}, {"relaxation", 60}}));
  EXPECT_EQ(infeasibleBranches, 4);
}

}  // namespace
}  // namespace vantorel::test
