#include "platform/signals.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace vale {
namespace {

struct ChildEnd {
  int signal;  // the signal that ended the child, or 0
  int status;  // its exit status otherwise
  std::string written;
};

// Runs `body` in a child process with the handlers installed and descriptor `out` open for it to
// write to; returns how the child ended and what it wrote.
ChildEnd in_child(const std::function<void(int out)>& body) {
  int ends[2];
  EXPECT_EQ(::pipe(ends), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
    install_signal_handlers();
    body(ends[1]);
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string written;
  char buf[256];
  ssize_t n;
  while ((n = ::read(ends[0], buf, sizeof buf)) > 0) written.append(buf, std::size_t(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFSIGNALED(status) ? WTERMSIG(status) : 0, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          written};
}

TEST(SignalsTest, AnEndingSignalIsNotedThenEndsTheProcessByItself) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    ChildEnd end = in_child([signal](int out) {
      ::raise(signal);  // noted, the process goes on
      try {
        check_interrupt();
      } catch (const Interrupted& interruption) {
        if (interruption.signal == signal) (void)!::write(out, "interrupted", 11);
      }
      end_by_noted_signal();
      ::_exit(3);
    });
    EXPECT_EQ(end.written, "interrupted") << signal;
    EXPECT_EQ(end.signal, signal);
  }
}

TEST(SignalsTest, ASecondSignalEndsAtOnceAndResetsTheTerminalColour) {
  for (bool coloured : {true, false}) {
    ChildEnd end = in_child([coloured](int out) {
      if (coloured) set_colour_reset_on_abrupt_end(out);
      ::raise(SIGTERM);
      ::raise(SIGTERM);
      ::_exit(3);
    });
    EXPECT_EQ(end.signal, SIGTERM) << coloured;
    EXPECT_EQ(end.written, coloured ? "\x1b[0m" : "") << coloured;
  }
}

TEST(SignalsTest, ABrokenPipeIsAFailedWriteNotAnEnd) {
  ChildEnd end = in_child([](int out) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(4);
    ::close(ends[0]);
    if (::write(ends[1], "x", 1) == -1 && errno == EPIPE) (void)!::write(out, "EPIPE", 5);
  });
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.written, "EPIPE");
}

}  // namespace
}  // namespace vale
