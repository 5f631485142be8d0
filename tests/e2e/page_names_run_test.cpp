// The names a paged run writes are checked against each other before anything is replaced: two
// pages under one file, or a page and the dialing directory, are refused; the pages of an earlier
// run beyond the last are found in a directory named with "/" as with "\", and a dialing
// directory named like one of them is this run's, not a page to remove.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;

std::string boards(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    list += "Board " + std::to_string(i) + ",555-" + std::to_string(1000 + i) + ",1:1/" +
            std::to_string(i) + ",9600,V32B\r\n";
  }
  return list;
}

class PageNamesRunTest : public testing::RunFixture {
 protected:
  // Every file below the directory and its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) {
        found[entry.path().lexically_relative(dir.path()).string()] =
            testing::read_file(entry.path().string());
      }
    }
    return found;
  }
};

TEST_F(PageNamesRunTest, TwoPagesUnderOneNameAreRefusedBeforeAnythingIsReplaced) {
  struct Case {
    const char* names;
    const char* refused;
  };
  const Case kCases[] = {
      // Plain page 11 of A#.TXT is ANSI page 1 of A1#.TXT.
      {"ASCIIOUTPUT A#.TXT\r\nANSIOUTPUT A1#.TXT\r\n", "A11.TXT"},
      // ... whatever the letters: plain page 1 of a1#.txt is ANSI page 11 of A#.TXT.
      {"ASCIIOUTPUT a1#.txt\r\nANSIOUTPUT A#.TXT\r\n", "A11.TXT"},
      // A dialing directory under the name of a page.
      {"ASCIIOUTPUT B#.ASC\r\nANSIOUTPUT B#.ANS\r\nLAYOUT INTERNET\r\nSYNCTERMOUTPUT B13.ASC\r\n",
       "B13.ASC"},
  };
  for (const Case& c : kCases) {
    dir.write("LIST.TXT", boards(14));
    dir.write("A12.TXT", "an earlier page\r\n");
    dir.write("B13.ASC", "an earlier page\r\n");
    write_control("NODELIST VALE LIST.TXT\r\nPAGEROWS 1\r\n" + std::string(c.names));
    std::map<std::string, std::string> before = snapshot();
    before.erase("VALEWORK.001");
    EXPECT_EQ(run(), 2) << c.names;
    EXPECT_EQ(rows_of(console()).back(), "Could not open file " + std::string(c.refused))
        << c.names << console();
    std::map<std::string, std::string> after = snapshot();
    after.erase("VALEWORK.001");  // kept after a report, as always
    for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << c.names << name;
    for (const auto& [name, bytes] : after) EXPECT_EQ(before.count(name), 1u) << c.names << name;
  }
  // One pattern for both files is one file a page, the ANSI one.
  write_control("NODELIST VALE LIST.TXT\r\nPAGEROWS 1\r\nASCIIOUTPUT C#.X\r\nANSIOUTPUT C#.X\r\n");
  EXPECT_EQ(run(), 0) << console();
  EXPECT_NE(file_bytes("C14.X").find("\x1b["), std::string::npos);
}

TEST_F(PageNamesRunTest, EarlierPagesGoFromADirectoryNamedWithEitherSeparator) {
  for (const char* separator : {"/", "\\"}) {
    const std::string names = std::string("ASCIIOUTPUT PAGES") + separator + "GB#.ASC\r\n" +
                              "ANSIOUTPUT PAGES" + separator + "GB#.ANS\r\n";
    dir.write("LIST.TXT", boards(2));
    dir.write("PAGES/GB3.ASC", "an earlier page 3\r\n");
    dir.write("PAGES/GB3.ANS", "an earlier page 3\r\n");
    dir.write("PAGES/GB9.ANS", "an earlier page 9\r\n");
    dir.write("GB4.ANS", "not in the pages' directory\r\n");
    write_control("NODELIST VALE LIST.TXT\r\nPAGEROWS 1\r\n" + names);
    EXPECT_EQ(run(), 0) << console();
    EXPECT_FALSE(dir.exists("PAGES/GB3.ASC")) << separator;
    EXPECT_FALSE(dir.exists("PAGES/GB3.ANS")) << separator;
    EXPECT_FALSE(dir.exists("PAGES/GB9.ANS")) << separator;
    EXPECT_TRUE(dir.exists("PAGES/GB2.ANS")) << separator;
    EXPECT_TRUE(dir.exists("GB4.ANS")) << separator;
    EXPECT_NE(console().find("Removed 2 pages of an earlier run."), std::string::npos)
        << separator << console();
  }
}

TEST_F(PageNamesRunTest, ADialingDirectoryNamedLikeAnEarlierPageIsKept) {
  dir.write("LIST.TXT",
            "Board 1,555-1001,1:1/1,9600,V32B,ITN:bbs.example.org\r\n"
            "Board 2,555-1002,1:1/2,9600,V32B,ITN:bbs2.example.org\r\n");
  dir.write("GB3.ANS", "an earlier page 3\r\n");
  dir.write("GB4.ANS", "an earlier page 4\r\n");
  write_control(
      "NODELIST VALE LIST.TXT\r\nPAGEROWS 1\r\nLAYOUT INTERNET\r\nASCIIOUTPUT GB#.ASC\r\n"
      "ANSIOUTPUT GB#.ANS\r\nSYNCTERMOUTPUT GB3.ANS\r\n");
  EXPECT_EQ(run(), 0) << console();
  ASSERT_TRUE(dir.exists("GB3.ANS"));
  EXPECT_EQ(file_bytes("GB3.ANS").find("[Board 1]"), 0u) << file_bytes("GB3.ANS");
  EXPECT_FALSE(dir.exists("GB4.ANS"));
  EXPECT_NE(console().find("Removed 1 page of an earlier run."), std::string::npos) << console();
}

}  // namespace
}  // namespace vale
