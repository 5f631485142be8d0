/*
 * Compares whole progress rows with rows built by expected_row, which puts a label of 28
 * characters, the left edge, the bar and the right edge into 80 columns.
 */
#include "common/progress.hpp"

#include <gtest/gtest.h>

namespace vale {
namespace {

const char kLeft = static_cast<char>(204);
const char kBar = static_cast<char>(205);
const char kRight = static_cast<char>(185);

// A full bar gives 28 + 1 + 50 = 79 characters, so resize only pads and never cuts for bars up to
// 50.
std::string expected_row(const std::string& label28, std::size_t bar) {
  std::string row = label28 + kLeft + std::string(bar, kBar);
  row.resize(79, ' ');
  return row + kRight;
}

TEST(ProgressRowTest, LayoutAndBarLength) {
  struct Case {
    const char* name;
    std::string label;
    std::int64_t total, done;
    std::string label28;
    std::size_t bar;
  };
  const std::string pad20(8, ' ');
  // The bar is cut, not rounded: 2 of 3 is 33.3 and gives 33. For 58 of 100 the row must show 28,
  // although exact integer arithmetic gives 58 * 50 / 100 = 29.
  const Case kCases[] = {
      {"Nothing done", "Reading Control File", 100, 0, "Reading Control File" + pad20, 0},
      {"All done", "Reading Control File", 100, 100, "Reading Control File" + pad20, 50},
      {"Half", "X", 10, 5, "X" + std::string(27, ' '), 25},
      {"58 of 100 is 28", "X", 100, 58, "X" + std::string(27, ' '), 28},
      {"Label of 28", std::string(28, 'L'), 3, 1, std::string(28, 'L'), 16},
      {"Longer label is cut", std::string(30, 'M') + "end", 3, 2, std::string(28, 'M'), 33},
      {"Done beyond total is capped", "X", 10, 12, "X" + std::string(27, ' '), 50},
      {"Total of zero draws a full bar", "X", 0, 2, "X" + std::string(27, ' '), 50},
      {"Final FTSC call", "Compiling NODELIST.122/3", 1, 1, "Compiling NODELIST.122/3    ", 50},
  };
  for (const Case& c : kCases) {
    std::string row = progress_row(c.label, c.total, c.done);
    EXPECT_EQ(row.size(), 80u) << c.name;
    EXPECT_EQ(row, expected_row(c.label28, c.bar)) << c.name;
  }
}

}  // namespace
}  // namespace vale
