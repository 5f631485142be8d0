// Whole runs over nodelists whose first line states a check value: the warning, CHECKNODELIST ON
// and the real lists, which all match their values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crc16.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::real_data;
using testing::rows_of;
using testing::trimmed_label;
using Rows = std::vector<std::string>;

// The lines behind the first line; their CRC-16 (the end-of-file byte left out) is 39035.
const std::string kBody =
    "Zone,1,North_America,Anywhere,Zone_Coordinator,1-555-555-0001,9600,CM\r\n"
    "Host,106,Houston_Net,Houston_TX,Net_Host,1-713-555-0106,9600,HST,V32B\r\n"
    ",5,Board_Five,Houston_TX,Sysop_Five,1-713-555-0005,2400,MNP\r\n"
    ";E End of the list\r\n";
// Ends behind the colon and its blank, so that a test can append a value of its own, or nothing at
// all for a list cut off there.
const std::string kFirstLine = ";A Test Nodelist for Friday, July 31, 1992 -- Day number 213 : ";
// The value covers kBody alone, neither the first line nor the 0x1A at the end. Any edit to kBody
// needs a new 39035 here and a new 15884 in the LF case below. kFirstLine and kBody have to stay
// above this line, since strings at namespace scope are initialized in the order they are defined.
const std::string kList = kFirstLine + "39035\r\n" + kBody + "\x1a";

// Replaces the first occurrence only. If `from` does not occur, find() gives npos and
// std::string::replace throws std::out_of_range, so a case whose text has drifted from kBody fails
// loudly instead of running on an unchanged list.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

// kBody with 3 MB of comment lines before its last line, and the value of that in its first
// line: a list read in many blocks, and checked on a thread of its own.
std::string long_list() {
  std::string comments;
  for (int i = 0; comments.size() < 3'000'000; ++i) {
    comments += ";S Comment line " + std::to_string(i) + std::string(50, '.') + "\r\n";
  }
  const std::string body = replaced(kBody, ";E End", comments + ";E End");
  // The value is computed before the 0x1A is appended, as the check leaves that byte out.
  return kFirstLine + std::to_string(crc16(body)) + "\r\n" + body + "\x1a";
}

std::string with_lf_line_ends(std::string s) {
  // Erasing one character at the CR leaves the LF in place, so the pair is gone and the next
  // search finds the following one.
  for (std::size_t p; (p = s.find("\r\n")) != std::string::npos;) s.erase(p, 1);
  return s;
}

// Both rows are expected between the gauge and "Formatting...": a mismatch alone does not stop the
// run. The path appears as the control file spells it.
const Rows kWarning = {
    "Warning: C:\\FIDO\\NODES.TXT does not match the check value in its first line.",
    "It may be damaged or incomplete."};
// The report begins below the gauge, which its first line end keeps.
const Rows kReport = {"",
                      "Error in VALE Control File",
                      "\a",
                      "This nodelist does not match the check value in its first line:",
                      "   C:\\FIDO\\NODES.TXT",
                      "",
                      "It may be damaged or incomplete: fetch it again."};

// Holds the steps the tests on one list share. run_on() sets up the directory and runs the
// program; rows_from_compiling() then reads the console of that run, so it has to be called before
// the next one.
class NodelistCheckRunTest : public testing::RunFixture {
 protected:
  // Runs with NODES.TXT in C:\FIDO holding `nodelist`, net 1:106 selected, and an earlier
  // screen in place; returns the exit status.
  int run_on(const std::string& nodelist, bool check_on) {
    dir.write("FIDO/NODES.TXT", nodelist);
    // Written anew for each run, because a good run replaces both screens. Without this, a later
    // failing case would find the screens of the case before it and not these marker texts.
    dir.write("GOODBYE.ASC", "earlier plain");
    dir.write("GOODBYE.ANS", "earlier ansi");
    write_control(std::string(check_on ? "CHECKNODELIST ON\r\n" : "") +
                  "NODELIST FTSC C:\\FIDO\\NODES.TXT 1:106\r\n");
    return run();
  }
  // The console rows from the Compiling gauge on: up to the Formatting row, or to the end.
  Rows rows_from_compiling() {
    Rows rows = rows_of(console());
    EXPECT_GE(rows.size(), 6u) << console();
    // EXPECT_GE records a failure but goes on, and a fatal ASSERT cannot be used in a function
    // that returns a value. This return keeps rows[5] in range.
    if (rows.size() < 6) return {};
    EXPECT_EQ(trimmed_label(rows[5]), "NODES.TXT/1") << console();
    Rows tail;
    // A refused run never reaches "Formatting...", so its whole report up to the last row is
    // returned.
    for (std::size_t i = 6; i < rows.size() && rows[i] != "Formatting..."; ++i) {
      tail.push_back(rows[i]);
    }
    return tail;
  }
};

// Differs from kReport in its reason: here there is nothing to compare with. It is expected only
// with CHECKNODELIST ON; without the switch such a list passes without a word.
const Rows kNoValueReport = {"",
                             "Error in VALE Control File",
                             "\a",
                             "This nodelist states no check value in its first line:",
                             "   C:\\FIDO\\NODES.TXT",
                             "",
                             "CHECKNODELIST ON accepts only nodelists that state one."};

// Runs each case without and with the switch. A match is silent both times, a mismatch gives
// kWarning or kReport, and a list without a value gives nothing or kNoValueReport.
TEST_F(NodelistCheckRunTest, MismatchWarnsOrWithCheckNodelistEndsTheRun) {
  enum class Outcome { kMatch, kMismatch, kNoValue };
  using enum Outcome;
  struct Case {
    const char* name;
    std::string nodelist;
    Outcome outcome;
  };
  // Bytes of 0x1A at the very end do not count, however many, but one inside the list spoils the
  // match. 99999 has five digits and is read as a value, though no CRC-16 can exceed 65535, so it
  // is a mismatch; 039035 is no value at all. Line ends behind the first line are part of the sum:
  // converted to LF, the body has the value 15884. The first line's own ending is not, so a bare
  // LF there still matches 39035.
  const Case kCases[] = {
      {"Matching", kList, kMatch},
      {"EndOfFileByteAbsent", kFirstLine + "39035\r\n" + kBody, kMatch},
      {"EndOfFileByteTwice", kList + "\x1a", kMatch},
      {"PaddedToABlockWithEndOfFileBytes", kList + std::string(100, '\x1a'), kMatch},
      {"EndOfFileByteInsideTheList", replaced(kList, ";E End", "\x1a;E End"), kMismatch},
      {"CutShort", kList.substr(0, kList.find(",5,")), kMismatch},
      {"ChangedByte", replaced(kList, "555-0005", "555-0006"), kMismatch},
      {"ChangedValue", replaced(kList, "39035", "39036"), kMismatch},
      {"NumberAboveSixteenBits", replaced(kList, "39035", "99999"), kMismatch},
      {"NoBlanksAroundTheNumber", replaced(kList, ": 39035", ":39035"), kMatch},
      {"BlanksBehindTheNumber", replaced(kList, "39035", "39035   "), kMatch},
      {"LeadingZero", replaced(kList, "39035", "039035"), kNoValue},  // six digits: no value
      {"FirstLineWithoutNumber", replaced(kList, " : 39035", ""), kNoValue},
      {"FirstLineWithColonButNoNumber", replaced(kList, " 39035", ""), kNoValue},
      {"NoAFirstLine", replaced(kList, ";A Test", ";S Test"), kNoValue},
      {"ALineSecond", ";S Sample\r\n" + replaced(kList, "39035", "1"), kNoValue},
      {"NoFirstLineAtAll", kBody, kNoValue},
      {"ConvertedToLfLineEnds", with_lf_line_ends(kList), kMismatch},
      {"LfLineEndsWithTheirOwnValue", with_lf_line_ends(replaced(kList, "39035", "15884")), kMatch},
      {"FirstLineEndedByLf", replaced(kList, "39035\r\n", "39035\n"), kMatch},
      {"ManyBlocksLong", long_list(), kMatch},
      {"ManyBlocksLongChangedNearItsEnd", replaced(long_list(), "line 40000.", "line 40001."),
       kMismatch},
  };
  for (bool check_on : {false, true}) {
    for (const Case& c : kCases) {
      const std::string what = std::string(c.name) + (check_on ? " CHECKNODELIST ON" : "");
      const int status = run_on(c.nodelist, check_on);
      // Only here must the earlier screens survive. Every other combination, a mismatch without
      // the switch included, ends with status 0 and new screens.
      if (check_on && c.outcome != kMatch) {
        EXPECT_EQ(status, 1) << what;
        EXPECT_EQ(rows_from_compiling(), c.outcome == kMismatch ? kReport : kNoValueReport) << what;
        EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain") << what;
        EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi") << what;
        continue;
      }
      EXPECT_EQ(status, 0) << what;
      EXPECT_EQ(rows_from_compiling(), c.outcome == kMismatch ? kWarning : Rows{}) << what;
      EXPECT_NE(dir.read("GOODBYE.ASC"), "earlier plain") << what;
    }
  }
}

// What a failed download leaves: no board can be read, and the earlier screens stay. With
// CHECKNODELIST ON the list itself is refused (code 12); without it the run finds no board
// (code 11), after the selection warning and the no-node warning.
TEST_F(NodelistCheckRunTest, EmptyOrCutInsideTheFirstLineKeepsTheEarlierScreens) {
  Rows no_board = {"Warning: 1:106 selects nothing in C:\\FIDO\\NODES.TXT."};
  no_board.insert(no_board.end(), testing::kNoBoardRows.begin(), testing::kNoBoardRows.end());
  // None of these first lines has a line end, and all count as stating no value, even the last one
  // with its five digits complete. A download cut at "390" is therefore not compared with 390.
  const std::pair<const char*, std::string> kLists[] = {
      {"Empty", ""},
      {"CutInsideTheFirstLine", kFirstLine.substr(0, 30)},
      {"CutBehindTheColon", kFirstLine},
      {"CutInsideTheCheckValue", kFirstLine + "390"},
      {"CutBehindTheCheckValue", kFirstLine + "39035"},
  };
  for (const auto& [name, nodelist] : kLists) {
    for (bool check_on : {false, true}) {
      const std::string what = std::string(name) + (check_on ? " CHECKNODELIST ON" : "");
      EXPECT_EQ(run_on(nodelist, check_on), 1) << what;
      EXPECT_EQ(rows_from_compiling(), check_on ? kNoValueReport : no_board) << what;
      EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain") << what;
      EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi") << what;
    }
  }
}

// LIST.TXT is named twice with a good list between, and its warning is expected behind each of its
// two gauges: the result is not remembered per file.
TEST_F(NodelistCheckRunTest, EachReadingOfTheFileChecksIt) {
  dir.write("LIST.TXT", replaced(kList, "39035", "1"));
  dir.write("OTHER.TXT", kList);
  write_control(
      "NODELIST FTSC LIST.TXT 1:106 1:1\r\nNODELIST FTSC OTHER.TXT 1:106\r\n"
      "NODELIST FTSC LIST.TXT 1:106\r\n");
  ASSERT_EQ(run(), 0) << console();
  Rows rows = rows_of(console());
  ASSERT_GE(rows.size(), 12u) << console();
  const Rows expected = {
      "LIST.TXT/2",
      "Warning: LIST.TXT does not match the check value in its first line.",
      "It may be damaged or incomplete.",
      "OTHER.TXT/1",
      "LIST.TXT/1",
      "Warning: LIST.TXT does not match the check value in its first line.",
      "It may be damaged or incomplete.",
      "Formatting...",
  };
  Rows shown(rows.begin() + 5, rows.begin() + 13);
  for (std::string& row : shown) {
    // Only the gauge rows are reduced to their labels; the warnings are compared whole.
    if (row.rfind("Compiling ", 0) == 0) row = trimmed_label(row);
  }
  EXPECT_EQ(shown, expected);
}

TEST_F(NodelistCheckRunTest, OwnFormatListsAreNotChecked) {
  // The line is shaped like a first line with a value, ";A" at its start and a number behind a
  // colon at its end. The format named in the NODELIST statement, not the text, decides whether a
  // list is checked.
  dir.write("LOCAL.TXT", ";A_Local,555-0142,Local/1,2400 : 1\r\n");
  write_control("CHECKNODELIST ON\r\nNODELIST VALE LOCAL.TXT\r\n");
  EXPECT_EQ(run(), 0) << console();
  EXPECT_EQ(console().find("check value"), std::string::npos) << console();
}

TEST_F(NodelistCheckRunTest, CheckNodelistTakesOnlyOnOrOff) {
  // The list does not match its value, so the exit status tells whether the switch is on: 1 when
  // it is, 0 when there is only the warning.
  dir.write("NODES.TXT", replaced(kList, "39035", "1"));
  // OFF does not undo ON, like every switch.
  write_control("CHECKNODELIST ON\r\nCHECKNODELIST off\r\nNODELIST FTSC NODES.TXT 1:106\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(rows_of(console()).back(), "It may be damaged or incomplete: fetch it again.");
  write_control("checknodelist Off\r\nNODELIST FTSC NODES.TXT 1:106\r\n");
  EXPECT_EQ(run(), 0);
  // The empty word leaves a blank at the end of the statement, and the report is expected to
  // repeat the line with it. "ON please" shows that a valid first word is not enough.
  for (const char* word : {"YES", "", "ON please"}) {
    write_control("CHECKNODELIST " + std::string(word) + "\r\n");
    EXPECT_EQ(run(), 1) << word;
    const Rows rows = rows_of(console());
    ASSERT_GE(rows.size(), 5u) << word;
    EXPECT_EQ(Rows(rows.end() - 5, rows.end()),
              (Rows{"I could not understand what you meant here:",
                    "   CHECKNODELIST " + std::string(word), "",
                    "This command requires either ON or OFF to be valid.", "(line 1 of VALE.CTL)"}))
        << word;
  }
}

// Every real list kept in tests/data matches the value of its first line.
TEST_F(NodelistCheckRunTest, EveryRealListPasses) {
  std::string control = "CHECKNODELIST ON\r\nNODELIST FTSC NODELIST.122 2:201\r\n";
  dir.write("NODELIST.122", real_data("NODELIST.122"));
  for (const char* day : {"005", "122", "226", "233", "360"}) {
    const std::string name = std::string("tqwnet/tqwnet.") + day;
    dir.write(name, real_data(name));
    // The files were written in lower case with a slash; the control file names them in upper case
    // with a backslash, and the run has to find them all the same.
    control += "NODELIST FTSC TQWNET\\TQWNET." + std::string(day) + " 1337:1\r\n";
  }
  write_control(control);
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(console().find("check value"), std::string::npos) << console();
  // Drops the first line, CHECKNODELIST ON, and keeps the NODELIST statements. Any mismatch would
  // now show as a warning, and so would a net that selects nothing.
  write_control(control.substr(control.find('\n') + 1));
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(console().find("Warning"), std::string::npos) << console();
}

// The real list of 2 May 2014 as a broken download leaves it: its first 200,000 bytes.
TEST_F(NodelistCheckRunTest, RealListCutShort) {
  const std::string whole = real_data("NODELIST.122");
  ASSERT_GT(whole.size(), 200000u);
  dir.write("NODELIST.122", whole);
  write_control("NODELIST FTSC NODELIST.122 2:201\r\n");
  // The run on the whole list provides real screens for the last comparison.
  ASSERT_EQ(run(), 0) << console();
  const std::string earlier_plain = dir.read("GOODBYE.ASC");
  const std::string earlier_ansi = dir.read("GOODBYE.ANS");

  dir.write("NODELIST.122", whole.substr(0, 200000));
  ASSERT_EQ(run(), 0) << console();
  Rows rows = rows_of(console());
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(trimmed_label(rows[5]), "NODELIST.122/1");
  EXPECT_EQ(Rows(rows.begin() + 6, rows.begin() + 8),
            (Rows{"Warning: NODELIST.122 does not match the check value in its first line.",
                  "It may be damaged or incomplete."}));

  // The run on the cut list ended with status 0 and wrote screens of its own. The earlier ones are
  // put back so that the refused run has something to preserve.
  dir.write("GOODBYE.ASC", earlier_plain);
  dir.write("GOODBYE.ANS", earlier_ansi);
  // Here the switch stands behind the NODELIST statement, unlike in the other tests, and still
  // applies to that list.
  write_control("NODELIST FTSC NODELIST.122 2:201\r\nCHECKNODELIST ON\r\n");
  EXPECT_EQ(run(), 1);
  rows = rows_of(console());
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(trimmed_label(rows[5]), "NODELIST.122/1");
  EXPECT_EQ(Rows(rows.begin() + 6, rows.end()),
            (Rows{"", "Error in VALE Control File", "\a",
                  "This nodelist does not match the check value in its first line:",
                  "   NODELIST.122", "", "It may be damaged or incomplete: fetch it again."}));
  EXPECT_EQ(dir.read("GOODBYE.ASC"), earlier_plain);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), earlier_ansi);
}

}  // namespace
}  // namespace vale
