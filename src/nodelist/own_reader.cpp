#include "nodelist/own_reader.hpp"

#include <string>

#include "common/progress.hpp"
#include "common/text.hpp"
#include "control/control_error.hpp"
#include "nodelist/line_fields.hpp"

namespace vale {

namespace {

constexpr int kBadOwnLine = 6;

// Cuts the record's fields from one line. Blanks around the commas stay in the fields.
NodeRecord record_of(const std::string& line) {
  std::string_view rest = line;
  std::string_view name, phone, node_number;
  if (!cut_field(rest, name) || !cut_field(rest, phone) || !cut_field(rest, node_number)) {
    report_control_error(kBadOwnLine, line);
  }
  std::string_view baud = rest;
  std::string_view flags;
  if (cut_field(rest, baud)) flags = rest;

  NodeRecord record;
  record.name = fixed_width(substitute_blanks(name), kNameWidth);
  record.phone = fixed_width(substitute_blanks(phone), kPhoneWidth);
  record.node_number = fixed_width(substitute_blanks(node_number), kNodeNumberWidth);
  record.baud = fixed_width(substitute_blanks(baud), kBaudWidth);
  if (!flags.empty()) {
    std::string upper = to_upper(flags);
    record.hst = capability(upper, "HST");
    record.v32 = capability(upper, "V32");
    record.mnp = capability(upper, "MNP");
    record.v42 = capability(upper, "V42");
  }
  return record;
}

}  // namespace

void read_own_nodelist(ByteSource& file, std::string_view file_name, Console& console,
                       WorkFile& work) {
  const std::string label = "Compiling " + std::string(file_name);
  const std::int64_t file_total = file.length();
  std::int64_t bytes_done = 0;
  LineReader reader(file);
  std::string line;
  while (reader.read_line(line)) {
    bytes_done += static_cast<std::int64_t>(line.size()) + 2;
    work.append(record_of(line));
    show_progress(console, label, file_total, bytes_done);
  }
}

}  // namespace vale
