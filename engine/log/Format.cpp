// The two-decimal field of the solver printouts, built on std::to_chars (locale-free, and
// correctly rounded on the exact binary value with ties to even).
#include "log/Format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vantorel {

std::string Format::formatSmallDouble(std::int32_t width, double value) {
  std::string text;
  std::int64_t characters = 0;  // the field counts characters, and "∞" is one character
  if (std::isnan(value)) {
    text = "NaN";
    characters = 3;
  } else if (std::isinf(value)) {
    text = value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
    characters = value < 0 ? 2 : 1;
  } else {
    std::array<char, 400> buf{};
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 2);
    text.assign(buf.data(), r.ptr);
    characters = static_cast<std::int64_t>(text.size());
  }
  if (width > characters) text.insert(0, static_cast<std::size_t>(width - characters), ' ');
  return text;
}

}  // namespace vantorel
