#include "nodelist/phone_set.hpp"

#include <array>

namespace vale {

namespace {

constexpr std::size_t kPackedLength = 12;  // four bits a character, in 48 bits
constexpr std::uint64_t kUsed = std::uint64_t{1} << (4 * kPackedLength);

// The four-bit code of a character that can be packed; 0, which ends a packed number, otherwise.
unsigned code_of(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0') + 1;
  switch (c) {
    case '-':
      return 11;
    case '(':
      return 12;
    case ')':
      return 13;
    case ' ':
      return 14;
    case '+':
      return 15;
    default:
      return 0;
  }
}

// Packs `number` into a slot value, its characters' codes from the lowest four bits up, or
// returns 0 when it cannot be packed. Different numbers give different values, since no
// character's code is 0 and the used bit stands above the last one.
std::uint64_t packed(std::string_view number) {
  if (number.size() > kPackedLength) return 0;
  std::uint64_t value = kUsed;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const std::uint64_t code = code_of(number[i]);
    if (code == 0) return 0;
    value |= code << (4 * i);
  }
  return value;
}

// The slot of a table of `slots` where the search for the packed number `value` begins: the
// high 32 bits of a multiplicative hash, scaled to the table without a division.
std::size_t home_slot(std::uint64_t value, std::size_t slots) {
  const std::uint64_t hash = (value * 0x9e3779b97f4a7c15ull) >> 32;
  return static_cast<std::size_t>((hash * slots) >> 32);
}

}  // namespace

// At most three quarters full, so a search ends soon at an empty slot; one more slot than that,
// so an empty one always remains.
PhoneSet::PhoneSet(std::size_t most_numbers) : slots_(most_numbers + most_numbers / 3 + 1, 0) {}

bool PhoneSet::insert(std::string_view number) {
  bool added = false;
  insert_group(std::span(&number, 1), std::span(&added, 1));
  return added;
}

void PhoneSet::insert_group(std::span<const std::string_view> numbers, std::span<bool> added) {
  // Each number's slot lies somewhere else in a table bigger than the processor's nearer caches,
  // so a search waits for memory: the slots of the whole group are asked for first, and then
  // the numbers are inserted in order, as insert() does one by one.
  std::array<std::uint64_t, kMaxGroup> values{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    values[i] = packed(numbers[i]);
    if (values[i] != 0) __builtin_prefetch(&slots_[home_slot(values[i], slots_.size())]);
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    added[i] = values[i] == 0 ? others_.emplace(numbers[i]).second : insert_packed(values[i]);
  }
}

bool PhoneSet::insert_packed(std::uint64_t value) {
  std::size_t i = home_slot(value, slots_.size());
  for (;;) {
    if (slots_[i] == value) return false;
    if (slots_[i] == 0) break;
    if (++i == slots_.size()) i = 0;
  }
  slots_[i] = value;
  ++count_;
  return true;
}

}  // namespace vale
