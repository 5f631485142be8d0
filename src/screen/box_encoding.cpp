#include "screen/box_encoding.hpp"

#include <span>
#include <utility>

#include "common/text.hpp"
#include "screen/layout.hpp"

namespace vale {

BoxEncoding::BoxEncoding(const Settings& settings, OutputFile& file, BoxLook look)
    : settings_(settings), file_(file), look_(std::move(look)) {}

void BoxEncoding::append_box_line(std::string& out,
                                  std::string (*line_of)(const BoxStyle&, Layout)) const {
  out += look_.border_color;
  out += line_of(*look_.style, settings_.layout);
  out += kCrLf;
}

void BoxEncoding::append_centred(std::string& out, const std::string& colour,
                                 std::string_view text) const {
  out += colour;
  out.append(centre_padding(text), ' ');
  out += text;
  out += kCrLf;
}

void BoxEncoding::append_heading_rows(std::string& out, const ScreenText& text) const {
  const std::span<const std::size_t> widths = column_widths(settings_.layout);
  const char vertical = look_.style->vertical;
  for (const HeadingRow& headings : text.headings) {
    out += look_.border_color;
    out += ' ';
    out += vertical;
    for (std::size_t column = 0; column < headings.size(); ++column) {
      if (headings[column] == nullptr) {
        out.append(widths[column], ' ');
      } else {
        out += look_.header_color;
        out += headings[column];
        out += look_.border_color;
      }
      out += vertical;
    }
    out += kCrLf;
  }
}

void BoxEncoding::header(const ScreenText& text) {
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
  append_box_line(out, top_line);
  append_heading_rows(out, text);
  append_box_line(out, separator_line);
  file_.write(out);
}

void BoxEncoding::footer(const ScreenText& text) {
  std::string out;
  append_box_line(out, bottom_line);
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
    out.append(centre_padding(prompt), ' ');
    out += look_.header_color + kPromptPress + look_.border_color + "[" + look_.name_color +
           kPromptKey + look_.border_color + "]" + look_.header_color + kPromptAction;
    out += settings_.pause_code;
    out += kCrLf;
  }
  file_.write(out);
}

}  // namespace vale
