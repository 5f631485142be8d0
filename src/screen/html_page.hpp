// The web page of the list: every listed board in screen order as one static HTML5 page in
// UTF-8, for the board's web site, coloured like the goodbye screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "platform/file_system.hpp"
#include "screen/encoding.hpp"

namespace vale {

// Returns code page 437 text as the text of an HTML element or attribute: in UTF-8, control
// characters as their code page 437 glyphs (the byte 0 a blank), since a page may hold no control
// character, and "&", "<", ">", '"' and "'" as character references.
std::string html_text(std::string_view cp437);

// Returns the CSS colour ("#rrggbb") of a colour of the settings: a foreground string (ESC "["
// and a colour pair), with or without a background behind it, or a background string (";40m" to
// ";47m"); none for anything else, an empty colour included.
std::optional<std::string> css_colour(std::string_view colour);

// Returns `name` as the path of a link relative to the page: every byte but the letters, digits,
// "-", ".", "_" and "~" written as "%" and two hexadecimal digits, so that no name reads as a
// scheme, a query or a fragment.
std::string link_path(std::string_view name);

// The page as an encoding of the screen: the texts of the header and a table with a row per
// board, then the credit line.
class HtmlPage : public ScreenEncoding {
 public:
  // `dialing_directory` is the link path of the run's dialing directory when it lies in the
  // page's directory, else empty (no link). Requires: `settings`, its colours completed, and
  // `file` outlive the page.
  HtmlPage(const Settings& settings, OutputFile& file, std::string dialing_directory);

  // The document's head with its style sheet, the intro lines, the board's name, the date line,
  // the link to the dialing directory, and the table's caption and header cells.
  void header(const ScreenText& text) override;
  // One row: the board's name; how to reach it, a telnet:// link for a telnet address (port 23
  // left out), a tel: link for a dialable number, plain text for anything else; its node number;
  // in the modem layout its speed and "yes" or "no" for each of HST, V32, MNP and V42.
  void board(const NodeRecord& record, int node_width) override;
  // The end of the table, the credit line and the end of the document.
  void footer(const ScreenText& text) override;

 private:
  const Settings& settings_;
  OutputFile& file_;
  std::string dialing_directory_;
  std::string row_;  // reused from board to board
};

}  // namespace vale
