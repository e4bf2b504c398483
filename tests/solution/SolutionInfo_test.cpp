// Provenance records: constructors, parents, voting codes and the one-line description.
#include "solution/SolutionInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "search/VantorelDefinition.h"
#include "solution/Solution.h"

namespace vantorel {
namespace {

// Solutions of the definition with the given iterations, in order.
std::vector<std::shared_ptr<Solution>> solutionsOfIterations(VantorelDefinition& definition,
                                                             std::initializer_list<std::int32_t> iterations) {
  // Keeps the order of the given iterations, so {3, 12, 15} appears in a description as
  // S3/S12/S15.
  std::vector<std::shared_ptr<Solution>> solutions;
  for (const std::int32_t it : iterations) {
    solutions.push_back(std::make_shared<Solution>(definition));
    solutions.back()->iteration = it;
  }
  return solutions;
}

// A description has five comma-separated fields: generator text with voting suffix, iteration,
// reference set position, parents, and reference set. This constructor is given only the
// generator, so the iteration is 0, the position is -1 and the last two fields are empty.
TEST(SolutionInfo, FirstConstructorDescribesWithoutParentsOrReferenceSet) {
  const SolutionInfo info(6);
  EXPECT_EQ(info.permutationAlgorithm, -1);
  EXPECT_EQ(info.referenceIndex, -1);
  EXPECT_EQ(info.referenceSetPosition, -1);
  // Two parent slots exist from the start. Their zeros are filler, and referenceIndex at -1 keeps
  // them out of the description.
  EXPECT_EQ(info.referenceSolution, (std::vector<std::int32_t>{0, 0}));
  EXPECT_FALSE(info.referenceSet.has_value());
  EXPECT_EQ(info.description(), "Populate,0,-1,,");
}

// Fills every field at once. Voting with (true, true) adds "/Vote LtR/Pos" directly to the
// generator text, and the two added parents form a field of their own, apart from the three
// members of the reference set.
TEST(SolutionInfo, DescribesGeneratorVotingParentsAndReferenceSet) {
  VantorelDefinition definition;
  const std::vector<std::shared_ptr<Solution>> referenceSet = solutionsOfIterations(definition, {3, 12, 15});
  SolutionInfo info(10, 57, referenceSet);
  info.setPermutationAlgorithmVoting(true, true);
  info.referenceSetPosition = 2;
  info.addReferenceSolution(12);
  info.addReferenceSolution(15);
  EXPECT_EQ(info.description(), "Comb 1/2 b=3 d=1/Vote LtR/Pos,57,2,S12/S15,S3/S12/S15");
}

// The text cannot tell an empty reference set from an absent one, since both leave the last field
// blank. Only has_value() separates this record from one made by the first constructor.
TEST(SolutionInfo, AnEmptyReferenceListIsPresentAndDescribesAsNothing) {
  const SolutionInfo info(27, 4, {});
  ASSERT_TRUE(info.referenceSet.has_value());
  EXPECT_TRUE(info.referenceSet->empty());
  EXPECT_EQ(info.description(), "User Suggested,4,-1,,");
}

// referenceIndex is the slot of the last parent, not a count. Parents 7 and 8 fill slots 0 and 1;
// parent 9 finds no room, so the array grows from two slots to four and 9 lands in slot 2. The 0
// in slot 3 is unused and is not described.
TEST(SolutionInfo, ParentArrayGrowsByTwoSlotsWhenFull) {
  SolutionInfo info(14);
  info.addReferenceSolution(7);
  info.addReferenceSolution(8);
  EXPECT_EQ(info.referenceSolution.size(), 2u);
  info.addReferenceSolution(9);
  EXPECT_EQ(info.referenceSolution, (std::vector<std::int32_t>{7, 8, 9, 0}));
  EXPECT_EQ(info.referenceIndex, 2);
  EXPECT_EQ(info.description(), "Crossover,0,-1,S7/S8/S9,");
}

TEST(SolutionInfo, ParentsPastTheInPlaceEntriesKeepTheirValuesAndTheGrowthRule) {
  SolutionInfo info(14);
  // Row k is the array after k + 1 parents. The length stays even, so an odd number of parents
  // leaves one trailing zero: seven parents take eight slots.
  const std::vector<std::vector<std::int32_t>> after = {
      {7, 0},
      {7, 8},
      {7, 8, 9, 0},
      {7, 8, 9, 10},
      {7, 8, 9, 10, 11, 0},
      {7, 8, 9, 10, 11, 12},
      {7, 8, 9, 10, 11, 12, 13, 0},
  };
  for (std::size_t k = 0; k < after.size(); ++k) {
    info.addReferenceSolution(7 + static_cast<std::int32_t>(k));
    EXPECT_EQ(info.referenceSolution, after[k]) << k;
    EXPECT_EQ(info.referenceSolution.size(), after[k].size()) << k;
  }
  EXPECT_EQ(info.referenceSolution.front(), 7);
  EXPECT_EQ(info.referenceSolution[6], 13);
  EXPECT_EQ(info.description(), "Crossover,0,-1,S7/S8/S9/S10/S11/S12/S13,");
  // A copy has its own array, in place or on the heap.
  SolutionInfo copy = info;
  // The copied record still has a free slot 7, so 14 is written without growing. If both records
  // used one array, the 14 would show up in info.
  copy.addReferenceSolution(14);
  EXPECT_EQ(info.referenceSolution, after.back());
  EXPECT_EQ(copy.referenceSolution, (std::vector<std::int32_t>{7, 8, 9, 10, 11, 12, 13, 14}));
  SolutionInfo small(14);
  small.addReferenceSolution(3);
  SolutionInfo smallCopy = small;
  // The same check for a short array: 4 goes into the free slot 1 of the copy, and small must
  // still read {3, 0}.
  smallCopy.addReferenceSolution(4);
  EXPECT_EQ(small.referenceSolution, (std::vector<std::int32_t>{3, 0}));
  EXPECT_EQ(smallCopy.referenceSolution, (std::vector<std::int32_t>{3, 4}));
  EXPECT_FALSE(small.referenceSolution == smallCopy.referenceSolution);
  // Equality covers the unused slots too, so one parent in a two-slot array differs from a
  // one-element vector.
  EXPECT_FALSE(small.referenceSolution == (std::vector<std::int32_t>{3}));
  // An assignment gives exactly its values; growing again after it adds zeros.
  copy.referenceSolution = {4, 5};
  EXPECT_EQ(copy.referenceSolution, (std::vector<std::int32_t>{4, 5}));
  // Slots 2 and 3 held 9 and 10 before the assignment shortened the array. Growing must clear
  // them, or old parents would come back.
  copy.referenceSolution.grow(4);
  EXPECT_EQ(copy.referenceSolution, (std::vector<std::int32_t>{4, 5, 0, 0}));
  copy.referenceSolution = {1, 2, 3, 4, 5};
  EXPECT_EQ(copy.referenceSolution, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
  smallCopy.referenceSolution = {6};
  smallCopy.referenceSolution.grow(3);
  EXPECT_EQ(smallCopy.referenceSolution, (std::vector<std::int32_t>{6, 0, 0}));
}

// Both constructors must give equal records, whether the reference set arrives as solutions or as
// bare iteration numbers. An empty iteration vector still counts as a present set.
TEST(SolutionInfo, IterationListGivesTheRecordOfTheSolutionsWithThoseIterations) {
  VantorelDefinition definition;
  const std::vector<std::shared_ptr<Solution>> referenceSet = solutionsOfIterations(definition, {3, 12, 15});
  const SolutionInfo bySolutions(SolutionGeneratorId::CombinationForward, 57, referenceSet);
  const SolutionInfo byIterations(SolutionGeneratorId::CombinationForward, 57,
                                  std::vector<std::int32_t>{3, 12, 15});
  EXPECT_EQ(byIterations.algorithm, bySolutions.algorithm);
  EXPECT_EQ(byIterations.iteration, 57);
  EXPECT_EQ(byIterations.referenceSet, bySolutions.referenceSet);
  EXPECT_EQ(byIterations.referenceSolution, bySolutions.referenceSolution);
  EXPECT_EQ(byIterations.description(), bySolutions.description());
  EXPECT_EQ(byIterations.description(), "Comb 1/2 b=3 d=1,57,-1,,S3/S12/S15");
  const SolutionInfo none(SolutionGeneratorId::CombinationForward, 2, std::vector<std::int32_t>{});
  ASSERT_TRUE(none.referenceSet.has_value());
  EXPECT_TRUE(none.referenceSet->empty());
}

TEST(SolutionInfo, IterationListIsReusedWhileTheSolutionsHaveItsIterations) {
  VantorelDefinition definition;
  std::vector<std::shared_ptr<Solution>> list = solutionsOfIterations(definition, {4, 8, 9});
  // An absent list has nothing to reuse, so this call builds the first array from the solutions.
  const IterationList first = IterationList().reusedFor(list);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first, (std::vector<std::int32_t>{4, 8, 9}));
  // The same iterations: the same array. Another iteration, order or length: a new one.
  EXPECT_EQ(&*first.reusedFor(list), &*first);
  // Changes a solution in place while the vector keeps its pointers and length. Reuse therefore
  // has to compare the iterations themselves; first keeps {4, 8, 9} because a new array is made
  // instead of editing the old one.
  list[1]->iteration = 5;
  const IterationList changed = first.reusedFor(list);
  EXPECT_NE(&*changed, &*first);
  EXPECT_EQ(changed, (std::vector<std::int32_t>{4, 5, 9}));
  EXPECT_EQ(first, (std::vector<std::int32_t>{4, 8, 9}));
  list.pop_back();
  EXPECT_EQ(changed.reusedFor(list), (std::vector<std::int32_t>{4, 5}));
  // Absent and present-empty lists differ, as an absent and an empty optional vector do.
  const IterationList absent;
  EXPECT_FALSE(absent.has_value());
  EXPECT_FALSE(absent == std::vector<std::int32_t>{});
  EXPECT_TRUE(IterationList::none() == std::vector<std::int32_t>{});
  EXPECT_FALSE(absent == IterationList::none());
  EXPECT_TRUE(absent == IterationList());
  EXPECT_TRUE(IterationList::none() == IterationList(std::vector<std::int32_t>{}));
  // The record takes over the array of the list instead of copying it, as the equal addresses
  // show. It still describes S9, although that solution has already left the vector.
  const SolutionInfo shared(SolutionGeneratorId::CombinationForward, 3, changed);
  EXPECT_EQ(&*shared.referenceSet, &*changed);
  EXPECT_EQ(shared.description(), "Comb 1/2 b=3 d=1,3,-1,,S4/S5/S9");
}

// The code is 1010, plus 2 when the first flag is false, plus 1 when the second is false. The
// wording follows another pattern: LtR appears when the second flag is true, and Pos when both
// flags are equal.
TEST(SolutionInfo, VotingCodes) {
  struct Case {
    bool a, b;
    std::int32_t code;
    const char* suffix;
  };
  const Case cases[] = {{true, true, 1010, "/Vote LtR/Pos"},
                        {true, false, 1011, "/Vote Nxt/Una"},
                        {false, true, 1012, "/Vote LtR/Una"},
                        {false, false, 1013, "/Vote Next/Pos"}};
  for (const Case& c : cases) {
    SolutionInfo info(57);
    info.setPermutationAlgorithmVoting(c.a, c.b);
    EXPECT_EQ(info.permutationAlgorithm, c.code);
    EXPECT_EQ(info.description(), std::string("Binary CM3") + c.suffix + ",0,-1,,");
  }
}

// The ids sit at the edges of the known ranges, where a shifted table would show first: 48 has a
// text and 49 has none, 69 has one and 70 has none.
TEST(SolutionInfo, GeneratorTextsAndSuffixes) {
  struct Case {
    std::int32_t id;
    const char* text;
  };
  const Case generators[] = {
      {0, "UNKNOWN"},          {1, "High"},     {29, "UNKNOWN"},      {30, "DOE"},
      {48, "Nelder And Mead"}, {49, "UNKNOWN"}, {50, "LP Generated"}, {69, "Frontier Combination"},
      {70, "UNKNOWN"},         {-1, "UNKNOWN"}};
  for (const Case& c : generators) EXPECT_EQ(SolutionInfo::generatorText(c.id), c.text) << c.id;
  const Case suffixes[] = {
      {1000, ""}, {1001, "/N..1"}, {1003, "/1/N.2/N-1..."}, {1014, "/GA Cross Order1"}, {1021, "/POSITION"},
      {1022, ""}, {-1, ""}};
  for (const Case& c : suffixes) EXPECT_EQ(SolutionInfo::permutationSuffix(c.id), c.text) << c.id;
  // An unknown generator is spelled out as UNKNOWN, while an unknown permutation code adds nothing
  // to it.
  SolutionInfo unknown(70);
  unknown.permutationAlgorithm = 1022;
  EXPECT_EQ(unknown.description(), "UNKNOWN,0,-1,,");
}

}  // namespace
}  // namespace vantorel
