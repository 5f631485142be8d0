/*
 * Runs FileSystem against real files in scratch directories: DOS-style names are resolved to host
 * paths, directory readings are reused or repeated, work files are deleted, and outputs replace
 * their targets. Tests of cached readings use a subclass that counts calls to read_directory, and
 * one test uses a subclass that returns chosen errno values from it. Outputs added to an OutputSet
 * go through write, finish and commit in that order, and the target keeps its old bytes until
 * commit. Device paths under /dev are reached through a FileSystem whose second argument is "/"
 * instead of the scratch directory.
 */
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "platform/output_set.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::ScratchDir;

// The drive letter is dropped, and backslashes, slashes and doubled slashes all separate parts. A
// part that is found takes its spelling on disk and one that is not keeps the caller's:
// FIDO\NEW.TXT becomes fido/NEW.TXT, while D:\MISSING\X stays MISSING/X.
TEST(FileSystemTest, DosNamesMapWithoutRegardToCase) {
  ScratchDir dir;
  dir.write("fido/NodeList.213", "x");
  dir.write("vale.ctl", "y");
  FileSystem files(dir.path(), dir.path());
  struct Case {
    const char* dos;
    std::string host;
  };
  const Case kCases[] = {
      {"VALE.CTL", dir.file("vale.ctl")},
      {"C:\\FIDO\\NODELIST.213", dir.file("fido/NodeList.213")},
      {"\\FIDO\\NODELIST.213", dir.file("fido/NodeList.213")},
      {"/fido//nodelist.213", dir.file("fido/NodeList.213")},
      {"FIDO\\NEW.TXT", dir.file("fido/NEW.TXT")},
      {"D:\\MISSING\\X", dir.file("MISSING/X")},
  };
  for (const Case& c : kCases) EXPECT_EQ(files.host_path(c.dos), c.host) << c.dos;
  EXPECT_TRUE(files.exists("c:\\fido\\nodelist.213"));
  EXPECT_FALSE(files.exists("FIDO"));  // a directory counts as missing
  EXPECT_FALSE(files.exists("NOPE"));
}

TEST(FileSystemTest, ExactMatchWinsThenByteOrder) {
  ScratchDir dir;
  dir.write("abc", "1");
  dir.write("ABC", "2");
  dir.write("Abc", "3");
  FileSystem files(dir.path(), dir.path());
  EXPECT_EQ(files.host_path("Abc"), dir.file("Abc"));
  // No entry is spelled aBC, so all three match only without regard to case and the lowest in byte
  // order is chosen. The answer therefore does not depend on the order in which the system lists
  // the directory.
  EXPECT_EQ(files.host_path("aBC"), dir.file("ABC"));  // "ABC" < "Abc" < "abc"
}

// The names of a directory are read once while it stays unchanged, and again once it changes,
// whatever the clock shows.
// A file system that counts its readings of directories.
struct ReadCounting : FileSystem {
  using FileSystem::FileSystem;
  // Counts the call and then does the real reading, so results are unchanged. The counter is
  // mutable because the overridden method is const.
  int read_directory(const std::string& d, std::vector<std::string>& names) const override {
    ++reads;
    return FileSystem::read_directory(d, names);
  }
  mutable int reads = 0;
};

TEST(FileSystemTest, ADirectoryIsReadAgainOnceItChanges) {
  ScratchDir dir;
  dir.write("Board1.ans", "1");
  ReadCounting files(dir.path(), dir.path());
  // Unchanged for a while, as a board's screen directory is.
  const timespec long_ago[2] = {{1000000, 0}, {1000000, 0}};
  // Backdating must come after the write above, since making a file updates the directory's own
  // modification time. With a recent time the reading would not be kept and the count of 1 below
  // would not hold.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.path().c_str(), long_ago, 0), 0);
  // None of these fifty names exists, so a miss too must be answered from the kept names and not
  // by a new reading.
  for (int page = 1; page <= 50; ++page) {
    EXPECT_EQ(files.host_path("GB" + std::to_string(page) + ".ANS"),
              dir.file("GB" + std::to_string(page) + ".ANS"));
  }
  EXPECT_EQ(files.host_path("BOARD1.ANS"), dir.file("Board1.ans"));
  EXPECT_EQ(files.reads, 1);
  // Another name in another letter case, made since, is found.
  dir.write("gb7.ans", "7");
  // The loop above already answered GB7.ANS as missing, so this fails if that answer outlives the
  // change to the directory.
  EXPECT_EQ(files.host_path("GB7.ANS"), dir.file("gb7.ans"));
  EXPECT_EQ(files.reads, 2);
  // Made in the tick in which the directory is read, a name is never missed: such a reading is
  // not kept.
  dir.write("gb8.ans", "8");
  EXPECT_EQ(files.host_path("GB8.ANS"), dir.file("gb8.ans"));
  dir.write("gb9.ans", "9");
  // gb9.ans may be made in the same timestamp tick as gb8.ans, leaving the directory's time
  // unchanged. Had the reading for gb8.ans been kept, it would look current and hide the new name.
  EXPECT_EQ(files.host_path("GB9.ANS"), dir.file("gb9.ans"));
}

TEST(FileSystemTest, EntryNamesListADirectoryFoundAsNamesAreFound) {
  ScratchDir dir;
  dir.write("fido/NodeList.213", "x");
  dir.write("fido/nodelist.206", "y");
  std::filesystem::create_directory(dir.file("fido/old"));
  dir.write("top.txt", "z");
  FileSystem files(dir.path(), dir.path());
  // The order of entry_names is not part of what is tested, so both sides are compared sorted.
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> fido = {"NodeList.213", "nodelist.206", "old"};
  EXPECT_EQ(sorted(files.entry_names("C:\\FIDO\\")), fido);
  EXPECT_EQ(sorted(files.entry_names("fido/")), fido);
  // An empty name lists the base directory itself, and subdirectories are listed beside files.
  EXPECT_EQ(sorted(files.entry_names("")), (std::vector<std::string>{"fido", "top.txt"}));
  EXPECT_TRUE(files.entry_names("C:\\MISSING\\").empty());
  EXPECT_TRUE(files.entry_names("TOP.TXT").empty());  // a file is no directory
}

TEST(FileSystemTest, ADirectoryIsListedAgainOnceItChanges) {
  ScratchDir dir;
  dir.write("GB1.ANS", "1");
  ReadCounting files(dir.path(), dir.path());
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const timespec long_ago[2] = {{1000000, 0}, {1000000, 0}};
  // Makes the directory look long unchanged, so that the first listing may be kept and the second
  // call needs no reading.
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.path().c_str(), long_ago, 0), 0);
  // The pages' two names in one directory: one reading.
  EXPECT_EQ(files.entry_names(""), std::vector<std::string>{"GB1.ANS"});
  EXPECT_EQ(files.entry_names(""), std::vector<std::string>{"GB1.ANS"});
  EXPECT_EQ(files.reads, 1);
  // A name made since is listed.
  dir.write("GB2.ANS", "2");
  EXPECT_EQ(sorted(files.entry_names("")), (std::vector<std::string>{"GB1.ANS", "GB2.ANS"}));
  EXPECT_EQ(files.reads, 2);
  // Made in the tick in which the directory is read, a name is never missed: such a listing is
  // not kept.
  dir.write("GB3.ANS", "3");
  EXPECT_EQ(sorted(files.entry_names("")),
            (std::vector<std::string>{"GB1.ANS", "GB2.ANS", "GB3.ANS"}));
  EXPECT_EQ(files.reads, 3);
  EXPECT_EQ(files.entry_names("").size(), 3u);
  // Nothing changed since the third reading, yet a fourth is made, because the third came too soon
  // after GB3.ANS was written to be kept.
  EXPECT_EQ(files.reads, 4);
}

// A directory that may not be read has no entries to offer; one the system fails to read is a
// failure, never an empty directory.
TEST(FileSystemTest, EntryNamesOfADirectoryTheSystemFailsToReadIsAFailure) {
  ScratchDir dir;
  dir.write("fido/NODELIST.213", "x");
  // Only the fido directory fails. The scratch directory above it is still read normally, so FIDO
  // can be matched to fido before the error arises.
  struct Failing : FileSystem {
    using FileSystem::FileSystem;
    int read_directory(const std::string& d, std::vector<std::string>& names) const override {
      if (d.ends_with("/fido")) return err;
      return FileSystem::read_directory(d, names);
    }
    int err = 0;
  } files(dir.path(), dir.path());
  // These three errno values mean the directory is refused, absent or not a directory, and each
  // gives an empty list without throwing.
  for (int refusal : {EACCES, ENOENT, ENOTDIR}) {
    files.err = refusal;
    EXPECT_TRUE(files.entry_names("FIDO\\").empty()) << refusal;
  }
  struct Case {
    int err;
    int code;
  };
  for (const Case& c : {Case{EMFILE, kDiskMediaError}, Case{EIO, kDeviceIoError}}) {
    files.err = c.err;
    try {
      files.entry_names("FIDO\\");
      // ADD_FAILURE records the failure without leaving the loop, so the other case still runs.
      ADD_FAILURE() << "no failure for " << c.err;
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.code, c.code) << c.err;
    }
  }
}

// The name VALEWORK goes in either letter case, with or without an extension, but VALEWORKX stays
// because more letters follow before any dot. Directories stay as well.
TEST(FileSystemTest, DeleteWorkFilesRemovesNamesOnly) {
  ScratchDir dir;
  dir.write("VALEWORK.001", "a");
  dir.write("valework.002", "b");
  dir.write("VALEWORK.XYZ", "c");
  dir.write("VALEWORK", "d");
  dir.write("VALEWORKX", "keep");
  dir.write("precious", "keep");
  std::filesystem::create_directory(dir.file("VALEWORK.DIR"));
  // The link itself is to be removed while the file it points to keeps its bytes, which the last
  // check reads back.
  ASSERT_EQ(::symlink(dir.file("precious").c_str(), dir.file("VALEWORK.LNK").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  files.delete_work_files();
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"VALEWORK.DIR", "VALEWORKX", "precious"}));
  EXPECT_EQ(dir.read("precious"), "keep");
}

TEST(FileSystemTest, RecordFileIsNeverCreatedThroughALink) {
  ScratchDir dir;
  dir.write("target", "keep");
  ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("VALEWORK.001").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  // Following the link here would let a work file overwrite a file elsewhere, so both creating and
  // opening must give null.
  EXPECT_EQ(files.create_record_file("VALEWORK.001"), nullptr);
  EXPECT_EQ(files.open_record_file("VALEWORK.001"), nullptr);
  EXPECT_EQ(dir.read("target"), "keep");
}

TEST(FileSystemTest, OutputReplacesTargetOnlyOnCommit) {
  ScratchDir dir;
  dir.write("GOODBYE.ASC", "old");
  FileSystem files(dir.path(), dir.path());
  {
    OutputSet out_set(files);
    OutputFile* out = &out_set.add("GOODBYE.ASC");
    ASSERT_NE(out, nullptr);
    out->write("new");
    // Finishing completes the new bytes but does not put them in place; leaving the block without
    // commit must also remove whatever was written beside the target.
    out->finish();
    EXPECT_EQ(dir.read("GOODBYE.ASC"), "old");
  }  // dropped uncommitted
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "old");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ASC"});
  OutputSet out_set(files);
  // The lower-case name resolves to the existing GOODBYE.ASC, so commit replaces that file and
  // keeps its spelling instead of adding a second one.
  OutputFile* out = &out_set.add("goodbye.asc");
  out->write("new");
  out->finish();
  out_set.commit();
  EXPECT_EQ(dir.read("GOODBYE.ASC"), "new");
  EXPECT_EQ(testing::without_lock(dir.names()), std::vector<std::string>{"GOODBYE.ASC"});
}

TEST(FileSystemTest, OutputThroughALinkReplacesWhatItPointsTo) {
  ScratchDir dir;
  dir.write("real/screen.ans", "old");
  // The link's text is relative, so it has to be resolved from the directory that holds the link.
  ASSERT_EQ(::symlink("real/screen.ans", dir.file("GOODBYE.ANS").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  OutputSet out_set(files);
  OutputFile* out = &out_set.add("GOODBYE.ANS");
  ASSERT_NE(out, nullptr);
  out->write("new");
  out->finish();
  out_set.commit();
  EXPECT_EQ(dir.read("real/screen.ans"), "new");
  struct stat st {};
  // lstat looks at the link itself where stat would follow it, so this shows that commit did not
  // put a plain file in the link's place.
  ASSERT_EQ(::lstat(dir.file("GOODBYE.ANS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(FileSystemTest, OutputFailures) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("ADIR"));
  FileSystem files(dir.path(), dir.path());
  EXPECT_EQ(files.create_output("NOWHERE\\GOODBYE.ASC"), nullptr);
  EXPECT_EQ(files.create_output("ADIR"), nullptr);
  // /dev/full opens normally but refuses written bytes with ENOSPC. One byte stays buffered, so
  // write succeeds and the error comes out of finish as code 61.
  auto full = FileSystem(dir.path(), "/").create_output("/dev/full");
  ASSERT_NE(full, nullptr);
  full->write("x");
  try {
    full->finish();
    ADD_FAILURE() << "no failure on /dev/full";
  } catch (const GeneralError& e) {
    EXPECT_EQ(e.code, 61);
  }
}

// A full disk and an exhausted quota share one code, as do the two errors for an absent device.
TEST(FileSystemTest, ErrnoMapsToErrorCodes) {
  EXPECT_EQ(error_code_of_errno(ENOSPC), 61);
  EXPECT_EQ(error_code_of_errno(EDQUOT), 61);
  EXPECT_EQ(error_code_of_errno(EIO), 57);
  EXPECT_EQ(error_code_of_errno(ENXIO), 71);
  EXPECT_EQ(error_code_of_errno(ENODEV), 71);
  EXPECT_EQ(error_code_of_errno(EACCES), 72);
}

}  // namespace
}  // namespace vale

namespace vale {
namespace {

TEST(FileSystemInputTest, OnlyRegularFilesAreRead) {
  testing::ScratchDir dir;
  dir.write("LIST.TXT", "a,b,c,d\r\n");
  ASSERT_EQ(::mkfifo(dir.file("NODELIST.FIF").c_str(), 0600), 0);
  FileSystem files(dir.path(), dir.path());
  auto in = files.open_input("list.txt");
  ASSERT_NE(in, nullptr);
  // Seven characters plus CR and LF make 9: the length counts bytes as stored, line ending
  // included.
  EXPECT_EQ(in->length(), 9);
  EXPECT_FALSE(files.exists("NODELIST.FIF"));  // returns at once instead of waiting for a writer
  EXPECT_EQ(FileSystem(dir.path(), "/").open_input("/dev/null"), nullptr);
}

}  // namespace
}  // namespace vale
