// The listing rows of the goodbye screen: one row per node record.
#pragma once

#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// The width of the node-number column.
inline constexpr int kNodeColumnWidth = 15;

// Ends the console row of "Formatting...", then writes one row per record of `work`, in record
// order, to both files, drawing the "Writing Output Files" gauge before each row. `node_width` is
// the length of the longest trimmed node number (the formatting pass).
// Requires: write_header has completed the colours of `settings`.
void write_rows(const Settings& settings, Console& console, WorkFile& work, int node_width,
                ScreenFiles& files);

// Returns the 15-character node column for `node_number`: the number trimmed, left-aligned in a
// block of `node_width` characters (cut to it), the block centred with (15 - node_width) / 2
// blanks in front. A `node_width` outside 0 to 15 is taken as the nearest of those bounds.
std::string centre_node_number(std::string_view node_number, int node_width);

// Returns the plain row of `record` (style 0, "o" or "-" marks), without its line end.
std::string plain_row(const NodeRecord& record, int node_width);
// Appends the plain row of `record` to `row`, as plain_row gives it.
void append_plain_row(std::string& row, const NodeRecord& record, int node_width);

// Returns the ANSI row of `record` in the chosen box style with the completed colours of
// `settings`, without its line end.
std::string ansi_row(const Settings& settings, const NodeRecord& record, int node_width);
// Appends the ANSI row of `record` to `row`, as ansi_row gives it.
void append_ansi_row(std::string& row, const Settings& settings, const NodeRecord& record,
                     int node_width);

}  // namespace vale
