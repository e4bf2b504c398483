// The engine's one exception type: a negative error code, an optional expression reason code
// with the offending token, and an optional detail text. The message is composed once, at
// construction, from the error table, the detail, the reason table and the token.
//
// This class depends on nothing but the standard library, so every layer of the engine may
// include it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace vantorel {

class CVantorelException : public std::exception {
 public:
  explicit CVantorelException(std::int32_t errorCode);
  CVantorelException(std::int32_t errorCode, std::int32_t reasonCode, std::string errorToken);
  CVantorelException(std::int32_t errorCode, std::string moreInfoString);
  CVantorelException(std::int32_t errorCode, const char* moreInfoString)
      : CVantorelException(errorCode, std::string(moreInfoString ? moreInfoString : "")) {}

  // The composed message: table text, " (detail)", " Reason: " reason text, " Error Token = " token.
  const std::string& Description() const noexcept { return message; }
  const std::string& getMessage() const noexcept { return message; }
  const char* what() const noexcept override { return message.c_str(); }

  // Text of reasonCode in the reason table (empty outside 0..18 and for 12..14).
  std::string ReasonString() const { return reasonText(reasonCode); }

  // The table texts, also used by the tests and the command layer.
  static std::string errorText(std::int32_t code);
  static std::string reasonText(std::int32_t reason);

  const std::int32_t errorCode;
  const std::int32_t reasonCode;
  const std::string errorToken;
  const std::string moreInfoString;

 private:
  std::string compose() const;
  std::string message;
};

// The position `index` as an unsigned index of a list of `length` entries; an index outside
// the list raises CVantorelException -10000 "<what> index <index> out of bounds for length
// <length>" (what names the list's entries, e.g. "Variable").
// Inline, so that the test costs a comparison where it is made; the raise is out of line.
[[noreturn]] void throwIndexOutOfBounds(std::string_view what, std::int64_t index, std::size_t length);
inline std::size_t checkIndex(std::string_view what, std::int64_t index, std::size_t length) {
  if (index < 0 || static_cast<std::uint64_t>(index) >= length) throwIndexOutOfBounds(what, index, length);
  return static_cast<std::size_t>(index);
}

}  // namespace vantorel
