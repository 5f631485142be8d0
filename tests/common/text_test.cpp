#include "common/text.hpp"

#include <gtest/gtest.h>

#include "common/failure.hpp"
#include "common/number.hpp"

namespace vale {
namespace {

TEST(TextTest, TrimBlanksRemovesOnlyBlanks) {
  struct Case {
    std::string in, out;
  };
  const Case kCases[] = {
      {"", ""},           {"   ", ""},      {"  a b  ", "a b"},
      {"\tx\t", "\tx\t"}, {" \ty ", "\ty"}, {"abc", "abc"},
  };
  for (const Case& c : kCases) {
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

TEST(NumberTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case kCases[] = {
      {"", 0},      {"abc", 0},    {"  42", 42}, {"106/5", 106}, {"-1", -1},
      {"+7", 7},    {"2.5", 2.5},  {".5", 0.5},  {"5.", 5},      {"4.5x", 4.5},
      {"1e2", 100}, {"1E+2", 100}, {"1D2", 100}, {"3e", 3},      {"3e+", 3},
      {"1:105", 1}, {"\t5", 0},    {"- 5", 0},   {".", 0},
  };
  for (const Case& c : kCases) EXPECT_DOUBLE_EQ(number_from_text(c.text), c.value) << c.text;
}

TEST(NumberTest, SixteenBitRoundsHalfToEvenAndOverflows) {
  EXPECT_EQ(to_int16(2.5), 2);
  EXPECT_EQ(to_int16(3.5), 4);
  EXPECT_EQ(to_int16(-2.5), -2);
  EXPECT_EQ(to_int16(32767), 32767);
  EXPECT_EQ(to_int16(-32768), -32768);
  EXPECT_EQ(to_int16(32767.4), 32767);
  for (double v : {32768.0, 32767.5, -32768.6, 1e9}) {
    try {
      to_int16(v);
      ADD_FAILURE() << v;
    } catch (const GeneralError& e) {
      EXPECT_EQ(e.code, 6);
    }
  }
}

}  // namespace
}  // namespace vale
