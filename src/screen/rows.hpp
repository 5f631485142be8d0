// The listing rows of the goodbye screen: one row per node record.
#pragma once

#include <array>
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

// A piece of an ANSI row: colour sequences and box characters. One that fits is also held in a
// block of fixed size, so that it is copied into a row as one block of that size, whatever its
// length; what follows it in the row overwrites the rest of the block.
struct RowPiece {
  static constexpr std::size_t kBlock = 32;
  explicit RowPiece(std::string piece);

  std::string text;
  std::array<char, kBlock> block{};  // the text and zeros behind it, when it fits
};

// The pieces of an ANSI row that are the same in every row, put together once per screen from the
// completed colours of the settings.
struct AnsiRowPieces {
  // Requires: `settings` outlives the pieces.
  explicit AnsiRowPieces(const Settings& settings);

  const Settings& settings;
  RowPiece start;       // border colour, a blank, the vertical, a blank, the name colour
  RowPiece separator;   // border colour and the vertical
  RowPiece phone_dash;  // the colours of the telephone number's dashes and digits
  RowPiece phone_digit;
  RowPiece node_dash;  // the colours of the node number's separators and digits
  RowPiece node_digit;
  RowPiece baud;      // the separator and the speed colour
  RowPiece yes_mark;  // a protocol offered, with the separator behind it
  RowPiece no_mark;   // a protocol not offered, with the separator behind it
  std::size_t room;   // the longest an ANSI row can be, and room for a block behind it
};

// Appends the ANSI row of `record` to `row`, without its line end: the columns of the plain row in
// the chosen box style, each in its colour, a colour before every change between digits and dashes
// of the telephone and node numbers, and a check mark for an offered protocol.
void append_ansi_row(std::string& row, const AnsiRowPieces& pieces, const NodeRecord& record,
                     int node_width);

}  // namespace vale
