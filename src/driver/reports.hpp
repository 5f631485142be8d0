// What the run driver prints itself: the banner, the no-node warning, the system error
// reports and the completion report; and, when asked, the usage text and the version line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.hpp"
#include "control/settings.hpp"
#include "platform/console.hpp"
#include "platform/output_set.hpp"

namespace vale {

// Returns a number as the console writes numbers: a blank (or a minus sign), the digits, a blank.
std::string console_number(long value);

// Returns a single-precision number as the console writes it: at most 7 significant digits,
// trailing zeros dropped, no point for a whole number, "0" before the point below 1; with the
// leading blank (or minus sign) and the trailing blank.
std::string console_number(float value);

// Returns the version line, which the banner shows as well.
std::string version_line();

// Returns the usage text that --help prints, one string a line.
std::vector<std::string> usage_lines();

// The refusal of a word of the command line that looks like an option and is none: the program,
// the word, and where to look.
void refuse_unknown_option(Console& console, std::string_view word);
void show_banner(Console& console);
void warn_no_nodes(Console& console);
// Warns, on a row of its own, when a page of PAGEROWS rows with the header and footer is longer
// than a caller's 80 x 25 screen: "Warning: pages of 7 rows are 26 lines with PAUSE ON; an 80 x 25
// screen shows 25." (without PAUSE ON, no "with PAUSE ON"). Nothing without pages.
void warn_if_pages_overflow(Console& console, const Settings& settings);
// The line after the gauge of a run with pages (PAGEROWS): "Wrote 24 pages of at most 7 rows.",
// and when pages of an earlier run beyond them were removed, "Removed 3 pages of an earlier run."
void report_pages(Console& console, std::int64_t written, int page_rows, std::int64_t removed);
void print_general_error_report(Console& console, const GeneralError& error);
void print_open_failure_report(Console& console, const OpenFailure& failure);
// Says what the repair of a commit that a crash interrupted in this directory did.
void report_repair(Console& console, Repair repair);
// The report of a commit that could not be undone: the files left as the commit made them.
void print_rollback_failure_report(Console& console, const RollbackFailure& failure);
// `running_time` in seconds; `time_of_day` HH:MM:SS and `date` MM-DD-YYYY.
void print_completion_report(Console& console, const std::string& time_of_day,
                             const std::string& date, float running_time);

}  // namespace vale
