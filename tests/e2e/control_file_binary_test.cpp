// End-to-end runs of the built program on control files: the shipped example and a faulty one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;

namespace fs = std::filesystem;

// Runs the built program in scratch directories and judges it by exit status, console text and the
// files left behind. A run on a copy of the examples directory must end with 0, both screens and
// no work file; one with a bad statement must end with 1 and no screen.
TEST(ControlFileBinaryTest, TheShippedExampleIsAcceptedWhateverTheDate) {
  ScratchDir dir;
  fs::copy(std::string(VALEWRITER_SOURCE_DIR) + "/examples", dir.path(),
           fs::copy_options::recursive);
  auto r = run_binary(dir.path(), {"VALE.CTL"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Error in VALE Control File"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Could NOT find"), std::string::npos) << r.output;
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
  EXPECT_TRUE(dir.exists("GOODBYE.ANS"));
  EXPECT_FALSE(dir.exists("VALEWORK.001"));
}

TEST(ControlFileBinaryTest, AFaultyStatementExitsOneAndWritesNoScreen) {
  ScratchDir dir;
  dir.write("VALE.CTL", "BBSNAME Mine\r\nNODELIST VALE nowhere.txt\r\nBOXTYPE 9\r\n");
  auto r = run_binary(dir.path());
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> rows = rows_of(r.output);
  ASSERT_EQ(rows.size(), 11u) << r.output;
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 4, rows.end()),
            (std::vector<std::string>{
                "Could NOT find NOWHERE.TXT", "", "", "Error in VALE Control File", "\a",
                "I can't find a nodelist named NOWHERE.TXT", "(line 2 of VALE.CTL)"}));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"VALE.CTL", "VALEWORK.001"}));
}

}  // namespace
}  // namespace vale
