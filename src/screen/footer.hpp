// The footer of the goodbye screen: the bottom of the box, the credit line, the disconnect prompt.
#pragma once

#include <string>

#include "control/settings.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// The prompt that asks the caller to hang up, written when PAUSE is on: "Press [Enter] To
// Disconnect:", in three pieces around the bracketed key.
inline constexpr const char* kPromptPress = "Press ";
inline constexpr const char* kPromptKey = "Enter";
inline constexpr const char* kPromptAction = " To Disconnect:";

// Returns the credit line: "List by Vale ", the program's version and the maker's notice.
std::string credit_line();

// Writes the footer to both files: the bottom line of the box, an empty line, the centred credit
// line and, when `pause_code` is set, the centred disconnect prompt ending in the pause code. It
// is the last thing the files hold: their last bytes are the CR LF of the last line.
// Requires: write_header has completed the colours of `settings`.
void write_footer(const Settings& settings, ScreenFiles& files);

}  // namespace vale
