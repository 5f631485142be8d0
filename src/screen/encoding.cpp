/*
 * Gathers the texts that surround the board list into one ScreenText and passes the screen's parts
 * on to several encodings. screen_text draws on the settings, the date and the internet columns,
 * choosing headings and column widths by the same layout so that they agree. The date line is
 * built without a page number; the paged overload adds one to the finished text. EncodingSet keeps
 * no state between calls beyond its borrowed members, so the order of header, boards and footer
 * rests with its caller.
 */
#include "screen/encoding.hpp"

#include "common/number.hpp"
#include "common/text.hpp"
#include "common/version.hpp"
#include "screen/layout.hpp"

namespace vale {

namespace {

const std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// The last four columns are read downward, one letter per row: HST, V32, MNP and V42.
constexpr std::array<std::array<const char*, kColumnWidths.size()>, kHeadingRows> kHeadings = {{
    {nullptr, nullptr, nullptr, nullptr, "H", "V", "M", "V"},
    {"         BBS System Name         ", "Phone Number", "  Node Number  ", "Baud ", "S", "3", "N",
     "4"},
    {nullptr, nullptr, nullptr, nullptr, "T", "2", "P", "2"},
}};

// The internet layout's headings, centred in columns as wide as the list needs: the address
// column says which of its entries are telnet addresses and which are telephone numbers, so that
// a caller cannot take one for the other. The longest needs kInternetAddressColumnMin.
constexpr std::array<std::array<const char*, 3>, kHeadingRows> kInternetHeadings = {{
    {nullptr, "Telnet Address:Port", nullptr},
    {"BBS System Name", "(port 23 not shown)", "Node Number"},
    {nullptr, "or #Telephone Number", nullptr},
}};

// The rows returned are views into `table`, not copies, so it must outlive every ScreenText that
// holds them; both tables here are static.
template <std::size_t kColumns>
std::array<HeadingRow, kHeadingRows> heading_rows(
    const std::array<std::array<const char*, kColumns>, kHeadingRows>& table) {
  return {table[0], table[1], table[2]};
}

}  // namespace

std::string date_line_text(std::string_view date) {
  const int month = whole_number(text_at(date, 0, 2), BeyondSixteenBits::kHeldAtLimit);
  std::string text = "(This list was last updated on ";
  // "03-07-1992" gives month 3, hence index 2, March. The range check keeps a month of 0 or 13
  // from indexing outside the table.
  if (month >= 1 && month <= 12) text += kMonthNames[static_cast<std::size_t>(month) - 1];
  text += " ";
  text += text_at(date, 3, 2);
  text += ", ";
  text += text_at(date, 6, 4);
  text += ")";
  return text;
}

std::string date_line_text(std::string_view date, std::int64_t page, std::int64_t page_count) {
  std::string text = date_line_text(date);
  // Inserting at size - 1 puts the page before the closing parenthesis, so the shorter overload
  // must keep ending in it.
  text.insert(text.size() - 1,
              ", page " + std::to_string(page) + " of " + std::to_string(page_count));
  return text;
}

std::string credit_line() { return std::string("List by Vale ") + kProgramVersion + kMakersNotice; }

ScreenText screen_text(const Settings& settings, std::string_view date,
                       const InternetColumns& internet) {
  ScreenText text;
  text.intro1 = settings.intro1;
  text.bbs_name = settings.bbs_name;
  text.intro2 = settings.intro2;
  text.intro3 = settings.intro3;
  text.date = std::string(date);
  text.date_line = date_line_text(date);
  text.layout = settings.layout;
  text.headings = settings.layout == Layout::kInternet ? heading_rows(kInternetHeadings)
                                                       : heading_rows(kHeadings);
  text.internet = internet;
  text.columns = column_widths(settings.layout, internet);
  text.credit = credit_line();
  text.disconnect_prompt = !settings.pause_code.empty();
  return text;
}

void EncodingSet::header(const ScreenText& text) {
  // Members receive the same `text` one after another; an empty set does nothing.
  for (ScreenEncoding* member : members_) member->header(text);
}

void EncodingSet::board(const NodeRecord& record, int node_width) {
  for (ScreenEncoding* member : members_) member->board(record, node_width);
}

void EncodingSet::footer(const ScreenText& text) {
  for (ScreenEncoding* member : members_) member->footer(text);
}

}  // namespace vale
