/*
 * Checks the last lines of the goodbye screen in the two files it is written to, one plain and one
 * with ANSI colours. The fixture tests fill `records` or `settings`, call `write_screen()` and
 * then compare what stands at the end of `plain` and `ansi`, so every setting must be in place
 * before that call. Measuring from the end keeps the tests independent of the header and of how
 * many board rows come before the footer.
 */
#include "screen/encoding.hpp"

#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using namespace vale::testing;

const std::string kPlainBoxLine =
    " +---------------------------------+------------+---------------+-----+-+-+-+-+";
const std::string kCredit = "List by Vale V2.10 - written by the ValeWriter authors";

class FooterTest : public ScreenFixture {};

TEST(CreditLineTest, VersionAndMakersNotice) {
  EXPECT_EQ(credit_line(), kCredit);
  EXPECT_EQ(credit_line().size(), 54u);
  // The 54 characters leave 26 of an 80-column line, so (80 - 54) / 2 = 13 blanks go in front.
  EXPECT_EQ(centre_padding(credit_line()), 13u);
}

TEST_F(FooterTest, WithoutPauseTheCreditLineIsLast) {
  records = {board("Example BBS", "503-555-1212", "1:105/42", "9600", true, false, true, false)};
  write_screen();
  const std::string plain_tail = kPlainBoxLine + "\r\n\r\n" + blanks(13) + kCredit + "\r\n";
  // A shorter output would make the unsigned subtraction below wrap round and `substr` throw, so
  // the length is asserted first.
  ASSERT_GE(plain.size(), plain_tail.size());
  EXPECT_EQ(plain.substr(plain.size() - plain_tail.size()), plain_tail);

  const std::string h = "\xCD";
  // The box line starts with the border colour, but the credit line's colour comes only after its
  // 13 blanks.
  const std::string ansi_tail = kBorderC + " \xC8" + rep(h, 33) + "\xCA" + rep(h, 12) + "\xCA" +
                                rep(h, 15) + "\xCA" + rep(h, 5) + "\xCA" + h + "\xCA" + h + "\xCA" +
                                h + "\xCA" + h + "\xBC\r\n\r\n" + blanks(13) + kLastLineC +
                                kCredit + "\r\n";
  ASSERT_GE(ansi.size(), ansi_tail.size());
  EXPECT_EQ(ansi.substr(ansi.size() - ansi_tail.size()), ansi_tail);
  // Nothing follows the last CR LF: no colour reset, no clear screen.
  EXPECT_EQ(plain_lines.back(), "");
  EXPECT_EQ(ansi_lines.back(), "");
}

TEST_F(FooterTest, PausePromptFollowsTheCreditLine) {
  settings.pause_code = "\x01";
  write_screen();
  // The prompt is 28 characters long, hence (80 - 28) / 2 = 26 blanks. The pause code is not
  // counted: 29 characters would give 25.
  const std::string plain_tail = kPlainBoxLine + "\r\n\r\n" + blanks(13) + kCredit + "\r\n" +
                                 blanks(26) + "Press [Enter] To Disconnect:\x01\r\n";
  ASSERT_GE(plain.size(), plain_tail.size());
  EXPECT_EQ(plain.substr(plain.size() - plain_tail.size()), plain_tail);

  const std::string ansi_tail = blanks(13) + kLastLineC + kCredit + "\r\n" + blanks(26) + kHeaderC +
                                "Press " + kBorderC + "[" + kNameC + "Enter" + kBorderC + "]" +
                                kHeaderC + " To Disconnect:\x01\r\n";
  ASSERT_GE(ansi.size(), ansi_tail.size());
  EXPECT_EQ(ansi.substr(ansi.size() - ansi_tail.size()), ansi_tail);
  EXPECT_EQ(plain.substr(plain.size() - 3), "\x01\r\n");
  EXPECT_EQ(ansi.substr(ansi.size() - 3), "\x01\r\n");
}

TEST_F(FooterTest, EmptyColoursLeaveOnlyTheBackground) {
  settings.last_line_color = "";
  settings.name_color = "";
  settings.pause_code = "\x01";
  write_screen();
  ASSERT_GE(ansi_lines.size(), 3u);
  // The last entry of `ansi_lines` is the empty text after the final CR LF, so the credit line is
  // third from the end and the prompt second. An empty colour is still completed with the
  // background, which leaves a bare ";40m" without an escape in front.
  EXPECT_EQ(ansi_lines[ansi_lines.size() - 3], blanks(13) + ";40m" + kCredit);
  EXPECT_EQ(ansi_lines[ansi_lines.size() - 2], blanks(26) + kHeaderC + "Press " + kBorderC +
                                                   "[;40mEnter" + kBorderC + "]" + kHeaderC +
                                                   " To Disconnect:\x01");
}

}  // namespace
}  // namespace vale
