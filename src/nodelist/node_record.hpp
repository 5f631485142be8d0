// The node record: one listed board, 72 bytes on disk with no separators or padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vale {

inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameWidth = 32;
inline constexpr std::size_t kPhoneOffset = 32;
inline constexpr std::size_t kPhoneWidth = 12;
inline constexpr std::size_t kNodeNumberOffset = 44;
inline constexpr std::size_t kNodeNumberWidth = 15;
inline constexpr std::size_t kBaudOffset = 59;
inline constexpr std::size_t kBaudWidth = 5;
inline constexpr std::size_t kMnpOffset = 64;
inline constexpr std::size_t kHstOffset = 66;
inline constexpr std::size_t kV32Offset = 68;
inline constexpr std::size_t kV42Offset = 70;
inline constexpr std::size_t kRecordSize = 72;
static_assert(kNameWidth + kPhoneWidth + kNodeNumberWidth + kBaudWidth + 4 * 2 == kRecordSize);
static_assert(kV42Offset + 2 == kRecordSize);

// Capability word values: the board offers the protocol, or it does not.
inline constexpr std::int16_t kOffered = 1;
inline constexpr std::int16_t kNotOffered = -1;

// Text fields are held exactly at their width, padded on the right with blanks.
struct NodeRecord {
  std::string name = std::string(kNameWidth, ' ');
  std::string phone = std::string(kPhoneWidth, ' ');
  std::string node_number = std::string(kNodeNumberWidth, ' ');
  std::string baud = std::string(kBaudWidth, ' ');
  std::int16_t mnp = kNotOffered;
  std::int16_t hst = kNotOffered;
  std::int16_t v32 = kNotOffered;
  std::int16_t v42 = kNotOffered;
};

// Returns the text field of `width` bytes at `offset` of the record held in the 72 bytes at `in`.
inline std::string_view record_field(const char* in, std::size_t offset, std::size_t width) {
  return std::string_view(in + offset, width);
}

// Writes the record's 72 bytes to `out`, the capability words least significant byte first.
void encode_record(const NodeRecord& record, char* out);

// Replaces `record` with the record held in the 72 bytes at `in`, reusing its storage.
void decode_record(const char* in, NodeRecord& record);

}  // namespace vale
