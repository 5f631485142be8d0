#include "nodelist/internet_address.hpp"

#include <optional>

#include "common/text.hpp"
#include "nodelist/line_fields.hpp"
#include "platform/ip_address.hpp"

namespace vale {

namespace {

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// The value of a decimal text of at most `digits` digits, or nothing.
std::optional<unsigned> small_number(std::string_view text, std::size_t digits) {
  // The length limit keeps the sum below from overflowing: five digits reach 99999 at most.
  // Leading zeros count towards it, so "00023" passes a limit of five and "000023" does not.
  if (!all_digits(text) || text.size() > digits) return std::nullopt;
  unsigned value = 0;
  for (char c : text) value = value * 10 + static_cast<unsigned>(c - '0');
  return value;
}

std::optional<std::uint16_t> port_of(std::string_view text) {
  std::optional<unsigned> port = small_number(text, 5);
  if (!port || *port < 1 || *port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*port);
}

// A host an internet flag gives: a host name, a dotted IPv4 address, or an IPv6 address in
// brackets. Anything else (a word with a blank, a stray bracket, brackets around what is no IPv6
// address) is no host a caller can use.
bool is_flag_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return is_ipv6_address(host.substr(1, host.size() - 2));
  }
  return is_host_name(host);
}

// What one ITN value yields. An empty host with `usable` still true is a valid result: the board
// takes telnet calls and its host has to come from elsewhere on the line.
struct FlagHostPort {
  std::string_view host;  // empty when the flag names none
  std::optional<std::uint16_t> port;
  bool usable = true;
};

// Reads the value of an ITN flag: "", "port", "host", "host:port" or "[v6]:port".
FlagHostPort read_itn_value(std::string_view value) {
  FlagHostPort out;
  if (value.empty()) return out;
  // Digits alone are a port, so "2323" gives port 2323 and no host. This comes before the host
  // test, which would refuse such a value.
  if (all_digits(value)) {
    out.port = port_of(value);
    out.usable = out.port.has_value();
    return out;
  }
  // An IPv6 host has colons of its own, so its port is looked for behind the bracket. In
  // "[2001:db8::1]:2323" the search finds the "]" at 12 and the step below moves on to the ":" at
  // 13, which leaves the bracket in the host.
  std::size_t colon = value.front() == '[' ? value.find("]:") : value.find(':');
  if (colon != std::string_view::npos && value.front() == '[') ++colon;
  out.host = value.substr(0, colon);
  if (colon != std::string_view::npos) {
    std::string_view port = value.substr(colon + 1);
    // A colon with nothing behind it counts as no port given, and the flag stays usable.
    if (!port.empty()) {
      out.port = port_of(port);
      out.usable = out.port.has_value();
    }
  }
  // This also refuses a value such as ":2323", whose host is empty although a colon is there.
  if (!is_flag_host(out.host)) out.usable = false;
  return out;
}

// The IPv4 address of a telephone field 000-a-b-c-d, or nothing.
std::optional<std::string> address_of_phone(std::string_view phone) {
  if (phone.substr(0, 4) != "000-") return std::nullopt;
  std::string_view rest = phone.substr(4);
  std::string address;
  for (int part = 0; part < 4; ++part) {
    std::size_t dash = rest.find('-');
    std::string_view number = part < 3 ? rest.substr(0, dash) : rest;
    if (part < 3 && dash == std::string_view::npos) return std::nullopt;
    std::optional<unsigned> value = small_number(number, 3);
    if (!value || *value > 255 || (part == 0 && *value == 0)) return std::nullopt;
    if (part > 0) address += '.';
    // Writing the number anew drops leading zeros: "010" becomes "10".
    address += std::to_string(*value);
    if (part < 3) rest.remove_prefix(dash + 1);
  }
  return address;
}

bool is_dialable(std::string_view phone) {
  return phone.substr(0, 4) != "000-" && names_a_number(phone);
}

// What the internet flags of a board name: whether it has a usable ITN flag, the host of the
// first ITN flag that gives one and of the first usable INA flag, and the port of the first ITN
// flag that gives one.
struct InternetFlags {
  bool has_itn = false;
  std::string_view itn_host;
  std::string_view ina_host;
  std::optional<std::uint16_t> port;
};

// Takes one flag of a board into `out`. A flag's name is the text before its first ":", its
// value what follows; only ITN and INA, in any letter case, say how a board is reached.
void take_flag(std::string_view flag, InternetFlags& out) {
  const std::size_t colon = flag.find(':');
  const std::string_view name = flag.substr(0, colon);
  const std::string_view value =
      colon == std::string_view::npos ? std::string_view() : flag.substr(colon + 1);
  if (name.size() != 3) return;
  const std::string upper = to_upper(name);
  if (upper == "ITN") {
    const FlagHostPort itn = read_itn_value(value);
    if (!itn.usable) return;
    out.has_itn = true;
    if (out.itn_host.empty()) out.itn_host = itn.host;
    if (!out.port) out.port = itn.port;
  } else if (upper == "INA" && out.ina_host.empty() && is_flag_host(value)) {
    out.ina_host = value;
  }
}

// Reads the comma-separated flags text of a board.
InternetFlags read_internet_flags(std::string_view flags) {
  InternetFlags out;
  for (std::string_view rest = flags;;) {
    const std::size_t comma = rest.find(',');
    take_flag(rest.substr(0, comma), out);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// The host of a board that has an ITN flag: of that flag, else of its INA flag, else its system
// name when that is a host name, else the address of a telephone field 000-a-b-c-d; nothing when
// none of them gives one.
std::optional<std::string> telnet_host(const InternetFlags& internet, std::string_view system_name,
                                       std::string_view number) {
  if (!internet.itn_host.empty()) return std::string(internet.itn_host);
  if (!internet.ina_host.empty()) return std::string(internet.ina_host);
  if (is_host_name(system_name)) return std::string(system_name);
  return address_of_phone(number);
}

// The telephone field as a record stores a field: underscores and control characters made
// blanks, trimmed.
std::string telephone_number(std::string_view phone) {
  std::string number;
  store_field(number, phone, phone.size());
  trim_blanks(number);
  return number;
}

}  // namespace

bool is_host_name(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  int labels = 0;
  bool all_numeric = true;
  std::string_view last;
  std::string_view rest = text;
  while (true) {
    std::size_t dot = rest.find('.');
    std::string_view label = rest.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if (!is_letter(c) && !is_digit(c) && c != '-') return false;
    }
    // Stays true only while each label could be a part of an IPv4 address by its length; the test
    // of the last label relies on it.
    if (!all_digits(label) || label.size() > 3) all_numeric = false;
    ++labels;
    last = label;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (labels < 2) return false;
  if (all_digits(last)) {
    // Only a dotted IPv4 address ends in a number.
    if (!all_numeric || labels != 4) return false;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t dot = text.find('.', start);
      std::string_view label = text.substr(start, dot - start);
      // The dereference cannot fail: all_numeric has shown that each label is one to three digits.
      if (*small_number(label, 3) > 255) return false;
      start = dot == std::string_view::npos ? text.size() : dot + 1;
    }
  }
  return true;
}

void read_address(std::string_view flags, std::string_view system_name, std::string_view phone,
                  NodeRecord& record) {
  const InternetFlags internet = read_internet_flags(flags);
  const std::string number = telephone_number(phone);
  record.port = kTelnetPort;
  if (internet.has_itn) {
    if (std::optional<std::string> host = telnet_host(internet, system_name, number)) {
      record.address_kind = AddressKind::kTelnet;
      record.address = std::move(*host);
      record.port = internet.port.value_or(kTelnetPort);
      return;
    }
  }
  if (is_dialable(number)) {
    record.address_kind = AddressKind::kTelephone;
    record.address = number;
    return;
  }
  record.address_kind = AddressKind::kNone;
  record.address.clear();
}

std::string address_text(const NodeRecord& record) {
  switch (record.address_kind) {
    case AddressKind::kTelnet:
      if (record.port == kTelnetPort) return record.address;
      // An IPv6 host still has its brackets here, so the port's colon cannot be taken for part of
      // the address.
      return record.address + ":" + std::to_string(record.port);
    case AddressKind::kTelephone:
      return kTelephoneMark + record.address;
    case AddressKind::kNone:
      break;
  }
  return "";
}

std::string bare_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return std::string(host);
}

// The leading letter keeps telnet and telephone keys apart. The port is always written, even 23,
// so "BBS.example" on port 23 gives "Tbbs.example:23". A record of kind kNone gives a bare "P",
// the same for every such board.
std::string address_key(const NodeRecord& record) {
  if (record.address_kind == AddressKind::kTelnet) {
    std::string key = "T";
    for (char c : record.address) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return key + ":" + std::to_string(record.port);
  }
  return "P" + record.address;
}

}  // namespace vale
