// Numbered pages of the goodbye screen (PAGEROWS): the list cut into screens of a caller's
// terminal, each a whole screen pair with the header, at most so many rows and the footer, for a
// board that shows one of several numbered logoff screens at random.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "screen/encoding.hpp"

namespace vale {

// The highest page number a name of an earlier run is taken for; a longer run of digits is no
// page of this program's.
inline constexpr std::int64_t kHighestPageNumber = 999'999'999;

// Returns the name of page `page` of the output name `name`: the last "#" of its file name (the
// part after the last "\", "/" or the drive) replaced by the page number, or, without a "#"
// there, the number put before the file name's extension (the part from its last "." on, when
// that "." is not its first character), else behind the file name. "OTHRBBS#.ANS" gives
// "OTHRBBS12.ANS" for page 12, "C:\BBS\GOODBYE.ANS" gives "C:\BBS\GOODBYE1.ANS" for page 1.
std::string page_file_name(std::string_view name, std::int64_t page);

// Returns the directory part of `name`, which page_file_name leaves as it is: everything up to and
// including the last "\" or "/", or the drive; empty for a name in the working directory.
std::string_view page_directory(std::string_view name);

// Returns the page number that `entry`, a name in the directory of `name`, has as a page of
// `name` (compared without regard to case, as DOS names are): the number of digits where
// page_file_name puts the page number, with no leading zero, 1 to kHighestPageNumber. Returns 0
// when `entry` is no page of `name`.
std::int64_t page_number_of(std::string_view name, std::string_view entry);

// Numbered pages of at most `page_rows` rows, each a whole screen of its own: the header, its
// boards and the footer. A board is never split across two pages: a board that does not fit on
// the page begun starts the next one, and a board of more rows than a page holds has a page of
// its own (board_rows counts a board's rows).
class PagedScreen : public ScreenEncoding {
 public:
  // Returns the encoding of page `page` (1 and up), its files created and empty; it outlives
  // the screen. Throws what the creation throws.
  using OpenPage = std::function<ScreenEncoding&(std::int64_t page)>;

  // Opens page 1 at once.
  // Requires: page_rows >= 1; `settings` outlives the screen.
  PagedScreen(const Settings& settings, int page_rows, OpenPage open_page);

  // The header of page 1, kept for every later page.
  void header(const ScreenText& text) override;
  // Before a board that does not fit on the page begun: that page's footer, then the next page
  // and its header.
  void board(const NodeRecord& record, int node_width) override;
  // The footer of the last page.
  void footer(const ScreenText& text) override;

  // Returns the number of pages begun, at least 1.
  std::int64_t page_count() const { return page_number_; }

 private:
  const Settings& settings_;
  int page_rows_;
  OpenPage open_page_;
  ScreenEncoding* page_;
  ScreenText text_;
  std::int64_t page_number_ = 1;
  std::int64_t rows_on_page_ = 0;
};

}  // namespace vale
