// The header of the goodbye screen: colours, intro lines, board name, date line, top of the box.
#pragma once

#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// Completes the twelve element colours in `settings` (appending `background_color` to each, once
// per run, so that the rows and the footer write whole sequences) and writes the header to both
// files: the first line, the centred intro lines, board name and date line, the top line of the
// box, the three heading rows and the separator line. `date` is today's date as MM-DD-YYYY.
void write_header(Settings& settings, std::string_view date, ScreenFiles& files);

// Writes the header as write_header does, with the colours it completed: the header of every
// page of the screen after the first.
// Requires: write_header has completed the colours of `settings`.
void write_page_header(const Settings& settings, std::string_view date, ScreenFiles& files);

// Returns the text of the date line for `date` (MM-DD-YYYY): "(This list was last updated on
// March 07, 1992)"; the day keeps its leading zero. A month outside 1 to 12 gives no month name.
std::string date_line_text(std::string_view date);

}  // namespace vale
