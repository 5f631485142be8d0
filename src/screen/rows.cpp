#include "screen/rows.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/progress.hpp"
#include "common/text.hpp"
#include "screen/box_styles.hpp"

namespace vale {

namespace {

// A capability word of -1 means the board does not offer the protocol; any other value, 0
// included, means it does.
bool offers(std::int16_t capability) { return capability != kNotOffered; }

constexpr char kCheckMark = static_cast<char>(251);

// The protocol columns in their heading order, which is not the order of the record's words.
std::array<std::int16_t, 4> marks_of(const NodeRecord& record) {
  return {record.hst, record.v32, record.mnp, record.v42};
}

bool is_phone_dash(char c) { return c == '-' || c == '(' || c == ')'; }
bool is_node_dash(char c) { return c == ':' || c == '/' || c == '.'; }

// Writes `text` with a colour sequence before its first character and before every character
// whose class (dash or digit) differs from that of the one before it.
void append_class_coloured(std::string& out, std::string_view text, bool (*is_dash)(char),
                           const std::string& dash_colour, const std::string& digit_colour) {
  enum class Class { kNone, kDash, kDigit } current = Class::kNone;
  for (char c : text) {
    Class cls = is_dash(c) ? Class::kDash : Class::kDigit;
    if (cls != current) {
      out += cls == Class::kDash ? dash_colour : digit_colour;
      current = cls;
    }
    out += c;
  }
}

}  // namespace

std::string centre_node_number(std::string_view node_number, int node_width) {
  const std::size_t width = static_cast<std::size_t>(std::clamp(node_width, 0, kNodeColumnWidth));
  std::string block = fixed_width(trimmed(node_number), width);
  std::size_t front = (kNodeColumnWidth - width) / 2;
  std::string column(front, ' ');
  column += block;
  column.resize(kNodeColumnWidth, ' ');
  return column;
}

std::string plain_row(const NodeRecord& record, int node_width) {
  const char v = box_style(kPlainBoxStyle).vertical;
  std::string row = " ";
  row += v;
  row += ' ';
  row += fixed_width(record.name, kNameWidth);
  row += v;
  row += fixed_width(record.phone, kPhoneWidth);
  row += v;
  row += centre_node_number(record.node_number, node_width);
  row += v;
  row += fixed_width(record.baud, kBaudWidth);
  row += v;
  for (std::int16_t capability : marks_of(record)) {
    row += offers(capability) ? 'o' : '-';
    row += v;
  }
  return row;
}

std::string ansi_row(const Settings& s, const NodeRecord& record, int node_width) {
  const char v = ansi_box_style(s).vertical;
  std::string row = s.border_color + " ";
  row += v;
  row += ' ';
  row += s.name_color;
  row += fixed_width(record.name, kNameWidth);
  row += s.border_color;
  row += v;
  append_class_coloured(row, fixed_width(record.phone, kPhoneWidth), is_phone_dash,
                        s.num_dash_color, s.num_digit_color);
  row += s.border_color;
  row += v;
  append_class_coloured(row, centre_node_number(record.node_number, node_width), is_node_dash,
                        s.node_dash_color, s.node_digit_color);
  row += s.border_color;
  row += v;
  row += s.baud_color;
  row += fixed_width(record.baud, kBaudWidth);
  row += s.border_color;
  row += v;
  for (std::int16_t capability : marks_of(record)) {
    if (offers(capability)) {
      row += s.yes_color;
      row += kCheckMark;
    } else {
      row += s.no_color;
      row += '-';
    }
    row += s.border_color;
    row += v;
  }
  return row;
}

void write_rows(const Settings& settings, Console& console, WorkFile& work, int node_width,
                ScreenFiles& files) {
  console.line_end();
  const std::int64_t record_count = work.record_count();
  for (std::int64_t i = 1; i <= record_count; ++i) {
    show_progress(console, "Writing Output Files", record_count, i);
    NodeRecord record = work.read(i);
    std::string plain = plain_row(record, node_width);
    plain += kCrLf;
    files.plain.write(plain);
    std::string ansi = ansi_row(settings, record, node_width);
    ansi += kCrLf;
    files.ansi.write(ansi);
  }
}

}  // namespace vale
