/*
 * Finds the check value in a nodelist's first line, gathers the CRC of the bytes behind it piece
 * by piece, and reports a mismatch. The last byte is held back between pieces, since only matches
 * can treat it as the end of the file.
 */
#include "nodelist/nodelist_check.hpp"

#include "control/control_error.hpp"

namespace vale {

namespace {

constexpr std::size_t kMostCheckDigits = 5;
constexpr char kEndOfFile = '\x1a';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Works backwards from the end of the line: ";A Day 100 : 04217" gives 4217.
std::optional<std::uint32_t> stated_check_value(std::string_view first_line) {
  if (!first_line.starts_with(";A")) return std::nullopt;
  std::string_view rest = first_line.substr(2);
  while (rest.ends_with(' ')) rest.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && is_digit(rest[rest.size() - 1 - digits])) ++digits;
  // A run of six or more digits is refused whole, not cut to its last five.
  if (digits == 0 || digits > kMostCheckDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : rest.substr(rest.size() - digits)) {
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  rest.remove_suffix(digits);
  while (rest.ends_with(' ')) rest.remove_suffix(1);
  if (!rest.ends_with(':')) return std::nullopt;
  return value;
}

void NodelistCheck::take(std::string_view bytes) {
  if (bytes.empty()) return;
  // The last byte waits for the next piece: only the file's very last byte may be left out.
  if (has_last_) crc_.update(std::string_view(&last_, 1));
  crc_.update(bytes.substr(0, bytes.size() - 1));
  last_ = bytes.back();
  has_last_ = true;
}

bool NodelistCheck::matches() const {
  // Works on a copy, so asking changes nothing and more bytes may follow.
  Crc16 crc = crc_;
  if (has_last_ && last_ != kEndOfFile) crc.update(std::string_view(&last_, 1));
  return crc.value() == stated_;
}

void report_check_mismatch(const Settings& settings, Console& console, const std::string& name) {
  // This call throws, so the warning below appears only with the setting off.
  if (settings.check_nodelist) report_control_error(ControlFaultCode::kNodelistMismatch, name);
  console.line_end();
  write_line(console, "Warning: " + name + " does not match the check value in its first line.");
  console.text("It may be damaged or incomplete.");
}

}  // namespace vale
