// The run: the entry point and the order of one run, from the banner to the completion report.
#pragma once

#include <string_view>

#include "driver/command_line.hpp"
#include "platform/host.hpp"

namespace vale {

// Exit statuses of a run.
inline constexpr int kExitScreenWritten = 0;
inline constexpr int kExitControlError = 1;
inline constexpr int kExitSystemError = 2;
inline constexpr int kExitRequestShown = 0;   // the usage text or the version line was printed
inline constexpr int kExitUnknownOption = 2;  // an option the program does not know: nothing done
// A run ended by signal n returns kExitSignalBase + n, the status a shell shows for it.
inline constexpr int kExitSignalBase = 128;

// Runs the program once for `command_tail` on `host`: reads the control file, compiles the
// nodelists, writes the goodbye screen and prints the completion report, or ends with one of the
// three reports. Returns the exit status. A tail that asks for the usage text or the version
// line (request_of) prints only that and touches no file. A noted signal (platform/signals.hpp)
// ends the run without a report: the temporaries go, the console is finished, and the status is
// kExitSignalBase + the signal; the caller then ends the process by it.
int run(std::string_view command_tail, Host& host);

// Runs the program once for `command_line` (read_command_line), as run above does for its
// command tail. An unknown option is refused before anything is touched: "valewriter: unknown
// option --hlep" and "Try 'valewriter --help'.", kExitUnknownOption. With quiet set the console
// shows only warnings and reports (Console::set_quiet).
int run(const CommandLine& command_line, Host& host);

}  // namespace vale
