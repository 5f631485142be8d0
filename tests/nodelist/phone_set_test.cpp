#include "nodelist/phone_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vale {
namespace {

TEST(PhoneSetTest, KeepsEachNumberOnceExactly) {
  PhoneSet set(100);
  struct Case {
    std::string number;
    bool added;
  };
  // The order matters, as `added` depends on the cases before. Numbers that differ by length, a
  // blank, a NUL or punctuation are different: "1" and "1" with a NUL behind it both go in, so
  // padding must not make them equal. The empty number is a member like the others.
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
  // Counts the cases marked true; the six repeats add nothing.
  EXPECT_EQ(set.size(), 16u);
}

TEST(PhoneSetTest, AgreesWithAStandardSetFilledToTheSizeItWasMadeFor) {
  // Numbers from a small range, so many repeat, of every length up to 14, some with a letter.
  std::vector<std::string> numbers;
  unsigned x = 1;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps by definition, so each run of the test gets the same numbers.
    x = x * 1103515245u + 12345u;
    std::string number = std::to_string((x >> 8) % 150000) + "-" + std::to_string(x % 97);
    // Keeps at least one character, so the index size / 2 in the next line is valid.
    number = number.substr(0, 1 + (x >> 3) % 14);
    if ((x >> 12) % 50 == 0) number[number.size() / 2] = 'x';
    numbers.push_back(number);
  }
  const std::set<std::string> distinct(numbers.begin(), numbers.end());
  // Room for the distinct numbers alone: repeats must not use any of it up, and the last new
  // number still has to fit.
  PhoneSet set(distinct.size());
  std::set<std::string> reference;
  for (const std::string& number : numbers) {
    EXPECT_EQ(set.insert(number), reference.insert(number).second) << number;
  }
  EXPECT_EQ(set.size(), distinct.size());
}

TEST(PhoneSetTest, AGroupAnswersAsSingleInsertsWould) {
  // Groups of every size up to the largest, with numbers repeated inside a group and across
  // groups, numbers too long to pack and the empty number.
  std::vector<std::string> numbers;
  for (int i = 0; i < 400; ++i) {
    // For example 5 * 5 % 37 and 32 * 32 % 37 are both 25.
    std::string number = "555-" + std::to_string(i * i % 37);  // i and 37 - i alike
    if (i % 11 == 0) number = "503-555-1212-" + std::to_string(i % 3);
    if (i % 17 == 0) number.clear();
    numbers.push_back(number);
  }
  PhoneSet grouped(numbers.size());
  std::set<std::string> reference;
  std::size_t next = 0;
  // Sizes run from 0 to kMaxGroup and start over. A group of 0 moves `next` nowhere, but the size
  // after it does, so the loop ends.
  for (std::size_t size = 0; next < numbers.size(); size = (size + 1) % (PhoneSet::kMaxGroup + 1)) {
    const std::size_t count = std::min(size, numbers.size() - next);
    // The views point into `numbers`, which must stay unchanged while the group is in use.
    std::vector<std::string_view> group(numbers.begin() + next, numbers.begin() + next + count);
    bool added[PhoneSet::kMaxGroup] = {};
    grouped.insert_group(group, added);
    for (std::size_t i = 0; i < count; ++i) {
      // The reference takes the numbers in group order, so of two equal ones in a group the first
      // must be reported as added and the second not.
      EXPECT_EQ(added[i], reference.insert(numbers[next + i]).second) << numbers[next + i];
    }
    next += count;
  }
  EXPECT_EQ(grouped.size(), reference.size());
}

// Pairs of numbers that differ in one character, or in a last character that a packing could
// lose: a set that takes the two for one number drops a board as a duplicate of another.
TEST(PhoneSetTest, NumbersThatPackCloseToEachOtherAreTwo) {
  struct Case {
    const char* first;
    const char* second;
  };
  const Case kCases[] = {
      {"503-555-121", "503-555-1217"},   // the 12th character against the mark of a used slot
      {"503-555-121", "503-555-1210"},   // the 12th character of the lowest code
      {"503-555-1212", "503-555-121 "},  // a trailing blank
      {"503(555-1212", "503-555-1212"},  // "(" against "-"
      {"503)555-1212", "503-555-1212"},  // ")" against "-"
      {"503(555-1212", "503)555-1212"},
      {"+1 503", "++1503"},  // "+" against " "
      {"(", "-"},
      {")", "-"},
      {"(", ")"},
      {" ", "+"},
      {"", "0"},
      {"0", "00"},
      {"1", "10"},
      {"000000000000", "00000000000"},
      {"999999999999", "99999999999"},
  };
  for (const Case& c : kCases) {
    PhoneSet set(2);
    EXPECT_TRUE(set.insert(c.first)) << c.first;
    EXPECT_TRUE(set.insert(c.second)) << c.second << " taken for " << c.first;
    EXPECT_FALSE(set.insert(c.first)) << c.first;
    EXPECT_FALSE(set.insert(c.second)) << c.second;
    EXPECT_EQ(set.size(), 2u) << c.first << " / " << c.second;
  }
}

// Every character a telephone number holds, at every place up to the 12th, is a number of its
// own: numbers of nines with one other character behind them.
TEST(PhoneSetTest, EveryCharacterAtEveryPlaceIsItsOwn) {
  const std::string kCharacters = "0123456789-() +";
  std::vector<std::string> numbers;
  for (std::size_t place = 0; place < 12; ++place) {
    for (char c : kCharacters) numbers.push_back(std::string(place, '9') + c);
  }
  PhoneSet set(numbers.size());
  std::set<std::string> reference;
  for (const std::string& number : numbers) {
    EXPECT_EQ(set.insert(number), reference.insert(number).second) << "[" << number << "]";
  }
  for (const std::string& number : numbers) EXPECT_FALSE(set.insert(number)) << number;
  EXPECT_EQ(set.size(), reference.size());
}

// Tables of every small size, filled to the most numbers each was made for: searches that begin
// at the last slot go on at the first, never past the table. (The sanitizer build reports a
// look past it.)
TEST(PhoneSetTest, FullSmallTablesWrapAroundTheirEnd) {
  for (std::size_t most = 1; most <= 200; ++most) {
    PhoneSet set(most);
    for (std::size_t i = 0; i < most; ++i) {
      EXPECT_TRUE(set.insert("555-" + std::to_string(i))) << most << " " << i;
    }
    for (std::size_t i = 0; i < most; ++i) {
      EXPECT_FALSE(set.insert("555-" + std::to_string(i))) << most << " " << i;
    }
    EXPECT_EQ(set.size(), most);
  }
}

TEST(PhoneSetTest, MadeForOneNumberOrNone) {
  // Made for none, the set must still take a number.
  PhoneSet none(0);
  EXPECT_TRUE(none.insert("-Unpublished"));
  PhoneSet one(1);
  EXPECT_TRUE(one.insert("503-555-1212"));
  EXPECT_FALSE(one.insert("503-555-1212"));
  EXPECT_EQ(one.size(), 1u);
}

}  // namespace
}  // namespace vale
