// The short array with in-place storage: the elements in place up to its size and on the heap
// beyond, element lifetimes, clearing, assignment, copies and comparison.
#include "platform/InlineVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantorel {
namespace {

// Whether the array's elements lie inside the array object itself.
template <typename T, std::size_t N>
bool storedInPlace(const InlineVector<T, N>& v) {
  // Byte pointers let the address of the first element be tested against the half-open range of
  // sizeof v bytes that the object occupies.
  const auto* object = reinterpret_cast<const unsigned char*>(&v);
  const auto* first = reinterpret_cast<const unsigned char*>(v.data());
  return first >= object && first < object + sizeof v;
}

TEST(InlineVector, KeepsUpToItsSizeInPlaceAndMovesEveryElementToTheHeapBeyond) {
  InlineVector<double, 3> v;
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 3u);
  for (const double x : {1.5, -2.0, 3.25}) v.push_back(x);
  EXPECT_TRUE(storedInPlace(v));
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0, 3.25}));
  // The fourth element no longer fits in the three places, so all four end up in one heap block,
  // with the capacity doubled from 3 to 6.
  v.push_back(4.0);
  EXPECT_FALSE(storedInPlace(v));
  EXPECT_EQ(v.capacity(), 6u);
  EXPECT_EQ(v, (std::vector<double>{1.5, -2.0, 3.25, 4.0}));
  EXPECT_EQ(v.front(), 1.5);
  EXPECT_EQ(v.back(), 4.0);
  // Clearing keeps the heap block, as std::vector does.
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(v.capacity(), 6u);
  EXPECT_FALSE(storedInPlace(v));
}

TEST(InlineVector, AssignGivesExactlyTheCountOrTheRange) {
  // Two integers must mean a count and a value here, not a pair of iterators.
  InlineVector<std::int32_t, 4> v(2, 7);
  EXPECT_EQ(v, (std::vector<std::int32_t>{7, 7}));
  // Five exceeds the in-place size of 4, and the two sevens must be replaced, not kept in front.
  v.assign(5, 0);
  EXPECT_EQ(v, (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
  const std::vector<std::int32_t> source{3, 1, 4};
  v.assign(source.begin(), source.end());
  EXPECT_EQ(v, source);
  const InlineVector<std::int32_t, 4> fromRange(source.begin(), source.end());
  EXPECT_EQ(fromRange, v);
  // The first text is a mere prefix and the second differs only in its last element, so equality
  // has to look at both length and contents.
  EXPECT_FALSE(fromRange == (std::vector<std::int32_t>{3, 1}));
  EXPECT_FALSE(fromRange == (std::vector<std::int32_t>{3, 1, 5}));
}

TEST(InlineVector, CopiesAreIndependentInPlaceAndOnTheHeap) {
  // With 3 places, a count of 2 stays in place and 5 goes to the heap, so both kinds of storage
  // are copied.
  for (const std::size_t count : {2u, 5u}) {
    InlineVector<std::string, 3> original;
    for (std::size_t i = 0; i < count; ++i) original.push_back("value " + std::to_string(i));
    InlineVector<std::string, 3> copy(original);
    InlineVector<std::string, 3> assigned;
    // The target starts non-empty so that assignment has an old element to replace.
    assigned.push_back("old");
    assigned = original;
    // Changing the source after both copies were made would show through if they shared its
    // storage.
    original[0] = "changed";
    for (const auto* other : {&copy, &assigned}) {
      ASSERT_EQ(other->size(), count);
      EXPECT_EQ((*other)[0], "value 0");
      EXPECT_EQ((*other)[count - 1], "value " + std::to_string(count - 1));
    }
  }
}

TEST(InlineVector, EveryElementIsDestroyedOnceThroughGrowthClearAndDestruction) {
  const auto counted = std::make_shared<int>(0);
  {
    InlineVector<std::shared_ptr<int>, 2> v;
    for (int i = 0; i < 5; ++i) v.emplace_back(counted);
    // Five stored copies plus counted itself give 6. An old element left undestroyed by growth
    // while still holding its pointer would raise this.
    EXPECT_EQ(counted.use_count(), 6);
    v.clear();
    EXPECT_EQ(counted.use_count(), 1);
    v.push_back(counted);
    v.push_back(counted);
    EXPECT_EQ(counted.use_count(), 3);
  }
  // The two elements pushed after the clear are released by the destructor.
  EXPECT_EQ(counted.use_count(), 1);
}

TEST(InlineVector, GrowthKeepsAnArgumentThatRefersToAnElement) {
  InlineVector<std::string, 2> v;
  v.push_back("first, long enough to live on the heap");
  v.push_back("second");
  // The array is full, so this push must grow while its argument refers into the old storage. The
  // new element has to take its value before that storage is given up, and v[0] must keep its own
  // text.
  v.push_back(v[0]);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2], "first, long enough to live on the heap");
  EXPECT_EQ(v[0], v[2]);
}

}  // namespace
}  // namespace vantorel
