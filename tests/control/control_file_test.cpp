// A long control file read through the line reader, block after block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/line_reader.hpp"
#include "control/control_fixture.hpp"
#include "support/line_ends.hpp"
#include "support/string_source.hpp"

namespace vale {
namespace {

// Gives exactly 100 EXCLUDE lines, the most a run accepts; a hundred lines more would end the runs
// below with a report.
constexpr int kLines = 10000;

// A control file of kLines lines of varying length: comments, statements that replace one
// another, and an EXCLUDE every hundred lines. What the last statement of each kind set is kept.
struct LongControlFile {
  std::string bytes;
  std::string bbs_name;
  float box_type = 2;
  std::string ascii_file_name;
  std::string ansi_file_name;
  std::vector<std::string> excludes;
};

LongControlFile long_control_file() {
  LongControlFile f;
  for (int i = 0; i < kLines; ++i) {
    const std::string n = std::to_string(i);
    std::string line;
    if (i % 100 == 50) {
      line = "EXCLUDE 1:" + n + "/" + std::to_string(i % 7);
      // Drops the eight characters of "EXCLUDE " and keeps the address.
      f.excludes.push_back(line.substr(8));
    } else if (i % 5 == 0) {
      line = "; comment " + std::string(static_cast<std::size_t>(i % 37), '-') + n;
    } else if (i % 5 == 1) {
      f.bbs_name = "Board " + n + std::string(static_cast<std::size_t>(i % 11), '!');
      // The lower-case keyword and the blanks around the name must not show in the setting.
      line = "bbsname   " + f.bbs_name + "  ";
    } else if (i % 5 == 2) {
      f.box_type = static_cast<float>(i % 9) / 2.0f;
      // Writes the same half steps in decimal using integers: for i = 7, 35 gives "3" and "5", so
      // "3.5". Halves are exact in a float, which lets the test compare with EXPECT_EQ, and the
      // largest, 8 / 2 = 4, is still a valid box type.
      line = "BOXTYPE " + std::to_string(i % 9 * 5 / 10) + "." + std::to_string(i % 9 * 5 % 10);
    } else if (i % 5 == 3) {
      f.ascii_file_name = "P" + n + ".ASC";
      line = "ASCIIOUTPUT " + f.ascii_file_name;
    } else {
      f.ansi_file_name = "A" + n + ".ANS";
      line = "ANSIOUTPUT " + f.ansi_file_name;
    }
    f.bytes += line + "\r\n";
  }
  return f;
}

class LongControlFileTest : public testing::ControlFixture {};

TEST_F(LongControlFileTest, ReadInOnePassWithEveryStatementApplied) {
  const LongControlFile f = long_control_file();
  testing::StringSource source(f.bytes);
  LineReader reader(source, kDefaultBlockSize);
  std::string line;
  int lines = 0;
  while (reader.read_line(line)) {
    ++lines;
    if (is_skipped_line(line)) continue;
    ASSERT_FALSE(apply(line)) << "line " << lines << ": " << line;
  }
  // Rounded up, as a last block that is only partly filled still costs a read.
  const auto blocks = (f.bytes.size() + kDefaultBlockSize - 1) / kDefaultBlockSize;
  ASSERT_GT(blocks, 50u);
  EXPECT_EQ(lines, kLines);
  EXPECT_EQ(static_cast<std::size_t>(source.reads), blocks) << "each block is read once";
  EXPECT_EQ(settings.bbs_name, f.bbs_name);
  EXPECT_EQ(settings.box_type, f.box_type);
  EXPECT_EQ(settings.ascii_file_name, f.ascii_file_name);
  EXPECT_EQ(settings.ansi_file_name, f.ansi_file_name);
  EXPECT_EQ(settings.exclude_list, f.excludes);
}

class LongControlFileRunTest : public testing::RunFixture {};

TEST_F(LongControlFileRunTest, TheLastOutputNamesWin) {
  const LongControlFile f = long_control_file();
  write_control(f.bytes + testing::kOneBoardStatement);
  testing::write_one_board(dir);
  EXPECT_EQ(run(), 0) << console();
  std::vector<std::string> expected = {f.ansi_file_name, f.ascii_file_name, "ONEBOARD.TXT",
                                       "VALE.CTL"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.names(), expected);
}

TEST_F(LongControlFileRunTest, EveryExcludeAcrossTheBlocksCounts) {
  const LongControlFile f = long_control_file();
  ASSERT_EQ(f.excludes.size(), 100u);
  write_control(f.bytes + "EXCLUDE 1:1/1\r\n");
  EXPECT_EQ(run(), 1);
  std::vector<std::string> rows = testing::rows_of(console());
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 3],
            "VALE can only process up to 100 EXCLUDE statements.  You have used");
  EXPECT_EQ(rows[rows.size() - 2], "too many.");
  // The statement that went over the limit, behind the 10,000 lines before it.
  EXPECT_EQ(rows.back(), "(line 10001 of VALE.CTL)");
}

// A comment line of `length` bytes in front moves the line ends of the statements behind it, byte
// by byte, across the end of the reader's first block; whatever the line ends, every statement is
// applied as written.
TEST_F(LongControlFileTest, LineEndsAroundTheBlockEndGiveTheSameSettings) {
  // The line holding just 0x1A does not end the file, since the EXCLUDE lines after it must count.
  // The commented NODUPE must leave its switch off, and NOMO has no line end, so the reader must
  // still deliver an unfinished last line.
  const std::string statements =
      "BBSNAME Edge\r\nBOXTYPE 3\r\nNAMECOLOR lightred\r\n;NODUPE\r\nPAUSE ON\r\n"
      "\x1a\r\nEXCLUDE 1:1/3\r\nEXCLUDE 1:1/4\r\nNOMO";
  // With CR LF ends, the shortest comment makes the whole text end exactly at the block end, and
  // the longest runs two bytes past it. In between, each byte of the statements crosses the
  // boundary once.
  for (std::size_t length = kDefaultBlockSize - statements.size() - 2;
       length <= kDefaultBlockSize + 2; ++length) {
    for (testing::LineEnds style : testing::kEveryLineEnds) {
      const std::string name = std::to_string(length) + " " + testing::name_of(style);
      const std::string comment = ";" + std::string(length - 1, '-') + "\r\n";
      testing::StringSource source(testing::with_line_ends(comment + statements, style));
      LineReader reader(source);
      // The fixture's record outlives the loop turn; without a reset the exclude list would grow
      // from one style to the next.
      settings = init_settings();
      std::string line;
      while (reader.read_line(line)) {
        if (is_skipped_line(line)) continue;
        ASSERT_FALSE(apply(line)) << name << ": " << line;
      }
      EXPECT_EQ(settings.bbs_name, "Edge") << name;
      EXPECT_EQ(settings.box_type, 3.0f) << name;
      EXPECT_EQ(settings.name_color, "\x1b[1;31") << name;
      EXPECT_EQ(settings.pause_code, "\x01") << name;
      EXPECT_EQ(settings.exclude_list, (std::vector<std::string>{"1:1/3", "1:1/4"})) << name;
      EXPECT_TRUE(settings.no_mo) << name;
      EXPECT_FALSE(settings.no_dupe) << name;
    }
  }
}

}  // namespace
}  // namespace vale
