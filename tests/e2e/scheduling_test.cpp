// The examples for running the program unattended: the systemd service and timer, checked by
// systemd itself, and the crontab line, run the way cron runs it (sh -c, no environment).
// The systemd check is skipped where systemd-analyze is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::read_file;
using testing::ScratchDir;

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return read_file(std::string(VALEWRITER_SOURCE_DIR) + "/examples/" + name);
}

std::string replaced_all(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) {
    s.replace(p, from.size(), to);
  }
  return s;
}

// The lines of a unit file that set something, "Key=value", comments and sections left out.
std::vector<std::string> settings_of(const std::string& unit) {
  std::vector<std::string> lines;
  std::istringstream in(unit);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#' && line[0] != '[') lines.push_back(line);
  }
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

struct Outcome {
  int status;  // the exit status, or -1 when it did not exit
  std::string output;
};

// Runs `argv` with `env` as its whole environment, stdout and stderr captured together.
Outcome run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return {-1, "no pipe"};
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> arg_ptrs, env_ptrs;
  for (std::string& a : args) arg_ptrs.push_back(a.data());
  arg_ptrs.push_back(nullptr);
  for (std::string& v : vars) env_ptrs.push_back(v.data());
  env_ptrs.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], STDOUT_FILENO);
    ::dup2(pipefd[1], STDERR_FILENO);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    ::execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  std::string output;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string program_on_path(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin", "/usr/sbin", "/sbin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

TEST(SchedulingTest, TheUnitsRunTheProgramOnceAQuietNightWithTheirWritesConfined) {
  const std::vector<std::string> service = settings_of(example("valewriter.service"));
  for (const char* line : {"Type=oneshot", "User=bbs", "WorkingDirectory=/srv/bbs/vale",
                           "ExecStart=/usr/bin/valewriter -q VALE.CTL", "ProtectSystem=strict",
                           "ReadWritePaths=/srv/bbs/vale /srv/bbs/text", "NoNewPrivileges=yes",
                           "PrivateTmp=yes", "Documentation=man:valewriter(1)"}) {
    EXPECT_TRUE(has_line(service, line)) << line;
  }
  const std::vector<std::string> timer = settings_of(example("valewriter.timer"));
  for (const char* line : {"OnCalendar=*-*-* 04:30:00", "RandomizedDelaySec=30min",
                           "Persistent=true", "WantedBy=timers.target"}) {
    EXPECT_TRUE(has_line(timer, line)) << line;
  }
}

// systemd's own check of both units: every key known and well-formed, the timer's service there,
// the manual page they name found. The program's path is the one change: the built program
// stands in for /usr/bin/valewriter, which systemd wants to exist.
TEST(SchedulingTest, SystemdFindsNothingWrongWithTheUnits) {
  const std::string analyze = program_on_path("systemd-analyze");
  if (analyze.empty()) {
    GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd)";
  }
  ScratchDir dir;
  dir.write("units/valewriter.service",
            replaced_all(example("valewriter.service"), "/usr/bin/valewriter", VALEWRITER_BINARY));
  dir.write("units/valewriter.timer", example("valewriter.timer"));
  dir.write("man/man1/valewriter.1",
            read_file(std::string(VALEWRITER_SOURCE_DIR) + "/doc/valewriter.1"));
  const std::vector<std::string> env = {"MANPATH=" + dir.file("man"), "PATH=/usr/bin:/bin",
                                        "SYSTEMD_LOG_COLOR=0"};
  Outcome verified = run_command(
      {analyze, "verify", dir.file("units/valewriter.service"), dir.file("units/valewriter.timer")},
      env);
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_EQ(verified.output, "");

  // The check does find a fault: a misspelt value, and a manual page that is not there.
  dir.write("units/broken.service", "[Service]\nType=oneshoot\nExecStart=/bin/true\n");
  Outcome broken = run_command({analyze, "verify", dir.file("units/broken.service")}, env);
  EXPECT_NE(broken.output.find("oneshoot"), std::string::npos) << broken.output;
  fs::remove(dir.file("man/man1/valewriter.1"));
  Outcome no_page = run_command({analyze, "verify", dir.file("units/valewriter.timer")}, env);
  EXPECT_NE(no_page.status, 0) << no_page.output;
}

// The crontab line: five time fields and a command that cron hands to sh -c with next to no
// environment (no PATH of the user's, no HOME, no TERM). Run so, with the board's directory and
// the program's path as the only changes, it prints nothing on a good night and exactly the report
// on a bad one, with the exit status of each.
TEST(SchedulingTest, TheCrontabLineRunsUnderShWithAnEmptyEnvironment) {
  std::vector<std::string> entries;
  std::istringstream in(example("valewriter.crontab"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') entries.push_back(line);
  }
  ASSERT_EQ(entries.size(), 1u);
  const std::string& entry = entries[0];
  ASSERT_EQ(entry.rfind("30 4 * * *  ", 0), 0u) << entry;
  std::string command = entry.substr(12);
  EXPECT_EQ(command, "cd /srv/bbs/vale && /usr/bin/valewriter -q VALE.CTL");
  // cron would turn a % into a line end.
  EXPECT_EQ(command.find('%'), std::string::npos);

  ScratchDir dir;
  command = replaced_all(command, "/srv/bbs/vale", dir.path());
  command = replaced_all(command, "/usr/bin/valewriter", VALEWRITER_BINARY);
  dir.write("LOCAL.TXT", "One,555-1111,1:1/1,2400\r\n");
  dir.write("VALE.CTL", "BBSNAME My Board\r\nNODELIST VALE LOCAL.TXT\r\n");
  Outcome good = run_command({"/bin/sh", "-c", command}, {});
  EXPECT_EQ(good.status, 0) << good.output;
  EXPECT_EQ(good.output, "");
  EXPECT_TRUE(dir.exists("GOODBYE.ASC"));
  EXPECT_TRUE(dir.exists("GOODBYE.ANS"));

  dir.write("VALE.CTL", "BBSNAME My Board\r\nNODELIST VALE LOCAL.TXT\r\nBOXTYPE 7\r\n");
  Outcome bad = run_command({"/bin/sh", "-c", command}, {});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.output,
            "\n\nError in VALE Control File\n\a\nBoxtype out of range, must be 0 through 4.\n"
            "   You specified: BOXTYPE 7\n(line 3 of VALE.CTL)\n");
}

}  // namespace
}  // namespace vale
