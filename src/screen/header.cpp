#include "screen/header.hpp"

#include <array>
#include <span>

#include "common/number.hpp"
#include "common/text.hpp"
#include "screen/box_styles.hpp"
#include "screen/layout.hpp"

namespace vale {

namespace {

constexpr char kEscape = '\x1b';

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// The headings of the three heading rows, column by column; null is a blank heading.
constexpr std::size_t kHeadingRows = 3;
constexpr std::array<std::array<const char*, kColumnWidths.size()>, kHeadingRows> kHeadings = {{
    {nullptr, nullptr, nullptr, nullptr, "H", "V", "M", "V"},
    {"         BBS System Name         ", "Phone Number", "  Node Number  ", "Baud ", "S", "3", "N",
     "4"},
    {nullptr, nullptr, nullptr, nullptr, "T", "2", "P", "2"},
}};

// The internet layout's headings: the address column says which of its entries are telnet
// addresses and which are telephone numbers, so that a caller cannot take one for the other.
constexpr std::array<std::array<const char*, kInternetColumnWidths.size()>, kHeadingRows>
    kInternetHeadings = {{
        {nullptr, "    Telnet Address:Port     ", nullptr},
        {"        BBS System Name        ", "    (port 23 not shown)     ", "  Node Number  "},
        {nullptr, "    or #Telephone Number    ", nullptr},
    }};

void complete_colours(Settings& s) {
  for (std::string* colour :
       {&s.our_name_color, &s.header_color, &s.border_color, &s.name_color, &s.num_digit_color,
        &s.num_dash_color, &s.node_digit_color, &s.node_dash_color, &s.no_color, &s.yes_color,
        &s.baud_color, &s.last_line_color}) {
    *colour += s.background_color;
  }
}

// A centred line: the plain file gets the blanks and the text, the ANSI file the colour first.
void write_centred(ScreenFiles& files, std::string_view colour, std::string_view text) {
  std::string line(centre_padding(text), ' ');
  line += text;
  line += kCrLf;
  files.plain.write(line);
  files.ansi.write(colour);
  files.ansi.write(line);
}

template <std::size_t kColumns>
void write_heading_rows(
    const Settings& settings, ScreenFiles& files,
    const std::array<std::array<const char*, kColumns>, kHeadingRows>& heading_rows) {
  const BoxStyle& plain_style = box_style(kPlainBoxStyle);
  const BoxStyle& ansi_style = ansi_box_style(settings);
  const std::span<const std::size_t> widths = column_widths(settings.layout);
  for (const auto& headings : heading_rows) {
    std::string plain = " ";
    plain += plain_style.vertical;
    std::string ansi = settings.border_color + " ";
    ansi += ansi_style.vertical;
    for (std::size_t column = 0; column < kColumns; ++column) {
      if (headings[column] == nullptr) {
        plain.append(widths[column], ' ');
        ansi.append(widths[column], ' ');
      } else {
        plain += headings[column];
        ansi += settings.header_color;
        ansi += headings[column];
        ansi += settings.border_color;
      }
      plain += plain_style.vertical;
      ansi += ansi_style.vertical;
    }
    plain += kCrLf;
    ansi += kCrLf;
    files.plain.write(plain);
    files.ansi.write(ansi);
  }
}

}  // namespace

std::string date_line_text(std::string_view date) {
  const int month = whole_number(text_at(date, 0, 2), BeyondSixteenBits::kHeldAtLimit);
  std::string text = "(This list was last updated on ";
  if (month >= 1 && month <= 12) text += kMonthNames[static_cast<std::size_t>(month) - 1];
  text += " ";
  text += text_at(date, 3, 2);
  text += ", ";
  text += text_at(date, 6, 4);
  text += ")";
  return text;
}

void write_header(Settings& settings, std::string_view date, ScreenFiles& files) {
  complete_colours(settings);
  write_page_header(settings, date, files);
}

void write_page_header(const Settings& settings, std::string_view date, ScreenFiles& files) {
  // The ANSI file opens by setting the screen background: ESC "[" and the background string
  // without its leading ";".
  files.ansi.write(std::string(1, kEscape) + "[");
  if (!settings.background_color.empty()) files.ansi.write(settings.background_color.substr(1));

  if (!settings.form_feed_code.empty()) {
    files.plain.write(settings.form_feed_code);
    files.ansi.write(std::string(1, kEscape) + "[2J");
  }
  write_both(files, kCrLf);
  // The continuous code stands at the start of the first intro line, before its colour.
  if (!settings.continuous_code.empty()) write_both(files, settings.continuous_code);

  write_centred(files, settings.header_color, settings.intro1);
  write_both(files, kCrLf);
  write_centred(files, settings.our_name_color, settings.bbs_name);
  write_both(files, kCrLf);
  write_centred(files, settings.header_color, settings.intro2);
  write_centred(files, settings.header_color, settings.intro3);
  write_both(files, kCrLf);
  write_centred(files, settings.header_color, date_line_text(date));
  write_both(files, kCrLf);

  write_box_line(settings, files, top_line);
  if (settings.layout == Layout::kInternet) {
    write_heading_rows(settings, files, kInternetHeadings);
  } else {
    write_heading_rows(settings, files, kHeadings);
  }
  write_box_line(settings, files, separator_line);
}

}  // namespace vale
