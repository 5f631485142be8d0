// The command line: at most the name of the control file, or a request for the usage text or
// the version line.
#pragma once

#include <string>
#include <string_view>

namespace vale {

inline constexpr const char* kDefaultControlFileName = "VALE.CTL";

// Returns the command tail the way DOS hands it over: the arguments joined by single blanks,
// leading blanks removed, a to z in capitals.
std::string command_tail_from_args(int argc, const char* const* argv);

// What a command tail asks for.
enum class Request {
  kRun,      // a run on the control file the tail names
  kUsage,    // the usage text
  kVersion,  // the version line
};

// Returns what `command_tail` (in capitals, as command_tail_from_args gives it) asks for: the
// usage text for --HELP, -H or /?, the version line for --VERSION, each alone and trimmed of
// blanks; a run for any other tail, so a control file named like one of them is reached with a
// directory in front (./--help).
Request request_of(std::string_view command_tail);

// Returns the control-file name for a command tail: "VALE.CTL" for an empty tail, else the whole
// tail trimmed of blanks, blanks between words included.
std::string take_command_line(std::string_view command_tail);

}  // namespace vale
