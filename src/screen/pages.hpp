// Numbered pages of the goodbye screen (PAGEROWS): the list cut into screens of a caller's
// terminal, each a whole screen pair with the header, at most so many rows and the footer, for a
// board that shows one of several numbered logoff screens at random.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Returns how many boards each page holds when boards of `rows` rows each (in list order, every
// one at least 1) go on pages of at most `page_rows` rows: as few pages as hold whole boards (a
// board of more rows than a page holds has a page of its own), and the rows spread over them as
// evenly as whole boards allow: the least sum of the squares of the pages' rows, the earlier page
// the fuller where two ways are equal. With R rows on N pages no page has fewer than R / N - 1
// rows unless a taller board forces it. No boards give one page of none.
// Requires: page_rows >= 1.
std::vector<std::int64_t> even_pages(std::span<const std::uint16_t> rows, int page_rows);

// Numbered pages, each a whole screen of its own: the header, its boards and the footer, the
// boards of each page as a plan (even_pages) says. The date line of every page says which page it
// is and how many there are: "(This list was last updated on December 24, 2026, page 3 of 23)".
class PagedScreen : public ScreenEncoding {
 public:
  // Returns the encoding of page `page` (1 and up), its files created and empty; it outlives
  // the screen. Throws what the creation throws.
  using OpenPage = std::function<ScreenEncoding&(std::int64_t page)>;

  // Opens page 1 at once.
  explicit PagedScreen(OpenPage open_page);

  // Sets the boards of each page, before the header. Without a plan every board goes on page 1;
  // boards beyond the plan go on its last page.
  void plan(std::vector<std::int64_t> boards_per_page);

  // The header of page 1, kept for every later page.
  void header(const ScreenText& text) override;
  // Before a board that the plan puts on the next page: that page's footer, then the next page
  // and its header.
  void board(const NodeRecord& record, int node_width) override;
  // The footer of the last page.
  void footer(const ScreenText& text) override;

  // Returns the number of pages begun, at least 1.
  std::int64_t page_count() const { return page_number_; }

 private:
  // The text of page `page_number_`: the date line with the page's number.
  ScreenText page_text() const;

  OpenPage open_page_;
  ScreenEncoding* page_;
  std::vector<std::int64_t> plan_;
  ScreenText text_;
  std::int64_t page_number_ = 1;
  std::int64_t boards_on_page_ = 0;
};

}  // namespace vale
