/*
 * Supplies the colour tables and the default settings, and joins the pieces that are stored apart.
 * The order matters: init_settings fills the record, control-file statements overwrite its fields,
 * and complete_colours then closes each colour sequence.
 */
#include "control/settings.hpp"

#include "common/text.hpp"

namespace vale {

const std::array<std::string, 16>& foreground_colors() {
  // Built on the first call and kept for the run, so the returned reference stays valid.
  static const std::array<std::string, 16> table = [] {
    const char* pairs[16] = {"0;30", "0;31", "0;32", "0;33", "0;34", "0;35", "0;36", "0;37",
                             "1;30", "1;31", "1;32", "1;33", "1;34", "1;35", "1;36", "1;37"};
    std::array<std::string, 16> t;
    for (int i = 0; i < 16; ++i) t[i] = std::string("\x1b[") + pairs[i];
    return t;
  }();
  return table;
}

const std::array<std::string, 8>& background_colors() {
  static const std::array<std::string, 8> table = [] {
    std::array<std::string, 8> t;
    for (int i = 0; i < 8; ++i) t[i] = ";4" + std::to_string(i) + "m";
    return t;
  }();
  return table;
}

std::string nodelist_name(const NodelistEntry& entry) {
  // No separator is added, because a path that is not empty already ends in one.
  return std::string(trimmed(entry.entry_path)) + std::string(trimmed(entry.entry_file));
}

Settings init_settings() {
  const auto& fg = foreground_colors();
  Settings s;
  s.background_color = background_colors()[0];
  s.our_name_color = fg[11];
  s.header_color = fg[14];
  s.border_color = fg[15];
  s.name_color = fg[10];
  s.num_digit_color = fg[13];
  s.num_dash_color = fg[3];
  s.node_digit_color = fg[9];
  s.node_dash_color = fg[5];
  s.no_color = fg[1];
  s.yes_color = fg[11];
  s.baud_color = fg[12];
  s.last_line_color = fg[11];
  s.intro1 = "Thank you for calling";
  s.intro2 = "Now try some of these other";
  s.intro3 = "fine bulletin board systems";
  s.box_type = 2;
  s.ansi_file_name = "GOODBYE.ANS";
  s.ascii_file_name = "GOODBYE.ASC";
  return s;
}

void complete_colours(Settings& s) {
  // A foreground string lacks its final "m" until the background supplies it: ESC "[1;36" and
  // ";40m" become ESC "[1;36;40m". A second call would append the background again.
  for (std::string* colour :
       {&s.our_name_color, &s.header_color, &s.border_color, &s.name_color, &s.num_digit_color,
        &s.num_dash_color, &s.node_digit_color, &s.node_dash_color, &s.no_color, &s.yes_color,
        &s.baud_color, &s.last_line_color}) {
    *colour += s.background_color;
  }
}

}  // namespace vale
