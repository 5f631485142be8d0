// The command line: options, then at most the name of the control file; or a request for the
// usage text or the version line.
#pragma once

#include <string>
#include <string_view>

namespace vale {

inline constexpr const char* kDefaultControlFileName = "VALE.CTL";

// Returns the command tail the way DOS hands it over: the arguments joined by single blanks,
// leading blanks removed, a to z in capitals.
std::string command_tail_from_args(int argc, const char* const* argv);

// What a command line asks for.
enum class Request {
  kRun,            // a run on the control file the tail names
  kUsage,          // the usage text
  kVersion,        // the version line
  kUnknownOption,  // nothing: an option the program does not know
};

// Returns what `command_tail` (in capitals, as command_tail_from_args gives it) asks for: the
// usage text for --HELP, -H or /?, the version line for --VERSION, each alone and trimmed of
// blanks; a run for any other tail.
Request request_of(std::string_view command_tail);

// A command line read word by word.
struct CommandLine {
  Request request = Request::kRun;
  bool quiet = false;          // -q or --quiet: only warnings and reports are printed
  std::string command_tail;    // what names the control file, as command_tail_from_args gives it
  std::string unknown_option;  // for kUnknownOption: the word as written
};

// Reads the arguments: the options come first, each a word of its own in any letter case: -q or
// --quiet, -h or --help (the usage text), --version (the version line), and -- that ends them.
// Any other word that begins with "-" before the end of the options is an unknown option, and
// the first one decides. The first word that is no option and every word behind it make the
// command tail; /? alone there is the DOS word for the usage text, unless -- came before it.
CommandLine read_command_line(int argc, const char* const* argv);

// Returns the control-file name for a command tail: "VALE.CTL" for an empty tail, else the whole
// tail trimmed of blanks, blanks between words included.
std::string take_command_line(std::string_view command_tail);

}  // namespace vale
