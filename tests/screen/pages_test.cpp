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
    for (std::int64_t page : {1, 9, 10, 4711}) {
      const std::string file = page_file_name(name, page);
      EXPECT_EQ(page_number_of(name, file.substr(page_directory(file).size())), page) << file;
    }
  }
}

// What a page was handed, in order: "header", each board's name, "footer".
class RecordedPage : public ScreenEncoding {
 public:
  void header(const ScreenText&) override { parts.push_back("header"); }
  void board(const NodeRecord& record, int) override { parts.emplace_back(trimmed(record.name)); }
  void footer(const ScreenText&) override { parts.push_back("footer"); }

  std::vector<std::string> parts;
};

// A board of the internet layout whose telnet address takes `rows` rows: pieces of 27
// characters, each ending in a ".".
NodeRecord board_of_rows(const std::string& name, int rows) {
  NodeRecord r = board(name, "Unpublished", "1:1/1", "9600", false, false, false, false);
  r.address_kind = AddressKind::kTelnet;
  for (int row = 1; row < rows; ++row) r.address += std::string(26, 'a') + ".";
  r.address += "bbs";
  return r;
}

class PagedScreenTest : public ScreenFixture {
 protected:
  // Hands the boards through a PagedScreen of `page_rows` rows; returns what each page was
  // handed.
  std::vector<std::vector<std::string>> write_pages(int page_rows,
                                                    const std::vector<NodeRecord>& boards) {
    settings = init_settings();
    settings.layout = Layout::kInternet;
    std::deque<RecordedPage> pages;
    std::vector<std::int64_t> opened;
    PagedScreen screen(settings, page_rows, [&](std::int64_t page) -> ScreenEncoding& {
      opened.push_back(page);
      return pages.emplace_back();
    });
    EXPECT_EQ(opened, std::vector<std::int64_t>{1}) << "page 1 is made at once";
    const ScreenText text = screen_text(settings, date);
    screen.header(text);
    for (const NodeRecord& b : boards) screen.board(b, 5);
    screen.footer(text);
    page_count = screen.page_count();
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = 1; n <= page_count; ++n) numbers.push_back(n);
    EXPECT_EQ(opened, numbers) << "pages are made in order, one at a time";
    std::vector<std::vector<std::string>> parts;
    for (const RecordedPage& page : pages) parts.push_back(page.parts);
    return parts;
  }

  std::int64_t page_count = 0;
};

TEST_F(PagedScreenTest, WholeBoardsOnPagesOfAtMostTheRows) {
  struct Case {
    const char* name;
    int page_rows;
    std::vector<int> board_rows;
    std::vector<std::vector<std::string>> pages;
  };
  const std::string H = "header", F = "footer";
  const Case kCases[] = {
      {"seven a page",
       7,
       std::vector<int>(16, 1),
       {{H, "0", "1", "2", "3", "4", "5", "6", F},
        {H, "7", "8", "9", "10", "11", "12", "13", F},
        {H, "14", "15", F}}},
      {"exactly full", 2, {1, 1, 1, 1}, {{H, "0", "1", F}, {H, "2", "3", F}}},
      {"one a page", 1, {1, 1, 1}, {{H, "0", F}, {H, "1", F}, {H, "2", F}}},
      {"all on one", 1000, {1, 1, 1}, {{H, "0", "1", "2", F}}},
      {"a board of two rows goes on to the next page",
       3,
       {1, 1, 2, 1},
       {{H, "0", "1", F}, {H, "2", "3", F}}},
      {"continuation rows fill a page", 4, {2, 2, 2}, {{H, "0", "1", F}, {H, "2", F}}},
      {"a board longer than a page has its own",
       2,
       {1, 3, 1},
       {{H, "0", F}, {H, "1", F}, {H, "2", F}}},
      {"a long board first", 1, {2, 1}, {{H, "0", F}, {H, "1", F}}},
      {"no boards", 7, {}, {{H, F}}},
  };
  for (const Case& c : kCases) {
    std::vector<NodeRecord> boards;
    for (std::size_t b = 0; b < c.board_rows.size(); ++b) {
      boards.push_back(board_of_rows(std::to_string(b), c.board_rows[b]));
      Settings internet = init_settings();
      internet.layout = Layout::kInternet;
      ASSERT_EQ(board_rows(internet, boards.back()), static_cast<std::size_t>(c.board_rows[b]));
    }
    EXPECT_EQ(write_pages(c.page_rows, boards), c.pages) << c.name;
    EXPECT_EQ(page_count, static_cast<std::int64_t>(c.pages.size())) << c.name;
  }
}

TEST_F(PagedScreenTest, EachPageIsTheScreenOfItsBoards) {
  const std::vector<NodeRecord> all = {
      board("Board A", "503-555-1212", "1:105/41", "9600", true, false, true, false),
      board("Board B", "503-555-1213", "1:105/42", "2400", false, false, false, false),
      board("Board C", "503-555-1214", "1:105/43", "9600", true, true, true, true),
      board("Board D", "503-555-1215", "1:105/44", "1200", false, true, false, false),
      board("Board E", "503-555-1216", "1:105/45", "300", false, false, false, true)};
  settings.form_feed_code = "\x0c";
  settings.pause_code = "\x01";
  settings.background_color = ";44m";
  complete_colours(settings);
  {
    OutputSet outputs(files);
    std::deque<ScreenPair> pages;
    PagedScreen screen(settings, 2, [&](std::int64_t page) -> ScreenEncoding& {
      const std::string n = std::to_string(page);
      return pages.emplace_back(settings, outputs.add("P" + n + ".ASC"),
                                outputs.add("P" + n + ".ANS"));
    });
    const ScreenText text = screen_text(settings, date);
    screen.header(text);
    for (const NodeRecord& b : all) screen.board(b, 8);
    screen.footer(text);
    ASSERT_EQ(screen.page_count(), 3);
    outputs.commit();
  }

  // Each page holds what the one screen of its boards holds, its colours completed once.
  const std::vector<std::vector<NodeRecord>> on_page = {
      {all[0], all[1]}, {all[2], all[3]}, {all[4]}};
  for (std::size_t p = 0; p < on_page.size(); ++p) {
    const std::string plain_page = dir.read("P" + std::to_string(p + 1) + ".ASC");
    const std::string ansi_page = dir.read("P" + std::to_string(p + 1) + ".ANS");
    settings = init_settings();
    settings.form_feed_code = "\x0c";
    settings.pause_code = "\x01";
    settings.background_color = ";44m";
    records = on_page[p];
    write_screen();
    EXPECT_EQ(plain_page, plain) << "page " << p + 1;
    EXPECT_EQ(ansi_page, ansi) << "page " << p + 1;
  }
}

}  // namespace
}  // namespace vale
