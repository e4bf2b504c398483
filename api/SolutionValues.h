// The table of one model's value names, which the values of its solutions share (see
// VantorelSolutionValues in vantorel.h): the names the model's definition introduced (its
// variables, outputs, objectives and constraints) in the order of their definitions, which is
// the order the engine writes a solution's values in, each with a slot, and a look-up from a
// name to its slot. A table is built once, when its model is
// initialised, and never changes afterwards, so solutions on several threads read it without a
// lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::api {

// Whether two texts of n bytes are equal, compared in place: names are short, and a call of the
// library's compare would cost more than comparing them.
inline bool equalBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (; n > 8; n -= 8, a += 8, b += 8) {
      if (std::memcmp(a, b, 8) != 0) return false;
    }
    // The last eight bytes, which may overlap those compared before.
    return std::memcmp(a + n - 8, b + n - 8, 8) == 0;
  }
  if (n >= 4) return std::memcmp(a, b, 4) == 0 && std::memcmp(a + n - 4, b + n - 4, 4) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace vantorel::api

struct VantorelValueNames {
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFU;

  // The distinct names of names, in their order (a repeated name keeps its first slot).
  explicit VantorelValueNames(const std::vector<std::string>& names);

  std::size_t size() const { return slotNames.size(); }
  const std::string& name(std::uint32_t slot) const { return slotNames[slot]; }
  // Whether every name of the table is one the engine reads in any order (isOrderFreeValueName).
  bool allOrderFree() const { return everyNameOrderFree; }
  // The bytes of every name of the table with the room of a value line each (SolutionText.h).
  std::size_t lineRoom() const { return allLinesRoom; }
  bool isOrderFree(std::uint32_t slot) const { return orderFree[slot] != 0; }

  // The slot of a name, or kNoSlot.
  std::uint32_t find(std::string_view name) const { return probe(hashOf(name), name.data(), name.size()); }
  // The slot of a NUL-terminated name, or kNoSlot, measuring and hashing it in one pass; its
  // length is stored in length either way.
  std::uint32_t findText(const char* name, std::size_t& length) const {
    std::uint64_t hash = kHashStart;
    const char* end = name;
    for (; *end != '\0'; ++end) hash = (hash ^ static_cast<unsigned char>(*end)) * kHashFactor;
    length = static_cast<std::size_t>(end - name);
    return probe(hash, name, length);
  }

 private:
  // 64-bit FNV-1a: a few operations per byte, cheaper on the short names of a model than the
  // library's string hash. Only the table's own cells depend on it.
  static constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
  static constexpr std::uint64_t kHashFactor = 0x100000001b3ULL;
  static std::uint64_t hashOf(std::string_view name) {
    std::uint64_t hash = kHashStart;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
    return hash;
  }

  std::uint32_t probe(std::uint64_t hash, const char* name, std::size_t length) const {
    for (std::uint64_t cell = hash & cellMask;; cell = (cell + 1) & cellMask) {
      const std::uint32_t entry = cells[cell];
      if (entry == 0) return kNoSlot;
      const std::string& candidate = slotNames[entry - 1];
      if (candidate.size() == length && vantorel::api::equalBytes(candidate.data(), name, length))
        return entry - 1;
    }
  }

  std::vector<std::string> slotNames;
  std::vector<unsigned char> orderFree;
  bool everyNameOrderFree = true;
  std::size_t allLinesRoom = 0;
  // Open addressing with linear probing over a power-of-two number of cells, at most half of
  // them used; a cell holds a slot + 1, or 0 when empty.
  std::vector<std::uint32_t> cells;
  std::uint64_t cellMask = 0;
};

namespace vantorel::api {

// The names of a model's definition lines in their order: the second word of each line (every
// line of these groups is a keyword, a blank and the name it introduces or refers to), the
// lines of each group in turn; a name that recurs is kept once, where it first stands.
std::vector<std::string> definedValueNames(std::initializer_list<const std::vector<std::string>*> groups);

}  // namespace vantorel::api
