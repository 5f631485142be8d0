// Numbered pages of the goodbye screen (PAGEROWS): the list cut into screens of a caller's
// terminal, each a whole screen pair with the header, at most so many rows and the footer, for a
// board that shows one of several numbered logoff screens at random.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "control/settings.hpp"
#include "screen/screen_files.hpp"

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

// Where the rows of the boards go, board by board.
class RowTarget {
 public:
  virtual ~RowTarget() = default;
  // Returns the files the next board's rows go to; the board takes `rows` rows.
  virtual ScreenFiles& files_for(int rows) = 0;
};

// One screen: every board's rows go to the same files.
class SingleScreen : public RowTarget {
 public:
  explicit SingleScreen(ScreenFiles& files) : files_(files) {}
  ScreenFiles& files_for(int) override { return files_; }

 private:
  ScreenFiles& files_;
};

// Numbered pages of at most `page_rows` rows. A board is never split across two pages: a board
// that does not fit on the page begun starts the next one, and a board of more rows than a page
// holds has a page of its own.
class PagedScreen : public RowTarget {
 public:
  // Returns the files of page `page` (2 and up), created and empty; they outlive the screen.
  // Throws what the creation throws.
  using OpenPage = std::function<ScreenFiles&(std::int64_t page)>;

  // `first` is page 1, its header written by write_header, which completed the colours of
  // `settings`; `date` is the date the header shows.
  // Requires: page_rows >= 1; `settings` and `first` outlive the screen.
  PagedScreen(const Settings& settings, std::string date, int page_rows, ScreenFiles& first,
              OpenPage open_page);

  // Before a board of `rows` rows: ends the page begun with the footer and begins the next one
  // with the header when the board does not fit on it.
  ScreenFiles& files_for(int rows) override;

  // Writes the footer of the last page; returns the number of pages, at least 1.
  std::int64_t finish();

 private:
  const Settings& settings_;
  std::string date_;
  int page_rows_;
  ScreenFiles* page_;
  OpenPage open_page_;
  std::int64_t page_number_ = 1;
  std::int64_t rows_on_page_ = 0;
};

}  // namespace vale
