// A map from element name to element that keeps the order of insertion: the model's inputs,
// outputs, constraints and objectives are visited in the order they were defined.
//
// Threads: no lock; it belongs to its model and is used under the model's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantorel {

template <typename T>
class NamedElements {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<T>>;

  bool contains(std::string_view name) const { return index_.find(name) != index_.end(); }
  // The element of that name, or null.
  std::shared_ptr<T> find(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : entries_[it->second].second;
  }
  // The element of that name, or null, without sharing its ownership (for lookups on every
  // value read; the element lives as long as its model).
  T* findElement(std::string_view name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : entries_[it->second].second.get();
  }
  // The element at position i of the order of insertion when it has exactly that name, or null
  // (for readers that expect the names in that order and look a name up only when it is
  // another).
  T* elementAt(std::size_t i, std::string_view name) const {
    if (i >= entries_.size()) return nullptr;
    const Entry& entry = entries_[i];
    return entry.first == name ? entry.second.get() : nullptr;
  }
  // Adds the element under a name that is not yet taken.
  void insert(std::string name, std::shared_ptr<T> element) {
    index_.emplace(name, entries_.size());
    entries_.emplace_back(std::move(name), std::move(element));
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  // Looked up by a view of the name, without building a string for it. The names are short
  // and looked up for every value a request carries, so they are hashed byte by byte (64-bit
  // FNV-1a), which is cheaper on a few bytes than the library's string hash; the order of the
  // index is never visited, so its hash shows nowhere.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      std::uint64_t hash = 0xcbf29ce484222325ULL;
      for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
      return static_cast<std::size_t>(hash);
    }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace vantorel
