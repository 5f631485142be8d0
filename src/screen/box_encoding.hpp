// What the plain and the ANSI file of the goodbye screen share: the header and the footer around
// the box, each in the file's own colours and box style. The plain file is the ANSI file's text
// with every colour empty and the box of style 0.
#pragma once

#include <string>

#include "control/settings.hpp"
#include "platform/file_system.hpp"
#include "screen/box_styles.hpp"
#include "screen/encoding.hpp"

namespace vale {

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

// The header and the footer of a file of the box; the rows are the encoding's own.
class BoxEncoding : public ScreenEncoding {
 public:
  BoxEncoding(const BoxEncoding&) = delete;
  BoxEncoding& operator=(const BoxEncoding&) = delete;

  // The first line, the centred intro lines, board name and date line, the top line of the box,
  // the three heading rows and the separator line. The continuous code (CONTINUOUS) stands at the
  // start of the first intro line, before its colour.
  void header(const ScreenText& text) override;

  // The bottom line of the box, an empty line, the centred credit line and, with the disconnect
  // prompt, the centred prompt ending in the pause code. Its last bytes are the CR LF of the last
  // line: no colour reset, no clear screen.
  void footer(const ScreenText& text) override;

 protected:
  // Requires: `settings`, its colours completed, and `file` outlive the encoding.
  BoxEncoding(const Settings& settings, OutputFile& file, BoxLook look);

  const Settings& settings_;
  OutputFile& file_;
  std::string rows_;  // the rows of the board being written, reused from board to board

 private:
  // Appends a box line of the settings' layout in the border colour, ended by CR LF; `line_of`
  // is top_line, separator_line or bottom_line.
  void append_box_line(std::string& out, std::string (*line_of)(const BoxStyle&, Layout)) const;
  // Appends the colour, then the blanks that centre `text`, `text` and CR LF.
  void append_centred(std::string& out, const std::string& colour, std::string_view text) const;
  void append_heading_rows(std::string& out, const ScreenText& text) const;

  BoxLook look_;
};

}  // namespace vale
