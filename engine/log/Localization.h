// The list separator of the engine's fixed English number format: "," because the decimal
// separator is "." (with a "," decimal separator the list separator would be ".").
#pragma once

namespace vantorel {

class Localization {
 public:
  Localization() = delete;
  static constexpr char kDecimalSeparator = '.';

  static constexpr bool IsListSeparator(char c) noexcept {
    if (kDecimalSeparator == '.') return c == ',';
    if (kDecimalSeparator == ',') return c == '.';
    return false;
  }
};

}  // namespace vantorel
