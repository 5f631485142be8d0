#include "common/crc16.hpp"

#include <array>
#include <cstddef>

namespace vale {

namespace {

constexpr std::uint16_t kPolynomial = 0x1021;
constexpr std::size_t kSlice = 16;

using Table = std::array<std::uint16_t, 256>;

// kTables[k][x] is the CRC of the byte x followed by k zero bytes. Sixteen bytes then cost
// sixteen independent look-ups instead of a chain of sixteen, one byte after the other.
constexpr std::array<Table, kSlice> make_tables() {
  std::array<Table, kSlice> tables{};
  for (std::size_t x = 0; x < 256; ++x) {
    auto crc = static_cast<std::uint16_t>(x << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ kPolynomial : crc << 1);
    }
    tables[0][x] = crc;
  }
  for (std::size_t k = 1; k < kSlice; ++k) {
    for (std::size_t x = 0; x < 256; ++x) {
      const std::uint16_t before = tables[k - 1][x];
      tables[k][x] = static_cast<std::uint16_t>((before << 8) ^ tables[0][before >> 8]);
    }
  }
  return tables;
}

constexpr std::array<Table, kSlice> kTables = make_tables();
static_assert(kTables[0][1] == kPolynomial);

}  // namespace

void Crc16::update(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  std::uint32_t crc = crc_;
  // The running CRC is the same as its two bytes xored into the next two message bytes, with
  // the CRC restarted at 0.
  while (end - p >= static_cast<std::ptrdiff_t>(kSlice)) {
    std::uint32_t next =
        kTables[kSlice - 1][p[0] ^ (crc >> 8)] ^ kTables[kSlice - 2][p[1] ^ (crc & 0xff)];
    for (std::size_t k = 2; k < kSlice; ++k) next ^= kTables[kSlice - 1 - k][p[k]];
    crc = next;
    p += kSlice;
  }
  for (; p < end; ++p) crc = ((crc << 8) & 0xffff) ^ kTables[0][(crc >> 8) ^ *p];
  crc_ = static_cast<std::uint16_t>(crc);
}

std::uint16_t crc16(std::string_view bytes) {
  Crc16 crc;
  crc.update(bytes);
  return crc.value();
}

}  // namespace vale
