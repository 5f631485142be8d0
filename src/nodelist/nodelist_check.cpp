#include "nodelist/nodelist_check.hpp"

#include "common/text.hpp"
#include "control/control_error.hpp"

namespace vale {

namespace {

constexpr std::size_t kMostCheckDigits = 5;
constexpr char kEndOfFile = '\x1a';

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
  // The end-of-file bytes at the end of a piece wait for the next one: only those at the file's
  // very end are left out, and a run of them that another byte follows belongs to the list.
  const std::size_t last_other = bytes.find_last_not_of(kEndOfFile);
  if (last_other == std::string_view::npos) {
    held_end_of_file_ += bytes.size();
    return;
  }
  const std::string_view end_of_file(&kEndOfFile, 1);
  for (; held_end_of_file_ > 0; --held_end_of_file_) crc_.update(end_of_file);
  crc_.update(bytes.substr(0, last_other + 1));
  held_end_of_file_ = bytes.size() - last_other - 1;
}

bool NodelistCheck::matches() const { return crc_.value() == stated_; }

void report_check_mismatch(const Settings& settings, Console& console, const std::string& name) {
  // This call throws, so the warning below appears only with the setting off.
  if (settings.check_nodelist) report_control_error(ControlFaultCode::kNodelistMismatch, name);
  console.line_end();
  write_line(console, "Warning: " + name + " does not match the check value in its first line.");
  console.text("It may be damaged or incomplete.");
}

void refuse_unchecked(const Settings& settings, const std::string& name) {
  if (settings.check_nodelist) report_control_error(ControlFaultCode::kNoCheckValue, name);
}

}  // namespace vale
