// How a caller reaches a board today: its telnet address from the internet flags of its nodelist
// line (FTS-5001: ITN, INA), else its telephone number when that can be dialled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nodelist/node_record.hpp"

namespace vale {

// Fills the address part of `record` from a board's flags text, its system name and its whole
// telephone field:
// - a board with an ITN flag (ITN, ITN:port, ITN:host, ITN:host:port, flag names in any case) has
//   a telnet address: the host of its ITN flag, else of its INA flag, else its system name when
//   that is a host name, else the address of a telephone field 000-a-b-c-d; the port of its
//   first ITN flag that gives one, 23 when none does. A flag whose port is not a whole number
//   from 1 to 65535 gives nothing, and so does a host in brackets ("[2001:db8::7]:2323") that is
//   no IPv6 address;
// - a board without one but with a dialable number (a digit 1 to 9, not the 000- of a board
//   that is reached over the internet) is reached by that number, whole;
// - any other board cannot be reached: AddressKind::kNone.
void read_address(std::string_view flags, std::string_view system_name, std::string_view phone,
                  NodeRecord& record);

// Tells whether `text` is a host name: dot-separated labels of letters, digits and hyphens, at
// least two, none empty, longer than 63 or with a hyphen at either end, 253 characters at most,
// the last label not all digits unless the whole is a dotted IPv4 address.
bool is_host_name(std::string_view text);

// The mark in front of a telephone number in the internet layout, which its heading explains.
inline constexpr char kTelephoneMark = '#';

// Returns what the screen shows for the address of `record`: "host" for port 23, "host:port"
// otherwise, "#" and the number for a telephone number, empty when there is none.
std::string address_text(const NodeRecord& record);

// Returns the host of a telnet address as a resolver reads it: an IPv6 address without the
// brackets that set it off from a port on the screen; any other host as it is.
std::string bare_host(std::string_view host);

// Returns the text two boards share when they are reached the same way: for a telnet address the
// host in lower case with its port, for a telephone number the whole number.
std::string address_key(const NodeRecord& record);

}  // namespace vale
