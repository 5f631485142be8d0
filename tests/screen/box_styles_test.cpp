/*
 * Checks the character tables of the built-in box styles and how a style is chosen, by number or
 * from the settings. Styles are flattened to strings for comparing contents, while the choice from
 * the settings is compared by address.
 */
#include "screen/box_styles.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vale {
namespace {

// The eleven characters of a style in table order.
std::string bytes_of(const BoxStyle& s) {
  return {s.top_left,     s.top_right, s.bottom_left, s.bottom_right, s.vertical, s.horizontal,
          s.bottom_joint, s.top_joint, s.right_joint, s.left_joint,   s.cross};
}

TEST(BoxStylesTest, TheFiveBuiltInStyles) {
  const std::string kStyles[kBoxStyleCount] = {
      "++++|-+++++",
      "\xDA\xBF\xC0\xD9\xB3\xC4\xC1\xC2\xB4\xC3\xC5",
      "\xC9\xBB\xC8\xBC\xBA\xCD\xCA\xCB\xB9\xCC\xCE",
      "\xD5\xB8\xD4\xBE\xB3\xCD\xCF\xD1\xB5\xC6\xD8",
      "\xD6\xB7\xD3\xBD\xBA\xC4\xD0\xD2\xB6\xC7\xD7",
  };
  for (int i = 0; i < static_cast<int>(kBoxStyleCount); ++i) {
    EXPECT_EQ(bytes_of(box_styles()[static_cast<std::size_t>(i)]), kStyles[i]) << i;
    EXPECT_EQ(bytes_of(box_style(i)), kStyles[i]) << i;
  }
  // Numbers just outside 0 to 4 fall back to the first style.
  EXPECT_EQ(bytes_of(box_style(-1)), kStyles[0]);
  EXPECT_EQ(bytes_of(box_style(5)), kStyles[0]);
}

TEST(BoxStylesTest, BoxTypeRoundsHalfToEven) {
  struct Case {
    float box_type;
    int style;
  };
  // Ties go to the even neighbour: 1.5 and 2.5 both give 2. The last value is exactly 4 once
  // stored as a float.
  const Case kCases[] = {{0, 0},    {1, 1},    {2, 2},    {3, 3},     {4, 4},     {0.5f, 0},
                         {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {2.51f, 3}, {3.49f, 3}, {4.00000001f, 4}};
  for (const Case& c : kCases) {
    Settings s = init_settings();
    s.box_type = c.box_type;
    EXPECT_EQ(&ansi_box_style(s), &box_styles()[static_cast<std::size_t>(c.style)]) << c.box_type;
  }
}

}  // namespace
}  // namespace vale
