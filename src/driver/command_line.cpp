/*
 * Turns the program's arguments into a request, a quiet flag and the tail that names the control
 * file. read_command_line takes options off the front and joins the remaining words, while
 * request_of judges a ready-made tail as a whole. take_command_line then turns either tail into a
 * file name.
 */
#include "driver/command_line.hpp"

#include "common/text.hpp"

namespace vale {

namespace {

std::string joined_in_capitals(int first, int argc, const char* const* argv) {
  std::string tail;
  for (int i = first; i < argc; ++i) {
    if (i > first) tail += ' ';
    tail += argv[i];
  }
  std::size_t start = tail.find_first_not_of(' ');
  tail.erase(0, start == std::string::npos ? tail.size() : start);
  return to_upper(tail);
}

}  // namespace

std::string command_tail_from_args(int argc, const char* const* argv) {
  return joined_in_capitals(1, argc, argv);
}

Request request_of(std::string_view command_tail) {
  const std::string_view word = trimmed(command_tail);
  if (word == "--HELP" || word == "-H" || word == "/?") return Request::kUsage;
  if (word == "--VERSION") return Request::kVersion;
  return Request::kRun;
}

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  int i = 1;
  bool ended = false;
  for (; i < argc; ++i) {
    const std::string_view written = argv[i];
    // A word with blanks around it reads as it does in the command tail.
    const std::string word = to_upper(trimmed(written));
    // Stopping here leaves i on this word, so it opens the tail: -q my.ctl -h gives the tail
    // MY.CTL -H, not a request for the usage text.
    if (word.empty() || word.front() != '-') break;
    if (word == "--") {
      ended = true;
      ++i;
      break;
    }
    if (word == "-Q" || word == "--QUIET") {
      line.quiet = true;
    } else if (word == "-H" || word == "--HELP" || word == "--VERSION") {
      // The usage text and the version line are all such a command line gets.
      line.request = word == "--VERSION" ? Request::kVersion : Request::kUsage;
      return line;
    } else {
      line.request = Request::kUnknownOption;
      line.unknown_option = std::string(written);
      return line;
    }
  }
  line.command_tail = joined_in_capitals(i, argc, argv);
  if (!ended && trimmed(line.command_tail) == "/?") line.request = Request::kUsage;
  return line;
}

std::string take_command_line(std::string_view command_tail) {
  // Joined tails have lost their leading blanks, so arguments made of blanks only arrive here
  // empty and get the default name.
  if (command_tail.empty()) return kDefaultControlFileName;
  return std::string(trimmed(command_tail));
}

}  // namespace vale
