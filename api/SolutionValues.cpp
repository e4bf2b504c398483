// The value-name table of a model and the values of a solution (see SolutionValues.h and
// VantorelSolutionValues in vantorel.h).
#include "SolutionValues.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "SolutionText.h"
#include "VantorelAccess.h"
#include "vantorel.h"

// ---- The table -------------------------------------------------------------------------------

VantorelValueNames::VantorelValueNames(const std::vector<std::string>& names) {
  // The cell count is a power of two so that cellMask can stand in for a modulo, and it is at
  // least twice the number of names given, repeats included: 5 names need 10 cells, so 8 doubles
  // to 16 and the mask is 15. Some cell thus stays empty, which is what ends probe for an unknown
  // name.
  std::size_t cellCount = 8;
  while (cellCount < 2 * names.size()) cellCount *= 2;
  cells.assign(cellCount, 0);
  cellMask = cellCount - 1;
  for (const std::string& name : names) {
    // find reads the table while it is being filled, so cells and cellMask must be set before this
    // loop. Skipping a repeat keeps the slots dense.
    if (find(name) != kNoSlot) continue;
    const auto slot = static_cast<std::uint32_t>(slotNames.size());
    std::uint64_t cell = hashOf(name) & cellMask;
    while (cells[cell] != 0) cell = (cell + 1) & cellMask;
    cells[cell] = slot + 1;
    slotNames.push_back(name);
    allLinesRoom += name.size() + vantorel::api::kValueLineRoom;
    const bool free = vantorel::api::isOrderFreeValueName(name);
    orderFree.push_back(free ? 1 : 0);
    everyNameOrderFree = everyNameOrderFree && free;
  }
}

namespace vantorel::api {

std::vector<std::string> definedValueNames(std::initializer_list<const std::vector<std::string>*> groups) {
  std::vector<std::string> names;
  std::unordered_set<std::string_view> seen;
  for (const std::vector<std::string>* lines : groups) {
    for (const std::string& line : *lines) {
      const std::size_t start = line.find(' ');
      if (start == std::string::npos) continue;
      const std::size_t end = line.find(' ', start + 1);
      // In "kw x1 0 5" the blanks are at 2 and 5, so the name starts at 3 and has 5 - 2 - 1 = 2
      // bytes: "x1". The view points into the caller's line, not into names, so seen stays usable
      // when names reallocates.
      const std::string_view name = std::string_view(line).substr(
          start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
      if (seen.insert(name).second) names.emplace_back(name);
    }
  }
  return names;
}

}  // namespace vantorel::api

// ---- The values of a solution ----------------------------------------------------------------

VantorelSolutionValues::VantorelSolutionValues() : setCount(0) {}

// The parameter hides the member and has been moved from, so the body must say this->table. With a
// null table there are no slots and every name goes to others.
VantorelSolutionValues::VantorelSolutionValues(std::shared_ptr<const VantorelValueNames> table)
    : table(std::move(table)), setCount(0) {
  // Every slot is made at once, so that the vector never grows and references stay valid.
  if (this->table) slots.assign(this->table->size(), Entry(0.0, 0));
}

VantorelSolutionValues::VantorelSolutionValues(std::initializer_list<std::pair<std::string, double>> values)
    : setCount(0) {
  for (const auto& [name, value] : values) insert_or_assign(name, value);
}

std::size_t VantorelSolutionValues::size() const {
  return setCount;
}

const std::shared_ptr<const VantorelValueNames>& VantorelSolutionValues::names() const {
  return table;
}

// A rank of 0 in second marks a slot whose name is in the table but has no value yet. Such a slot
// answers null at once, without a search of others.
const VantorelSolutionValues::Entry* VantorelSolutionValues::entryOf(std::string_view name) const {
  // A name of the table is only ever set in its slot.
  if (table) {
    const std::uint32_t slot = table->find(name);
    if (slot != VantorelValueNames::kNoSlot) {
      return slots[slot].second == 0 ? nullptr : &slots[slot];
    }
  }
  const auto found = others.find(name);
  return found == others.end() ? nullptr : &found->second;
}

VantorelSolutionValues::Entry* VantorelSolutionValues::entryOf(std::string_view name) {
  return const_cast<Entry*>(std::as_const(*this).entryOf(name));
}

// slot must be the name's own slot in the table, or kNoSlot. The first setting gives the entry the
// next rank, and later ones keep it: setting b, a, b gives b rank 1 and a rank 2, with a size of
// 2. The value is left for the caller to write.
VantorelSolutionValues::Entry& VantorelSolutionValues::entryToSet(std::string_view name, std::uint32_t slot) {
  if (slot != VantorelValueNames::kNoSlot) {
    Entry& entry = slots[slot];
    if (entry.second == 0) entry.second = ++setCount;
    return entry;
  }
  const auto [found, added] = others.try_emplace(std::string(name), Entry(0.0, 0));
  if (added) found->second.second = ++setCount;
  return found->second;
}

std::size_t VantorelSolutionValues::count(std::string_view name) const {
  return entryOf(name) == nullptr ? 0 : 1;
}

const double* VantorelSolutionValues::find(std::string_view name) const {
  const Entry* entry = entryOf(name);
  return entry == nullptr ? nullptr : &entry->first;
}

const double* VantorelSolutionValues::findText(const char* name) const {
  return VantorelAccess::findText(*this, name);
}

// Searches only others, so the caller must first have ruled out that the table holds the name.
[[gnu::noinline]] const double* VantorelSolutionValues::otherValue(std::string_view name) const {
  const auto found = others.find(name);
  return found == others.end() ? nullptr : &found->second.first;
}

double VantorelSolutionValues::at(std::string_view name) const {
  const Entry* entry = entryOf(name);
  if (entry == nullptr) throw std::out_of_range("no value of the name \"" + std::string(name) + "\"");
  return entry->first;
}

// As with a standard map, naming an unset value here sets it to 0.0 and counts it; find and at
// leave the solution as it is.
double& VantorelSolutionValues::operator[](std::string_view name) {
  const std::uint32_t slot = table ? table->find(name) : VantorelValueNames::kNoSlot;
  return entryToSet(name, slot).first;
}

void VantorelSolutionValues::insert_or_assign(std::string_view name, double value) {
  (*this)[name] = value;
}

// nextSlot is the caller's guess at the slot of the coming name, which spares the hash when names
// arrive in table order. With the table x, y, z and the names x, z: x matches slot 0, z fails
// against y, is found by hash in slot 2, and nextSlot becomes 3.
void VantorelSolutionValues::insertInOrder(std::string_view name, double value, std::uint32_t& nextSlot) {
  const std::uint32_t slot = nextSlot;
  // Without a table slots is empty, so this test also keeps the null table from being
  // dereferenced.
  if (slot < slots.size()) {
    const std::string& expected = table->name(slot);
    if (expected.size() == name.size() &&
        vantorel::api::equalBytes(expected.data(), name.data(), name.size())) {
      nextSlot = slot + 1;
      Entry& entry = slots[slot];
      if (entry.second == 0) entry.second = ++setCount;
      entry.first = value;
      return;
    }
  }
  entryFoundByName(name, nextSlot).first = value;
}

[[gnu::noinline]] VantorelSolutionValues::Entry& VantorelSolutionValues::entryFoundByName(
    std::string_view name, std::uint32_t& nextSlot) {
  const std::uint32_t slot = table ? table->find(name) : VantorelValueNames::kNoSlot;
  // A name outside the table leaves nextSlot alone, so the table name after it can still match
  // directly.
  if (slot != VantorelValueNames::kNoSlot) nextSlot = slot + 1;
  return entryToSet(name, slot);
}

// Equal sizes and every name here found in other with an equal value mean that both hold the same
// names. Ranks do not count, and a NaN makes the solutions unequal, even one compared with itself.
bool VantorelSolutionValues::operator==(const VantorelSolutionValues& other) const {
  if (size() != other.size()) return false;
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    if (slots[slot].second == 0) continue;
    // The look-up goes by name because the other solution may have another table, with other slot
    // numbers.
    const double* value = other.find(table->name(static_cast<std::uint32_t>(slot)));
    if (value == nullptr || !(*value == slots[slot].first)) return false;
  }
  for (const auto& [name, entry] : others) {
    const double* value = other.find(name);
    if (value == nullptr || !(*value == entry.first)) return false;
  }
  return true;
}

bool VantorelSolutionValues::namesAreOrderFree() const {
  if (table && !table->allOrderFree()) {
    for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
      if (slots[slot].second != 0 && !table->isOrderFree(slot)) return false;
    }
  }
  for (const auto& [name, entry] : others) {
    if (!vantorel::api::isOrderFreeValueName(name)) return false;
  }
  return true;
}

std::size_t VantorelSolutionValues::orderFreeLinesRoom() const {
  if (!namesAreOrderFree()) return kNotOrderFree;
  // The table's room covers its unset names too, so the result is an upper bound and not the
  // length written.
  std::size_t room = table ? table->lineRoom() : 0;
  for (const auto& [name, entry] : others) room += name.size() + vantorel::api::kValueLineRoom;
  return room;
}

char* VantorelSolutionValues::writeOrderFreeLines(char* w) const {
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    if (slots[slot].second != 0) w = vantorel::api::writeValueLine(w, table->name(slot), slots[slot].first);
  }
  for (const auto& [name, entry] : others) w = vantorel::api::writeValueLine(w, name, entry.first);
  return w;
}

void VantorelSolutionValues::appendValueLines(std::string& out) const {
  using vantorel::api::appendValueLine;
  // The engine applies the lines of order-free names alike in any order: they are written in
  // the table's order, then the other names in the order of their bytes, in place in room
  // made for every line at once.
  const std::size_t room = orderFreeLinesRoom();
  if (room != kNotOrderFree) {
    const std::size_t at = out.size();
    // The text grows by the whole room first, so out.data() stays put while w moves through it;
    // the second resize cuts the unused end. With 10 bytes present, room 300 and 120 written, the
    // length goes 10, 310, 130.
    out.resize(at + room);
    char* w = writeOrderFreeLines(out.data() + at);
    out.resize(static_cast<std::size_t>(w - out.data()));
    return;
  }
  // Where the order can matter, the lines keep the order they always had: that of the
  // library's hash map of names filled in the order the names were first set, which their
  // ranks give back (a name set again keeps its place in such a map).
  std::vector<std::pair<std::uint32_t, std::pair<std::string_view, double>>> byRank;
  byRank.reserve(setCount);
  for (std::uint32_t slot = 0; slot < slots.size(); ++slot) {
    const Entry& entry = slots[slot];
    if (entry.second != 0) byRank.push_back({entry.second, {table->name(slot), entry.first}});
  }
  for (const auto& [name, entry] : others) byRank.push_back({entry.second, {name, entry.first}});
  // Slots and others draw their ranks from the one counter setCount, so no two are equal and the
  // order is fully determined.
  std::sort(byRank.begin(), byRank.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The iteration order of this map depends on its insertions and its bucket growth. Reserving
  // room or filling it in another order could change the order of the lines.
  std::unordered_map<std::string, double> bySetOrder;
  for (const auto& [rank, value] : byRank)
    bySetOrder.insert_or_assign(std::string(value.first), value.second);
  for (const auto& [name, value] : bySetOrder) appendValueLine(out, name, value);
}
