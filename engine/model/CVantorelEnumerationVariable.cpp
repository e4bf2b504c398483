// The enumeration variable kind.
#include "model/CVantorelEnumerationVariable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "log/XmlWriter.h"
#include "model/CVantorelException.h"
#include "platform/NumberText.h"
#include "platform/Numbers.h"

namespace vantorel {

// Keeps a value list and derives the bounds and exclusive ranges from it. The constructor only
// stores the list, so the bounds stay at 0 and 0 until CreateExclusiveRanges sorts it. The lookups
// scan the list in its current order, so next and previous mean neighbours by size only after that
// sort.
CVantorelEnumerationVariable::CVantorelEnumerationVariable(std::string varName,
                                                           const std::vector<double>& given)
    : CVantorelContinuousVariable(std::move(varName)), values(given) {
  addKindBits(kKindBit);
}

// The size is capped before the cast, so a list longer than the 32-bit maximum cannot turn into a
// negative count.
std::int32_t CVantorelEnumerationVariable::numberOfValues() const {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::min(values.size(), kMax));
}

void CVantorelEnumerationVariable::CreateExclusiveRanges() {
  // Code that edits values directly must set dirtyValues again, or the old bounds and ranges stay
  // in force.
  if (!dirtyValues) return;
  if (values.empty()) throw CVantorelException(-11094);
  exclusiveLowerBounds.clear();
  exclusiveUpperBounds.clear();
  std::sort(values.begin(), values.end(), TotalLess());
  CVantorelVariable::SetLowerBound(values.front());
  CVantorelVariable::SetUpperBound(values.back());
  // For the values 5, 1, 3 the sorted list gives the bounds 1 and 5 and the ranges 1 to 3 and 3 to
  // 5; a single value gives no range.
  for (std::size_t i = 0; i + 1 < values.size(); ++i)
    CVantorelVariable::SetExclusiveRange(values[i], values[i + 1]);
  // Cleared last, so an exception on the way leaves the list marked for another run.
  dirtyValues = false;
}

std::int32_t CVantorelEnumerationVariable::GetEnumerationIndex(double x) const {
  const std::int32_t n = numberOfValues();
  for (std::int32_t i = 0; i < n; ++i) {
    if (denotes(x, values[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

double CVantorelEnumerationVariable::GetValueAt(std::int32_t i) const {
  return values[checkIndex("Enumeration value", i, values.size())];
}

double CVantorelEnumerationVariable::GetNextEnumerationValue(double x) const {
  // Writing i + 1 < size rather than i < size - 1 keeps an empty list from wrapping the unsigned
  // size.
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    if (denotes(x, values[i])) return values[i + 1];
  }
  return x;
}

double CVantorelEnumerationVariable::GetPreviousEnumerationValue(double x) const {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (denotes(x, values[i])) return values[i - 1];
  }
  return x;
}

std::string CVantorelEnumerationVariable::toXML() const {
  std::string list;
  for (double v : values) {
    list += formatDouble(v);
    list += ", ";
  }
  // The last separator keeps its blank and loses its comma.
  if (!list.empty()) list.erase(list.size() - 2, 1);
  std::string xml = "<DecisionVariable>\n";
  xml += XmlWriter::tagAndValueString("Type", typeToXml());
  xml += XmlWriter::nameToXml(name);
  xml += XmlWriter::tagAndValueString("VariableID", formatInt(id));
  xml += XmlWriter::tagAndValueString("EnumerationValues", list);
  xml += "</DecisionVariable>\n";
  return xml;
}

}  // namespace vantorel
