/*
 * Holds crc16 to a known check value and to a bitwise reference at lengths 0 to 300, then Crc16,
 * fed in three pieces, to crc16 of the whole.
 */
#include "common/crc16.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vale {
namespace {

// The CRC one bit at a time, as the polynomial defines it: the reference for the tables.
std::uint16_t bit_by_bit(std::string_view bytes) {
  unsigned crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    // Bits shifted past bit 15 stay until the mask below, which is harmless as only bit 15 is
    // tested: 0x8000 becomes 0x11021, masked to 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
    crc &= 0xffff;
  }
  return static_cast<std::uint16_t>(crc);
}

TEST(Crc16Test, StandardCheckString) {
  EXPECT_EQ(crc16("123456789"), 0x31C3);
  EXPECT_EQ(crc16(""), 0);
}

TEST(Crc16Test, AgreesWithTheBitByBitCrcAtEveryLength) {
  std::string bytes;
  // 151 is odd, so the first 256 bytes take every value once, those above 0x7F included.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 151 + 7) % 256);
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    std::string_view part(bytes.data(), n);
    EXPECT_EQ(crc16(part), bit_by_bit(part)) << n;
  }
}

TEST(Crc16Test, PiecesGiveTheValueOfTheWhole) {
  const std::string bytes = "Host,106,Houston_Net,Houston_TX,Net_Host,1-713-555-0106,9600\r\n\x1a";
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    // Starting at `cut` makes the middle piece empty at first, so empty updates must leave the
    // value unchanged.
    for (std::size_t second = cut; second <= bytes.size(); second += 5) {
      Crc16 crc;
      crc.update(std::string_view(bytes).substr(0, cut));
      crc.update(std::string_view(bytes).substr(cut, second - cut));
      crc.update(std::string_view(bytes).substr(second));
      EXPECT_EQ(crc.value(), crc16(bytes)) << cut << " " << second;
    }
  }
}

}  // namespace
}  // namespace vale
