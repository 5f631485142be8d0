// What the goodbye screen says, apart from how a file spells it: the texts around the list, and
// the interface that every encoding of the screen receives them through, header first, then each
// board of the list in screen order, then the footer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "screen/layout.hpp"

namespace vale {

// The prompt that asks the caller to hang up, shown when PAUSE is on: "Press [Enter] To
// Disconnect:", in three pieces around the bracketed key.
inline constexpr const char* kPromptPress = "Press ";
inline constexpr const char* kPromptKey = "Enter";
inline constexpr const char* kPromptAction = " To Disconnect:";

// The heading rows of the box: three rows of one heading per column, each centred in its column
// (the odd blank behind it); null is a blank heading.
inline constexpr std::size_t kHeadingRows = 3;
using HeadingRow = std::span<const char* const>;

// The texts of the screen around the list of boards, the same in every encoding and on every page
// but for the page number of the date line.
struct ScreenText {
  std::string intro1;
  std::string bbs_name;
  std::string intro2;
  std::string intro3;
  std::string date;       // the run's date, MM-DD-YYYY
  std::string date_line;  // date_line_text of the run's date; on a page, with its number
  Layout layout = Layout::kModem;
  std::array<HeadingRow, kHeadingRows> headings;  // the column headings of `layout`
  InternetColumns internet;                       // the internet layout's columns for the list
  std::vector<std::size_t> columns;               // the widths of the box's columns (column_widths)
  std::string credit;                             // credit_line()
  bool disconnect_prompt = false;                 // PAUSE is on: the prompt closes the screen
};

// Returns the texts of the screen of `settings` on `date` (MM-DD-YYYY), its box in the internet
// layout of the columns `internet`.
ScreenText screen_text(const Settings& settings, std::string_view date,
                       const InternetColumns& internet = {});

// Returns the text of the date line for `date` (MM-DD-YYYY): "(This list was last updated on
// March 07, 1992)"; the day keeps its leading zero. A month outside 1 to 12 gives no month name.
std::string date_line_text(std::string_view date);

// Returns the date line of page `page` of `page_count`: "(This list was last updated on
// December 24, 2026, page 3 of 23)".
std::string date_line_text(std::string_view date, std::int64_t page, std::int64_t page_count);

// Returns the credit line: "List by Vale ", the program's version and the maker's notice.
std::string credit_line();

// One encoding of the screen: a file (or a set of files) that spells the screen in its own way.
// It is handed the header once, then every board of the list in screen order, then the footer.
class ScreenEncoding {
 public:
  virtual ~ScreenEncoding() = default;
  // The part above the list.
  virtual void header(const ScreenText& text) = 0;
  // The rows of one board. `node_width` is the length of the longest trimmed node number of the
  // list (the formatting pass), the same for every board.
  virtual void board(const NodeRecord& record, int node_width) = 0;
  // The part below the list, the last thing written.
  virtual void footer(const ScreenText& text) = 0;
};

// Several encodings handed the screen together, each part to each in the order they were added.
class EncodingSet : public ScreenEncoding {
 public:
  // Requires: `encoding` outlives the set.
  void add(ScreenEncoding& encoding) { members_.push_back(&encoding); }

  void header(const ScreenText& text) override;
  void board(const NodeRecord& record, int node_width) override;
  void footer(const ScreenText& text) override;

 private:
  std::vector<ScreenEncoding*> members_;
};

}  // namespace vale
