#include "screen/dialing_directory.hpp"

#include "common/text.hpp"

namespace vale {

namespace {

// A text as a line of the directory can hold it: control characters made blanks, trimmed.
std::string line_safe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  trim_blanks(out);
  return out;
}

// The host as SyncTERM hands it to the resolver: an IPv6 address without the brackets that
// set it off from a port on the screen.
std::string resolver_host(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return host;
}

}  // namespace

void DialingDirectory::add(const NodeRecord& record, std::string& out) {
  if (record.address_kind != AddressKind::kTelnet) return;
  const std::string host = resolver_host(line_safe(record.address));
  // A section without an address would be an entry that connects nowhere.
  if (host.empty()) return;
  const std::string node_number = section_text(record.node_number);
  std::string name = section_text(record.name);
  if (name.empty()) name = node_number;
  if (name.empty()) name = section_text(host);
  out += "[";
  out += names_.take(name, node_number);
  out += "]";
  out += kCrLf;
  out += "\tAddress=";
  out += host;
  out += kCrLf;
  out += "\tPort=";
  out += std::to_string(record.port);
  out += kCrLf;
  out += "\tConnectionType=Telnet";
  out += kCrLf;
  out += "\tComment=";
  out += line_safe(record.node_number);
  out += kCrLf;
  out += kCrLf;
}

void DialingDirectoryEncoding::board(const NodeRecord& record, int) {
  section_.clear();
  directory_.add(record, section_);
  file_.write(section_);
}

}  // namespace vale
