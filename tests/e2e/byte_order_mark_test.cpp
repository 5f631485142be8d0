// Whole runs on files that an editor saved with a byte-order mark (EF BB BF) before their first
// line: the control file and nodelists of both formats read as they do without it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::fixture;
using testing::real_data;
using testing::rows_of;

const std::string kMark = "\xEF\xBB\xBF";

class ByteOrderMarkTest : public testing::RunFixture {
 protected:
  struct Outcome {
    int status;
    std::string console;
    std::string plain;
    std::string ansi;
  };

  // Writes `files` (name and bytes), runs, and returns what the run gave.
  Outcome run_with(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    Outcome o;
    o.status = run();
    o.console = console();
    o.plain = dir.exists("GOODBYE.ASC") ? file_bytes("GOODBYE.ASC") : "";
    o.ansi = dir.exists("GOODBYE.ANS") ? file_bytes("GOODBYE.ANS") : "";
    return o;
  }
};

// The mark before the first line of one file changes nothing: the same exit status, the same
// console byte for byte (the gauge of the file counts the mark's bytes, so it still ends full) and
// the same screens.
TEST_F(ByteOrderMarkTest, AMarkedFileGivesTheRunOfTheUnmarkedOne) {
  const std::string own =
      "Board One,555-1111,1:1/1,2400,V32\r\nBoard Two,555-2222,1:1/2,9600,HST\r\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    const char* marked;  // the file that gets the mark
  };
  const Case kCases[] = {
      {"control file",
       {{"VALE.CTL", fixture("net201/VALE.CTL")}, {"NODELIST.122", real_data("NODELIST.122")}},
       "VALE.CTL"},
      {"control file with LF line ends, a short one",
       {{"VALE.CTL", "BBSNAME X\nNOHUB\nNODELIST VALE LOCAL.TXT\n"}, {"LOCAL.TXT", own}},
       "VALE.CTL"},
      {"FTSC list",
       {{"VALE.CTL", fixture("net201/VALE.CTL")}, {"NODELIST.122", real_data("NODELIST.122")}},
       "NODELIST.122"},
      {"FTSC list with its check value, CHECKNODELIST ON",
       {{"VALE.CTL", "CHECKNODELIST ON\r\nNODELIST FTSC TQWNET.233 1337:1 1337:3\r\n"},
        {"TQWNET.233", real_data("tqwnet/tqwnet.233")}},
       "TQWNET.233"},
      {"own-format list",
       {{"VALE.CTL", "NODELIST VALE LOCAL.TXT\r\n"}, {"LOCAL.TXT", own}},
       "LOCAL.TXT"},
  };
  for (const Case& c : kCases) {
    const Outcome unmarked = run_with(c.files);
    ASSERT_EQ(unmarked.status, 0) << c.name << "\n" << unmarked.console;
    std::map<std::string, std::string> files = c.files;
    files[c.marked] = kMark + files[c.marked];
    const Outcome marked = run_with(files);
    EXPECT_EQ(marked.status, 0) << c.name;
    EXPECT_EQ(marked.console, unmarked.console) << c.name;
    EXPECT_EQ(marked.plain, unmarked.plain) << c.name;
    EXPECT_EQ(marked.ansi, unmarked.ansi) << c.name;
    EXPECT_EQ(marked.console.find("Warning"), std::string::npos) << c.name;
  }
}

// The mark is no part of the first line only: anywhere else it is a byte of its line, and a fault
// in the first line is reported without it, at line 1.
TEST_F(ByteOrderMarkTest, OnlyTheMarkAtTheVeryStartIsLeftOut) {
  struct Case {
    const char* name;
    std::string control;
    std::vector<std::string> last_rows;
  };
  const Case kCases[] = {
      {"fault in the first line",
       kMark + "BOXTYPE 9\r\n",
       {"   You specified: BOXTYPE 9", "(line 1 of VALE.CTL)"}},
      {"mark at the start of the second line",
       "BBSNAME X\r\n" + kMark + "NOHUB\r\n",
       {"   \u2229\u2557\u2510NOHUB ", "(line 2 of VALE.CTL)"}},
      {"two marks",
       kMark + kMark + "NOHUB\r\n",
       {"   \u2229\u2557\u2510NOHUB ", "(line 1 of VALE.CTL)"}},
  };
  for (const Case& c : kCases) {
    write_control(c.control);
    EXPECT_EQ(run(), 1) << c.name;
    const std::vector<std::string> rows = rows_of(console());
    ASSERT_GE(rows.size(), 2u) << c.name;
    EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()), c.last_rows) << c.name;
  }
}

}  // namespace
}  // namespace vale
