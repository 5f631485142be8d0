#include "screen/html_page.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "common/cp437.hpp"
#include "common/text.hpp"
#include "nodelist/internet_address.hpp"

namespace vale {

namespace {

// The sixteen colours of the screen as a CGA display shows them, in the order of the foreground
// table (black, red, green, brown, blue, magenta, cyan, grey, then the light ones); a background
// is one of the first eight.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

// Appends one CSS rule, `selector{property:colour}`, when `colour` is one of the settings'.
void append_colour_rule(std::string& out, std::string_view selector, std::string_view property,
                        const std::string& colour) {
  const std::optional<std::string> css = css_colour(colour);
  if (!css) return;
  out += selector;
  out += '{';
  out += property;
  out += ':';
  out += *css;
  out += "}\n";
}

// The cells of the head row in the modem layout and in the internet layout; the first three are
// the same in both.
constexpr const char* kModemHeadings[] = {
    "Board", "Telnet address or telephone number", "Node number", "Speed", "HST", "V32", "MNP",
    "V42"};
constexpr std::size_t kInternetHeadingCount = 3;

// Tells whether every byte of `text` may stand in a telnet:// link as it is: letters, digits and
// the ".", "-", ":", "[" and "]" of host names, IPv6 addresses and ports.
bool is_link_safe(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool letter_or_digit = is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter_or_digit && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return false;
  }
  return true;
}

// Returns the tel: target of a telephone number: its digits, the separators "-", ".", "(" and
// ")" and a "+" in front of them all, the blanks left out; none when it holds any other byte, a
// "+" anywhere else ("+++1" dials nothing) or no digit.
std::optional<std::string> tel_target(std::string_view number) {
  std::string target;
  bool digit = false;
  for (char c : number) {
    if (c == ' ') continue;
    if (is_digit(c)) {
      digit = true;
    } else if (c == '+') {
      if (!target.empty()) return std::nullopt;
    } else if (c != '-' && c != '.' && c != '(' && c != ')') {
      return std::nullopt;
    }
    target += c;
  }
  if (!digit) return std::nullopt;
  return target;
}

void append_link(std::string& out, std::string_view target, std::string_view text) {
  out += "<a href=\"";
  out += html_text(target);
  out += "\">";
  out += html_text(text);
  out += "</a>";
}

// Appends how a caller reaches the board of `record`: a link where the internet rules gave it
// an address that a link can hold, else the text the screen shows.
void append_reach(std::string& out, const NodeRecord& record) {
  switch (record.address_kind) {
    case AddressKind::kTelnet: {
      const std::string address = address_text(record);
      if (is_link_safe(address)) return append_link(out, "telnet://" + address, address);
      out += html_text(address);
      return;
    }
    case AddressKind::kTelephone:
      if (std::optional<std::string> target = tel_target(record.address)) {
        return append_link(out, "tel:" + *target, record.address);
      }
      out += html_text(record.address);
      return;
    case AddressKind::kNone:
      break;
  }
  out += html_text(trimmed(record.phone));
}

// Appends `<tag class="css_class">text</tag>`, the text converted and escaped.
void append_element(std::string& out, std::string_view tag, std::string_view css_class,
                    std::string_view text) {
  out += '<';
  out += tag;
  out += " class=\"";
  out += css_class;
  out += "\">";
  out += html_text(text);
  out += "</";
  out += tag;
  out += '>';
}

void append_cell(std::string& out, std::string_view css_class, std::string_view text) {
  append_element(out, "td", css_class, text);
}

void append_paragraph(std::string& out, std::string_view css_class, std::string_view text) {
  append_element(out, "p", css_class, text);
  out += '\n';
}

// A capability word of -1 means the board does not offer the protocol; any other value does.
void append_mark(std::string& out, std::int16_t capability) {
  if (capability == kNotOffered) {
    out += "<td class=\"no\">no</td>";
  } else {
    out += "<td class=\"yes\">yes</td>";
  }
}

}  // namespace

std::string html_text(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char c : cp437) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        append_utf8_glyph(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::optional<std::string> css_colour(std::string_view colour) {
  const std::array<std::string, 8>& backgrounds = background_colors();
  auto background_index = [&](std::string_view text) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
      if (text == backgrounds[i]) return i;
    }
    return std::nullopt;
  };
  const std::array<std::string, 16>& foregrounds = foreground_colors();
  for (std::size_t i = 0; i < foregrounds.size(); ++i) {
    if (!colour.starts_with(foregrounds[i])) continue;
    // Every foreground string has one length, so only a background (or nothing) may follow.
    const std::string_view rest = colour.substr(foregrounds[i].size());
    if (rest.empty() || background_index(rest)) return kPalette[i];
    return std::nullopt;
  }
  if (std::optional<std::size_t> i = background_index(colour)) return kPalette[*i];
  return std::nullopt;
}

std::string link_path(std::string_view name) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

HtmlPage::HtmlPage(const Settings& settings, OutputFile& file, std::string dialing_directory)
    : settings_(settings), file_(file), dialing_directory_(std::move(dialing_directory)) {}

void HtmlPage::header(const ScreenText& text) {
  std::string out =
      "<!doctype html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>";
  // A page without a title is an error, and an empty heading names nothing: a run without
  // BBSNAME still gets both.
  const std::string title =
      trimmed(text.bbs_name).empty() ? "Bulletin board systems" : html_text(text.bbs_name);
  out += title;
  out += "</title>\n<style>\n";
  out +=
      "body{margin:1em;font-family:monospace;text-align:center}\n"
      "table{margin:1em auto;border-collapse:collapse;text-align:left}\n"
      "th,td{padding:0.1em 0.6em;border:1px solid}\n"
      "a{color:inherit}\n"
      "h1{font-size:1.5em}\n"
      // On a phone the table is wider than the screen: it scrolls sideways by itself, so that
      // the texts above it stay in view and wrap.
      "main{overflow-x:auto}\n";
  append_colour_rule(out, "body", "background", settings_.background_color);
  append_colour_rule(out, "body,caption,th", "color", settings_.header_color);
  append_colour_rule(out, "h1", "color", settings_.our_name_color);
  append_colour_rule(out, "table,th,td", "border-color", settings_.border_color);
  append_colour_rule(out, ".name", "color", settings_.name_color);
  append_colour_rule(out, ".reach", "color", settings_.num_digit_color);
  append_colour_rule(out, ".node", "color", settings_.node_digit_color);
  append_colour_rule(out, ".speed", "color", settings_.baud_color);
  append_colour_rule(out, ".yes", "color", settings_.yes_color);
  append_colour_rule(out, ".no", "color", settings_.no_color);
  append_colour_rule(out, ".credit", "color", settings_.last_line_color);
  out += "</style>\n</head>\n<body>\n<header>\n";
  append_paragraph(out, "intro", text.intro1);
  out += "<h1>";
  out += title;
  out += "</h1>\n";
  append_paragraph(out, "intro", text.intro2);
  append_paragraph(out, "intro", text.intro3);
  append_paragraph(out, "updated", text.date_line);
  if (!dialing_directory_.empty()) {
    out += "<p class=\"directory\"><a href=\"";
    out += html_text(dialing_directory_);
    out += "\">The boards with a telnet address as a SyncTERM dialing directory</a></p>\n";
  }
  out += "</header>\n<main>\n<table>\n<caption>Bulletin board systems and how to reach them";
  out += "</caption>\n<thead>\n<tr>";
  const std::size_t headings =
      text.layout == Layout::kModem ? std::size(kModemHeadings) : kInternetHeadingCount;
  for (std::size_t i = 0; i < headings; ++i) {
    out += "<th scope=\"col\">";
    out += kModemHeadings[i];
    out += "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  file_.write(out);
}

void HtmlPage::board(const NodeRecord& record, int) {
  row_ = "<tr>";
  append_cell(row_, "name", trimmed(record.name));
  row_ += "<td class=\"reach\">";
  append_reach(row_, record);
  row_ += "</td>";
  append_cell(row_, "node", trimmed(record.node_number));
  if (settings_.layout == Layout::kModem) {
    append_cell(row_, "speed", trimmed(record.baud));
    for (std::int16_t mark : {record.hst, record.v32, record.mnp, record.v42}) {
      append_mark(row_, mark);
    }
  }
  row_ += "</tr>\n";
  file_.write(row_);
}

void HtmlPage::footer(const ScreenText& text) {
  std::string out = "</tbody>\n</table>\n</main>\n<footer>\n";
  append_paragraph(out, "credit", text.credit);
  out += "</footer>\n</body>\n</html>\n";
  file_.write(out);
}

}  // namespace vale
