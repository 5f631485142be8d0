// A set of texts held in eight bytes a member, for sets too large to hold their texts: a million
// addresses or section names. Each member is held as part of its text's hash and a number its
// owner gave it (a record number, say); when a text's hash part matches a member's, the owner
// recalls that member's text by its number and the two are compared, so the set stays exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vale {

class RecallSet {
 public:
  // The highest number a member may have.
  static constexpr std::uint32_t kHighestNumber = 0xFFFFFFFEu;

  // Makes room at once for `most_members` members, so that the table never grows while it is
  // filled with that many. Throws std::bad_alloc when that many could not be numbered.
  explicit RecallSet(std::size_t most_members = 0);

  // Adds `text` as member `number` unless a member has that text; returns true when it was
  // added. `recall(n)` returns the text of member n as it was added (any string type).
  // Requires: number <= kHighestNumber.
  template <typename Recall>
  bool insert(std::string_view text, std::uint32_t number, Recall&& recall);

  std::size_t size() const { return count_; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  // Where the search for a text of hash part `part` begins.
  std::size_t home_of(std::uint32_t part) const {
    return static_cast<std::size_t>((std::uint64_t{part} * slots_.size()) >> 32);
  }
  static std::uint32_t part_of(std::string_view text);
  static std::uint32_t part_in(std::uint64_t slot) {
    return static_cast<std::uint32_t>(slot >> 32);
  }
  static std::uint32_t number_in(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
  // Doubles the table when it is three quarters full.
  void make_room();

  std::vector<std::uint64_t> slots_;  // hash part above, member number below; kEmpty numbers
  std::size_t count_ = 0;
};

template <typename Recall>
bool RecallSet::insert(std::string_view text, std::uint32_t number, Recall&& recall) {
  make_room();
  const std::uint32_t part = part_of(text);
  std::size_t i = home_of(part);
  for (;; i = i + 1 == slots_.size() ? 0 : i + 1) {
    const std::uint64_t slot = slots_[i];
    if (number_in(slot) == kEmpty) break;
    if (part_in(slot) == part && std::string_view(recall(number_in(slot))) == text) return false;
  }
  slots_[i] = (std::uint64_t{part} << 32) | number;
  ++count_;
  return true;
}

}  // namespace vale
