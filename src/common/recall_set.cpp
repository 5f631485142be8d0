#include "common/recall_set.hpp"

#include <algorithm>
#include <functional>
#include <new>

namespace vale {

namespace {

constexpr std::uint64_t kEmptySlot = 0xFFFFFFFFu;

// A table of at least `members` * 4 / 3 + 1 slots: at most three quarters full, so that a search
// ends soon at an empty slot.
std::size_t slots_for(std::size_t members) { return members + members / 3 + 1; }

}  // namespace

RecallSet::RecallSet(std::size_t most_members) {
  if (most_members > kHighestNumber) throw std::bad_alloc();
  slots_.assign(slots_for(std::max<std::size_t>(most_members, 8)), kEmptySlot);
}

std::uint32_t RecallSet::part_of(std::string_view text) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text) >> 32);
}

void RecallSet::make_room() {
  if ((count_ + 1) * 4 <= slots_.size() * 3) return;
  std::vector<std::uint64_t> old(slots_for(2 * count_), kEmptySlot);
  old.swap(slots_);
  for (std::uint64_t slot : old) {
    if (number_in(slot) == kEmpty) continue;
    std::size_t i = home_of(part_in(slot));
    while (number_in(slots_[i]) != kEmpty) i = i + 1 == slots_.size() ? 0 : i + 1;
    slots_[i] = slot;
  }
}

}  // namespace vale
