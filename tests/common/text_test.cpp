/*
 * Checks the small text helpers for trimming, upper case, drive prefixes and fixed width at the
 * bytes where a looser rule would give another result.
 */
#include "common/text.hpp"

#include <gtest/gtest.h>

namespace vale {
namespace {

TEST(TextTest, TrimmingDropsOnlyBlanks) {
  struct Case {
    std::string in, out;
  };
  // A tab counts as text: in " \ty " the blank before it goes and the tab stays. The copying and
  // the in-place form must agree.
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
  // Bytes above ASCII stay as they are, and so does "{", the byte after "z".
  EXPECT_EQ(to_upper("my.ctl \x81\xe4z{"), "MY.CTL \x81\xe4Z{");
}

// A drive is a letter and a colon; the bytes next to A, Z, a and z are no letters.
TEST(TextTest, ADriveIsALetterAndAColon) {
  struct Case {
    const char* name;
    bool drive;
  };
  const Case kCases[] = {{"C:\\FIDO", true}, {"c:x", true},  {"A:", true},  {"z:", true},
                         {"C", false},       {"", false},    {":x", false}, {"1:x", false},
                         {"@:", false},      {"[:", false},  {"`:", false}, {"{:", false},
                         {"CC:", false},     {"\\C:", false}};
  for (const Case& c : kCases) EXPECT_EQ(starts_with_drive(c.name), c.drive) << c.name;
}

TEST(TextTest, FixedWidthCutsAndPads) {
  EXPECT_EQ(fixed_width("abc", 5), "abc  ");
  EXPECT_EQ(fixed_width("abcdef", 3), "abc");
}

}  // namespace
}  // namespace vale
