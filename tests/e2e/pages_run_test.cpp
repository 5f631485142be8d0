// Whole runs with PAGEROWS: the real tqwNet list cut into numbered page pairs, the pages of an
// earlier run beyond the last removed with them, and a failing run that leaves every earlier page.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "platform/host_paths.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"
#include "support/screen_bytes.hpp"

namespace vale {
namespace {

using testing::CuedFileSystem;
using testing::real_data;
using testing::rows_of;
using testing::ScratchDir;
using testing::temporaries;
using testing::trimmed_label;

const std::string kThreeNets = "NODELIST FTSC TQWNET.233 1337:1 1337:2 1337:3\r\n";
const std::string kOneNet = "NODELIST FTSC TQWNET.233 1337:1\r\n";
constexpr std::size_t kHeaderLines = 15;
constexpr std::size_t kFooterLines = 3;  // 4 with PAUSE ON

// The lines of a page file, each without its CR LF; a page ends with CR LF, so nothing follows
// its last line end.
std::vector<std::string> page_lines(const std::string& bytes) {
  std::vector<std::string> lines = testing::lines_of(bytes);
  EXPECT_EQ(lines.back(), "") << "bytes behind the last line end";
  lines.pop_back();
  return lines;
}

// Where a page's number stands in a name: "GOODBYE#.ASC" is {"GOODBYE", ".ASC"}.
struct PageName {
  const char* before;
  const char* after;
  std::string of(std::size_t page) const { return before + std::to_string(page) + after; }
};

std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t to) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(to)};
}

// A scratch directory with the tqwNet list of day 233, and runs of the program in it on a file
// system that fails on cue.
class PagesRunTest : public ::testing::Test {
 protected:
  PagesRunTest() { dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233")); }

  int run(const std::string& control) {
    dir.write("VALE.CTL", control);
    return testing::run_in_process(files, clock, output);
  }

  // Every file of the directory and its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files_now;
    for (const std::string& name : dir.names()) files_now[name] = dir.read(name);
    return files_now;
  }

  // The single screen of `control` without PAGEROWS, as lines of both files.
  void single_screen(const std::string& control, const std::string& plain_name,
                     const std::string& ansi_name) {
    ASSERT_EQ(run(control), 0) << output;
    single_plain = page_lines(dir.read(plain_name));
    single_ansi = page_lines(dir.read(ansi_name));
  }

  ScratchDir dir;
  CuedFileSystem files{dir.path(), dir.path()};
  FixedClock clock{"08-21-2026", 36000.0};  // day 233
  std::string output;
  std::vector<std::string> single_plain, single_ansi;
};

// Each page is the header of the single screen with its page number in the date line, its next
// boards (whole boards, at most 7 rows, spread evenly: 6 or 7 a page) and the footer, in both
// files; together the pages list every board once, in the order of the list. A dialing directory
// stays one file of the whole list.
TEST_F(PagesRunTest, TheRealListInEvenPagesOfSevenRows) {
  struct Case {
    const char* name;
    std::string control;
    const char* plain_name;  // as written, with "#" for the page number
    const char* ansi_name;
    PageName plain_page;  // the names of the pages
    PageName ansi_page;
    std::size_t footer_lines;
    std::vector<std::size_t> rows;  // of each page
    std::vector<std::string> other_files;
    const char* warning;  // the row after the control file's gauge; null: none
  };
  std::vector<std::size_t> modem(21, 7);  // 165 boards
  modem.insert(modem.end(), 3, 6);
  std::vector<std::size_t> internet(17, 7);  // 149 boards, every address on one row
  internet.insert(internet.end(), 5, 6);
  const Case kCases[] = {
      {"default names",
       kThreeNets + "ASCIIOUTPUT GOODBYE#.ASC\r\nANSIOUTPUT GOODBYE.ANS\r\n",
       "GOODBYE#.ASC",
       "GOODBYE.ANS",
       {"GOODBYE", ".ASC"},
       {"GOODBYE", ".ANS"},
       kFooterLines,
       modem,
       {},
       nullptr},
      {"numbered names, pause, box style 1",
       kThreeNets + "BOXTYPE 1\r\nPAUSE ON\r\nASCIIOUTPUT OTHRBBS#.ASC\r\n"
                    "ANSIOUTPUT OTHRBBS#.ANS\r\n",
       "OTHRBBS#.ASC",
       "OTHRBBS#.ANS",
       {"OTHRBBS", ".ASC"},
       {"OTHRBBS", ".ANS"},
       kFooterLines + 1,
       modem,
       {},
       "Warning: pages of 7 rows are 26 lines with PAUSE ON; an 80 x 25 screen shows 25."},
      {"internet layout",
       kThreeNets + "LAYOUT INTERNET\r\nNODUPE\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n",
       "GOODBYE.ASC",
       "GOODBYE.ANS",
       {"GOODBYE", ".ASC"},
       {"GOODBYE", ".ANS"},
       kFooterLines,
       internet,
       {"SYNCTERM.LST"},
       nullptr},
  };
  for (const Case& c : kCases) {
    single_screen(c.control, c.plain_name, c.ansi_name);
    const std::size_t single_rows = single_plain.size() - kHeaderLines - c.footer_lines;
    const std::map<std::string, std::string> before = snapshot();

    ASSERT_EQ(run(c.control + "PAGEROWS 7\r\n"), 0) << c.name << output;
    const std::size_t pages = c.rows.size();
    std::vector<std::string> expected_names{c.plain_name, c.ansi_name, "TQWNET.233", "VALE.CTL"};
    expected_names.insert(expected_names.end(), c.other_files.begin(), c.other_files.end());
    for (std::size_t page = 1; page <= pages; ++page) {
      expected_names.push_back(c.plain_page.of(page));
      expected_names.push_back(c.ansi_page.of(page));
    }
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(dir.names(), expected_names) << c.name;
    // The names as written are the single screen's, left alone; a dialing directory is the
    // single run's, the whole list in one file.
    for (const std::string& name : {std::string(c.plain_name), std::string(c.ansi_name)}) {
      EXPECT_EQ(dir.read(name), before.at(name)) << c.name;
    }
    for (const std::string& name : c.other_files) {
      EXPECT_EQ(dir.read(name), before.at(name)) << c.name;
    }

    std::size_t next_row = 0;
    for (std::size_t page = 1; page <= pages; ++page) {
      const std::vector<std::string> plain = page_lines(dir.read(c.plain_page.of(page)));
      const std::vector<std::string> ansi = page_lines(dir.read(c.ansi_page.of(page)));
      const std::size_t rows = c.rows[page - 1];
      ASSERT_EQ(plain.size(), kHeaderLines + rows + c.footer_lines) << c.name << " " << page;
      // A caller's 25 lines, 26 with the disconnect prompt.
      EXPECT_LE(plain.size(), 25 + c.footer_lines - kFooterLines) << c.name << " " << page;
      const std::string date_line = std::string(9, ' ') +
                                    "(This list was last updated on August 21, 2026, page " +
                                    std::to_string(page) + " of " + std::to_string(pages) + ")";
      EXPECT_EQ(plain[8], date_line) << c.name;
      for (const auto& [single, paged] :
           {std::pair{&single_plain, &plain}, std::pair{&single_ansi, &ansi}}) {
        ASSERT_EQ(paged->size(), plain.size()) << c.name << " " << page;  // line for line twins
        EXPECT_NE(paged->at(8).find(date_line), std::string::npos) << c.name << " " << page;
        EXPECT_EQ(slice(*paged, 0, 8), slice(*single, 0, 8)) << page;
        EXPECT_EQ(slice(*paged, 9, kHeaderLines), slice(*single, 9, kHeaderLines)) << page;
        EXPECT_EQ(slice(*paged, kHeaderLines, kHeaderLines + rows),
                  slice(*single, kHeaderLines + next_row, kHeaderLines + next_row + rows))
            << c.name << " " << page;
        EXPECT_EQ(slice(*paged, kHeaderLines + rows, paged->size()),
                  slice(*single, single->size() - c.footer_lines, single->size()))
            << page;
      }
      next_row += rows;
    }
    EXPECT_EQ(next_row, single_rows) << c.name;

    const std::vector<std::string> console = rows_of(output);
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& row) {
                              return trimmed_label(row) == "Writing Output Files";
                            }),
              1)
        << c.name;
    const auto after_control = std::find_if(
        console.begin(), console.end(),
        [](const std::string& row) { return trimmed_label(row) == "Reading Control File"; });
    ASSERT_NE(after_control, console.end());
    ASSERT_NE(after_control + 1, console.end());
    if (c.warning != nullptr) {
      EXPECT_EQ(*(after_control + 1), c.warning) << output;
      EXPECT_EQ(std::count(console.begin(), console.end(), std::string(c.warning)), 1) << output;
    } else {
      EXPECT_EQ(output.find("Warning: pages"), std::string::npos) << output;
    }
    ASSERT_GE(console.size(), 5u);
    EXPECT_EQ(trimmed_label(console[console.size() - 5]), "Writing Output Files") << output;
    EXPECT_EQ(console[console.size() - 4],
              "Wrote " + std::to_string(pages) + " pages of at most 7 rows.")
        << output;
    EXPECT_EQ(console[console.size() - 3], "") << output;
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
    dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  }
}

// A run of fewer pages removes an earlier run's pages beyond its last, whatever their letter
// case and wherever the numbers stop, in the directory of each name; only pages go.
TEST_F(PagesRunTest, ARunOfFewerPagesRemovesTheEarlierPagesBeyondItsLast) {
  std::filesystem::create_directory(dir.file("TEXT"));
  const std::string names = "ASCIIOUTPUT C:\\TEXT\\BYE.ASC\r\nANSIOUTPUT C:\\TEXT\\BYE#.ANS\r\n";
  ASSERT_EQ(run(kThreeNets + names + "PAGEROWS 7\r\n"), 0) << output;
  ASSERT_TRUE(dir.exists("TEXT/BYE24.ASC"));
  ASSERT_TRUE(dir.exists("TEXT/BYE24.ANS"));
  dir.write("TEXT/bye30.ans", "a page of a run with other letters\r\n");  // page 30
  dir.write("TEXT/BYE01.ANS", "not a page: a leading zero\r\n");
  dir.write("TEXT/BYE5.BAK", "not a page: another extension\r\n");
  dir.write("TEXT/OTHER.ANS", "not a page\r\n");
  std::filesystem::create_directory(dir.file("TEXT/BYE40.ANS"));  // a directory is no page
  ASSERT_EQ(::mkfifo(dir.file("TEXT/BYE41.ANS").c_str(), 0600), 0);
  dir.write("BYE25.ANS", "the working directory is not the pages' directory\r\n");
  // A stale page that is a link goes, and the file it leads to stays.
  dir.write("KEEP.ANS", "somebody's screen\r\n");
  ASSERT_EQ(::symlink("../KEEP.ANS", dir.file("TEXT/BYE31.ANS").c_str()), 0);

  ASSERT_EQ(run(kOneNet + names + "PAGEROWS 7\r\n"), 0) << output;
  std::vector<std::string> expected{"BYE25.ANS", "KEEP.ANS", "TEXT", "TQWNET.233", "VALE.CTL"};
  EXPECT_EQ(dir.names(), expected);
  std::vector<std::string> text_names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("TEXT"))) {
    text_names.push_back(entry.path().filename().string());
  }
  std::sort(text_names.begin(), text_names.end());
  EXPECT_EQ(text_names, (std::vector<std::string>{"BYE01.ANS", "BYE1.ANS", "BYE1.ASC", "BYE2.ANS",
                                                  "BYE2.ASC", "BYE3.ANS", "BYE3.ASC", "BYE4.ANS",
                                                  "BYE4.ASC", "BYE40.ANS", "BYE41.ANS", "BYE5.ANS",
                                                  "BYE5.ASC", "BYE5.BAK", "OTHER.ANS"}));
  const std::vector<std::string> console = rows_of(output);
  ASSERT_GE(console.size(), 4u);
  EXPECT_EQ(console[console.size() - 5], "Wrote 5 pages of at most 7 rows.") << output;
  // Pages 6 to 24 of both names, 30 and 31.
  EXPECT_EQ(console[console.size() - 4], "Removed 21 pages of an earlier run.") << output;
  EXPECT_EQ(dir.read("KEEP.ANS"), "somebody's screen\r\n");

  // The same number of pages again removes nothing and says nothing of it.
  ASSERT_EQ(run(kOneNet + names + "PAGEROWS 7\r\n"), 0) << output;
  EXPECT_EQ(output.find("Removed"), std::string::npos) << output;
}

// An earlier run's page that is a file this run reads (its control file, a nodelist) or a work
// file is never removed, and a page name that leads to one is refused.
TEST_F(PagesRunTest, FilesOfTheRunAreNeitherPagesToRemoveNorPagesToWrite) {
  dir.write("LIST.12", "Board,555-1234,1:1/1,9600,V32B\r\n");
  dir.write("LIST.3", "an earlier page\r\n");
  ASSERT_EQ(run("NODELIST VALE LIST.12\r\nANSIOUTPUT LIST.#\r\nPAGEROWS 7\r\n"), 0) << output;
  EXPECT_EQ(dir.read("LIST.12"), "Board,555-1234,1:1/1,9600,V32B\r\n");
  EXPECT_FALSE(dir.exists("LIST.3"));
  EXPECT_TRUE(dir.exists("LIST.1"));

  // ANSI page 1 of P1#.X is P11.X, which is no earlier page of P#.X to remove.
  const std::string crossed = kOneNet + "ASCIIOUTPUT P#.X\r\nANSIOUTPUT P1#.X\r\nPAGEROWS 7\r\n";
  ASSERT_EQ(run(crossed), 0) << output;
  ASSERT_EQ(run(crossed), 0) << output;
  for (const char* name : {"P1.X", "P5.X", "P11.X", "P15.X"}) EXPECT_TRUE(dir.exists(name)) << name;
  EXPECT_EQ(output.find("Removed"), std::string::npos) << output;

  const std::map<std::string, std::string> before = snapshot();
  ASSERT_EQ(run("NODELIST VALE LIST.12\r\nANSIOUTPUT VALEWORK.#\r\nPAGEROWS 7\r\n"), 2);
  EXPECT_EQ(rows_of(output).back(), "Could not open file VALEWORK.1");
  std::map<std::string, std::string> after = snapshot();
  after.erase("VALEWORK.001");  // kept after a report, as always
  after["VALE.CTL"] = before.at("VALE.CTL");
  EXPECT_EQ(after, before);
}

// A run that fails, wherever it fails, leaves every page of the earlier run as it was, the pages
// it would have removed included, and no temporary file.
TEST_F(PagesRunTest, AFailingRunLeavesEveryEarlierPage) {
  struct Case {
    const char* name;
    std::string control;
    std::function<int(const std::string&, const std::string&)> fail;
    std::function<void(std::string_view)> before_output;
    std::string last_row;
  };
  auto none = [](const std::string&, const std::string&) { return 0; };
  auto nothing = [](std::string_view) {};
  const Case kCases[] = {
      {"a page cannot be put in place", kOneNet + "PAGEROWS 7\r\n",
       [](const std::string& call, const std::string& name) {
         return (call == "exchange" || call == "rename") && name == "GOODBYE3.ANS" ? EPERM : 0;
       },
       nothing, "Got Error Code 72  at line 0  on device GOODBYE3.ANS"},
      {"a surplus page cannot be removed", kOneNet + "PAGEROWS 7\r\n",
       [](const std::string& call, const std::string& name) {
         return call == "rename" && name.rfind(kTempPrefix, 0) == 0 ? EACCES : 0;
       },
       nothing, "Got Error Code 72  at line 0  on device GOODBYE10.ANS"},
      {"the directory cannot be flushed", kOneNet + "PAGEROWS 7\r\n",
       [](const std::string& call, const std::string&) { return call == "sync" ? EIO : 0; },
       nothing, "Got Error Code 57  at line 0  on device "},
      {"the disk fills while a later page is made", kThreeNets + "PAGEROWS 5\r\n", none,
       [](std::string_view name) {
         if (name == "GOODBYE30.ASC") throw GeneralError{kDiskFull};
       },
       "Got Error Code 61  at line 0  on device GOODBYE30.ASC"},
      {"a fault in the control file", kOneNet + "PAGEROWS 7.5\r\n", none, nothing,
       "(line 2 of VALE.CTL)"},
  };
  for (const Case& c : kCases) {
    files.fail = none;
    files.before_output = nothing;
    ASSERT_EQ(run(kThreeNets + "PAGEROWS 7\r\n"), 0) << output;
    dir.write("GOODBYE31.ASC", "a page of a run before that\r\n");
    std::map<std::string, std::string> before = snapshot();
    ASSERT_EQ(before.size(), 2u + 2 * 24 + 1);

    files.fail = c.fail;
    files.before_output = c.before_output;
    EXPECT_NE(run(c.control), 0) << c.name;
    EXPECT_EQ(rows_of(output).back(), c.last_row) << c.name << output;
    std::map<std::string, std::string> after = snapshot();
    after.erase("VALEWORK.001");
    after.erase("VALEWORK.002");
    after["VALE.CTL"] = before.at("VALE.CTL");
    EXPECT_EQ(after, before) << c.name;
    EXPECT_EQ(temporaries(dir), std::vector<std::string>{}) << c.name;
  }
}

// Both names one: each page holds its ANSI page, as the single screen does.
TEST_F(PagesRunTest, BothNamesOnePatternKeepTheAnsiPages) {
  const std::string control = kOneNet + "ASCIIOUTPUT BYE#.TXT\r\nANSIOUTPUT BYE#.TXT\r\n";
  ASSERT_EQ(run(kOneNet + "PAGEROWS 7\r\n"), 0) << output;
  const std::string ansi_page_2 = dir.read("GOODBYE2.ANS");
  ASSERT_EQ(run(control + "PAGEROWS 7\r\n"), 0) << output;
  EXPECT_EQ(dir.read("BYE2.TXT"), ansi_page_2);
  EXPECT_TRUE(dir.exists("BYE5.TXT"));
  EXPECT_FALSE(dir.exists("BYE6.TXT"));
}

// Each page holds its two files open until the commit: a run of more pages than the soft limit
// of open files allows raises it to the hard one.
TEST_F(PagesRunTest, MorePagesThanTheSoftLimitOfOpenFiles) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 1024) GTEST_SKIP() << "hard limit";
  std::string list;
  for (int i = 1; i <= 300; ++i) {
    list += "Board " + std::to_string(i) + ",555-1234,1:1/" + std::to_string(i) + ",9600\r\n";
  }
  dir.write("LIST.TXT", list);
  rlimit low = saved;
  low.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const int status = run("NODELIST VALE LIST.TXT\r\nPAGEROWS 1\r\n");
  ::setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(dir.read("GOODBYE300.ASC").find("Board 300"), std::string::npos);
  EXPECT_EQ(dir.names().size(), 3u + 2 * 300);  // the control file and both lists
}

}  // namespace
}  // namespace vale
