// The slot list of the evaluation manager: its answers from the occupied positions it keeps
// are those of a scan of the entries in slot order, before and after a test writes entries
// directly.
#include "solution/SlotList.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vantorel {
namespace {

using Entries = SlotList::Entries;

// SplitMix64: the draws that choose the operations.
std::uint64_t nextDraw(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The answers of a plain scan of the entries.
std::optional<std::size_t> scanFirstFree(const Entries& e, std::size_t start) {
  for (std::size_t step = 0; step < e.size(); ++step) {
    const std::size_t slot = (start + step) % e.size();
    if (!e[slot]) return slot;
  }
  return std::nullopt;
}
std::size_t scanNextOccupied(const Entries& e, std::size_t from) {
  while (from < e.size() && !e[from]) ++from;
  return from;
}
std::vector<std::size_t> visited(const SlotList& list) {
  std::vector<std::size_t> slots;
  list.visitOccupied([&](std::size_t slot, const std::shared_ptr<Solution>& s) {
    EXPECT_EQ(s, list.at(slot));
    slots.push_back(slot);
    return false;
  });
  return slots;
}

void expectSameAnswers(const SlotList& list, const Entries& model) {
  ASSERT_EQ(list, model);
  std::vector<std::size_t> occupied;
  for (std::size_t slot = 0; slot < model.size(); ++slot) {
    if (model[slot]) occupied.push_back(slot);
  }
  EXPECT_EQ(visited(list), occupied);
  EXPECT_EQ(list.anyOccupied(), !occupied.empty());
  for (std::size_t slot = 0; slot <= model.size(); ++slot) {
    EXPECT_EQ(list.nextOccupied(slot), scanNextOccupied(model, slot)) << slot;
    if (slot < model.size()) {
      EXPECT_EQ(list.firstFreeFrom(slot), scanFirstFree(model, slot)) << slot;
    }
  }
}

// Placeholder solutions: the list compares and stores pointers only.
std::shared_ptr<Solution> token(std::uint64_t k) {
  return std::shared_ptr<Solution>(reinterpret_cast<Solution*>(static_cast<std::uintptr_t>(k * 16 + 16)),
                                   [](Solution*) {});
}

TEST(SlotList, AnswersAsAScanThroughRandomSetsClearsAndGrowth) {
  for (const bool exposeHalfway : {false, true}) {
    SCOPED_TRACE(exposeHalfway);
    std::uint64_t state = exposeHalfway ? 11 : 7;
    SlotList list;
    Entries model;
    list.resize(5);
    model.resize(5);
    for (int step = 0; step < 400; ++step) {
      const std::uint64_t draw = nextDraw(state);
      const std::size_t slot = static_cast<std::size_t>(draw % model.size());
      switch ((draw >> 20) % 9) {
        case 0:
          list.clear();
          model.assign(model.size(), nullptr);
          break;
        case 1:
          list.resize(model.size() + 3);
          model.resize(model.size() + 3);
          break;
        case 2:
        case 3:
          list.set(slot, nullptr);
          model[slot] = nullptr;
          break;
        default:
          list.set(slot, token(draw >> 40));
          model[slot] = token(draw >> 40);
          break;
      }
      if (exposeHalfway && step == 200) {
        // A direct write: the list answers by scanning from now on, still the same answers.
        list[0] = token(99);
        model[0] = token(99);
      }
      expectSameAnswers(list, model);
    }
  }
}

TEST(SlotList, AssignedEntriesAreTrackedAndAShrinkDropsTheirPositions) {
  SlotList list;
  list = Entries{nullptr, token(1), nullptr, token(2)};
  expectSameAnswers(list, Entries{nullptr, token(1), nullptr, token(2)});
  list.resize(2);
  expectSameAnswers(list, Entries{nullptr, token(1)});
  list.set(0, token(3));
  EXPECT_EQ(list.firstFreeFrom(1), std::nullopt);
  const Entries copy = list;
  EXPECT_EQ(copy, (Entries{token(3), token(1)}));
  SlotList empty;
  EXPECT_EQ(empty.firstFreeFrom(0), std::nullopt);
  EXPECT_EQ(empty.nextOccupied(0), 0u);
  EXPECT_FALSE(empty.anyOccupied());
}

}  // namespace
}  // namespace vantorel
