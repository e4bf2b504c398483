// The store of a client solution's values: the order of its value lines is the iteration order
// of a string map filled with the same names in the same order, whether the names came from
// replies (sharing a name table) or one by one, through copies and added names; references
// stay valid; copies are independent; stores sharing a table are used on several threads.
#include "SolutionValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/FloatBits_support.h"

namespace vantorel {
namespace {

using api::SolutionValues;
using Pairs = std::vector<std::pair<std::string_view, double>>;
using Lines = std::vector<std::pair<std::string, double>>;
using test::nextSplitMix64;

Lines linesOf(const SolutionValues& values) {
  Lines lines;
  values.forEachLine([&lines](const std::string& name, double value) { lines.emplace_back(name, value); });
  return lines;
}

Lines linesOf(const std::unordered_map<std::string, double>& map) {
  return Lines(map.begin(), map.end());
}

// Names of 1 to 12 characters from a small alphabet, so that some repeat.
std::vector<std::string> randomNames(std::uint64_t& state, std::size_t count) {
  static constexpr char kAlphabet[] = "xyzfc_01;";
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const std::size_t length = 1 + nextSplitMix64(state) % (i % 3 == 0 ? 2 : 12);
    for (std::size_t j = 0; j < length; ++j)
      name.push_back(kAlphabet[nextSplitMix64(state) % (sizeof kAlphabet - 1)]);
    names.push_back(name);
  }
  return names;
}

Pairs pairsOf(const std::vector<std::string>& names, std::uint64_t& state) {
  Pairs pairs;
  for (const std::string& name : names)
    pairs.emplace_back(name, static_cast<double>(nextSplitMix64(state) % 1000));
  return pairs;
}

TEST(SolutionValues, LinesComeInTheOrderOfAStringMapFilledAlike) {
  std::uint64_t state = 31;
  for (int round = 0; round < 3000; ++round) {
    // A reply (read twice, the second time from the table of the first), then names added one
    // by one to the store, to a copy of it, and to a second store of the same reply.
    const std::vector<std::string> replyNames = randomNames(state, nextSplitMix64(state) % 40);
    const Pairs reply = pairsOf(replyNames, state);
    std::unordered_map<std::string, double> expected;
    for (const auto& [name, value] : reply) expected.insert_or_assign(std::string(name), value);
    SolutionValues first = SolutionValues::fromReplyPairs(reply);
    SolutionValues second = SolutionValues::fromReplyPairs(reply);
    ASSERT_EQ(linesOf(first), linesOf(expected)) << round;
    ASSERT_EQ(linesOf(second), linesOf(expected)) << round;

    const std::vector<std::string> added = randomNames(state, nextSplitMix64(state) % 30);
    std::unordered_map<std::string, double> expectedCopy;
    SolutionValues copy;
    for (std::size_t i = 0; i < added.size(); ++i) {
      if (i == added.size() / 2) {
        copy = first;
        expectedCopy = expected;
      }
      const auto value = static_cast<double>(i);
      first.insert_or_assign(added[i], value);
      expected.insert_or_assign(added[i], value);
      if (i >= added.size() / 2) {
        copy.insert_or_assign(added[added.size() - 1 - i], -value);
        expectedCopy.insert_or_assign(added[added.size() - 1 - i], -value);
      }
    }
    ASSERT_EQ(linesOf(first), linesOf(expected)) << round;
    ASSERT_EQ(linesOf(copy), linesOf(expectedCopy)) << round;
    ASSERT_EQ(first.size(), expected.size());

    // The second store adds the first added name (through the table the first store made from
    // the reply's table, when it made one), then names of its own.
    std::unordered_map<std::string, double> expectedSecond;
    for (const auto& [name, value] : reply) expectedSecond.insert_or_assign(std::string(name), value);
    const std::vector<std::string> own = randomNames(state, 3);
    for (const std::string* name : {added.empty() ? &own[0] : &added[0], &own[1], &own[2]}) {
      second.insert_or_assign(*name, 7.0);
      expectedSecond.insert_or_assign(*name, 7.0);
    }
    ASSERT_EQ(linesOf(second), linesOf(expectedSecond)) << round;
  }
}

TEST(SolutionValues, ReadsTheValuesOfTheNamesAndNothingElse) {
  std::uint64_t state = 5;
  const Pairs reply = {{"x", 1.5}, {"y", -2.0}, {"x", 3.0}, {"", 4.0}};
  const SolutionValues values = SolutionValues::fromReplyPairs(reply);
  EXPECT_EQ(values.size(), 3u);
  EXPECT_EQ(values.at("x"), 3.0);
  EXPECT_EQ(values.at("y"), -2.0);
  EXPECT_EQ(values.at(""), 4.0);
  EXPECT_EQ(values.find("z"), nullptr);
  EXPECT_EQ(values.count("x"), 1u);
  EXPECT_EQ(values.count("x "), 0u);
  EXPECT_THROW((void)values.at("z"), std::out_of_range);
  // The same names read again share the table and still read their own values.
  const std::vector<std::string> names = {"x", "y", ""};
  const SolutionValues again = SolutionValues::fromReplyPairs(pairsOf(names, state));
  EXPECT_EQ(again.size(), 3u);
  EXPECT_EQ(values.at("x"), 3.0);
  EXPECT_NE(again.find("y"), nullptr);
  EXPECT_EQ(SolutionValues::fromReplyPairs({}).size(), 0u);
}

TEST(SolutionValues, SlotReferencesStayValidAsNamesAreAdded) {
  SolutionValues values = SolutionValues::fromReplyPairs({{"a", 1.0}, {"b", 2.0}});
  std::vector<double*> slots = {&values.slot("a"), &values.slot("b")};
  for (int i = 0; i < 100; ++i) slots.push_back(&values.slot("n" + std::to_string(i)));
  EXPECT_EQ(*slots[0], 1.0);
  EXPECT_EQ(*slots[1], 2.0);
  EXPECT_EQ(*slots[50], 0.0);
  for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] = static_cast<double>(i) + 0.5;
  EXPECT_EQ(values.at("a"), 0.5);
  EXPECT_EQ(values.at("n0"), 2.5);
  EXPECT_EQ(values.at("n99"), 101.5);
  EXPECT_EQ(&values.slot("n40"), slots[42]);
}

TEST(SolutionValues, CopiesAreIndependent) {
  SolutionValues original = {{"x", 1.0}, {"y", 2.0}};
  SolutionValues copy(original);
  copy.insert_or_assign("x", 10.0);
  copy.insert_or_assign("z", 3.0);
  original.insert_or_assign("w", 4.0);
  for (int i = 0; i < 40; ++i) original.insert_or_assign("o" + std::to_string(i), i);
  SolutionValues copyOfCopy(copy);
  copyOfCopy.insert_or_assign("z", 30.0);
  EXPECT_EQ(original.at("x"), 1.0);
  EXPECT_EQ(original.find("z"), nullptr);
  EXPECT_EQ(original.size(), 43u);
  EXPECT_EQ(copy.at("x"), 10.0);
  EXPECT_EQ(copy.at("z"), 3.0);
  EXPECT_EQ(copy.find("w"), nullptr);
  EXPECT_EQ(copyOfCopy.at("z"), 30.0);
  EXPECT_EQ(copyOfCopy.at("x"), 10.0);
}

// Copies of one reply's store go to several threads, where each adds the same name first (the
// one table kept with the reply's table is made and read under its lock) and then names of its
// own; each thread reads its replies through its own cache. Run under TSan as well.
TEST(SolutionValues, StoresSharingATableAddNamesOnSeveralThreads) {
  const SolutionValues read = SolutionValues::fromReplyPairs({{"x0", 1.0}, {"x1", 2.0}, {"x2", 3.0}});
  constexpr int kThreads = 8;
  std::vector<SolutionValues> copies(kThreads, read);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&copies, &failures, t] {
      for (int round = 0; round < 200; ++round) {
        SolutionValues values(copies[static_cast<std::size_t>(t)]);
        std::unordered_map<std::string, double> expected = {{"x0", 1.0}, {"x1", 2.0}, {"x2", 3.0}};
        std::unordered_map<std::string, double> expectedRead;
        SolutionValues reply = SolutionValues::fromReplyPairs({{"x0", 1.0}, {"x1", 2.0}});
        expectedRead.insert_or_assign("x0", 1.0);
        expectedRead.insert_or_assign("x1", 2.0);
        for (const std::string& name :
             {std::string("f"), "g" + std::to_string(t), "h" + std::to_string(round)}) {
          values.insert_or_assign(name, 5.0);
          expected.insert_or_assign(name, 5.0);
          reply.insert_or_assign(name, 6.0);
          expectedRead.insert_or_assign(name, 6.0);
        }
        if (linesOf(values) != linesOf(expected) || linesOf(reply) != linesOf(expectedRead))
          ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace vantorel
