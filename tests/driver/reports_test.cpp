#include "driver/reports.hpp"

#include <gtest/gtest.h>

#include "driver/command_line.hpp"

namespace vale {
namespace {

TEST(ConsoleNumberTest, WholeAndSingleNumbers) {
  EXPECT_EQ(console_number(5L), " 5 ");
  EXPECT_EQ(console_number(-3L), "-3 ");
  EXPECT_EQ(console_number(0L), " 0 ");
  struct Case {
    float value;
    const char* text;
  };
  const Case kCases[] = {
      {12.5f, " 12.5 "},
      {15.0f, " 15 "},
      {0.0f, " 0 "},
      {0.05f, " 0.05 "},
      {12.359375f, " 12.35938 "},
      {86399.99f, " 86399.99 "},
      {0.0000123f, " 0.0000123 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 12345678 "},
      {0.0000001f, " 0.0000001 "},
      {-2.5f, "-2.5 "},
  };
  for (const Case& c : kCases) EXPECT_EQ(console_number(c.value), c.text) << c.value;
}

TEST(CommandLineTest, TailBecomesTheControlFileName) {
  struct Case {
    std::vector<const char*> argv;
    const char* name;
  };
  const Case kCases[] = {
      {{"valewriter"}, "VALE.CTL"},
      {{"valewriter", "  my.ctl "}, "MY.CTL"},
      {{"valewriter", "two", "words"}, "TWO WORDS"},
      {{"valewriter", "/?"}, "/?"},
      {{"valewriter", "-h"}, "-H"},
      {{"valewriter", "c:\\bbs\\Vale.Ctl"}, "C:\\BBS\\VALE.CTL"},
  };
  for (const Case& c : kCases) {
    std::string tail = command_tail_from_args(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(take_command_line(tail), c.name) << tail;
  }
}

}  // namespace
}  // namespace vale
