// Dates of the Gregorian calendar: the run's date as the host's clock writes it, and the date a
// FidoNet nodelist states in its first line, which says how old the list is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vale {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last day
};

// Tells whether `year` is a leap year of the Gregorian calendar.
bool is_leap_year(int year);

// Tells whether `date` names a day that exists: a month of 1 to 12, a day within that month.
bool is_real_date(const CalendarDate& date);

// Returns the number of the day `date` names, counted from 1 January 1970 (day 0), so that the
// difference of two numbers is the whole days between them.
// Requires: is_real_date(date).
std::int64_t day_number(const CalendarDate& date);

// Returns the date of `text` written MM-DD-YYYY, as the clock gives today's date, or nothing when
// it is not of that form or names no real day.
std::optional<CalendarDate> date_of_mm_dd_yyyy(std::string_view text);

// A date as a nodelist's first line states it: the day it names and the text that names it.
struct StatedDate {
  CalendarDate date;
  std::string_view text;  // "May 2, 2014", a view into the line
};

// Returns the date that `first_line` states: the line begins with ";A" and holds, not directly
// behind a letter, an English month name with a capital first letter, a blank, a day of 1 or 2
// digits, a comma, a blank and a year of 4 digits not followed by another digit; the first such
// group counts. Returns nothing for any other line, and when that group names no real day.
std::optional<StatedDate> stated_date(std::string_view first_line);

}  // namespace vale
