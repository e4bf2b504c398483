// The solution texts of the interface library without an engine: the value format of the
// request texts (against C's %.17g, and whatever the process locale), the request texts of
// each exchange, the reading of solution texts, echoed replies, list replies and counts.
#include "SolutionText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FloatBits_support.h"
#include "SolutionValues.h"

namespace vantorel::test {
namespace {

using api::SolutionBody;
using api::SolutionStatus;
using api::SolutionValues;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string cFormat17(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

TEST(SolutionTextValue, FiniteAsPercent17gAndNonFiniteInEngineWords) {
  const std::vector<std::pair<double, std::string>> table = {
      {0.1, "0.10000000000000001"},
      {1.0, "1"},
      {100.0, "100"},
      {-2.5, "-2.5"},
      {1e20, "1e+20"},
      {1e-5, "1.0000000000000001e-05"},
      {1e-4, "0.0001"},
      {1e16, "10000000000000000"},
      {1e17, "1e+17"},
      {-0.0, "-0"},
      {0.0, "0"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
      {kNaN, "NaN"},
      {-kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const auto& [value, text] : table) EXPECT_EQ(api::formatValue(value), text) << text;
}

TEST(SolutionTextValue, MatchesPercent17gOverSpreadBitPatterns) {
  // A fixed sequence of bit patterns over the whole range of doubles, the non-finite ones left
  // out.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  int compared = 0;
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t bits = nextSplitMix64(state);
    const double value = std::bit_cast<double>(bits);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(api::formatValue(value), cFormat17(value)) << bits;
    ++compared;
  }
  EXPECT_GT(compared, 19000);
}

// The general formatter with precision 17, which the library used for every value before it
// computed the digits itself: the reference for the values of the fast road.
std::string generalFormat17(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
  return std::string(text, result.ptr);
}

// Doubles of every kind the exact 17-digit road takes or refuses: random bit patterns with
// binary exponents from 2^-40 to 2^140 (its edges 2^-20 and 2^119 inside), values of a box
// [-5, 5], small mantissas times powers of two (whose exact decimals end in a 5 at the 18th
// digit, the halfway cases of the rounding), the neighbours of powers of ten and of 10^16 and
// 10^17 as integers, and the values that round up to a new leading digit.
std::vector<double> seventeenDigitCases() {
  std::vector<double> cases;
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  for (int k = 0; k < 1500000; ++k) {
    const std::uint64_t random = nextSplitMix64(state);
    const std::uint64_t biased = 1023 - 40 + (random >> 52) % 181;
    cases.push_back(std::bit_cast<double>((random & 0x800FFFFFFFFFFFFFULL) | (biased << 52)));
  }
  for (int k = 0; k < 300000; ++k) {
    const double unit = static_cast<double>(nextSplitMix64(state) >> 11) * 0x1p-53;
    cases.push_back(-5.0 + 10.0 * unit);
  }
  for (int k = 0; k < 600000; ++k) {
    const std::uint64_t random = nextSplitMix64(state);
    const auto mantissa = static_cast<double>((random >> 40) | 1U);
    cases.push_back(std::ldexp(mantissa, static_cast<int>(random % 200) - 100));
  }
  for (int power = -8; power <= 38; ++power) {
    double value = std::pow(10.0, power);
    for (int step = 0; step < 6; ++step) value = std::nextafter(value, 0.0);
    for (int step = 0; step < 12; ++step) {
      cases.push_back(value);
      value = std::nextafter(value, kInf);
    }
  }
  for (const double edge : {1e16, 1e17, 0x1p53, 0x1p-20, 0x1p119}) {
    for (int step = -40; step <= 40; ++step)
      cases.push_back(edge + step * std::ldexp(1.0, std::ilogb(edge) - 52));
  }
  for (const double roundsUp :
       {9.99999999999999999e-6, 0.99999999999999999, 9999999999999999.9, 99999999999999999.0}) {
    cases.push_back(roundsUp);
    cases.push_back(std::nextafter(roundsUp, 0.0));
  }
  return cases;
}

TEST(SolutionTextValue, ExactSeventeenDigitsWriteWhatTheGeneralFormatterWrote) {
  const std::vector<double> cases = seventeenDigitCases();
  for (const double value : cases)
    ASSERT_EQ(api::formatValue(value), generalFormat17(value)) << bitsOf(value);
  // The C conversion itself on a share of them.
  for (std::size_t i = 0; i < cases.size(); i += 97)
    ASSERT_EQ(api::formatValue(cases[i]), cFormat17(cases[i])) << bitsOf(cases[i]);
}

TEST(SolutionTextValue, WritingAndReadingIgnoreTheProcessLocale) {
  const std::locale previous = std::locale::global(std::locale("de_DE.utf8"));
  std::setlocale(LC_ALL, "de_DE.utf8");
  const std::string written = api::formatValue(1234.5);
  const SolutionBody body = api::readSolutionBody("1 1 1 1 1 1 0\nx 1.5\ny 1e3");
  std::setlocale(LC_ALL, "C");
  std::locale::global(previous);
  EXPECT_EQ(written, "1234.5");
  EXPECT_EQ(body.values.size(), 2u);
  EXPECT_EQ(body.values.at("x"), 1.5);
  EXPECT_EQ(body.values.at("y"), 1000.0);
}

// The lines of a request after its first line, in any order.
std::multiset<std::string> linesAfterFirst(const std::string& request) {
  std::multiset<std::string> lines;
  std::size_t at = request.find('\n') + 1;
  while (at < request.size()) {
    const std::size_t end = request.find('\n', at);
    lines.insert(request.substr(at, end - at + 1));
    at = end + 1;
  }
  return lines;
}

TEST(SolutionTextRequest, EachExchangeWritesItsRequestText) {
  EXPECT_EQ(api::rejectRequest("3 7"), "3 7\n");
  EXPECT_EQ(api::updateRequest("3 7"), "3 7");
  EXPECT_EQ(api::addRequest("3", true, true, {}), "3 true true\n");
  EXPECT_EQ(api::addRequest("3 7", true, true, {}), "3 true true\n");
  EXPECT_EQ(api::addRequest("3", false, false, {}), "3 false false\n");
  EXPECT_EQ(api::addRequest("3", false, true, {}), "3 false true\n");
  EXPECT_EQ(api::valuesRequest("3 7", {}), "3 7\n");
  EXPECT_EQ(api::modelAndWordRequest("3", "-2"), "3 -2");
  EXPECT_EQ(api::modelAndWordRequest("3", "4"), "3 4");
}

TEST(SolutionTextRequest, ValueLinesEndInLineFeedsAndNameNonFiniteValues) {
  const SolutionValues values = {{"x", 0.1}, {"y", 1.0}};
  const std::string submit = api::valuesRequest("3 7", values);
  EXPECT_EQ(submit.substr(0, 4), "3 7\n");
  EXPECT_EQ(linesAfterFirst(submit), (std::multiset<std::string>{"x 0.10000000000000001\n", "y 1\n"}));
  EXPECT_EQ(submit.size(), 4 + 22 + 4u);

  const std::string added = api::addRequest("3 7", false, true, {{"f", kNaN}, {"g", -kInf}, {"c;cw", 1e20}});
  EXPECT_EQ(added.substr(0, 13), "3 false true\n");
  EXPECT_EQ(linesAfterFirst(added), (std::multiset<std::string>{"f NaN\n", "g -Infinity\n", "c;cw 1e+20\n"}));
}

// The request written on the stack is valuesRequest's text, byte for byte, when it fits with its
// NUL and every name is order-free; at one byte less room, and for a name that is not
// order-free, it is refused and valuesRequest writes it.
TEST(SolutionTextRequest, AStackRequestIsTheValuesRequestOrNothing) {
  const auto table =
      std::make_shared<const VantorelValueNames>(std::vector<std::string>{"x1", "x2", "long_output_name"});
  SolutionValues inTable(table);
  inTable["x2"] = 0.1;
  inTable["long_output_name"] = -kInf;
  inTable["x1"] = 2.5;
  SolutionValues withOthers(table);
  withOthers["x1"] = 1e20;
  withOthers["zeta"] = kNaN;
  withOthers["alpha"] = -0.0;
  SolutionValues aliasing(table);
  aliasing["x1"] = 1.0;
  aliasing["x1;1"] = 2.0;
  struct Case {
    const char* name;
    const SolutionValues* values;
    bool orderFree;
  };
  const Case cases[] = {
      {"table names", &inTable, true},
      {"table and other names", &withOthers, true},
      {"no values", nullptr, true},
      {"a name that aliases another", &aliasing, false},
  };
  const SolutionValues none;
  for (const Case& c : cases) {
    const SolutionValues& values = c.values ? *c.values : none;
    const std::string expected = api::valuesRequest("12 345", values);
    char text[api::kStackRequestRoom];
    const char* written = api::writeValuesRequest(text, sizeof text, "12 345", values);
    if (!c.orderFree) {
      EXPECT_EQ(written, nullptr) << c.name;
      continue;
    }
    ASSERT_EQ(written, text) << c.name;
    EXPECT_EQ(std::string(written), expected) << c.name;
    // The room asked for: the header, its line feed, the room of a line for every name of the
    // table and for each other name set, and the NUL.
    std::size_t room = 6 + 1 + 1;
    if (values.names()) room += table->lineRoom();
    for (const char* name : {"zeta", "alpha"}) {
      if (values.find(name) != nullptr) room += std::string_view(name).size() + api::kValueLineRoom;
    }
    EXPECT_EQ(api::writeValuesRequest(text, room, "12 345", values), text) << c.name;
    EXPECT_EQ(std::string(text), expected) << c.name;
    EXPECT_EQ(api::writeValuesRequest(text, room - 1, "12 345", values), nullptr) << c.name;
    EXPECT_EQ(api::writeValuesRequest(text, 3, "12 345", values), nullptr) << c.name;
  }
}

struct ReaderCase {
  const char* name;
  std::string text;
  std::string header;
  SolutionStatus status;
  std::vector<std::pair<std::string, double>> values;
};

void expectBody(const SolutionBody& body, const SolutionStatus& status,
                const std::vector<std::pair<std::string, double>>& values, const std::string& context) {
  EXPECT_EQ(body.status.iteration, status.iteration) << context;
  EXPECT_EQ(body.status.replication, status.replication) << context;
  EXPECT_EQ(body.status.completedReplications, status.completedReplications) << context;
  EXPECT_EQ(body.status.complete, status.complete) << context;
  EXPECT_EQ(body.status.feasible, status.feasible) << context;
  EXPECT_EQ(body.status.metConfidence, status.metConfidence) << context;
  EXPECT_EQ(body.status.evaluated, status.evaluated) << context;
  EXPECT_EQ(body.values.size(), values.size()) << context;
  for (const auto& [name, value] : values) {
    const double* found = body.values.find(name);
    if (found == nullptr) {
      ADD_FAILURE() << context << ": no value " << name;
    } else if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(*found)) << context << ": " << name;
    } else {
      EXPECT_EQ(bitsOf(*found), bitsOf(value)) << context << ": " << name << " " << *found;
    }
  }
}

// Lines of names up to 16 bytes are composed whole, longer ones piece by piece: names of every
// length from 1 to 40, with finite and non-finite values, give each the line of its name and its
// value's text, in the order of the names' bytes (values without a table of names).
TEST(SolutionTextRequest, ValueLinesOfShortAndLongNamesAreNameAndValue) {
  // Every byte of a name differs from its neighbours, so a byte copied from the wrong place shows.
  constexpr const char* kDistinctBytes = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGH";
  SolutionValues values;
  std::map<std::string, double> byName;
  const double kinds[] = {0.1, -2.5e-300, 1e20, kNaN, -kInf, 123456789.125, -0.0, 5e-324};
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string name = std::string(kDistinctBytes).substr(length % 4, length);
    values[name] = kinds[length % std::size(kinds)];
    byName[name] = kinds[length % std::size(kinds)];
  }
  std::string expected;
  for (const auto& [name, value] : byName) expected += name + " " + api::formatValue(value) + "\n";
  EXPECT_EQ(api::valueLines(values), expected);
}

TEST(SolutionTextReader, ReadsHeaderStatusAndValuePairsAsTheTableSays) {
  const SolutionStatus read{5, 1, 1, true, true, true, false};
  const std::vector<std::pair<std::string, double>> xy = {{"x", 1.5}, {"y", -2.0}};
  const std::string base = "3 0\n5 1 1 1 1 1 0\nx 1.5\ny -2";
  const std::vector<ReaderCase> table = {
      {"no final line feed", base, "3 0", read, xy},
      {"final line feed", base + "\n", "3 0", read, xy},
      {"trailing blanks", base + "  \t \n ", "3 0", read, xy},
      {"status line only", "3 0\n5 1 1 1 1 1 0", "3 0", read, {}},
      {"status line and a line feed", "3 0\n5 1 1 1 1 1 0\n", "3 0", read, {}},
      {"a flag of 2", "3 0\n5 1 1 2 1 1 0\nx 1.5", "3 0", {5, 1, 1, false, false, false, false}, {}},
      {"a status word", "3 0\n5 one 1 1 1 1 0\nx 1.5", "3 0", {5, 0, 0, false, false, false, false}, {}},
      {"status cut short", "3 0\n5 1 1 1", "3 0", {5, 1, 1, true, false, false, false}, {}},
      {"status items after other white space", "3 0\n 5\t1  1 1\r1 1 0\nx 1.5", "3 0", read, {{"x", 1.5}}},
      {"a signed status item",
       "3 0\n+5 -1 1 1 1 1 0\nx 1.5",
       "3 0",
       {5, -1, 1, true, true, true, false},
       {{"x", 1.5}}},
      {"a flag with a letter after it",
       "3 0\n5 1 1 1 1 1 1x\nx 1.5",
       "3 0",
       {5, 1, 1, true, true, true, false},
       {}},
      {"a status item with a letter after it", "3 0\n5a 1 1 1 1 1 0\nx 1.5", "3 0", {}, {}},
      {"a status line ended by the text", "3 0\n5 1 1 1 1 1 1", "3 0", {5, 1, 1, true, true, true, true}, {}},
      {"an iteration beyond 32 bits", "3 0\n2147483648 1 1 1 1 1 0\nx 1", "3 0", {}, {}},
      {"the smallest iteration",
       "3 0\n-2147483648 1 1 0 0 0 1",
       "3 0",
       {std::numeric_limits<int>::min(), 1, 1, false, false, false, true},
       {}},
      {"repeated name", "3 0\n5 1 1 1 1 1 0\nx 1\nx 2", "3 0", read, {{"x", 2.0}}},
      {"suffixed names",
       "*\n1 1 1 1 1 1 0\ncost 3.0\ncost;cw 0.25\nf;2 4.0\nc1;LHS;1 10.0",
       "*",
       {1, 1, 1, true, true, true, false},
       {{"cost", 3.0}, {"cost;cw", 0.25}, {"f;2", 4.0}, {"c1;LHS;1", 10.0}}},
      {"non-finite words read on",
       "3 0\n-1 0 0 0 0 0 0\na NaN\nb Infinity\nc -Infinity\nd nan\ne -INF\nf infinity\ng +Inf\nh 2.5",
       "3 0",
       {-1, 0, 0, false, false, false, false},
       {{"a", kNaN},
        {"b", kInf},
        {"c", -kInf},
        {"d", kNaN},
        {"e", -kInf},
        {"f", kInf},
        {"g", kInf},
        {"h", 2.5}}},
      {"number forms",
       "3 0\n5 1 1 1 1 1 0\na 1.\nb .5\nc 1E-2\nd +2\ne -0\nf 1.0E7\ng 0.10000000000000001",
       "3 0",
       read,
       {{"a", 1.0}, {"b", 0.5}, {"c", 0.01}, {"d", 2.0}, {"e", -0.0}, {"f", 1e7}, {"g", 0.1}}},
      {"a value that is no number ends the pairs",
       "3 0\n5 1 1 1 1 1 0\nx 1\ny abc\nz 3",
       "3 0",
       read,
       {{"x", 1.0}}},
      {"a value out of range ends the pairs",
       "3 0\n5 1 1 1 1 1 0\nx 1\ny 1e999\nz 3",
       "3 0",
       read,
       {{"x", 1.0}}},
      {"a name without a value", "3 0\n5 1 1 1 1 1 0\nx 1\ny", "3 0", read, {{"x", 1.0}}},
      {"empty text", "", "", {}, {}},
      {"header only", "7", "7", {}, {}},
  };
  for (const ReaderCase& c : table) {
    EXPECT_EQ(api::firstLine(c.text), c.header) << c.name;
    expectBody(api::readSolutionBody(api::afterFirstLine(c.text)), c.status, c.values, c.name);
  }
}

// A value token as the reader took it before from_chars judged the decimal ones alone: an
// optional sign, then one of the words nan, inf, infinity in any letter case, or digits with an
// optional point (at least one digit) and an optional exponent, converted by from_chars.
std::optional<double> tokenByGrammarFirst(std::string token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.erase(0, 1);
  }
  std::string lower = token;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "nan") return kNaN;
  if (lower == "inf" || lower == "infinity") return negative ? -kInf : kInf;
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  double value = 0.0;
  const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
  if (r.ec != std::errc()) return std::nullopt;
  return negative ? -value : value;
}

// Random tokens of digits, points, exponent letters, signs and the letters of the words, each
// read as the value of one pair; the pair is stored exactly when the grammar takes the token.
TEST(SolutionTextReader, ValueTokensReadAsTheGrammarReadThem) {
  std::vector<std::string> tokens = {"5.",   ".5",    ".",       "1e",     "1e+",      "e5",
                                     "0x10", "1e999", "-1e-999", "nan(1)", "InFiNiTy", "+-1",
                                     "--1",  "1.5.",  "..5",     "00.50",  "1E+05",    "infinit"};
  const char alphabet[] = "0123456789.eE+-xnaifINFtyd";
  std::uint64_t state = 9;
  for (int k = 0; k < 100000; ++k) {
    std::string token;
    const std::size_t length = 1 + nextSplitMix64(state) % 9;
    for (std::size_t j = 0; j < length; ++j)
      token.push_back(alphabet[nextSplitMix64(state) % (sizeof alphabet - 1)]);
    tokens.push_back(token);
  }
  // Numbers of the writers' shapes, with signs and exponents, and the token alone at the end
  // of the text or followed by more lines (where the reader takes a plain number with its line).
  for (int k = 0; k < 20000; ++k) {
    const double value = std::bit_cast<double>(nextSplitMix64(state)) * (k % 2 == 0 ? 1.0 : 0x1p-1000);
    if (!std::isfinite(value)) continue;
    const std::string written = cFormat17(value);
    tokens.push_back(written);
    char fixed[32];
    const double multiple = static_cast<double>(nextSplitMix64(state) % 2000) / 64.0;
    tokens.push_back((k % 3 == 0 ? "+" : "") +
                     std::string(fixed, std::to_chars(fixed, fixed + sizeof fixed, multiple,
                                                      std::chars_format::fixed, static_cast<int>(k % 8))
                                            .ptr));
    tokens.push_back(written.substr(0, 1 + nextSplitMix64(state) % written.size()));
  }
  for (const std::string after : {"", "\nfollowing_name 0.5", "\tmore", " ", "\n\n", "\x01"}) {
    for (const std::string& token : tokens) {
      const std::string text = "1 1 1 1 1 1 0\nv " + token + after;
      const SolutionBody body = api::readSolutionBody(text);
      // A control byte other than the six white-space bytes belongs to the token.
      const std::optional<double> expected = tokenByGrammarFirst(after == "\x01" ? token + after : token);
      ASSERT_EQ(body.values.count("v"), expected ? 1u : 0u) << text;
      if (!expected) continue;
      const double read = body.values.at("v");
      ASSERT_EQ(std::isnan(read) ? ~0ULL : bitsOf(read), std::isnan(*expected) ? ~0ULL : bitsOf(*expected))
          << text;
    }
  }
}

// Names of every length up to 20 bytes holding control bytes that are not white space (0x01,
// 0x1F, DEL), the bytes next to the blank in the code table and UTF-8 (among them the lead
// bytes of the Unicode breaks, which the reader does not cut at), separated by runs of the six
// white-space bytes: the pairs read are those of a byte-at-a-time cut.
TEST(SolutionTextReader, TokensAreCutAtTheSixWhiteSpaceBytesOnly) {
  const std::string inName[] = {"a", "x", "\x01", "\x1f", "!", "\x7f", "\xc2\x85", "\xe2\x80\xa8", ";", "0"};
  const char whitespace[] = " \t\n\v\f\r";
  std::uint64_t state = 44;
  for (int k = 0; k < 20000; ++k) {
    std::string text = "1 1 1 1 1 1 0";
    SolutionValues expected;
    const int pairs = static_cast<int>(nextSplitMix64(state) % 6);
    for (int pair = 0; pair < pairs; ++pair) {
      // Half of the separators are those of the engine's lines, a line feed before the name and a
      // blank after it, which the reader takes in one step when both tokens are plain bytes.
      const auto separator = [&](char usual) {
        if (nextSplitMix64(state) % 2 == 0) {
          text += usual;
          return;
        }
        const int run = 1 + static_cast<int>(nextSplitMix64(state) % 3);
        for (int i = 0; i < run; ++i) text += whitespace[nextSplitMix64(state) % 6];
      };
      std::string name;
      const std::size_t length = 1 + nextSplitMix64(state) % 20;
      while (name.size() < length) name += inName[nextSplitMix64(state) % std::size(inName)];
      const double value = static_cast<double>(nextSplitMix64(state) % 100000) / 64.0;
      separator('\n');
      text += name;
      separator(' ');
      text += cFormat17(value);
      expected.insert_or_assign(name, value);
    }
    if (nextSplitMix64(state) % 2 == 0) text += whitespace[nextSplitMix64(state) % 6];
    const SolutionBody body = api::readSolutionBody(text);
    ASSERT_EQ(body.values, expected) << text;
  }
}

TEST(SolutionTextReader, EchoedReplyMustRepeatTheHeaderAndKeepsUnreadStatus) {
  const SolutionStatus start{9, 8, 7, true, true, true, true};
  EXPECT_FALSE(api::readEchoedSolution("3\n1 1 1 1 1 1 0\nx 1", "3 7", start).has_value());
  EXPECT_FALSE(api::readEchoedSolution("3 7 \n1 1 1 1 1 1 0\nx 1", "3 7", start).has_value());
  EXPECT_FALSE(api::readEchoedSolution("", "3 7", start).has_value());

  const std::optional<SolutionBody> full =
      api::readEchoedSolution("3 7\n1 2 1 0 1 0 0\nx 0.10000000000000001\ny NaN\nz 4.0", "3 7", start);
  ASSERT_TRUE(full.has_value());
  expectBody(*full, {1, 2, 1, false, true, false, false}, {{"x", 0.1}, {"y", kNaN}, {"z", 4.0}}, "full");

  const std::optional<SolutionBody> cut = api::readEchoedSolution("3 7\n4 x\nx 1", "3 7", start);
  ASSERT_TRUE(cut.has_value());
  expectBody(*cut, {4, 8, 7, true, true, true, true}, {}, "cut");
}

TEST(SolutionTextReader, RefreshReplyGivesTheEngineErrorTheMismatchOrTheNewBody) {
  const SolutionStatus current{3, 1, 1, true, true, true, false};
  // The engine answers a prediction with the bare model id: a created solution's header differs.
  const api::RefreshOutcome mismatch = api::readRefreshReply("3\n1 1 1 1 1 1 0\nf 2.0", "3 7", current);
  EXPECT_FALSE(mismatch.body.has_value());
  EXPECT_EQ(mismatch.error, "ERROR solution id doesn't match!");
  const api::RefreshOutcome refused = api::readRefreshReply("ERROR PREDICTING", "3", current);
  EXPECT_FALSE(refused.body.has_value());
  EXPECT_EQ(refused.error, "ERROR PREDICTING");
  const api::RefreshOutcome predicted = api::readRefreshReply("3\n1 1 1 1 1 1 0\nf 2.0", "3", current);
  ASSERT_TRUE(predicted.body.has_value());
  EXPECT_EQ(predicted.error, "");
  expectBody(*predicted.body, {1, 1, 1, true, true, true, false}, {{"f", 2.0}}, "predicted");
}

TEST(SolutionTextList, SplitsBlocksAtEveryLineHoldingThreeDashes) {
  EXPECT_TRUE(api::splitListReply("").empty());
  EXPECT_TRUE(api::splitListReply("--- 0").empty());
  EXPECT_EQ(api::splitListReply("--- 0\n1 1 1 1 1 1 0\na 1.0\n--- 1\n2 1 1 1 1 1 0\na 2.0"),
            (std::vector<std::string>{"*\n1 1 1 1 1 1 0\na 1.0\n", "*\n2 1 1 1 1 1 0\na 2.0\n"}));
  // A final line feed adds no line.
  EXPECT_EQ(api::splitListReply("--- 0\n1 1 1 1 1 1 0\n"), (std::vector<std::string>{"*\n1 1 1 1 1 1 0\n"}));
  // A name holding "---" closes the block there; the lines after it start a new block.
  EXPECT_EQ(api::splitListReply("--- 0\n1 1 1 1 1 1 0\na 1.0\nb---c 2.0\nd 3.0\n--- 1\n--- 2\n4 1 1 1 1 1 0"),
            (std::vector<std::string>{"*\n1 1 1 1 1 1 0\na 1.0\n", "*\nd 3.0\n", "*\n4 1 1 1 1 1 0\n"}));
}

TEST(SolutionTextCount, ACountReplyIsWholeDecimalDigitsWithin32Bits) {
  const std::vector<std::pair<std::string, std::optional<int>>> table = {
      {"12", 12},
      {"0", 0},
      {"2147483647", 2147483647},
      {"2147483648", {}},
      {"-1", {}},
      {"+1", {}},
      {"12 ", {}},
      {" 12", {}},
      {"12\n", {}},
      {"", {}},
      {"OK", {}},
      {"1.0", {}},
      {"99999999999999999999", {}},
  };
  for (const auto& [reply, count] : table) EXPECT_EQ(api::readCount(reply), count) << "[" << reply << "]";
}

TEST(SolutionTextInteger, AWholeSignedDecimalWithin32Bits) {
  const std::vector<std::pair<std::string, std::optional<int>>> table = {
      {"6", 6},    {"-7", -7}, {"+8", 8}, {"-2147483648", -2147483647 - 1},  {"2147483648", {}}, {"-", {}},
      {"6\n", {}}, {" 6", {}}, {"", {}},  {"ERROR BAD OPTIMIZATION ID", {}},
  };
  for (const auto& [text, value] : table) EXPECT_EQ(api::readInteger(text), value) << "[" << text << "]";
}

// The integer as the library's reader takes it: an optional sign, then from_chars of a 64-bit
// integer over the whole rest, kept when it fits in 32 bits.
std::optional<int> integerByLibrary(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// Random texts of signs, digits (runs of zeros among them) and other bytes, and the ends of
// the range with their neighbours and leading zeros.
TEST(SolutionTextInteger, ReadsAsTheLibraryReaderWithinThe32BitRange) {
  std::vector<std::string> texts = {"-0",
                                    "+0",
                                    "0000000000000000000000012",
                                    "00000000002147483647",
                                    "-00000000002147483648",
                                    "2147483647",
                                    "2147483648",
                                    "-2147483648",
                                    "-2147483649",
                                    "4294967295",
                                    "4294967296",
                                    "4294967306",
                                    "42949672950",
                                    "9223372036854775807",
                                    "9223372036854775808",
                                    "18446744073709551616",
                                    "+-1",
                                    "-+1",
                                    "1-",
                                    "12a"};
  const char alphabet[] = "0000123456789+- a";
  std::uint64_t state = 31;
  for (int k = 0; k < 200000; ++k) {
    std::string text;
    const std::size_t length = nextSplitMix64(state) % 14;
    for (std::size_t j = 0; j < length; ++j)
      text.push_back(alphabet[nextSplitMix64(state) % (sizeof alphabet - 1)]);
    texts.push_back(text);
  }
  for (const std::string& text : texts)
    ASSERT_EQ(api::readInteger(text), integerByLibrary(text)) << "[" << text << "]";
}

TEST(SolutionTextName, AcceptsAnyNameFreeOfTheSixWhiteSpaceCharacters) {
  EXPECT_FALSE(api::isAcceptedValueName(nullptr));
  for (const char* name : {"a b", "a\tb", "a\nb", "a\rb", "a\fb", "a\vb", " "}) {
    EXPECT_FALSE(api::isAcceptedValueName(name)) << name;
  }
  for (const char* name : {"", "a;b", "cost;cw", "x", "---"})
    EXPECT_TRUE(api::isAcceptedValueName(name)) << name;
}

}  // namespace
}  // namespace vantorel::test
