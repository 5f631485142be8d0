/*
 * Checks calendar arithmetic and the two ways a date is read from text. Day numbers are compared
 * with fixed values and with each other, and dates are tested for being real ones. Text goes
 * through a strict parser for month-day-year with dashes, and through a search for a written-out
 * date in a line beginning ";A". Both give an empty optional when no real date is found.
 */
#include "common/calendar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vale {
namespace {

TEST(CalendarTest, DayNumbersCountWholeDays) {
  struct Case {
    CalendarDate date;
    std::int64_t number;
  };
  // Day 0 is 1 January 1970 and the count runs below it, so the day before is -1. The neighbours
  // 11016 and 11017 pin the step from 29 February to 1 March 2000.
  const Case kCases[] = {
      {{1970, 1, 1}, 0},      {{1970, 1, 2}, 1},      {{1969, 12, 31}, -1},
      {{2000, 3, 1}, 11017},  {{2000, 2, 29}, 11016}, {{2014, 5, 2}, 16192},
      {{2026, 8, 21}, 20686}, {{2027, 1, 5}, 20823},  {{1992, 3, 7}, 8101},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(day_number(c.date), c.number)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
  // 21 August 2026 to 5 January 2027, and across a leap day.
  EXPECT_EQ(day_number({2027, 1, 5}) - day_number({2026, 8, 21}), 137);
  // 28 February to 1 March is two days in 2024, because the 29th lies between, and one day in
  // 2023.
  EXPECT_EQ(day_number({2024, 3, 1}) - day_number({2024, 2, 28}), 2);
  EXPECT_EQ(day_number({2023, 3, 1}) - day_number({2023, 2, 28}), 1);
}

TEST(CalendarTest, RealDates) {
  EXPECT_TRUE(is_real_date({2024, 2, 29}));
  EXPECT_FALSE(is_real_date({2023, 2, 29}));
  // A century year is a leap year only when 400 divides it, so 1900 has no 29 February and 2000
  // has one.
  EXPECT_FALSE(is_real_date({1900, 2, 29}));
  EXPECT_TRUE(is_real_date({2000, 2, 29}));
  EXPECT_FALSE(is_real_date({2026, 4, 31}));
  EXPECT_TRUE(is_real_date({2026, 12, 31}));
  EXPECT_FALSE(is_real_date({2026, 13, 1}));
  EXPECT_FALSE(is_real_date({2026, 0, 1}));
  EXPECT_FALSE(is_real_date({2026, 1, 0}));
}

TEST(CalendarTest, TheClocksDate) {
  std::optional<CalendarDate> d = date_of_mm_dd_yyyy("01-05-2027");
  // ASSERT leaves the test here, so an empty optional is never dereferenced below.
  ASSERT_TRUE(d);
  EXPECT_EQ(d->year, 2027);
  EXPECT_EQ(d->month, 1);
  EXPECT_EQ(d->day, 5);
  // Each text breaks the form, as with missing zeros, slashes, a two-digit year or a trailing
  // blank, or fits it but names no real day, as 02-30-2027 does.
  for (const char* bad : {"", "1-5-2027", "01/05/2027", "02-30-2027", "13-01-2027", "01-05-27",
                          "01-05-2027 ", "ab-cd-efgh"}) {
    EXPECT_FALSE(date_of_mm_dd_yyyy(bad)) << bad;
  }
}

TEST(CalendarTest, TheDateAFirstLineStates) {
  struct Case {
    const char* line;
    const char* text;  // the date as stated, or null for none
    CalendarDate date;
  };
  const Case kCases[] = {
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374",
       "May 2, 2014",
       {2014, 5, 2}},
      {";A tqwnet Nodelist for Friday, July 17, 2026 -- Day number 198 : 07825",
       "July 17, 2026",
       {2026, 7, 17}},
      {";A December 31, 1999", "December 31, 1999", {1999, 12, 31}},
      {";A Nodelist of February 29, 2024", "February 29, 2024", {2024, 2, 29}},
      {";A May 02, 2014", "May 02, 2014", {2014, 5, 2}},
      // The first group counts, and one that names no real day leaves the line without a date.
      {";A May 2, 2014 and June 3, 2015", "May 2, 2014", {2014, 5, 2}},
      {";A February 30, 2024 then May 2, 2014", nullptr, {}},
      {";A February 29, 2023", nullptr, {}},
      // What is not of the form is passed over on the way to a group that is.
      {";A May 123, 2014 or May 1, 2014", "May 1, 2014", {2014, 5, 1}},
      {";A Mayday 2, 2014", nullptr, {}},
      {";A XMay 2, 2014", nullptr, {}},
      {";A may 2, 2014", nullptr, {}},
      {";A MAY 2, 2014", nullptr, {}},
      {";A May 2,2014", nullptr, {}},
      {";A May 2 2014", nullptr, {}},
      {";A May 2, 14", nullptr, {}},
      {";A May 2, 20145", nullptr, {}},
      {";A May 0, 2014", nullptr, {}},
      {";A May 2, 2014", "May 2, 2014", {2014, 5, 2}},
      {";A (May 2, 2014)", "May 2, 2014", {2014, 5, 2}},
      {";S FidoNet Nodelist for Friday, May 2, 2014", nullptr, {}},
      {"May 2, 2014", nullptr, {}},
      {";a May 2, 2014", nullptr, {}},
      {"", nullptr, {}},
      {";A", nullptr, {}},
      {";A Sept", nullptr, {}},
  };
  for (const Case& c : kCases) {
    std::optional<StatedDate> stated = stated_date(c.line);
    if (c.text == nullptr) {
      EXPECT_FALSE(stated) << c.line;
      // The rows without a date hold an empty one that must not be compared.
      continue;
    }
    ASSERT_TRUE(stated) << c.line;
    // The text keeps the line's own spelling: "May 02, 2014" stays so while its day is 2.
    EXPECT_EQ(stated->text, c.text) << c.line;
    EXPECT_EQ(stated->date.year, c.date.year) << c.line;
    EXPECT_EQ(stated->date.month, c.date.month) << c.line;
    EXPECT_EQ(stated->date.day, c.date.day) << c.line;
  }
}

}  // namespace
}  // namespace vale
