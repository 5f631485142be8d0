// Numbered pages: their names, the names of an earlier run's pages, and the cut of the boards into
// pages of whole boards.
#include "screen/pages.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using namespace vale::testing;

TEST(PageNameTest, HashOrTheNumberBeforeTheExtension) {
  struct Case {
    const char* name;
    std::int64_t page;
    const char* expected;
  };
  // Only the part after the directory counts. Its last "#" is replaced by the number. Without one
  // the number goes before the last ".", unless that "." is the first character, and without an
  // extension it goes at the end. A name that is only a directory gives the number alone.
  const Case kCases[] = {
      {"OTHRBBS#.ANS", 1, "OTHRBBS1.ANS"},
      {"OTHRBBS#.ANS", 24, "OTHRBBS24.ANS"},
      {"GOODBYE.ANS", 1, "GOODBYE1.ANS"},
      {"GOODBYE.ASC", 12, "GOODBYE12.ASC"},
      {"C:\\BBS\\GOODBYE.ANS", 3, "C:\\BBS\\GOODBYE3.ANS"},
      {"C:\\BBS#1\\GOODBYE.ANS", 3, "C:\\BBS#1\\GOODBYE3.ANS"},  // a "#" of a directory stays
      {"C:\\BBS#1\\BYE#.ANS", 3, "C:\\BBS#1\\BYE3.ANS"},
      {"text/bye.v2.ans", 5, "text/bye.v25.ans"},  // the last "." starts the extension
      {"#BYE.ANS", 7, "7BYE.ANS"},
      {"BYE#", 7, "BYE7"},
      {"B#Y#E.ANS", 7, "B#Y7E.ANS"},  // the last "#" only
      {"GOODBYE", 2, "GOODBYE2"},
      {".goodbye", 2, ".goodbye2"},  // a leading "." starts no extension
      {"C:GOODBYE.ANS", 2, "C:GOODBYE2.ANS"},
      {"C:\\BBS\\", 2, "C:\\BBS\\2"},
      {"GOODBYE.ANS", 999999999, "GOODBYE999999999.ANS"},
  };
  for (const Case& c : kCases) EXPECT_EQ(page_file_name(c.name, c.page), c.expected) << c.name;
}

// The directory keeps its closing "\\", "/" or ":", whichever comes last, so directory and file
// name can simply be joined. Without a directory it is empty.
TEST(PageNameTest, DirectoryPart) {
  EXPECT_EQ(page_directory("C:\\BBS\\GOODBYE.ANS"), "C:\\BBS\\");
  EXPECT_EQ(page_directory("a/b\\c"), "a/b\\");
  EXPECT_EQ(page_directory("C:GOODBYE.ANS"), "C:");
  EXPECT_EQ(page_directory("GOODBYE.ANS"), "");
}

TEST(PageNameTest, PagesOfAnEarlierRunAreFoundByTheirNumber) {
  struct Case {
    const char* name;
    const char* entry;
    std::int64_t number;
  };
  // The reverse of page_file_name: the entry must be the name's text before the number, digits,
  // and the text after it, with nothing left over. 0 means that the entry is no page of this name.
  // An entry may also be shorter than the name, as "GOODBY" is.
  const Case kCases[] = {
      {"OTHRBBS#.ANS", "OTHRBBS1.ANS", 1},
      {"OTHRBBS#.ANS", "othrbbs25.ans", 25},  // DOS names: any case
      {"C:\\BBS\\GOODBYE.ANS", "GOODBYE31.ANS", 31},
      {"GOODBYE.ANS", "GOODBYE999999999.ANS", 999999999},
      {"GOODBYE.ANS", "GOODBYE1000000000.ANS", 0},  // beyond the highest page number
      {"GOODBYE.ANS", "GOODBYE.ANS", 0},
      {"GOODBYE.ANS", "GOODBYE0.ANS", 0},
      {"GOODBYE.ANS", "GOODBYE01.ANS", 0},  // never written with a leading zero
      {"GOODBYE.ANS", "GOODBYE1.ASC", 0},
      {"GOODBYE.ANS", "GOODBYE1A.ANS", 0},
      {"GOODBYE.ANS", "GOODBYE-1.ANS", 0},
      {"GOODBYE.ANS", "XGOODBYE1.ANS", 0},
      {"GOODBYE.ANS", "GOODBYE1.ANS.bak", 0},
      {"GOODBYE.ANS", "GOODBY", 0},
      {"BYE#", "BYE12", 12},
      {"BYE#", "BYE12.ANS", 0},
      {"#BYE.ANS", "12bye.ans", 12},
      {"GOODBYE", "goodbye3", 3},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(page_number_of(c.name, c.entry), c.number) << c.name << " " << c.entry;
  }
  // Every name page_file_name gives is found again with its number.
  for (const char* name : {"OTHRBBS#.ANS", "C:\\X\\GOODBYE.ASC", "BYE", "#"}) {
    // Covers the step from one digit to two and a longer number.
    for (std::int64_t page : {1, 9, 10, 4711}) {
      const std::string file = page_file_name(name, page);
      // page_number_of takes an entry as a directory lists it, so the directory is cut off first.
      EXPECT_EQ(page_number_of(name, file.substr(page_directory(file).size())), page) << file;
    }
  }
}

// Boards of so many rows each, written one line a row through a PagedScreen; each page's files
// read back after the footer.
class PagedScreenTest : public ScreenFixture {
 protected:
  // Opens both files of a page. The returned reference stays good while more pages are added,
  // because a deque does not move its elements when it grows at the end; a vector could.
  ScreenFiles& open(std::int64_t number) {
    const std::string n = std::to_string(number);
    return pages_.emplace_back(
        ScreenFiles{outputs_->add("P" + n + ".ASC"), outputs_->add("P" + n + ".ANS")});
  }

  // Returns, for each page, the board numbers on it in order.
  std::vector<std::vector<int>> write_pages(int page_rows, const std::vector<int>& board_rows) {
    // The pages of the last call go before the output set they were opened from is replaced.
    pages_.clear();
    outputs_ = std::make_unique<OutputSet>(files);
    settings = init_settings();
    ScreenFiles& first = open(1);
    // The first page's header is written here, before PagedScreen takes over. PagedScreen writes
    // the headers of later pages itself and opens them through the callback.
    write_header(settings, date, first);
    PagedScreen screen(settings, date, page_rows, first,
                       [this](std::int64_t n) -> ScreenFiles& { return open(n); });
    std::vector<std::vector<int>> on_page;
    for (std::size_t board = 0; board < board_rows.size(); ++board) {
      // Must be asked before a board's rows are written: from the row count it decides whether the
      // board still fits or a new page begins.
      ScreenFiles& target = screen.files_for(board_rows[board]);
      for (std::size_t p = 0; p < pages_.size(); ++p) {
        // files_for returns only the files, so the page is recognised by its address in pages_.
        if (&pages_[p] != &target) continue;
        on_page.resize(std::max(on_page.size(), p + 1));
        on_page[p].push_back(static_cast<int>(board));
      }
      for (int row = 0; row < board_rows[board]; ++row) {
        write_both(target, "board " + std::to_string(board) + "\r\n");
      }
    }
    // Ends the last page and returns the number of pages. It has to come before the commit, after
    // which the files are read from the directory.
    page_count = screen.finish();
    page_plain.clear();
    page_ansi.clear();
    outputs_->commit();
    for (std::int64_t n = 1; n <= page_count; ++n) {
      page_plain.push_back(dir.read("P" + std::to_string(n) + ".ASC"));
      page_ansi.push_back(dir.read("P" + std::to_string(n) + ".ANS"));
    }
    return on_page;
  }

  std::int64_t page_count = 0;
  std::vector<std::string> page_plain, page_ansi;

 private:
  std::unique_ptr<OutputSet> outputs_;
  // Declared after outputs_ and therefore destroyed before it.
  std::deque<ScreenFiles> pages_;
};

TEST_F(PagedScreenTest, WholeBoardsOnPagesOfAtMostTheRows) {
  struct Case {
    const char* name;
    int page_rows;
    std::vector<int> board_rows;
    std::vector<std::vector<int>> pages;
  };
  // With 3 rows a page and boards of 1, 1, 2 and 1 rows, the third board would make 4, so it opens
  // page two, where 2 + 1 fill the page. A page filled exactly opens no empty one after it, and a
  // long board in first place leaves no empty page before it.
  const Case kCases[] = {
      {"seven a page",
       7,
       std::vector<int>(16, 1),
       {{0, 1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12, 13}, {14, 15}}},
      {"exactly full", 2, {1, 1, 1, 1}, {{0, 1}, {2, 3}}},
      {"one a page", 1, {1, 1, 1}, {{0}, {1}, {2}}},
      {"all on one", 1000, {1, 1, 1}, {{0, 1, 2}}},
      {"a board of two rows goes on to the next page", 3, {1, 1, 2, 1}, {{0, 1}, {2, 3}}},
      {"continuation rows fill a page", 4, {2, 2, 2}, {{0, 1}, {2}}},
      {"a board longer than a page has its own", 2, {1, 3, 1}, {{0}, {1}, {2}}},
      {"a long board first", 1, {2, 1}, {{0}, {1}}},
  };
  for (const Case& c : kCases) {
    // write_pages also sets page_count, so the next check depends on this call.
    EXPECT_EQ(write_pages(c.page_rows, c.board_rows), c.pages) << c.name;
    EXPECT_EQ(page_count, static_cast<std::int64_t>(c.pages.size())) << c.name;
  }
}

TEST_F(PagedScreenTest, EachPageIsHeaderRowsFooter) {
  // The header and the footer as a single screen without rows has them: 15 lines, then 3.
  write_screen();
  // Returns the offset just behind the 15th line end, where the first row would start.
  auto after_header = [](const std::string& bytes) {
    std::size_t end = 0;
    for (int line = 0; line < 15; ++line) end = bytes.find("\r\n", end) + 2;
    return end;
  };
  const std::string header = plain.substr(0, after_header(plain));
  const std::string footer = plain.substr(header.size());
  const std::string ansi_header = ansi.substr(0, after_header(ansi));
  const std::string ansi_footer = ansi.substr(ansi_header.size());
  // Three lines and the empty piece after the last line end.
  ASSERT_EQ(lines_of(footer).size(), 4u);

  // Five boards at two a page make pages of 2, 2 and 1. Each must be, byte for byte, the single
  // screen's header, its rows and the single screen's footer.
  write_pages(2, {1, 1, 1, 1, 1});
  ASSERT_EQ(page_count, 3);
  const char* const kRows[] = {"board 0\r\nboard 1\r\n", "board 2\r\nboard 3\r\n", "board 4\r\n"};
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(page_plain[p], header + kRows[p] + footer) << p;
    EXPECT_EQ(page_ansi[p], ansi_header + kRows[p] + ansi_footer) << p;
  }
}

TEST_F(PagedScreenTest, NoBoardsIsOnePageWithoutRows) {
  write_screen();
  // files_for is never called, so no board is on any page, yet finish still counts the first page,
  // which has header and footer.
  EXPECT_EQ(write_pages(7, {}), (std::vector<std::vector<int>>{}));
  ASSERT_EQ(page_count, 1);
  EXPECT_EQ(page_plain[0], plain);
  EXPECT_EQ(page_ansi[0], ansi);
}

}  // namespace
}  // namespace vale
