// The values of a solution: the table of a model's names, values in its slots and under other
// names, references that stay valid, independent copies, and the order of the value lines (the
// model's order where the engine reads the lines alike in any order, the order of a hash map
// filled in the order of setting elsewhere); and, against the real engine, that lines of
// order-free names give the same solution in any order while aliasing names do not.
#include "SolutionValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ApiModel_support.h"
#include "FloatBits_support.h"
#include "SolutionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

namespace vantorel::test {
namespace {

using api::SolutionValues;

std::shared_ptr<const VantorelValueNames> tableOf(const std::vector<std::string>& names) {
  return std::make_shared<const VantorelValueNames>(names);
}

// The value lines an unordered map of the names gives when filled by the same sets.
std::string mapLines(const std::unordered_map<std::string, double>& values) {
  std::string lines;
  for (const auto& [name, value] : values) lines += name + " " + api::formatValue(value) + "\n";
  return lines;
}

TEST(SolutionValueNames, EachNameHasItsSlotAndOthersNone) {
  std::vector<std::string> names;
  for (int k = 0; k < 100; ++k) names.push_back("v" + std::to_string(k * 7));
  names.push_back("v0");  // a repeated name keeps its first slot
  names.push_back("a_much_longer_name_than_sixteen_bytes");
  const VantorelValueNames table(names);
  ASSERT_EQ(table.size(), 101u);
  for (std::uint32_t slot = 0; slot < table.size(); ++slot) {
    const std::string& name = table.name(slot);
    EXPECT_EQ(table.find(name), slot) << name;
    std::size_t length = 0;
    EXPECT_EQ(table.findText(name.c_str(), length), slot) << name;
    EXPECT_EQ(length, name.size());
  }
  EXPECT_EQ(table.name(100), "a_much_longer_name_than_sixteen_bytes");
  for (const char* absent : {"", "v", "v1", "v00", "V0", "v0 ", "a_much_longer_name_than_sixteen_byte"}) {
    EXPECT_EQ(table.find(absent), VantorelValueNames::kNoSlot) << absent;
    std::size_t length = 0;
    EXPECT_EQ(table.findText(absent, length), VantorelValueNames::kNoSlot) << absent;
  }
  EXPECT_TRUE(table.allOrderFree());
  EXPECT_FALSE(VantorelValueNames({"x", "\xc3\xa9t\xc3\xa9"}).allOrderFree());
}

TEST(SolutionValueNames, DefinedNamesAreTheSecondWordsOfTheLinesOnceEach) {
  const std::vector<std::string> variables = {"continuous x 0 10", "exclusive x 2 3", "binary b"};
  const std::vector<std::string> outputs = {"output f", "outputstatistic f 2"};
  const std::vector<std::string> objectives = {"objective cost MIN f"};
  const std::vector<std::string> constraints = {"constraint c x + b <= 3"};
  EXPECT_EQ(api::definedValueNames({&variables, &outputs, &objectives, &constraints}),
            (std::vector<std::string>{"x", "b", "f", "cost", "c"}));
}

TEST(SolutionValueNames, OrderFreeNamesArePrintableAsciiWithoutSemicolon) {
  const std::vector<std::pair<std::string, bool>> table = {
      {"x", true},         {"x0_Y-9.z", true},     {"!~", true},     {"", false},
      {"x;1", false},      {";", false},           {"a\x01", false}, {"\x7f", false},
      {"\xc2\x85", false}, {"caf\xc3\xa9", false}, {"a b", false},
  };
  for (const auto& [name, free] : table) EXPECT_EQ(api::isOrderFreeValueName(name), free) << name;
}

// Read in the table's order, out of it and under names the table lacks: every value is found
// by its name, through a view and through a NUL-terminated text, and nothing else is.
TEST(SolutionValues, ValuesOfTableAndOtherNamesAreFoundByName) {
  SolutionValues values(tableOf({"x0", "x1", "x2", "f"}));
  std::uint32_t next = 0;
  values.insertInOrder("x0", 1.0, next);
  values.insertInOrder("x1", 2.0, next);
  values.insertInOrder("z", 9.0, next);  // not in the table: the expected slot stays
  EXPECT_EQ(next, 2u);
  values.insertInOrder("f", 4.0, next);
  EXPECT_EQ(next, 4u);
  values.insertInOrder("x2", 3.0, next);
  values.insertInOrder("x0", -1.0, next);  // a repeated name replaces its value
  values.insert_or_assign("w;1", 5.0);
  EXPECT_EQ(values.size(), 6u);
  const std::vector<std::pair<std::string, double>> expected = {{"x0", -1.0}, {"x1", 2.0}, {"x2", 3.0},
                                                                {"f", 4.0},   {"z", 9.0},  {"w;1", 5.0}};
  for (const auto& [name, value] : expected) {
    ASSERT_NE(values.find(name), nullptr) << name;
    EXPECT_EQ(*values.find(name), value) << name;
    ASSERT_NE(values.findText(name.c_str()), nullptr) << name;
    EXPECT_EQ(*values.findText(name.c_str()), value) << name;
    EXPECT_EQ(values.at(name), value) << name;
    EXPECT_EQ(values.count(name), 1u) << name;
  }
  for (const char* absent : {"x", "x3", "w", "", "F"}) {
    EXPECT_EQ(values.find(absent), nullptr) << absent;
    EXPECT_EQ(values.findText(absent), nullptr) << absent;
    EXPECT_EQ(values.count(absent), 0u) << absent;
  }
  EXPECT_THROW((void)values.at("x3"), std::out_of_range);
  // A name of the table that is not set is not found either.
  SolutionValues partial(tableOf({"x0", "x1"}));
  partial.insert_or_assign("x1", 1.5);
  EXPECT_EQ(partial.find("x0"), nullptr);
  EXPECT_EQ(partial.findText("x0"), nullptr);
  EXPECT_EQ(partial.size(), 1u);
}

TEST(SolutionValues, ReferencesStayValidAsMoreNamesAreSet) {
  SolutionValues values(tableOf({"a", "b"}));
  double& a = values["a"];
  double& other = values["o"];
  EXPECT_EQ(a, 0.0);
  for (int k = 0; k < 200; ++k) values["n" + std::to_string(k)] = k;
  values["b"] = 2.0;
  a = 1.25;
  other = -3.5;
  EXPECT_EQ(*values.find("a"), 1.25);
  EXPECT_EQ(*values.find("o"), -3.5);
  EXPECT_EQ(*values.find("n199"), 199.0);
  EXPECT_EQ(values.size(), 203u);
}

TEST(SolutionValues, CopiesAreIndependentAndEqualAsNameValueSets) {
  SolutionValues values(tableOf({"x", "y"}));
  values["x"] = 1.0;
  values["q"] = 2.0;
  SolutionValues copy(values);
  EXPECT_TRUE(copy == values);
  copy["x"] = 5.0;
  copy["r"] = 6.0;
  EXPECT_EQ(*values.find("x"), 1.0);
  EXPECT_EQ(values.find("r"), nullptr);
  EXPECT_FALSE(copy == values);
  // Equality looks at names and values, not at where they are kept.
  EXPECT_TRUE((SolutionValues{{"x", 1.0}, {"q", 2.0}}) == values);
  EXPECT_FALSE((SolutionValues{{"x", 1.0}, {"q", 2.5}}) == values);
  EXPECT_FALSE((SolutionValues{{"x", 1.0}}) == values);
}

// Order-free names: the table's order, then the other names in the order of their bytes,
// whatever the order of setting.
TEST(SolutionValues, OrderFreeLinesFollowTheTableThenTheBytesOfOtherNames) {
  SolutionValues values(tableOf({"x0", "x1", "x2", "f"}));
  values["zz"] = 0.5;
  values["f"] = 10.0;
  values["x2"] = -0.0;
  values["b"] = std::numeric_limits<double>::infinity();
  values["x0"] = 0.1;
  EXPECT_EQ(api::valueLines(values), "x0 0.10000000000000001\nx2 -0\nf 10\nb Infinity\nzz 0.5\n");
  EXPECT_EQ(api::valuesRequest("3 7", values),
            "3 7\nx0 0.10000000000000001\nx2 -0\nf 10\nb Infinity\nzz 0.5\n");
  EXPECT_EQ(api::addRequest("3 7", true, false, values),
            "3 true false\nx0 0.10000000000000001\nx2 -0\nf 10\nb Infinity\nzz 0.5\n");
  EXPECT_EQ(api::valuesRequest("3 7", SolutionValues(tableOf({"x0"}))), "3 7\n");
}

// Once any name is not order-free, the lines are those of an unordered map of the names
// filled by the same sets in the same order (the order the values always had), through
// copies and with or without a table.
TEST(SolutionValues, OtherLinesKeepTheOrderOfAMapFilledInSetOrder) {
  const std::vector<std::string> pool = {"x", "x;1", "y", "",  "f", "f;2", "cost;cw", "a\x01", "g",
                                         "h", "i",   "j", "k", "l", "m",   "n",       "o",     "p",
                                         "q", "r",   "s", "t", "u", "v",   "w",       "z",     "caf\xc3\xa9"};
  std::uint64_t state = 29;
  for (int trial = 0; trial < 300; ++trial) {
    const bool withTable = trial % 2 == 0;
    SolutionValues values = withTable ? SolutionValues(tableOf({"x", "y", "f", "g", "h"})) : SolutionValues();
    std::unordered_map<std::string, double> map;
    const int sets = 1 + static_cast<int>(nextSplitMix64(state) % 26);
    for (int k = 0; k < sets; ++k) {
      const std::string& name = pool[nextSplitMix64(state) % pool.size()];
      const double value = static_cast<double>(nextSplitMix64(state) % 1000) / 8.0;
      if (k == sets / 2) {
        // Halfway the values are copied, and the copy goes on.
        SolutionValues copy(values);
        values = copy;
        const std::unordered_map<std::string, double> mapCopy(map);
        map = mapCopy;
      }
      switch (nextSplitMix64(state) % 3) {
        case 0:
          values.insert_or_assign(name, value);
          map.insert_or_assign(name, value);
          break;
        case 1:
          values[name] = value;
          map.try_emplace(name, 0.0).first->second = value;
          break;
        default: {
          std::uint32_t next = 0;
          values.insertInOrder(name, value, next);
          map.insert_or_assign(name, value);
        }
      }
    }
    bool orderFree = true;
    for (const auto& [name, value] : map) orderFree = orderFree && api::isOrderFreeValueName(name);
    if (orderFree) continue;
    ASSERT_EQ(api::valueLines(values), mapLines(map)) << trial;
  }
}

// ---- Against the engine ----------------------------------------------------------------------

// The engine's state of a solution after a raw submission of its header and lines: the text
// of its get_solution reply after the header line.
std::string submittedState(const std::string& header, const std::vector<std::string>& lines) {
  std::string request = header + "\n";
  for (const std::string& line : lines) request += line + "\n";
  EXPECT_EQ(rawCall(VT_submit_solution, request).find("ERROR"), std::string::npos) << request;
  return std::string(api::afterFirstLine(rawCall(VT_get_solution, header)));
}

// Two models alike hand out the same candidates; each is submitted with the same value lines,
// in opposite orders: the engine keeps the same solutions. With names that alias one variable
// ("x" and "x;1" both set x) the order decides the value, which is why such lines keep the
// order they always had.
TEST(SolutionValuesInEngine, OrderFreeLinesGiveTheSameSolutionInAnyOrder) {
  VantorelModel forward;
  VantorelModel backward;
  ASSERT_TRUE(defineTwoVariableModel(forward) && forward.Initialize()) << forward.GetLastError();
  ASSERT_TRUE(defineTwoVariableModel(backward) && backward.Initialize()) << backward.GetLastError();
  const std::vector<std::vector<std::string>> rounds = {{"x 1.5", "y 2.25", "f 3", "cost 8", "unknown 1"},
                                                        {"x 0.10000000000000001", "y 9", "f -1e+20"},
                                                        {"y 0", "f NaN"},
                                                        {"x;1 2", "x 1", "y 0", "f 0"}};
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    const VantorelSolution first = forward.CreateSolution();
    const VantorelSolution second = backward.CreateSolution();
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    ASSERT_EQ(bitsOf(first.GetValue("x")), bitsOf(second.GetValue("x")));
    std::vector<std::string> reversed(rounds[round].rbegin(), rounds[round].rend());
    const std::string inOrder = submittedState(VantorelAccess::header(first), rounds[round]);
    const std::string inReverse = submittedState(VantorelAccess::header(second), reversed);
    const double xInOrder = api::readSolutionBody(inOrder).values.at("x");
    const double xInReverse = api::readSolutionBody(inReverse).values.at("x");
    if (round + 1 < rounds.size()) {
      EXPECT_EQ(inOrder, inReverse) << round;
    } else {
      EXPECT_EQ(xInOrder, 1.0);
      EXPECT_EQ(xInReverse, 2.0);
    }
  }
}

// A candidate text read by a solution of an initialised model, in the model's order or not,
// with names of the model and others: every value is found, copies keep them all, and the
// request lists the model's names in its order.
TEST(SolutionValuesInEngine, SolutionsOfAnInitialisedModelReadAnyOrder) {
  VantorelModel model;
  ASSERT_TRUE(defineTwoVariableModel(model) && model.Initialize()) << model.GetLastError();
  const std::string id = VantorelAccess::engineModelId(model);
  for (const char* body : {"x 1.5\ny 2\nextra 7", "extra 7\ny 2\nx 1.5", "y 2\nextra 7\nx 1.5"}) {
    const VantorelSolution read(model, (id + " 0\n1 1 1 0 1 0 0\n" + body).c_str());
    const VantorelSolution copy(read);
    for (const VantorelSolution* solution : {&read, &copy}) {
      EXPECT_EQ(solution->GetValue("x"), 1.5) << body;
      EXPECT_EQ(solution->GetValue("y"), 2.0) << body;
      EXPECT_EQ(solution->GetValue("extra"), 7.0) << body;
      EXPECT_TRUE(std::isnan(solution->GetValue("f"))) << body;
      EXPECT_TRUE(std::isnan(solution->GetValue("cost"))) << body;
    }
    VantorelSolution evaluated(read);
    ASSERT_TRUE(evaluated.SetValue("f", 0.25));
    EXPECT_EQ(api::valuesRequest(VantorelAccess::header(evaluated), VantorelAccess::values(evaluated)),
              id + " 0\nx 1.5\ny 2\nf 0.25\nextra 7\n")
        << body;
  }
}

}  // namespace
}  // namespace vantorel::test
