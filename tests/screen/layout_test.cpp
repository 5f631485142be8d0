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

// The internet layout's columns: the address column as wide as the list's longest address and a
// blank on either side, at least as wide as its longest heading and at most what leaves the name
// column 20; the node column 15, 16 for a node number of 15; the name column the rest of the 74.
TEST(InternetColumnsTest, AddressColumnFromTheListNameColumnTheRest) {
  struct Case {
    std::size_t longest_address;
    int node_width;
    std::size_t name, address, node;
  };
  const Case kCases[] = {
      {0, 0, 37, 22, 15},  // "or #Telephone Number" and its two blanks
      {20, 10, 37, 22, 15},  {21, 10, 36, 23, 15},
      {31, 10, 26, 33, 15},  // the tqwNet lists: bbs.uncomfortable.business:6423
      {35, 10, 22, 37, 15},  // NODELIST.122: binkd.kleinmann-haigerloch.de:60177
      {37, 10, 20, 39, 15},  // the widest address column
      {38, 10, 20, 39, 15},  // longer addresses continue on further rows
      {500, 10, 20, 39, 15}, {31, 14, 26, 33, 15},
      {31, 15, 25, 33, 16},  // a blank before the border of a 15-character node number
      {40, 15, 20, 38, 16},  {31, -1, 26, 33, 15},
  };
  for (const Case& c : kCases) {
    const InternetColumns columns = internet_columns(c.longest_address, c.node_width);
    EXPECT_EQ(columns.name, c.name) << c.longest_address << " " << c.node_width;
    EXPECT_EQ(columns.address, c.address) << c.longest_address << " " << c.node_width;
    EXPECT_EQ(columns.node, c.node) << c.longest_address << " " << c.node_width;
  }
}

}  // namespace
}  // namespace vale
