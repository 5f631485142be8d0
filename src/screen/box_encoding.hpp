// The two encodings of the box of the goodbye screen, the plain file and the ANSI file, and what
// they share: the header and the footer around the box, each in the file's own colours and box
// style. The plain file is the ANSI file's text with every colour empty and the box of style 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "control/settings.hpp"
#include "platform/file_system.hpp"
#include "screen/box_styles.hpp"
#include "screen/encoding.hpp"
#include "screen/layout.hpp"
#include "screen/rows.hpp"

namespace vale {

// The lines of the header (the first line, the intro lines, board name, date line and the blanks
// between them, the top line, three heading rows and the separator line) and of the footer (the
// bottom line, a blank and the credit line; the disconnect prompt is one more).
inline constexpr std::int64_t kHeaderLines = 15;
inline constexpr std::int64_t kFooterLines = 3;

// The lines of the caller's screen that a page should fit: an 80 x 25 terminal.
inline constexpr std::int64_t kCallerScreenLines = 25;

// Returns the lines of a screen of `rows` listing rows, with or without the disconnect prompt.
inline std::int64_t screen_lines(std::int64_t rows, bool disconnect_prompt) {
  return kHeaderLines + rows + kFooterLines + (disconnect_prompt ? 1 : 0);
}

// How one file of the box spells what both files say.
struct BoxLook {
  const BoxStyle* style = nullptr;
  std::string opening;  // the first bytes of the file: the ANSI file's background
  std::string clear;    // what clears the caller's screen first (FORMFEED); empty when off
  // The element colours, completed with the background; all empty in the plain file.
  std::string header_color;
  std::string our_name_color;
  std::string border_color;
  std::string name_color;
  std::string last_line_color;
};

// A file of the box: its header, its boards' rows and its footer; how a row is spelled is the
// encoding's own.
class BoxEncoding : public ScreenEncoding {
 public:
  BoxEncoding(const BoxEncoding&) = delete;
  BoxEncoding& operator=(const BoxEncoding&) = delete;

  // The first line, the centred intro lines, board name and date line, the top line of the box,
  // the three heading rows and the separator line. The continuous code (CONTINUOUS) stands at the
  // start of the first intro line, before its colour. The rows that follow take the internet
  // layout's columns from `text`.
  void header(const ScreenText& text) override;

  // The board's row of the modem layout (append_row) and its line end, or its rows of the
  // internet layout (append_internet_rows), each ended by CR LF.
  void board(const NodeRecord& record, int node_width) override;

  // The bottom line of the box, an empty line, the centred credit line and, with the disconnect
  // prompt, the centred prompt ending in the pause code. Its last bytes are the CR LF of the last
  // line: no colour reset, no clear screen.
  void footer(const ScreenText& text) override;

 protected:
  // Requires: `settings`, its colours completed, and `file` outlive the encoding.
  BoxEncoding(const Settings& settings, OutputFile& file, BoxLook look);

  // Appends the board's row of the modem layout, without its line end.
  virtual void append_row(std::string& rows, const NodeRecord& record, int node_width) = 0;
  // Appends the board's rows of the internet layout of `columns`, each with its CR LF.
  virtual void append_internet_rows(std::string& rows, const NodeRecord& record, int node_width,
                                    const InternetColumns& columns) = 0;

 private:
  // Appends a box line of the columns of `text` in the border colour, ended by CR LF; `line_of`
  // is top_line, separator_line or bottom_line.
  void append_box_line(std::string& out, const ScreenText& text,
                       std::string (*line_of)(const BoxStyle&, std::span<const std::size_t>)) const;
  // Appends the colour, then the blanks that centre `text`, `text` and CR LF.
  void append_centred(std::string& out, const std::string& colour, std::string_view text) const;
  void append_heading_rows(std::string& out, const ScreenText& text) const;

  const Settings& settings_;
  OutputFile& file_;
  BoxLook look_;
  std::string rows_;          // the rows of the board being written, reused from board to board
  InternetColumns internet_;  // the internet layout's columns, from the header's text
};

// The plain file of the goodbye screen (GOODBYE.ASC): no colour, the ASCII box of style 0,
// "o" and "-" marks.
class PlainEncoding : public BoxEncoding {
 public:
  // Requires: `settings` and `file` outlive the encoding.
  PlainEncoding(const Settings& settings, OutputFile& file);

 private:
  // append_plain_row, append_internet_plain_rows
  void append_row(std::string& rows, const NodeRecord& record, int node_width) override;
  void append_internet_rows(std::string& rows, const NodeRecord& record, int node_width,
                            const InternetColumns& columns) override;
};

// The ANSI file of the goodbye screen (GOODBYE.ANS): colour sequences and the box style BOXTYPE
// chose, check marks for the protocols offered.
class AnsiEncoding : public BoxEncoding {
 public:
  // Requires: `settings`, its colours completed (complete_colours), and `file` outlive the
  // encoding.
  AnsiEncoding(const Settings& settings, OutputFile& file);

 private:
  // append_ansi_row, append_internet_ansi_rows, with the pieces put together once
  void append_row(std::string& rows, const NodeRecord& record, int node_width) override;
  void append_internet_rows(std::string& rows, const NodeRecord& record, int node_width,
                            const InternetColumns& columns) override;

  AnsiRowPieces pieces_;
  InternetRowPieces internet_pieces_;
};

}  // namespace vale
