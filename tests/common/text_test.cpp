#include "common/text.hpp"

#include <gtest/gtest.h>

namespace vale {
namespace {

TEST(TextTest, TrimmingDropsOnlyBlanks) {
  struct Case {
    std::string in, out;
  };
  const Case kCases[] = {
      {"", ""},           {"   ", ""},      {"  a b  ", "a b"},
      {"\tx\t", "\tx\t"}, {" \ty ", "\ty"}, {"abc", "abc"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(trimmed(c.in), c.out) << "[" << c.in << "]";
    std::string s = c.in;
    trim_blanks(s);
    EXPECT_EQ(s, c.out) << "[" << c.in << "]";
  }
}

TEST(TextTest, UpperCaseChangesOnlyAtoZ) {
  EXPECT_EQ(to_upper("my.ctl \x81\xe4z{"), "MY.CTL \x81\xe4Z{");
}

TEST(TextTest, FixedWidthCutsAndPads) {
  EXPECT_EQ(fixed_width("abc", 5), "abc  ");
  EXPECT_EQ(fixed_width("abcdef", 3), "abc");
}

}  // namespace
}  // namespace vale
