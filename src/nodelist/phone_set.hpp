// The set of telephone numbers the duplicate-number filter has kept, held compactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vale {

// An exact set of telephone numbers, sized once for the most numbers it will hold. A number of
// digits, blanks and the signs - ( ) + only, at most 12 of them (what nodelists hold), is packed
// into one 8-byte slot of an open-addressing table four thirds the size of the most numbers: a
// million numbers take about 11 MB, and the table never grows. Any other text is held as it is,
// in a set of its own. Numbers are compared byte for byte and by length.
class PhoneSet {
 public:
  // Requires: the set is given at most `most_numbers` distinct numbers.
  explicit PhoneSet(std::size_t most_numbers);
  // Adds `number` and returns true when the set did not hold it; returns false otherwise.
  bool insert(std::string_view number);

  // Inserts `numbers` in order, as insert() would one after the other, and sets added[i] to what
  // insert() would return for numbers[i]. Faster than single inserts: see phone_set.cpp.
  // Requires: numbers.size() <= kMaxGroup, added.size() >= numbers.size().
  static constexpr std::size_t kMaxGroup = 16;
  void insert_group(std::span<const std::string_view> numbers, std::span<bool> added);

  std::size_t size() const { return count_ + others_.size(); }

 private:
  // Inserts the packed number `value`; returns true when the table did not hold it.
  bool insert_packed(std::uint64_t value);

  std::vector<std::uint64_t> slots_;  // 0 for an empty slot, else a packed number
  std::size_t count_ = 0;             // numbers in slots_
  std::unordered_set<std::string> others_;
};

}  // namespace vale
