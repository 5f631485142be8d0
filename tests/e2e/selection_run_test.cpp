// Whole runs on the real lists of tests/data that would have published less than the operator
// meant: a net that selects nothing, an EXCLUDE that matches no board, no board at all, the
// newest list of a series and a list weeks old. Each names what happened on the console; a run
// that would list no board ends with control error 11 and leaves every earlier file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::real_data;
using testing::rows_of;
using Rows = std::vector<std::string>;

const Rows& kNoBoardReport = testing::kNoBoardRows;

Rows joined(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SelectionRunTest : public testing::RunFixture {
 protected:
  SelectionRunTest() {
    for (const char* day : {"005", "122", "226", "233", "360"}) {
      const std::string name = std::string("tqwnet/tqwnet.") + day;
      dir.write(name, real_data(name));
    }
    dir.write("NODELIST.122", real_data("NODELIST.122"));
    clock.set_date("08-21-2026");  // the day of tqwnet.233
  }

  // The console rows behind the banner, a gauge shown as its label alone.
  Rows shown() const {
    Rows rows = rows_of(console());
    Rows out;
    for (std::size_t i = 4; i < rows.size(); ++i) {
      const bool gauge = rows[i].find("\u2560") != std::string::npos;
      std::string label = rows[i].substr(0, 28);
      label.erase(label.find_last_not_of(' ') + 1);
      out.push_back(gauge ? label : rows[i]);
    }
    return out;
  }

  // Every file of the directory but the lists, with its bytes.
  std::map<std::string, std::string> outputs() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : dir.names()) {
      if (name != "tqwnet" && name != "NODELIST.122" && name != "VALE.CTL") {
        files[name] = dir.read(name);
      }
    }
    return files;
  }
};

// A mistyped net: the warning names it, the no-node warning follows, and the run ends with code
// 11 before anything is formatted; the screens of the last good run stay byte for byte, and so
// do the pages, the dialing directory and the internet layout's screens. The same when EXCLUDE
// leaves out every board that was compiled: the report follows the filter's row.
TEST_F(SelectionRunTest, AMistypedNetKeepsEveryEarlierFile) {
  struct Case {
    const char* name;
    std::string good, mistyped;  // the control files of the good run and the failing one
    Rows rows;                   // the failing run's console rows from its Compiling gauge on
  };
  const std::string internet = "LAYOUT INTERNET\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n";
  const Case kCases[] = {
      {"tqwnet.233 with 1337:9", "NODELIST FTSC TQWNET\\TQWNET.### 1337:1\r\n",
       "NODELIST FTSC TQWNET\\TQWNET.### 1337:9\r\n",
       joined({"Compiling TQWNET.233/1", "Warning: 1337:9 selects nothing in TQWNET\\TQWNET.233."},
              kNoBoardReport)},
      {"NODELIST.122 with 2:2411", "NODELIST FTSC NODELIST.### 2:2410\r\n",
       "NODELIST FTSC NODELIST.### 2:2411\r\n",
       joined({"Compiling NODELIST.122/1",
               "Warning: NODELIST.122 is dated May 2, 2014, 4494 days before today.",
               "Warning: 2:2411 selects nothing in NODELIST.122."},
              kNoBoardReport)},
      {"the internet layout", internet + "NODELIST FTSC TQWNET\\TQWNET.233 1337:1\r\n",
       internet + "NODELIST FTSC TQWNET\\TQWNET.233 1337:9\r\n",
       // No row for the boards without an address when there are none.
       joined({"Compiling TQWNET.233/1", "Warning: 1337:9 selects nothing in TQWNET\\TQWNET.233."},
              kNoBoardReport)},
      {"pages with NODUPE and EXCLUDE",
       "PAGEROWS 7\r\nNODUPE\r\nEXCLUDE 1337:1/101\r\n"
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:1 1337:2\r\n",
       "PAGEROWS 7\r\nNODUPE\r\nEXCLUDE 1337:1/101\r\n"
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:7 1337:8\r\n",
       joined({"Compiling TQWNET.233/2", "Warning: 1337:7 selects nothing in TQWNET\\TQWNET.233.",
               "Warning: 1337:8 selects nothing in TQWNET\\TQWNET.233.", kNoBoardReport[0], "",
               "Filtering out excluded nodes...", "Warning: EXCLUDE 1337:1/101 matches no board."},
              Rows(kNoBoardReport.begin() + 2, kNoBoardReport.end()))},
      // Net 1337:1337 is the Zone and the Region line, both 1337:1337/0: EXCLUDE leaves no board
      // for NODUPE, which shows no row then.
      {"every board excluded", "NODUPE\r\nNODELIST FTSC TQWNET\\TQWNET.233 1337:1337\r\n",
       "NODUPE\r\nEXCLUDE 1337:1337/0\r\nNODELIST FTSC TQWNET\\TQWNET.233 1337:1337\r\n",
       joined({"Compiling TQWNET.233/1", "Filtering out excluded nodes..."},
              Rows(kNoBoardReport.begin() + 2, kNoBoardReport.end()))},
  };
  for (const Case& c : kCases) {
    write_control(c.good);
    ASSERT_EQ(run(), 0) << c.name << console();
    const std::map<std::string, std::string> earlier = outputs();
    ASSERT_GE(earlier.size(), 2u) << c.name;
    write_control(c.mistyped);
    EXPECT_EQ(run(), 1) << c.name;
    Rows rows = shown();
    ASSERT_GE(rows.size(), 1u) << c.name;
    EXPECT_EQ(Rows(rows.begin() + 1, rows.end()), c.rows) << c.name;
    std::map<std::string, std::string> after = outputs();
    after.erase("VALEWORK.001");  // the work file a failed run leaves for the next to delete
    EXPECT_EQ(after, earlier) << c.name;
    // The next case starts without them.
    for (const auto& [name, bytes] : earlier) std::filesystem::remove(dir.file(name));
  }
}

TEST_F(SelectionRunTest, NetsThatSelectNothingAreNamedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    std::string control;
    Rows rows;  // from the Compiling gauge to the Formatting row
  };
  const Case kCases[] = {
      {"one of two",
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:1 1337:4\r\n",
       {"Compiling TQWNET.233/2", "Warning: 1337:4 selects nothing in TQWNET\\TQWNET.233."}},
      {"two of three, in order",
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:44 1337:1 1337:4\r\n",
       {"Compiling TQWNET.233/3", "Warning: 1337:44 selects nothing in TQWNET\\TQWNET.233.",
        "Warning: 1337:4 selects nothing in TQWNET\\TQWNET.233."}},
      {"written twice, named twice",
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:4   1337:1 1337:4\r\n",
       {"Compiling TQWNET.233/3", "Warning: 1337:4 selects nothing in TQWNET\\TQWNET.233.",
        "Warning: 1337:4 selects nothing in TQWNET\\TQWNET.233."}},
      // Net 1337:1337 holds only the Zone and Region lines, which NOHOST leaves out: it selected
      // them, so it is not named.
      {"lines a node filter leaves out still fell under it",
       "NOHOST\r\nNODELIST FTSC TQWNET\\TQWNET.233 1337:1 1337:1337\r\n",
       {"Compiling TQWNET.233/2"}},
      {"a zone without its zone number: net 1 of zone 1",
       "NODELIST FTSC TQWNET\\TQWNET.233 1 1337:2\r\n",
       {"Compiling TQWNET.233/2", "Warning: 1 selects nothing in TQWNET\\TQWNET.233."}},
      {"each file for itself",
       "NODELIST FTSC TQWNET\\TQWNET.233 1337:2\r\nNODELIST FTSC NODELIST.122 1337:2 2:201\r\n",
       {"Compiling TQWNET.233/1", "Compiling NODELIST.122/2",
        "Warning: NODELIST.122 is dated May 2, 2014, 4494 days before today.",
        "Warning: 1337:2 selects nothing in NODELIST.122."}},
  };
  for (const Case& c : kCases) {
    write_control(c.control);
    EXPECT_EQ(run(), 0) << c.name << console();
    Rows rows = shown();
    ASSERT_GE(rows.size(), 2u) << c.name;
    Rows compiling(rows.begin() + 1, rows.end());
    compiling.resize(c.rows.size() + 1);
    EXPECT_EQ(compiling, joined(c.rows, {"Formatting..."})) << c.name;
  }
}

TEST_F(SelectionRunTest, ExcludesThatMatchNoBoardAreNamed) {
  write_control(
      "EXCLUDE 1/101\r\nEXCLUDE 1337:1/103\r\nEXCLUDE 1337:1/0103\r\nEXCLUDE 1337:2/101\r\n"
      "NODELIST FTSC TQWNET\\TQWNET.233 1337:1 1337:2\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(shown(),
            (Rows{"Reading Control File", "Compiling TQWNET.233/2",
                  "Filtering out excluded nodes...", "Warning: EXCLUDE 1/101 matches no board.",
                  "Warning: EXCLUDE 1337:1/0103 matches no board.", "Formatting...",
                  "Writing Output Files", "", "Compilation complete at 10:00:00 on 08-21-2026",
                  "(Running time was 0 seconds)"}));
  const std::string plain = dir.read("GOODBYE.ASC");
  EXPECT_EQ(plain.find("HB3NOS"), std::string::npos);    // 1337:1/103
  EXPECT_EQ(plain.find("Alterant"), std::string::npos);  // 1337:2/101
}

// The newest list of the series is the one whose first line states the latest date, 21 August
// 2026 for tqwnet.233, whatever the day of the year; one more than 28 days old is named.
TEST_F(SelectionRunTest, TheSeriesByItsDatesAndTheAgeOfTheList) {
  struct Case {
    const char* date;
    Rows rows;  // the console rows from the Compiling gauge to the Formatting row
  };
  const std::string stale = "Warning: TQWNET\\TQWNET.233 is dated August 21, 2026, ";
  const Case kCases[] = {
      {"01-05-2027", {"Compiling TQWNET.233/1", stale + "137 days before today."}},
      {"12-26-2026", {"Compiling TQWNET.233/1", stale + "127 days before today."}},
      {"09-19-2026", {"Compiling TQWNET.233/1", stale + "29 days before today."}},
      {"09-18-2026", {"Compiling TQWNET.233/1"}},  // 28 days: still fresh
      {"08-21-2026", {"Compiling TQWNET.233/1"}},
      {"08-14-2026", {"Compiling TQWNET.233/1"}},  // the weekly list came before its Friday
  };
  for (const Case& c : kCases) {
    clock.set_date(c.date);
    write_control("NODELIST FTSC TQWNET\\TQWNET.### 1337:1\r\n");
    ASSERT_EQ(run(), 0) << c.date << console();
    Rows rows = shown();
    ASSERT_GE(rows.size(), c.rows.size() + 2) << c.date;
    EXPECT_EQ(Rows(rows.begin() + 1, rows.begin() + 2 + static_cast<long>(c.rows.size())),
              joined(c.rows, {"Formatting..."}))
        << c.date;
  }
}

// The stale-list warning comes below the check-value warning and above the selection warnings.
TEST_F(SelectionRunTest, WarningsOfOneListInTheirOrder) {
  std::string list = real_data("tqwnet/tqwnet.233");
  list.replace(list.find("Kuehlbox"), 8, "Kuehlbux");
  dir.write("CHANGED.233", list);
  clock.set_date("01-05-2027");
  write_control("NODELIST FTSC CHANGED.233 1337:1 1337:4\r\n");
  ASSERT_EQ(run(), 0) << console();
  Rows rows = shown();
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(Rows(rows.begin() + 1, rows.begin() + 6),
            (Rows{"Compiling CHANGED.233/2",
                  "Warning: CHANGED.233 does not match the check value in its first line.",
                  "It may be damaged or incomplete.",
                  "Warning: CHANGED.233 is dated August 21, 2026, 137 days before today.",
                  "Warning: 1337:4 selects nothing in CHANGED.233."}));
}

// What a good control file gives on fresh lists: not a word more than before.
TEST_F(SelectionRunTest, SelectionsThatAllSelectSomethingAddNothing) {
  write_control(
      "NODUPE\r\nEXCLUDE 1337:1/103\r\nNODELIST FTSC TQWNET\\TQWNET.### 1337:1 1337:2 1337:3\r\n");
  clock.set_date("08-28-2026");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(
      shown(),
      (Rows{"Reading Control File", "Compiling TQWNET.233/3", "Filtering out excluded nodes...",
            "Filtering out duplicate telephone numbers...", "Formatting...", "Writing Output Files",
            "", "Compilation complete at 10:00:00 on 08-28-2026", "(Running time was 0 seconds)"}));
}

// The boards of a plain screen: its rows between the box's heading and its bottom, one a board in
// the modem layout.
std::size_t boards_listed(const std::string& plain) {
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = plain.find("\r\n |", at)) != std::string::npos; at += 2) ++rows;
  return rows - 3;  // the three rows of the column heading
}

// Whole zones and regions of the real list of 2 May 2014, and the whole list. The counts were
// taken by hand from the file, apart from the program:
//   sed -n 277,524p NODELIST.122 | grep -v '^;' | grep -vc '^Hold,\|^Down,'   -> 220
// (Region,24 is line 277, Region,25 line 525), the same over lines 2507 (Zone,1) to 3058 (the
// line before Zone,3) -> 453, and over the whole file without the end-of-file line -> 2466.
// Hold and Down lines are read but never listed.
TEST_F(SelectionRunTest, WholeRegionsZonesAndTheWholeRealList) {
  struct Case {
    const char* selectors;
    std::size_t boards;
    const char* first_row_node;
    const char* last_row_node;
  };
  const Case kCases[] = {
      {"2:24/*", 220, "2:24/0", "2:2490/4049"},
      {"1:*", 453, "1:1/0", "1:3828/99"},
      {"*", 2466, "2:2/0", "4:904/13"},
      {"* 2:24/* 1:*", 2466, "2:2/0", "4:904/13"},
  };
  for (const Case& c : kCases) {
    write_control("NODELIST FTSC NODELIST.122 " + std::string(c.selectors) + "\r\n");
    ASSERT_EQ(run(), 0) << c.selectors << console();
    const std::string plain = dir.read("GOODBYE.ASC");
    EXPECT_EQ(boards_listed(plain), c.boards) << c.selectors;
    const std::size_t first =
        plain.find("\r\n |", plain.find("\r\n +", plain.find("Node Number"))) + 2;
    const std::size_t last = plain.rfind("\r\n |") + 2;
    EXPECT_NE(plain.substr(first, 80).find(c.first_row_node), std::string::npos) << c.selectors;
    EXPECT_NE(plain.substr(last, 80).find(c.last_row_node), std::string::npos) << c.selectors;
    EXPECT_EQ(console().find("selects nothing"), std::string::npos) << c.selectors;
  }
}

// Region 24 named in one net selector gives the screen of its fifteen nets named one by one.
TEST_F(SelectionRunTest, ARegionInOneSelectorIsItsNetsOneByOne) {
  write_control(
      "NODELIST FTSC NODELIST.122 2:24 2:240 2:2410 2:246 2:248 2:2432 2:2433 2:2437 2:2443 "
      "2:2448 2:2449 2:2452 2:2454 2:2476 2:2490\r\n");
  ASSERT_EQ(run(), 0) << console();
  const std::string plain = dir.read("GOODBYE.ASC");
  const std::string ansi = dir.read("GOODBYE.ANS");
  EXPECT_EQ(boards_listed(plain), 220u);
  write_control("NODELIST FTSC NODELIST.122 2:24/*\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(dir.read("GOODBYE.ASC"), plain);
  EXPECT_EQ(dir.read("GOODBYE.ANS"), ansi);
}

// A whole othernet in one net selector, and one that names a region the list lacks.
TEST_F(SelectionRunTest, AWholeOthernetAndARegionTheListLacks) {
  write_control("NODELIST FTSC TQWNET\\TQWNET.### 1337:*\r\nNODELIST FTSC NODELIST.122 2:99/*\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(boards_listed(dir.read("GOODBYE.ASC")), 167u);
  Rows rows = shown();
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(Rows(rows.begin() + 1, rows.begin() + 6),
            (Rows{"Compiling TQWNET.233/1", "Compiling NODELIST.122/1",
                  "Warning: NODELIST.122 is dated May 2, 2014, 4494 days before today.",
                  "Warning: 2:99/* selects nothing in NODELIST.122.", "Formatting..."}));
}

}  // namespace
}  // namespace vale
