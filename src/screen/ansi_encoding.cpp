#include "screen/ansi_encoding.hpp"

#include "common/text.hpp"

namespace vale {

namespace {

// The ANSI file opens by setting the screen background: ESC "[" and the background string
// without its leading ";". It clears the screen with ESC "[2J" where FORMFEED is on.
BoxLook ansi_look(const Settings& settings) {
  BoxLook look;
  look.style = &ansi_box_style(settings);
  look.opening = "\x1b[";
  if (!settings.background_color.empty()) look.opening += settings.background_color.substr(1);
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

void AnsiEncoding::board(const NodeRecord& record, int node_width) {
  rows_.clear();
  if (settings_.layout == Layout::kInternet) {
    append_internet_ansi_rows(rows_, internet_pieces_, record, node_width);
  } else {
    append_ansi_row(rows_, pieces_, record, node_width);
    rows_ += kCrLf;
  }
  file_.write(rows_);
}

}  // namespace vale
