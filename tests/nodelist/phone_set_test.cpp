#include "nodelist/phone_set.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vale {
namespace {

TEST(PhoneSetTest, KeepsEachNumberOnceExactly) {
  PhoneSet set(100);
  struct Case {
    std::string number;
    bool added;
  };
  const Case kCases[] = {
      {"503-555-1212", true},
      {"503-555-1212", false},
      {"503-555-121", true},
      {"503-555-1213", true},
      {"", true},
      {"", false},
      {"0", true},
      {"00", true},
      {"0", false},
      {" ", true},
      {"5035551212", true},
      {"+1 (503)555-", true},
      {"+1 (503)555-", false},
      {"-Unpublished", true},
      {"-Unpublished", false},
      {"503-555-12120", true},  // longer than a packed number
      {"503-555-1212", false},
      {std::string("a\0b", 3), true},
      {std::string("a\0c", 3), true},
      {std::string("1\0", 2), true},
      {"1", true},
      {"a", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(set.insert(c.number), c.added) << "[" << c.number << "]";
  EXPECT_EQ(set.size(), 16u);
}

TEST(PhoneSetTest, AgreesWithAStandardSetFilledToTheSizeItWasMadeFor) {
  // Numbers from a small range, so many repeat, of every length up to 14, some with a letter.
  std::vector<std::string> numbers;
  unsigned x = 1;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    std::string number = std::to_string((x >> 8) % 150000) + "-" + std::to_string(x % 97);
    number = number.substr(0, 1 + (x >> 3) % 14);
    if ((x >> 12) % 50 == 0) number[number.size() / 2] = 'x';
    numbers.push_back(number);
  }
  const std::set<std::string> distinct(numbers.begin(), numbers.end());
  PhoneSet set(distinct.size());
  std::set<std::string> reference;
  for (const std::string& number : numbers) {
    EXPECT_EQ(set.insert(number), reference.insert(number).second) << number;
  }
  EXPECT_EQ(set.size(), distinct.size());
}

TEST(PhoneSetTest, MadeForOneNumberOrNone) {
  PhoneSet none(0);
  EXPECT_TRUE(none.insert("-Unpublished"));
  PhoneSet one(1);
  EXPECT_TRUE(one.insert("503-555-1212"));
  EXPECT_FALSE(one.insert("503-555-1212"));
  EXPECT_EQ(one.size(), 1u);
}

}  // namespace
}  // namespace vale
