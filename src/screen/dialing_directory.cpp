/*
 * Turns work file records into directory sections, one record at a time. The writing loop reuses
 * one record and one string; a board without a telnet address leaves that string empty. One
 * DialingDirectory serves the whole loop, because its set of taken names is what keeps the section
 * names unique.
 */
#include "screen/dialing_directory.hpp"

#include "common/text.hpp"

namespace vale {

namespace {

// A text as a line of the directory can hold it: control characters made blanks, trimmed.
std::string line_safe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes from 128 up would compare as below 32 and be blanked.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  trim_blanks(out);
  return out;
}

}  // namespace

std::string DialingDirectory::unique_name(std::string name, std::string_view node_number) {
  // A failed insert means the name is taken, so the test and the claim are one step.
  if (taken_.insert(to_upper(name)).second) return name;
  std::string with_node = name + " (" + std::string(node_number) + ")";
  if (node_number.empty()) with_node = name;
  // For a second "Alpha" at 1:2/3, n = 1 tries "Alpha (1:2/3)" and n = 2 "Alpha (1:2/3) (2)".
  // Without a node number, n = 1 repeats the taken name and fails, so "Alpha (2)" comes next.
  for (int n = 1;; ++n) {
    std::string candidate = n == 1 ? with_node : with_node + " (" + std::to_string(n) + ")";
    if (taken_.insert(to_upper(candidate)).second) return candidate;
  }
}

void DialingDirectory::add(const NodeRecord& record, std::string& out) {
  if (record.address_kind != AddressKind::kTelnet) return;
  const std::string node_number = line_safe(record.node_number);
  std::string name = line_safe(record.name);
  if (name.empty()) name = node_number;
  if (name.empty()) name = record.address;
  out += "[";
  out += unique_name(std::move(name), node_number);
  out += "]";
  out += kCrLf;
  out += "\tAddress=";
  out += line_safe(record.address);
  out += kCrLf;
  if (record.port != kTelnetPort) {
    out += "\tPort=";
    out += std::to_string(record.port);
    out += kCrLf;
  }
  out += "\tConnectionType=Telnet";
  out += kCrLf;
  out += "\tComment=";
  out += node_number;
  out += kCrLf;
  out += kCrLf;
}

void write_dialing_directory(WorkFile& work, OutputFile& file) {
  DialingDirectory directory;
  NodeRecord record;
  std::string section;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, record);
    section.clear();
    directory.add(record, section);
    file.write(section);
  }
}

}  // namespace vale
