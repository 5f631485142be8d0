/*
 * Checks what the program says to its user and how it reads its command line. Console output goes
 * through a TranscriptConsole into a string stream, so the tests can compare the exact text, line
 * breaks included. The command line is tested by two routes: command_tail_from_args joins the
 * words for take_command_line and request_of, while read_command_line takes the words one at a
 * time and returns the request, quiet flag, tail and unknown option together. The usage text is
 * checked for width and for the phrases it must contain.
 */
#include "driver/reports.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "control/settings.hpp"
#include "driver/command_line.hpp"
#include "platform/console.hpp"

namespace vale {
namespace {

// A number is printed with a blank after it and, unless it is negative, a blank in front where the
// minus sign would stand. The L suffix picks the overload for whole numbers; the table below uses
// the one for float.
TEST(ConsoleNumberTest, WholeAndSingleNumbers) {
  EXPECT_EQ(console_number(5L), " 5 ");
  EXPECT_EQ(console_number(-3L), "-3 ");
  EXPECT_EQ(console_number(0L), " 0 ");
  struct Case {
    float value;
    const char* text;
  };
  // Fractions are rounded to seven significant digits: 12.359375 becomes 12.35938. A whole value
  // keeps its digits, as the eight of 12345678 show, and small values are written out without an
  // exponent.
  const Case kCases[] = {
      {12.5f, " 12.5 "},
      {15.0f, " 15 "},
      {0.0f, " 0 "},
      {0.05f, " 0.05 "},
      {12.359375f, " 12.35938 "},
      {86399.99f, " 86399.99 "},
      {0.0000123f, " 0.0000123 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 12345678 "},
      {0.0000001f, " 0.0000001 "},
      {-2.5f, "-2.5 "},
  };
  for (const Case& c : kCases) EXPECT_EQ(console_number(c.value), c.text) << c.value;
}

// "page" and "row" each take their plural from their own number, so "1 page of at most 1 row" has
// neither. The line about removed pages is left out when the count is 0.
TEST(PagesReportTest, PagesWrittenAndRemoved) {
  struct Case {
    std::int64_t written;
    int page_rows;
    std::int64_t removed;
    const char* text;
  };
  const Case kCases[] = {
      {24, 7, 0, "\nWrote 24 pages of at most 7 rows."},
      {1, 1, 1, "\nWrote 1 page of at most 1 row.\nRemoved 1 page of an earlier run."},
      {5, 1000, 19, "\nWrote 5 pages of at most 1000 rows.\nRemoved 19 pages of an earlier run."},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    TranscriptConsole console(out);
    // Text left open on the line shows that the report begins with its own line break; finish()
    // then supplies the last one.
    console.text("Writing Output Files");
    report_pages(console, c.written, c.page_rows, c.removed);
    console.finish();
    EXPECT_EQ(out.str(), std::string("Writing Output Files") + c.text + "\n") << c.text;
  }
}

// A page taller than an 80 x 25 screen is said once; one that fits says nothing.
TEST(PagesOverflowTest, WarnsOfPagesTallerThanTheScreen) {
  struct Case {
    int page_rows;
    bool pause;
    const char* warning;  // empty: none
  };
  // A page is its rows plus 18 lines, or 19 with PAUSE ON. Seven rows make 25 lines and fit, but
  // 26 with the pause; six rows with the pause are 25 and still fit. Eight rows are too many
  // either way, and 1000 with the pause make 1019. With page_rows at 0 there is no warning.
  const Case kCases[] = {
      {0, true, ""},
      {1, true, ""},
      {6, true, ""},
      {7, false, ""},
      {7, true, "Warning: pages of 7 rows are 26 lines with PAUSE ON; an 80 x 25 screen shows 25."},
      {8, false, "Warning: pages of 8 rows are 26 lines; an 80 x 25 screen shows 25."},
      {1000, true,
       "Warning: pages of 1000 rows are 1019 lines with PAUSE ON; an 80 x 25 screen shows 25."},
  };
  for (const Case& c : kCases) {
    Settings settings = init_settings();
    settings.page_rows = c.page_rows;
    // A pause code that is not empty is what counts as PAUSE ON.
    settings.pause_code = c.pause ? "\x01" : "";
    std::ostringstream out;
    TranscriptConsole console(out);
    console.text("Reading Control File");
    warn_if_pages_overflow(console, settings);
    console.finish();
    const std::string warning = *c.warning == '\0' ? "" : std::string("\n") + c.warning;
    EXPECT_EQ(out.str(), "Reading Control File" + warning + "\n") << c.page_rows << c.pause;
  }
}

// The program's own name is not part of the tail. The words after it are joined by a blank,
// trimmed and put in upper case; without any, the name is VALE.CTL. Options have no meaning on
// this route, so "/?" comes back as a name.
TEST(CommandLineTest, TailBecomesTheControlFileName) {
  struct Case {
    std::vector<const char*> argv;
    const char* name;
  };
  const Case kCases[] = {
      {{"valewriter"}, "VALE.CTL"},
      {{"valewriter", "  my.ctl "}, "MY.CTL"},
      {{"valewriter", "two", "words"}, "TWO WORDS"},
      {{"valewriter", "/?"}, "/?"},
      {{"valewriter", "-h"}, "-H"},
      {{"valewriter", "c:\\bbs\\Vale.Ctl"}, "C:\\BBS\\VALE.CTL"},
  };
  for (const Case& c : kCases) {
    std::string tail = command_tail_from_args(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(take_command_line(tail), c.name) << tail;
  }
}

// request_of compares the whole tail, ignoring case and blanks at the end. An option followed by
// another word, such as "--help me", is therefore an ordinary run, where read_command_line would
// answer with the usage text.
TEST(CommandLineTest, OptionsAloneAskForTheUsageTextOrTheVersionLine) {
  struct Case {
    std::vector<const char*> argv;
    Request request;
  };
  const Case kCases[] = {
      {{"valewriter", "--help"}, Request::kUsage},
      {{"valewriter", "-h"}, Request::kUsage},
      {{"valewriter", "/?"}, Request::kUsage},
      {{"valewriter", "--Help "}, Request::kUsage},
      {{"valewriter", "-H"}, Request::kUsage},
      {{"valewriter", "--version"}, Request::kVersion},
      {{"valewriter", "--VERSION"}, Request::kVersion},
      {{"valewriter"}, Request::kRun},
      {{"valewriter", "./--help"}, Request::kRun},
      {{"valewriter", "--help", "me"}, Request::kRun},
      {{"valewriter", "--helpme"}, Request::kRun},
      {{"valewriter", "-help"}, Request::kRun},
      {{"valewriter", "-v"}, Request::kRun},
      {{"valewriter", "/h"}, Request::kRun},
      {{"valewriter", "?"}, Request::kRun},
      {{"valewriter", "VALE.CTL"}, Request::kRun},
  };
  for (const Case& c : kCases) {
    std::string tail = command_tail_from_args(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(request_of(tail), c.request) << tail;
  }
}

// The words of the command line: options first, then the control file.
TEST(CommandLineTest, OptionsComeBeforeTheControlFile) {
  struct Case {
    std::vector<const char*> argv;
    Request request;
    bool quiet;
    const char* tail;
    const char* unknown;
  };
  // Options are read up to the first word that is not one, so the -q behind my.ctl becomes part of
  // the name. A "--" ends the options, and what follows is a name even if it looks like an option.
  // The first unknown option stops the reading: in "-q -v --help" the quiet flag is already set,
  // -v is reported as written, and --help is not reached. "/?" asks for usage but, unlike --help,
  // also stays in the tail.
  const Case kCases[] = {
      {{"valewriter"}, Request::kRun, false, "", ""},
      {{"valewriter", "-q"}, Request::kRun, true, "", ""},
      {{"valewriter", "--quiet", "my.ctl"}, Request::kRun, true, "MY.CTL", ""},
      {{"valewriter", "-Q", "two", "words"}, Request::kRun, true, "TWO WORDS", ""},
      {{"valewriter", "my.ctl", "-q"}, Request::kRun, false, "MY.CTL -Q", ""},
      {{"valewriter", "--", "-odd.ctl"}, Request::kRun, false, "-ODD.CTL", ""},
      {{"valewriter", "-q", "--", "--help"}, Request::kRun, true, "--HELP", ""},
      {{"valewriter", "--", "/?"}, Request::kRun, false, "/?", ""},
      {{"valewriter", "--"}, Request::kRun, false, "", ""},
      {{"valewriter", "/?"}, Request::kUsage, false, "/?", ""},
      {{"valewriter", "-q", "/?"}, Request::kUsage, true, "/?", ""},
      {{"valewriter", "--help"}, Request::kUsage, false, "", ""},
      {{"valewriter", "-H"}, Request::kUsage, false, "", ""},
      {{"valewriter", "--Help "}, Request::kUsage, false, "", ""},
      {{"valewriter", "--help", "me"}, Request::kUsage, false, "", ""},
      {{"valewriter", "-q", "--version"}, Request::kVersion, true, "", ""},
      {{"valewriter", "--VERSION"}, Request::kVersion, false, "", ""},
      {{"valewriter", "--hlep"}, Request::kUnknownOption, false, "", "--hlep"},
      {{"valewriter", "-q", "-v", "--help"}, Request::kUnknownOption, true, "", "-v"},
      {{"valewriter", "-help"}, Request::kUnknownOption, false, "", "-help"},
      {{"valewriter", "-"}, Request::kUnknownOption, false, "", "-"},
      {{"valewriter", "---"}, Request::kUnknownOption, false, "", "---"},
      {{"valewriter", "./--help"}, Request::kRun, false, "./--HELP", ""},
      {{"valewriter", "x", "--hlep"}, Request::kRun, false, "X --HLEP", ""},
  };
  for (const Case& c : kCases) {
    const CommandLine line = read_command_line(static_cast<int>(c.argv.size()), c.argv.data());
    // The label for failures is the first word after the program name; the size is tested because
    // some cases have none.
    const std::string shown = c.argv.size() > 1 ? c.argv[1] : "(none)";
    EXPECT_EQ(line.request, c.request) << shown;
    EXPECT_EQ(line.quiet, c.quiet) << shown;
    EXPECT_EQ(line.command_tail, c.tail) << shown;
    EXPECT_EQ(line.unknown_option, c.unknown) << shown;
  }
}

TEST(UsageTest, FitsTheScreenAndNamesTheReference) {
  const std::vector<std::string> lines = usage_lines();
  // A line may have at most 79 characters, one less than the width of an 80-column screen.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_EQ(lines.front(), "Usage: valewriter [control-file]");
  EXPECT_EQ(lines.back(), "The full reference: man valewriter");
}

// The usage text names every file a run may write and every exit status it may give.
TEST(UsageTest, NamesEveryOutputAndEveryExitStatus) {
  std::string text;
  // The lines are joined with a blank so that a phrase broken over two lines is still found. This
  // works only if the continuation line is not indented, because extra blanks would break the
  // match.
  for (const std::string& line : usage_lines()) text += line + " ";
  for (const char* phrase :
       {"GOODBYE.ASC",
        "GOODBYE.ANS",
        "PAGEROWS",
        "SYNCTERMOUTPUT",
        "HTMLOUTPUT",
        "JSONOUTPUT",
        "every earlier file (screens, pages, dialing directory, web page, document) stays as it "
        "was",
        "VALEWORK.001",
        "VALEWORK.002",
        "0 the screen was written",
        "1 a fault",
        "2 a file that could not be opened",
        "128 + n the run was ended by signal n before its new files went into place",
        "but for the report \"Could not put back file\" (status 2): the files it names hold the "
        "new screens until the next run puts them back",
        "A run killed outright (SIGKILL, a power loss) while its new files go into place can leave "
        "a mixed set",
        "puts it back whole from VALEWORK.JNL",
        "-q, --quiet",
        "--  ",
        "no board left to list",
        "states no check value",
        "selects nothing",
        "more than 28 days old",
        "2:24/* a region",
        "2:* a zone",
        "* the whole",
        "1337:*"}) {
    // The search is exact in case, blanks and punctuation, so a change of wording in the usage
    // text has to be made in this list as well.
    EXPECT_NE(text.find(phrase), std::string::npos) << phrase;
  }
}

}  // namespace
}  // namespace vale
