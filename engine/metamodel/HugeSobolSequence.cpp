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

// A reading position in a direction table text. Tokens are decimal integers separated by
// blanks; a line ends at CR LF, LF or CR.
class TableCursor {
 public:
  explicit TableCursor(std::string_view text) : text(text) {}

  bool atEnd() const { return pos >= text.size(); }

  // Reads the next integer token of the current line into value; false when the line has no
  // more tokens or the token is not a decimal integer within 64 bits.
  bool next(std::int64_t& value) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (!parseInt64Prefix(text, pos, value)) return false;
    return pos >= text.size() || isBlank(text[pos]) || isLineEnd(text[pos]);
  }

  // Moves past the rest of the current line and its line end.
  void skipLine() {
    while (pos < text.size() && !isLineEnd(text[pos])) ++pos;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
  static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
  std::string_view text;
  std::size_t pos = 0;
};

// One data line "d s a m_1 .. m_s" after its d: degree, inner coefficients and initial
// integers, or nothing when the line is malformed.
struct DimensionLine {
  std::int64_t a = 0;
  std::int32_t s = 0;
  std::array<std::int64_t, Generator::kMaxDegree> m;
};

// Whether initial integers m_1..m_s give direction numbers within the word: 1 <= s <= 52 and
// 0 <= m_k < 2^k, which keeps every V_k = m_k 2^(52 - k), and all that the recurrence makes
// of them, below 2^52.
bool initialIntegersFit(std::span<const std::int64_t> m) {
  if (m.empty() || m.size() > static_cast<std::size_t>(Generator::kMaxDegree)) return false;
  for (std::size_t k = 1; k <= m.size(); ++k) {
    if (m[k - 1] < 0 || m[k - 1] >= (std::int64_t{1} << k)) return false;
  }
  return true;
}

// Reads the rest of a data line into `line`; false when it is malformed.
bool readDimensionLine(TableCursor& tokens, DimensionLine& line) {
  std::int64_t s = 0;
  if (!tokens.next(s) || !tokens.next(line.a) || s < 1 || s > Generator::kMaxDegree) return false;
  line.s = static_cast<std::int32_t>(s);
  for (std::size_t k = 0; k < static_cast<std::size_t>(line.s); ++k) {
    if (!tokens.next(line.m[k])) return false;
  }
  return initialIntegersFit(std::span<const std::int64_t>(line.m.data(), static_cast<std::size_t>(line.s)));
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
  TableCursor cursor(text);
  cursor.skipLine();  // the header
  std::int32_t row = 1;
  DimensionLine line;
  while (!cursor.atEnd()) {
    std::int64_t d = 0;
    if (!cursor.next(d)) break;
    if (d >= 2) {
      if (d > dimension || row >= dimension) break;
      if (!readDimensionLine(cursor, line)) break;
      initDirectionVector(row, line.a,
                          std::span<const std::int64_t>(line.m.data(), static_cast<std::size_t>(line.s)));
      ++row;
    }
    cursor.skipLine();
  }
  return row;
}

void Generator::initDirectionVector(std::int32_t d, std::int64_t a, std::span<const std::int64_t> m) {
  if (d < 0 || d >= dimension || !initialIntegersFit(m)) {
    throw CVantorelException(-10000, "Sobol direction numbers out of range");
  }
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
