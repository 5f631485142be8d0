#include "nodelist/phone_set.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vale {
namespace {

TEST(PhoneSetTest, KeepsEachNumberOnceExactly) {
  PhoneSet set;
  struct Case {
    std::string number;
    bool added;
  };
  const Case kCases[] = {
      {"503-555-1212", true},
      {"503-555-1212", false},
      {"503-555-121", true},
      {"", true},
      {"", false},
      {"5035551212", true},
      {"-Unpublished", true},
      {"-Unpublished", false},
      {std::string("a\0b", 3), true},
      {std::string("a\0c", 3), true},
      {"a", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(set.insert(c.number), c.added) << "[" << c.number << "]";
  EXPECT_EQ(set.size(), 8u);
}

TEST(PhoneSetTest, AgreesWithAStandardSetThroughGrowth) {
  PhoneSet set;
  std::set<std::string> reference;
  unsigned x = 1;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    // Numbers from a small range, so many repeat, of every length up to 12.
    std::string number = std::to_string((x >> 8) % 150000);
    number = number.substr(0, 1 + (x >> 3) % 12);
    EXPECT_EQ(set.insert(number), reference.insert(number).second) << number;
  }
  EXPECT_EQ(set.size(), reference.size());
}

}  // namespace
}  // namespace vale
