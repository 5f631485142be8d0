/*
 * Runs the driver in process on scratch directories and checks what a run gives: its exit status,
 * the rows on its console and the files it leaves. A test seeds the directory, runs, then reads
 * rows and files back. Fixture tests go through run() and console(); the others build a Host from
 * a FileSystem, a console and a clock of their own, which lets them fix, step or break the time.
 * In these cases status 0 goes with a finished run or a help text, 1 with a control file that
 * yields no board, and 2 with a failure such as a file that cannot be opened.
 */
#include "driver/run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <new>
#include <sstream>

#include "driver/reports.hpp"
#include "nodelist/nodelist_fixture.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::rows_of;

// The gauge of a control file read to its end, as the console shows it: the label in 28
// columns, then the full bar of 50 between its ends.
const std::string kControlFileRead =
    "Reading Control File        ╠══════════════════════════════════"
    "════════════════╣";

class RunTest : public testing::RunFixture {};

// Without a board a run would publish an empty box: it ends with the no-node warning and control
// error 11, the earlier screens untouched.
TEST_F(RunTest, ControlFileWithoutNodelistsEndsWithCodeElevenAndWritesNoScreen) {
  // The rows after the gauge, down to the last, so one row too many fails as well. Literals
  // without a comma between them join, which makes seven rows here; the bell ends the first row
  // and stands alone in the fifth.
  const std::vector<std::string> kReport = {
      "There must be at least one node listed in input file!\a",
      "",
      "",
      "Error in VALE Control File",
      "\a",
      "No board is left to list, so the earlier screens "
      "stay as they were.",
      "Check the nets and EXCLUDE statements of the control "
      "file and the nodelists they name."};
  struct Case {
    const char* name;
    const char* control;
    std::string gauge_row;
  };
  const Case kCases[] = {
      {"comments only", "; a comment\r\n;another\r\n", kControlFileRead},
      {"empty", "", ""},  // no line, so no gauge
  };
  for (const Case& c : kCases) {
    // Both cases share one directory, so the control file and the earlier screen are written anew
    // before each run.
    write_control(c.control);
    dir.write("GOODBYE.ASC", "earlier plain");
    EXPECT_EQ(run(), 1) << c.name;
    std::vector<std::string> rows = rows_of(console());
    // Five rows are enough for both rows[4] and begin() + 5, which may equal end().
    ASSERT_GE(rows.size(), 5u) << c.name;
    EXPECT_EQ(rows[2], "ValeWriter Version V2.10 - written by the ValeWriter authors") << c.name;
    // Without a gauge row 4 is still there but empty, so the report starts at row 5 in both cases.
    EXPECT_EQ(rows[4], c.gauge_row) << c.name;
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 5, rows.end()), kReport) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain") << c.name;
    EXPECT_FALSE(dir.exists("GOODBYE.ANS")) << c.name;
    EXPECT_EQ(dir.read("VALE.CTL"), c.control) << c.name;
  }
}

TEST_F(RunTest, OneBoardGivesTheCompletionReport) {
  write_control(std::string("; a comment\r\n") + testing::kOneBoardStatement);
  testing::write_one_board(dir);
  EXPECT_EQ(run(), 0);
  std::vector<std::string> rows = rows_of(console());
  // Eight rows keep the five checked from the top apart from the three checked from the end.
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "ValeWriter Version V2.10 - written by the ValeWriter authors");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], kControlFileRead);
  EXPECT_EQ(rows[rows.size() - 2], "Compilation complete at 10:00:00 on 03-07-1992");
  EXPECT_EQ(rows.back(), "(Running time was 0 seconds)");
  EXPECT_EQ(rows[rows.size() - 3], "");
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
  EXPECT_TRUE(dir.exists("GOODBYE.ANS"));
  EXPECT_FALSE(dir.exists("VALEWORK.001"));
}

// The gauge advances by the bytes of a line including its line end, whether that is LF, CR LF or
// missing at the end of the file.
TEST(ControlFileGaugeTest, CountsEachLineWithItsOwnLineEnd) {
  testing::ScratchDir dir;
  dir.write("VALE.CTL", "; 1\n;22\r\n;");  // 4, 5 and 1 bytes
  FileSystem files(dir.path(), dir.path());
  testing::RecordingConsole console;
  FixedClock clock("03-07-1992", 36000.0);
  Host host{files, console, clock};
  EXPECT_EQ(run("", host), 1);  // no board to list
  std::vector<std::string> gauges;
  // rfind with position 0 tests for a prefix; events of other kinds are passed over.
  for (const std::string& e : console.events) {
    if (e.rfind("[Reading", 0) == 0) gauges.push_back(e);
  }
  // The file has 10 bytes and the bar 50 columns: after 4 bytes 4/10 of 50 is 20, after 9 it is
  // 45, after 10 it is 50. Counting two bytes for every line end would miss these marks.
  EXPECT_EQ(gauges,
            (std::vector<std::string>{"[Reading Control File 20]", "[Reading Control File 45]",
                                      "[Reading Control File 50]"}));
}

// The usage text and the version line touch no file: not the control file, not the work files
// another run may own, not the screen.
TEST_F(RunTest, UsageAndVersionPrintOnlyThemselves) {
  struct Case {
    const char* tail;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {"--HELP", usage_lines()},
      {"-H", usage_lines()},
      {"/?", usage_lines()},
      {"--VERSION", {"ValeWriter Version V2.10 - written by the ValeWriter authors"}},
  };
  for (const Case& c : kCases) {
    // BOXTYPE 9 is out of range, so a run that read this file would end with a fault report
    // instead of status 0.
    write_control("BOXTYPE 9\r\n");
    dir.write("VALEWORK.001", "another run's");
    dir.write("GOODBYE.ASC", "earlier");
    EXPECT_EQ(run(c.tail), 0) << c.tail;
    // The rows are compared whole: the usage text comes without the banner, and the version line
    // without the blank rows that precede it in a normal run.
    EXPECT_EQ(rows_of(console()), c.rows) << c.tail;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ASC", "VALE.CTL", "VALEWORK.001"}))
        << c.tail;
    EXPECT_EQ(dir.read("VALEWORK.001"), "another run's") << c.tail;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier") << c.tail;
  }
}

TEST_F(RunTest, MissingControlFileIsAnOpenFailureAndCreatesNothing) {
  // An empty tail falls back to VALE.CTL; a given name appears in the report as it was typed,
  // backslash included.
  for (const std::string tail : {"", "NOWHERE\\MY.CTL"}) {
    EXPECT_EQ(run(tail), 2);
    std::vector<std::string> rows = rows_of(console());
    ASSERT_EQ(rows.size(), 8u) << tail;
    EXPECT_EQ(rows[4], "");
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(rows[6], "ERROR!");
    EXPECT_EQ(rows[7], "Could not open file " + (tail.empty() ? std::string("VALE.CTL") : tail));
    // Not even a work file is left, unlike the failure while reading an overlong line, which
    // leaves VALEWORK.001 behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{}) << tail;
  }
}

TEST_F(RunTest, CommandTailNamesTheControlFile) {
  // The name on disk is lower case and the tail upper case, so this also holds the lookup to
  // ignoring case.
  dir.write("my.ctl", testing::kOneBoardStatement);
  testing::write_one_board(dir);
  EXPECT_EQ(run("MY.CTL"), 0);
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
}

TEST_F(RunTest, StaleWorkFilesAreDeletedAndLinksNotFollowed) {
  write_control(testing::kOneBoardStatement);
  testing::write_one_board(dir);
  // A lower-case name and an extension that is no number show that stale work files are matched
  // without regard to either.
  dir.write("valework.002", "stale");
  dir.write("VALEWORK.XYZ", "stale");
  dir.write("victim", "keep me");
  // VALEWORK.001 is a link to a file the run must not touch.
  const int linked = ::symlink(dir.file("victim").c_str(), dir.file("VALEWORK.001").c_str());
  ASSERT_EQ(linked, 0);
  EXPECT_EQ(run(), 0);
  // Had the run opened VALEWORK.001 for writing through the link, this content would be gone; only
  // the link itself may be removed.
  EXPECT_EQ(dir.read("victim"), "keep me");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "ONEBOARD.TXT",
                                                   "VALE.CTL", "victim"}));
}

TEST_F(RunTest, OverlongControlLineIsGeneralErrorFive) {
  // The long line is a comment and follows a good line, so the length limit holds even for text
  // that has no other effect.
  write_control(";ok\r\n;" + std::string(40000, 'x') + "\r\n");
  EXPECT_EQ(run(), 2);
  std::vector<std::string> rows = rows_of(console());
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "ERROR!");
  EXPECT_EQ(rows.back(), "Got Error Code 5  at line 0  on device VALE.CTL");
  EXPECT_TRUE(dir.exists("VALEWORK.001"));  // left for the next run to delete
  EXPECT_FALSE(dir.exists("GOODBYE.ASC"));
}

TEST_F(RunTest, EarlierScreenSurvivesAFailedRun) {
  dir.write("GOODBYE.ASC", "earlier plain");
  dir.write("GOODBYE.ANS", "earlier ansi");
  write_control(";" + std::string(40000, 'x'));
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain");
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier ansi");
}

// A clock whose readings are given in turn.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::deque<double> readings) : readings_(std::move(readings)) {}
  // Gives the next reading, and repeats the last one from then on, so a run may ask more often
  // than there are readings. The queue must start with at least one, since front() on an empty
  // deque is undefined.
  double seconds_since_midnight() override {
    double v = readings_.front();
    if (readings_.size() > 1) readings_.pop_front();
    return v;
  }
  // Time and date are constants that do not follow the readings; a test with this clock should
  // look at the running time only.
  std::string time_of_day() override { return "00:00:05"; }
  std::string date() override { return "12-22-2026"; }

 private:
  std::deque<double> readings_;
};

// A clock whose date throws what it is given: the first call is the screen's header.
template <typename Failure>
class FailingDateClock : public FixedClock {
 public:
  FailingDateClock() : FixedClock("03-07-1992", 36000.0) {}
  std::string date() override { throw Failure(); }
};

// What the run reports for a failure that no layer turned into a report of its own.
template <typename Failure>
std::vector<std::string> rows_of_failing_run(int& status) {
  testing::ScratchDir dir;
  // This file names no board, yet the run ends with 2 and not 1: the date is asked for, and
  // throws, before the missing board is reported.
  dir.write("VALE.CTL", ";\r\n");
  dir.write("GOODBYE.ASC", "earlier plain");
  FileSystem files(dir.path(), dir.path());
  std::ostringstream out;
  TranscriptConsole console(out);
  FailingDateClock<Failure> clock;
  Host host{files, console, clock};
  status = run("", host);
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so needs a void
  // function.
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "earlier plain");
  return rows_of(out.str());
}

// Not derived from std::exception, so a handler for that type alone would let it through.
struct Unforeseen {};

TEST(UnexpectedFailureTest, OutOfMemoryIsCodeSevenAnyOtherFiftyOne) {
  int status = 0;
  std::vector<std::string> rows = rows_of_failing_run<std::bad_alloc>(status);
  EXPECT_EQ(status, 2);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "ERROR!");
  // No device is known for such a failure, so the row ends with the space after "device".
  EXPECT_EQ(rows.back(), "Got Error Code 7  at line 0  on device ");

  rows = rows_of_failing_run<Unforeseen>(status);
  EXPECT_EQ(status, 2);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows.back(), "Got Error Code 51  at line 0  on device ");
}

TEST(RunningTimeTest, RunOverMidnightCountsOn) {
  struct Case {
    double start, end;
    const char* shown;
  };
  // Past midnight the difference is 5 - 86390 = -86385, and a day of 86400 seconds brings it to
  // 15. The last case shows single precision: the float nearest to 100.05 is about 100.05000305,
  // which leaves 0.05000305 after 100 is taken off.
  const Case kCases[] = {
      {86390.0, 5.0, "(Running time was 15 seconds)"},
      {36000.0, 36012.5, "(Running time was 12.5 seconds)"},
      {100.0, 100.05, "(Running time was 0.05000305 seconds)"},
  };
  for (const Case& c : kCases) {
    testing::ScratchDir dir;
    dir.write("VALE.CTL", testing::kOneBoardStatement);
    testing::write_one_board(dir);
    FileSystem files(dir.path(), dir.path());
    std::ostringstream out;
    TranscriptConsole console(out);
    // The first reading serves as the start; whatever the run asks for later gets the end.
    SteppingClock clock({c.start, c.end});
    Host host{files, console, clock};
    EXPECT_EQ(run("", host), 0);
    EXPECT_EQ(rows_of(out.str()).back(), c.shown);
  }
}

}  // namespace
}  // namespace vale

namespace vale {
namespace {

TEST_F(RunTest, SecondRunInTheSameDirectoryIsTurnedAway) {
  write_control(testing::kOneBoardStatement);
  testing::write_one_board(dir);
  dir.write("VALEWORK.001", "the other run's records");
  FileSystem files(dir.path(), dir.path());
  // Holding this pointer stands for the other run: the directory stays locked until the pointer is
  // reset.
  std::unique_ptr<DirectoryLock> other_run = files.lock_work_dir();
  ASSERT_NE(other_run, nullptr);
  EXPECT_EQ(run(), 2);
  // The file exists, but a locked directory is reported as a failure to open VALEWORK.001. The
  // records must survive, so the lock has to be checked before stale work files are deleted.
  EXPECT_EQ(rows_of(console()).back(), "Could not open file VALEWORK.001");
  EXPECT_EQ(dir.read("VALEWORK.001"), "the other run's records");
  EXPECT_FALSE(dir.exists("GOODBYE.ASC"));
  // The lock must go before the next run, which then treats the same VALEWORK.001 as stale and
  // removes it.
  other_run.reset();
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(dir.exists("VALEWORK.001"));
}

}  // namespace
}  // namespace vale
