// Runs the program in a real terminal (tmux, 80 columns unless a test asks for fewer) the way an
// operator sees it. Skipped where tmux is not installed.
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

// A tmux server of the test's own, with one pane of `columns` columns running a command. When
// the command has ended and the shell has printed its status, the pane signals the channel
// "ended", so a test waits for the end itself and not for a guess of how long a run takes on a
// loaded machine. The server and everything in it end with the session, whatever happens: a
// program that hangs and ignores the hangup is killed with its pane, and a second window watches
// the test process, so that a test ended by ctest's timeout or a crash leaves nothing running.
class TerminalSession {
 public:
  TerminalSession(const std::string& dir, const std::string& command, int columns = 80)
      : socket_(next_socket()) {
    shell(tmux() + " new-session -d -x " + std::to_string(columns) + " -y 40 -s run \"cd '" + dir +
          "' && " + command + "; echo EXIT=\\$?; " + tmux() + " wait-for -S ended; sleep 300\"");
    shell(tmux() + " new-window -d -t run: -n watch \"while kill -0 " + std::to_string(::getpid()) +
          " 2>/dev/null; do sleep 1; done; " + end_all(true) + "\"");
  }
  ~TerminalSession() { shell(end_all(false)); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Waits until the command has ended (at most 5 minutes: a run that hangs) and the pane shows
  // `text`, and returns the pane, with escapes if asked.
  std::string wait_for(const std::string& text, bool escapes = false) {
    if (!ended_) {
      shell("timeout 300 " + tmux() + " wait-for ended");
      ended_ = true;
    }
    // The server may draw the shell's last line a moment after the channel was signalled.
    std::string pane;
    for (int i = 0; i < 100; ++i) {
      pane = shell(tmux() + " capture-pane -p " + (escapes ? "-e " : "") + "-t run");
      if (pane.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pane;
  }

 private:
  // A server of its own for every session: a new one on the socket of one just killed may find
  // that server still going away.
  static std::string next_socket() {
    static int sessions = 0;
    return "valewriter-test-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
  }
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  // The shell command that kills the process group of the command's pane (the pane's shell leads
  // it) and then the server; `quoted` escapes it for a command inside double quotes.
  std::string end_all(bool quoted) const {
    const std::string dollar = quoted ? "\\$" : "$";
    return "for p in " + dollar + "(" + tmux() +
           " list-panes -t run:0 -F '#{pane_pid}'); do kill " + "-KILL -- -" + dollar +
           "p; done 2>/dev/null; " + tmux() + " kill-server 2>/dev/null";
  }
  std::string socket_;
  bool ended_ = false;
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

// A control file and two nodelists whose run shows every gauge and message of a whole run.
void write_whole_run(const ScratchDir& dir) {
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
}

std::string full_bar() {
  std::string bar;
  for (int i = 0; i < 50; ++i) bar += "\u2550";
  return bar;
}

TEST(TerminalTest, GaugeIsRedrawnInPlaceAndColourIsReset) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  std::string control;
  for (int i = 0; i < 500; ++i) control += "; comment line " + std::to_string(i) + "\r\n";
  dir.write("VALE.CTL", control + testing::kOneBoardStatement);
  testing::write_one_board(dir);
  TerminalSession session(dir.path(), VALEWRITER_BINARY);
  std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << session.wait_for("EXIT=");
  EXPECT_EQ(rows_containing(rows, "Reading Control File"), 1);
  std::size_t gauge = row_of(rows, "Reading Control File");
  EXPECT_EQ(rows[gauge].find("\u2560\u2550"), 28u);  // the bar starts in column 29
  EXPECT_GT(row_of(rows, "Compiling ONEBOARD.TXT"), gauge);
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
  write_whole_run(dir);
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

TEST(TerminalTest, OnANarrowTerminalEachGaugeStaysOnOneRowCutToItsWidth) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  write_whole_run(dir);
  TerminalSession session(dir.path(), VALEWRITER_BINARY, 40);
  std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << session.wait_for("EXIT=");
  // The first 40 columns of a full gauge: the label in 28, the left end and 11 bar characters.
  struct Case {
    const char* label;
    std::string row;
  };
  const std::string bar11 = full_bar().substr(0, 11 * 3);  // each ═ is 3 bytes of UTF-8
  const Case kCases[] = {
      {"Reading Control File", "Reading Control File        \u2560" + bar11},
      {"Compiling LIST.TXT", "Compiling LIST.TXT          \u2560" + bar11},
      {"Compiling NODELIST.001/2", "Compiling NODELIST.001/2    \u2560" + bar11},
      {"Writing Output Files", "Writing Output Files        \u2560" + bar11},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(rows_containing(rows, c.label), 1) << c.label << "\n" << session.wait_for("EXIT=");
    const std::size_t at = row_of(rows, c.label);
    if (at < rows.size()) {
      EXPECT_EQ(rows[at], c.row) << c.label;
    }
  }
  // Only the four gauges hold bar characters: none piled up on rows of their own.
  EXPECT_EQ(rows_containing(rows, "\u2550"), 4);
}

TEST(TerminalTest, DumbOrUnsetTermGetsThePlainTranscript) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    const char* environment;
  };
  const Case kCases[] = {{"TERM=dumb", "TERM=dumb"}, {"no TERM", "-u TERM"}};
  ScratchDir dir;
  write_whole_run(dir);
  const std::vector<std::string> transcript = rows_of(testing::run_binary(dir.path(), {}).output);
  for (const Case& c : kCases) {
    TerminalSession session(dir.path(),
                            std::string("env ") + c.environment + " " + VALEWRITER_BINARY);
    const std::string coloured = session.wait_for("EXIT=", true);
    // No colour was set: the pane shows no attribute anywhere before the shell's line.
    EXPECT_EQ(coloured.substr(0, coloured.find("EXIT=")).find("\x1b["), std::string::npos)
        << c.name;
    std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
    ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << c.name << "\n" << coloured;
    // Row for row what a log file gets, the time of the run aside.
    for (std::size_t i = 0; i < transcript.size() && i < rows.size(); ++i) {
      if (transcript[i].find("Running time") != std::string::npos) continue;
      if (transcript[i].find("Compilation complete") != std::string::npos) continue;
      EXPECT_EQ(rows[i], transcript[i].substr(0, transcript[i].find_last_not_of(' ') + 1))
          << c.name << " row " << i;
    }
    EXPECT_EQ(rows_containing(rows, full_bar()), 4) << c.name;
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
  EXPECT_EQ(rows[gauge + 3], "Got Error Code 5  at line 0  on device VALE.CTL");
}

// NO_COLOR set and not empty: the run on a terminal sets no colour, and shows the same screen.
TEST(TerminalTest, NoColorSetAndNotEmptyShowsNoColour) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* environment;
    bool coloured;
  };
  const Case kCases[] = {
      {"NO_COLOR=1", false}, {"NO_COLOR=no", false}, {"NO_COLOR=", true}, {"-u NO_COLOR", true}};
  ScratchDir dir;
  write_whole_run(dir);
  std::vector<std::string> first_rows;
  for (const Case& c : kCases) {
    TerminalSession session(dir.path(),
                            std::string("env ") + c.environment + " " + VALEWRITER_BINARY);
    const std::string pane = session.wait_for("EXIT=", true);
    const std::string run = pane.substr(0, pane.find("EXIT="));
    // The pane shows an attribute (the banner's bright white) only where colour was set.
    EXPECT_EQ(run.find("\x1b[") != std::string::npos, c.coloured) << c.environment << "\n" << run;
    std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
    ASSERT_EQ(rows_containing(rows, "EXIT=0"), 1) << c.environment << "\n" << pane;
    // The same rows either way, the time of the run aside; each gauge stayed on its own row.
    for (std::string& row : rows) {
      if (row.find("Compilation complete") != std::string::npos) row.clear();
      if (row.find("Running time") != std::string::npos) row.clear();
    }
    if (first_rows.empty()) first_rows = rows;
    EXPECT_EQ(rows, first_rows) << c.environment;
    EXPECT_EQ(rows_containing(rows, full_bar()), 4) << c.environment;
  }
}

// On a terminal too, a quiet run that goes well prints nothing, and one with a warning prints the
// warning on rows of its own, the shell's line below it.
TEST(TerminalTest, AQuietRunShowsOnlyItsWarning) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  write_whole_run(dir);
  {
    TerminalSession session(dir.path(), std::string(VALEWRITER_BINARY) + " -q");
    const std::string pane = session.wait_for("EXIT=", true);
    EXPECT_EQ(pane.rfind("EXIT=0", 0), 0u) << pane;  // the first thing in the pane
  }
  dir.write("NODELIST.001", ";A A list for Friday -- Day number 1 : 1\r\n" +
                                testing::read_file(dir.file("NODELIST.001")));
  TerminalSession session(dir.path(), std::string(VALEWRITER_BINARY) + " -q");
  const std::vector<std::string> rows = rows_of(session.wait_for("EXIT="));
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
            (std::vector<std::string>{
                "", "Warning: NODELIST.001 does not match the check value in its first line.",
                "It may be damaged or incomplete.", "EXIT=0"}));
}

}  // namespace
}  // namespace vale
