// End-to-end runs of the built program in scratch directories.
#include <gtest/gtest.h>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

TEST(BinaryTest, CommentOnlyControlFile) {
  ScratchDir dir;
  dir.write("VALE.CTL", "; nothing but a comment\r\n");
  auto r = run_binary(dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "escape sequences in piped output";
  std::vector<std::string> rows = rows_of(r.output);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], "ValeWriter Version V2.10 - written by the ValeWriter authors");
  EXPECT_EQ(rows[rows.size() - 2].rfind("Compilation complete at ", 0), 0u);
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
}

TEST(BinaryTest, MissingControlFileExitsTwo) {
  ScratchDir dir;
  auto r = run_binary(dir.path(), {"missing.ctl"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(rows_of(r.output).back(), "Could not open file MISSING.CTL");
  EXPECT_TRUE(dir.names().empty());
}

TEST(BinaryTest, HelpAndVersionExitZeroAndTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string first_row;
  };
  const Case kCases[] = {
      {{"--help"}, "Usage: valewriter [control-file]"},
      {{"-h"}, "Usage: valewriter [control-file]"},
      {{"/?"}, "Usage: valewriter [control-file]"},
      {{"--version"}, "ValeWriter Version V2.10 - written by the ValeWriter authors"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("VALEWORK.002", "left alone");
    auto r = run_binary(dir.path(), c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    std::vector<std::string> rows = rows_of(r.output);
    ASSERT_FALSE(rows.empty()) << c.args[0];
    EXPECT_EQ(rows.front(), c.first_row) << c.args[0];
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.args[0];
    EXPECT_EQ(dir.names(), std::vector<std::string>{"VALEWORK.002"}) << c.args[0];
  }
}

TEST(BinaryTest, AControlFileNamedLikeAnOptionIsReachedThroughItsDirectory) {
  ScratchDir dir;
  dir.write("--help", "BOXTYPE 9\r\n");
  auto r = run_binary(dir.path(), {"./--help"});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(rows_of(r.output).back(), "(line 1 of ./--HELP)");
}

}  // namespace
}  // namespace vale
