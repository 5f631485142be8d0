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

// The longer record of a run that needs each board's address (the internet layout, a dialing
// directory): the 72 bytes above, then how the board is reached, the telnet port as a word least
// significant byte first, and the host name or the whole telephone number, padded with blanks.
inline constexpr std::size_t kAddressKindOffset = kRecordSize;
inline constexpr std::size_t kPortOffset = kAddressKindOffset + 1;
inline constexpr std::size_t kAddressOffset = kPortOffset + 2;
inline constexpr std::size_t kAddressWidth = 256;  // a DNS name is at most 253 characters
inline constexpr std::size_t kLongRecordSize = kAddressOffset + kAddressWidth;
static_assert(kLongRecordSize == 72 + 1 + 2 + 256);

// How a caller reaches a board; the byte the longer record stores for it.
enum class AddressKind : char { kNone = ' ', kTelnet = 'T', kTelephone = 'P' };

inline constexpr std::uint16_t kTelnetPort = 23;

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
  // Only in the longer record: how the board is reached, and the host and port of its telnet
  // address or its whole telephone number (without blanks around it).
  AddressKind address_kind = AddressKind::kNone;
  std::uint16_t port = kTelnetPort;
  std::string address;
};

// Returns the text field of `width` bytes at `offset` of the record held in the 72 bytes at `in`.
inline std::string_view record_field(const char* in, std::size_t offset, std::size_t width) {
  return std::string_view(in + offset, width);
}

// Writes the record's 72 bytes to `out`, the capability words least significant byte first.
void encode_record(const NodeRecord& record, char* out);

// Replaces `record` with the record held in the 72 bytes at `in`, reusing its storage.
void decode_record(const char* in, NodeRecord& record);

// Writes the address part of the longer record, its bytes 72 to kLongRecordSize - 1, to `out`
// (which points at the record's first byte). An address longer than its field is cut.
void encode_address(const NodeRecord& record, char* out);

// Reads the address part of the longer record at `in` (the record's first byte) into `record`.
void decode_address(const char* in, NodeRecord& record);

}  // namespace vale
