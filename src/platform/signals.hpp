// The signals that end a run. An operator's or a supervisor's signal (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) is noted when it arrives and ends the run at the next read or write: the run unwinds
// as after a report, so its temporary screens go and the earlier pair stays, the console is
// finished, and the process then ends by that same signal. SIGPIPE and SIGXFSZ are ignored, so
// that the write a reader that went away or a file size limit refuses fails with its errno.
#pragma once

#include <functional>
#include <thread>

namespace vale {

// Thrown at the first read or write after a noted signal.
struct Interrupted {
  int signal;
};

// Installs the handlers of the process. A second signal while one is noted ends the process at
// once, for a run that no longer reads or writes, unless the run is settled
// (settle_ending_signals).
void install_signal_handlers();

// Tells the handlers that the terminal on descriptor `fd` shows the run's colour, so that a signal
// that ends the process at once resets it first; -1 when no terminal shows it (any more).
void set_colour_reset_on_abrupt_end(int fd);

// Notes `signal` as its handler does (a test calls it to interrupt a run at a chosen moment).
void note_signal(int signal);
// Forgets a noted signal, and that the run was settled (for tests that interrupt more than one
// run in one process).
void clear_noted_signal();

// Tells the handlers that the run's outcome is settled (its new files are in place): from now on
// a signal is only noted, a second one too, and the process no longer ends by it.
void settle_ending_signals();

// Throws Interrupted when a signal has been noted.
void check_interrupt();

// Holds INT, TERM, HUP and QUIT while it lives (blocked, so that they wait), for the steps that
// put a set of files in place, which a signal must not cut in two. Released, a signal that came
// meanwhile is noted as its handler would note it, unless take() took it first.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
  // Takes every signal that came while held; returns one of them, or 0: the system hands them
  // over lowest number first, so of SIGINT and a SIGTERM behind it, SIGINT.
  int take();

 private:
  bool held_ = false;
};

// Starts `work` on a thread of its own, named `name` (at most 15 characters) as the system lists
// the run's threads. The thread starts with every signal blocked, so that each one reaches the
// run's own thread, whose next read or write sees it. Returns a thread that is not joinable when
// none could be started.
std::thread start_thread_without_signals(const char* name, std::function<void()> work);

// Returns the noted signal, or 0.
int noted_signal();

// Returns the name of an ending signal as the shell spells it ("SIGTERM").
const char* signal_name(int signal);

// Ends the process by the noted signal with its default action; returns when none was noted.
void end_by_noted_signal();

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the run
// opens takes the place of the standard input, output or error.
void reopen_closed_standard_descriptors();

}  // namespace vale
