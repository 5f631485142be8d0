// Control-file lines and the statement handler that applies one statement to the settings.
#pragma once

#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "platform/host.hpp"

namespace vale {

// Tells whether a control-file line is skipped: a comment (first byte ";") or a line that holds
// the end-of-file character (code 26) anywhere. Every other line, an empty one too, is a statement.
bool is_skipped_line(std::string_view line);

struct Statement {
  std::string keyword;   // the text before the first blank, as written
  std::string argument;  // the text after it, trimmed of blanks
};

// Splits a statement line at its first blank (only the blank separates).
Statement split_statement(std::string_view line);

// Applies one statement to the settings. Throws ControlFault (through report_control_error) for a
// statement that cannot be applied.
void apply_statement(Settings& settings, Host& host, std::string_view keyword,
                     std::string_view argument);

}  // namespace vale
