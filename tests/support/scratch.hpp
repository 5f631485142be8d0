// Test support: a scratch directory, a run of the program inside it with a fixed clock and a
// captured console, and a run of the real binary.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace vale {
class FileSystem;
}

namespace vale::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to `name` (directories created as needed).
  void write(const std::string& name, const std::string& bytes) const;
  // Returns the bytes of `name`; fails the test when it cannot be read.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the directory, sorted, without "." and "..".
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

// The bytes of a real published nodelist kept in tests/data (a missing one fails the test).
std::string real_data(const std::string& name);

// A run lists at least one board or writes no screen: the statement that reads ONEBOARD.TXT, and
// that nodelist, in the program's own format, written into `dir`.
inline constexpr const char* kOneBoardStatement = "NODELIST VALE ONEBOARD.TXT\r\n";
void write_one_board(const ScratchDir& dir);

// The console rows of a run that compiled no board, in the modem layout without filters: the
// no-node warning and the report of control error 11.
inline const std::vector<std::string> kNoBoardRows = {
    "There must be at least one node listed in input file!\a",
    "",
    "",
    "Error in VALE Control File",
    "\a",
    "No board is left to list, so the earlier screens stay as they were.",
    "Check the nets and EXCLUDE statements of the control file and the nodelists they name."};

// The bytes of an expected file of the whole-run tests, tests/e2e/fixtures/`name`.
std::string fixture(const std::string& name);

// Runs the program in this process on `files` and `clock`, with `tail` as the command tail and a
// console captured as a transcript into `console`; returns the exit status.
int run_in_process(FileSystem& files, Clock& clock, std::string& console,
                   const std::string& tail = "");

// A scratch directory that is both the run's working directory and its root ("C:\X" is X in it),
// a clock fixed at 03-07-1992 10:00:00, and a console captured as a transcript.
class RunFixture : public ::testing::Test {
 protected:
  // Runs the program with `tail` as the command tail; returns the exit status.
  int run(const std::string& tail = "");
  // Writes VALE.CTL.
  void write_control(const std::string& text) { dir.write("VALE.CTL", text); }
  // The console transcript of the last run.
  std::string console() const { return console_text_; }
  std::string file_bytes(const std::string& name) const { return dir.read(name); }

  ScratchDir dir;
  FixedClock clock{"03-07-1992", 36000.0};

 private:
  std::string console_text_;
};

struct BinaryResult {
  int status;  // the exit status, or -1 when a signal ended the program
  std::string output;
  int signal = 0;  // the signal that ended the program, or 0
};

struct BinaryOptions {
  std::vector<std::string> args;
  int as_user = -1;  // as in run_binary
  // Runs in the child just before the program starts, stdout already captured (to close or
  // reopen descriptors, set limits).
  std::function<void()> in_child = [] {};
};

// The built program started in `dir` in the background, stdout captured (not a terminal), every
// signal at its default action, and no core dump written.
class BinaryProcess {
 public:
  BinaryProcess(const std::string& dir, const BinaryOptions& options);
  ~BinaryProcess();
  BinaryProcess(const BinaryProcess&) = delete;
  BinaryProcess& operator=(const BinaryProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Tells whether the program has a descriptor open on a file whose name (as /proc shows it)
  // contains `part`.
  bool has_open(const std::string& part) const;
  // Reads the output to its end and waits for the program.
  BinaryResult wait();

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  bool waited_ = false;
};

// Runs the built program in `dir` with `args`, stdout captured (not a terminal). With `as_user`
// of 0 or more the program runs as that user and group (the caller must be root); status 127 means
// it could not be started.
BinaryResult run_binary(const std::string& dir, const std::vector<std::string>& args = {},
                        int as_user = -1);

// Runs `body` in a child process whose files may not grow past `file_limit` bytes (a write
// beyond it fails with EFBIG, SIGXFSZ ignored); returns the text `body` returned, or "another
// failure" when it threw.
std::string in_child_with_file_limit(std::uint64_t file_limit,
                                     const std::function<std::string()>& body);

// The label of a gauge row: its first 28 columns without the blanks behind.
std::string trimmed_label(const std::string& row);

// Splits a transcript into rows (without "\n").
std::vector<std::string> rows_of(const std::string& transcript);

}  // namespace vale::testing
