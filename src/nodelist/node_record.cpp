/*
 * Converts node records to and from their fixed byte layout. The 72-byte part and the address part
 * are handled by separate functions, so a longer record needs both calls, each given the record's
 * first byte. Words are put together byte by byte, which keeps the layout the same on any machine.
 */
#include "nodelist/node_record.hpp"

#include <cstring>

#include "common/text.hpp"

namespace vale {

namespace {

// Fills exactly `width` bytes: a longer value is cut, a shorter one padded with blanks, so no old
// byte of `out` survives in the field.
void put_text(char* out, std::size_t offset, std::size_t width, const std::string& value) {
  // The readers store every field at its width: then it is one copy of a size known here.
  if (value.size() == width) {
    std::memcpy(out + offset, value.data(), width);
    return;
  }
  std::size_t n = value.size() < width ? value.size() : width;
  std::memcpy(out + offset, value.data(), n);
  std::memset(out + offset + n, ' ', width - n);
}

void put_word(char* out, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  out[offset] = static_cast<char>(bits & 0xff);
  out[offset + 1] = static_cast<char>(bits >> 8);
}

// The step through unsigned char matters where char is signed: byte 0xFF would otherwise widen to
// 0xFFFF and spoil the other half.
std::int16_t get_word(const char* in, std::size_t offset) {
  auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(in[offset]));
  auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(in[offset + 1]));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace

void encode_record(const NodeRecord& record, char* out) {
  put_text(out, kNameOffset, kNameWidth, record.name);
  put_text(out, kPhoneOffset, kPhoneWidth, record.phone);
  put_text(out, kNodeNumberOffset, kNodeNumberWidth, record.node_number);
  put_text(out, kBaudOffset, kBaudWidth, record.baud);
  put_word(out, kMnpOffset, record.mnp);
  put_word(out, kHstOffset, record.hst);
  put_word(out, kV32Offset, record.v32);
  put_word(out, kV42Offset, record.v42);
}

void encode_address(const NodeRecord& record, char* out) {
  out[kAddressKindOffset] = static_cast<char>(record.address_kind);
  // A port above 32767 turns negative here, 50000 into -15536, but its bits stay and
  // decode_address casts them back.
  put_word(out, kPortOffset, static_cast<std::int16_t>(record.port));
  put_text(out, kAddressOffset, kAddressWidth, record.address);
}

void decode_address(const char* in, NodeRecord& r) {
  switch (in[kAddressKindOffset]) {
    case static_cast<char>(AddressKind::kTelnet):
      r.address_kind = AddressKind::kTelnet;
      break;
    case static_cast<char>(AddressKind::kTelephone):
      r.address_kind = AddressKind::kTelephone;
      break;
    // A byte that is neither 'T' nor 'P' reads as unreachable.
    default:
      r.address_kind = AddressKind::kNone;
  }
  r.port = static_cast<std::uint16_t>(get_word(in, kPortOffset));
  r.address.assign(trimmed(std::string_view(in + kAddressOffset, kAddressWidth)));
}

// Leaves the address part of `r` as it was, so a reused record keeps its earlier address until
// decode_address runs.
void decode_record(const char* in, NodeRecord& r) {
  r.name.assign(in + kNameOffset, kNameWidth);
  r.phone.assign(in + kPhoneOffset, kPhoneWidth);
  r.node_number.assign(in + kNodeNumberOffset, kNodeNumberWidth);
  r.baud.assign(in + kBaudOffset, kBaudWidth);
  r.mnp = get_word(in, kMnpOffset);
  r.hst = get_word(in, kHstOffset);
  r.v32 = get_word(in, kV32Offset);
  r.v42 = get_word(in, kV42Offset);
}

}  // namespace vale
