#include "nodelist/nodelist_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vale {
namespace {

TEST(NodelistCheckTest, StatedCheckValue) {
  struct Case {
    const char* line;
    std::optional<std::uint32_t> stated;
  };
  const Case kCases[] = {
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", 22374},
      {";A tqwnet Nodelist for Friday, July 17, 2026 -- Day number 198 : 07825", 7825},
      {";A list :0", 0},
      {";A list:   65535   ", 65535},
      {";A list : 99999", 99999},  // stated, but no CRC-16 can match it
      {";A:1", 1},
      {";A list 22374", std::nullopt},        // no colon
      {";A list :", std::nullopt},            // no number
      {";A list :  ", std::nullopt},          // no number, only blanks
      {";A list : 123456", std::nullopt},     // six digits
      {";A list : 22374 x", std::nullopt},    // the number does not end the line
      {";A list : -2237", std::nullopt},      // a sign is no digit
      {";A list : 2237\t", std::nullopt},     // a tab is no blank
      {";A list : 22 374", std::nullopt},     // one number only
      {"; A list : 22374", std::nullopt},     // ";A" starts the line
      {";a list : 22374", std::nullopt},      // in capitals
      {";S list : 22374", std::nullopt},      // another comment
      {"Zone,1,Zone : 22374", std::nullopt},  // not a comment
      {"", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(stated_check_value(c.line), c.stated) << c.line;
}

// A transfer pads a file with end-of-file bytes (26) to a whole block: every one at the very end is
// left out, and those that another byte follows count, wherever the pieces are cut.
TEST(NodelistCheckTest, EveryFinalEndOfFileByteIsLeftOut) {
  const std::string eof = "\x1a";
  // The CRC-16 of "1234", two end-of-file bytes and "56789", worked out apart from the program.
  const std::uint32_t inner_run = 0xD3E1;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::uint32_t stated;
    bool matches;
  };
  const Case kCases[] = {
      {"Nothing taken", {}, 0, true},
      {"Plain bytes", {"1234", "56789"}, 0x31C3, true},
      {"End-of-file byte last", {"123456789\x1a"}, 0x31C3, true},
      {"End-of-file byte alone in the last piece", {"123456789", eof, ""}, 0x31C3, true},
      {"Two end-of-file bytes", {"123456789\x1a", eof}, 0x31C3, true},
      {"A padded block of them", {"123456789" + std::string(127, '\x1a')}, 0x31C3, true},
      {"Padding over many pieces", {"1234", "56789\x1a\x1a", eof, "", eof + eof}, 0x31C3, true},
      {"End-of-file byte inside", {"1234\x1a", "56789"}, 0x31C3, false},
      {"A run inside counts", {"1234\x1a", "\x1a", "56789\x1a"}, inner_run, true},
      {"A run inside counts in one piece",
       {"1234\x1a\x1a"
        "56789"},
       inner_run,
       true},
      {"A run inside cannot be left out", {"1234\x1a", "\x1a", "56789"}, 0x31C3, false},
      {"Only the end-of-file byte", {eof}, 0, true},
      {"Only end-of-file bytes", {eof + eof, eof}, 0, true},
      {"One byte changed", {"123456788"}, 0x31C3, false},
      {"Cut short", {"12345678"}, 0x31C3, false},
      {"Value beyond 16 bits", {"123456789"}, 0x31C3 + 0x10000, false},
  };
  for (const Case& c : kCases) {
    NodelistCheck check(c.stated);
    for (const std::string& piece : c.pieces) check.take(piece);
    EXPECT_EQ(check.matches(), c.matches) << c.name;
  }
}

}  // namespace
}  // namespace vale
