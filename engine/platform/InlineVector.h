// A short array that keeps up to N elements inside the object and moves them to one heap block
// beyond that: the common sizes of a solution's per-variable and per-output arrays cost no
// allocation of their own, while any size still fits. The interface is the part of
// std::vector's that those arrays use (size, indexing, iteration, push_back, assign, clear);
// clear keeps the storage, as std::vector's does. Depends on the standard library only.
//
// Threads: no lock; an array belongs to its owner and is guarded as the owner is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantorel {

template <typename T, std::size_t N>
class InlineVector {
  static_assert(N > 0, "an inline array keeps at least one element in place");
  static_assert(std::is_nothrow_move_constructible_v<T>, "growth moves the elements");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;
  static constexpr std::size_t kInPlace = N;

  InlineVector() noexcept = default;
  // count copies of value.
  InlineVector(std::size_t count, const T& value) { assign(count, value); }
  // The elements of [first, last), in order.
  template <std::input_iterator Iterator>
  InlineVector(Iterator first, Iterator last) {
    assign(first, last);
  }
  InlineVector(const InlineVector& other) { assign(other.begin(), other.end()); }
  InlineVector& operator=(const InlineVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  ~InlineVector() {
    clear();
    if (!isInPlace()) std::allocator<T>().deallocate(items, capacityCount);
  }

  std::size_t size() const noexcept { return count; }
  bool empty() const noexcept { return count == 0; }
  std::size_t capacity() const noexcept { return capacityCount; }
  T* data() noexcept { return items; }
  const T* data() const noexcept { return items; }
  T& operator[](std::size_t i) noexcept { return items[i]; }
  const T& operator[](std::size_t i) const noexcept { return items[i]; }
  T& front() noexcept { return items[0]; }
  const T& front() const noexcept { return items[0]; }
  T& back() noexcept { return items[count - 1]; }
  const T& back() const noexcept { return items[count - 1]; }
  T* begin() noexcept { return items; }
  T* end() noexcept { return items + count; }
  const T* begin() const noexcept { return items; }
  const T* end() const noexcept { return items + count; }

  // Destroys the elements and keeps the storage.
  void clear() noexcept {
    std::destroy(items, items + count);
    count = 0;
  }
  // Room for at least n elements without a further allocation.
  void reserve(std::size_t n) {
    if (n > capacityCount) moveTo(std::max(n, 2 * capacityCount));
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    if (count == capacityCount) {
      // The new element is made before the old ones move, so an argument that refers to one
      // of them still reads it.
      const std::size_t grown = 2 * capacityCount;
      T* fresh = std::allocator<T>().allocate(grown);
      try {
        std::construct_at(fresh + count, std::forward<Args>(args)...);
      } catch (...) {
        std::allocator<T>().deallocate(fresh, grown);
        throw;
      }
      adopt(fresh, grown);
    } else {
      std::construct_at(items + count, std::forward<Args>(args)...);
    }
    return items[count++];
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }

  // Exactly count copies of value.
  void assign(std::size_t n, const T& value) {
    clear();
    reserve(n);
    std::uninitialized_fill_n(items, n, value);
    count = n;
  }
  // Exactly the elements of [first, last), which must not lie in this array.
  template <std::input_iterator Iterator>
  void assign(Iterator first, Iterator last) {
    clear();
    reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) std::construct_at(items + count++, *first);
  }

  friend bool operator==(const InlineVector& a, const InlineVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const InlineVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool isInPlace() const noexcept { return items == reinterpret_cast<const T*>(inPlace); }
  // Moves the elements to a heap block of newCapacity elements.
  void moveTo(std::size_t newCapacity) { adopt(std::allocator<T>().allocate(newCapacity), newCapacity); }
  // Moves the first count elements into fresh (which has room for newCapacity) and frees the
  // old storage when it was on the heap.
  void adopt(T* fresh, std::size_t newCapacity) noexcept {
    std::uninitialized_move(items, items + count, fresh);
    std::destroy(items, items + count);
    if (!isInPlace()) std::allocator<T>().deallocate(items, capacityCount);
    items = fresh;
    capacityCount = newCapacity;
  }

  alignas(T) std::byte inPlace[N * sizeof(T)];
  T* items = reinterpret_cast<T*>(inPlace);
  std::size_t count = 0;
  std::size_t capacityCount = N;
};

}  // namespace vantorel
