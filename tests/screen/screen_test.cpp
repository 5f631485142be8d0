// The whole goodbye screen, header, rows and footer, as both files hold it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/failure.hpp"
#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using namespace vale::testing;

// A border line as the box draws it: one blank, the left end, the columns of 33, 12, 15, 5 and
// four times 1 horizontals, each closed by the joint, the last by the right end.
std::string border(char left, char joint, char right, char h) {
  // Each line comes to 79 characters: the blank, two ends, seven joints and 33 + 12 + 15 + 5 + 4 =
  // 69 horizontals.
  auto run = [&](int n) { return std::string(static_cast<std::size_t>(n), h); };
  std::string j(1, joint);
  return " " + std::string(1, left) + run(33) + j + run(12) + j + run(15) + j + run(5) + j +
         run(1) + j + run(1) + j + run(1) + j + run(1) + std::string(1, right);
}

class ScreenTest : public ScreenFixture {};

// Compares the file as one string, so the CRLF endings, the row's padding and the credit line
// after the box are all held byte for byte.
TEST_F(ScreenTest, WholePlainFileOfOneBoard) {
  settings.bbs_name = "My Board";
  records = {board("Example BBS", "503-555-1212", "1:105/42", "9600", true, false, true, false)};
  write_screen();
  const std::string expected =
      expected_plain_header("My Board") +
      " | Example BBS                     |503-555-1212|   1:105/42    |9600 |o|-|o|-|\r\n"
      " +---------------------------------+------------+---------------+-----+-+-+-+-+\r\n"
      "\r\n"
      "             List by Vale V2.10 - written by the ValeWriter authors\r\n";
  EXPECT_EQ(plain, expected);
}

TEST_F(ScreenTest, BoxTypeChoosesTheAnsiStyleOnly) {
  struct Case {
    const char* name;
    float box_type;
    std::string style;  // the eleven characters in table order
  };
  // The two fractional types pin the rounding: a half goes to the even neighbour, so 2.5 draws
  // style 2 and 3.5 draws style 4. Rounding halves up would turn 2.5 into style 3.
  const Case kCases[] = {
      {"Zero", 0, "++++|-+++++"},
      {"One", 1, "\xDA\xBF\xC0\xD9\xB3\xC4\xC1\xC2\xB4\xC3\xC5"},
      {"Three", 3, "\xD5\xB8\xD4\xBE\xB3\xCD\xCF\xD1\xB5\xC6\xD8"},
      {"Four", 4, "\xD6\xB7\xD3\xBD\xBA\xC4\xD0\xD2\xB6\xC7\xD7"},
      {"TwoAndAHalfIsTwo", 2.5f, "\xC9\xBB\xC8\xBC\xBA\xCD\xCA\xCB\xB9\xCC\xCE"},
      {"ThreeAndAHalfIsFour", 3.5f, "\xD6\xB7\xD3\xBD\xBA\xC4\xD0\xD2\xB6\xC7\xD7"},
  };
  // Holds the plain file of the first pass, box type 0; empty means that no pass has filled it
  // yet.
  std::string plain_of_default;
  { ScreenFixture::SetUp(); }
  for (const Case& c : kCases) {
    // The fixture's members outlive a pass, so settings and records are set afresh and the box
    // type is all that differs between passes.
    settings = init_settings();
    settings.box_type = c.box_type;
    records = {board("Example BBS", "503-555-1212", "1:105/42", "9600", true, false, true, false)};
    write_screen();
    const std::string& st = c.style;
    const char top_left = st[0], top_right = st[1], bottom_left = st[2], bottom_right = st[3],
               v = st[4], h = st[5], bottom_joint = st[6], top_joint = st[7], right_joint = st[8],
               left_joint = st[9], cross = st[10];
    ASSERT_EQ(ansi_lines.size(), 20u) << c.name;
    EXPECT_EQ(ansi_lines[10], kBorderC + border(top_left, top_joint, top_right, h)) << c.name;
    EXPECT_EQ(ansi_lines[14], kBorderC + border(left_joint, cross, right_joint, h)) << c.name;
    EXPECT_EQ(ansi_lines[16], kBorderC + border(bottom_left, bottom_joint, bottom_right, h))
        << c.name;
    const std::string V(1, v);
    // On this first heading line the four wide columns are blank. Each capability letter switches
    // to the heading colour, and the border colour returns before the next vertical.
    EXPECT_EQ(ansi_lines[11], kBorderC + " " + V + blanks(33) + V + blanks(12) + V + blanks(15) +
                                  V + blanks(5) + V + kHeaderC + "H" + kBorderC + V + kHeaderC +
                                  "V" + kBorderC + V + kHeaderC + "M" + kBorderC + V + kHeaderC +
                                  "V" + kBorderC + V)
        << c.name;
    // Every column fills its width inside the colour changes: the name is 1 + 11 + 21 = 33, and
    // the eight characters of 1:105/42 sit in 15 with three blanks before and four after. Padding
    // takes the colour of the text beside it, and ":" and "/" share the dash colour. An offered
    // capability is the code page 437 check mark here, where the plain file has "o".
    EXPECT_EQ(ansi_lines[15],
              kBorderC + " " + V + " " + kNameC + "Example BBS" + blanks(21) + kBorderC + V +
                  kNumDigitC + "503" + kNumDashC + "-" + kNumDigitC + "555" + kNumDashC + "-" +
                  kNumDigitC + "1212" + kBorderC + V + kNodeDigitC + "   1" + kNodeDashC + ":" +
                  kNodeDigitC + "105" + kNodeDashC + "/" + kNodeDigitC + "42    " + kBorderC + V +
                  kBaudC + "9600 " + kBorderC + V + kYesC + "\xFB" + kBorderC + V + kNoC + "-" +
                  kBorderC + V + kYesC + "\xFB" + kBorderC + V + kNoC + "-" + kBorderC + V)
        << c.name;
    // The plain file keeps its ASCII box whatever the style.
    EXPECT_EQ(plain_lines[10], border('+', '+', '+', '-')) << c.name;
    EXPECT_EQ(plain_lines[15],
              " | Example BBS                     |503-555-1212|   1:105/42    |9600 |o|-|o|-|")
        << c.name;
    if (plain_of_default.empty()) plain_of_default = plain;
    EXPECT_EQ(plain, plain_of_default) << c.name;
  }
}

TEST_F(ScreenTest, FullPlainDeviceIsDiskFullAndTheEarlierAnsiStays) {
  dir.write("GOODBYE.ANS", "earlier ansi\r\n");
  // Linux fails every write to /dev/full with ENOSPC, so the link makes the plain output run out
  // of space while the ANSI one can still be written.
  ASSERT_EQ(::symlink("/dev/full", dir.file("GOODBYE.ASC").c_str()), 0);
  // Held by pointer so that the set can be destroyed before the directory is listed.
  auto outputs = std::make_unique<OutputSet>(files);
  complete_colours(settings);
  ScreenPair screen(settings, outputs->add("GOODBYE.ASC"), outputs->add("GOODBYE.ANS"));
  const ScreenText text = screen_text(settings, date);
  int code = 0;
  // Output may be buffered, so the failure can surface at any write or only at the commit; the
  // block covers them all. With no throw, `code` stays 0.
  try {
    WorkFile work(files, kWorkFileName);
    work.append(board("Example BBS", "503-555-1212", "1:105/42", "9600", 1, 0, 1, 0));
    screen.header(text);
    // No formatting pass runs here, so the node width is given by hand: 1:105/42 has 8 characters.
    write_rows(console, work, 8, screen);
    screen.footer(text);
    outputs->commit();
  } catch (const GeneralError& e) {
    code = e.code;
  }
  EXPECT_EQ(code, kDiskFull);
  // Ends the set without a successful commit, so that what it keeps in the directory while it
  // lives, such as its lock file, is gone before the names are compared.
  outputs.reset();
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi\r\n");
  // The work file is still listed because this test, unlike write_screen(), never removes it.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "VALEWORK.001"}));
}

TEST_F(ScreenTest, ScreenDroppedBeforeCommitLeavesTheEarlierOne) {
  dir.write("GOODBYE.ASC", "earlier plain\r\n");
  dir.write("GOODBYE.ANS", "earlier ansi\r\n");
  {
    OutputSet outputs(files);
    complete_colours(settings);
    OutputFile& plain_file = outputs.add("GOODBYE.ASC");
    ScreenPair screen(settings, plain_file, outputs.add("GOODBYE.ANS"));
    const ScreenText text = screen_text(settings, date);
    screen.header(text);
    screen.footer(text);
    // Leaves the two outputs in different states, one finished and one not; the end of the scope
    // must discard both.
    plain_file.finish();  // a failure after this point: the run ends before the commit
  }
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain\r\n");
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi\r\n");
  // The exact list also shows that no temporary or lock file stays behind.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC"}));
}

}  // namespace
}  // namespace vale
