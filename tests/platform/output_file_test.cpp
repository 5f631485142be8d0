// The output files of the goodbye screen replace their targets whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <thread>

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
  // lstat() does not follow the link, so this judges the name itself; a missing name gives false.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t mode_of(const std::string& path) {
  // Zeroed, so a failed stat() gives mode 0 after the failure is noted. The mask keeps the
  // permission, set-id and sticky bits and drops the file type.
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Expects `run` to throw GeneralError with `code`.
template <typename F>
void expect_general_error(F run, int code, const char* what) {
  // Exceptions of another type pass through and fail the test by themselves.
  try {
    run();
    ADD_FAILURE() << what << ": no failure";
  } catch (const GeneralError& e) {
    EXPECT_EQ(e.code, code) << what;
  }
}

TEST(OutputFileTest, UncommittedOutputLeavesTheTargetAsItWas) {
  const std::string big(600000, 'n');  // more than is buffered, so it reaches the disk early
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

// A screen of several megabytes is written by a thread of its own while the next bytes gather;
// every byte reaches the file in order, whatever the sizes of the pieces written.
TEST(OutputFileTest, ScreenOfManyBuffersKeepsEveryByte) {
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "earlier");
  FileSystem files(dir.path(), dir.path());
  const std::size_t kPieces[] = {1, 100, 65536, 3 << 20, 7, 1 << 20, 333333, 65535};
  std::string bytes;
  OutputSet out_set(files);
  OutputFile* out = &out_set.add("GOODBYE.ANS");
  for (int round = 0; round < 3; ++round) {
    for (std::size_t size : kPieces) {
      std::string piece(size, '\0');
      for (std::size_t i = 0; i < size; ++i) {
        piece[i] = static_cast<char>((bytes.size() + i) * 7 % 251);
      }
      out->write(piece);
      bytes += piece;
    }
  }
  EXPECT_EQ(out->size(), bytes.size());
  out_set.commit();
  EXPECT_EQ(bytes.size(), 13'976'448u);
  EXPECT_TRUE(dir.read("GOODBYE.ANS") == bytes);
  EXPECT_EQ(testing::without_lock(dir.names()), std::vector<std::string>{"GOODBYE.ANS"});
}

// The threads of this process that write outputs: their ids.
std::vector<std::string> writer_threads() {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    if (read_file(entry.path().string() + "/comm") == std::string(kWriterThreadName) + "\n") {
      ids.push_back(entry.path().filename().string());
    }
  }
  return ids;
}

// Waits until no thread writes an output: a thread that was joined may stay listed for a moment
// while the system lets go of it. Returns the writer threads still listed.
std::vector<std::string> writer_threads_gone() {
  std::vector<std::string> now = writer_threads();
  for (int i = 0; i < 1000 && !now.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    now = writer_threads();
  }
  return now;
}

// The signals blocked on the thread `id`, from its SigBlk line.
std::uint64_t blocked_on(const std::string& id) {
  const std::string status = read_file("/proc/self/task/" + id + "/status");
  const std::size_t at = status.find("SigBlk:");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7), nullptr, 16);
}

std::uint64_t bit_of(int signal) { return std::uint64_t{1} << (signal - 1); }

// The writer thread starts at the first full buffer only, blocks every signal so that each one
// reaches the run's thread, and is gone once the file is finished or dropped.
TEST(OutputFileTest, WriterThreadStartsAtTheFirstFullBufferAndHoldsEverySignal) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  sigset_t mine;
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &mine), 0);
  ASSERT_EQ(writer_threads(), std::vector<std::string>{});
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "dropped");
    {
      OutputSet out_set(files);
      OutputFile& out = out_set.add("GOODBYE.ANS");
      out.write(std::string(200000, 'a'));
      EXPECT_EQ(writer_threads(), std::vector<std::string>{});
      out.write(std::string(100000, 'b'));
      const std::vector<std::string> writers = writer_threads();
      ASSERT_EQ(writers.size(), 1u);
      const std::uint64_t blocked = blocked_on(writers[0]);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1, SIGALRM}) {
        EXPECT_NE(blocked & bit_of(signal), 0u) << signal;
      }
      // This thread's own signals are as they were.
      sigset_t now;
      ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &now), 0);
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
        EXPECT_EQ(sigismember(&now, signal), sigismember(&mine, signal)) << signal;
      }
      if (finished) {
        out.finish();
        EXPECT_EQ(writer_threads_gone(), std::vector<std::string>{});
        out_set.commit();
      }
    }
    EXPECT_EQ(writer_threads_gone(), std::vector<std::string>{});
  }
  EXPECT_EQ(dir.read("GOODBYE.ANS"), std::string(200000, 'a') + std::string(100000, 'b'));
}

// A write the writer thread could not make (here EFBIG, past the limit of a file's size) is
// reported with the output's name and the code it had when the run's own thread made the write:
// by the write that hands over the next buffer, by write_out or by finish, whichever comes first.
// No target changes and no temporary stays. The buffers are of 256 KiB: the sixth, bytes
// 1,310,720 to 1,572,864, crosses the limit of 1,500,000.
TEST(OutputFileTest, FailureOfTheWriterThreadNamesTheOutputAndItsCode) {
  struct Case {
    const char* name;
    std::size_t bytes;  // written in pieces of 64 KiB
    const char* then;   // what is called after the last write: "commit" or "write_out"
    const char* reported;
  };
  const Case kCases[] = {
      {"FoundByTheNextFullBuffer", 5 << 20, "commit", "write GOODBYE.ANS 72"},
      {"FoundByFinish", 1600000, "commit", "commit GOODBYE.ANS 72"},
      {"FoundByWriteOut", 1600000, "write_out", "write_out GOODBYE.ANS 72"},
      {"UnderTheLimit", 1400000, "commit", "committed"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("GOODBYE.ANS", "earlier");
    const std::string reported = testing::in_child_with_file_limit(1500000, [&] {
      FileSystem files(dir.path(), dir.path());
      OutputSet out_set(files);
      OutputFile& out = out_set.add("GOODBYE.ANS");
      std::string step = "write";
      try {
        for (std::size_t done = 0; done < c.bytes; done += 1 << 16) {
          out.write(std::string(std::min<std::size_t>(1 << 16, c.bytes - done), 'x'));
        }
        step = c.then;
        if (step == "write_out") out.write_out();
        out_set.commit();
      } catch (const GeneralError& error) {
        return step + " " + error.device + " " + std::to_string(error.code);
      }
      return std::string("committed");
    });
    EXPECT_EQ(reported, c.reported) << c.name;
    if (std::string(c.reported) == "committed") {
      EXPECT_EQ(dir.read("GOODBYE.ANS"), std::string(c.bytes, 'x')) << c.name;
    } else {
      EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier") << c.name;
    }
    EXPECT_EQ(testing::without_lock(dir.names()), std::vector<std::string>{"GOODBYE.ANS"})
        << c.name;
  }
}

TEST(OutputFileTest, ModeOfAnEarlierFileIsKept) {
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "earlier");
  // 0640 is not what a new file would get under the usual masks, so the check below shows that the
  // mode was taken over from the replaced file.
  ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), 0640), 0);
  FileSystem files(dir.path(), dir.path());
  {
    OutputSet out_set(files);
    OutputFile* out = &out_set.add("GOODBYE.ANS");
    out->write("new");
    out_set.commit();
  }
  EXPECT_EQ(mode_of(dir.file("GOODBYE.ANS")), 0640u);

  // The mask belongs to the whole process, so it is set just around add() and put back before an
  // assertion can leave the test. It is back before commit() too, so the mode has to be settled in
  // add(): 0666 without 022 is 0644.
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
  // In turn: a missing directory, the same with a drive letter, a directory as target, a link into
  // a missing directory, two links that point at each other, and a link to a directory.
  const char* kNames[] = {"NOWHERE\\GOODBYE.ANS",
                          "C:\\NOWHERE\\GOODBYE.ASC",
                          "ADIR",
                          "DANGLING.ANS",
                          "LOOP.A",
                          "TODIR.ANS"};
  for (const char* name : kNames) EXPECT_EQ(files.create_output(name), nullptr) << name;
  // The refused calls must leave no new file behind.
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"ADIR", "DANGLING.ANS", "LOOP.A", "LOOP.B", "TODIR.ANS"}));
}

TEST(OutputFileTest, ProtectedTargetsAreNotReplaced) {
  // Permission bits do not stop root, so the refusals below would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  ScratchDir dir;
  dir.write("GOODBYE.ANS", "earlier");
  // Renaming a new file over this one would need write permission for the directory alone, so the
  // target's own 0444 has to be respected separately.
  ASSERT_EQ(::chmod(dir.file("GOODBYE.ANS").c_str(), 0444), 0);
  dir.write("LOCKED/GOODBYE.ASC", "earlier");
  // Here the file may be written but its directory takes no new entries.
  ASSERT_EQ(::chmod(dir.file("LOCKED").c_str(), 0555), 0);
  FileSystem files(dir.path(), dir.path());
  EXPECT_EQ(files.create_output("GOODBYE.ANS"), nullptr);
  EXPECT_EQ(files.create_output("LOCKED\\GOODBYE.ASC"), nullptr);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), "earlier");
  EXPECT_EQ(dir.read("LOCKED/GOODBYE.ASC"), "earlier");
}

TEST(OutputFileTest, DevicesAreWrittenDirectly) {
  ScratchDir dir;
  // A device cannot be replaced by renaming a file over it without destroying it, so the bytes go
  // straight in. The checks below want the link, the directory and the character device as they
  // were.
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
  // read() gives 0 once the pipe is empty and its last writer has closed it, which ends the loop;
  // an error ends it too.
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

  // Without O_NONBLOCK this open would wait for a writer, and the test has just one thread.
  int reader = ::open(dir.file("GOODBYE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    OutputSet outputs(files);
    OutputFile& out = outputs.add("GOODBYE.ANS");
    EXPECT_TRUE(out.direct());
    // These 18 bytes fit into the pipe's own buffer, so the write does not wait for the read that
    // comes later.
    out.write("through the pipe\r\n");
    outputs.commit();
  }
  // Clears O_NONBLOCK so that drain() waits for data or the writer's end instead of stopping
  // early. The writer must be closed by now, or drain() would not return.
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
  // A full device can show up in three places: in finish() when the bytes were still buffered, in
  // commit() when that does the finishing, and in write() when there is more than the buffer
  // takes. Each must give kDiskFull.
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
  // 131,072 bytes do not fit into the buffer, so write() itself meets the error.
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
