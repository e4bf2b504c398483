// The values of a client's solution by exact name, stored by position against a table of their
// names that solutions share.
//
// The request texts list the values in the iteration order of a std::unordered_map<std::string,
// double> into which the names were inserted in the order they first came (from the engine's
// reply or from SetValue). That order depends only on the names and the order of their first
// insertion, so it belongs to the name table: the table holds such a map from name to position
// (its keys in that very order) and the positions in its iteration order. A solution holds the
// table and its values by position; a solution read from a reply whose names are those of a
// recent reply shares that reply's table, and a name added to a shared table gives a new table
// (the first such new table of a reply's table is kept with it, so that the output every
// evaluator adds to every candidate is added once). Values live in blocks that never move, so
// the reference that operator[] hands out stays valid while the solution lives, as a map
// node's value does.
//
// Threads: a table is never changed once a second holder can see it (a table is changed only
// by the one store that made it and was never copied); the one cached new table of a reply's
// table is guarded by that table's extensionLock, a leaf lock. The cache of recent reply
// tables is per thread. A store itself is used by one thread at a time, as its solution is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantorel::api {

// std::hash<std::string> taken on string views too (the standard makes the two hashes equal),
// so that names are found without building a string. Its call is deliberately not noexcept:
// the map then keeps the hash codes of its nodes as the map of std::hash<std::string> does.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// The names of a set of values: name -> position (positions count the names in the order they
// were first inserted) and the positions in the order of the value lines.
class ValueNameTable {
 public:
  ValueNameTable() = default;
  // A copy with the same map structure, hence the same line order; no cached extension.
  ValueNameTable(const ValueNameTable& other);
  ValueNameTable& operator=(const ValueNameTable&) = delete;

  std::size_t size() const { return names.size(); }
  // The position of the name, or -1.
  std::int64_t find(std::string_view name) const;
  // Inserts a name the table does not hold; returns its position (the old size).
  std::size_t add(std::string_view name);
  const std::string& nameAt(std::size_t position) const { return *names[position]; }
  // Positions in the order of the value lines; valid after refreshLineOrder.
  const std::vector<std::uint32_t>& lineOrder() const { return order; }
  void refreshLineOrder();
  // Whether the first size() names of the sequence are this table's names in order.
  bool holdsExactly(const std::vector<std::pair<std::string_view, double>>& pairs) const;

  // The table with one name more that a solution of this table made first, for the next one
  // that adds the same name (set on the tables of the reply cache only).
  bool keepsExtension = false;
  mutable std::mutex extensionLock;
  mutable std::shared_ptr<ValueNameTable> extension;  // guarded by extensionLock

 private:
  std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> positions;
  std::vector<const std::string*> names;  // the keys of positions, by position
  std::vector<std::uint32_t> order;
  bool orderStale = false;
};

class SolutionValues {
 public:
  SolutionValues() = default;
  // The values inserted in the order given (a repeated name replaces the earlier value).
  SolutionValues(std::initializer_list<std::pair<std::string_view, double>> values);
  // An independent copy: the table is shared from then on, the values are copied.
  SolutionValues(const SolutionValues& other);
  SolutionValues(SolutionValues&& other) noexcept = default;
  SolutionValues& operator=(const SolutionValues& other);
  SolutionValues& operator=(SolutionValues&& other) noexcept = default;
  ~SolutionValues();

  std::size_t size() const { return table ? table->size() : 0; }
  // The value of the name, or null.
  const double* find(std::string_view name) const;
  std::size_t count(std::string_view name) const { return find(name) != nullptr ? 1 : 0; }
  // The value of the name; std::out_of_range when there is none.
  double at(std::string_view name) const;
  // The value of the name, inserted as 0.0 when absent; the reference stays valid while the
  // store lives.
  double& slot(std::string_view name);
  void insert_or_assign(std::string_view name, double value) { slot(name) = value; }

  // Calls line(name, value) for each value, in the order of the value lines.
  template <typename Line>
  void forEachLine(Line&& line) const {
    if (!table) return;
    if (ownsTable) table->refreshLineOrder();
    for (const std::uint32_t position : table->lineOrder()) line(table->nameAt(position), valueAt(position));
  }

  // The values of a reply's name and value pairs, read in order, sharing the table of a recent
  // reply of this thread with the same names.
  static SolutionValues fromReplyPairs(const std::vector<std::pair<std::string_view, double>>& pairs);

 private:
  static constexpr std::size_t kBlock = 16;
  using Block = std::array<double, kBlock>;

  const double& valueAt(std::size_t position) const {
    return position < kBlock ? first[position] : (*more[position / kBlock - 1])[position % kBlock];
  }
  double& valueAt(std::size_t position) {
    return position < kBlock ? first[position] : (*more[position / kBlock - 1])[position % kBlock];
  }
  // Makes room for the values at positions below size.
  void reserveValues(std::size_t size);
  // The position of a name the table does not hold, after adding it.
  std::size_t addName(std::string_view name);

  std::shared_ptr<ValueNameTable> table;
  // Whether this store made its table and was never copied, so that it may change it in place.
  bool ownsTable = false;
  Block first{};
  std::vector<std::unique_ptr<Block>> more;
};

}  // namespace vantorel::api
