// The set that holds a hash part and a number for each member and recalls a member's text by its
// number: exact, whatever the hash parts.
#include "common/recall_set.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace vale {
namespace {

std::string host(int i) { return "board" + std::to_string(i) + ".example.net:23"; }

TEST(RecallSetTest, ExactByTheTextsItRecalls) {
  std::vector<std::string> texts;
  int recalls = 0;
  auto recall = [&](std::uint32_t n) {
    ++recalls;
    return texts.at(n);
  };
  // Grown from its first few slots to many thousands.
  RecallSet set;
  const int kCount = 20000;
  for (int i = 0; i < kCount; ++i) {
    texts.push_back(host(i));
    EXPECT_TRUE(set.insert(host(i), static_cast<std::uint32_t>(i), recall)) << i;
  }
  EXPECT_EQ(set.size(), static_cast<std::size_t>(kCount));
  // Distinct texts seldom share a hash part, so a member's text is seldom recalled.
  EXPECT_LT(recalls, 10);
  recalls = 0;
  for (int i = kCount - 1; i >= 0; i -= 7) {
    EXPECT_FALSE(set.insert(host(i), 0, recall)) << i;
  }
  EXPECT_GE(recalls, (kCount + 6) / 7);
  EXPECT_TRUE(set.insert("BOARD1.example.net:23", kCount, recall));
  EXPECT_TRUE(set.insert("board1.example.net:2323", kCount + 1, recall));
  EXPECT_TRUE(set.insert("", kCount + 2, [](std::uint32_t) { return std::string("x"); }));
  EXPECT_EQ(set.size(), static_cast<std::size_t>(kCount + 3));
}

TEST(RecallSetTest, AMatchingHashPartIsNoMember) {
  // A recall that never gives the text back: the hash part alone never makes a text a member.
  RecallSet set(4);
  auto other = [](std::uint32_t) { return std::string("something else"); };
  EXPECT_TRUE(set.insert("one", 1, other));
  EXPECT_TRUE(set.insert("one", 2, other));
  EXPECT_TRUE(set.insert("one", 3, other));
  EXPECT_EQ(set.size(), 3u);
}

TEST(RecallSetTest, SizedAtOnceForItsMostMembers) {
  std::vector<std::string> texts;
  auto recall = [&](std::uint32_t n) { return texts.at(n); };
  RecallSet set(1000);
  for (int i = 0; i < 1000; ++i) {
    texts.push_back(std::to_string(i * 7919));
    EXPECT_TRUE(set.insert(texts.back(), static_cast<std::uint32_t>(i), recall));
  }
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(set.insert(texts[i], 0, recall));
  EXPECT_THROW(RecallSet(std::size_t{RecallSet::kHighestNumber} + 1), std::bad_alloc);
}

}  // namespace
}  // namespace vale
