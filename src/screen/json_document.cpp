/*
 * Writes the list to a file as one JSON object, a piece per call. The header opens the object and
 * leaves its array of boards open, each board adds one element, and the footer closes both, so the
 * output parses only when the calls come in that order. The flag first_ links them: it picks the
 * separator before an element and the shape of the closing lines.
 */
#include "screen/json_document.hpp"

#include <algorithm>

#include "common/cp437.hpp"
#include "common/text.hpp"
#include "nodelist/internet_address.hpp"

namespace vale {

namespace {

// The speed field as a number: its digits, when it holds nothing else (at most five, so it fits).
std::string speed_value(std::string_view baud) {
  const std::string_view digits = trimmed(baud);
  // A blank field, or one with other characters such as 9600+, gives null.
  if (digits.empty()) return "null";
  if (!std::all_of(digits.begin(), digits.end(), is_digit)) return "null";
  // A number does not begin with a zero in JSON.
  const std::size_t first = digits.find_first_not_of('0');
  // A field of zeros alone has no other digit to start from and gives 0; 02400 gives 2400.
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// Puts key and value in as they stand: the key must need no escaping, and the value must already
// be JSON, with its quotes if it is a string.
void append_member(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\": ";
  out += value;
}

}  // namespace

std::string json_string(std::string_view cp437) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : cp437) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // in the test below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      append_utf8_glyph(out, byte);
    }
  }
  out += '"';
  return out;
}

std::string iso_date(std::string_view date) {
  return std::string(text_at(date, 6, 4)) + "-" + std::string(text_at(date, 0, 2)) + "-" +
         std::string(text_at(date, 3, 2));
}

void JsonDocument::header(const ScreenText& text) {
  std::string out = "{\n  ";
  append_member(out, "bbs_name", json_string(text.bbs_name));
  out += ",\n  ";
  append_member(out, "date", json_string(iso_date(text.date)));
  out += ",\n  ";
  append_member(out, "layout", text.layout == Layout::kModem ? "\"modem\"" : "\"internet\"");
  out += ",\n  \"boards\": [";
  file_.write(out);
}

void JsonDocument::board(const NodeRecord& record, int) {
  // The comma goes before a board, since nothing here tells whether another follows.
  entry_ = first_ ? "\n    {" : ",\n    {";
  first_ = false;
  append_member(entry_, "name", json_string(trimmed(record.name)));
  entry_ += ", ";
  append_member(entry_, "node", json_string(trimmed(record.node_number)));
  entry_ += ", ";
  if (record.address_kind == AddressKind::kTelnet) {
    append_member(entry_, "telnet",
                  "{\"host\": " + json_string(bare_host(record.address)) +
                      ", \"port\": " + std::to_string(record.port) + "}");
  } else {
    append_member(entry_, "telnet", "null");
  }
  entry_ += ", ";
  append_member(entry_, "phone",
                record.address_kind == AddressKind::kTelephone ? json_string(record.address)
                                                               : std::string("null"));
  entry_ += ", ";
  append_member(entry_, "speed", speed_value(record.baud));
  const std::pair<const char*, std::int16_t> marks[] = {
      {"hst", record.hst}, {"v32", record.v32}, {"mnp", record.mnp}, {"v42", record.v42}};
  for (const auto& [key, capability] : marks) {
    entry_ += ", ";
    // A capability word of -1 means the board does not offer the protocol; any other does.
    append_member(entry_, key, capability == kNotOffered ? "false" : "true");
  }
  entry_ += "}";
  file_.write(entry_);
}

// Without boards the bracket closes on the line that opened it, as [].
void JsonDocument::footer(const ScreenText&) { file_.write(first_ ? "]\n}\n" : "\n  ]\n}\n"); }

}  // namespace vale
