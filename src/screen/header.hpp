// The header of the goodbye screen: colours, intro lines, board name, date line, top of the box.
#pragma once

#include <string_view>

#include "control/settings.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// Completes the twelve element colours in `settings` (appending `background_color`) and writes the
// header to both files. `date` is today's date as MM-DD-YYYY.
void write_header(Settings& settings, std::string_view date, ScreenFiles& files);

}  // namespace vale
