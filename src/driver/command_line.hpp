// The command line: at most the name of the control file.
#pragma once

#include <string>
#include <string_view>

namespace vale {

inline constexpr const char* kDefaultControlFileName = "VALE.CTL";

// Returns the command tail the way DOS hands it over: the arguments joined by single blanks,
// leading blanks removed, a to z in capitals.
std::string command_tail_from_args(int argc, const char* const* argv);

// Returns the control-file name for a command tail: "VALE.CTL" for an empty tail, else the whole
// tail trimmed of blanks, blanks between words included.
std::string take_command_line(std::string_view command_tail);

}  // namespace vale
