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
// Zeroes `bytes` bytes at `at`, out of line: where the caller's count is a constant (the
// re-inversion's tie list of 31 entries), an inline fill is compiled into a string store, whose
// start-up costs more than the C library's fill of a few vectors.
void zeroBytes(void* at, std::size_t bytes);
}  // namespace lparray_detail

template <class T>
class LpOwningArray;

// A fixed-size array whose every access is range-checked, over elements that it does not own:
// storage that the caller binds it to (the solver carves its work arrays out of blocks of its
// own) or, in LpOwningArray, storage of its own. An empty array (no element at all) is what
// the solver calls "absent". It holds its name, its elements and their count and nothing
// else, and is trivially copyable and destructible: a copy is a second view of the same
// elements, and a solver object with some ninety of these arrays copies them from one
// constant image when it is made and has nothing to release when it goes.
template <class T>
class LpArray {
 public:
  // Largest number of elements one array may have (the 32-bit index limit of the solver).
  static constexpr std::int64_t kMaxElements = 2147483647;
  using value_type = T;

  // Made without a value (trivially), so that the solver's state, which copies its arrays from
  // a constant image, writes nothing before that copy; an array made so holds nothing usable
  // until it is assigned. LpArray<T>{} is empty and unnamed (its failures name it "array").
  LpArray() = default;
  constexpr explicit LpArray(const char* name) : name_(name), data_(nullptr), size_(0) {}
  // An array that owns its storage is never copied or moved into one that does not (the
  // storage could be released under it).
  LpArray(const LpOwningArray<T>&) = delete;
  LpArray(LpOwningArray<T>&&) = delete;
  LpArray& operator=(const LpOwningArray<T>&) = delete;
  LpArray& operator=(LpOwningArray<T>&&) = delete;

  // Uses the `count` elements at `elements`: elements that the caller owns, has zero-filled
  // (value-initialised) and keeps valid until the array is bound anew (the solver carves all
  // its work arrays out of one block). A negative count or one beyond kMaxElements raises
  // LpRangeError and leaves the array as it was.
  void bindZeroFilled(T* elements, std::int64_t count) { bindStorage(elements, count); }

  // The same binding for elements whose values are left as they are (the caller's arrays
  // that every use writes before it reads them).
  void bindStorage(T* elements, std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "bound storage holds plain elements");
    checkCount(count);
    data_ = elements;
    size_ = count;
  }

  // bindStorage for a count that checkCount has already passed (the carve checks every count
  // before it binds any array).
  void bindCountedStorage(T* elements, std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "bound storage holds plain elements");
    data_ = elements;
    size_ = count;
  }

  // Uses the `count` elements at `elements`, constructed and owned by the caller and kept
  // valid until the array is bound anew (elements of any type: the solver's list of
  // constraint rows uses rows inside the solver object).
  void bindElements(T* elements, std::int64_t count) {
    checkCount(count);
    data_ = elements;
    size_ = count;
  }

  // Raises LpRangeError for a count that is negative or beyond kMaxElements.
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

 protected:
  const char* name_;   // the name its failures give
  T* data_;            // the elements (bound storage, or an owning array's own)
  std::int64_t size_;  // elements in use; every index is checked against it
};

// The checked array for the few of the solver's arrays that allocate: zero-filled storage of
// its own (allocate, allocateReusing, clone), or elements that the caller keeps and it may
// reuse. It is an LpArray, so every operation that takes one takes it too. Bound through its
// own type it releases its storage; bound through an LpArray reference (which knows of no
// owner) it keeps the storage until it allocates again or is destroyed, and allocateReusing
// then never takes that storage for the bound elements: it reuses only storage that the
// array still uses.
template <class T>
class LpOwningArray : public LpArray<T> {
 public:
  LpOwningArray() : LpArray<T>("array") {}
  explicit LpOwningArray(const char* name) : LpArray<T>(name) {}
  LpOwningArray(const LpOwningArray&) = delete;
  LpOwningArray& operator=(const LpOwningArray&) = delete;
  // An empty array whose storage is the caller's `capacity` elements, which the caller keeps
  // valid for the array's lifetime: allocateReusing up to that many elements zero-fills and
  // uses them instead of allocating.
  LpOwningArray(const char* name, T* storage, std::int64_t capacity)
      : LpArray<T>(name), storage_(storage), capacity_(capacity) {
    this->data_ = storage;
  }
  // A moved-from array is empty.
  LpOwningArray(LpOwningArray&& other) noexcept : LpArray<T>(other.name_) { *this = std::move(other); }
  LpOwningArray& operator=(LpOwningArray&& other) noexcept {
    if (this != &other) {
      this->name_ = other.name_;
      this->data_ = std::exchange(other.data_, nullptr);
      this->size_ = std::exchange(other.size_, 0);
      owned_ = std::move(other.owned_);
      storage_ = std::exchange(other.storage_, nullptr);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }

  // A new zero-filled array of `count` elements, replacing the old one. A negative count or
  // one beyond kMaxElements raises LpRangeError and leaves the array as it was.
  void allocate(std::int64_t count) {
    this->checkCount(count);
    std::unique_ptr<T[]> fresh(new T[static_cast<std::size_t>(count)]());
    owned_ = std::move(fresh);
    adopt(owned_.get(), count);
  }

  // The same zero-filled array of `count` elements as allocate gives, but the storage is kept
  // when it already holds that many elements (it only ever grows), so that a solver that is
  // used again does not allocate anew. The size, and with it every range check, is `count`.
  void allocateReusing(std::int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "reused storage is zero-filled element by element");
    this->checkCount(count);
    if (count > capacity_ || this->data_ != storage_) {
      allocate(count);
      return;
    }
    if constexpr (std::is_arithmetic_v<T>)  // value-initialised elements of these types are zero bytes
      lparray_detail::zeroBytes(this->data_, static_cast<std::size_t>(count) * sizeof(T));
    else
      std::fill_n(this->data_, static_cast<std::size_t>(count), T());
    this->size_ = count;
  }

  // Sizes the array `count` elements of the storage it uses, as allocateReusing would keep that
  // storage, but leaves the elements as they are, for the caller to fill: true when the storage
  // holds them (0 <= count <= its capacity, and the array still uses it), else false with the
  // array unchanged. A caller that zero-fills a list of constant length uses it to avoid the
  // string store that the inline fill of that length is compiled into.
  bool resizeInPlace(std::int64_t count) noexcept {
    if (count < 0 || count > capacity_ || this->data_ != storage_) return false;
    this->size_ = count;
    return true;
  }

  // LpArray's bindings, which also release any storage of the array's own; allocateReusing
  // may then reuse the bound elements up to their count.
  void bindZeroFilled(T* elements, std::int64_t count) { bindStorage(elements, count); }
  void bindStorage(T* elements, std::int64_t count) {
    LpArray<T>::bindStorage(elements, count);
    release(elements, count);
  }
  void bindCountedStorage(T* elements, std::int64_t count) {
    LpArray<T>::bindCountedStorage(elements, count);
    release(elements, count);
  }
  void bindElements(T* elements, std::int64_t count) {
    LpArray<T>::bindElements(elements, count);
    release(elements, count);
  }

  // A deep copy (the solver copies whole tableaux as blocks).
  LpOwningArray clone() const {
    LpOwningArray copy(this->name_);
    copy.allocate(this->size_);
    for (std::int64_t i = 0; i < this->size_; ++i)
      copy.data_[static_cast<std::size_t>(i)] = this->data_[static_cast<std::size_t>(i)];
    return copy;
  }

 private:
  void adopt(T* storage, std::int64_t count) {
    this->data_ = storage;
    this->size_ = count;
    storage_ = storage;
    capacity_ = count;
  }
  // After a binding: the bound elements are the storage allocateReusing may reuse.
  void release(T* elements, std::int64_t count) {
    owned_.reset();
    storage_ = elements;
    capacity_ = count;
  }

  std::unique_ptr<T[]> owned_;  // storage of its own (empty when bound to storage of the caller)
  T* storage_ = nullptr;        // the storage that capacity_ measures: owned_ or the caller's
  std::int64_t capacity_ = 0;   // elements of that storage (allocateReusing keeps it)
};

static_assert(std::is_trivially_copyable_v<LpArray<double>> &&
                  std::is_trivially_destructible_v<LpArray<double>> &&
                  std::is_trivially_default_constructible_v<LpArray<double>>,
              "a bound array is copied as its bytes, made without a value and has nothing to release");

}  // namespace vantorel
