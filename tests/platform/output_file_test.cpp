// The output files of the goodbye screen replace their targets whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "common/failure.hpp"
#include "platform/file_system.hpp"
#include "platform/output_set.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::read_file;
using testing::ScratchDir;

bool is_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Expects `run` to throw GeneralError with `code`.
template <typename F>
void expect_general_error(F run, int code, const char* what) {
  try {
    run();
    ADD_FAILURE() << what << ": no failure";
  } catch (const GeneralError& e) {
    EXPECT_EQ(e.code, code) << what;
  }
}

TEST(OutputFileTest, UncommittedOutputLeavesTheTargetAsItWas) {
  const std::string big(200000, 'n');  // more than is buffered, so it reaches the disk early
  struct Case {
    const char* name;
    bool earlier;  // a target exists before
    const std::string* bytes;
    bool finished;  // finish() ran before the output was dropped
  };
  const std::string small = "new";
  const Case kCases[] = {
      {"EarlierSmallUnfinished", true, &small, false},
      {"EarlierSmallFinished", true, &small, true},
      {"EarlierBigUnfinished", true, &big, false},
      {"EarlierBigFinished", true, &big, true},
      {"NoTargetFinished", false, &small, true},
      {"NoTargetBigUnfinished", false, &big, false},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    const std::string earlier = "earlier\r\n\x1a";
    if (c.earlier) dir.write("GOODBYE.ANS", earlier);
    FileSystem files(dir.path(), dir.path());
    {
      OutputSet out_set(files);
      OutputFile* out = &out_set.add("GOODBYE.ANS");
      ASSERT_NE(out, nullptr) << c.name;
      out->write(*c.bytes);
      if (c.finished) out->finish();
    }
    if (c.earlier) {
      EXPECT_EQ(dir.read("GOODBYE.ANS"), earlier) << c.name;
      EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ANS"}) << c.name;
    } else {
      EXPECT_EQ(dir.names(), std::vector<std::string>{}) << c.name;
    }
  }
}

TEST(OutputFileTest, CommitPutsEveryByteInPlace) {
  ScratchDir dir;
  dir.write("GOODBYE.ASC", "earlier");
  FileSystem files(dir.path(), dir.path());
  std::string bytes;
  for (int i = 0; i < 256 * 300; ++i) bytes += static_cast<char>(i % 256);
  OutputSet out_set(files);
  OutputFile* out = &out_set.add("GOODBYE.ASC");
  ASSERT_NE(out, nullptr);
  out->write(bytes.substr(0, 1000));
  out->write(bytes.substr(1000));
  out_set.commit();  // finishes the file on its way
  EXPECT_EQ(dir.read("GOODBYE.ASC"), bytes);
  EXPECT_EQ(testing::without_lock(dir.names()), std::vector<std::string>{"GOODBYE.ASC"});
  out->finish();  // nothing left to do
  out_set.commit();
  EXPECT_EQ(dir.read("GOODBYE.ASC"), bytes);
}

TEST(OutputFileTest, ModeOfAnEarlierFileIsKept) {
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "earlier");
  ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), 0640), 0);
  FileSystem files(dir.path(), dir.path());
  {
    OutputSet out_set(files);
    OutputFile* out = &out_set.add("GOODBYE.ANS");
    out->write("new");
    out_set.commit();
  }
  EXPECT_EQ(mode_of(dir.file("GOODBYE.ANS")), 0640u);

  mode_t mask = ::umask(022);
  OutputSet fresh_set(files);
  OutputFile* fresh = &fresh_set.add("NEW.ANS");
  ::umask(mask);
  ASSERT_NE(fresh, nullptr);
  fresh_set.commit();
  EXPECT_EQ(mode_of(dir.file("NEW.ANS")), 0644u);
}

TEST(OutputFileTest, ModesAreKeptWhateverTheCreationMask) {
  // An earlier screen's mode is kept whatever the mask would take from a new file's; a new
  // screen gets what the mask leaves of 0666.
  struct Case {
    int earlier;  // the earlier screen's mode, -1 for none
    mode_t mask;
    mode_t expected;
  };
  const Case kCases[] = {
      {0640, 022, 0640}, {0666, 022, 0666}, {0604, 077, 0604}, {0600, 0, 0600},
      {-1, 022, 0644},   {-1, 077, 0600},   {-1, 0, 0666},     {-1, 027, 0640},
  };
  for (bool unnamed : {true, false}) {
    for (const Case& c : kCases) {
      std::ostringstream what;
      what << (unnamed ? "unnamed" : "named") << ", earlier " << std::oct << c.earlier << ", mask "
           << c.mask;
      ScratchDir dir;
      if (c.earlier >= 0) {
        dir.write("GOODBYE.ANS", "earlier");
        ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), static_cast<mode_t>(c.earlier)), 0);
      }
      testing::CuedFileSystem files(dir.path(), dir.path());
      files.unnamed = unnamed;
      const mode_t mask = ::umask(c.mask);
      {
        OutputSet out_set(files);
        out_set.add("GOODBYE.ANS").write("new");
        out_set.commit();
      }
      ::umask(mask);
      EXPECT_EQ(dir.read("GOODBYE.ANS"), "new") << what.str();
      EXPECT_EQ(mode_of(dir.file("GOODBYE.ANS")), c.expected) << what.str();
    }
  }
}

TEST(OutputFileTest, LinksLeadToTheFileThatIsReplaced) {
  struct Case {
    const char* name;
    const char* link_to;   // what GOODBYE.ANS points to
    const char* replaced;  // the file that holds the new screen
  };
  const Case kCases[] = {
      {"RelativeToAnEarlierFile", "screens/board.ans", "screens/board.ans"},
      {"ToAFileNotYetWritten", "screens/new.ans", "screens/new.ans"},
      {"ThroughAChain", "chain", "screens/board.ans"},
      {"ThroughALinkedDirectory", "linked/board.ans", "screens/board.ans"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("screens/board.ans", "earlier");
    ASSERT_EQ(::symlink("screens/board.ans", dir.file("chain").c_str()), 0);
    ASSERT_EQ(::symlink("screens", dir.file("linked").c_str()), 0);
    ASSERT_EQ(::symlink(c.link_to, dir.file("GOODBYE.ANS").c_str()), 0) << c.name;
    FileSystem files(dir.path(), dir.path());
    OutputSet out_set(files);
    OutputFile* out = &out_set.add("GOODBYE.ANS");
    ASSERT_NE(out, nullptr) << c.name;
    out->write("new");
    out_set.commit();
    EXPECT_EQ(dir.read(c.replaced), "new") << c.name;
    EXPECT_TRUE(is_link(dir.file("GOODBYE.ANS"))) << c.name;
    EXPECT_TRUE(is_link(dir.file("chain"))) << c.name;
    std::vector<std::string> screens;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("screens"))) {
      screens.push_back(e.path().filename().string());
    }
    screens = testing::without_lock(screens);
    EXPECT_EQ(screens.size(), std::string(c.replaced) == "screens/new.ans" ? 2u : 1u) << c.name;
  }
}

TEST(OutputFileTest, TargetsThatCannotBeCreatedGiveNull) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("ADIR"));
  ASSERT_EQ(::symlink("NOWHERE/GOODBYE.ANS", dir.file("DANGLING.ANS").c_str()), 0);
  ASSERT_EQ(::symlink("LOOP.B", dir.file("LOOP.A").c_str()), 0);
  ASSERT_EQ(::symlink("LOOP.A", dir.file("LOOP.B").c_str()), 0);
  ASSERT_EQ(::symlink("ADIR", dir.file("TODIR.ANS").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  const char* kNames[] = {"NOWHERE\\GOODBYE.ANS",
                          "C:\\NOWHERE\\GOODBYE.ASC",
                          "ADIR",
                          "DANGLING.ANS",
                          "LOOP.A",
                          "TODIR.ANS"};
  for (const char* name : kNames) EXPECT_EQ(files.create_output(name), nullptr) << name;
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"ADIR", "DANGLING.ANS", "LOOP.A", "LOOP.B", "TODIR.ANS"}));
}

TEST(OutputFileTest, ProtectedTargetsAreNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "earlier");
  ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), 0444), 0);
  dir.write("LOCKED/GOODBYE.ASC", "earlier");
  ASSERT_EQ(::chmod(dir.file("LOCKED").c_str(), 0555), 0);
  FileSystem files(dir.path(), dir.path());
  EXPECT_EQ(files.create_output("GOODBYE.ANS"), nullptr);
  EXPECT_EQ(files.create_output("LOCKED\\GOODBYE.ASC"), nullptr);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier");
  EXPECT_EQ(dir.read("LOCKED/GOODBYE.ASC"), "earlier");
}

TEST(OutputFileTest, DevicesAreWrittenDirectly) {
  ScratchDir dir;
  ASSERT_EQ(::symlink("/dev/null", dir.file("GOODBYE.ASC").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  OutputSet out_set(files);
  OutputFile* out = &out_set.add("GOODBYE.ASC");
  ASSERT_NE(out, nullptr);
  out->write(std::string(100000, 'x'));
  out_set.commit();
  EXPECT_TRUE(is_link(dir.file("GOODBYE.ASC")));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ASC"});
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Reads what is in a pipe until its writer has gone.
std::string drain(int fd) {
  std::string bytes;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

TEST(OutputFileTest, FifoIsWrittenDirectlyAndOnlyWithAReader) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("GOODBYE.ANS").c_str(), 0600), 0);
  FileSystem files(dir.path(), dir.path());
  // Nobody reads: refused at once instead of waiting for a reader for ever.
  EXPECT_EQ(files.create_output("GOODBYE.ANS"), nullptr);

  int reader = ::open(dir.file("GOODBYE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    OutputSet outputs(files);
    OutputFile& out = outputs.add("GOODBYE.ANS");
    EXPECT_TRUE(out.direct());
    out.write("through the pipe\r\n");
    outputs.commit();
  }
  ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  EXPECT_EQ(drain(reader), "through the pipe\r\n");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::lstat(dir.file("GOODBYE.ANS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ANS"});
}

TEST(OutputFileTest, FullDeviceIsDiskFull) {
  ScratchDir dir;
  ASSERT_EQ(::symlink("/dev/full", dir.file("GOODBYE.ASC").c_str()), 0);
  FileSystem files(dir.path(), dir.path());
  auto small = files.create_output("GOODBYE.ASC");
  ASSERT_NE(small, nullptr);
  small->write("a line\r\n");
  expect_general_error([&] { small->finish(); }, kDiskFull, "finish");
  OutputSet committed_set(files);
  OutputFile* committed = &committed_set.add("GOODBYE.ASC");
  ASSERT_NE(committed, nullptr);
  committed->write("a line\r\n");
  expect_general_error([&] { committed_set.commit(); }, kDiskFull, "commit");
  auto big = FileSystem(dir.path(), "/").create_output("/dev/full");
  ASSERT_NE(big, nullptr);
  expect_general_error([&] { big->write(std::string(1 << 17, 'x')); }, kDiskFull, "write");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"GOODBYE.ASC"});
}

TEST(OutputFileTest, OneNameTwiceKeepsWhatIsAddedLast) {
  for (bool earlier : {false, true}) {
    ScratchDir dir;
    if (earlier) dir.write("GOODBYE.SCR", "earlier");
    FileSystem files(dir.path(), dir.path());
    OutputSet outputs(files);
    OutputFile& plain = outputs.add("GOODBYE.SCR");
    OutputFile& ansi = outputs.add("GOODBYE.SCR");
    plain.write("plain");
    ansi.write("ansi");
    outputs.commit();
    EXPECT_EQ(dir.read("GOODBYE.SCR"), "ansi") << earlier;
    EXPECT_EQ(testing::without_lock(dir.names()), std::vector<std::string>{"GOODBYE.SCR"})
        << earlier;
  }
}

}  // namespace
}  // namespace vale
