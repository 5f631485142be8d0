#include "control/nodelist_statement.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "common/failure.hpp"
#include "common/line_reader.hpp"
#include "common/number.hpp"
#include "common/text.hpp"
#include "control/control_error.hpp"

namespace vale {

namespace {

// "\" and "/" both end a directory name in a nodelist's file name.
constexpr std::string_view kSeparators = "\\/";
constexpr std::string_view kSeriesSuffix = ".###";
constexpr int kDaysInSearch = 366;

bool is_separator(char c) { return kSeparators.find(c) != std::string_view::npos; }

[[noreturn]] void report_syntax_fault(std::string_view keyword, const std::string& statement) {
  report_control_error(ControlFaultCode::kBadNodelistStatement,
                       to_upper(keyword) + " " + statement);
}

// The blank-separated words of a net list; any number of blanks may stand between them.
std::vector<std::string> net_selectors(std::string_view text) {
  std::vector<std::string> nets;
  std::string_view rest = trimmed(text);
  while (!rest.empty()) {
    std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
      nets.emplace_back(rest);
      break;
    }
    nets.emplace_back(rest.substr(0, blank));
    rest = trimmed(rest.substr(blank));
  }
  return nets;
}

// Returns the date that the first line of `list` states, or nothing when it states none or is
// too long to be a line: such a list is still a candidate, only one without a date. A failure of
// the device ends the run, since it could hide the newest list.
std::optional<CalendarDate> date_of_first_line(InputFile& list) {
  LineReader reader(list);
  std::string line;
  try {
    if (!reader.read_line(line)) return std::nullopt;
  } catch (const GeneralError& error) {
    if (error.code != kIllegalFunctionCall) throw;
    return std::nullopt;
  }
  if (std::optional<StatedDate> stated = stated_date(line)) return stated->date;
  return std::nullopt;
}

}  // namespace

void apply_nodelist_statement(Settings& settings, Host& host, std::string_view keyword,
                              std::string_view argument) {
  const std::string statement(trimmed(argument));
  const std::size_t blank = statement.find(' ');
  const std::string format = to_upper(statement.substr(0, blank));
  const std::string rest = blank == std::string::npos ? "" : statement.substr(blank + 1);

  if (settings.nodelist_entry_count() >= kMaxNodelistEntries)
    report_control_error(ControlFaultCode::kTooManyNets, "");

  if (format == "FTSC") {
    // Exactly one blank stands between FTSC and the file; a second one makes the file name empty.
    const std::size_t end_of_file = rest.find(' ');
    if (end_of_file == std::string::npos) report_syntax_fault(keyword, statement);
    const NodelistLocation where = locate_nodelist(host, rest.substr(0, end_of_file));
    const std::vector<std::string> nets = net_selectors(rest.substr(end_of_file + 1));
    if (nets.empty()) report_syntax_fault(keyword, statement);
    if (settings.nodelist_entry_count() + nets.size() > kMaxNodelistEntries) {
      report_control_error(ControlFaultCode::kTooManyNets, "");
    }
    for (const std::string& net : nets) {
      settings.nodelist_entries.push_back(
          {'F', where.path, where.file, net.substr(0, kNetSelectorWidth)});
    }
  } else if (format == "VALE") {
    const std::string_view file_name = trimmed(rest);
    if (file_name.find(' ') != std::string_view::npos) report_syntax_fault(keyword, statement);
    const NodelistLocation where = locate_nodelist(host, file_name);
    settings.nodelist_entries.push_back({'G', where.path, where.file, ""});
  } else {
    report_syntax_fault(keyword, statement);
  }
}

NodelistLocation locate_nodelist(Host& host, std::string_view name) {
  std::string rest = to_upper(name);
  std::string path;

  const std::size_t colon = rest.find(':');
  if (colon != std::string::npos) {
    // A drive stands for its root, so a directory separator must follow it.
    const std::size_t drive_length = std::min(colon + 2, rest.size());
    path = rest.substr(0, drive_length);
    rest.erase(0, drive_length);
    if (rest.find(':') != std::string::npos || !is_separator(path.back())) {
      report_control_error(ControlFaultCode::kNodelistNotFound, std::string(name));
    }
  }
  for (std::size_t sep = rest.find_first_of(kSeparators); sep != std::string::npos;
       sep = rest.find_first_of(kSeparators)) {
    path += rest.substr(0, sep + 1);
    rest.erase(0, sep + 1);
  }
  const std::string file = rest;

  const int today = whole_number(day_of_year_text(host.clock.date()));

  if (!file.ends_with(kSeriesSuffix)) {
    if (!host.files.exists(path + file)) {
      host.console.text("Could NOT find " + path + file);
      host.console.line_end();
      report_control_error(ControlFaultCode::kNodelistNotFound, path + file);
    }
    return {path, file};
  }

  // Every file of the series is a candidate, looked at in today's order: today's number, then
  // each day back to 001, then from 366 down to the day after today, so a list from late last year
  // comes early in January. The directory is read once for all 366 days: only a day whose name it
  // lists, in any letter case, is opened, so a directory of many files is not searched again for
  // every missing day.
  std::unordered_set<std::string> listed;
  const std::vector<std::string> entries =
      on_device(path + file, [&] { return host.files.entry_names(path); });
  for (const std::string& entry : entries) listed.insert(to_upper(entry));
  const std::string base = file.substr(0, file.size() - kSeriesSuffix.size());
  std::optional<std::string> first_found;
  std::optional<std::string> newest_dated;
  std::int64_t newest_day = 0;
  for (int i = 0; i < kDaysInSearch; ++i) {
    int day = today - i;
    if (day < 1) day += kDaysInSearch;
    std::string candidate = base + "." + three_digit_text(day);
    if (listed.count(candidate) == 0) continue;
    std::unique_ptr<InputFile> list =
        on_device(path + candidate, [&] { return host.files.open_input(path + candidate); });
    if (!list) continue;
    // A day number wraps every year, so the newest list is the one whose first line states the
    // latest date; a later date wins, an equal one does not.
    if (std::optional<CalendarDate> dated =
            on_device(path + candidate, [&] { return date_of_first_line(*list); })) {
      const std::int64_t number = day_number(*dated);
      if (!newest_dated || number > newest_day) {
        newest_dated = candidate;
        newest_day = number;
      }
    }
    if (!first_found) first_found = std::move(candidate);
  }
  if (newest_dated) return {path, std::move(*newest_dated)};
  if (first_found) return {path, std::move(*first_found)};
  report_control_error(ControlFaultCode::kNodelistNotFound, path + file);
}

std::string day_of_year_text(std::string_view date) {
  static constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};
  const int month =
      std::clamp<int>(whole_number(text_at(date, 0, 2), BeyondSixteenBits::kHeldAtLimit), 1, 12);
  const int day = whole_number(text_at(date, 3, 2), BeyondSixteenBits::kHeldAtLimit);
  const int year = whole_number(text_at(date, 6, 4), BeyondSixteenBits::kHeldAtLimit);
  int day_of_year = kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] + day;
  if (month >= 3 && is_leap_year(year)) ++day_of_year;
  return three_digit_text(std::clamp(day_of_year, 0, 999));
}

std::string three_digit_text(int n) {
  const std::string digits = "000" + std::to_string(n);
  return digits.substr(digits.size() - 3);
}

}  // namespace vale
