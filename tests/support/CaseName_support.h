// Readable names for the cases of parameterised tests. GoogleTest names a case by its
// position unless the suite gives a name generator; these generators turn a case's text (an
// expression, a relation) into a short identifier, so that a failing case names itself in the
// test list and in ctest's output.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel::test {

// Longest text part of a generated case name; the position in front keeps names unique.
inline constexpr std::size_t kCaseNameTextLength = 24;

// "<position>_<text>", the text's letters and digits kept and every other character spelled
// as a short word (2+3*4 -> 3_2Plus3Times4); blanks are dropped.
inline std::string caseName(std::size_t position, std::string_view text) {
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
      continue;
    }
    switch (c) {
      case '+':
        name += "Plus";
        break;
      case '-':
        name += "Minus";
        break;
      case '*':
        name += "Times";
        break;
      case '/':
        name += "Over";
        break;
      case '^':
        name += "Pow";
        break;
      case '%':
        name += "Pct";
        break;
      case '(':
        name += "Op";
        break;
      case ')':
        name += "Cl";
        break;
      case '[':
        name += "Ob";
        break;
      case ']':
        name += "Cb";
        break;
      case ',':
        name += "C";
        break;
      case '.':
        name += "Dot";
        break;
      case '<':
        name += "Lt";
        break;
      case '>':
        name += "Gt";
        break;
      case '=':
        name += "Eq";
        break;
      case '!':
        name += "Not";
        break;
      case '&':
        name += "And";
        break;
      case '|':
        name += "Or";
        break;
      case '"':
        name += "Q";
        break;
      case ' ':
      case '\t':
        break;
      default:
        name += "X";
        break;
    }
  }
  if (name.size() > kCaseNameTextLength) name.resize(kCaseNameTextLength);
  if (name.empty()) name = "Empty";
  return std::to_string(position) + "_" + name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P over parameters with a text member:
// CaseNamedBy<&Case::text>{}.
template <auto Text>
struct CaseNamedBy {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return caseName(info.index, info.param.*Text);
  }
};

}  // namespace vantorel::test
