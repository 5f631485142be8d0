/*
 * Writes the goodbye screen's box to a file in three steps: header, one call for each board,
 * footer. Each step builds its text in a string and hands it to the file in one write. The shared
 * code takes colours, box style and opening bytes from a BoxLook, and the derived encodings supply
 * that look and the spelling of the rows. The header must come before the boards, because it keeps
 * the internet columns their rows are laid out by.
 */
#include "screen/box_encoding.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "common/text.hpp"
#include "screen/layout.hpp"
#include "screen/rows.hpp"

namespace vale {

// The look holds its own copies of the colours, fixed from here on, while the layout, continuous
// code and pause code are read from `settings_` at each call.
BoxEncoding::BoxEncoding(const Settings& settings, OutputFile& file, BoxLook look)
    : settings_(settings), file_(file), look_(std::move(look)) {}

void BoxEncoding::append_box_line(std::string& out, const ScreenText& text,
                                  std::string (*line_of)(const BoxStyle&,
                                                         std::span<const std::size_t>)) const {
  out += look_.border_color;
  out += line_of(*look_.style, text.columns);
  out += kCrLf;
}

void BoxEncoding::append_centred(std::string& out, const std::string& colour,
                                 std::string_view text) const {
  out += colour;
  out.append(centre_padding(text), ' ');
  out += text;
  out += kCrLf;
}

// Each heading cell is as wide as its entry in `text.columns`, which therefore needs one for every
// heading, or the verticals would not meet the box lines.
void BoxEncoding::append_heading_rows(std::string& out, const ScreenText& text) const {
  const std::vector<std::size_t>& widths = text.columns;
  const char vertical = look_.style->vertical;
  for (const HeadingRow& headings : text.headings) {
    out += look_.border_color;
    out += ' ';
    out += vertical;
    for (std::size_t column = 0; column < headings.size(); ++column) {
      // A null heading counts as an empty one: a string_view must not be built from a null
      // pointer.
      const std::string_view heading = headings[column] == nullptr ? "" : headings[column];
      if (heading.empty()) {
        out.append(widths[column], ' ');
      } else {
        // Cutting the heading to the column keeps the subtractions below from wrapping round. A
        // heading of 4 in a column of 9 gets 2 blanks in front and 3 behind; one of 12 is cut to 9
        // and gets none.
        const std::size_t shown = std::min(heading.size(), widths[column]);
        const std::size_t front = (widths[column] - shown) / 2;
        out += look_.header_color;
        out.append(front, ' ');
        out += heading.substr(0, shown);
        out.append(widths[column] - front - shown, ' ');
        // The vertical that follows belongs to the box, so the border colour comes back first.
        out += look_.border_color;
      }
      out += vertical;
    }
    out += kCrLf;
  }
}

// The line ends written here must add up to kHeaderLines, which screen_lines() counts with: 10
// down to the blank after the date line, the top line, three heading rows and the separator make
// 15.
void BoxEncoding::header(const ScreenText& text) {
  internet_ = text.internet;
  std::string out = look_.opening;
  out += look_.clear;
  out += kCrLf;
  out += settings_.continuous_code;
  append_centred(out, look_.header_color, text.intro1);
  out += kCrLf;
  append_centred(out, look_.our_name_color, text.bbs_name);
  out += kCrLf;
  append_centred(out, look_.header_color, text.intro2);
  append_centred(out, look_.header_color, text.intro3);
  out += kCrLf;
  append_centred(out, look_.header_color, text.date_line);
  out += kCrLf;
  append_box_line(out, text, top_line);
  append_heading_rows(out, text);
  append_box_line(out, text, separator_line);
  file_.write(out);
}

void BoxEncoding::board(const NodeRecord& record, int node_width) {
  rows_.clear();
  if (settings_.layout == Layout::kInternet) {
    append_internet_rows(rows_, record, node_width, internet_);
  } else {
    append_row(rows_, record, node_width);
    // Only the modem row comes without its line end; adding one to the internet rows would leave
    // an empty line after each board.
    rows_ += kCrLf;
  }
  file_.write(rows_);
}

void BoxEncoding::footer(const ScreenText& text) {
  std::string out;
  append_box_line(out, text, bottom_line);
  out += kCrLf;
  // Unlike the centred lines of the header, the credit line's colour follows its blanks.
  out.append(centre_padding(text.credit), ' ');
  out += look_.last_line_color;
  out += text.credit;
  out += kCrLf;
  if (text.disconnect_prompt) {
    // The prompt is centred without the pause code that follows it; the key and its brackets
    // have colours of their own.
    const std::string prompt = std::string(kPromptPress) + "[" + kPromptKey + "]" + kPromptAction;
    // The padding is measured on the uncoloured copy, since colour sequences take no room on the
    // screen. Both spellings must keep the same text, or the prompt moves off centre.
    out.append(centre_padding(prompt), ' ');
    out += look_.header_color + kPromptPress + look_.border_color + "[" + look_.name_color +
           kPromptKey + look_.border_color + "]" + look_.header_color + kPromptAction;
    out += settings_.pause_code;
    out += kCrLf;
  }
  file_.write(out);
}

namespace {

// The plain file clears the caller's screen with the FORMFEED code itself.
BoxLook plain_look(const Settings& settings) {
  // The opening and the colours stay empty, so the shared code appends nothing for them.
  BoxLook look;
  look.style = &box_style(kPlainBoxStyle);
  look.clear = settings.form_feed_code;
  return look;
}

}  // namespace

PlainEncoding::PlainEncoding(const Settings& settings, OutputFile& file)
    : BoxEncoding(settings, file, plain_look(settings)) {}

void PlainEncoding::append_row(std::string& rows, const NodeRecord& record, int node_width) {
  append_plain_row(rows, record, node_width);
}

void PlainEncoding::append_internet_rows(std::string& rows, const NodeRecord& record,
                                         int node_width, const InternetColumns& columns) {
  append_internet_plain_rows(rows, record, node_width, columns);
}

namespace {

// The ANSI file opens by setting the screen background: ESC "[" and the background string
// without its leading ";". It clears the screen with ESC "[2J" where FORMFEED is on.
BoxLook ansi_look(const Settings& settings) {
  BoxLook look;
  // Only the address is kept, so the style must live as long as the encoding.
  look.style = &ansi_box_style(settings);
  look.opening = "\x1b[";
  // The test is needed because substr(1) throws on an empty string. A background of ";44m" would
  // give ESC "[44m".
  if (!settings.background_color.empty()) look.opening += settings.background_color.substr(1);
  // The FORMFEED code serves only as a switch here; its own bytes are not written to this file.
  if (!settings.form_feed_code.empty()) look.clear = "\x1b[2J";
  look.header_color = settings.header_color;
  look.our_name_color = settings.our_name_color;
  look.border_color = settings.border_color;
  look.name_color = settings.name_color;
  look.last_line_color = settings.last_line_color;
  return look;
}

}  // namespace

AnsiEncoding::AnsiEncoding(const Settings& settings, OutputFile& file)
    : BoxEncoding(settings, file, ansi_look(settings)),
      pieces_(settings),
      internet_pieces_(settings) {}

void AnsiEncoding::append_row(std::string& rows, const NodeRecord& record, int node_width) {
  append_ansi_row(rows, pieces_, record, node_width);
}

void AnsiEncoding::append_internet_rows(std::string& rows, const NodeRecord& record, int node_width,
                                        const InternetColumns& columns) {
  append_internet_ansi_rows(rows, internet_pieces_, record, node_width, columns);
}

}  // namespace vale
