// Whole runs that write the goodbye screen, and runs that fail while writing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/scratch.hpp"
#include "support/screen_bytes.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

// The screen of a run with the one board of ONEBOARD.TXT: the header of an empty board name, the
// board's row, the bottom of the box and the credit line.
const std::string kOneBoardPlain =
    testing::expected_plain_header("") +
    " | The One Board                   |1-555-555-01|     1:1/1     |9600 |-|-|-|-|\r\n"
    " +---------------------------------+------------+---------------+-----+-+-+-+-+\r\n"
    "\r\n"
    "             List by Vale V2.10 - written by the ValeWriter authors\r\n";

class ScreenRunTest : public testing::RunFixture {};

// An empty box would replace a good screen: the run ends with control error 11 before anything is
// formatted, and the earlier screen stays.
TEST_F(ScreenRunTest, RunWithoutBoardsKeepsTheEarlierScreen) {
  dir.write("GOODBYE.ASC", "earlier plain");
  write_control("; no nodelists yet\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), "earlier plain");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ASC", "VALE.CTL", "VALEWORK.001"}));
  EXPECT_EQ(console().find("Formatting..."), std::string::npos);
  EXPECT_EQ(console().find("Writing Output Files"), std::string::npos);
  EXPECT_EQ(
      rows_of(console()).back(),
      "Check the nets and EXCLUDE statements of the control file and the nodelists they name.");
}

TEST_F(ScreenRunTest, FailureWhileWritingKeepsTheEarlierScreen) {
  struct Case {
    const char* name;
    const char* plain_link;  // GOODBYE.ASC made a link to this, when set
    const char* ansi_link;   // GOODBYE.ANS made a link to this, when set
    bool ansi_is_directory;
    std::string report;  // the last row of the console
  };
  const Case kCases[] = {
      {"PlainOnAFullDevice", "/dev/full", nullptr, false,
       "Got Error Code 61  at line 0  on device GOODBYE.ASC"},
      {"AnsiInAMissingDirectory", nullptr, "NOWHERE/GOODBYE.ANS", false,
       "Could not open file GOODBYE.ANS"},
      {"AnsiIsADirectory", nullptr, nullptr, true, "Could not open file GOODBYE.ANS"},
      {"PlainInAMissingDirectory", "NOWHERE/GOODBYE.ASC", nullptr, false,
       "Could not open file GOODBYE.ASC"},
  };
  for (const Case& c : kCases) {
    ScratchDir scratch;
    std::vector<std::string> names = {"GOODBYE.ANS", "GOODBYE.ASC", "ONEBOARD.TXT", "VALE.CTL",
                                      "VALEWORK.001"};
    if (c.plain_link != nullptr) {
      ASSERT_EQ(::symlink(c.plain_link, scratch.file("GOODBYE.ASC").c_str()), 0);
    } else {
      scratch.write("GOODBYE.ASC", "earlier plain\r\n");
    }
    if (c.ansi_link != nullptr) {
      ASSERT_EQ(::symlink(c.ansi_link, scratch.file("GOODBYE.ANS").c_str()), 0);
    } else if (c.ansi_is_directory) {
      std::filesystem::create_directory(scratch.file("GOODBYE.ANS"));
    } else {
      scratch.write("GOODBYE.ANS", "earlier ansi\r\n");
    }
    scratch.write("VALE.CTL", testing::kOneBoardStatement);
    testing::write_one_board(scratch);
    auto r = run_binary(scratch.path());
    EXPECT_EQ(r.status, 2) << c.name;
    std::vector<std::string> rows = rows_of(r.output);
    ASSERT_GE(rows.size(), 2u) << c.name;
    EXPECT_EQ(rows[rows.size() - 2], "ERROR!") << c.name;
    EXPECT_EQ(rows.back(), c.report) << c.name;
    if (c.plain_link == nullptr) {
      EXPECT_EQ(scratch.read("GOODBYE.ASC"), "earlier plain\r\n") << c.name;
    }
    if (c.ansi_link == nullptr && !c.ansi_is_directory) {
      EXPECT_EQ(scratch.read("GOODBYE.ANS"), "earlier ansi\r\n") << c.name;
    }
    EXPECT_EQ(scratch.names(), names) << c.name;  // no temporary file left behind
  }
}

TEST(ScreenBinaryTest, ProgramWritesTheScreenOfTheDay) {
  ScratchDir dir;
  dir.write("VALE.CTL", testing::kOneBoardStatement);
  testing::write_one_board(dir);
  auto r = run_binary(dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  std::string plain = dir.read("GOODBYE.ASC");
  // The date line shows the day of the run; every other byte is fixed.
  const std::string date_start = "(This list was last updated on ";
  std::size_t line_start = plain.find("\r\n\r\n", plain.find("fine bulletin")) + 4;
  std::size_t line_end = plain.find("\r\n", line_start);
  ASSERT_NE(line_end, std::string::npos);
  std::string date_line = plain.substr(line_start, line_end - line_start);
  EXPECT_NE(date_line.find(date_start), std::string::npos) << date_line;
  std::string expected = kOneBoardPlain;
  std::size_t at = expected.find(std::string(17, ' ') + date_start);
  expected.replace(at, expected.find("\r\n", at) - at, date_line);
  EXPECT_EQ(plain, expected);
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "ONEBOARD.TXT", "VALE.CTL"}));
}

}  // namespace
}  // namespace vale
