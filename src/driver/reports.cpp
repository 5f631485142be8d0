/*
 * Formats the messages of a run and prints them on the console it is handed; nothing is kept
 * between calls. The banner and the completion report first ask the console whether it shows
 * information, and print nothing if it does not. The error reports make no such test, and they
 * only print: the exit status is chosen by the run that catches the failure. The two
 * console_number functions bring their own blanks, so the texts around a number are written
 * without them.
 */
#include "driver/reports.hpp"

#include <charconv>
#include <cmath>

#include "common/version.hpp"
#include "screen/box_encoding.hpp"

namespace vale {

std::string console_number(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string console_number(float value) {
  // to_chars, unlike printf, follows no locale: the point is always a point.
  char buf[400];
  // The sign is split off here and put back from value at the end, so a negative zero prints as a
  // plain 0.
  const double v = std::fabs(static_cast<double>(value));
  std::string digits(buf,
                     std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr);
  // With 7 digits the general form turns to an exponent from 10000000 up and below 0.0001. Zero
  // comes out as 0 and never reaches the logarithm.
  if (digits.find('e') != std::string::npos) {
    // Keep the plain form for very small or very large values, 7 significant digits still.
    const int exponent = static_cast<int>(std::floor(std::log10(v)));
    // The first significant digit stands at decimal place -exponent, and six more follow it:
    // 0.00001234 has exponent -5, so 11 decimals give 0.00001234000, trimmed below to 0.00001234.
    const int decimals = exponent < 0 ? 6 - exponent : 0;
    digits.assign(buf,
                  std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
    // Without a point the trailing zeros belong to the number itself; stripping them would turn
    // 10000000 into 1.
    if (digits.find('.') != std::string::npos) {
      while (digits.back() == '0') digits.pop_back();
      if (digits.back() == '.') digits.pop_back();
    }
  }
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string version_line() {
  return std::string("ValeWriter Version ") + kProgramVersion + kMakersNotice;
}

// The file names, limits and exit statuses are spelled out as literals here, so a change to a
// constant such as kDefaultControlFileName must be repeated in this text.
std::vector<std::string> usage_lines() {
  return {
      "Usage: valewriter [control-file]",
      "",
      "Builds the goodbye screen a bulletin board shows a caller who logs off, from a",
      "control file and the nodelists it names.",
      "",
      "  control-file  the control file to read; without one, VALE.CTL in the current",
      "                directory. A control file named like an option is given with",
      "                its directory: valewriter ./--help",
      "",
      "Reads the control file and the FidoNet or VALE-format nodelists it names.",
      "Writes the screen twice, GOODBYE.ASC (plain) and GOODBYE.ANS (ANSI colours),",
      "unless the control file names other files; with PAGEROWS, numbered pages of",
      "both instead; with SYNCTERMOUTPUT, a SyncTERM dialing directory too; with",
      "HTMLOUTPUT and JSONOUTPUT, the same list as a web page and a JSON document.",
      "Its work files VALEWORK.001 and VALEWORK.002 are made in the current",
      "directory; every file named VALEWORK.* there is deleted at the start of a",
      "run, once the journal VALEWORK.JNL of a commit that was cut short has been",
      "obeyed.",
      "",
      "A NODELIST FTSC statement names what to take from a FidoNet list: 2:250 (or",
      "250 in zone 1) a net, 2:24/* a region with its nets, 2:* a zone, * the whole",
      "list, each one entry of at most 100: NODELIST FTSC TQWNET.### 1337:*",
      "",
      "  -q, --quiet     print only warnings and reports: nothing when all goes well,",
      "                  so a nightly job mails only what needs a person",
      "  --              the end of the options: valewriter -- -odd.ctl",
      "  -h, --help, /?  show this text and exit",
      "  --version       show the version line and exit",
      "",
      "Exit status: 0 the screen was written with at least one board (also when a",
      "signal came while the new files went into place), 1 a fault in the control",
      "file or a nodelist (with CHECKNODELIST ON, also a list that fails or states",
      "no check value) or no board left to list, 2 a file that could not be opened",
      "or another failure (or an unknown option, when nothing is touched), 128 + n",
      "the run was ended by signal n before its new files went into place. After 1,",
      "2 or 128 + n every earlier file (screens, pages, dialing directory, web page,",
      "document) stays as it was, but for the report \"Could not put back file\"",
      "(status 2): the files it names hold the new screens until the next run puts",
      "them back. A run killed outright (SIGKILL, a power loss) while its new files",
      "go into place can leave a mixed set, some files new and some old, until the",
      "next run in the same current directory puts it back whole from VALEWORK.JNL.",
      "A net or EXCLUDE that selects nothing and a list more than 28 days old are",
      "named by a line that begins \"Warning:\", and the run goes on.",
      "",
      "The full reference: man valewriter",
  };
}

void refuse_unknown_option(Console& console, std::string_view word) {
  write_line(console, "valewriter: unknown option " + std::string(word));
  write_line(console, "Try 'valewriter --help'.");
}

void show_banner(Console& console) {
  if (!console.shows_information()) return;
  console.set_banner_colour();
  console.line_end();
  console.line_end();
  write_line(console, version_line());
  console.line_end();
}

// This ends nothing by itself: write_screen calls it before the filters, and filter_and_format
// then throws kNoBoardLeft for the list that is still empty.
void warn_no_nodes(Console& console) {
  console.line_end();
  console.text("There must be at least one node listed in input file!");
  console.bell();
  console.line_end();
}

void warn_if_pages_overflow(Console& console, const Settings& settings) {
  if (settings.page_rows <= 0) return;
  const bool prompt = !settings.pause_code.empty();
  const std::int64_t lines = screen_lines(settings.page_rows, prompt);
  // A page that just fills the screen passes without a warning. The message below writes the 25
  // out, so it has to change together with kCallerScreenLines.
  if (lines <= kCallerScreenLines) return;
  console.line_end();
  console.text("Warning: pages of " + std::to_string(settings.page_rows) + " rows are " +
               std::to_string(lines) + " lines" + (prompt ? " with PAUSE ON" : "") +
               "; an 80 x 25 screen shows 25.");
}

namespace {
std::string pages_text(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " page" : " pages");
}
}  // namespace

// Called after the commit, so the counts describe files already in place. The removed count is of
// page numbers, not files: a plain and an ANSI file that share page number 9 count as one page.
void report_pages(Console& console, std::int64_t written, int page_rows, std::int64_t removed) {
  inform(console, "Wrote " + pages_text(written) + " of at most " + std::to_string(page_rows) +
                      (page_rows == 1 ? " row." : " rows."));
  if (removed > 0) inform(console, "Removed " + pages_text(removed) + " of an earlier run.");
}

void print_general_error_report(Console& console, const GeneralError& error) {
  console.line_end();
  console.line_end();
  write_line(console, "ERROR!");
  write_line(console, "Got Error Code" + console_number(static_cast<long>(error.code)) +
                          " at line" + console_number(0L) + " on device " + error.device);
}

// The named file need not be missing: run also throws OpenFailure with the work file's name when
// it gets no lock on the directory, and ScreenOutputs throws it for an output that would replace a
// file the run reads.
void print_open_failure_report(Console& console, const OpenFailure& failure) {
  console.line_end();
  console.line_end();
  write_line(console, "ERROR!");
  write_line(console, "Could not open file " + failure.file_name);
}

void report_repair(Console& console, Repair repair) {
  switch (repair) {
    case Repair::kNone:
      return;
    case Repair::kRolledBack:
      write_line(console, "An interrupted commit was undone: its files are as they were before.");
      return;
    case Repair::kCompleted:
      write_line(console, "An interrupted commit was completed: its new files are in place.");
      return;
  }
}

void print_rollback_failure_report(Console& console, const RollbackFailure& failure) {
  console.line_end();
  console.line_end();
  write_line(console, "ERROR!");
  for (const std::string& name : failure.file_names) {
    write_line(console, "Could not put back file " + name);
  }
  // This promise rests on the order in run, which repairs an interrupted commit before it deletes
  // the work files; the other way round the journal could be gone before it was read.
  write_line(console, "The next run puts them back from " + std::string(kJournalName) + ".");
}

void print_completion_report(Console& console, const std::string& time_of_day,
                             const std::string& date, float running_time) {
  if (!console.shows_information()) return;
  console.line_end();
  console.line_end();
  write_line(console, "Compilation complete at " + time_of_day + " on " + date);
  write_line(console, "(Running time was" + console_number(running_time) + "seconds)");
}

}  // namespace vale
