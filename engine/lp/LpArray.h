// The checked array of the LP/MIP solver and the failure it raises.
//
// The solver addresses every array with 1-based indices (element 0 is present but carries no
// data) and flattens its tableaux into single arrays with a row stride. Every access is
// range-checked: an index outside 0..size-1 raises LpRangeError, which the solve entry turns
// into the result code 1. The check is one unsigned compare on the likely path; the throw
// lives in a separate cold function so the inner loops stay small.
//
// VANTOREL_LP_UNCHECKED removes the check. It is defined only by the benchmark that measures
// what the checks cost, which compiles the solver's sources on its own; the engine library
// is never built with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace vantorel {

// The solver's index-range failure: an index outside its array, or an array size that is
// negative or beyond what a solve may allocate.
class LpRangeError : public std::out_of_range {
 public:
  explicit LpRangeError(const std::string& what) : std::out_of_range(what) {}
};

namespace lparray_detail {
[[noreturn]] void throwIndex(const char* name, std::int64_t index, std::int64_t size);
[[noreturn]] void throwSize(const char* name, std::int64_t size);
}  // namespace lparray_detail

// A fixed-size, zero-filled array whose every access is range-checked. An empty array (no
// element at all) is what the solver calls "absent".
template <class T>
class LpArray {
 public:
  // Largest number of elements one array may have (the 32-bit index limit of the solver).
  static constexpr std::int64_t kMaxElements = 2147483647;
  using value_type = T;

  LpArray() = default;
  explicit LpArray(const char* name) : name_(name) {}
  // An empty array whose storage is the caller's `capacity` elements, which the caller keeps
  // valid for the array's lifetime: allocateReusing up to that many elements zero-fills and
  // uses them instead of allocating.
  LpArray(const char* name, T* storage, std::int64_t capacity)
      : name_(name), data_(storage), capacity_(capacity) {}
  // A moved-from array is empty.
  LpArray(LpArray&& other) noexcept { *this = std::move(other); }
  LpArray& operator=(LpArray&& other) noexcept {
    if (this != &other) {
      name_ = other.name_;
      owned_ = std::move(other.owned_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  // A new zero-filled array of `count` elements, replacing the old one. A negative count or
  // one beyond kMaxElements raises LpRangeError and leaves the array as it was.
  void allocate(std::int64_t count) {
    checkCount(count);
    std::unique_ptr<T[]> fresh(new T[static_cast<std::size_t>(count)]());
    owned_ = std::move(fresh);
    data_ = owned_.get();
    size_ = count;
    capacity_ = count;
  }

  // The same zero-filled array of `count` elements as allocate gives, but the storage is kept
  // when it already holds that many elements (it only ever grows), so that a solver that is
  // used again does not allocate anew. The size, and with it every range check, is `count`.
  void allocateReusing(std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "reused storage is zero-filled element by element");
    checkCount(count);
    if (count > capacity_) {
      allocate(count);
      return;
    }
    std::fill_n(data_, static_cast<std::size_t>(count), T());
    size_ = count;
  }

  // Uses the `count` elements at `elements` instead of storage of its own: elements that the
  // caller owns, has zero-filled (value-initialised) and keeps valid until the array is
  // allocated or bound anew (the solver carves all its work arrays out of one block). Any
  // storage of its own is released.
  void bindZeroFilled(T* elements, std::int64_t count) { bindStorage(elements, count); }

  // The same binding for elements whose values are left as they are (the caller's arrays
  // that every use writes before it reads them).
  void bindStorage(T* elements, std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "bound storage holds plain elements");
    checkCount(count);
    if (owned_) owned_.reset();  // a bound array (the usual case) is not written here
    data_ = elements;
    size_ = count;
    capacity_ = count;
  }

  // bindStorage for a count that checkCount has already passed (the carve checks every count
  // before it binds any array).
  void bindCountedStorage(T* elements, std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "bound storage holds plain elements");
    if (owned_) owned_.reset();
    data_ = elements;
    size_ = count;
    capacity_ = count;
  }

  // Uses the `count` elements at `elements`, constructed and owned by the caller and kept
  // valid until the array is allocated or bound anew (elements of any type: the solver's
  // list of constraint rows uses rows inside the solver object). Any storage of its own is
  // released.
  void bindElements(T* elements, std::int64_t count) {
    checkCount(count);
    if (owned_) owned_.reset();
    data_ = elements;
    size_ = count;
    capacity_ = count;
  }

  // Raises LpRangeError, as allocate does, for a count that is negative or beyond kMaxElements.
  void checkCount(std::int64_t count) const {
    if (count < 0 || count > kMaxElements) lparray_detail::throwSize(name_, count);
  }

  // Every element set to value.
  void fill(const T& value) {
    for (std::int64_t i = 0; i < size_; ++i) data_[static_cast<std::size_t>(i)] = value;
  }

  T& operator[](std::int64_t i) {
#ifndef VANTOREL_LP_UNCHECKED
    if (static_cast<std::uint64_t>(i) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
      lparray_detail::throwIndex(name_, i, size_);
#endif
    return data_[static_cast<std::size_t>(i)];
  }
  const T& operator[](std::int64_t i) const {
#ifndef VANTOREL_LP_UNCHECKED
    if (static_cast<std::uint64_t>(i) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
      lparray_detail::throwIndex(name_, i, size_);
#endif
    return data_[static_cast<std::size_t>(i)];
  }

  // The raw elements, after one check that indices lo..hi all lie inside the array (an empty
  // range, hi < lo, always passes). Inner loops that stay within lo..hi use the pointer and
  // skip the per-access check; the range is still enforced, once, before the loop. Always
  // inlined: the call itself would cost more than the two compares, and the hot loops of the
  // small solves fetch some twenty ranges each.
  [[gnu::always_inline]] T* checkedRange(std::int64_t lo, std::int64_t hi) {
    if (hi >= lo) {
      if (static_cast<std::uint64_t>(lo) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
        lparray_detail::throwIndex(name_, lo, size_);
      if (static_cast<std::uint64_t>(hi) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
        lparray_detail::throwIndex(name_, hi, size_);
    }
    return data_;
  }

  [[gnu::always_inline]] const T* checkedRange(std::int64_t lo, std::int64_t hi) const {
    return const_cast<LpArray*>(this)->checkedRange(lo, hi);
  }

  std::int64_t size() const noexcept {
    return size_;
  }
  bool empty() const noexcept {
    return size_ == 0;
  }
  const char* name() const noexcept {
    return name_;
  }

  // A deep copy (the solver copies whole tableaux as blocks).
  LpArray clone() const {
    LpArray copy(name_);
    copy.allocate(size_);
    for (std::int64_t i = 0; i < size_; ++i)
      copy.data_[static_cast<std::size_t>(i)] = data_[static_cast<std::size_t>(i)];
    return copy;
  }

 private:
  const char* name_ = "array";
  std::unique_ptr<T[]> owned_;  // storage of its own (empty when bound to storage of the caller)
  T* data_ = nullptr;           // the elements: owned_ or the bound storage
  std::int64_t size_ = 0;       // elements in use; every index is checked against it
  std::int64_t capacity_ = 0;   // elements of the storage (allocateReusing keeps it)
};

}  // namespace vantorel
