#include "common/calendar.hpp"

#include <array>
#include <cstddef>

#include "common/text.hpp"

namespace vale {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

int days_in_month(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[static_cast<std::size_t>(month - 1)];
}

// Reads `count` digits at `at` of `text`; -1 when any of them is no digit or the text ends.
int digits_at(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Reads "<Month> <d>, <yyyy>" at `at`; `month` is the month whose name stands there. Returns the
// length of the group, or 0 when the rest is not of that form.
std::size_t group_length(std::string_view line, std::size_t at, int month, CalendarDate& date) {
  std::size_t p = at + kMonthNames[static_cast<std::size_t>(month - 1)].size();
  if (p >= line.size() || line[p] != ' ') return 0;
  ++p;
  std::size_t day_digits = 0;
  while (day_digits < 3 && p + day_digits < line.size() && is_digit(line[p + day_digits])) {
    ++day_digits;
  }
  if (day_digits < 1 || day_digits > 2) return 0;
  const int day = digits_at(line, p, day_digits);
  p += day_digits;
  if (line.substr(p, 2) != ", ") return 0;
  p += 2;
  const int year = digits_at(line, p, 4);
  if (year < 0) return 0;
  p += 4;
  if (p < line.size() && is_digit(line[p])) return 0;
  date = CalendarDate{year, month, day};
  return p - at;
}

}  // namespace

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool is_real_date(const CalendarDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= days_in_month(date.year, date.month);
}

std::int64_t day_number(const CalendarDate& date) {
  // Counted in years that begin on 1 March, so that a leap day ends its year.
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t year_of_era = y - era * 400;
  const std::int64_t month_from_march = (date.month + 9) % 12;
  const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + date.day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

std::optional<CalendarDate> date_of_mm_dd_yyyy(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  const CalendarDate date{digits_at(text, 6, 4), digits_at(text, 0, 2), digits_at(text, 3, 2)};
  if (date.year < 0 || !is_real_date(date)) return std::nullopt;
  return date;
}

std::optional<StatedDate> stated_date(std::string_view first_line) {
  if (!first_line.starts_with(";A")) return std::nullopt;
  for (std::size_t at = 2; at < first_line.size(); ++at) {
    if (first_line[at] < 'A' || first_line[at] > 'Z' || is_letter(first_line[at - 1])) continue;
    for (int month = 1; month <= 12; ++month) {
      if (!first_line.substr(at).starts_with(kMonthNames[static_cast<std::size_t>(month - 1)])) {
        continue;
      }
      CalendarDate date;
      const std::size_t length = group_length(first_line, at, month, date);
      if (length == 0) continue;
      // The first group decides: one that names no real day leaves the line without a date.
      if (!is_real_date(date)) return std::nullopt;
      return StatedDate{date, first_line.substr(at, length)};
    }
  }
  return std::nullopt;
}

}  // namespace vale
