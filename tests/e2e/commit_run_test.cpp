// A run holds to its commit's last step: a signal that comes while the screens go into place
// waits, and the run ends with its completion report; a run cut short inside the commit is made
// whole by the next run in that directory before it reads its control file; a commit that could
// not be undone has a report of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "driver/command_line.hpp"
#include "driver/run.hpp"
#include "platform/console.hpp"
#include "platform/host.hpp"
#include "platform/output_set.hpp"
#include "platform/signals.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::CuedFileSystem;
using testing::rows_of;
using testing::ScratchDir;
using testing::temporaries;

const std::string kEarlierPlain = "earlier plain screen\r\n";
const std::string kEarlierAnsi = "earlier ansi screen\r\n";

void prepare(const ScratchDir& dir) {
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n");
  dir.write("LIST.TXT", "Board A,555-1000,1:1/1,9600,V32B\r\nBoard B,555-1001,1:1/2,9600,V32B\r\n");
  dir.write("GOODBYE.ASC", kEarlierPlain);
  dir.write("GOODBYE.ANS", kEarlierAnsi);
}

int run(FileSystem& files, std::string& output) {
  FixedClock clock{"03-07-1992", 36000.0};
  output.clear();
  const int status = testing::run_in_process(files, clock, output);
  clear_noted_signal();
  return status;
}

// The rows of a transcript from the first that starts with `first`.
std::vector<std::string> rows_from(const std::string& output, const std::string& first) {
  std::vector<std::string> rows = rows_of(output);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].rfind(first, 0) == 0) return {rows.begin() + static_cast<long>(i), rows.end()};
  }
  return {};
}

TEST(CommitRunTest, ASignalDuringTheCommitEndsTheRunWithItsCompletionReport) {
  install_signal_handlers();
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ScratchDir dir;
    prepare(dir);
    CuedFileSystem files(dir.path(), dir.path());
    files.fail = [signal](const std::string& call, const std::string& name) {
      // The signal, and a supervisor's TERM behind it: the line names the first.
      if (call == "exchange" && name == "GOODBYE.ASC") ::raise(signal);
      if (call == "exchange" && name == "GOODBYE.ANS") ::raise(SIGTERM);
      return 0;
    };
    std::string output;
    EXPECT_EQ(run(files, output), 0) << signal;
    EXPECT_EQ(rows_from(output, "Compilation complete"),
              (std::vector<std::string>{
                  "Compilation complete at 10:00:00 on 03-07-1992", "(Running time was 0 seconds)",
                  std::string(signal_name(signal)) +
                      " came while the new files went into place; every one of them is in place."}))
        << output;
    EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain);
    EXPECT_NE(dir.read("GOODBYE.ANS"), kEarlierAnsi);
    EXPECT_EQ(noted_signal(), 0);
  }
}

// A quiet run prints the line alone: a signal during the commit is worth a look.
TEST(CommitRunTest, AQuietRunNamesTheSignalAlone) {
  install_signal_handlers();
  ScratchDir dir;
  prepare(dir);
  CuedFileSystem files(dir.path(), dir.path());
  files.fail = [](const std::string& call, const std::string& name) {
    if (call == "exchange" && name == "GOODBYE.ASC") ::raise(SIGTERM);
    return 0;
  };
  FixedClock clock{"03-07-1992", 36000.0};
  std::ostringstream transcript;
  TranscriptConsole console(transcript);
  Host host{files, console, clock};
  CommandLine quiet;
  quiet.quiet = true;
  EXPECT_EQ(vale::run(quiet, host), 0);
  clear_noted_signal();
  const std::string output = transcript.str();
  EXPECT_EQ(rows_of(output), (std::vector<std::string>{"SIGTERM came while the new files went into "
                                                       "place; every one of them is in place."}))
      << output;
}

// Once the new files are in place the run is settled: two signals after the commit (an INT and a
// supervisor's TERM behind it) end nothing, and the run ends as one that wrote its screens.
TEST(CommitRunTest, SignalsAfterTheCommitEndNothing) {
  install_signal_handlers();
  ScratchDir dir;
  prepare(dir);
  struct LateSignals : CuedFileSystem {
    using CuedFileSystem::CuedFileSystem;
    void delete_work_files() const override {
      // The second clean-up of the work files comes after the commit.
      if (++clean_ups == 2) {
        ::raise(SIGINT);
        ::raise(SIGTERM);
      }
      CuedFileSystem::delete_work_files();
    }
    mutable int clean_ups = 0;
  } files(dir.path(), dir.path());
  std::string output;
  EXPECT_EQ(run(files, output), 0);
  EXPECT_EQ(files.clean_ups, 2);
  EXPECT_EQ(rows_of(output).back(),
            "SIGINT came while the new files went into place; every one of them is in place.");
}

TEST(CommitRunTest, TheNextRunRepairsACommitCutShortBeforeItReadsItsControlFile) {
  // Where in the commit a clean run makes its host calls.
  std::vector<std::string> calls;
  {
    ScratchDir dir;
    prepare(dir);
    CuedFileSystem files(dir.path(), dir.path());
    std::string output;
    ASSERT_EQ(run(files, output), 0);
    calls = files.calls;
  }
  // Killed at the second screen's exchange, the set goes back; killed once the journal's mark
  // of completion is on disk, it is finished.
  const auto exchange = std::find(calls.begin(), calls.end(), "exchange GOODBYE.ANS");
  const auto marked = std::find(calls.rbegin(), calls.rend(), "fsync VALEWORK.JNL").base();
  ASSERT_NE(exchange, calls.end());
  ASSERT_NE(marked, calls.end());
  for (bool completed : {false, true}) {
    const std::string at = completed ? "after the mark" : "at the exchange";
    ScratchDir dir;
    prepare(dir);
    {
      CuedFileSystem files(dir.path(), dir.path());
      files.crash_at = static_cast<int>((completed ? marked : exchange) - calls.begin()) + 1;
      std::string output;
      run(files, output);
      files.lose_power();
    }
    ASSERT_TRUE(dir.exists(kJournalName)) << at;
    // The next run starts with a control file that cannot be read: the repair comes first.
    dir.write("VALE.CTL", "NODELIST VALE MISSING.TXT\r\n");
    FileSystem next(dir.path(), dir.path());
    std::string output;
    EXPECT_EQ(run(next, output), 1) << at;
    const std::vector<std::string> rows = rows_from(output, "ValeWriter Version");
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[2], completed
                           ? "An interrupted commit was completed: its new files are in place."
                           : "An interrupted commit was undone: its files are as they were before.")
        << output;
    EXPECT_EQ(rows[3], "Could NOT find MISSING.TXT") << output;
    if (completed) {
      EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain);
      EXPECT_NE(dir.read("GOODBYE.ANS"), kEarlierAnsi);
    } else {
      EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain);
      EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi);
    }
    EXPECT_FALSE(dir.exists(kJournalName));
    // Then a run as usual, with nothing to repair.
    prepare(dir);
    EXPECT_EQ(run(next, output), 0);
    EXPECT_EQ(output.find("interrupted commit"), std::string::npos);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  }
}

// exFAT, or an SMB share without Unix extensions: neither an exchange nor a hard link. Every run
// replaces the screens, the first and each after it.
TEST(CommitRunTest, AFileSystemWithoutExchangeOrLinksTakesEveryRun) {
  ScratchDir dir;
  prepare(dir);
  CuedFileSystem files(dir.path(), dir.path());
  files.unnamed = false;
  files.fail = [](const std::string& call, const std::string&) {
    if (call == "exchange") return EINVAL;
    return call == "link" ? EPERM : 0;
  };
  for (int round = 0; round < 3; ++round) {
    dir.write("LIST.TXT", "Board " + std::to_string(round) + ",555-1000,1:1/1,9600,V32B\r\n");
    std::string output;
    EXPECT_EQ(run(files, output), 0) << round << output;
    EXPECT_NE(dir.read("GOODBYE.ASC").find("Board " + std::to_string(round)), std::string::npos);
    EXPECT_NE(dir.read("GOODBYE.ANS").find("Board " + std::to_string(round)), std::string::npos);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << round;
  }
}

TEST(CommitRunTest, ACommitThatCannotBeUndoneHasAReportOfItsOwn) {
  ScratchDir dir;
  prepare(dir);
  {
    CuedFileSystem files(dir.path(), dir.path());
    int renames = 0;
    files.fail = [&](const std::string& call, const std::string& name) {
      if (call == "exchange") return EINVAL;
      // The ANSI screen cannot go into place, and the plain screen cannot be put back.
      if (call == "rename" && name == "GOODBYE.ANS") return EPERM;
      if (call == "rename" && name == "GOODBYE.ASC" && ++renames == 2) return EIO;
      return 0;
    };
    std::string output;
    EXPECT_EQ(run(files, output), 2);
    EXPECT_EQ(
        rows_from(output, "ERROR!"),
        (std::vector<std::string>{"ERROR!", "Could not put back file " + dir.file("GOODBYE.ASC"),
                                  "The next run puts them back from VALEWORK.JNL."}))
        << output;
  }
  EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi);
  // The old plain screen is kept aside for the repair.
  EXPECT_EQ(temporaries(dir).size(), 1u);
  FileSystem next(dir.path(), dir.path());
  std::string output;
  EXPECT_EQ(run(next, output), 0);
  EXPECT_NE(output.find("An interrupted commit was undone"), std::string::npos) << output;
  EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain);
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  EXPECT_FALSE(dir.exists(kJournalName));
}

}  // namespace
}  // namespace vale
