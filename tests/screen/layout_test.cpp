/*
 * Checks the padding that centres a text on a screen of 80 columns, and the border lines of the
 * box with eight columns. A border line is built from a style's horizontal and three characters
 * for left end, junctions and right end.
 */
#include "screen/layout.hpp"

#include <gtest/gtest.h>

#include "screen/box_styles.hpp"

namespace vale {
namespace {

TEST(CentrePaddingTest, HalfOfWhatIsLeftOfEighty) {
  struct Case {
    std::size_t length;
    std::size_t padding;
  };
  // An odd rest rounds down: 21 leaves 59, so 29. Texts beyond 80 give 0, although lengths are
  // unsigned.
  const Case kCases[] = {{0, 40}, {1, 39}, {21, 29}, {28, 26}, {54, 13}, {62, 9},  {78, 1},
                         {79, 0}, {80, 0}, {81, 0},  {82, 0},  {85, 0},  {5000, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(centre_padding(std::string(c.length, 'x')), c.padding) << c.length;
  }
}

TEST(BorderLineTest, ColumnsOfTheBox) {
  const BoxStyle& plain = box_style(0);
  const std::string kPlain =
      " +---------------------------------+------------+---------------+-----+-+-+-+-+";
  EXPECT_EQ(top_line(plain), kPlain);
  EXPECT_EQ(separator_line(plain), kPlain);
  EXPECT_EQ(bottom_line(plain), kPlain);
  EXPECT_EQ(kPlain.size(), kBoxLineLength);
  // Three different letters show which character goes where.
  EXPECT_EQ(border_line(plain, 'L', 'J', 'R'),
            " L---------------------------------J------------J---------------J-----J-J-J-J-R");
  const std::string single = border_line(box_style(1), '<', '^', '>');
  EXPECT_EQ(single, " <" + std::string(33, '\xC4') + "^" + std::string(12, '\xC4') + "^" +
                        std::string(15, '\xC4') + "^" + std::string(5, '\xC4') +
                        "^\xC4^\xC4^\xC4^\xC4>");
}

}  // namespace
}  // namespace vale
