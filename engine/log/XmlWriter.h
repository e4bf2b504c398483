// Element lines of the XML setup log: "<tag>value</tag>\n" with the value unescaped, the Name
// element of a named model element, and the escaping of expression texts.
#pragma once

#include <string>
#include <string_view>

namespace vantorel {

class XmlWriter {
 public:
  XmlWriter() = delete;

  static std::string tagAndValueString(std::string_view tag, std::string_view value);
  // An absent value (a null pointer) is written as "null".
  static std::string tagAndValueString(std::string_view tag, const char* value);
  // The Name element, or the empty text for an empty name.
  static std::string nameToXml(std::string_view name);
  // Replaces every "<" by "&lt;" and every ">" by "&gt;"; nothing else is escaped.
  static std::string encode(std::string_view s);
};

}  // namespace vantorel
