// The 52-bit Sobol sequence against scipy's unscrambled Sobol sequence at 52 bits (points
// 1..n; see tests/data/metamodel/README.md): every coordinate bit for bit, for d = 1, 2, 7
// from the full points and for d = 40, 300, 1111, 21201 and 21202 from per-point and
// per-dimension digests and a sample of full coordinates.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "metamodel/HugeSobolSequence.h"
#include "platform/AsciiText.h"

namespace vantorel {
namespace {

// A coordinate as its 52-bit integer; the coordinates are multiples of 2^-52 in [0, 1).
std::uint64_t toInteger(double coordinate) {
  return static_cast<std::uint64_t>(coordinate * 4503599627370496.0);
}

std::uint64_t hexValue(const std::string& text) {
  std::uint64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return v;
}

// The SplitMix64 output function, the digest's mixer.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// One case of a fixture: its kind, d and n, and its lines of words.
struct ReferenceCase {
  std::string kind;
  std::int32_t d = 0;
  std::int32_t n = 0;
  std::vector<std::vector<std::string>> lines;
};

std::vector<ReferenceCase> readCases(const std::string& name) {
  std::ifstream in(std::string(VANTOREL_TEST_DATA_DIR) + "/metamodel/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> words = splitWhitespace(line);
    if (words.size() == 4 && words[0] == "case") {
      cases.push_back(ReferenceCase{words[1], std::stoi(words[2]), std::stoi(words[3]), {}});
    } else if (!cases.empty()) {
      cases.back().lines.push_back(std::move(words));
    }
  }
  return cases;
}

const ReferenceCase* findCase(const std::vector<ReferenceCase>& cases, std::int32_t d) {
  for (const ReferenceCase& c : cases) {
    if (c.d == d) return &c;
  }
  ADD_FAILURE() << "no reference case for d = " << d;
  return nullptr;
}

TEST(SobolReference, FullPointsAgreeBitForBit) {
  const std::vector<ReferenceCase> cases = readCases("sobol52_points.txt");
  ASSERT_EQ(cases.size(), 3u);
  for (const ReferenceCase& c : cases) {
    ASSERT_EQ(c.lines.size(), static_cast<std::size_t>(c.n));
    HugeSobolSequence sequence(c.d);
    for (std::int32_t i = 0; i < c.n; ++i) {
      const std::vector<double> point = sequence.getNext();
      const std::vector<std::string>& expected = c.lines[static_cast<std::size_t>(i)];
      ASSERT_EQ(expected.size(), point.size());
      for (std::size_t j = 0; j < point.size(); ++j) {
        ASSERT_EQ(toInteger(point[j]), hexValue(expected[j]))
            << "d " << c.d << " point " << i + 1 << " dim " << j + 1;
        ASSERT_EQ(
            std::bit_cast<std::uint64_t>(point[j]),
            std::bit_cast<std::uint64_t>(static_cast<double>(hexValue(expected[j])) / 4503599627370496.0));
      }
    }
  }
}

// Draws n points of `dimension` dimensions and compares their first `reference.d` coordinates
// with the digests and samples; the coordinates beyond must be 0.
void expectDigestsAgree(const ReferenceCase& reference, std::int32_t dimension) {
  std::vector<std::uint64_t> pointDigest;
  std::vector<std::uint64_t> dimDigest;
  // Sampled coordinates by point: (dimension, integer).
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::uint64_t>>> samples;
  for (const std::vector<std::string>& words : reference.lines) {
    std::vector<std::uint64_t>* target = words[0] == "pointDigest" ? &pointDigest
                                         : words[0] == "dimDigest" ? &dimDigest
                                                                   : nullptr;
    if (target != nullptr) {
      for (std::size_t k = 1; k < words.size(); ++k) target->push_back(hexValue(words[k]));
    } else if (words[0] == "sample" && words.size() == 4) {
      samples[std::stoi(words[1])].emplace_back(std::stoi(words[2]), hexValue(words[3]));
    }
  }
  const auto d = static_cast<std::size_t>(reference.d);
  ASSERT_EQ(pointDigest.size(), static_cast<std::size_t>(reference.n));
  ASSERT_EQ(dimDigest.size(), d);
  ASSERT_FALSE(samples.empty());

  HugeSobolSequence sequence(dimension);
  std::vector<std::uint64_t> ourDimDigest(d, 0);
  std::vector<double> point(static_cast<std::size_t>(dimension));
  std::int32_t pointMismatches = 0;
  for (std::int32_t i = 1; i <= reference.n; ++i) {
    sequence.getNext(point);
    std::uint64_t digest = 0;
    for (std::size_t j = 0; j < d; ++j) {
      const std::uint64_t x = toInteger(point[j]);
      digest += mix(x + (j + 1) * kGolden);
      ourDimDigest[j] += mix(x + static_cast<std::uint64_t>(i) * kGolden);
    }
    for (std::size_t j = d; j < point.size(); ++j) {
      ASSERT_EQ(point[j], 0.0) << "point " << i << " dim " << j + 1;
    }
    if (digest != pointDigest[static_cast<std::size_t>(i - 1)] && ++pointMismatches <= 5) {
      ADD_FAILURE() << "d " << reference.d << ": point " << i << " differs";
    }
    const auto sampled = samples.find(i);
    if (sampled == samples.end()) continue;
    for (const auto& [j, x] : sampled->second) {
      ASSERT_LE(static_cast<std::size_t>(j), d);
      EXPECT_EQ(toInteger(point[static_cast<std::size_t>(j - 1)]), x)
          << "d " << reference.d << " point " << i << " dim " << j;
    }
  }
  EXPECT_EQ(pointMismatches, 0);
  std::int32_t dimMismatches = 0;
  for (std::size_t j = 0; j < d; ++j) {
    if (ourDimDigest[j] != dimDigest[j] && ++dimMismatches <= 5) {
      ADD_FAILURE() << "d " << reference.d << ": dimension " << j + 1 << " differs";
    }
  }
  EXPECT_EQ(dimMismatches, 0);
}

struct DigestCase {
  std::int32_t referenceDimension;
  std::int32_t dimension;
};

class SobolDigests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(SobolDigests, AgreeBitForBit) {
  static const std::vector<ReferenceCase> cases = readCases("sobol52_digests.txt");
  const ReferenceCase* reference = findCase(cases, GetParam().referenceDimension);
  ASSERT_NE(reference, nullptr);
  expectDigestsAgree(*reference, GetParam().dimension);
}

// 21,202 dimensions are scipy's 21,201 plus a column of zeros.
INSTANTIATE_TEST_SUITE_P(Dimensions, SobolDigests,
                         ::testing::Values(DigestCase{40, 40}, DigestCase{300, 300}, DigestCase{1111, 1111},
                                           DigestCase{21201, 21201}, DigestCase{21201, 21202}),
                         [](const ::testing::TestParamInfo<DigestCase>& info) {
                           return "d" + std::to_string(info.param.dimension);
                         });

}  // namespace
}  // namespace vantorel
