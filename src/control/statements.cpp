#include "control/statements.hpp"

#include "common/text.hpp"

namespace vale {

bool is_skipped_line(std::string_view line) {
  return (!line.empty() && line[0] == ';') || line.find('\x1a') != std::string_view::npos;
}

Statement split_statement(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {std::string(line), ""};
  return {std::string(line.substr(0, blank)), std::string(trimmed(line.substr(blank + 1)))};
}

void apply_statement(Settings&, Host&, std::string_view, std::string_view) {
  // Statements are applied once the statement handler lands; until then they are accepted.
}

}  // namespace vale
