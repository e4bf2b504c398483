// The choice of a designed experiment and the cutting of its rows.
#include "generators/Taguchi.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

namespace {

// The blank-separated entries of a row.
std::vector<std::string_view> splitEntries(std::string_view row) {
  // The entries are views into the row's own characters, so they may be used only while that row
  // lives. Two blanks in a row give an empty entry between them, and an empty row gives one empty
  // entry.
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = row.find(' ', start);
    if (blank == std::string_view::npos) {
      entries.push_back(row.substr(start));
      return entries;
    }
    entries.push_back(row.substr(start, blank - start));
    start = blank + 1;
  }
}

// Whether the entry is a level of `levels` or higher; an entry that is not a number is left.
bool levelAtLeast(std::string_view entry, std::int32_t levels) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
  // The number must fill the whole entry: "2x" stops early and an empty entry fails to parse, so
  // both count as below the limit and are copied unchanged.
  return error == std::errc() && end == entry.data() + entry.size() && value >= levels;
}

std::string cutSpacedRow(const std::string& row, std::int32_t width, std::int32_t levels, bool cutWidth,
                         bool cutLevels) {
  std::vector<std::string_view> entries = splitEntries(row);
  if (cutWidth && entries.size() > static_cast<std::size_t>(width))
    entries.resize(static_cast<std::size_t>(width));
  std::string result;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) result += ' ';
    if (cutLevels && levelAtLeast(entries[i], levels)) {
      result += '0';
    } else {
      result += entries[i];
    }
  }
  return result;
}

// Here each character is one entry, so the width cuts characters. With width 3 and two levels,
// "01221" becomes "012" and then "010".
std::string cutPlainRow(const std::string& row, std::int32_t width, std::int32_t levels, bool cutWidth,
                        bool cutLevels) {
  std::string result = cutWidth ? row.substr(0, static_cast<std::size_t>(width)) : row;
  if (cutLevels) {
    for (char& c : result) {
      if (static_cast<std::int32_t>(c) >= static_cast<std::int32_t>('0') + levels) c = '0';
    }
  }
  return result;
}

}  // namespace

std::optional<DOEExperiment> Taguchi::findBest(std::int32_t levels) const {
  const std::int32_t n = nDoeVariables;
  // Without a variable a design has no column to give a level to.
  if (n < 1) return std::nullopt;
  const DOEExperiment* candidate = nullptr;
  // Starting both bounds at the maximum lets the first wide enough design with at least the wanted
  // levels become the candidate.
  std::int32_t bestFactors = std::numeric_limits<std::int32_t>::max();
  std::int32_t bestLevels = std::numeric_limits<std::int32_t>::max();
  for (const DOEExperiment& design : experiments) {
    const std::int32_t f = design.factors;
    const std::int32_t v = design.levels;
    if (f == n && v == levels) return modifyExperiment(design, levels);
    // With 30 variables, two levels and two-level designs of widths 100, 28 and 36 in that order,
    // 100 is taken first, 28 is too narrow and 36 replaces 100.
    const bool better =
        f > n && ((v == levels && f < bestFactors) || (v > levels && f <= bestFactors && v <= bestLevels));
    if (!better) continue;
    candidate = &design;
    bestFactors = f;
    bestLevels = v;
  }
  if (candidate == nullptr) return std::nullopt;
  return modifyExperiment(*candidate, levels);
}

DOEExperiment Taguchi::modifyExperiment(const DOEExperiment& design, std::int32_t levels) const {
  // A negative count becomes 0 before the helpers cast it to an unsigned size, where it would turn
  // into a huge width.
  const std::int32_t width = std::max<std::int32_t>(nDoeVariables, 0);
  const bool cutWidth = width < design.factors;
  const bool cutLevels = levels < design.levels;
  std::vector<std::string> rows;
  rows.reserve(design.strExps.size());
  for (const std::string& row : design.strExps) {
    rows.push_back(design.spaced ? cutSpacedRow(row, width, levels, cutWidth, cutLevels)
                                 : cutPlainRow(row, width, levels, cutWidth, cutLevels));
  }
  DOEExperiment result(design.factors, design.levels, design.spaced, std::move(rows));
  // This must follow the cutting, which can make different rows equal: with two levels, "0 2" and
  // "0 0" both end as "0 0".
  result.removeDuplicates();
  return result;
}

}  // namespace vantorel
