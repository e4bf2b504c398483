// The 52-bit Sobol sequence over the embedded Joe-Kuo direction numbers: reading the table
// text, building the direction rows, and the Gray-code walk.
#include "metamodel/HugeSobolSequence.h"

#include <array>
#include <bit>

#include "metamodel/EmbeddedResources.h"
#include "metamodel/SobolSequence.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"

namespace vantorel {

namespace {

using Generator = HugeSobolSequence::SobolSequenceGenerator;

constexpr std::int32_t kBits = Generator::kBits;
constexpr std::size_t kLevels = static_cast<std::size_t>(kBits) + 1;

void checkDimensionCount(std::int32_t n) {
  // Tested as n - 1 below 21,202 in unsigned arithmetic, which also refuses n <= 0.
  if (static_cast<std::uint32_t>(n) - 1u >= static_cast<std::uint32_t>(HugeSobolSequence::kMaxDimensions)) {
    throw CVantorelException(-10000, "Number of dimensions must be between 1 and 21202");
  }
}

// The line of the table text at `pos`, and the position after its line end (CR LF, LF or CR).
std::string_view nextLine(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  pos = end;
  if (pos < text.size() && text[pos] == '\r') ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  return text.substr(start, end - start);
}

// The blank-separated integer tokens of one line, read one after the other.
class TokenReader {
 public:
  explicit TokenReader(std::string_view line) : line(line) {}

  // The next token as an integer; nothing when the line has no more tokens or the token is
  // not a decimal integer within 64 bits.
  std::optional<std::int64_t> next() {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    if (pos == start) return std::nullopt;
    return parseInt64(line.substr(start, pos - start));
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
  std::string_view line;
  std::size_t pos = 0;
};

// One data line "d s a m_1 .. m_s" after its d: degree, inner coefficients and initial
// integers, or nothing when the line is malformed.
struct DimensionLine {
  std::int64_t a = 0;
  std::int32_t s = 0;
  std::array<std::int64_t, Generator::kMaxDegree> m{};
};

std::optional<DimensionLine> readDimensionLine(TokenReader& tokens) {
  DimensionLine line;
  const std::optional<std::int64_t> s = tokens.next();
  const std::optional<std::int64_t> a = tokens.next();
  if (!s || !a || *s < 1 || *s > Generator::kMaxDegree) return std::nullopt;
  line.s = static_cast<std::int32_t>(*s);
  line.a = *a;
  for (std::int32_t k = 1; k <= line.s; ++k) {
    const std::optional<std::int64_t> mk = tokens.next();
    // m_k below 2^k keeps V_k = m_k 2^(52 - k) below 2^52.
    if (!mk || *mk < 0 || *mk >= (std::int64_t{1} << k)) return std::nullopt;
    line.m[static_cast<std::size_t>(k - 1)] = *mk;
  }
  return line;
}

// Any failure while building (a missing table, no memory) becomes the one construction error.
Generator buildGenerator(std::int32_t n, std::optional<std::string_view> directionText) {
  constexpr const char* kCannotCreate = "Can't create Sobol Generator";
  if (!directionText) throw CVantorelException(-10000, kCannotCreate);
  try {
    Generator generator(n);
    generator.initFromStream(*directionText);
    return generator;
  } catch (...) {
    throw CVantorelException(-10000, kCannotCreate);
  }
}

}  // namespace

Generator::SobolSequenceGenerator(std::int32_t dimension) : dimension(dimension) {
  checkDimensionCount(dimension);
  direction.assign(kLevels * static_cast<std::size_t>(dimension), 0);
  x.assign(static_cast<std::size_t>(dimension), 0);
  for (std::size_t k = 1; k < kLevels; ++k) {
    direction[k * static_cast<std::size_t>(dimension)] = std::int64_t{1}
                                                         << (kBits - static_cast<std::int32_t>(k));
  }
}

std::int32_t Generator::initFromStream(std::string_view text) {
  std::size_t pos = 0;
  nextLine(text, pos);  // the header
  std::int32_t row = 1;
  while (pos < text.size()) {
    TokenReader tokens(nextLine(text, pos));
    const std::optional<std::int64_t> d = tokens.next();
    if (!d) break;
    if (*d < 2) continue;
    if (*d > dimension || row >= dimension) break;
    const std::optional<DimensionLine> line = readDimensionLine(tokens);
    if (!line) break;
    initDirectionVector(row, line->a,
                        std::span<const std::int64_t>(line->m.data(), static_cast<std::size_t>(line->s)));
    ++row;
  }
  return row;
}

void Generator::initDirectionVector(std::int32_t d, std::int64_t a, std::span<const std::int64_t> m) {
  std::array<std::int64_t, kLevels> v{};
  fillSobolDirectionNumbers(kBits, a, m, v);
  for (std::size_t k = 1; k < kLevels; ++k) {
    direction[k * static_cast<std::size_t>(dimension) + static_cast<std::size_t>(d)] = v[k];
  }
}

std::vector<double> Generator::nextVector() {
  std::vector<double> point(static_cast<std::size_t>(dimension));
  nextVector(point);
  return point;
}

void Generator::nextVector(std::span<double> out) {
  if (out.size() != static_cast<std::size_t>(dimension)) {
    throw CVantorelException(-10000, "Point array has the wrong size");
  }
  if (count == 0) {
    count = 1;
    for (double& coordinate : out) coordinate = 0.0;
    return;
  }
  const auto c = static_cast<std::size_t>(1 + std::countr_one(static_cast<std::uint32_t>(count) - 1u));
  const std::int64_t* row = direction.data() + c * static_cast<std::size_t>(dimension);
  std::int64_t* coordinates = x.data();
  double* result = out.data();
  for (std::size_t i = 0; i < out.size(); ++i) {
    coordinates[i] ^= row[i];
    // x / 2^52 for 0 <= x < 2^52, exactly: the bits of 1 + x 2^-52, minus 1.
    result[i] = std::bit_cast<double>(coordinates[i] | std::int64_t{0x3FF0000000000000}) - 1.0;
  }
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

HugeSobolSequence::HugeSobolSequence(std::int32_t n)
    : HugeSobolSequence(n, findEmbeddedResource(kJoeKuoResourceName)) {}

HugeSobolSequence::HugeSobolSequence(std::int32_t n, std::optional<std::string_view> directionText)
    : generator((checkDimensionCount(n), buildGenerator(n, directionText))) {
  generator.nextVector();  // the origin
}

}  // namespace vantorel
