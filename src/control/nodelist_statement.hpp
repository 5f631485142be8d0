// The NODELIST statement: which nodelist files to read, and the search for the newest file of a
// ".###" series whose extensions are days of the year.
#pragma once

#include <string>
#include <string_view>

#include "common/calendar.hpp"
#include "control/settings.hpp"
#include "platform/host.hpp"

namespace vale {

// A nodelist file as found on disk: the drive and directories (ending in "\" or "/", or empty)
// and the file name, both in upper case.
struct NodelistLocation {
  std::string path;
  std::string file;
};

// Applies "NODELIST VALE file" or "NODELIST FTSC file net [net ...]": appends one entry for a
// VALE list, one per net for an FTSC list. Throws ControlFault (through report_control_error):
// kTooManyNets when the entries would pass 100, kBadNodelistStatement for a statement of another
// form, kNodelistNotFound when the file cannot be found; nothing of a failing statement is stored.
void apply_nodelist_statement(Settings& settings, Host& host, std::string_view keyword,
                              std::string_view argument);

// Splits a nodelist's name as written into path and file name and finds the file: a plain name
// must exist; for a name ending in ".###" the newest existing file of the series (extensions 001
// to 366) is taken: the one whose first line states the latest date (stated_date), even a date
// after today's; among equal dates, and when no file states one, the first counting back from
// today's day of the year. Throws ControlFault kNodelistNotFound when a drive
// is not followed by a directory separator, when a colon stands twice, or when no file is found
// (a missing plain file is first announced by a "Could NOT find " line at the cursor).
NodelistLocation locate_nodelist(Host& host, std::string_view name);

// Returns the day of the year, "001" to "366", of a date written MM-DD-YYYY.
std::string day_of_year_text(std::string_view date);

// Returns the decimal digits of `n` with zeros in front, three characters in all.
// Requires: 0 <= n <= 999.
std::string three_digit_text(int n);

}  // namespace vale
