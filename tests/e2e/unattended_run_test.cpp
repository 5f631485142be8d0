// An unattended run never loses or mixes a screen: a failing rename, a signal, a name that
// collides with the run's own files, a pipe or descriptor as output, two runs at once, closed
// standard descriptors and a starved system each end with the earlier pair exactly as it was and
// nothing of the run left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_set.hpp"
#include "platform/signals.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::BinaryOptions;
using testing::BinaryProcess;
using testing::CuedFileSystem;
using testing::rows_of;
using testing::run_binary;
using testing::ScratchDir;
using testing::temporaries;
using testing::trimmed_label;

// The last row of console output, or "" when there is none.
std::string last_row(const std::string& output) {
  // back() is undefined on an empty vector, so output without rows gives an empty string, which
  // then fails the caller's comparison instead of crashing the test.
  std::vector<std::string> rows = rows_of(output);
  return rows.empty() ? "" : rows.back();
}

// The two texts differ, so a screen restored under the wrong name would be noticed as well as a
// lost one.
const std::string kEarlierPlain = "earlier plain screen\r\n";
const std::string kEarlierAnsi = "earlier ansi screen\r\n";

// An own-format nodelist of `count` boards.
std::string board_list(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    // The remainders keep the telephone part at five digits and the node number below 30000. Board
    // 90000 therefore gets 555-10000 and 1:1/0 again, as board 0 has; lists of up to 30000 boards
    // hold no repeats.
    list += "Board " + std::to_string(i) + ",555-" + std::to_string(10000 + i % 90000) + ",1:1/" +
            std::to_string(i % 30000) + ",9600,V32B\r\n";
  }
  return list;
}

// A scratch directory with a control file, a nodelist and an earlier pair of screens.
void prepare(const ScratchDir& dir, const std::string& extra_control, int boards) {
  // The extra statements follow the NODELIST line and must bring their own line ends.
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n" + extra_control);
  dir.write("LIST.TXT", board_list(boards));
  dir.write("GOODBYE.ASC", kEarlierPlain);
  dir.write("GOODBYE.ANS", kEarlierAnsi);
}

// A run in this process on a file system that fails or acts on cue.
struct CuedRun {
  // The directory must be declared before the file system, which takes its path while being
  // constructed. Members are initialised in the order of their declaration.
  ScratchDir dir;
  CuedFileSystem files{dir.path(), dir.path()};
  FixedClock clock{"03-07-1992", 36000.0};
  std::string output;

  int run() {
    const int status = testing::run_in_process(files, clock, output);
    // The noted signal belongs to the process and not to this object, so it is cleared here. Left
    // set, it could stop the next run of a loop that had no signal of its own.
    clear_noted_signal();
    return status;
  }
  // Checks both screens byte for byte and that no temporary is left. The work file is not looked
  // at, since a run that ended with a report leaves it behind.
  void expect_earlier_pair(const std::string& what) const {
    EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << what;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << what;
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << what;
  }
};

TEST(UnattendedRunTest, SecondRenameFailingLeavesBothEarlierScreens) {
  for (bool exchange : {true, false}) {
    CuedRun r;
    prepare(r.dir, "", 3);
    // As for an append-only GOODBYE.ANS, or one of another user in a sticky directory.
    r.files.fail = [&](const std::string& call, const std::string& name) {
      if (call == "exchange" && !exchange) return EINVAL;
      return (call == "exchange" || call == "rename") && name == "GOODBYE.ANS" ? EPERM : 0;
    };
    EXPECT_EQ(r.run(), 2) << exchange;
    EXPECT_EQ(last_row(r.output), "Got Error Code 72  at line 0  on device GOODBYE.ANS")
        << exchange;
    r.expect_earlier_pair(exchange ? "exchange" : "hard link");
    EXPECT_EQ(r.dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "LIST.TXT",
                                                       "VALE.CTL", "VALEWORK.001"}));
  }
}

// The signal is only noted from inside a file system call, not delivered, so each run stops at a
// known point and the test process itself is not hit.
TEST(UnattendedRunTest, SignalInTheCompileOrOutputPhaseRemovesTheTemporaries) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (bool output_phase : {false, true}) {
      const std::string what =
          std::string(strsignal(signal)) + (output_phase ? " writing" : " compiling");
      CuedRun r;
      prepare(r.dir, "", 3000);
      r.files.unnamed = false;  // named temporaries, which a signal must not leave behind
      int opens = 0;
      r.files.before_open = [&](std::string_view name) {
        // The run opens the nodelist more than once, and the second opening is the one for the
        // compilation. The counter moves only for LIST.TXT and only in the compiling case, because
        // the conditions before it are tested first.
        if (!output_phase && name == "LIST.TXT" && ++opens == 2) note_signal(signal);
      };
      r.files.before_output = [&](std::string_view name) {
        if (output_phase && name == "GOODBYE.ANS") note_signal(signal);
      };
      // In this process the signal comes back as a status in the shell's manner: SIGINT, number 2,
      // gives 130 and SIGTERM, number 15, gives 143.
      EXPECT_EQ(r.run(), 128 + signal) << what;
      r.expect_earlier_pair(what);
      EXPECT_TRUE(r.dir.exists("VALEWORK.001")) << what;  // as after any report
      std::vector<std::string> rows = rows_of(r.output);
      // Guards the fixed index below, where the banner is expected on the third row.
      ASSERT_GE(rows.size(), 5u) << what;
      EXPECT_EQ(rows[2].rfind("ValeWriter Version", 0), 0u) << what;
      // Compiling, the first read of the nodelist stops the run; the output files are made
      // right after the compilation, whose gauge then shows last.
      EXPECT_EQ(trimmed_label(rows.back()), output_phase ? "LIST.TXT" : "Reading Control File")
          << what;
    }
  }
}

TEST(UnattendedRunTest, OutputNamingAFileOfTheRunIsRefused) {
  struct Case {
    const char* name;
    std::string control;
    std::string refused;  // the output name the report gives
  };
  // The names reach a file of the run in different ways: by its exact name, in other letters, by a
  // shared stem, through a symbolic link and through a parent directory. Comparing the text of the
  // names alone would miss the last two.
  const Case kCases[] = {
      {"The work file", "ASCIIOUTPUT VALEWORK.001\r\n", "VALEWORK.001"},
      {"The second work file, not there yet", "ANSIOUTPUT valework.002\r\n", "valework.002"},
      {"Any name the clean-up removes", "ASCIIOUTPUT VALEWORK\r\n", "VALEWORK"},
      {"The control file in other letters", "ANSIOUTPUT vale.ctl\r\n", "vale.ctl"},
      {"A nodelist of the run", "ASCIIOUTPUT l.txt\r\n", "l.txt"},
      {"A nodelist through a link", "ANSIOUTPUT TOLIST.ANS\r\n", "TOLIST.ANS"},
      {"A nodelist through another path", "ASCIIOUTPUT SUB\\..\\L.TXT\r\n", "SUB\\..\\L.TXT"},
  };
  for (const Case& c : kCases) {
    CuedRun r;
    const std::string control = "NODELIST VALE L.TXT\r\n" + c.control;
    r.dir.write("VALE.CTL", control);
    const std::string list = board_list(2);
    r.dir.write("L.TXT", list);
    r.dir.write("GOODBYE.ASC", kEarlierPlain);
    r.dir.write("GOODBYE.ANS", kEarlierAnsi);
    // SUB has to exist for SUB\..\L.TXT to lead back to the nodelist. It and the link are made for
    // each case, so the cases differ only in their control file.
    std::filesystem::create_directory(r.dir.file("SUB"));
    ASSERT_EQ(::symlink("L.TXT", r.dir.file("TOLIST.ANS").c_str()), 0);
    EXPECT_EQ(r.run(), 2) << c.name;
    // The report gives the name as the control file spells it, so vale.ctl stays in small letters.
    EXPECT_EQ(last_row(r.output), "Could not open file " + c.refused) << c.name;
    r.expect_earlier_pair(c.name);
    // Refusing is not enough: the inputs must still hold their bytes, which shows that the name
    // was refused before anything was written to it.
    EXPECT_EQ(r.dir.read("VALE.CTL"), control) << c.name;
    EXPECT_EQ(r.dir.read("L.TXT"), list) << c.name;
  }
}

// A file system that has no descriptor left while it opens the nodelist for the compilation.
class StarvedFileSystem : public CuedFileSystem {
 public:
  using CuedFileSystem::CuedFileSystem;
  // Mutable because open_input is const. The second flag tells the test whether the limit really
  // was lowered.
  mutable int opens = 0;
  mutable bool starved = false;

  std::unique_ptr<InputFile> open_input(std::string_view name) const override {
    // The counter is reached only for LIST.TXT, so the second opening of that file is the one
    // starved. Any other opening takes the normal way.
    if (name != "LIST.TXT" || ++opens != 2) return CuedFileSystem::open_input(name);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // open returns the lowest free number, so this finds the first one not in use and gives it
    // back at once.
    int lowest_free = ::open("/dev/null", O_RDONLY);
    ::close(lowest_free);
    struct rlimit limit = saved;
    // Descriptors must stay below the soft limit. If 6 is the lowest free number, a limit of 6
    // leaves 0 to 5 usable and the next open fails. The hard limit is kept, so the soft one can be
    // raised again without privileges.
    limit.rlim_cur = static_cast<rlim_t>(lowest_free);
    starved = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    // The destructor runs after the return expression below has been evaluated, and also when the
    // opening throws. Otherwise the rest of the test program would stay without descriptors.
    struct Restore {
      rlimit saved;
      ~Restore() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } restore{saved};
    return CuedFileSystem::open_input(name);
  }
};

TEST(UnattendedRunTest, SystemFailureOnOpenIsAGeneralError) {
  ScratchDir dir;
  prepare(dir, "", 3);
  StarvedFileSystem files(dir.path(), dir.path());
  FixedClock clock{"03-07-1992", 36000.0};
  std::string output;
  EXPECT_EQ(testing::run_in_process(files, clock, output), 2);
  ASSERT_TRUE(files.starved);
  EXPECT_EQ(last_row(output), "Got Error Code 72  at line 0  on device LIST.TXT");
  EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi);
}

// The system fails where the run reads a directory (too many open files, say) or makes its work
// file: a general error that names the file, never a list taken for missing nor an earlier run's
// pages left behind, and every earlier file stays.
TEST(UnattendedRunTest, SystemFailureReadingADirectoryOrMakingTheWorkFileIsAGeneralError) {
  struct NoWorkFile : CuedFileSystem {
    using CuedFileSystem::CuedFileSystem;
    std::unique_ptr<RecordFile> create_record_file(std::string_view name) const override {
      if (refused) throw GeneralError{kDiskMediaError};
      return CuedFileSystem::create_record_file(name);
    }
    bool refused = false;
  };
  struct Case {
    const char* name;
    std::string control;
    bool directories_fail;  // else the work file cannot be made
    const char* last_row;
  };
  const Case kCases[] = {
      {"the directory of a series", "NODELIST VALE NET\\LIST.###\r\n", true,
       "Got Error Code 72  at line 0  on device NET\\LIST.###"},
      {"the directory of the pages", "NODELIST VALE NET\\LIST.001\r\nPAGEROWS 1\r\n", true,
       "Got Error Code 72  at line 0  on device GOODBYE.ASC"},
      {"the work file", "NODELIST VALE NET\\LIST.001\r\n", false,
       "Got Error Code 72  at line 0  on device VALEWORK.001"},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    dir.write("NET/LIST.001", board_list(3));
    dir.write("VALE.CTL", c.control);
    NoWorkFile files(dir.path(), dir.path());
    FixedClock clock{"03-07-1992", 36000.0};
    std::string output;
    ASSERT_EQ(testing::run_in_process(files, clock, output), 0) << c.name << output;
    auto snapshot = [&] {
      std::map<std::string, std::string> bytes;
      for (const std::string& name : dir.names()) {
        if (name != "NET" && name != "VALEWORK.001") bytes[name] = dir.read(name);
      }
      return bytes;
    };
    const std::map<std::string, std::string> earlier = snapshot();
    if (c.directories_fail) {
      files.fail = [](const std::string& call, const std::string&) {
        return call == "read" ? EMFILE : 0;
      };
    } else {
      files.refused = true;
    }
    EXPECT_EQ(testing::run_in_process(files, clock, output), 2) << c.name << output;
    EXPECT_EQ(last_row(output), c.last_row) << c.name;
    EXPECT_EQ(snapshot(), earlier) << c.name;
  }
}

TEST(UnattendedRunTest, UnexpectedExceptionIsAGeneralErrorNeverAnAbort) {
  // The second kind throws an int, which a handler for std::exception does not catch, so the run
  // needs a handler for whatever else is thrown.
  for (int kind = 0; kind < 2; ++kind) {
    CuedRun r;
    prepare(r.dir, "", 3);
    r.files.before_output = [&](std::string_view name) {
      // Thrown only when the ANSI output is made, so the compilation is over and the clean-up of
      // the output phase is tested too.
      if (name != "GOODBYE.ANS") return;
      if (kind == 0) throw std::runtime_error("nobody expects this");
      throw 42;
    };
    EXPECT_EQ(r.run(), 2) << kind;
    EXPECT_EQ(last_row(r.output), "Got Error Code 51  at line 0  on device ") << kind;
    r.expect_earlier_pair("exception");
  }
}

TEST(UnattendedRunTest, KilledRunLeavesNamedTemporariesThatTheNextRunRemoves) {
  CuedRun clean;
  prepare(clean.dir, "", 3);
  pid_t pid = ::fork();
  if (pid == 0) {
    // A run killed outright while writing its named temporary.
    CuedFileSystem files(clean.dir.path(), clean.dir.path());
    files.unnamed = false;
    OutputSet outputs(files);
    outputs.add("GOODBYE.ANS").write("half a screen");
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(temporaries(clean.dir).size(), 1u);
  // The next run in the same working directory removes it.
  EXPECT_EQ(clean.run(), 0);
  EXPECT_EQ(clean.dir.names(),
            (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "LIST.TXT", "VALE.CTL"}));
}

// ---- The built program, as a maintenance script or a supervisor starts it.

// Waits until `ready` holds or the program has ended; false when it ended first.
template <typename Ready>
bool wait_for(BinaryProcess& p, Ready ready) {
  // 200000 pauses of 100 microseconds give a slow start at least 20 seconds. When they are used up
  // the result is false too, so callers must check it before going on.
  for (int i = 0; i < 200000; ++i) {
    if (ready()) return true;
    int status = 0;
    if (::waitpid(p.pid(), &status, WNOHANG | WNOWAIT | __WALL) == p.pid()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

// Reads `fd` until its writers have gone.
std::string read_to_end(int fd) {
  // An error ends the loop just as the end of the data does. On a non-blocking descriptor an empty
  // pipe gives an error, so there the caller must wait for the run to end first or clear
  // O_NONBLOCK.
  std::string bytes;
  char buf[65536];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
  return bytes;
}

// How many bytes wait in the pipe whose reading end is `fd`.
int pending(int fd) {
  // Stays 0 if the call fails, which callers then take for an empty pipe.
  int n = 0;
  ::ioctl(fd, FIONREAD, &n);
  return n;
}

TEST(UnattendedRunBinaryTest, SignalsEndTheRunByThemselvesAndKeepTheEarlierPair) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // Compiling, 300000 boards keep the run busy long enough for the signal to arrive in time.
    // Writing, 3000 are enough, since their screen is larger than the pipe.
    for (bool output_phase : {false, true}) {
      const std::string what =
          std::string(strsignal(signal)) + (output_phase ? " writing" : " compiling");
      ScratchDir dir;
      // Writing, the run is held by a FIFO for the ANSI screen that fills up and is not read.
      prepare(dir, output_phase ? "ANSIOUTPUT PIPE.ANS\r\n" : "", output_phase ? 3000 : 300000);
      int reader = -1;
      if (output_phase) {
        ASSERT_EQ(::mkfifo(dir.file("PIPE.ANS").c_str(), 0600), 0);
        // A non-blocking open for reading returns at once although nobody writes yet. It must come
        // before the program starts, because the program refuses a FIFO without a reader.
        reader = ::open(dir.file("PIPE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
      }
      BinaryProcess p(dir.path(), {});
      bool reached =
          output_phase ? wait_for(p, [&] { return pending(reader) >= 65536; }) : wait_for(p, [&] {
            struct stat st {};
            // The file may exist before anything is in it, so a size above 0 is what shows that
            // records are being written.
            return ::stat(dir.file("VALEWORK.001").c_str(), &st) == 0 && st.st_size > 0;
          });
      ASSERT_TRUE(reached) << what;
      ::kill(p.pid(), signal);
      testing::BinaryResult r = p.wait();
      if (reader >= 0) ::close(reader);
      // The program must die of the signal itself, so that a shell or supervisor sees it. An exit
      // status of 128 plus the number, as the run in this process returns, would not do here.
      EXPECT_EQ(r.signal, signal) << what << "\n" << r.output;
      EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << what;
      EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << what;
      EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << what;
      EXPECT_TRUE(dir.exists("VALEWORK.001")) << what;
      // The console text so far reached the log, ending with the gauge of the phase.
      std::vector<std::string> rows = rows_of(r.output);
      ASSERT_GE(rows.size(), 5u) << what;
      EXPECT_EQ(rows[2].rfind("ValeWriter Version", 0), 0u) << what;
      // Here the run is already writing when it is stopped, so its gauge is the last one, unlike
      // in the test within this process, where it stops before the first row is written.
      EXPECT_EQ(trimmed_label(rows.back()), output_phase ? "Writing Output Files" : "LIST.TXT")
          << what;
    }
  }
}

TEST(UnattendedRunBinaryTest, KilledOutrightThenOneCleanRunLeavesOnlyTheScreens) {
  ScratchDir dir;
  prepare(dir, "ANSIOUTPUT PIPE.ANS\r\nASCIIOUTPUT SCREENS\\GOODBYE.ASC\r\n", 3000);
  std::filesystem::create_directory(dir.file("SCREENS"));
  ASSERT_EQ(::mkfifo(dir.file("PIPE.ANS").c_str(), 0600), 0);
  for (int round = 0; round < 3; ++round) {
    int reader = ::open(dir.file("PIPE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    BinaryProcess p(dir.path(), {});
    ASSERT_TRUE(wait_for(p, [&] { return pending(reader) >= 65536; }));
    ::kill(p.pid(), SIGKILL);
    EXPECT_EQ(p.wait().signal, SIGKILL);
    ::close(reader);
  }
  // The unnamed temporaries died with the killed runs.
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  std::vector<std::string> screens;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("SCREENS"))) {
    screens.push_back(e.path().filename().string());
  }
  // A killed run's lock file stays until a run writes into its directory again.
  EXPECT_EQ(testing::without_lock(screens), std::vector<std::string>{});
  std::filesystem::remove(dir.file("PIPE.ANS"));
  dir.write("VALE.CTL", "NODELIST VALE LIST.TXT\r\n");
  EXPECT_EQ(run_binary(dir.path()).status, 0);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "LIST.TXT",
                                                   "SCREENS", "VALE.CTL"}));
}

TEST(UnattendedRunBinaryTest, BrokenPipeAndFileSizeLimitAreGeneralErrors) {
  struct Case {
    const char* name;
    std::string control;
    std::function<void()> in_child;
    std::string device;  // the file the report names
    int boards = 3000;   // 10,000 give an ANSI screen of 3,111,282 bytes, a work file of 720,000
  };
  const auto file_limit = [](rlim_t bytes) {
    return [bytes] {
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = bytes;
      ::setrlimit(RLIMIT_FSIZE, &limit);
    };
  };
  const Case kCases[] = {
      {"A reader that went away", "ANSIOUTPUT /dev/fd/3\r\n",
       [] {
         int ends[2];
         if (::pipe(ends) != 0) ::_exit(126);
         ::close(ends[0]);
         ::dup2(ends[1], 3);
       },
       "/dev/fd/3"},
      {"ulimit -f", "", file_limit(100000), "VALEWORK.001"},
      // The screen's writer thread fails amid the screen, found as the next buffer is handed
      // over, and in the last buffer it is handed (bytes 2,621,440 to 2,883,584), found as the
      // screen is finished.
      {"ulimit -f amid the screen", "", file_limit(1500000), "GOODBYE.ANS", 10000},
      {"ulimit -f in its last full buffer", "", file_limit(2800000), "GOODBYE.ANS", 10000},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    prepare(dir, c.control, c.boards);
    BinaryOptions options;
    options.in_child = c.in_child;
    testing::BinaryResult r = BinaryProcess(dir.path(), options).wait();
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_EQ(last_row(r.output), "Got Error Code 72  at line 0  on device " + c.device) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << c.name;
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << c.name;
  }
}

// The ANSI screen a plain run writes for the board list of `prepare(dir, "", boards)`.
std::string reference_ansi(int boards) {
  ScratchDir dir;
  prepare(dir, "", boards);
  // Not an ASSERT, because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_EQ(run_binary(dir.path()).status, 0);
  return dir.read("GOODBYE.ANS");
}

TEST(UnattendedRunBinaryTest, DescriptorNamesAreWrittenNeverRenamedOver) {
  const std::string screen = reference_ansi(3);
  struct Case {
    const char* name;
    std::string output;  // ANSIOUTPUT
    int fd;              // the descriptor the name stands for
    bool to_file;        // the descriptor is a log file, else a pipe
  };
  const Case kCases[] = {
      {"/dev/stdout into a pipe", "/dev/stdout", 1, false},
      {"/dev/stdout into a log", "/dev/stdout", 1, true},
      {"/dev/fd/3 into a pipe", "/dev/fd/3", 3, false},
      {"/dev/fd/3 into a file", "/dev/fd/3", 3, true},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    prepare(dir, "ANSIOUTPUT " + c.output + "\r\n", 3);
    dir.write("run.log", "");
    const std::string log = dir.file("run.log");
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    // The program's stdout is a pipe already; descriptor 3 gets a pipe of its own.
    const bool own_pipe = !c.to_file && c.fd != 1;
    int ends[2] = {-1, -1};
    if (own_pipe) {
      ASSERT_EQ(::pipe(ends), 0);
    }
    BinaryOptions options;
    options.in_child = [&] {
      if (!c.to_file && !own_pipe) return;
      // Opened for appending, as a shell does with >>, so console text and screen both land at the
      // end of the log and do not overwrite each other.
      int fd = c.to_file ? ::open(log.c_str(), O_WRONLY | O_APPEND) : ends[1];
      if (fd < 0 || ::dup2(fd, c.fd) < 0) ::_exit(126);
    };
    BinaryProcess p(dir.path(), options);
    std::string received;
    if (own_pipe) {
      ::close(ends[1]);
      // The parent's copy of the writing end is closed first, or the end of the data would never
      // come. Reading goes before waiting, so the run cannot be held by a full pipe.
      received = read_to_end(ends[0]);
      ::close(ends[0]);
    }
    testing::BinaryResult r = p.wait();
    if (c.to_file) received = dir.read("run.log");
    if (!c.to_file && !own_pipe) received = r.output;
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
    // Searched for and not compared whole, because on stdout the console text surrounds the
    // screen.
    EXPECT_NE(received.find(screen), std::string::npos) << c.name;
    if (c.fd == 1) {
      EXPECT_NE(received.find("ValeWriter Version"), std::string::npos) << c.name;
    }
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // The same inode means that the log was written through its descriptor. A rename over it would
    // have put a new file in its place.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi) << c.name;
    EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain) << c.name;
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << c.name;
  }
}

TEST(UnattendedRunBinaryTest, FifoWithoutAReaderIsRefusedAtOnceAndWithOneIsWritten) {
  const std::string screen = reference_ansi(3);
  for (bool with_reader : {false, true}) {
    ScratchDir dir;
    prepare(dir, "ANSIOUTPUT PIPE.ANS\r\n", 3);
    ASSERT_EQ(::mkfifo(dir.file("PIPE.ANS").c_str(), 0600), 0);
    int reader = with_reader ? ::open(dir.file("PIPE.ANS").c_str(), O_RDONLY | O_NONBLOCK) : -1;
    // With three boards the screen fits into the pipe, so the run can end before anything is read.
    testing::BinaryResult r = run_binary(dir.path());
    if (with_reader) {
      // The run is over and no writer is left, so the reads return the waiting bytes and then the
      // end, although the descriptor is non-blocking.
      std::string received = read_to_end(reader);
      ::close(reader);
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(received, screen);
      EXPECT_NE(dir.read("GOODBYE.ASC"), kEarlierPlain);
    } else {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(last_row(r.output), "Could not open file PIPE.ANS");
      EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain);
    }
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  }
}

TEST(UnattendedRunBinaryTest, TwoRunsFromTwoDirectoriesNeverMixThePair) {
  ScratchDir root;
  root.write("OUT/GOODBYE.ASC", kEarlierPlain);
  root.write("OUT/GOODBYE.ANS", kEarlierAnsi);
  const std::string list = board_list(5000);
  // The board name is the only difference between the two control files, so it tells whose run
  // wrote a screen.
  for (const char* board : {"A", "B"}) {
    root.write(std::string(board) + "/VALE.CTL",
               std::string("BBSNAME Board ") + board +
                   "\r\nNODELIST VALE LIST.TXT\r\nASCIIOUTPUT ..\\OUT\\GOODBYE.ASC\r\n"
                   "ANSIOUTPUT ..\\OUT\\GOODBYE.ANS\r\n");
    root.write(std::string(board) + "/LIST.TXT", list);
  }
  int refused = 0;
  for (int round = 0; round < 20; ++round) {
    testing::BinaryResult a, b;
    // Each thread fills a result of its own, and both are read only after the joins.
    std::thread first([&] { a = run_binary(root.file("A")); });
    std::thread second([&] { b = run_binary(root.file("B")); });
    first.join();
    second.join();
    for (const testing::BinaryResult* r : {&a, &b}) {
      if (r->status == 0) continue;
      ++refused;
      // A run that loses may only be refused on opening one of the two outputs. Any other failure
      // would mean that the runs had disturbed each other later on.
      EXPECT_EQ(r->status, 2) << round;
      const std::string last = last_row(r->output);
      EXPECT_TRUE(last == "Could not open file ..\\OUT\\GOODBYE.ASC" ||
                  last == "Could not open file ..\\OUT\\GOODBYE.ANS")
          << last;
    }
    // Both being refused would leave the board without a new screen, so at least one run of each
    // round must get through.
    EXPECT_TRUE(a.status == 0 || b.status == 0) << round;
    const std::string plain = root.read("OUT/GOODBYE.ASC");
    const std::string ansi = root.read("OUT/GOODBYE.ANS");
    // The boards in the list are called Board 0, Board 1 and so on, so "Board A" can come only
    // from BBSNAME.
    const bool plain_a = plain.find("Board A") != std::string::npos;
    const bool ansi_a = ansi.find("Board A") != std::string::npos;
    EXPECT_EQ(plain_a, ansi_a) << "a mixed pair in round " << round;
  }
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(root.file("OUT"))) {
    out.push_back(e.path().filename().string());
  }
  // The order in which a directory is listed is not specified.
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC"}));
}

TEST(UnattendedRunBinaryTest, ClosedStandardDescriptorsNeverBecomeAScreen) {
  ScratchDir reference;
  prepare(reference, "", 3000);
  ASSERT_EQ(run_binary(reference.path()).status, 0);
  ScratchDir dir;
  // Held by a FIFO for the ANSI screen, the run shows what its descriptors 0 to 2 are.
  prepare(dir, "ANSIOUTPUT PIPE.ANS\r\n", 3000);
  ASSERT_EQ(::mkfifo(dir.file("PIPE.ANS").c_str(), 0600), 0);
  int reader = ::open(dir.file("PIPE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  BinaryOptions options;
  // open gives out the lowest free number. With 0 to 2 closed, a screen or the work file could
  // become descriptor 1 and receive the console text.
  options.in_child = [] {
    ::close(0);
    ::close(1);
    ::close(2);
  };
  BinaryProcess p(dir.path(), options);
  ASSERT_TRUE(wait_for(p, [&] { return pending(reader) >= 65536; }));
  for (int fd = 0; fd <= 2; ++fd) {
    std::error_code ec;
    // With the error code, a descriptor that is not open gives an empty path and a failed
    // comparison instead of an exception.
    EXPECT_EQ(std::filesystem::read_symlink(
                  "/proc/" + std::to_string(p.pid()) + "/fd/" + std::to_string(fd), ec),
              "/dev/null")
        << fd;
  }
  // Clears O_NONBLOCK, so that the reads below wait for the program. Otherwise a moment with an
  // empty pipe would pass for the end of the screen.
  ASSERT_EQ(::fcntl(reader, F_SETFL, 0), 0);
  std::string ansi = read_to_end(reader);
  ::close(reader);
  testing::BinaryResult r = p.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(dir.read("GOODBYE.ASC"), reference.read("GOODBYE.ASC"));
  EXPECT_EQ(ansi, reference.read("GOODBYE.ANS"));
}

TEST(UnattendedRunBinaryTest, TerminalColourIsResetOnEveryEnd) {
  struct Case {
    const char* name;
    std::string control;  // "" leaves the control file out
    int signal;           // sent while the run is held writing, or 0
    // -1 stands for a run that was ended by a signal and so has no exit status.
    int status;
  };
  const Case kCases[] = {
      {"Completed", "NODELIST VALE LIST.TXT\r\n", 0, 0},
      {"A report", "", 0, 2},
      {"SIGTERM", "NODELIST VALE LIST.TXT\r\nANSIOUTPUT PIPE.ANS\r\n", SIGTERM, -1},
      {"SIGINT", "NODELIST VALE LIST.TXT\r\nANSIOUTPUT PIPE.ANS\r\n", SIGINT, -1},
  };
  for (const Case& c : kCases) {
    ScratchDir dir;
    prepare(dir, "", 3000);
    if (c.control.empty()) {
      std::filesystem::remove(dir.file("VALE.CTL"));
    } else {
      dir.write("VALE.CTL", c.control);
    }
    int reader = -1;
    if (c.signal != 0) {
      ASSERT_EQ(::mkfifo(dir.file("PIPE.ANS").c_str(), 0600), 0);
      reader = ::open(dir.file("PIPE.ANS").c_str(), O_RDONLY | O_NONBLOCK);
    }
    // The console is a pseudo-terminal.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Copied here because ptsname returns a buffer that a later call may overwrite.
    const std::string slave = ::ptsname(master);
    BinaryOptions options;
    options.in_child = [&] {
      // Only stdout becomes the terminal, and O_NOCTTY keeps it from becoming the controlling one.
      int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
      if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
    };
    // The program must not inherit the master side. It would then hold its own terminal open from
    // both ends.
    ASSERT_EQ(::fcntl(master, F_SETFD, FD_CLOEXEC), 0);
    BinaryProcess p(dir.path(), options);
    // The terminal is read all along, as a terminal would show it, so the run never waits on it.
    std::string screen;
    std::atomic<bool> ended{false};
    std::thread terminal([&] {
      char buf[4096];
      for (;;) {
        pollfd pfd{master, POLLIN, 0};
        // The pause of 20 ms lets the loop look at the ended flag even when nothing more arrives.
        int ready = ::poll(&pfd, 1, 20);
        // Input is dealt with before a hang-up, since both can be set at once and the last bytes,
        // the colour reset among them, would be lost otherwise.
        if (ready > 0 && (pfd.revents & POLLIN)) {
          ssize_t n = ::read(master, buf, sizeof buf);
          if (n <= 0) break;
          screen.append(buf, std::size_t(n));
        } else if (ready < 0 || (pfd.revents & (POLLHUP | POLLERR)) || ended) {
          break;
        }
      }
    });
    const bool held = c.signal == 0 || wait_for(p, [&] { return pending(reader) >= 65536; });
    // Not an ASSERT: leaving the test now would destroy a thread that has not been joined, which
    // terminates the whole test program.
    EXPECT_TRUE(held) << c.name;
    if (c.signal != 0 && held) ::kill(p.pid(), c.signal);
    testing::BinaryResult r = p.wait();
    ended = true;
    terminal.join();
    ::close(master);
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.signal, c.signal) << c.name;
    EXPECT_NE(screen.find("\x1b[1;37;40m"), std::string::npos) << c.name;
    ASSERT_GE(screen.size(), 4u) << c.name;
    // Everything from the last escape character on must be the reset, so no text may follow it
    // either.
    EXPECT_EQ(screen.substr(screen.rfind('\x1b')), "\x1b[0m") << c.name;
  }
}

TEST(UnattendedRunBinaryTest, AppendOnlyScreenLeavesBothEarlierScreens) {
  if (::geteuid() != 0) GTEST_SKIP() << "chattr +a needs root";
  ScratchDir dir;
  prepare(dir, "", 3);
  const std::string attr = "chattr +a '" + dir.file("GOODBYE.ANS") + "' 2>/dev/null";
  if (std::system(attr.c_str()) != 0) {
    GTEST_SKIP() << "the file system here does not take append-only files (chattr +a)";
  }
  testing::BinaryResult r = run_binary(dir.path());
  EXPECT_EQ(std::system(("chattr -a '" + dir.file("GOODBYE.ANS") + "'").c_str()), 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(last_row(r.output), "Got Error Code 72  at line 0  on device GOODBYE.ANS");
  EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "LIST.TXT",
                                                   "VALE.CTL", "VALEWORK.001"}));
}

// The unprivileged user the program runs as where the tests run as root.
constexpr int kNobody = 65534;

TEST(UnattendedRunBinaryTest, OwnersAreKeptAndAScreenOfAnotherUserIsNotHalfReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files other owners";
  {
    // A nightly run as root keeps the board's own screens, in the board's own directory, the
    // board's.
    ScratchDir dir;
    prepare(dir, "", 3);
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    for (const char* name : {"GOODBYE.ASC", "GOODBYE.ANS"}) {
      ASSERT_EQ(::chown(dir.file(name).c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chmod(dir.file(name).c_str(), 0640), 0);
    }
    ASSERT_EQ(run_binary(dir.path()).status, 0);
    for (const char* name : {"GOODBYE.ASC", "GOODBYE.ANS"}) {
      struct stat st {};
      ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, static_cast<uid_t>(kNobody)) << name;
      EXPECT_EQ(st.st_gid, static_cast<gid_t>(kNobody)) << name;
      EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
      EXPECT_NE(dir.read(name), kEarlierPlain);
    }
  }
  {
    // In a sticky directory another user's GOODBYE.ANS cannot be renamed over by this one.
    ScratchDir dir;
    prepare(dir, "", 3);
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    for (const char* name : {"VALE.CTL", "LIST.TXT", "GOODBYE.ASC", "GOODBYE.ANS"}) {
      ASSERT_EQ(::chmod(dir.file(name).c_str(), 0666), 0);
    }
    ASSERT_EQ(::chown(dir.file("GOODBYE.ASC").c_str(), kNobody, kNobody), 0);
    testing::BinaryResult r = run_binary(dir.path(), {}, kNobody);
    if (r.status == 127) GTEST_SKIP() << "the program cannot be started as user nobody here";
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(dir.read("GOODBYE.ASC"), kEarlierPlain);
    EXPECT_EQ(dir.read("GOODBYE.ANS"), kEarlierAnsi);
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
    ::chmod(dir.path().c_str(), 0755);
  }
}

}  // namespace
}  // namespace vale
