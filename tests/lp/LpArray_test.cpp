// The solver's checked array: every index outside 0..size-1 and every refused size raise
// LpRangeError with a message naming the array.
#include "lp/LpArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "support/EngineError_support.h"

namespace vantorel {
namespace {

TEST(LpArray, AccessOutsideTheArrayRaisesTheRangeFailure) {
  LpOwningArray<double> x("TLB");
  EXPECT_TRUE(x.empty());
  x.allocate(3);
  x[2] = 1.5;
  EXPECT_EQ(x[2], 1.5);
  EXPECT_EQ(x[0], 0.0);
  struct Case {
    std::int64_t index;
    const char* message;
  } cases[] = {{3, "Index 3 out of range for TLB of 3 elements"},
               {-1, "Index -1 out of range for TLB of 3 elements"},
               {std::int64_t{1} << 40, "Index 1099511627776 out of range for TLB of 3 elements"}};
  for (const Case& c : cases) {
    try {
      (void)x[c.index];
      ADD_FAILURE() << c.index;
    } catch (const LpRangeError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  const LpArray<double>& constant = x;
  test::expectErrorText<LpRangeError>([&] { (void)constant[5]; },
                                      "Index 5 out of range for TLB of 3 elements");
}

TEST(LpArray, RefusedSizesLeaveTheArrayAsItWas) {
  LpOwningArray<int> x("ILIST");
  x.allocate(2);
  x[1] = 7;
  try {
    x.allocate(-2);
    ADD_FAILURE();
  } catch (const LpRangeError& e) {
    EXPECT_EQ(std::string(e.what()), "Size -2 not allowed for ILIST");
  }
  test::expectErrorText<LpRangeError>([&] { x.allocate(std::int64_t{1} << 31); },
                                      "Size 2147483648 not allowed for ILIST");
  EXPECT_EQ(x.size(), 2);
  EXPECT_EQ(x[1], 7);
  x.allocate(0);
  EXPECT_TRUE(x.empty());
}

TEST(LpArray, CheckedRangeTestsBothEndsOnce) {
  LpOwningArray<double> x("T");
  x.allocate(10);
  EXPECT_NE(x.checkedRange(1, 9), nullptr);
  EXPECT_NO_THROW(x.checkedRange(5, 4));  // an empty range
  test::expectErrorText<LpRangeError>([&] { x.checkedRange(1, 10); },
                                      "Index 10 out of range for T of 10 elements");
  test::expectErrorText<LpRangeError>([&] { x.checkedRange(-1, 3); },
                                      "Index -1 out of range for T of 10 elements");
}

TEST(LpArray, CloneAndFillCopyEveryElement) {
  LpOwningArray<double> x("A");
  x.allocate(4);
  x.fill(2.5);
  LpOwningArray<double> y = x.clone();
  x[3] = 1.0;
  EXPECT_EQ(y.size(), 4);
  EXPECT_EQ(y[3], 2.5);
  EXPECT_EQ(std::string(y.name()), "A");
}

TEST(LpArray, ReusedStorageIsZeroFilledAndCheckedAtTheNewSize) {
  LpOwningArray<double> x("T");
  x.allocateReusing(6);
  x.fill(3.5);
  const double* storage = x.checkedRange(0, 5);
  x.allocateReusing(4);  // smaller: the storage stays, the size and the checks follow
  EXPECT_EQ(x.checkedRange(0, 3), storage);
  EXPECT_EQ(x.size(), 4);
  for (std::int64_t i = 0; i < 4; ++i) EXPECT_EQ(x[i], 0.0) << i;
  try {
    (void)x[4];
    ADD_FAILURE();
  } catch (const LpRangeError& e) {
    EXPECT_EQ(std::string(e.what()), "Index 4 out of range for T of 4 elements");
  }
  x.fill(1.0);
  x.allocateReusing(6);  // back within the storage: zero-filled up to the new size
  for (std::int64_t i = 0; i < 6; ++i) EXPECT_EQ(x[i], 0.0) << i;
  x.allocateReusing(9);  // larger: new storage
  EXPECT_EQ(x.size(), 9);
  EXPECT_EQ(x[8], 0.0);
  test::expectErrorText<LpRangeError>([&] { x.allocateReusing(-1); }, "Size -1 not allowed for T");
  EXPECT_EQ(x.size(), 9);
  x.allocateReusing(0);
  EXPECT_TRUE(x.empty());
}

TEST(LpArray, BoundStorageIsUsedInPlaceAndAMovedFromArrayIsEmpty) {
  double storage[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  LpOwningArray<double> x("TLB");
  x.allocate(3);
  x.bindZeroFilled(storage, 4);  // the array's own storage is released
  EXPECT_EQ(x.size(), 4);
  x[3] = 2.5;
  EXPECT_EQ(storage[3], 2.5);
  EXPECT_EQ(x.checkedRange(0, 3), storage);
  test::expectErrorText<LpRangeError>([&] { (void)x[4]; }, "Index 4 out of range for TLB of 4 elements");
  test::expectErrorText<LpRangeError>([&] { x.bindZeroFilled(storage, -1); }, "Size -1 not allowed for TLB");
  EXPECT_EQ(x.size(), 4);
  x.allocateReusing(2);  // within the bound elements: they are zero-filled in place
  EXPECT_EQ(storage[0], 0.0);
  EXPECT_EQ(x.checkedRange(0, 1), storage);
  storage[3] = 7.0;
  x.allocateReusing(5);  // beyond them: storage of its own, the bound elements untouched
  EXPECT_NE(x.checkedRange(0, 4), storage);
  EXPECT_EQ(storage[3], 7.0);
  LpOwningArray<double> y = std::move(x);
  EXPECT_EQ(y.size(), 5);
  EXPECT_STREQ(y.name(), "TLB");
  EXPECT_TRUE(x.empty());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  test::expectErrorText<LpRangeError>([&] { (void)x[0]; }, "Index 0 out of range for TLB of 0 elements");
}

TEST(LpArray, CallerStorageServesSizesUpToItsCapacityZeroFilled) {
  int storage[4] = {9, 9, 9, 9};
  LpOwningArray<int> x("tie list", storage, 4);
  EXPECT_TRUE(x.empty());  // nothing is usable before it is sized
  test::expectErrorText<LpRangeError>([&] { (void)x[0]; }, "Index 0 out of range for tie list of 0 elements");
  x.allocateReusing(3);  // within the caller's storage: zero-filled in place
  EXPECT_EQ(x.checkedRange(0, 2), storage);
  EXPECT_EQ(x.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(storage[i], 0) << i;
  EXPECT_EQ(storage[3], 9);
  x[2] = 5;
  x.allocateReusing(4);
  EXPECT_EQ(x.checkedRange(0, 3), storage);
  EXPECT_EQ(storage[2], 0);
  EXPECT_EQ(storage[3], 0);
  storage[1] = 6;
  x.allocateReusing(5);  // beyond it: storage of its own, the caller's untouched
  EXPECT_NE(x.checkedRange(0, 4), storage);
  EXPECT_EQ(x[4], 0);
  EXPECT_EQ(storage[1], 6);
}

TEST(LpArray, ResizingInPlaceKeepsTheElementsAndOnlyFitsTheStorageInUse) {
  int storage[4] = {9, 8, 7, 6};
  LpOwningArray<int> x("tie list", storage, 4);
  EXPECT_TRUE(x.resizeInPlace(3));  // within the caller's storage: sized, nothing written
  EXPECT_EQ(x.size(), 3);
  EXPECT_EQ(x.checkedRange(0, 2), storage);
  EXPECT_EQ(x[2], 7);
  EXPECT_EQ(storage[3], 6);
  test::expectErrorText<LpRangeError>([&] { (void)x[3]; }, "Index 3 out of range for tie list of 3 elements");
  EXPECT_TRUE(x.resizeInPlace(4));
  EXPECT_EQ(x[3], 6);
  for (const std::int64_t count : {std::int64_t{5}, std::int64_t{-1}}) {  // beyond the storage: unchanged
    EXPECT_FALSE(x.resizeInPlace(count)) << count;
    EXPECT_EQ(x.size(), 4) << count;
  }
  EXPECT_TRUE(x.resizeInPlace(0));
  EXPECT_TRUE(x.empty());
  // Bound through its base to other elements, it no longer uses that storage.
  int other[2] = {1, 2};
  static_cast<LpArray<int>&>(x).bindStorage(other, 2);
  EXPECT_FALSE(x.resizeInPlace(1));
  EXPECT_EQ(x.size(), 2);
  EXPECT_EQ(x.checkedRange(0, 1), other);
}

TEST(LpArray, ABoundArrayChecksItsCountAndACopyViewsTheSameElements) {
  int storage[3] = {4, 5, 6};
  LpArray<int> x("KSIGN");
  static_assert(std::is_trivially_copyable_v<LpArray<int>> && std::is_trivially_destructible_v<LpArray<int>>);
  x.bindStorage(storage, 3);  // the elements are kept as they are
  EXPECT_EQ(x[2], 6);
  EXPECT_EQ(x.checkedRange(0, 2), storage);
  test::expectErrorText<LpRangeError>([&] { x.bindStorage(storage, -1); }, "Size -1 not allowed for KSIGN");
  test::expectErrorText<LpRangeError>([&] { x.bindElements(storage, std::int64_t{1} << 31); },
                                      "Size 2147483648 not allowed for KSIGN");
  EXPECT_EQ(x.size(), 3);
  test::expectErrorText<LpRangeError>([&] { (void)x[3]; }, "Index 3 out of range for KSIGN of 3 elements");
  LpArray<int> y("other");
  y = x;
  y[0] = 7;
  EXPECT_STREQ(y.name(), "KSIGN");
  EXPECT_EQ(x[0], 7);
  x.bindStorage(storage, 1);  // the copy keeps its own count
  EXPECT_EQ(y.size(), 3);
  test::expectErrorText<LpRangeError>([&] { (void)x[1]; }, "Index 1 out of range for KSIGN of 1 elements");
}

// An owning array bound through an LpArray reference (which knows of no owner) keeps its
// storage until it allocates again, and never reuses that storage for the bound elements: a
// later allocateReusing within the old capacity takes storage of its own and leaves the bound
// elements alone (under ASan a write past the two bound elements would be caught).
TEST(LpArray, AnOwningArrayBoundAsItsBaseNeverReusesTheBoundElements) {
  struct Case {
    const char* name;
    void (*bind)(LpArray<double>&, double*);
  } cases[] = {{"bindStorage", [](LpArray<double>& a, double* e) { a.bindStorage(e, 2); }},
               {"bindZeroFilled", [](LpArray<double>& a, double* e) { a.bindZeroFilled(e, 2); }},
               {"bindCountedStorage", [](LpArray<double>& a, double* e) { a.bindCountedStorage(e, 2); }},
               {"bindElements", [](LpArray<double>& a, double* e) { a.bindElements(e, 2); }},
               {"move", [](LpArray<double>& a, double* e) {
                  LpArray<double> other("other");
                  other.bindStorage(e, 2);
                  a = std::move(other);
                }}};
  for (const Case& c : cases) {
    auto bound = std::make_unique<double[]>(2);  // exactly two elements, so that ASan sees any overrun
    bound[0] = 3.0;
    bound[1] = 4.0;
    LpOwningArray<double> x("X0_BB");
    x.allocateReusing(8);
    c.bind(x, bound.get());
    EXPECT_EQ(x.size(), 2) << c.name;
    EXPECT_EQ(x.checkedRange(0, 1), bound.get()) << c.name;
    x.allocateReusing(6);  // within the old capacity, but the array no longer uses that storage
    EXPECT_EQ(x.size(), 6) << c.name;
    const double* own = x.checkedRange(0, 5);
    EXPECT_NE(own, bound.get()) << c.name;
    for (std::int64_t i = 0; i < 6; ++i) EXPECT_EQ(x[i], 0.0) << c.name << " " << i;
    EXPECT_EQ(bound[0], 3.0) << c.name;
    EXPECT_EQ(bound[1], 4.0) << c.name;
    x.allocateReusing(4);  // storage of its own again: reused in place
    EXPECT_EQ(x.checkedRange(0, 3), own) << c.name;
  }
}

}  // namespace
}  // namespace vantorel
