// A map from the key text of a kriging point to a value that iterates in the order the keys
// were first stored, so sums and matrices built by walking it round the same way every run.
//
// Threads: no lock; the owner (a co-evaluator or an aggregator) guards it.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace vantorel {

template <typename Value>
class KrigKeyedMap {
 public:
  using Entry = std::pair<const std::string, Value>;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  KrigKeyedMap() = default;
  KrigKeyedMap(const KrigKeyedMap& other) { copyFrom(other); }
  KrigKeyedMap& operator=(const KrigKeyedMap& other) {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }
  KrigKeyedMap(KrigKeyedMap&&) noexcept = default;
  KrigKeyedMap& operator=(KrigKeyedMap&&) noexcept = default;

  // The value under key, or nullptr.
  Value* find(const std::string& key) {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second->second;
  }
  const Value* find(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second->second;
  }

  // Stores value under a new key at the end; an existing key keeps its place and its value.
  // Returns the stored value and whether it was inserted.
  std::pair<Value*, bool> insert(const std::string& key, Value value) {
    if (Value* existing = find(key)) return {existing, false};
    entries.emplace_back(key, std::move(value));
    const auto last = std::prev(entries.end());
    index.emplace(key, last);
    return {&last->second, true};
  }

  // Forgets the key; false when it was not there.
  bool erase(const std::string& key) {
    const auto it = index.find(key);
    if (it == index.end()) return false;
    entries.erase(it->second);
    index.erase(it);
    return true;
  }

  void clear() {
    index.clear();
    entries.clear();
  }

  std::size_t size() const noexcept { return entries.size(); }
  bool empty() const noexcept { return entries.empty(); }

  iterator begin() noexcept { return entries.begin(); }
  iterator end() noexcept { return entries.end(); }
  const_iterator begin() const noexcept { return entries.begin(); }
  const_iterator end() const noexcept { return entries.end(); }

 private:
  void copyFrom(const KrigKeyedMap& other) {
    for (const Entry& e : other.entries) insert(e.first, e.second);
  }

  std::list<Entry> entries;
  std::unordered_map<std::string, iterator> index;
};

}  // namespace vantorel
