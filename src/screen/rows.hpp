// The listing rows of the goodbye screen: one row per node record.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"
#include "screen/encoding.hpp"
#include "screen/layout.hpp"

namespace vale {

// Ends the console row of "Formatting...", then hands `screen` every record of `work`, in record
// order, drawing the "Writing Output Files" gauge before each board. `node_width` is the length
// of the longest trimmed node number (the formatting pass).
void write_rows(Console& console, WorkFile& work, int node_width, ScreenEncoding& screen);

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

// Returns the pieces of an address text as the internet layout's address column shows them, one
// per row, each at most `width` characters: a piece ends after a "." or, in a bracketed IPv6
// address, after a ":" between the brackets (else after a "-", else at `width`), as late as it
// fits, so that a ":port" stays with the last label or group of its host. Nothing of the text is
// lost. An empty text gives one empty piece.
// Requires: width > 0.
std::vector<std::string_view> address_pieces(std::string_view text, std::size_t width);

// Returns how many rows `record` takes in the internet layout of `columns`: one per piece of its
// address (address_pieces), its continuation rows counted. A page that holds whole boards counts
// a board by this number.
std::size_t internet_board_rows(const NodeRecord& record, const InternetColumns& columns);

// Appends the plain rows of `record` in the internet layout of `columns` (style 0) to `rows`,
// each with its CR LF: the name, the first piece of the address and the node number, then a row
// for each further piece of the address with blank name and node cells.
void append_internet_plain_rows(std::string& rows, const NodeRecord& record, int node_width,
                                const InternetColumns& columns);

// The pieces of an internet-layout ANSI row that are the same in every row, put together once per
// screen from the completed colours of the settings.
struct InternetRowPieces {
  // Requires: `settings` outlives the pieces.
  explicit InternetRowPieces(const Settings& settings);

  const Settings& settings;
  RowPiece start;         // border colour, a blank and the vertical
  RowPiece name;          // a blank and the name colour
  RowPiece separator;     // border colour and the vertical
  char vertical;          // the vertical behind a continuation row's blank cell
  RowPiece address_dash;  // the colours of an address's separators and its letters and digits
  RowPiece address_digit;
  RowPiece node_dash;  // the colours of the node number's separators and digits
  RowPiece node_digit;
  std::size_t room;  // the longest an ANSI row with its CR LF can be, and room for a block behind
};

// Appends the ANSI rows of `record` in the internet layout of `columns`, in the chosen box style,
// each with its CR LF: the plain rows with their colours, the address coloured class by class
// (letters and digits, separators), a continuation row's blank cells in the border colour.
void append_internet_ansi_rows(std::string& rows, const InternetRowPieces& pieces,
                               const NodeRecord& record, int node_width,
                               const InternetColumns& columns);

}  // namespace vale
