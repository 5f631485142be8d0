// A set of outputs replaces its targets together or not at all, whichever step of the commit
// fails, and leaves nothing of its own behind.
#include "platform/output_set.hpp"
#include "platform/host_paths.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::CuedFileSystem;
using testing::read_file;
using testing::ScratchDir;

using testing::temporaries;

// The old and new contents differ in every test, so reading a file back tells which version stands
// under the name.
const std::string kOldPlain = "old plain\r\n";
const std::string kOldAnsi = "old ansi\r\n";

// The README tells the operator what the named temporaries are called; every other test names
// them by the constant.
TEST(OutputSetTest, NamedTemporariesAreHiddenValewriterFiles) {
  EXPECT_STREQ(kTempPrefix, ".valewriter-");
}

TEST(OutputSetTest, AFailingStepPutsBackEveryStepBeforeIt) {
  struct Case {
    const char* name;
    bool exchange;           // the file system swaps names; else the old file is linked aside
    bool links;              // ... or, without hard links either, renamed aside
    bool plain_exists;       // GOODBYE.ASC exists before
    std::string failing;     // the call that fails: "exchange", "rename", "link" or "sync"
    std::string failing_on;  // ... on this file (a name, or "" for the directory)
    int err;
    int code;  // the error code the commit reports
  };
  const Case kCases[] = {
      {"Second exchange refused (append-only screen)", true, true, true, "exchange", "GOODBYE.ANS",
       EPERM, kDiskMediaError},
      {"First exchange refused", true, true, true, "exchange", "GOODBYE.ASC", EPERM,
       kDiskMediaError},
      {"Directory flush fails after both exchanges", true, true, true, "sync", "", EIO,
       kDeviceIoError},
      {"New plain screen, then the exchange fails", true, true, false, "exchange", "GOODBYE.ANS",
       EPERM, kDiskMediaError},
      {"Linked aside: second rename fails", false, true, true, "rename", "GOODBYE.ANS", EPERM,
       kDiskMediaError},
      {"Linked aside: second link fails", false, true, true, "link", "GOODBYE.ANS", EIO,
       kDeviceIoError},
      {"Linked aside: directory flush fails", false, true, true, "sync", "", ENOSPC, kDiskFull},
      {"Renamed aside: second rename fails", false, false, true, "rename", "GOODBYE.ANS", EACCES,
       kDiskMediaError},
      {"Renamed aside: directory flush fails", false, false, true, "sync", "", EIO, kDeviceIoError},
      {"Journal cannot be made", true, true, true, "create", "VALEWORK.JNL", ENOSPC, kDiskFull},
      {"Journal cannot be marked complete", true, true, true, "append", "VALEWORK.JNL", EIO,
       kDeviceIoError},
  };
  for (bool unnamed : {true, false}) {
    for (const Case& c : kCases) {
      const std::string what = std::string(c.name) + (unnamed ? " (unnamed)" : " (named)");
      ScratchDir dir;
      if (c.plain_exists) dir.write("GOODBYE.ASC", kOldPlain);
      dir.write("GOODBYE.ANS", kOldAnsi);
      CuedFileSystem files(dir.path(), dir.path());
      files.unnamed = unnamed;
      const std::string dir_name = dir.path().substr(dir.path().rfind('/') + 1);
      // The cued call fails once; putting back may need the same call on the same name.
      bool failed = false;
      files.fail = [&](const std::string& call, const std::string& name) {
        if (call == "exchange" && !c.exchange) return EINVAL;
        if (call == "link" && !c.links) return EPERM;
        if (call != c.failing || failed) return 0;
        failed = c.failing_on.empty() ? name == dir_name : name == c.failing_on;
        return failed ? c.err : 0;
      };
      {
        OutputSet outputs(files);
        outputs.add("GOODBYE.ASC").write("new plain\r\n");
        outputs.add("GOODBYE.ANS").write(std::string(100000, 'a'));
        try {
          outputs.commit();
          ADD_FAILURE() << what << ": the commit did not fail";
        } catch (const GeneralError& e) {
          EXPECT_EQ(e.code, c.code) << what;
        }
      }
      if (c.plain_exists) {
        EXPECT_EQ(dir.read("GOODBYE.ASC"), kOldPlain) << what;
      } else {
        EXPECT_FALSE(dir.exists("GOODBYE.ASC")) << what;
      }
      EXPECT_EQ(dir.read("GOODBYE.ANS"), kOldAnsi) << what;
      std::vector<std::string> expected{"GOODBYE.ANS"};
      if (c.plain_exists) expected.push_back("GOODBYE.ASC");
      EXPECT_EQ(dir.names(), expected) << what;
    }
  }
}

TEST(OutputSetTest, EveryFileOnDiskBeforeTheFirstRenameAndTheDirectoryAfterTheLast) {
  for (bool exchange : {true, false}) {
    ScratchDir dir;
    dir.write("GOODBYE.ASC", kOldPlain);
    dir.write("GOODBYE.ANS", kOldAnsi);
    CuedFileSystem files(dir.path(), dir.path());
    files.fail = [&](const std::string& call, const std::string&) {
      return call == "exchange" && !exchange ? EINVAL : 0;
    };
    OutputSet outputs(files);
    OutputFile& plain = outputs.add("GOODBYE.ASC");
    OutputFile& ansi = outputs.add("GOODBYE.ANS");
    plain.write("new plain\r\n");
    ansi.write("new ansi\r\n");
    outputs.commit();
    EXPECT_EQ(dir.read("GOODBYE.ASC"), "new plain\r\n");
    EXPECT_EQ(dir.read("GOODBYE.ANS"), "new ansi\r\n");
    EXPECT_EQ(testing::without_lock(dir.names()),
              (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC"}));
    const std::string d = "sync " + dir.path().substr(dir.path().rfind('/') + 1);
    // Each new file is on disk, then its name and the journal's, then the targets change, then
    // the directory is flushed and the journal marked complete; the old files go last.
    std::vector<std::string> expected{"fsync unnamed",
                                      "fsync unnamed",
                                      std::string("name ") + kTempPrefix + "*",
                                      std::string("name ") + kTempPrefix + "*",
                                      d,
                                      "create VALEWORK.JNL",
                                      "append VALEWORK.JNL",
                                      "fsync VALEWORK.JNL",
                                      d};
    const std::vector<std::string> steps =
        exchange ? std::vector<std::string>{"exchange GOODBYE.ASC", "exchange GOODBYE.ANS"}
                 : std::vector<std::string>{"exchange GOODBYE.ASC", "link GOODBYE.ASC",
                                            "rename GOODBYE.ASC", "link GOODBYE.ANS",
                                            "rename GOODBYE.ANS"};
    expected.insert(expected.end(), steps.begin(), steps.end());
    const std::string remove_temporary = std::string("remove ") + kTempPrefix + "*";
    for (const std::string& call : {std::string("sync"), std::string("append VALEWORK.JNL"),
                                    std::string("fsync VALEWORK.JNL"), remove_temporary,
                                    remove_temporary, std::string("remove VALEWORK.JNL")}) {
      expected.push_back(call == "sync" ? d : call);
    }
    for (std::string& call : files.calls) {
      std::size_t at = call.find(kTempPrefix);
      if (at != std::string::npos) call = call.substr(0, at) + std::string(kTempPrefix) + "*";
    }
    EXPECT_EQ(files.calls, expected) << exchange;
  }
}

// The pages of a paged run: written out, one flush of their file system, then, where that flush
// tells of no file it could not write back (before Linux 5.8) or tells of one, each file's own
// flush, which tells which; the old files go after the journal is complete.
TEST(OutputSetTest, ManyOutputsAreFlushedTogetherAndTheirOldFilesRemoved) {
  constexpr int kPages = 40;
  // The files' own flushes run on several threads: two of them fail, and the failure reported is
  // that of the first in the set's order.
  for (const auto& [fail, reports] :
       {std::pair{false, true}, {false, false}, {true, true}, {true, false}}) {
    ScratchDir dir;
    for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
    CuedFileSystem files(dir.path(), dir.path());
    files.flush_reports_each_file = reports;
    files.unnamed = false;  // named temporaries, so that a flush names its file
    std::vector<std::string> failing;
    files.fail = [&](const std::string& call, const std::string& name) {
      return call == "fsync" && std::find(failing.begin(), failing.end(), name) != failing.end()
                 ? EIO
                 : 0;
    };
    {
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) {
        OutputFile& page = outputs.add("PAGE" + std::to_string(i));
        page.write("new page " + std::to_string(i));
        const std::string temporary = page.temporary_path();
        if (fail && (i == 25 || i == 31)) {
          failing.push_back(temporary.substr(temporary.rfind('/') + 1));
        }
      }
      if (fail) {
        try {
          outputs.commit();
          ADD_FAILURE() << "committed";
        } catch (const GeneralError& error) {
          EXPECT_EQ(error.code, kDeviceIoError);
          EXPECT_EQ(error.device, "PAGE25");
        }
      } else {
        outputs.commit();
      }
    }
    for (int i = 1; i <= kPages; ++i) {
      const std::string page = "PAGE" + std::to_string(i);
      EXPECT_EQ(dir.read(page), fail ? "old" : "new page " + std::to_string(i)) << page;
    }
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << fail;
    EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(kPages)) << fail;
    // One flush of the file system before the first file's own.
    auto calls_of = [&](const std::string& call) {
      return std::count_if(files.calls.begin(), files.calls.end(),
                           [&](const std::string& made) { return made.rfind(call, 0) == 0; });
    };
    ASSERT_GE(files.calls.size(), 2u);
    EXPECT_EQ(files.calls[0].rfind("syncfs ", 0), 0u) << files.calls[0];
    EXPECT_EQ(calls_of("syncfs "), 1);
    EXPECT_EQ(calls_of(std::string("fsync ") + kTempPrefix), fail || !reports ? kPages : 0)
        << fail << reports;
    // The old files once the set is in place; its own temporaries when it failed.
    EXPECT_EQ(calls_of(std::string("remove ") + kTempPrefix), kPages);
  }
}

// A commit of many pages cut short at any call, then the power lost: the next run's repair
// leaves the pages wholly old or wholly new, and new if the commit returned, whether the flush
// of the file system or each file's own put the pages on disk.
TEST(OutputSetTest, ManyOutputsCutShortAtAnyCallAreWhollyOldOrWhollyNewAfterAPowerLoss) {
  constexpr int kPages = 20;
  const auto commit_pages = [](CuedFileSystem& files) {
    try {
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) outputs.add("PAGE" + std::to_string(i)).write("new");
      outputs.commit();
      return true;
    } catch (const GeneralError&) {
    } catch (const RollbackFailure&) {
    }
    return false;
  };
  for (bool reports : {true, false}) {
    int total = 0;
    {
      ScratchDir dir;
      for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
      CuedFileSystem files(dir.path(), dir.path());
      files.flush_reports_each_file = reports;
      ASSERT_TRUE(commit_pages(files));
      total = static_cast<int>(files.calls.size());
    }
    for (int crash_at = 1; crash_at <= total + 1; ++crash_at) {
      const std::string what = std::to_string(reports) + ", crash at call " +
                               std::to_string(crash_at) + " of " + std::to_string(total);
      ScratchDir dir;
      for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
      bool returned = false;
      {
        CuedFileSystem files(dir.path(), dir.path());
        files.flush_reports_each_file = reports;
        files.crash_at = crash_at;
        returned = commit_pages(files);
        files.lose_power();
      }
      FileSystem next(dir.path(), dir.path());
      EXPECT_NO_THROW(repair_interrupted_commit(next)) << what;
      std::set<std::string> found;
      for (int i = 1; i <= kPages; ++i) found.insert(dir.read("PAGE" + std::to_string(i)));
      if (returned) {
        EXPECT_EQ(found, std::set<std::string>{"new"}) << what;
      } else {
        EXPECT_TRUE(found == std::set<std::string>{"new"} || found == std::set<std::string>{"old"})
            << what;
      }
    }
  }
}

// The unnamed pages of a paged run get their names while their file system is flushed; a
// failure of that flush is reported before one of the naming.
TEST(OutputSetTest, ManyTemporariesAreNamedWhileTheirFileSystemIsFlushed) {
  constexpr int kPages = 20;
  struct Case {
    const char* what;
    int flush_fails;       // errno value of the file system's flush, or 0
    int fifth_name_fails;  // errno value of the fifth naming, or 0
    const char* device;    // of the failure reported, or nullptr when the set goes into place
  };
  const Case cases[] = {
      {"nothing fails", 0, 0, nullptr},
      {"a naming fails", 0, EIO, ""},
      {"both fail", EIO, ENOSPC, "PAGE1"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
    CuedFileSystem files(dir.path(), dir.path());
    int names = 0;
    files.fail = [&](const std::string& call, const std::string&) {
      if (call == "syncfs") return c.flush_fails;
      if (call == "name" && ++names == 5) return c.fifth_name_fails;
      return 0;
    };
    {
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) outputs.add("PAGE" + std::to_string(i)).write("new");
      try {
        outputs.commit();
        EXPECT_EQ(c.device, nullptr) << c.what;
      } catch (const GeneralError& error) {
        ASSERT_NE(c.device, nullptr) << c.what;
        EXPECT_EQ(error.code, kDeviceIoError) << c.what;
        EXPECT_EQ(error.device, c.device) << c.what;
      }
    }
    for (int i = 1; i <= kPages; ++i) {
      EXPECT_EQ(dir.read("PAGE" + std::to_string(i)), c.device ? "old" : "new") << c.what;
    }
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << c.what;
    // Every name and the one flush of the file system come before the first file's own flush.
    const auto first_fsync =
        std::find_if(files.calls.begin(), files.calls.end(),
                     [](const std::string& call) { return call.rfind("fsync ", 0) == 0; });
    const auto before = [&](const std::string& call) {
      return std::count_if(files.calls.begin(), first_fsync,
                           [&](const std::string& made) { return made.rfind(call, 0) == 0; });
    };
    if (c.device == nullptr) {
      EXPECT_EQ(before("name "), kPages) << c.what;
      EXPECT_EQ(before("syncfs "), 1) << c.what;
    }
  }
}

// Many outputs are written out on several threads; the failure reported is still that of the
// first output in the set's order that could not be written, and no target changes.
TEST(OutputSetTest, ManyOutputsReportTheFirstThatCannotBeWrittenOut) {
  constexpr int kPages = 40;
  ScratchDir dir;
  for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
  // Files of the child may not grow past 100 bytes: a longer page fails with EFBIG.
  const std::string reported = testing::in_child_with_file_limit(100, [&] {
    try {
      FileSystem files(dir.path(), dir.path());
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) {
        const bool long_page = i == 23 || i == 9 || i == 31;
        outputs.add("PAGE" + std::to_string(i)).write(long_page ? std::string(200, 'x') : "new");
      }
      outputs.commit();
    } catch (const GeneralError& error) {
      return error.device + " " + std::to_string(error.code);
    }
    return std::string("committed");
  });
  EXPECT_EQ(reported, "PAGE9 " + std::to_string(kDiskMediaError));
  for (int i = 1; i <= kPages; ++i) EXPECT_EQ(dir.read("PAGE" + std::to_string(i)), "old") << i;
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
}

// The descriptors of this process that lead to a file without a name.
std::vector<std::string> deleted_files_held() {
  std::vector<std::string> held;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.find(" (deleted)") != std::string::npos) held.push_back(target);
  }
  return held;
}

// The files in `dir` (but its lock file) that a descriptor of this process leads to.
std::vector<std::string> files_held_in(const std::string& dir) {
  std::vector<std::string> held;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.rfind(dir + "/", 0) == 0 && !target.ends_with(kLockFileName)) {
      held.push_back(target);
    }
  }
  return held;
}

TEST(OutputSetTest, ManyOldFilesLoseTheirNamesBeforeTheCommitReturns) {
  // The old pages' blocks are freed by a process of their own once their names are gone; the run
  // itself keeps none of them open, and none of their names is left: the temporaries' names that
  // exchanges left them under, or the second names of a file system that cannot exchange.
  constexpr int kPages = 20;
  // What the file system cannot do: exchange names, from the tenth page on (the pages before it
  // are exchanged, the rest get second names), or make links either (the old files are renamed).
  for (const char* cannot : {"", "exchange", "exchange from PAGE10", "exchange and link"}) {
    ScratchDir dir;
    for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
    CuedFileSystem files(dir.path(), dir.path());
    const std::string refused = cannot;
    files.fail = [&refused](const std::string& call, const std::string& name) {
      if (refused == "exchange from PAGE10") {
        return call == "exchange" && name.size() == 6 ? EINVAL : 0;
      }
      return !refused.empty() && refused.find(call) != std::string::npos ? EINVAL : 0;
    };
    {
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) outputs.add("PAGE" + std::to_string(i)).write("new");
      outputs.commit();
      EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << cannot;
      EXPECT_EQ(deleted_files_held(), std::vector<std::string>{}) << cannot;
      // Nor any of the new files: each output is closed.
      EXPECT_EQ(files_held_in(dir.path()), std::vector<std::string>{}) << cannot;
    }
    EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(kPages)) << cannot;
    for (int i = 1; i <= kPages; ++i) {
      EXPECT_EQ(dir.read("PAGE" + std::to_string(i)), "new") << cannot;
    }
  }
}

TEST(OutputSetTest, ManyOldFilesGoAllTheSameWhenNoProcessCanHoldThem) {
  // Where the keeping process cannot start (or a name cannot be held), each old file's name goes
  // at once, and the run waits while its blocks are freed.
  constexpr int kPages = 20;
  for (const char* refused : {"keep", "hold"}) {
    ScratchDir dir;
    for (int i = 1; i <= kPages; ++i) dir.write("PAGE" + std::to_string(i), "old");
    CuedFileSystem files(dir.path(), dir.path());
    files.fail = [refused](const std::string& call, const std::string&) {
      return call == refused ? EAGAIN : 0;
    };
    {
      OutputSet outputs(files);
      for (int i = 1; i <= kPages; ++i) outputs.add("PAGE" + std::to_string(i)).write("new");
      outputs.commit();
      EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << refused;
      EXPECT_EQ(deleted_files_held(), std::vector<std::string>{}) << refused;
    }
    EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(kPages)) << refused;
    for (int i = 1; i <= kPages; ++i) EXPECT_EQ(dir.read("PAGE" + std::to_string(i)), "new");
  }
}

TEST(OutputSetTest, TheOldFilesOfALargePairAreFreedByAProcessOfTheirOwn) {
  // Two screens of a long list free their old blocks after the run, as many pages do; a small
  // pair frees them at once. Either way no old name is left and the run holds no old file.
  struct Case {
    std::size_t bytes;  // of each new screen
    int kept;           // the old files handed to a process of their own
  };
  for (const Case& c : {Case{1000, 0}, Case{512 * 1024 - 1, 0}, Case{512 * 1024, 1}}) {
    ScratchDir dir;
    dir.write("GOODBYE.ANS", std::string(c.bytes, 'o'));
    dir.write("GOODBYE.ASC", std::string(c.bytes, 'o'));
    CuedFileSystem files(dir.path(), dir.path());
    int kept = 0;
    files.fail = [&kept](const std::string& call, const std::string&) {
      if (call == "keep") ++kept;
      return 0;
    };
    {
      OutputSet outputs(files);
      outputs.add("GOODBYE.ANS").write(std::string(c.bytes, 'A'));
      outputs.add("GOODBYE.ASC").write(std::string(c.bytes, 'P'));
      outputs.commit();
      EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << c.bytes;
      EXPECT_EQ(deleted_files_held(), std::vector<std::string>{}) << c.bytes;
    }
    EXPECT_EQ(kept, c.kept) << c.bytes;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC"})) << c.bytes;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), std::string(c.bytes, 'A')) << c.bytes;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), std::string(c.bytes, 'P')) << c.bytes;
  }
}

// Replacements in two directories and a removal form one commit. The output that fails is the last
// one added, so both pages have already been exchanged when the refusal comes and have to be put
// back.
TEST(OutputSetTest, ThreeFilesAndARemovalGoTogether) {
  for (bool fail : {false, true}) {
    ScratchDir dir;
    dir.write("PAGES/PAGE.1", "old page 1");
    dir.write("PAGES/PAGE.2", "old page 2");
    dir.write("PAGES/PAGE.3", "old page 3");
    dir.write("DIAL.TXT", "old directory");
    CuedFileSystem files(dir.path(), dir.path());
    files.fail = [&](const std::string& call, const std::string& name) {
      return fail && call == "exchange" && name == "DIAL.TXT" ? EPERM : 0;
    };
    {
      OutputSet outputs(files);
      // Names are given with backslashes and found on disk with slashes, so the file system object
      // has to translate them.
      outputs.add("PAGES\\PAGE.1").write("new page 1");
      outputs.add("PAGES\\PAGE.2").write("new page 2");
      outputs.remove_at_commit("PAGES\\PAGE.3");
      outputs.remove_at_commit("PAGES\\PAGE.4");  // not there: nothing to do
      outputs.add("DIAL.TXT").write("new directory");
      if (fail) {
        EXPECT_THROW(outputs.commit(), GeneralError);
      } else {
        outputs.commit();
      }
    }
    if (fail) {
      EXPECT_EQ(dir.read("PAGES/PAGE.1"), "old page 1");
      EXPECT_EQ(dir.read("PAGES/PAGE.2"), "old page 2");
      EXPECT_EQ(dir.read("PAGES/PAGE.3"), "old page 3");
      EXPECT_EQ(dir.read("DIAL.TXT"), "old directory");
    } else {
      EXPECT_EQ(dir.read("PAGES/PAGE.1"), "new page 1");
      EXPECT_EQ(dir.read("PAGES/PAGE.2"), "new page 2");
      EXPECT_FALSE(dir.exists("PAGES/PAGE.3"));
      EXPECT_EQ(dir.read("DIAL.TXT"), "new directory");
    }
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << fail;
    std::vector<std::string> pages;
    // The iterator lists one directory without descending and in no fixed order, so only the
    // number of entries is compared. Three pages remain after a failure; after a success PAGE.3 is
    // gone and PAGE.4 was never made, which leaves two. A temporary left here would raise the
    // count.
    for (const auto& e : std::filesystem::directory_iterator(dir.file("PAGES"))) {
      pages.push_back(e.path().filename().string());
    }
    EXPECT_EQ(pages.size(), fail ? 3u : 2u);
  }
}

TEST(OutputSetTest, AFailedRemovalPutsBackTheReplacements) {
  ScratchDir dir;
  dir.write("PAGE.1", "old page 1");
  dir.write("PAGE.2", "old page 2");
  CuedFileSystem files(dir.path(), dir.path());
  files.fail = [](const std::string& call, const std::string& name) {
    return call == "rename" && name.rfind(kTempPrefix, 0) == 0 ? EPERM : 0;
  };
  OutputSet outputs(files);
  outputs.add("PAGE.1").write("new page 1");
  outputs.remove_at_commit("PAGE.2");
  EXPECT_THROW(outputs.commit(), GeneralError);
  EXPECT_EQ(dir.read("PAGE.1"), "old page 1");
  EXPECT_EQ(dir.read("PAGE.2"), "old page 2");
  EXPECT_EQ(testing::without_lock(dir.names()), (std::vector<std::string>{"PAGE.1", "PAGE.2"}));
}

// The set is destroyed without a commit, so the old screen must stay and the temporary made by add
// must vanish.
TEST(OutputSetTest, TemporariesAreUnnamedElseNamedAndLockedAndNeverLeftBehind) {
  for (bool unnamed : {true, false}) {
    ScratchDir dir;
    dir.write("GOODBYE.ANS", kOldAnsi);
    CuedFileSystem files(dir.path(), dir.path());
    files.unnamed = unnamed;
    {
      OutputSet outputs(files);
      outputs.add("GOODBYE.ANS").write("new");
      std::vector<std::string> temps = temporaries(dir);
      // An unnamed temporary has no directory entry, so none is listed. The assertion also
      // protects the use of temps[0] below.
      ASSERT_EQ(temps.size(), unnamed ? 0u : 1u) << unnamed;
      if (!unnamed) {
        // Held by this run: its lock cannot be taken.
        int fd = ::open(dir.file(temps[0]).c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // A flock lock belongs to the open file, not to the process, so a second open conflicts
        // even within this test. LOCK_NB makes the call fail at once instead of waiting for ever.
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
      }
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ANS"}) << unnamed;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kOldAnsi);
  }
}

TEST(OutputSetTest, UnnamedTemporariesAreLockedOnceTheyHaveNames) {
  // Many outputs get their names while the file system is flushed, before the commit: from
  // then on the clean-up of stale temporaries must take them for a live run's.
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  OutputSet outputs(files);
  for (int page = 1; page <= 20; ++page) {
    outputs.add("PAGE" + std::to_string(page) + ".ANS").write("page");
  }
  EXPECT_EQ(temporaries(dir).size(), 0u);
  outputs.finish();
  const std::vector<std::string> named = temporaries(dir);
  ASSERT_EQ(named.size(), 20u);
  for (const std::string& name : named) {
    int fd = ::open(dir.file(name).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << name;
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << name;
    ::close(fd);
  }
  outputs.commit();
  EXPECT_EQ(temporaries(dir).size(), 0u);
  EXPECT_EQ(dir.read("PAGE20.ANS"), "page");
}

TEST(OutputSetTest, StaleTemporariesGoAndTheLiveOnesStay) {
  ScratchDir dir;
  dir.write(std::string(kTempPrefix) + "stale1", std::string(5000, 's'));
  dir.write(std::string(kTempPrefix) + "stale2", "s");
  dir.write(std::string(kTempPrefix) + "live", "l");
  dir.write(std::string("SCREENS/") + kTempPrefix + "elsewhere",
            "e");  // a directory this run does not write
  dir.write(".other-hidden", "keep");
  // Marked with this working directory (a dot, its device and inode in hex): a leftover of its
  // own runs; marked with another: perhaps the old file of a commit cut short there, kept.
  struct stat work {};
  ASSERT_EQ(::stat(dir.path().c_str(), &work), 0);
  std::ostringstream own_mark;
  own_mark << std::hex << "." << work.st_dev << "-" << work.st_ino;
  dir.write(std::string(kTempPrefix) + "stale3" + own_mark.str(), "s");
  dir.write(std::string(kTempPrefix) + "aside.0-1", "old screen");
  int live = ::open(dir.file(std::string(kTempPrefix) + "live").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);  // another run writing it
  FileSystem files(dir.path(), dir.path());
  {
    OutputSet outputs(files);
    outputs.add("GOODBYE.ANS");
    outputs.commit();
  }
  ::close(live);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{
                             ".other-hidden", std::string(kTempPrefix) + "aside.0-1",
                             std::string(kTempPrefix) + "live", "GOODBYE.ANS", "SCREENS"}));
  EXPECT_TRUE(dir.exists(std::string("SCREENS/") + kTempPrefix + "elsewhere"));
}

// The lock is per directory, not per file: the second set asks for a different file name and is
// still refused.
TEST(OutputSetTest, ADirectoryAnotherRunWritesIsRefused) {
  ScratchDir dir;
  dir.write("GOODBYE.ANS", kOldAnsi);
  FileSystem files(dir.path(), dir.path());
  {
    OutputSet first(files);
    // From this add until the set is destroyed at the end of the block, the directory is locked.
    // Taking the working directory's lock further down depends on that release.
    first.add("GOODBYE.ANS").write("first");
    OutputSet second(files);  // its own lock, as another run's would be
    try {
      // The path leads back to the same directory by another spelling, so comparing the text of
      // the names would miss the conflict. The failure carries the name as the caller gave it.
      second.add("OTHER\\..\\GOODBYE.ASC");
      ADD_FAILURE() << "the second set was let in";
    } catch (const OpenFailure& failure) {
      EXPECT_EQ(failure.file_name, "OTHER\\..\\GOODBYE.ASC");
    }
    EXPECT_THROW(second.remove_at_commit("GOODBYE.ANS"), OpenFailure);
    // The refusals must leave the first set able to finish.
    first.commit();
    EXPECT_EQ(dir.read("GOODBYE.ANS"), "first");
  }

  // The run's own lock on its working directory lets its outputs in.
  std::unique_ptr<DirectoryLock> work = FileSystem(dir.path()).lock_work_dir();
  ASSERT_NE(work, nullptr);
  // The set gets a plain pointer while `work` keeps ownership. Being declared earlier, `work` is
  // destroyed later, so the lock outlives the set that relies on it.
  OutputSet under_work_lock(files, work.get());
  under_work_lock.add("GOODBYE.ANS").write("third");
  under_work_lock.commit();
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "third");
}

TEST(OutputSetTest, OwnerGroupAndModeAreKeptForTheDirectorysOwnerOnly) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the earlier screen another owner";
  constexpr uid_t kBoardUser = 65534;
  constexpr gid_t kBoardGroup = 65534;
  for (bool unnamed : {true, false}) {
    // The board's user owns the screens' directory: its screens stay its own.
    for (bool board_owns_directory : {true, false}) {
      const std::string what = std::string(unnamed ? "unnamed" : "named") +
                               (board_owns_directory ? ", board's directory" : ", root's");
      ScratchDir dir;
      dir.write("GOODBYE.ANS", kOldAnsi);
      if (board_owns_directory) {
        ASSERT_EQ(::chown(dir.path().c_str(), kBoardUser, kBoardGroup), 0);
      }
      ASSERT_EQ(::chown(dir.file("GOODBYE.ANS").c_str(), kBoardUser, kBoardGroup), 0);
      ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), 02640), 0);
      CuedFileSystem files(dir.path(), dir.path());
      files.unnamed = unnamed;
      OutputSet outputs(files);
      outputs.add("GOODBYE.ANS").write("new");
      outputs.add("NEW.ASC").write("new");
      outputs.commit();
      struct stat st {};
      ASSERT_EQ(::stat(dir.file("GOODBYE.ANS").c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, board_owns_directory ? kBoardUser : 0u) << what;
      EXPECT_EQ(st.st_gid, board_owns_directory ? kBoardGroup : 0u) << what;
      // The set-group bit goes with a group that is not kept.
      EXPECT_EQ(st.st_mode & 07777, board_owns_directory ? 02640u : 0640u) << what;
      ASSERT_EQ(::stat(dir.file("NEW.ASC").c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, ::geteuid());
      EXPECT_EQ(dir.read("GOODBYE.ANS"), "new");
    }
  }
}

// A name that stands for an open descriptor is written directly, since replacing it by a rename
// would not reach the pipe or the log behind it.
TEST(OutputSetTest, DescriptorNamesAreWrittenWhereTheyStand) {
  ScratchDir dir;
  FileSystem files(dir.path(), "/");
  // A pipe.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // A log the caller opened for appending, with a line in it already.
  dir.write("run.log", "earlier line\n");
  int log = ::open(dir.file("run.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(log, 0);
  struct stat before {};
  // The inode number is kept for comparison at the end: a file renamed over the log would have
  // another one.
  ASSERT_EQ(::stat(dir.file("run.log").c_str(), &before), 0);
  {
    OutputSet outputs(files);
    OutputFile& to_pipe = outputs.add("/dev/fd/" + std::to_string(pipe_ends[1]));
    OutputFile& to_log = outputs.add("/proc/self/fd/" + std::to_string(log));
    EXPECT_TRUE(to_pipe.direct());
    EXPECT_TRUE(to_log.direct());
    to_pipe.write("screen into the pipe\r\n");
    to_log.write("screen into the log\r\n");
    outputs.commit();
  }
  ::close(pipe_ends[1]);
  ::close(log);
  char buf[100];
  // The text is short enough to wait in the pipe until now, so no reader is needed during the
  // commit.
  ssize_t n = ::read(pipe_ends[0], buf, sizeof buf);
  ::close(pipe_ends[0]);
  // A failed or empty read becomes an empty string, so it shows as a mismatch instead of turning
  // -1 into a huge length.
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "screen into the pipe\r\n");
  EXPECT_EQ(dir.read("run.log"), "earlier line\nscreen into the log\r\n");
  struct stat after {};
  ASSERT_EQ(::stat(dir.file("run.log").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // written, not renamed over
  EXPECT_EQ(dir.names(), std::vector<std::string>{"run.log"});
  // A descriptor that is not open, or open only for reading, cannot be written.
  EXPECT_EQ(files.create_output("/dev/fd/987"), nullptr);
  // Standard input depends on how the tests are started, so the expected answer is worked out from
  // its access mode; O_ACCMODE strips the other flags before the comparison.
  EXPECT_EQ(files.create_output("/dev/stdin").get() == nullptr,
            (::fcntl(0, F_GETFL) & O_ACCMODE) == O_RDONLY);
}

}  // namespace
}  // namespace vale
