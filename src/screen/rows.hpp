// The listing rows of the goodbye screen: one row per node record.
#pragma once

#include <cstddef>
#include <string>

#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// Ends the console row of "Formatting...", then writes one row per record of `work`, in record
// order, to both files, drawing the "Writing Output Files" gauge before each row. `node_width` is
// the length of the longest trimmed node number (the formatting pass).
// Requires: write_header has completed the colours of `settings`.
void write_rows(const Settings& settings, Console& console, WorkFile& work, int node_width,
                ScreenFiles& files);

// Appends the plain row of `record` to `row`, without its line end: style 0, "o" or "-" marks,
// the node column the trimmed node number left-aligned in a block of `node_width` characters (cut
// to it), the block centred in the column with (15 - node_width) / 2 blanks in front. A
// `node_width` outside 0 to 15 is taken as the nearest of those bounds.
void append_plain_row(std::string& row, const NodeRecord& record, int node_width);

// The pieces of an ANSI row that are the same in every row, put together once per screen from the
// completed colours of the settings.
struct AnsiRowPieces {
  // Requires: `settings` outlives the pieces.
  explicit AnsiRowPieces(const Settings& settings);

  const Settings& settings;
  std::string start;      // border colour, a blank, the vertical, a blank, the name colour
  std::string separator;  // border colour and the vertical
  std::string baud;       // the separator and the speed colour
  std::string yes_mark;   // a protocol offered, with the separator behind it
  std::string no_mark;    // a protocol not offered, with the separator behind it
  std::size_t room;       // the longest an ANSI row can be
};

// Appends the ANSI row of `record` to `row`, without its line end: the columns of the plain row in
// the chosen box style, each in its colour, a colour before every change between digits and dashes
// of the telephone and node numbers, and a check mark for an offered protocol.
void append_ansi_row(std::string& row, const AnsiRowPieces& pieces, const NodeRecord& record,
                     int node_width);

}  // namespace vale
