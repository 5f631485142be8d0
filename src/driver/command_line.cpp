/*
 * Turns the program's arguments into one capitalised tail, from which request_of picks the action
 * and take_command_line the control file.
 */
#include "driver/command_line.hpp"

#include "common/text.hpp"

namespace vale {

std::string command_tail_from_args(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  std::size_t first = tail.find_first_not_of(' ');
  // A tail of blanks alone is emptied, because take_command_line tests for an empty tail before it
  // trims.
  tail.erase(0, first == std::string::npos ? tail.size() : first);
  return to_upper(tail);
}

Request request_of(std::string_view command_tail) {
  const std::string_view word = trimmed(command_tail);
  if (word == "--HELP" || word == "-H" || word == "/?") return Request::kUsage;
  if (word == "--VERSION") return Request::kVersion;
  return Request::kRun;
}

std::string take_command_line(std::string_view command_tail) {
  if (command_tail.empty()) return kDefaultControlFileName;
  return std::string(trimmed(command_tail));
}

}  // namespace vale
