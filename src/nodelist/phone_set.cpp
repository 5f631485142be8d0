#include "nodelist/phone_set.hpp"

#include <algorithm>

namespace vale {

namespace {

constexpr std::size_t kInitialSlots = 1024;  // a power of two, as every size after it

std::uint64_t hash_of(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

}  // namespace

PhoneSet::PhoneSet() : slots_(kInitialSlots, Slot{{}, 0, false}) {}

PhoneSet::Slot& PhoneSet::find(std::string_view number) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash_of(number) & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.used) return slot;
    if (slot.length == number.size() &&
        std::equal(number.begin(), number.end(), slot.text.begin())) {
      return slot;
    }
  }
}

void PhoneSet::grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{{}, 0, false});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.used) find(std::string_view(slot.text.data(), slot.length)) = slot;
  }
}

bool PhoneSet::insert(std::string_view number) {
  number = number.substr(0, kPhoneWidth);
  // Kept at most three quarters full, so a search ends soon at an empty slot.
  if ((count_ + 1) * 4 > slots_.size() * 3) grow();
  Slot& slot = find(number);
  if (slot.used) return false;
  std::copy(number.begin(), number.end(), slot.text.begin());
  slot.length = static_cast<std::uint8_t>(number.size());
  slot.used = true;
  ++count_;
  return true;
}

}  // namespace vale
