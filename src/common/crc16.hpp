// The CRC-16 that a FidoNet nodelist states in its first line: polynomial 0x1021, initial value
// 0, no reflection, no final xor (the value of "123456789" is 0x31C3).
#pragma once

#include <cstdint>
#include <string_view>

namespace vale {

// A running CRC-16 over bytes handed to it in pieces; the value depends only on the bytes and
// their order, never on where the pieces begin.
class Crc16 {
 public:
  // Adds `bytes` behind the bytes added so far.
  void update(std::string_view bytes);

  // Returns the CRC of every byte added so far (0 when none was).
  std::uint16_t value() const { return crc_; }

 private:
  std::uint16_t crc_ = 0;
};

// Returns the CRC-16 of `bytes`.
std::uint16_t crc16(std::string_view bytes);

}  // namespace vale
