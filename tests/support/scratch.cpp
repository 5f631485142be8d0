/*
 * Gives tests a throwaway directory and runs code in this process, in a forked child, or as the
 * built binary. In-process runs write their console rows to a string stream, while both kinds of
 * child send bytes back through a pipe. The parent closes its write end, reads until end of file
 * and only then reaps the child, so a child with much output can't block on a full pipe. Small
 * helpers read files and cut transcripts and gauge rows into comparable pieces.
 */
#include "support/scratch.hpp"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "driver/run.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"

namespace vale::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string tmpl = (fs::temp_directory_path() / "valewriter-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable string.
  char* made = ::mkdtemp(tmpl.data());
  if (made == nullptr) std::abort();
  path_ = made;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Restore permissions a test may have taken away, so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Rights are added before the iterator advances, since advancing is what opens the directory.
    // Links are skipped so that a target outside the scratch tree keeps its permissions.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path_) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Only the returned text comes back: memory that `body` changes and test failures it records stay
// in the child.
std::string in_child_with_file_limit(std::uint64_t file_limit,
                                     const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{file_limit, file_limit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string said;
    try {
      said = body();
    } catch (...) {
      said = "another failure";
    }
    (void)!::write(ends[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(ends[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
  ::close(ends[0]);
  // Starting at -1 makes a failed fork show up in the text too. The number is the raw wait status,
  // so a child killed by signal 9 is reported as 9.
  int status = -1;
  if (pid > 0) ::waitpid(pid, &status, 0);
  if (status != 0) said += " (the child ended with status " + std::to_string(status) + ")";
  return said;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ScratchDir::read(const std::string& name) const {
  std::string p = file(name);
  // This check doesn't end the test; a missing file is recorded as a failure and read as empty.
  EXPECT_TRUE(fs::exists(p)) << p;
  return read_file(p);
}

bool ScratchDir::exists(const std::string& name) const {
  std::error_code ec;
  // The link itself is examined, so a dangling symbolic link counts as existing.
  return fs::exists(fs::symlink_status(file(name), ec));
}

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string fixture(const std::string& name) {
  return read_file(std::string(VALEWRITER_SOURCE_DIR) + "/tests/e2e/fixtures/" + name);
}

void write_one_board(const ScratchDir& dir) {
  dir.write("ONEBOARD.TXT", "The One Board,1-555-555-0100,1:1/1,9600\r\n");
}

std::string real_data(const std::string& name) {
  std::string path = std::string(VALEWRITER_DATA_DIR) + "/" + name;
  std::string bytes = read_file(path);
  // A missing copy must stop the test, never let it pass on an empty list.
  if (bytes.empty()) {
    // The failure is recorded before the throw, so it stands even if a caller catches the
    // exception. An empty file is treated like a missing one.
    ADD_FAILURE() << "missing test data " << path;
    throw std::runtime_error("missing test data " + path);
  }
  return bytes;
}

int run_in_process(FileSystem& files, Clock& clock, std::string& console, const std::string& tail) {
  std::ostringstream out;
  TranscriptConsole transcript(out);
  Host host{files, transcript, clock};
  const int status = vale::run(tail, host);
  console = out.str();
  return status;
}

int RunFixture::run(const std::string& tail) {
  // Files left in `dir` by an earlier run are seen by the next, but the console text is replaced.
  FileSystem files(dir.path(), dir.path());
  return run_in_process(files, clock, console_text_, tail);
}

BinaryProcess::BinaryProcess(const std::string& dir, const BinaryOptions& options) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) std::abort();
  // Everything the child needs is made before the fork.
  std::string binary = VALEWRITER_BINARY;
  // `argv` points into `binary` and these copies, so neither may change before execv.
  std::vector<std::string> copies(options.args);
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipefd[1], STDOUT_FILENO);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    struct rlimit no_core {};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // As a maintenance script would start it, whatever this process ignores or blocks.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
      ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Groups go first, because after setuid the process no longer has the right to change them.
    if (options.as_user >= 0) {
      auto id = static_cast<uid_t>(options.as_user);
      if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(127);
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    options.in_child();
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  output_fd_ = pipefd[0];
}

// A program nobody waited for is killed first, otherwise reading its output could last as long as
// it runs.
BinaryProcess::~BinaryProcess() {
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

bool BinaryProcess::has_open(const std::string& part) const {
  std::error_code ec;
  const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
  for (const auto& e : fs::directory_iterator(fds, ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(e.path(), link_ec).string().find(part) != std::string::npos) return true;
  }
  return false;
}

// Call this once: it closes the pipe and reaps the process, and `waited_` then keeps the
// destructor from signalling a pid that may be reused.
BinaryResult BinaryProcess::wait() {
  std::string output;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(output_fd_, buf, sizeof buf)) > 0) {
    output.append(buf, static_cast<size_t>(n));
  }
  ::close(output_fd_);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  waited_ = true;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output,
          WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

BinaryResult run_binary(const std::string& dir, const std::vector<std::string>& args, int as_user) {
  BinaryOptions options;
  options.args = args;
  options.as_user = as_user;
  return BinaryProcess(dir, options).wait();
}

std::string trimmed_label(const std::string& row) {
  std::string label = row.substr(0, 28);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  // A leading "Compiling " (10 characters) is dropped as well, so "Compiling ABC   " gives "ABC".
  return label.substr(label.rfind("Compiling ", 0) == 0 ? 10 : 0);
}

std::vector<std::string> rows_of(const std::string& transcript) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < transcript.size()) {
    std::size_t nl = transcript.find('\n', start);
    // A last row without a line end is kept, while a final "\n" adds no empty row: "a\n\nb\n"
    // gives "a", "" and "b".
    if (nl == std::string::npos) nl = transcript.size();
    rows.push_back(transcript.substr(start, nl - start));
    start = nl + 1;
  }
  return rows;
}

}  // namespace vale::testing
