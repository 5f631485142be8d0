// A commit cut short at any of its host calls, by SIGKILL or by a power loss that drops what was
// not flushed to disk, is put back wholly old or wholly new by the repair of the next run; a
// commit that returned is wholly new even after a power loss.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "platform/host_paths.hpp"
#include "platform/output_set.hpp"
#include "platform/signals.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::CuedFileSystem;
using testing::ScratchDir;

// The files of a three-file commit with pages: two pages of an earlier run and its dialing
// directory, then a run with one page that removes the earlier page 2.
const std::map<std::string, std::string> kOldSet = {
    {"PAGES/GB1.ASC", "old plain page 1\r\n"}, {"PAGES/GB1.ANS", "old ansi page 1\r\n"},
    {"PAGES/GB2.ASC", "old plain page 2\r\n"}, {"PAGES/GB2.ANS", "old ansi page 2\r\n"},
    {"SYNCTERM.LST", "[old board]\n"},
};
const std::map<std::string, std::string> kNewSet = {
    {"PAGES/GB1.ASC", "new plain page 1\r\n"},
    {"PAGES/GB1.ANS", "new ansi page 1\r\n"},
    {"SYNCTERM.LST", "[new board]\n"},
};

void write_set(const ScratchDir& dir, const std::map<std::string, std::string>& set) {
  for (const auto& [name, bytes] : set) dir.write(name, bytes);
}

// The set as it lies: every file of either set that exists, with its bytes.
std::map<std::string, std::string> set_in(const ScratchDir& dir) {
  std::map<std::string, std::string> found;
  for (const auto& [name, bytes] : kOldSet) {
    if (dir.exists(name)) found[name] = dir.read(name);
  }
  return found;
}

// Starts the commit of the new set in `files`; returns whether commit() returned.
bool commit_new_set(const FileSystem& files) {
  OutputSet outputs(files);
  for (const auto& [name, bytes] : kNewSet) outputs.add(name).write(bytes);
  outputs.remove_at_commit("PAGES/GB2.ASC");
  outputs.remove_at_commit("PAGES/GB2.ANS");
  try {
    outputs.commit();
    return true;
  } catch (const GeneralError&) {
  } catch (const RollbackFailure&) {
  }
  return false;
}

// The names the program made for its temporaries in the two directories of the set.
std::vector<std::string> temporaries_of(const ScratchDir& dir) {
  std::vector<std::string> found = testing::temporaries(dir);
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("PAGES"))) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kTempPrefix, 0) == 0) found.push_back("PAGES/" + name);
  }
  return found;
}

struct Mode {
  const char* name;
  bool exchange;    // the file system swaps names
  bool links;       // ... else it has hard links
  bool unnamed;     // temporaries are unnamed until the commit
  bool power_loss;  // the crash also drops what was not flushed
};

const Mode kModes[] = {
    {"exchange, killed", true, true, true, false},
    {"exchange, power lost", true, true, true, true},
    {"links, named temporaries, killed", false, true, false, false},
    {"links, power lost", false, true, true, true},
    {"neither, killed", false, false, true, false},
    {"neither, named temporaries, power lost", false, false, false, true},
};

void set_mode(CuedFileSystem& files, const Mode& mode) {
  files.unnamed = mode.unnamed;
  files.fail = [mode](const std::string& call, const std::string&) {
    if (call == "exchange" && !mode.exchange) return EINVAL;
    if (call == "link" && !mode.links) return EPERM;
    return 0;
  };
}

TEST(CommitCrashTest, ACrashAtEveryStepIsRepairedToWhollyOldOrWhollyNew) {
  for (const Mode& mode : kModes) {
    // How many recorded calls a whole commit makes in this mode.
    int total = 0;
    {
      ScratchDir dir;
      write_set(dir, kOldSet);
      CuedFileSystem files(dir.path(), dir.path());
      set_mode(files, mode);
      ASSERT_TRUE(commit_new_set(files)) << mode.name;
      total = static_cast<int>(files.calls.size());
      ASSERT_GT(total, 15) << mode.name;
    }
    // Crash at each call, and once after the last (a commit that returned, then lost power).
    for (int crash_at = 1; crash_at <= total + 1; ++crash_at) {
      const std::string what = std::string(mode.name) + ", crash at call " +
                               std::to_string(crash_at) + " of " + std::to_string(total);
      ScratchDir dir;
      write_set(dir, kOldSet);
      bool returned = false;
      std::string at;
      {
        CuedFileSystem files(dir.path(), dir.path());
        set_mode(files, mode);
        files.crash_at = crash_at;
        returned = commit_new_set(files);
        if (crash_at <= total) at = files.calls[static_cast<std::size_t>(crash_at - 1)];
        if (mode.power_loss) files.lose_power();
      }
      if (crash_at > total) {
        EXPECT_TRUE(returned) << what;
      }
      // The next run repairs first.
      FileSystem next(dir.path(), dir.path());
      Repair repair = Repair::kNone;
      EXPECT_NO_THROW(repair = repair_interrupted_commit(next)) << what << " (" << at << ")";
      const std::map<std::string, std::string> found = set_in(dir);
      if (returned) {
        EXPECT_EQ(found, kNewSet) << what << " (" << at << ")";
      } else {
        EXPECT_TRUE(found == kOldSet || found == kNewSet) << what << " (" << at << ")";
        EXPECT_EQ(found == kNewSet, repair == Repair::kCompleted) << what << " (" << at << ")";
      }
      EXPECT_FALSE(dir.exists(kJournalName)) << what;
      // A clean run after it leaves no temporary behind, whatever the crash left.
      {
        OutputSet outputs(next);
        outputs.add("PAGES/GB1.ASC").write("later page\r\n");
        outputs.add("SYNCTERM.LST").write("[later board]\n");
        outputs.commit();
      }
      EXPECT_EQ(temporaries_of(dir), std::vector<std::string>{}) << what << " (" << at << ")";
    }
  }
}

TEST(CommitCrashTest, TheRepairWaitsForNoRunButLocksTheDirectoriesOfTheSet) {
  ScratchDir dir;
  write_set(dir, kOldSet);
  {
    // Killed at the exchange of the dialing directory, after the pages went into place.
    CuedFileSystem files(dir.path(), dir.path());
    ASSERT_TRUE(commit_new_set(files));
    const auto at = std::find(files.calls.begin(), files.calls.end(), "exchange SYNCTERM.LST");
    ASSERT_NE(at, files.calls.end());
    write_set(dir, kOldSet);
    CuedFileSystem again(dir.path(), dir.path());
    again.crash_at = static_cast<int>(at - files.calls.begin()) + 1;
    EXPECT_FALSE(commit_new_set(again));
  }
  ASSERT_TRUE(dir.exists(kJournalName));
  FileSystem next(dir.path(), dir.path());
  {
    // Another run, from another working directory, writes into PAGES.
    std::unique_ptr<DirectoryLock> other = FileSystem(dir.file("PAGES")).lock_work_dir();
    ASSERT_NE(other, nullptr);
    try {
      repair_interrupted_commit(next);
      ADD_FAILURE() << "repaired under another run's lock";
    } catch (const OpenFailure& failure) {
      EXPECT_EQ(failure.file_name, dir.file("PAGES") + "/" + kLockFileName);
    }
    EXPECT_TRUE(dir.exists(kJournalName));
    EXPECT_EQ(dir.read("PAGES/GB1.ASC"), "new plain page 1\r\n");
  }
  EXPECT_EQ(repair_interrupted_commit(next), Repair::kRolledBack);
  EXPECT_EQ(set_in(dir), kOldSet);
}

// The old files of a commit cut short lie under spare names that only the journal of the
// crashed run's working directory knows: a run from another working directory that writes into
// the same directories before that directory's next run leaves them alone, and that next run
// still puts the set back whole, but for a file that the other run put in place of one of the
// set's since: that newer file stays.
TEST(CommitCrashTest, ARunFromAnotherWorkingDirectoryLeavesTheOldFilesOfACrashedCommit) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> other_run;  // what the other run writes
    std::map<std::string, std::string> repaired;   // the set after the repair
  };
  const Case kCases[] = {
      {"beside the set",
       {{"PAGES/OTHER.ASC", "other page\r\n"}, {"OTHER.LST", "[other board]\n"}},
       kOldSet},
      {"over the new dialing directory and the removed page 2",
       {{"SYNCTERM.LST", "[other board]\n"}, {"PAGES/GB2.ASC", "other page 2\r\n"}},
       {{"PAGES/GB1.ASC", "old plain page 1\r\n"},
        {"PAGES/GB1.ANS", "old ansi page 1\r\n"},
        {"PAGES/GB2.ASC", "other page 2\r\n"},
        {"PAGES/GB2.ANS", "old ansi page 2\r\n"},
        {"SYNCTERM.LST", "[other board]\n"}}},
  };
  for (const Case& c : kCases) {
    for (const Mode& mode : kModes) {
      if (mode.power_loss) continue;
      const std::string what = std::string(c.what) + ", " + mode.name;
      ScratchDir dir;
      write_set(dir, kOldSet);
      {
        // Killed just before the journal is marked complete: every step made, the old files
        // under the temporaries' names (exchanged) or under their aside names.
        CuedFileSystem files(dir.path(), dir.path());
        set_mode(files, mode);
        ASSERT_TRUE(commit_new_set(files)) << what;
        const auto last =
            std::find(files.calls.rbegin(), files.calls.rend(), "append VALEWORK.JNL");
        ASSERT_NE(last, files.calls.rend()) << what;
        const auto at = last.base() - 1;
        write_set(dir, kOldSet);
        CuedFileSystem again(dir.path(), dir.path());
        set_mode(again, mode);
        again.crash_at = static_cast<int>(at - files.calls.begin()) + 1;
        ASSERT_FALSE(commit_new_set(again)) << what;
      }
      ASSERT_TRUE(dir.exists(kJournalName)) << what;
      ASSERT_EQ(dir.read("SYNCTERM.LST"), "[new board]\n") << what;
      {
        // Another board's run, from a working directory of its own, writes there.
        ScratchDir elsewhere;
        FileSystem other(elsewhere.path(), dir.path());
        OutputSet outputs(other);
        for (const auto& [name, bytes] : c.other_run) outputs.add("/" + name).write(bytes);
        outputs.commit();
      }
      FileSystem next(dir.path(), dir.path());
      Repair repair = Repair::kNone;
      EXPECT_NO_THROW(repair = repair_interrupted_commit(next)) << what;
      EXPECT_EQ(repair, Repair::kRolledBack) << what;
      EXPECT_EQ(set_in(dir), c.repaired) << what;
      EXPECT_EQ(temporaries_of(dir), std::vector<std::string>{}) << what;
      for (const auto& [name, bytes] : c.other_run) EXPECT_EQ(dir.read(name), bytes) << what;
    }
  }
}

TEST(CommitCrashTest, AFailedDirectoryFlushIsAFailedCommitEvenAfterAPowerLoss) {
  for (bool exchange : {true, false}) {
    ScratchDir dir;
    write_set(dir, kOldSet);
    {
      CuedFileSystem files(dir.path(), dir.path());
      // The flush after the targets changed fails: the commit must not count as made.
      int syncs = 0;
      files.fail = [&](const std::string& call, const std::string& name) {
        if (call == "exchange" && !exchange) return EINVAL;
        return call == "sync" && name == "PAGES" && ++syncs == 2 ? EIO : 0;
      };
      EXPECT_FALSE(commit_new_set(files)) << exchange;
      files.lose_power();
    }
    FileSystem next(dir.path(), dir.path());
    repair_interrupted_commit(next);
    EXPECT_EQ(set_in(dir), kOldSet) << exchange;
  }
}

TEST(CommitCrashTest, TwoOutputsNamingOneFileArePutBackLastFirst) {
  for (bool exchange : {true, false}) {
    ScratchDir dir;
    dir.write("GOODBYE.ANS", "old screen\r\n");
    dir.write("DIAL.LST", "old directory\n");
    CuedFileSystem files(dir.path(), dir.path());
    files.fail = [&](const std::string& call, const std::string& name) {
      if (call == "exchange" && !exchange) return EINVAL;
      // The third step fails, after both outputs went over GOODBYE.ANS.
      return (call == "exchange" || call == "rename") && name == "DIAL.LST" ? EPERM : 0;
    };
    {
      OutputSet outputs(files);
      outputs.add("GOODBYE.ANS").write("first new screen\r\n");
      outputs.add("goodbye.ans").write("second new screen\r\n");
      outputs.add("DIAL.LST").write("new directory\n");
      EXPECT_THROW(outputs.commit(), GeneralError);
    }
    EXPECT_EQ(dir.read("GOODBYE.ANS"), "old screen\r\n") << exchange;
    EXPECT_EQ(dir.read("DIAL.LST"), "old directory\n") << exchange;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"DIAL.LST", "GOODBYE.ANS"})) << exchange;
  }
}

TEST(CommitCrashTest, ASignalNotedBeforeTheCommitStopsItThere) {
  ScratchDir dir;
  write_set(dir, kOldSet);
  CuedFileSystem files(dir.path(), dir.path());
  files.unnamed = false;
  {
    OutputSet outputs(files);
    // Each output a buffer long (256 KiB), so that every byte is handed over before the signal
    // comes.
    for (const auto& entry : kNewSet) outputs.add(entry.first).write(std::string(1 << 18, 'x'));
    note_signal(SIGTERM);
    EXPECT_THROW(outputs.commit(), Interrupted);
    clear_noted_signal();
  }
  EXPECT_EQ(set_in(dir), kOldSet);
  EXPECT_EQ(temporaries_of(dir), std::vector<std::string>{});
  // Nothing but the removal of the temporaries.
  for (const std::string& call : files.calls)
    EXPECT_EQ(call.rfind(std::string("remove ") + kTempPrefix, 0), 0u);
}

TEST(CommitCrashTest, ASignalDuringTheCommitWaitsForItsEnd) {
  install_signal_handlers();
  ScratchDir dir;
  write_set(dir, kOldSet);
  CuedFileSystem files(dir.path(), dir.path());
  files.fail = [](const std::string& call, const std::string& name) {
    if (call == "exchange" && name == "GB1.ASC") ::raise(SIGTERM);
    return 0;
  };
  OutputSet outputs(files);
  for (const auto& [name, bytes] : kNewSet) outputs.add(name).write(bytes);
  outputs.remove_at_commit("PAGES/GB2.ASC");
  outputs.remove_at_commit("PAGES/GB2.ANS");
  outputs.commit();
  EXPECT_EQ(outputs.signal_during_commit(), SIGTERM);
  EXPECT_EQ(noted_signal(), 0);
  EXPECT_EQ(set_in(dir), kNewSet);
}

TEST(CommitCrashTest, AFailedPutBackIsReportedAndKeepsWhatTheNextRunNeeds) {
  ScratchDir dir;
  write_set(dir, kOldSet);
  {
    CuedFileSystem files(dir.path(), dir.path());
    files.unnamed = false;
    int renames = 0;
    files.fail = [&](const std::string& call, const std::string& name) {
      if (call == "exchange") return EINVAL;
      // The dialing directory's rename fails; then putting back page 1's plain file fails.
      if (call == "rename" && name == "SYNCTERM.LST") return EPERM;
      if (call == "rename" && name == "GB1.ASC" && ++renames == 2) return EIO;
      return 0;
    };
    OutputSet outputs(files);
    for (const auto& [name, bytes] : kNewSet) outputs.add(name).write(bytes);
    try {
      outputs.commit();
      ADD_FAILURE() << "the commit did not fail";
    } catch (const RollbackFailure& failure) {
      EXPECT_EQ(failure.file_names, std::vector<std::string>{dir.file("PAGES/GB1.ASC")});
    }
  }
  // Page 1's plain file is new among old files; its old file is kept aside.
  EXPECT_EQ(dir.read("PAGES/GB1.ASC"), "new plain page 1\r\n");
  EXPECT_EQ(dir.read("PAGES/GB1.ANS"), "old ansi page 1\r\n");
  EXPECT_TRUE(dir.exists(kJournalName));
  // The next run puts it back from the journal.
  FileSystem next(dir.path(), dir.path());
  EXPECT_EQ(repair_interrupted_commit(next), Repair::kRolledBack);
  EXPECT_EQ(set_in(dir), kOldSet);
  EXPECT_FALSE(dir.exists(kJournalName));
  EXPECT_EQ(repair_interrupted_commit(next), Repair::kNone);
}

TEST(CommitCrashTest, AJournalCutShortWhileWrittenChangesNothing) {
  ScratchDir dir;
  write_set(dir, kOldSet);
  dir.write(kJournalName, "ValeWriter commit journal 1\nS 12:");
  ASSERT_EQ(::chmod(dir.file(kJournalName).c_str(), 0600), 0);
  FileSystem files(dir.path(), dir.path());
  EXPECT_EQ(repair_interrupted_commit(files), Repair::kRolledBack);
  EXPECT_EQ(set_in(dir), kOldSet);
  EXPECT_FALSE(dir.exists(kJournalName));
}

// A journal names files to rename: one that the running user did not make as its own (mode 0600,
// one name, no link) is refused, and the files it names stay as they are.
TEST(CommitCrashTest, AJournalOfAnyOtherMakeIsRefused) {
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "the screen\r\n");
  dir.write("EVIL", "planted\r\n");
  struct stat evil {};
  ASSERT_EQ(::stat(dir.file("EVIL").c_str(), &evil), 0);
  // Says that EVIL is the old GOODBYE.ANS, set aside.
  const std::string steps =
      "ValeWriter commit journal 1\nS " + std::to_string(dir.file("GOODBYE.ANS").size()) + ":" +
      dir.file("GOODBYE.ANS") + " 0: " + std::to_string(dir.file("EVIL").size()) + ":" +
      dir.file("EVIL") + " - " + std::to_string(evil.st_dev) + ":" + std::to_string(evil.st_ino) +
      "\nE\n";
  FileSystem files(dir.path(), dir.path());
  for (const char* kind : {"readable by others", "a link", "two names"}) {
    std::filesystem::remove(dir.file(kJournalName));
    std::filesystem::remove(dir.file("JOURNAL"));
    if (kind == std::string("a link")) {
      dir.write("JOURNAL", steps);
      ASSERT_EQ(::chmod(dir.file("JOURNAL").c_str(), 0600), 0);
      ASSERT_EQ(::symlink("JOURNAL", dir.file(kJournalName).c_str()), 0);
    } else {
      dir.write(kJournalName, steps);
      ASSERT_EQ(
          ::chmod(dir.file(kJournalName).c_str(), kind == std::string("two names") ? 0600 : 0644),
          0);
      if (kind == std::string("two names")) {
        ASSERT_EQ(::link(dir.file(kJournalName).c_str(), dir.file("JOURNAL").c_str()), 0);
      }
    }
    EXPECT_THROW(repair_interrupted_commit(files), OpenFailure) << kind;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), "the screen\r\n") << kind;
    EXPECT_EQ(dir.read("EVIL"), "planted\r\n") << kind;
  }
  // Made as the run makes it, the same journal is obeyed: the step was made (GOODBYE.ANS went
  // aside as EVIL), and is put back. (A GOODBYE.ANS still there would be a later run's, which
  // stays.)
  std::filesystem::remove(dir.file(kJournalName));
  std::filesystem::remove(dir.file("JOURNAL"));
  std::filesystem::remove(dir.file("GOODBYE.ANS"));
  dir.write(kJournalName, steps);
  ASSERT_EQ(::chmod(dir.file(kJournalName).c_str(), 0600), 0);
  EXPECT_EQ(repair_interrupted_commit(files), Repair::kRolledBack);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "planted\r\n");
}

}  // namespace
}  // namespace vale
