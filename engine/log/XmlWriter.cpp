// Element lines and escaping of the XML setup log.
#include "log/XmlWriter.h"

namespace vantorel {

std::string XmlWriter::tagAndValueString(std::string_view tag, std::string_view value) {
  std::string line;
  // The 6 covers the five bracket and slash characters and the newline, so the line is built in
  // one allocation: tag Name with value abc needs 8 + 3 + 6 = 17 characters.
  line.reserve(tag.size() * 2 + value.size() + 6);
  line += '<';
  line += tag;
  line += '>';
  line += value;
  line += "</";
  line += tag;
  line += ">\n";
  return line;
}

std::string XmlWriter::tagAndValueString(std::string_view tag, const char* value) {
  // A string_view must not be built from a null pointer, hence the test first.
  return tagAndValueString(tag, value ? std::string_view(value) : std::string_view("null"));
}

std::string XmlWriter::nameToXml(std::string_view name) {
  if (name.empty()) return std::string();
  return tagAndValueString("Name", name);
}

std::string XmlWriter::encode(std::string_view s) {
  std::string out;
  // A lower bound only; each replaced character makes the text longer.
  out.reserve(s.size());
  for (char c : s) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace vantorel
