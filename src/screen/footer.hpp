// The footer of the goodbye screen: the bottom of the box, the credit line, the disconnect prompt.
#pragma once

#include "control/settings.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// Writes the footer to both files; it is the last thing they hold.
void write_footer(const Settings& settings, ScreenFiles& files);

}  // namespace vale
