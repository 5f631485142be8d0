// Whole runs from a control file through the nodelists to the goodbye screen: the paths that need
// every subsystem at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/line_ends.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::fixture;
using testing::read_file;
using testing::real_data;
using testing::rows_of;

// The plain file's listing rows: the lines between the separator and the bottom line.
std::vector<std::string> listing_rows(const std::string& plain) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = plain.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(plain.substr(start, p - start));
  }
  std::vector<std::string> rows;
  int box_lines = 0;
  for (const std::string& l : lines) {
    if (l.rfind(" +", 0) == 0) {
      ++box_lines;
      continue;
    }
    if (box_lines == 2 && l.rfind(" |", 0) == 0) rows.push_back(l);
  }
  return rows;
}

class WholeRunTest : public testing::RunFixture {};

// Net 2:201 of the real zone 2 nodelist; the expected files were made by a separate script and
// checked row by row against the nodelist by hand.
TEST_F(WholeRunTest, RealNodelistNet201ByteForByte) {
  dir.write("NODELIST.122", real_data("NODELIST.122"));
  write_control(fixture("net201/VALE.CTL"));
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), fixture("net201/GOODBYE.ASC"));
  EXPECT_EQ(file_bytes("GOODBYE.ANS"), fixture("net201/GOODBYE.ANS"));
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "NODELIST.122", "VALE.CTL"}));
  std::vector<std::string> rows = rows_of(console());
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[5].substr(0, 28), "Compiling NODELIST.122/1    ");
  EXPECT_EQ(rows[6], "Formatting...");
  EXPECT_EQ(rows[7].substr(0, 28), "Writing Output Files        ");
}

TEST_F(WholeRunTest, FiltersOnTheRealNodelist) {
  dir.write("FIDO/NODELIST.122", real_data("NODELIST.122"));
  write_control(
      "NODELIST FTSC C:\\FIDO\\NODELIST.### 2:201\r\nNOPVT\r\nNOHUB\r\nNODUPE\r\n"
      "EXCLUDE 2:201/604\r\n");
  clock.set_date("05-02-2014");  // day 122
  ASSERT_EQ(run(), 0) << console();
  std::vector<std::string> rows = listing_rows(file_bytes("GOODBYE.ASC"));
  // 19 boards in net 201, less 5 Pvt, less 2:201/111 (the Host's number), less 2:201/604.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_NE(rows.front().find("Capital Net"), std::string::npos);
  EXPECT_NE(rows.back().find("The Ninpo Mailer"), std::string::npos);
  for (const std::string& r : rows) EXPECT_EQ(r.find("erik's"), std::string::npos);
  std::vector<std::string> console_rows = rows_of(console());
  EXPECT_EQ(console_rows[6], "Filtering out excluded nodes...");
  EXPECT_EQ(console_rows[7], "Filtering out duplicate telephone numbers...");
  EXPECT_FALSE(dir.exists("VALEWORK.001"));
}

// Every board of tqwNet's nets 1 to 3 but one is listed as "Unpublished" or "-Unpublished-": none
// of them names a number, so NODUPE leaves the screen exactly as it is without it.
TEST_F(WholeRunTest, NoDupeKeepsTheBoardsWithoutANumberOfTheRealTqwnetList) {
  dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  const std::string nodelist = "NODELIST FTSC TQWNET.233 1337:1 1337:2 1337:3\r\n";
  write_control(nodelist);
  ASSERT_EQ(run(), 0) << console();
  const std::string plain = file_bytes("GOODBYE.ASC");
  const std::string ansi = file_bytes("GOODBYE.ANS");
  ASSERT_EQ(listing_rows(plain).size(), 165u);

  write_control(nodelist + "NODUPE\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_NE(console().find("Filtering out duplicate telephone numbers..."), std::string::npos);
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), plain);
  EXPECT_EQ(file_bytes("GOODBYE.ANS"), ansi);
}

// In nets 1:120, 1:123 and 4:902 of the 2014 list, 7 boards have "mo" only in a host name
// (INA:xblade.mooo.com, IBN:momiabbs.no-ip.info) and 10 carry the MO flag itself.
TEST_F(WholeRunTest, NoMoKeepsTheBoardsWhoseOnlyMoIsInAHostName) {
  dir.write("NODELIST.122", real_data("NODELIST.122"));
  const std::string nodelist = "NODELIST FTSC NODELIST.122 1:120 1:123 4:902\r\n";
  write_control(nodelist);
  ASSERT_EQ(run(), 0) << console();
  ASSERT_EQ(listing_rows(file_bytes("GOODBYE.ASC")).size(), 40u);

  write_control(nodelist + "NOMO\r\n");
  ASSERT_EQ(run(), 0) << console();
  const std::vector<std::string> rows = listing_rows(file_bytes("GOODBYE.ASC"));
  EXPECT_EQ(rows.size(), 30u);
  auto listed = [&rows](const std::string& name) {
    return std::any_of(rows.begin(), rows.end(),
                       [&name](const std::string& r) { return r.find(name) != std::string::npos; });
  };
  for (const char* kept : {"DX Station", "Mojos World BBS", "Quantum BBS", "Monterey BBS",
                           "Provincia de Buenos Aires", "Internet HUB", "Momia BBS"}) {
    EXPECT_TRUE(listed(kept)) << kept;
  }
  for (const char* left_out :
       {"Michigan MetroNets", "Plexus FTN", "RJC PC", "New Node", "Castle Camelot"}) {
    EXPECT_FALSE(listed(left_out)) << left_out;
  }
}

// The shipped example, its control file and nodelists saved with LF line ends, or some lines
// with one and some with the other, gives the screen of the CR LF original. With the control file
// converted alone the console is the same too; a converted FidoNet list no longer matches the check
// value its first line states, so the run warns of it.
TEST_F(WholeRunTest, TheExampleWithLfLineEndsGivesTheSameScreen) {
  const std::string examples = std::string(VALEWRITER_SOURCE_DIR) + "/examples/";
  const std::string control = read_file(examples + "VALE.CTL");
  const std::string own = read_file(examples + "LOCAL.TXT");
  const std::string ftsc = read_file(examples + "NODELIST.213");
  ASSERT_NE(control.find("\r\n"), std::string::npos);
  auto run_example = [&](testing::LineEnds control_ends, testing::LineEnds list_ends) {
    write_control(testing::with_line_ends(control, control_ends));
    dir.write("LOCAL.TXT", testing::with_line_ends(own, list_ends));
    dir.write("NODELIST.213", testing::with_line_ends(ftsc, list_ends));
    EXPECT_EQ(run(), 0) << console();
    return std::vector<std::string>{file_bytes("GOODBYE.ASC"), file_bytes("GOODBYE.ANS")};
  };
  const std::vector<std::string> original =
      run_example(testing::LineEnds::kCrLf, testing::LineEnds::kCrLf);
  const std::string original_console = console();
  ASSERT_GE(listing_rows(original[0]).size(), 5u);
  for (testing::LineEnds control_ends : testing::kEveryLineEnds) {
    for (testing::LineEnds list_ends : testing::kEveryLineEnds) {
      const std::string name = std::string("control file ") + testing::name_of(control_ends) +
                               ", nodelists " + testing::name_of(list_ends);
      EXPECT_EQ(run_example(control_ends, list_ends), original) << name;
      if (list_ends == testing::LineEnds::kCrLf) {
        EXPECT_EQ(console(), original_console) << name;
      } else {
        EXPECT_NE(console().find(
                      "Warning: NODELIST.213 does not match the check value in its first line."),
                  std::string::npos)
            << name;
      }
    }
  }
}

TEST_F(WholeRunTest, BadNodelistLinesEndTheRunAndKeepTheEarlierScreen) {
  struct Case {
    const char* name;
    std::string control;
    std::string nodelist;
    std::vector<std::string> report;
    int records_before;
  };
  const Case kCases[] = {
      {"FTSC",
       "NODELIST FTSC LIST.TXT 1:106\r\n",
       "Host,106,Net,City,Sysop,1-555-1234,9600,XA\r\n,5,Node,City,Sysop\r\n",
       {"Bad line in FTSC-format nodelist:", "   ,5,Node,City,Sysop", "(line 2 of LIST.TXT)"},
       1},
      {"Own format",
       "NODELIST VALE LIST.TXT\r\n",
       "One,555-1111,1:1/1,2400\r\nTwo,555-2222\r\n",
       {"Bad line in VALE-format nodelist:", "   Two,555-2222", "(line 2 of LIST.TXT)"},
       1},
  };
  for (const Case& c : kCases) {
    dir.write("GOODBYE.ASC", "earlier plain");
    dir.write("GOODBYE.ANS", "earlier ansi");
    dir.write("LIST.TXT", c.nodelist);
    write_control(c.control);
    EXPECT_EQ(run(), 1) << c.name;
    std::vector<std::string> rows = rows_of(console());
    ASSERT_GE(rows.size(), c.report.size() + 2) << c.name;
    std::vector<std::string> tail(rows.end() - static_cast<long>(c.report.size()), rows.end());
    EXPECT_EQ(tail, c.report) << c.name;
    EXPECT_EQ(rows[rows.size() - c.report.size() - 1], "\a") << c.name;
    EXPECT_EQ(rows[rows.size() - c.report.size() - 2], "Error in VALE Control File") << c.name;
    EXPECT_EQ(dir.read("VALEWORK.001").size(), 72u * c.records_before) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain") << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi") << c.name;
  }
  // The next run starts clean.
  dir.write("LIST.TXT", "One,555-1111,1:1/1,2400\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(dir.exists("VALEWORK.001"));
  EXPECT_EQ(listing_rows(file_bytes("GOODBYE.ASC")).size(), 1u);
}

TEST_F(WholeRunTest, NumberBeyondSixteenBitsIsOverflow) {
  dir.write("LIST.TXT", "Host,106,Net,City,Sysop,1-555-1234,9600\r\n,40000,N,C,S,1-2,300\r\n");
  write_control("NODELIST FTSC LIST.TXT 106\r\n");
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(rows_of(console()).back(), "Got Error Code 6  at line 0  on device LIST.TXT");
}

TEST_F(WholeRunTest, EntryGroupsAndRepeatedFiles) {
  const std::string ftsc =
      "Host,106,Net_106,City,Sysop,1-555-0106,9600,HST\r\n"
      ",5,Five,City,Sysop,1-555-0005,2400\r\n";
  dir.write("LIST.TXT", ftsc);
  struct Case {
    const char* name;
    std::string control;
    std::vector<std::string> compiling;  // the gauge labels, in order
    std::size_t rows;
  };
  const Case kCases[] = {
      {"One group for two nets", "NODELIST FTSC LIST.TXT 106 1:106\r\n", {"LIST.TXT/2"}, 2},
      {"Statements apart read the file twice",
       "NODELIST FTSC LIST.TXT 106\r\nNODELIST FTSC OTHER.TXT 1\r\nNODELIST FTSC LIST.TXT 106\r\n",
       {"LIST.TXT/1", "OTHER.TXT/1", "LIST.TXT/1"},
       4},
  };
  dir.write("OTHER.TXT", ";nothing\r\n");
  for (const Case& c : kCases) {
    write_control(c.control);
    ASSERT_EQ(run(), 0) << c.name << console();
    std::vector<std::string> labels;
    for (const std::string& r : rows_of(console())) {
      if (r.rfind("Compiling ", 0) == 0) labels.push_back(std::string(testing::trimmed_label(r)));
    }
    EXPECT_EQ(labels, c.compiling) << c.name;
    EXPECT_EQ(listing_rows(file_bytes("GOODBYE.ASC")).size(), c.rows) << c.name;
  }
}

TEST_F(WholeRunTest, OwnFormatBehindAnFtscGroupOfTheSameFileIsReadOnItsOwn) {
  // The file is both a valid FTSC list (a node line) and a valid own-format list.
  dir.write("BOTH.TXT", ",7,Seven,City,Sysop,1-555-0007,9600,V32B\r\n");
  write_control("NODELIST FTSC BOTH.TXT 1:1\r\nNODELIST VALE BOTH.TXT\r\n");
  ASSERT_EQ(run(), 0) << console();
  std::vector<std::string> rows = listing_rows(file_bytes("GOODBYE.ASC"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("1:1/7"), std::string::npos);  // from the FTSC reader
  EXPECT_EQ(rows[1].substr(0, 4), " |  ");              // own format: the name field is empty
}

TEST_F(WholeRunTest, EmptyNodelistGivesTheNoNodeWarningAndKeepsTheEarlierScreen) {
  dir.write("EMPTY.TXT", "");
  dir.write("GOODBYE.ASC", "earlier plain");
  write_control("NODELIST VALE EMPTY.TXT\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(console().find("There must be at least one node listed in input file!\a"),
            std::string::npos);
  EXPECT_EQ(
      rows_of(console()).back(),
      "Check the nets and EXCLUDE statements of the control file and the nodelists they name.");
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), "earlier plain");
  EXPECT_FALSE(dir.exists("GOODBYE.ANS"));
}

TEST_F(WholeRunTest, RealSeriesShowsTheFileFound) {
  for (const char* day : {"005", "122", "226", "233", "360"}) {
    dir.write(std::string("tqwnet/tqwnet.") + day, real_data(std::string("tqwnet/tqwnet.") + day));
  }
  write_control("NODELIST FTSC TQWNET\\TQWNET.### 1337:1 1337:2\r\n");
  // Day 365: .360 comes first counting back, but .233 states the latest date; the name is used
  // in capitals.
  clock.set_date("12-31-2026");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_NE(console().find("Compiling TQWNET.233/2"), std::string::npos) << console();
  EXPECT_FALSE(listing_rows(file_bytes("GOODBYE.ASC")).empty());
}

TEST_F(WholeRunTest, HostileNamesReachNeitherFileNorConsoleRaw) {
  dir.write("LIST.TXT",
            "Evil\x1b[2J BBS,555-1\x1b[0;68;\"DEL *.*\";13p,1:1/1,2400\r\n"
            "Bell\x07Board,555-2,1:1/2\r\n,9600\r\n");
  write_control("NODELIST VALE LIST.TXT\r\nBBSNAME Mine\r\n");
  run();
  // The second board's line is cut at its CR LF, so it is a bad line; the first stayed in.
  dir.write("LIST.TXT", "Evil\x1b[2J BBS,555-1\x1b[0;68;\"DEL *.*\";13p,1:1/1,2400\r\n");
  ASSERT_EQ(run(), 0) << console();
  std::vector<std::string> rows = listing_rows(file_bytes("GOODBYE.ASC"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].find('\x1b'), std::string::npos);
  EXPECT_NE(rows[0].find("Evil [2J BBS"), std::string::npos);
  std::string ansi = file_bytes("GOODBYE.ANS");
  EXPECT_EQ(ansi.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(ansi.find("\x1b[0;68"), std::string::npos);
  EXPECT_EQ(console().find('\x1b'), std::string::npos);
}

TEST_F(WholeRunTest, OutputFailuresLeaveTheEarlierScreen) {
  struct Case {
    const char* name;
    std::string outputs;
    std::string last_row;
  };
  const Case kCases[] = {
      {"Plain file on a full disk", "ASCIIOUTPUT /dev/full\r\n",
       "Got Error Code 61  at line 0  on device /dev/full"},
      {"ANSI file in a missing directory", "ANSIOUTPUT NOWHERE\\GOODBYE.ANS\r\n",
       "Could not open file NOWHERE\\GOODBYE.ANS"},
      {"ANSI file that is a directory", "ANSIOUTPUT SUBDIR\r\n", "Could not open file SUBDIR"},
  };
  for (const Case& c : kCases) {
    // The real binary, so that /dev/full is the host's own device.
    testing::ScratchDir scratch;
    scratch.write("LIST.TXT", "One,555-1111,1:1/1,2400\r\n");
    scratch.write("SUBDIR/keep", "");
    scratch.write("GOODBYE.ASC", "earlier plain");
    scratch.write("GOODBYE.ANS", "earlier ansi");
    scratch.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n" + c.outputs);
    std::vector<std::string> before = scratch.names();
    testing::BinaryResult r = testing::run_binary(scratch.path());
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(rows_of(r.output).back(), c.last_row) << c.name;
    EXPECT_NE(r.output.find("Compiling LIST.TXT"), std::string::npos) << c.name;
    EXPECT_EQ(scratch.read("GOODBYE.ASC"), "earlier plain") << c.name;
    EXPECT_EQ(scratch.read("GOODBYE.ANS"), "earlier ansi") << c.name;
    std::vector<std::string> after = scratch.names();
    after.erase(std::remove(after.begin(), after.end(), "VALEWORK.001"), after.end());
    EXPECT_EQ(after, before) << c.name;  // no temporary file left behind
  }
}

}  // namespace
}  // namespace vale
