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

  LpArray() = default;
  explicit LpArray(const char* name) : name_(name) {}

  // A new zero-filled array of `count` elements, replacing the old one. A negative count or
  // one beyond kMaxElements raises LpRangeError and leaves the array as it was.
  void allocate(std::int64_t count) {
    if (count < 0 || count > kMaxElements) lparray_detail::throwSize(name_, count);
    std::unique_ptr<T[]> fresh(new T[static_cast<std::size_t>(count)]());
    data_ = std::move(fresh);
    size_ = count;
    capacity_ = count;
  }

  // The same zero-filled array of `count` elements as allocate gives, but the storage is kept
  // when it already holds that many elements (it only ever grows), so that a solver that is
  // used again does not allocate anew. The size, and with it every range check, is `count`.
  void allocateReusing(std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "reused storage is zero-filled element by element");
    if (count < 0 || count > kMaxElements) lparray_detail::throwSize(name_, count);
    if (count > capacity_) {
      allocate(count);
      return;
    }
    std::fill_n(data_.get(), static_cast<std::size_t>(count), T());
    size_ = count;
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
  // skip the per-access check; the range is still enforced, once, before the loop.
  T* checkedRange(std::int64_t lo, std::int64_t hi) {
    if (hi >= lo) {
      if (static_cast<std::uint64_t>(lo) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
        lparray_detail::throwIndex(name_, lo, size_);
      if (static_cast<std::uint64_t>(hi) >= static_cast<std::uint64_t>(size_)) [[unlikely]]
        lparray_detail::throwIndex(name_, hi, size_);
    }
    return data_.get();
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
  std::unique_ptr<T[]> data_;
  std::int64_t size_ = 0;      // elements in use; every index is checked against it
  std::int64_t capacity_ = 0;  // elements of the storage (allocateReusing keeps it)
};

}  // namespace vantorel
