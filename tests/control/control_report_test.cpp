/*
 * Compares the report that a faulty control file produces, row by row, first for single faults
 * printed on a transcript console and then for whole runs over a scratch directory. The tables
 * hold each input beside the rows expected of it, and small helpers add the parts that cases
 * share, such as the heading, the syntax help and the gauge row. A run that ends in a report must
 * return 1 and leaves its work file behind, which a later good run has to cope with. One test uses
 * a terminal console instead, because there the bytes that erase the gauge row matter. The last
 * test feeds a control file without faults and expects 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/cp437.hpp"
#include "common/progress.hpp"
#include "control/control_error.hpp"
#include "driver/run.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::ScratchDir;

// Rows are compared exactly, so the three leading blanks count. The doubled backslashes are C++
// escapes; the screen shows single ones.
const std::vector<std::string> kSyntaxHelp = {
    "Correct syntax is as follows:",
    "   NODELIST VALE [d:][\\path\\path\\]FILENAME.EXT",
    "   NODELIST FTSC [d:][\\path\\path\\]FILENAME.EXT [net] [net] [etc.]",
    "   NODELIST FTSC [d:][\\path\\path\\]FILENAME.### [net] [net] [etc.]",
};

// Takes the statement as the report echoes it, not as the control file spells it: the keyword in
// capitals, the argument in its own case and without trailing blanks. The input "nodelist Ftsc
// nodelist.###  " is therefore passed here as "NODELIST Ftsc nodelist.###".
std::vector<std::string> code_four_lines(const std::string& statement) {
  std::vector<std::string> lines = {"I can't figure out this nodelist entry:", "   " + statement,
                                    ""};
  lines.insert(lines.end(), kSyntaxHelp.begin(), kSyntaxHelp.end());
  return lines;
}

// The first list is taken by value and extended, so a shared constant such as kHeading can be
// passed without being changed. Calls nest to build a whole screen from the inside out.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The bell character is written on a row of its own, so it counts as the second row of the
// heading.
const std::vector<std::string> kHeading = {"Error in VALE Control File", "\a"};

// As with code_four_lines, the argument is the echoed statement. When the colour word is missing,
// the blank between keyword and argument still belongs to it, which is why one caller passes
// "NAMECOLOR " with a blank at the end.
std::vector<std::string> code_nine_lines(const std::string& statement) {
  return {"I could not understand the colour here:",
          "   " + statement,
          "",
          "The colours are BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN and WHITE,",
          "which also serve as backgrounds, and GREY, LIGHTRED, LIGHTGREEN, YELLOW,",
          "LIGHTBLUE, LIGHTMAGENTA, LIGHTCYAN and LIGHTWHITE."};
}

// The faults are built by hand from a code and a text, so this checks the wording alone, without
// the control-file loop. No row naming a line is expected here, since nothing has given the fault
// a line. Codes whose report quotes nothing, such as kTooManyNets, carry an empty text.
TEST(ControlReportTest, EveryCodePrintsItsLines) {
  struct Case {
    ControlFaultCode code;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {ControlFaultCode::kUnknownCommand,
       "FOO bar",
       {"I could not understand the following command:", "   FOO bar"}},
      {ControlFaultCode::kBoxTypeOutOfRange,
       "BOXTYPE 9",
       {"Boxtype out of range, must be 0 through 4.", "   You specified: BOXTYPE 9"}},
      {ControlFaultCode::kNotOnOrOff,
       "PAUSE maybe",
       {"I could not understand what you meant here:", "   PAUSE maybe", "",
        "This command requires either ON or OFF to be valid."}},
      {ControlFaultCode::kTooManyNets,
       "",
       {"I can only process a maximum of 100 net/region/zone numbers.",
        "You have defined too many of them in the VALE Control File."}},
      {ControlFaultCode::kBadNodelistStatement, "NODELIST FIDO X",
       code_four_lines("NODELIST FIDO X")},
      {ControlFaultCode::kNodelistNotFound,
       "C:\\FIDO\\NODELIST.###",
       {"I can't find a nodelist named C:\\FIDO\\NODELIST.###"}},
      {ControlFaultCode::kBadOwnLine,
       "Board,555-1234",
       {"Bad line in VALE-format nodelist:", "   Board,555-1234"}},
      {ControlFaultCode::kBadFtscLine,
       "Hub,100,Name",
       {"Bad line in FTSC-format nodelist:", "   Hub,100,Name"}},
      {ControlFaultCode::kTooManyExcludes,
       "",
       {"VALE can only process up to 100 EXCLUDE statements.  You have used", "too many."}},
      {ControlFaultCode::kBadColourWord, "BAUDCOLOR purple", code_nine_lines("BAUDCOLOR purple")},
      {ControlFaultCode::kNodelistMismatch,
       "C:\\FIDO\\NODELIST.122",
       {"This nodelist does not match the check value in its first line:",
        "   C:\\FIDO\\NODELIST.122", "", "It may be damaged or incomplete: fetch it again."}},
      {ControlFaultCode::kNoBoardLeft,
       "",
       {"No board is left to list, so the earlier screens stay as they were.",
        "Check the nets and EXCLUDE statements of the control file and the nodelists they name."}},
      {ControlFaultCode::kNoCheckValue,
       "C:\\FIDO\\NODELIST.122",
       {"This nodelist states no check value in its first line:", "   C:\\FIDO\\NODELIST.122", "",
        "CHECKNODELIST ON accepts only nodelists that state one."}},
  };
  for (const Case& c : kCases) {
    std::ostringstream out;
    TranscriptConsole console(out);
    print_control_report(console, ControlFault{c.code, c.text});
    console.finish();
    // The report opens with two line breaks. On an empty transcript they show as two empty rows;
    // in a run the first one ends the gauge row, so only one empty row is left there.
    EXPECT_EQ(rows_of(out.str()), joined(joined({"", ""}, kHeading), c.lines))
        << static_cast<int>(c.code);
  }
}

TEST(ControlReportTest, ControlCharactersOfTheFileAreShownAsGlyphs) {
  std::ostringstream out;
  TranscriptConsole console(out);
  // The length 13 is needed because the text holds a zero byte, at which a plain C string would
  // end. Printed raw, the escape sequence in it would clear a terminal. The expected row shows
  // escape as a left arrow, bell as a bullet and the zero byte as a blank.
  print_control_report(console, ControlFault{ControlFaultCode::kBadFtscLine,
                                             std::string("Hub,1\x1b[2J,\x07\x00x", 13)});
  console.finish();
  EXPECT_EQ(rows_of(out.str()).back(), "   Hub,1\u2190[2J,\u2022 x");
}

// Whole runs that end with a control-file report: the report follows the banner and the gauge,
// the exit status is 1, and no goodbye screen is written.
class ControlReportRunTest : public testing::RunFixture {
 protected:
  // Expects the rows after the banner to be `rows` and the directory to hold only the control
  // file, the left-over work file and `extra` names.
  void expect_report(const std::string& name, const std::vector<std::string>& rows,
                     std::vector<std::string> extra = {}) {
    std::vector<std::string> shown = rows_of(console());
    // Guards the step of four rows past the banner below, which would run beyond the end of a
    // shorter transcript. A failed ASSERT leaves only this helper; the calling test goes on with
    // its next case.
    ASSERT_GE(shown.size(), 4u) << name;
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 4, shown.end()), rows) << name;
    extra.push_back("VALE.CTL");
    extra.push_back("VALEWORK.001");
    // The comparison is by position, so the expected names have to be in the sorted order in which
    // the directory lists them. Callers can then give their extra names in any order.
    std::sort(extra.begin(), extra.end());
    EXPECT_EQ(dir.names(), extra) << name;
  }
};

// Both counts are bytes of the control file. The row is built in code page 437 while the
// transcript is UTF-8, so without the conversion the two would not compare equal.
std::string gauge_row(std::int64_t total, std::int64_t done) {
  return utf8_from_cp437(progress_row("Reading Control File", total, done));
}

// For example, NODELIST.### with 1 and 3 gives "NODELIST FTSC NODELIST.### 1 2 3". Every net
// becomes a table entry of its own, which makes this the short way to reach the limit of 100.
std::string ftsc_with_nets(const std::string& file, int first, int last) {
  std::string line = "NODELIST FTSC " + file;
  for (int net = first; net <= last; ++net) line += " " + std::to_string(net);
  return line;
}

TEST_F(ControlReportRunTest, EachCodeEndsTheRunWithItsReport) {
  std::string hundred_excludes;
  for (int i = 1; i <= 100; ++i) hundred_excludes += "EXCLUDE 1:1/" + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string control;
    std::vector<std::string> lines;
    int line = 1;  // the line the report names
  };
  const Case kCases[] = {
      {"code 0", "FOO bar\r\n", {"I could not understand the following command:", "   FOO bar"}},
      {"code 0, NODUPES",
       "NODUPES\r\n",
       {"I could not understand the following command:", "   NODUPES "}},
      {"code 0, leading blank",
       "; fine\r\n ;NODUPE\r\n",
       {"I could not understand the following command:", "    ;NODUPE"},
       2},
      {"code 0, control characters",
       "foo\tbar\x01 x\r\n",
       {"I could not understand the following command:", "   FOO\u25cbBAR\u263a x"}},
      {"code 1",
       "BOXTYPE 9\r\n",
       {"Boxtype out of range, must be 0 through 4.", "   You specified: BOXTYPE 9"}},
      {"code 1, lower case",
       "boxtype -1\r\n",
       {"Boxtype out of range, must be 0 through 4.", "   You specified: BOXTYPE -1"}},
      {"code 2",
       "PAUSE maybe\r\n",
       {"I could not understand what you meant here:", "   PAUSE maybe", "",
        "This command requires either ON or OFF to be valid."}},
      {"code 3, 101 nets",
       ftsc_with_nets("NODELIST.###", 1, 101) + "\r\n",
       {"I can only process a maximum of 100 net/region/zone numbers.",
        "You have defined too many of them in the VALE Control File."}},
      {"code 3, across statements",
       ftsc_with_nets("NODELIST.###", 1, 99) + "\r\nNODELIST VALE NODELIST.060\r\n" +
           "NODELIST VALE NODELIST.060\r\n",
       {"I can only process a maximum of 100 net/region/zone numbers.",
        "You have defined too many of them in the VALE Control File."},
       3},
      {"code 4", "NODELIST FIDO X\r\n", code_four_lines("NODELIST FIDO X")},
      {"code 4, lower case", "nodelist Ftsc nodelist.###  \r\n",
       code_four_lines("NODELIST Ftsc nodelist.###")},
      {"code 5, drive without backslash",
       "NODELIST FTSC c:nodelist.### 250\r\n",
       {"I can't find a nodelist named c:nodelist.###"}},
      {"code 5, series missing",
       "NODELIST FTSC C:\\FIDO\\NODELIST.### 250\r\n",
       {"I can't find a nodelist named C:\\FIDO\\NODELIST.###"}},
      {"code 8",
       hundred_excludes + "EXCLUDE 1:1/101\r\n",
       {"VALE can only process up to 100 EXCLUDE statements.  You have used", "too many."},
       101},
      {"code 9", "BAUDCOLOR purple\r\n", code_nine_lines("BAUDCOLOR purple")},
      {"code 9, two words", "namecolour  Light Red \r\n", code_nine_lines("NAMECOLOUR Light Red")},
      {"code 9, no word", "NAMECOLOR\r\n", code_nine_lines("NAMECOLOR ")},
      {"code 9, light background", "BACKGROUNDCOLOR YELLOW\r\n",
       code_nine_lines("BACKGROUNDCOLOR YELLOW")},
      {"code 9, LF line ends", "BBSNAME Mine\nHEADERCOLOR PINK\n",
       code_nine_lines("HEADERCOLOR PINK"), 2},
  };
  for (const Case& c : kCases) {
    write_control(c.control);
    // The NODELIST statements that come before a fault must succeed, so the ".###" series needs
    // one member. An empty file is enough for that, and its name then has to be among the expected
    // names of the directory.
    dir.write("NODELIST.060", "");
    EXPECT_EQ(run(), 1) << c.name;
    // The faulty statement is the last line of each control file in this table, so the whole file
    // has been read when the report comes and the gauge stands at total of total.
    const auto total = static_cast<std::int64_t>(c.control.size());
    expect_report(c.name,
                  joined(joined({gauge_row(total, total), ""}, kHeading),
                         joined(c.lines, {"(line " + std::to_string(c.line) + " of VALE.CTL)"})),
                  {"NODELIST.060"});
  }
}

// The last row of every report: the line the fault lies in, of the control file as the run names
// it or of the nodelist as its warnings name it; a fault of a whole file names no line.
TEST_F(ControlReportRunTest, EveryCodeEndsWithTheLineItLiesIn) {
  std::string hundred_excludes;
  for (int i = 1; i <= 100; ++i) hundred_excludes += "EXCLUDE 1:1/" + std::to_string(i) + "\r\n";
  const std::string ftsc = "; a list\r\n;S comment\r\nHost,106,Net,City,Sysop,1-555,9600\r\n";
  struct Case {
    const char* name;
    std::string tail;     // the command tail, in capitals as the command line hands it over
    std::string control;  // written under the name the tail gives, VALE.CTL without one
    std::string list;     // written as LISTS/NODES.TXT
    const char* last_row;
  };
  const Case kCases[] = {
      {"code 0 at line 1", "", "FOO bar\r\n", "", "(line 1 of VALE.CTL)"},
      {"code 0, an empty line", "", "; one\r\n\r\n", "", "(line 2 of VALE.CTL)"},
      {"code 1 after comments", "", "; a\r\n; b\r\nBBSNAME X\r\nBOXTYPE 9\r\n", "",
       "(line 4 of VALE.CTL)"},
      {"code 2 in a file the tail names", "CTL\\MY.CTL", "; a\r\nPAUSE maybe\r\n", "",
       "(line 2 of CTL\\MY.CTL)"},
      {"code 3 at the statement over the limit", "",
       ftsc_with_nets("LISTS\\NODES.TXT", 1, 60) + "\r\n;\r\n" +
           ftsc_with_nets("LISTS\\NODES.TXT", 61, 101) + "\r\n",
       ftsc, "(line 3 of VALE.CTL)"},
      {"code 4", "", ";\r\nNODELIST FIDO X\r\n", "", "(line 2 of VALE.CTL)"},
      {"code 5", "", ";\r\n;\r\nNODELIST VALE GONE.TXT\r\n", "", "(line 3 of VALE.CTL)"},
      {"code 6 at its line of the list", "", "NODELIST VALE LISTS\\NODES.TXT\r\n",
       "One,555-1111,1:1/1,2400\r\nTwo,555-2222,1:1/2,2400\r\nThree,555\r\n",
       "(line 3 of LISTS\\NODES.TXT)"},
      {"code 7 after the list's comments", "", "; lists\r\nNODELIST FTSC LISTS\\NODES.TXT 106\r\n",
       ftsc + ",5,Five,City,Sysop,1-555-5,300\r\n,6,Six,City\r\n", "(line 5 of LISTS\\NODES.TXT)"},
      {"code 7 in a list of a drive", "", "NODELIST FTSC c:\\lists\\nodes.txt 106\r\n",
       ftsc + "Hub\r\n", "(line 4 of C:\\LISTS\\NODES.TXT)"},
      {"code 8 at the 101st EXCLUDE", "",
       "; my board\r\n;\r\n" + hundred_excludes + "EXCLUDE 1\r\n", "", "(line 103 of VALE.CTL)"},
      {"code 9", "", "BBSNAME X\nBAUDCOLOR purple\n", "", "(line 2 of VALE.CTL)"},
      {"code 10 names no line", "", "CHECKNODELIST ON\r\nNODELIST FTSC LISTS\\NODES.TXT 106\r\n",
       ";A Nodelist for Friday -- Day number 67 : 12345\r\n" + ftsc,
       "It may be damaged or incomplete: fetch it again."},
  };
  for (const Case& c : kCases) {
    // Each case has a fresh directory, so a list or control file written for one case cannot be
    // found by the next.
    ScratchDir scratch;
    // The tail names the file with a backslash, as DOS does, while the scratch directory is
    // written with a slash. The report must repeat the spelling of the tail.
    const std::string control_name = c.tail.empty() ? "VALE.CTL" : "CTL/MY.CTL";
    scratch.write(control_name, c.control);
    if (!c.list.empty()) scratch.write("LISTS/NODES.TXT", c.list);
    FileSystem files(scratch.path(), scratch.path());
    std::string shown;
    EXPECT_EQ(testing::run_in_process(files, clock, shown, c.tail), 1) << c.name;
    EXPECT_NE(shown.find("Error in VALE Control File"), std::string::npos) << c.name;
    EXPECT_EQ(rows_of(shown).back(), c.last_row) << c.name << "\n" << shown;
  }
}

TEST_F(ControlReportRunTest, TheFirstFaultEndsTheRun) {
  const std::string control = "NODUPE\r\n\r\nBOXTYPE 9\r\n";
  write_control(control);
  EXPECT_EQ(run(), 1);
  expect_report(
      "empty line",
      joined(joined({gauge_row(static_cast<std::int64_t>(control.size()), 10), ""}, kHeading),
             {"I could not understand the following command:", "    ", "(line 2 of VALE.CTL)"}));
}

TEST_F(ControlReportRunTest, AMissingPlainFileIsAnnouncedOverTheGauge) {
  struct Case {
    const char* name;
    const char* control;
    const char* announced;
  };
  // The announcement takes the place of the gauge row and ends its own line, so two empty rows
  // follow it where other reports have one. In the second case the extra blank after FTSC makes
  // the file name empty, and both messages end right after their blank.
  const Case kCases[] = {
      {"missing file", "NODELIST VALE c:\\fido\\local.txt\r\n", "C:\\FIDO\\LOCAL.TXT"},
      {"two blanks after FTSC", "NODELIST FTSC  NODELIST.### 250\r\n", ""},
  };
  for (const Case& c : kCases) {
    write_control(c.control);
    EXPECT_EQ(run(), 1) << c.name;
    expect_report(c.name,
                  joined(joined({std::string("Could NOT find ") + c.announced, "", ""}, kHeading),
                         {std::string("I can't find a nodelist named ") + c.announced,
                          "(line 1 of VALE.CTL)"}));
  }
}

TEST(ControlReportTerminalTest, TheGaugeRowIsClearedBeforeTheMissingFileIsAnnounced) {
  testing::ScratchDir dir;
  dir.write("VALE.CTL", "NODELIST VALE gone.txt\r\n");
  char* bytes = nullptr;
  std::size_t size = 0;
  // The memory stream sets the buffer and its size reliably only when it is flushed or closed, so
  // both are read after fclose. The buffer then belongs to the caller, who must free it.
  std::FILE* stream = ::open_memstream(&bytes, &size);
  ASSERT_NE(stream, nullptr);
  {
    // The inner block ends the life of the console before the stream it writes to is closed.
    FileSystem files(dir.path(), dir.path());
    TerminalConsole console(stream);
    FixedClock clock("03-07-1992", 36000.0);
    Host host{files, console, clock};
    EXPECT_EQ(run("", host), 1);
  }
  std::fclose(stream);
  const std::string shown(bytes, size);
  std::free(bytes);
  // The control file is 24 bytes long: 22 of statement and 2 of line end. Its only line has been
  // read when the fault is raised, so the gauge is full.
  const std::string gauge =
      "\r" + utf8_from_cp437(progress_row("Reading Control File", 24, 24)) + "\r";
  // The return and the erase sequence must come directly after the gauge. Without the erase, any
  // part of the gauge row longer than the announcement would stay visible behind it.
  EXPECT_NE(shown.find(gauge + "\r\x1b[2KCould NOT find GONE.TXT\r\n\r\n\r\n"
                               "Error in VALE Control File\r\n\a\r\n"
                               "I can't find a nodelist named GONE.TXT\r\n"
                               "(line 1 of VALE.CTL)\r\n"),
            std::string::npos)
      << shown;
}

TEST_F(ControlReportRunTest, ARunAfterAReportStartsClean) {
  // Stands for the screen of an earlier good run. The failing run has to leave its content as it
  // is, although a correct BBSNAME statement comes before the fault.
  dir.write("GOODBYE.ASC", "earlier plain");
  write_control("BBSNAME Mine\r\nFOO\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain");
  EXPECT_TRUE(dir.exists("VALEWORK.001"));
  write_control(std::string("BBSNAME Mine\r\n") + testing::kOneBoardStatement);
  testing::write_one_board(dir);
  EXPECT_EQ(run(), 0);
  // The full list of names also shows that the work file left by the failed run is gone after the
  // good one.
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "ONEBOARD.TXT", "VALE.CTL"}));
}

TEST_F(ControlReportRunTest, EveryStatementOfAGoodControlFileIsAccepted) {
  dir.write("FIDO/NODELIST.060", "");
  // The FTSC list above is empty, so this board is the only one the run can list; with none left
  // it would end in a report. Its address ends in /8 because the control file below excludes
  // 1:102/7.
  dir.write("LISTS/LOCAL.TXT", "Local Board,555-1234,1:102/8,9600\r\n");
  // Mixes the spellings COLOR and COLOUR, and capital and small letters in the arguments, since
  // all of these must be accepted. The final byte is the DOS end-of-file mark, which must not be
  // taken for one more command.
  write_control(
      "; every statement once\r\n"
      "BACKGROUNDCOLOUR BLUE\r\nOURNAMECOLOR yellow\r\nHEADERCOLOUR LIGHTCYAN\r\n"
      "BORDERCOLOR WHITE\r\nNAMECOLOR LIGHTGREEN\r\nNUMDIGITCOLOR LIGHTMAGENTA\r\n"
      "NUMDASHCOLOR BROWN\r\nNODEDIGITCOLOR LIGHTRED\r\nNODEDASHCOLOR MAGENTA\r\n"
      "NOCOLOR RED\r\nYESCOLOR YELLOW\r\nBAUDCOLOR LIGHTBLUE\r\nLASTLINECOLOR GREY\r\n"
      "INTRO1 Thanks for calling\r\nINTRO2 Why not call\r\nINTRO3 these boards too\r\n"
      "BBSNAME The Example Board\r\nBOXTYPE 3\r\nCONTINUOUS OFF\r\nFORMFEED ON\r\n"
      "PAUSE on\r\nASCIIOUTPUT BYE.ASC\r\nANSIOUTPUT BYE.ANS\r\n"
      "NODELIST FTSC C:\\FIDO\\NODELIST.### 1:102 105\r\nNODELIST VALE LISTS\\LOCAL.TXT\r\n"
      "NOHOST\r\nNOHUB\r\nNOPVT\r\nNOMO\r\nHSTMEANSMNP\r\nV32MEANSMNP\r\nEXCLUDE 1:102/7\r\n"
      "NODUPE\r\n\x1a");
  EXPECT_EQ(run(), 0) << console();
  EXPECT_TRUE(dir.exists("BYE.ASC"));
  EXPECT_TRUE(dir.exists("BYE.ANS"));
  // ASCIIOUTPUT has to replace the default name, not add a second file beside it.
  EXPECT_FALSE(dir.exists("GOODBYE.ASC"));
}

}  // namespace
}  // namespace vale
