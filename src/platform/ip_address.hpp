// Addresses as the host's resolver reads them: whether a text is an IPv6 address.
#pragma once

#include <cstddef>
#include <string_view>

namespace vale {

// The longest text of an IPv6 address, its last 32 bits written as a dotted IPv4 address
// ("ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"), without the terminating byte.
inline constexpr std::size_t kIpv6TextMax = 45;

// Tells whether `text` is an IPv6 address in one of the forms the host's resolver accepts
// (hexadecimal groups with "::" for a run of zeros, an IPv4 address as the last 32 bits), without
// brackets, a zone or a prefix length, and at most kIpv6TextMax characters long.
bool is_ipv6_address(std::string_view text);

}  // namespace vale
