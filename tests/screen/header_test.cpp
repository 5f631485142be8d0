/*
 * Checks the fifteen header lines of the goodbye screen: the display codes at the top, the centred
 * texts, the colours and the date line. The fixture tests change `settings`, run `write_screen()`
 * or `write_header_only()`, and read the result from `plain` and `ansi` or from their split lines.
 * Tests with a table of cases start each case from `init_settings()`, since the fixture's settings
 * would otherwise carry over from one case to the next. The date text is tested directly, without
 * a screen.
 */
#include "screen/encoding.hpp"

#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using namespace vale::testing;

// The first fifteen lines of the files of "The Example Board" on 03-07-1992.
std::vector<std::string> header_lines(const std::string& header) {
  std::vector<std::string> lines = lines_of(header);
  lines.pop_back();  // what follows the last CR LF
  return lines;
}
const std::vector<std::string> kExamplePlainHeader =
    header_lines(expected_plain_header("The Example Board"));
std::vector<std::string> example_ansi_header() {
  return header_lines(expected_ansi_header("The Example Board"));
}

std::vector<std::string> first_lines(const std::vector<std::string>& lines, std::size_t n) {
  // `std::min` keeps the end iterator inside the vector, so a file that is too short shows up as a
  // failed comparison and not as a read past the end.
  return std::vector<std::string>(
      lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
}

class HeaderTest : public ScreenFixture {};

TEST_F(HeaderTest, ExampleBoardPlainFile) {
  settings.bbs_name = "The Example Board";
  write_screen();
  EXPECT_EQ(first_lines(plain_lines, 15), kExamplePlainHeader);
  // Every header line is whole: the file so far ends with CR LF after each of the 15 lines.
  const std::string header = expected_plain_header("The Example Board");
  EXPECT_EQ(plain.substr(0, header.size()), header);
}

TEST_F(HeaderTest, ExampleBoardAnsiFile) {
  settings.bbs_name = "The Example Board";
  write_screen();
  const std::vector<std::string> expected = example_ansi_header();
  // The loop indexes `ansi_lines` directly, so the test must stop here if the file is too short.
  ASSERT_GE(ansi_lines.size(), 15u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ansi_lines[i], expected[i]) << "line " << i + 1;
  }
}

TEST_F(HeaderTest, CompletedColoursAroundTheHeadings) {
  settings.header_color = "";  // a colour statement whose word was not a colour word
  settings.background_color = ";44m";
  write_header_only();
  std::vector<std::string> lines = lines_of(ansi);
  ASSERT_GE(lines.size(), 13u);
  // The first line is the background string without its leading ";" and with an escape and "[" in
  // front: ";44m" becomes "\x1b[44m".
  EXPECT_EQ(lines[0], "\x1b[44m");
  // The intro has 21 characters, so (80 - 21) / 2 = 29 blanks. In the header the colour stands
  // before the padding.
  EXPECT_EQ(lines[1], ";44m" + blanks(29) + "Thank you for calling");
  // The empty heading colour leaves only the background string around the headings.
  const std::string start =
      "\x1b[1;37;44m \xBA;44m         BBS System Name         \x1b[1;37;44m\xBA;44mPhone Number";
  EXPECT_EQ(lines[12].substr(0, start.size()), start);
}

TEST_F(HeaderTest, EmptyBackgroundStillWritesTheHeader) {
  settings.background_color = "";
  write_header_only();
  // A foreground colour carries no closing "m" of its own; that comes with the background string.
  // With an empty background the sequence therefore stays open, here and in the two lines below.
  EXPECT_EQ(completed.header_color, "\x1b[1;36");
  std::vector<std::string> lines = lines_of(ansi);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\x1b[");
  EXPECT_EQ(lines[1], "\x1b[1;36" + blanks(29) + "Thank you for calling");
}

TEST_F(HeaderTest, DisplayCodesAtTheTop) {
  struct Case {
    const char* name;
    bool form_feed;
    bool continuous;
    std::string plain_start;
    std::string ansi_start;
  };
  const std::string intro = blanks(29) + "Thank you for calling\r\n";
  // The form feed code opens the plain file, while the ANSI file gets "\x1b[2J" in its place,
  // after the background sequence. The continuous code follows the first CR LF in both files, and
  // in the ANSI file it precedes the intro's colour.
  const Case kCases[] = {
      {"Neither", false, false, "\r\n" + intro, "\x1b[40m\r\n" + kHeaderC + intro},
      {"FormFeed", true, false, "\x0c\r\n" + intro, "\x1b[40m\x1b[2J\r\n" + kHeaderC + intro},
      {"Continuous", false, true, "\r\n\x05" + intro, "\x1b[40m\r\n\x05" + kHeaderC + intro},
      {"Both", true, true, "\x0c\r\n\x05" + intro, "\x1b[40m\x1b[2J\r\n\x05" + kHeaderC + intro},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    if (c.form_feed) settings.form_feed_code = "\x0c";
    if (c.continuous) settings.continuous_code = "\x05";
    write_header_only();
    EXPECT_EQ(plain.substr(0, c.plain_start.size()), c.plain_start) << c.name;
    EXPECT_EQ(ansi.substr(0, c.ansi_start.size()), c.ansi_start) << c.name;
    // Nothing else of the header moves: the plain file is the default one from line 3 on.
    EXPECT_EQ(lines_of(plain).size(), 16u) << c.name;
  }
}

TEST_F(HeaderTest, BoardNameCentring) {
  struct Case {
    const char* name;
    std::string bbs_name;
    std::string plain_line;
  };
  const std::string long85 = rep("0123456789", 8) + "ABCDE";
  const std::string long80 = rep("0123456789", 8);
  // The padding is (80 - length) / 2 rounded down: 40 for no name, 31 for 17 characters, 0 for 79.
  // Names longer than 80 get no padding either and are written whole, so a length above 80 must
  // not turn into a negative or wrapped width.
  const Case kCases[] = {
      {"Empty", "", blanks(40)},
      {"Odd", "The Example Board", blanks(31) + "The Example Board"},
      {"Even", "My Board", blanks(36) + "My Board"},
      {"SeventyNine", long80.substr(0, 79), long80.substr(0, 79)},
      {"Eighty", long80, long80},
      {"EightyOne", long80 + "X", long80 + "X"},
      {"EightyTwo", long80 + "XY", long80 + "XY"},
      {"EightyFive", long85, long85},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    settings.bbs_name = c.bbs_name;
    write_header_only();
    std::vector<std::string> p = lines_of(plain);
    std::vector<std::string> a = lines_of(ansi);
    ASSERT_GE(p.size(), 4u) << c.name;
    EXPECT_EQ(p[3], c.plain_line) << c.name;
    EXPECT_EQ(a[3], kOurName + c.plain_line) << c.name;
    // Fifteen header lines and the empty text after the last CR LF: a long name must not add a
    // line.
    EXPECT_EQ(p.size(), 16u) << c.name;
  }
}

TEST(DateLineTest, MonthNameAndTheDayAsItStands) {
  struct Case {
    const char* date;
    const char* text;
  };
  // The dates are month-day-year. Only the month is turned into a word; the day keeps its leading
  // zero, as in "March 07".
  const Case kCases[] = {
      {"03-07-1992", "(This list was last updated on March 07, 1992)"},
      {"01-01-2000", "(This list was last updated on January 01, 2000)"},
      {"02-29-2024", "(This list was last updated on February 29, 2024)"},
      {"09-30-1993", "(This list was last updated on September 30, 1993)"},
      {"12-31-1999", "(This list was last updated on December 31, 1999)"},
  };
  for (const Case& c : kCases) EXPECT_EQ(date_line_text(c.date), c.text) << c.date;
  // September, the longest month name, makes a text of 50 characters: (80 - 50) / 2 = 15.
  EXPECT_EQ(centre_padding(date_line_text("09-30-1993")), 15u);
}

}  // namespace
}  // namespace vale
