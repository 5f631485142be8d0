#include "platform/signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace vale {

namespace {

// Set by the handler on the run's thread, read by the threads that read and write for it (a
// nodelist's reader looks for a noted signal before each read): atomics that take no lock, so
// that the handler may set them.
std::atomic<int> g_noted = 0;
std::atomic<int> g_settled = 0;
std::atomic<int> g_coloured_fd = -1;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void set_action(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a write blocked on a pipe returns EINTR, so the run sees the signal.
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

void on_ending_signal(int signal) {
  // The call the signal came in may be about to read errno.
  const int saved_errno = errno;
  if (g_noted != 0 && g_settled == 0) {
    // The run has not reached a read or write since the first signal: end now, with the
    // terminal's colour reset as on every other end.
    if (g_coloured_fd >= 0) {
      constexpr char kReset[] = "\x1b[0m";
      [[maybe_unused]] ssize_t n = ::write(g_coloured_fd.load(), kReset, sizeof kReset - 1);
    }
    set_action(signal, SIG_DFL);
    ::raise(signal);
    errno = saved_errno;
    return;
  }
  if (g_noted == 0) g_noted = signal;
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  for (int signal : kEndingSignals) set_action(signal, on_ending_signal);
  set_action(SIGPIPE, SIG_IGN);
  set_action(SIGXFSZ, SIG_IGN);
}

void set_colour_reset_on_abrupt_end(int fd) { g_coloured_fd = fd; }

void note_signal(int signal) { g_noted = signal; }

void clear_noted_signal() {
  g_noted = 0;
  g_settled = 0;
}

void settle_ending_signals() { g_settled = 1; }

void check_interrupt() {
  if (g_noted != 0) throw Interrupted{g_noted};
}

namespace {

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  const sigset_t set = ending_set();
  sigset_t before;
  // Signals already held by an enclosing hold stay held when this one ends.
  held_ = ::sigprocmask(SIG_BLOCK, &set, &before) == 0 && sigismember(&before, SIGINT) == 0;
}

SignalHold::~SignalHold() {
  if (!held_) return;
  const sigset_t set = ending_set();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int SignalHold::take() {
  const sigset_t set = ending_set();
  int first = 0;
  const timespec now{0, 0};
  for (;;) {
    int signal = ::sigtimedwait(&set, nullptr, &now);
    if (signal < 0) {
      if (errno == EINTR) continue;
      return first;
    }
    if (first == 0) first = signal;
  }
}

int noted_signal() { return g_noted; }

const char* signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "a signal";
  }
}

void end_by_noted_signal() {
  const int signal = g_noted;
  if (signal == 0) return;
  set_action(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
}

void reopen_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free descriptor, which is this one.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

std::thread start_thread_without_signals(const char* name, std::function<void()> work) {
  sigset_t every;
  sigset_t before;
  sigfillset(&every);
  ::pthread_sigmask(SIG_SETMASK, &every, &before);
  std::thread thread;
  try {
    thread = std::thread(std::move(work));
  } catch (const std::system_error&) {
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (thread.joinable()) ::pthread_setname_np(thread.native_handle(), name);
  return thread;
}

}  // namespace vale
