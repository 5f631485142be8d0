// Numbered pages: their names, the names of an earlier run's pages, and the cut of the boards into
// pages of whole boards.
#include "screen/pages.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "nodelist/internet_address.hpp"
#include "screen/rows.hpp"
#include "screen/screen_fixture.hpp"
#include "screen/screen_pair.hpp"

namespace vale {
namespace {

using namespace vale::testing;

// The number takes the place of the last "#" in the file name itself; without one it goes in
// before the extension, or at the end if there is none. Directory and drive are left as they are,
// so "C:\BBS#1\GOODBYE.ANS" and page 3 give "C:\BBS#1\GOODBYE3.ANS", although the path holds a
// "#".
TEST(PageNameTest, HashOrTheNumberBeforeTheExtension) {
  struct Case {
    const char* name;
    std::int64_t page;
    const char* expected;
  };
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

// The directory part keeps its closing separator, be it a backslash, a slash or the colon of a
// drive. Its length is therefore the offset at which the bare file name starts, which the round
// trip in the next test relies on.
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
    // 0 where the entry is not a page of the name; real pages count from 1, so the two cannot be
    // confused.
    std::int64_t number;
  };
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
    // 9 and 10 stand on either side of the step from one digit to two, and 4711 shows that longer
    // numbers are read whole.
    for (std::int64_t page : {1, 9, 10, 4711}) {
      const std::string file = page_file_name(name, page);
      // page_number_of compares with a bare directory entry, so the directory that page_file_name
      // kept has to be cut off first.
      EXPECT_EQ(page_number_of(name, file.substr(page_directory(file).size())), page) << file;
    }
  }
}

// What a page was handed, in order: "header" with its date line, each board's name, "footer"
// with its date line.
class RecordedPage : public ScreenEncoding {
 public:
  void header(const ScreenText& text) override { parts.push_back("header " + text.date_line); }
  // The node width is left unnamed because it has no part in which page a board lands on.
  void board(const NodeRecord& record, int) override { parts.emplace_back(trimmed(record.name)); }
  void footer(const ScreenText& text) override { parts.push_back("footer " + text.date_line); }

  // One list for all three kinds of call, so a comparison also catches a board before its header
  // or after its footer.
  std::vector<std::string> parts;
};

std::vector<std::int64_t> pages_of(const std::vector<std::uint16_t>& rows, int page_rows) {
  return even_pages(rows, page_rows);
}

std::vector<std::uint16_t> ones(std::size_t count) { return std::vector<std::uint16_t>(count, 1); }

// The plan counts boards per page, while the limit counts rows. Sixteen one-row boards at 7 rows
// need three pages; filling each in turn would give 7, 7 and 2, the plan gives 6, 5 and 5. Boards
// keep their order and are not split: rows 1, 1, 2, 1 at 3 a page give two boards of 2 rows, then
// two boards of 3 rows.
TEST(EvenPagesTest, TheLeastPagesTheirRowsSpreadEvenly) {
  struct Case {
    const char* name;
    int page_rows;
    std::vector<std::uint16_t> rows;
    std::vector<std::int64_t> boards_per_page;
  };
  // 165 / 7 is a little over 23, so 24 pages: 21 * 7 + 3 * 6 = 165.
  std::vector<std::int64_t> tqwnet_modem(21, 7);  // 165 boards: 21 pages of 7, 3 of 6
  tqwnet_modem.insert(tqwnet_modem.end(), 3, 6);
  // 149 / 7 is a little over 21, so 22 pages: 17 * 7 + 5 * 6 = 149.
  std::vector<std::int64_t> tqwnet_internet(17, 7);  // 149 boards: 17 pages of 7, 5 of 6
  tqwnet_internet.insert(tqwnet_internet.end(), 5, 6);
  // A board of more rows than a page is allowed a page to itself, and it also splits the boards
  // around it: with 9 rows at 7 a page, the seven boards before it fill one page and the single
  // board after it gets another. An empty list still gives one page, of 0 boards, not an empty
  // plan.
  const Case kCases[] = {
      {"seven a page would leave two on the last", 7, ones(16), {6, 5, 5}},
      {"one short of full pages", 7, ones(22), {6, 6, 5, 5}},
      {"exactly full", 2, ones(4), {2, 2}},
      {"one a page", 1, ones(3), {1, 1, 1}},
      {"all on one", 1000, ones(3), {3}},
      {"165 boards of one row", 7, ones(165), tqwnet_modem},
      {"149 boards of one row", 7, ones(149), tqwnet_internet},
      {"a board of two rows goes on to the next page", 3, {1, 1, 2, 1}, {2, 2}},
      {"equal ways: the earlier page the fuller", 4, {2, 2, 2}, {2, 1}},
      {"two-row boards spread", 7, {1, 2, 1, 1, 2, 1, 1, 1, 2, 1}, {5, 5}},
      {"two-row boards on three pages", 7, {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 2}},
      {"a board longer than a page has its own", 2, {1, 3, 1}, {1, 1, 1}},
      {"a long board first", 1, {2, 1}, {1, 1}},
      {"a tall board forces a short last page", 7, {1, 1, 1, 1, 1, 1, 1, 9, 1}, {7, 1, 1}},
      {"no boards", 7, {}, {0}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(pages_of(c.rows, c.page_rows), c.boards_per_page) << c.name;
  }
}

// On lists of boards of one or two rows: every board once, in order; no page over the rows
// unless it holds one board; as few pages as filling each page as far as it goes gives; no page
// shorter than R / N - 1 rows.
TEST(EvenPagesTest, EvenOnListsOfOneAndTwoRowBoards) {
  // A fixed seed gives the same lists on each run, so the trial number in a failure message is
  // enough to find the list again.
  std::uint32_t seed = 24;
  // The comma operator steps the seed first and then returns bits 16 to 30 of the new value, a
  // number from 0 to 32767. The arithmetic is unsigned, so its overflow wraps and is well defined.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int trial = 0; trial < 2000; ++trial) {
    // Pages of 2 to 12 rows, so that even a two-row board fits on each of them.
    const int page_rows = 2 + static_cast<int>(next() % 11);
    // 1 to 120 boards; the list is not empty, which is why the count of filled pages below may
    // start at 1.
    std::vector<std::uint16_t> rows(1 + next() % 120);
    for (std::uint16_t& r : rows) r = next() % 5 == 0 ? 2 : 1;
    const std::vector<std::int64_t> plan = even_pages(rows, page_rows);
    std::int64_t total = 0;
    for (std::uint16_t r : rows) total += r;
    // Filling each page until the next board no longer fits gives the least number of pages for
    // boards kept in order; the plan has to match that count. The test on filled keeps a board
    // from closing a page that is still empty.
    std::int64_t filled = 0, greedy_pages = 1;
    for (std::uint16_t r : rows) {
      if (filled > 0 && filled + r > page_rows) ++greedy_pages, filled = 0;
      filled += r;
    }
    ASSERT_EQ(static_cast<std::int64_t>(plan.size()), greedy_pages) << trial;
    // The division rounds down: 16 rows on 3 pages give 5, so each page must hold at least 4 rows.
    const std::int64_t least = total / greedy_pages - 1;
    std::size_t board = 0;
    for (std::int64_t on_page : plan) {
      ASSERT_GE(on_page, 1) << trial;
      std::int64_t page = 0;
      // at() throws if the plan counts more boards than the list has, instead of reading past its
      // end. The comparison after the loop catches a plan that counts too few.
      for (std::int64_t b = 0; b < on_page; ++b) page += rows.at(board++);
      EXPECT_TRUE(page <= page_rows || on_page == 1) << trial;
      EXPECT_GE(page, least) << trial << " rows " << total << " pages " << plan.size();
    }
    EXPECT_EQ(board, rows.size()) << trial;
  }
}

// Many pages of large pages stay quick: the choices of each page lie within one page's boards.
TEST(EvenPagesTest, ALongListOfLongPages) {
  // Every seventh board from the first has two rows, 14286 of them, so the list has 114286 rows
  // and needs 115 pages of 1000.
  std::vector<std::uint16_t> rows = ones(100'000);
  for (std::size_t i = 0; i < rows.size(); i += 7) rows[i] = 2;
  const std::vector<std::int64_t> plan = even_pages(rows, 1000);
  EXPECT_EQ(plan.size(), 115u);
  std::int64_t boards = 0;
  for (std::int64_t on_page : plan) boards += on_page;
  EXPECT_EQ(boards, 100'000);
}

// Drives PagedScreen with a function that makes its pages. One test uses pages that only record
// their calls, to check order and numbering; the other uses real ScreenPairs, to check the bytes
// of the files.
class PagedScreenTest : public ScreenFixture {
 protected:
  // Hands the boards through a PagedScreen of the plan `boards_per_page`; returns what each page
  // was handed.
  std::vector<std::vector<std::string>> write_pages(std::vector<std::int64_t> boards_per_page,
                                                    const std::vector<std::string>& names) {
    // PagedScreen is handed a reference to each page. A deque leaves references to its elements
    // valid when more are added at the end; a vector could move them.
    std::deque<RecordedPage> pages;
    std::vector<std::int64_t> opened;
    // The function refers to pages and opened, so both are declared ahead of the screen and
    // outlive it.
    PagedScreen screen([&](std::int64_t page) -> ScreenEncoding& {
      opened.push_back(page);
      return pages.emplace_back();
    });
    // Checked ahead of plan(), so page 1 is made by the constructor and does not wait for the
    // number of pages.
    EXPECT_EQ(opened, std::vector<std::int64_t>{1}) << "page 1 is made at once";
    // The plan has to come before the header, because the date line of page 1 already says how
    // many pages there are.
    screen.plan(std::move(boards_per_page));
    const ScreenText text = screen_text(settings, "12-24-2026");
    screen.header(text);
    for (const std::string& name : names) {
      screen.board(board(name, "", "1:1/1", "9600", false, false, false, false), 5);
    }
    screen.footer(text);
    page_count = screen.page_count();
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = 1; n <= page_count; ++n) numbers.push_back(n);
    // The numbers 1 to page_count, compared as a list, rule out a page that is skipped, made twice
    // or made out of turn.
    EXPECT_EQ(opened, numbers) << "pages are made in order, one at a time";
    std::vector<std::vector<std::string>> parts;
    for (const RecordedPage& page : pages) parts.push_back(page.parts);
    return parts;
  }

  // Set by write_pages, for the test to read after the call.
  std::int64_t page_count = 0;
};

TEST_F(PagedScreenTest, TheBoardsOfEachPageAsPlannedEachPageNumbered) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> plan;
    std::vector<std::string> boards;
    std::vector<std::vector<std::string>> pages;
  };
  // The page number goes inside the brackets of the date line, behind the date. Header and footer
  // both carry it, so each has its expected text built here.
  auto h = [](int page, int of) {
    return "header (This list was last updated on December 24, 2026, page " + std::to_string(page) +
           " of " + std::to_string(of) + ")";
  };
  auto f = [](int page, int of) {
    return "footer (This list was last updated on December 24, 2026, page " + std::to_string(page) +
           " of " + std::to_string(of) + ")";
  };
  const Case kCases[] = {
      {"three pages",
       {3, 2, 2},
       {"a", "b", "c", "d", "e", "f", "g"},
       {{h(1, 3), "a", "b", "c", f(1, 3)},
        {h(2, 3), "d", "e", f(2, 3)},
        {h(3, 3), "f", "g", f(3, 3)}}},
      {"one page", {2}, {"a", "b"}, {{h(1, 1), "a", "b", f(1, 1)}}},
      {"no boards", {0}, {}, {{h(1, 1), f(1, 1)}}},
      {"boards beyond the plan go on its last page",
       {1, 1},
       {"a", "b", "c"},
       {{h(1, 2), "a", f(1, 2)}, {h(2, 2), "b", "c", f(2, 2)}}},
      {"without a plan every board on page 1", {}, {"a", "b"}, {{h(1, 1), "a", "b", f(1, 1)}}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(write_pages(c.plan, c.boards), c.pages) << c.name;
    EXPECT_EQ(page_count, static_cast<std::int64_t>(c.pages.size())) << c.name;
  }
}

// Writes five boards as three pages, then writes the boards of each page again as a screen of
// their own and compares both files byte for byte.
TEST_F(PagedScreenTest, EachPageIsTheScreenOfItsBoards) {
  const std::vector<NodeRecord> all = {
      board("Board A", "503-555-1212", "1:105/41", "9600", true, false, true, false),
      board("Board B", "503-555-1213", "1:105/42", "2400", false, false, false, false),
      board("Board C", "503-555-1214", "1:105/43", "9600", true, true, true, true),
      board("Board D", "503-555-1215", "1:105/44", "1200", false, true, false, false),
      board("Board E", "503-555-1216", "1:105/45", "300", false, false, false, true)};
  // Codes and a background that are easy to tell apart, so a page that lacks them or has them in
  // another place differs from its single screen.
  settings.form_feed_code = "\x0c";
  settings.pause_code = "\x01";
  settings.background_color = ";44m";
  complete_colours(settings);
  {
    // The set is declared before the pages that write to its files, so it is destroyed after them.
    // The block ends the whole paged run before the single screens are written.
    OutputSet outputs(files);
    std::deque<ScreenPair> pages;
    PagedScreen screen([&](std::int64_t page) -> ScreenEncoding& {
      const std::string n = std::to_string(page);
      return pages.emplace_back(settings, outputs.add("P" + n + ".ASC"),
                                outputs.add("P" + n + ".ANS"));
    });
    screen.plan({2, 2, 1});
    const ScreenText text = screen_text(settings, date);
    screen.header(text);
    // 8 is the length of each of these node numbers, such as 1:105/41, and so the node width of
    // each page's boards taken alone. Another width could shift the node column against the single
    // screen.
    for (const NodeRecord& b : all) screen.board(b, 8);
    screen.footer(text);
    ASSERT_EQ(screen.page_count(), 3);
    // The files are read back by name below, so they have to be committed first.
    outputs.commit();
  }

  // Each page holds what the one screen of its boards holds, its colours completed once.
  const std::vector<std::vector<NodeRecord>> on_page = {
      {all[0], all[1]}, {all[2], all[3]}, {all[4]}};
  for (std::size_t p = 0; p < on_page.size(); ++p) {
    const std::string plain_page = dir.read("P" + std::to_string(p + 1) + ".ASC");
    const std::string ansi_page = dir.read("P" + std::to_string(p + 1) + ".ANS");
    // The settings above have been through complete_colours, so each single screen starts from
    // fresh ones and sets the same three codes again.
    settings = init_settings();
    settings.form_feed_code = "\x0c";
    settings.pause_code = "\x01";
    settings.background_color = ";44m";
    records = on_page[p];
    write_screen();
    // But for the date line, which says which page it is, centred as every line of the header.
    const std::string single_date =
        std::string(17, ' ') + "(This list was last updated on March 07, 1992)";
    // Centred in 80 columns: the 46 characters of the single date line leave (80 - 46) / 2 = 17
    // blanks, the 59 with the page number leave 10.
    const std::string page_date = std::string(10, ' ') +
                                  "(This list was last updated on March 07, 1992, page " +
                                  std::to_string(p + 1) + " of 3)";
    for (std::string* screen : {&plain, &ansi}) {
      // replace() throws on npos, so a screen without the date line ends the test here. The blanks
      // are part of the search, as the padding changes along with the text.
      const std::size_t at = screen->find(single_date);
      ASSERT_NE(at, std::string::npos);
      screen->replace(at, single_date.size(), page_date);
    }
    EXPECT_EQ(plain_page, plain) << "page " << p + 1;
    EXPECT_EQ(ansi_page, ansi) << "page " << p + 1;
  }
}

}  // namespace
}  // namespace vale
