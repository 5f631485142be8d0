// The set of telephone numbers the duplicate-number filter has kept, held compactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "nodelist/node_record.hpp"

namespace vale {

// An open-addressing hash set of texts of at most kPhoneWidth bytes, the width of a record's
// telephone field. Each number takes one 14-byte slot, so 100,000 distinct numbers fit in about
// 2 MB; numbers are compared exactly, byte for byte and by length.
class PhoneSet {
 public:
  PhoneSet();
  // Adds `number` and returns true when the set did not hold it; returns false otherwise.
  // Requires: number.size() <= kPhoneWidth.
  bool insert(std::string_view number);
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::array<char, kPhoneWidth> text;
    std::uint8_t length;
    bool used;
  };
  void grow();
  // Returns the slot that holds `number`, or the empty slot where it belongs.
  Slot& find(std::string_view number);

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace vale
