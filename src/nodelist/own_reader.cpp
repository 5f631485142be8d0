#include "nodelist/own_reader.hpp"

#include <string>

#include "common/text.hpp"
#include "control/control_error.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/line_fields.hpp"
#include "platform/gauge.hpp"

namespace vale {

namespace {

// Cuts the record's fields from one line into `record`. Blanks around the commas stay in the
// fields.
void fill_record(const std::string& line, bool with_address, NodeRecord& record,
                 std::string& flag_names) {
  std::string_view rest = line;
  std::string_view name, phone, node_number;
  if (!cut_field(rest, name) || !cut_field(rest, phone) || !cut_field(rest, node_number)) {
    report_control_error(ControlFaultCode::kBadOwnLine, line);
  }
  std::string_view baud = rest;
  std::string_view flags;
  if (cut_field(rest, baud)) flags = rest;

  store_field(record.name, name, kNameWidth);
  store_field(record.phone, phone, kPhoneWidth);
  store_field(record.node_number, node_number, kNodeNumberWidth);
  store_field(record.baud, baud, kBaudWidth);
  read_capabilities(flags, record, flag_names);
  if (with_address) read_address(flags, name, phone, record);
}

}  // namespace

std::int64_t read_own_nodelist(ByteSource& file, std::string_view list_name,
                               std::string_view file_name, const Settings& settings,
                               Console& console, WorkFile& work) {
  Gauge gauge(console, "Compiling " + std::string(file_name));
  const std::int64_t file_total = file.length();
  std::int64_t bytes_done = 0;
  LineReader reader(file, kNodelistBlockSize);
  std::string line;
  std::string flag_names;
  NodeRecord record;  // the one record buffer, filled afresh for every line
  std::int64_t unreachable = 0;
  const bool internet = settings.layout == Layout::kInternet;
  read_lines_of(list_name, reader, [&] {
    while (reader.read_line(line)) {
      bytes_done += static_cast<std::int64_t>(reader.bytes_taken());
      fill_record(line, settings.needs_addresses(), record, flag_names);
      if (internet && record.address_kind == AddressKind::kNone) {
        ++unreachable;
      } else {
        work.append(record);
      }
      gauge.show(file_total, bytes_done);
    }
  });
  return unreachable;
}

}  // namespace vale
