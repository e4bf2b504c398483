// The generator and permutation operator ids: their fixed values, their display texts, and
// the provenance record's texts and voting codes read from the same enumerations.
#include "solution/GeneratorIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "solution/SolutionInfo.h"

namespace vantorel {
namespace {

// Checks that the ids' numbers and texts stay fixed, since the same integers are also read back
// through SolutionInfo. Two tests compare chosen ids with literal numbers and texts. The sweep
// between them walks the id ranges and requires toString and SolutionInfo's lookups by integer to
// agree on each value. Integers cast to an id that names nothing must still yield a defined text.
TEST(GeneratorIds, ValuesAndNames) {
  struct Case {
    SolutionGeneratorId id;
    std::int32_t value;
    std::string_view text;
  };
  const Case cases[] = {
      {SolutionGeneratorId::High, 1, "High"},
      {SolutionGeneratorId::CombinationSwapped, 13, "Comb 2/1 b=3 d=-2"},
      {SolutionGeneratorId::DiscreteMove, 28, "Discrete Move"},
      {SolutionGeneratorId::Doe, 30, "DOE"},
      {SolutionGeneratorId::NelderAndMead, 48, "Nelder And Mead"},
      {SolutionGeneratorId::LpGenerated, 50, "LP Generated"},
      {SolutionGeneratorId::BinaryPopulateHComplement, 63, "Binary Populate h Complement"},
      {SolutionGeneratorId::FrontierCombination, 69, "Frontier Combination"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toInt(c.id), c.value);
    EXPECT_EQ(toString(c.id), c.text);
    EXPECT_EQ(SolutionInfo::generatorText(c.value), c.text);
    EXPECT_EQ(SolutionInfo(c.id).algorithm, c.value);
  }
  // Values that name no generator.
  for (const std::int32_t unnamed : {0, 29, 49, 70, -1}) {
    EXPECT_EQ(toString(static_cast<SolutionGeneratorId>(unnamed)), "UNKNOWN") << unnamed;
  }
}

TEST(GeneratorIds, EveryIdOfTheTableHasOneText) {
  for (std::int32_t id = kFirstGeneratorId; id <= kLastGeneratorId; ++id) {
    const std::string_view text = toString(static_cast<SolutionGeneratorId>(id));
    // Comparing two booleans catches both mistakes: a named id without a text, and a text given to
    // 29 or 49, the two gaps in the range.
    EXPECT_EQ(text == "UNKNOWN", id == 29 || id == 49) << id;
    EXPECT_EQ(SolutionInfo::generatorText(id), text);
  }
  for (std::int32_t id = kFirstPermutationId; id <= kLastPermutationId; ++id) {
    // None has an empty text, so this also requires that the permutation range leaves it out.
    EXPECT_FALSE(toString(static_cast<PermutationAlgorithmId>(id)).empty()) << id;
    EXPECT_EQ(SolutionInfo::permutationSuffix(id), toString(static_cast<PermutationAlgorithmId>(id)));
  }
}

TEST(GeneratorIds, PermutationValuesAndSuffixes) {
  struct Case {
    PermutationAlgorithmId id;
    std::int32_t value;
    std::string_view suffix;
  };
  const Case cases[] = {
      {PermutationAlgorithmId::None, -1, ""},
      {PermutationAlgorithmId::ReverseOrder, 1001, "/N..1"},
      {PermutationAlgorithmId::Random, 1004, "/Random"},
      {PermutationAlgorithmId::VoteLeftToRightPosition, 1010, "/Vote LtR/Pos"},
      {PermutationAlgorithmId::VoteNextPosition, 1013, "/Vote Next/Pos"},
      {PermutationAlgorithmId::Position, 1021, "/POSITION"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toInt(c.id), c.value);
    EXPECT_EQ(toString(c.id), c.suffix);
  }
  // An unnamed permutation value gives an empty text, where an unnamed generator gives "UNKNOWN".
  EXPECT_EQ(toString(static_cast<PermutationAlgorithmId>(1022)), "");
  // A record built from a generator id alone starts with the permutation value -1, not 0.
  EXPECT_EQ(SolutionInfo(SolutionGeneratorId::Krig).permutationAlgorithm,
            toInt(PermutationAlgorithmId::None));
}

}  // namespace
}  // namespace vantorel
