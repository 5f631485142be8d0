// Runs the program in a real terminal (tmux, 80 columns) the way an operator sees it. Skipped where
// tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;
using testing::ScratchDir;

std::string shell(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// A tmux server of the test's own, with one 80-column pane running a command.
class TerminalSession {
 public:
  TerminalSession(const std::string& dir, const std::string& command)
      : socket_("valewriter-test-" + std::to_string(::getpid())) {
    shell(tmux() + " new-session -d -x 80 -y 40 -s run \"cd '" + dir + "' && " + command +
          "; echo EXIT=\\$?; sleep 60\"");
  }
  ~TerminalSession() { shell(tmux() + " kill-server 2>/dev/null"); }

  // Waits until the pane shows `text` (at most 20 s) and returns the pane, with escapes if asked.
  std::string wait_for(const std::string& text, bool escapes = false) {
    std::string pane;
    for (int i = 0; i < 200; ++i) {
      pane = shell(tmux() + " capture-pane -p " + (escapes ? "-e " : "") + "-t run");
      if (pane.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return pane;
  }

 private:
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string socket_;
};

int rows_containing(const std::vector<std::string>& rows, const std::string& text) {
  int n = 0;
  for (const std::string& r : rows) n += r.find(text) != std::string::npos;
  return n;
}

std::size_t row_of(const std::vector<std::string>& rows, const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(text) != std::string::npos) return i;
  }
  return rows.size();
}

TEST(TerminalTest, GaugeIsRedrawnInPlaceAndColourIsReset) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::string control;
  for (int i = 0; i < 500; ++i) control += "; comment line " + std::to_string(i) + "\r\n";
  dir.write("VALE.CTL", control);
  TerminalSession session(dir.path(), VALEWRITER_BINARY);
  std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << session.wait_for("EXIT=");
  EXPECT_EQ(rows_containing(rows, "Reading Control File"), 1);
  std::size_t gauge = row_of(rows, "Reading Control File");
  EXPECT_EQ(rows[gauge].find("\u2560\u2550"), 28u);  // the bar starts in column 29
  EXPECT_GT(row_of(rows, "There must be at least one node"), gauge);
  EXPECT_GT(row_of(rows, "Compilation complete at "), row_of(rows, "Formatting..."));
  // The line after the run is printed without the banner's bright white: the colour was reset.
  std::string coloured = session.wait_for("EXIT=", true);
  std::size_t exit_at = coloured.find("EXIT=0");
  std::size_t reset_at = coloured.rfind("\x1b[", exit_at);
  ASSERT_NE(reset_at, std::string::npos);
  std::string last_sgr = coloured.substr(reset_at, exit_at - reset_at);
  EXPECT_TRUE(last_sgr.find("[0m") != std::string::npos ||
              last_sgr.find("[39m") != std::string::npos ||
              last_sgr.find("[49m") != std::string::npos)
      << last_sgr;
}

TEST(TerminalTest, EveryGaugeOfAWholeRunStaysOnItsOwnRow) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::string own, ftsc = "Host,106,Net_106,City,Sysop,1-555-0106,9600,HST\r\n";
  for (int i = 1; i <= 3000; ++i) {
    own += "Board " + std::to_string(i) + ",555-" + std::to_string(10000 + i) + ",1:1/" +
           std::to_string(i) + ",9600,V32B\r\n";
    ftsc += "," + std::to_string(i) + ",Node_" + std::to_string(i) + ",City,Sysop,1-555-" +
            std::to_string(20000 + i) + ",2400,MNP\r\n";
  }
  dir.write("LIST.TXT", own);
  dir.write("NODELIST.001", ftsc);
  dir.write("VALE.CTL",
            "NODELIST VALE LIST.TXT\r\nNODELIST FTSC NODELIST.001 106 1:106\r\nNODUPE\r\n"
            "EXCLUDE 1:1/5\r\n");
  TerminalSession session(dir.path(), VALEWRITER_BINARY);
  std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << session.wait_for("EXIT=");
  const std::vector<std::string> in_order = {"Reading Control File",
                                             "Compiling LIST.TXT",
                                             "Compiling NODELIST.001/2",
                                             "Filtering out excluded nodes...",
                                             "Filtering out duplicate telephone numbers...",
                                             "Formatting...",
                                             "Writing Output Files",
                                             "Compilation complete at "};
  std::size_t previous = 0;
  for (const std::string& text : in_order) {
    EXPECT_EQ(rows_containing(rows, text), 1) << text;
    std::size_t at = row_of(rows, text);
    EXPECT_GT(at, previous) << text;
    previous = at;
  }
  // Each gauge ended full, on the one row it was redrawn on.
  for (const char* label : {"Compiling LIST.TXT", "Writing Output Files"}) {
    const std::string& row = rows[row_of(rows, label)];
    std::string full_bar;
    for (int i = 0; i < 50; ++i) full_bar += "\u2550";
    EXPECT_NE(row.find(full_bar), std::string::npos) << label;
  }
}

TEST(TerminalTest, ReportStartsBelowTheGauge) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  dir.write("VALE.CTL", ";\r\n;" + std::string(40000, 'x') + "\r\n");
  TerminalSession session(dir.path(), VALEWRITER_BINARY);
  std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_EQ(rows_containing(rows, "EXIT=2"), 1);
  std::size_t gauge = row_of(rows, "Reading Control File");
  ASSERT_LT(gauge, rows.size());
  // The first line end of the report only leaves the gauge's row; the second leaves a row empty.
  EXPECT_EQ(rows[gauge + 1], "");
  EXPECT_EQ(rows[gauge + 2], "ERROR!");
  EXPECT_EQ(rows[gauge + 3],
            "Got Error Code 5  at line 0  on device");  // tmux drops the last blank
}

}  // namespace
}  // namespace vale
