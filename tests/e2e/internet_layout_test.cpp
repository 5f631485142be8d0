// Whole runs in the internet layout on the real lists, the dialing directory read back as an INI
// file, and the default layout's bytes kept for a control file without the new statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace vale {
namespace {

using testing::fixture;
using testing::real_data;
using testing::rows_of;

std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2) {
    lines.push_back(bytes.substr(start, p - start));
  }
  return lines;
}

struct IniSection {
  std::string name;
  std::map<std::string, std::string> keys;
};

// A small reader of INI files as a terminal's dialing directory is read: a line "[name]" opens a
// section (the name runs to the last "]"), "key=value" lines fill it, blanks and tabs before a
// key are skipped, empty lines are ignored. Every line must end in CR LF.
std::vector<IniSection> read_ini(const std::string& bytes) {
  std::vector<IniSection> sections;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF at byte " << start;
      break;
    }
    std::string line = bytes.substr(start, end - start);
    start = end + 2;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    if (line.front() == '[') {
      std::size_t close = line.rfind(']');
      EXPECT_EQ(close, line.size() - 1) << line;
      sections.push_back({line.substr(1, close - 1), {}});
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string::npos || sections.empty()) {
      ADD_FAILURE() << "not a key line: " << line;
      continue;
    }
    EXPECT_TRUE(
        sections.back().keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
        << "a key given twice: " << line;
  }
  return sections;
}

// The listing rows of a plain internet-layout screen as (name, address, node number), a row with
// blank name and node cells joined to the address of the row before it. The cells are where the
// top line of the box puts its joints; every row is 79 characters with a blank before each border.
struct Listed {
  std::string name, address, node;
};
std::vector<Listed> listed_boards(const std::string& plain) {
  std::vector<Listed> boards;
  int box_lines = 0;
  std::vector<std::size_t> borders;
  for (const std::string& line : crlf_lines(plain)) {
    if (line.rfind(" +", 0) == 0) {
      if (++box_lines == 1) {
        for (std::size_t at = 1; at < line.size(); ++at) {
          if (line[at] == '+') borders.push_back(at);
        }
      }
      EXPECT_EQ(line.size(), 79u) << line;
      continue;
    }
    if (box_lines != 2 || line.rfind(" |", 0) != 0) continue;
    EXPECT_EQ(line.size(), 79u) << line;
    EXPECT_EQ(borders.size(), 4u);
    if (borders.size() != 4 || line.size() != 79) continue;
    auto cell = [&](std::size_t column) {
      const std::size_t from = borders[column] + 1, to = borders[column + 1];
      EXPECT_EQ(line[to], '|') << line;
      EXPECT_EQ(line[to - 1], ' ') << "a blank before the border: " << line;
      std::string c = line.substr(from, to - from);
      c.erase(c.find_last_not_of(' ') + 1);
      return c.substr(c.find_first_not_of(' ') == std::string::npos ? c.size()
                                                                    : c.find_first_not_of(' '));
    };
    Listed b{cell(0), cell(1), cell(2)};
    if (b.name.empty() && b.node.empty() && !boards.empty()) {
      boards.back().address += b.address;
    } else {
      boards.push_back(b);
    }
  }
  return boards;
}

// The address cells of a plain internet-layout screen, continuation rows included: each cell's
// text between its border and the blank before the next border.
std::vector<std::string> address_cells(const std::string& plain) {
  std::vector<std::string> cells;
  int box_lines = 0;
  std::size_t from = 0, to = 0;
  for (const std::string& line : crlf_lines(plain)) {
    if (line.rfind(" +", 0) == 0) {
      if (++box_lines == 1) {
        from = line.find('+', 2) + 1;
        to = line.find('+', from);
      }
      continue;
    }
    if (box_lines == 2 && line.rfind(" |", 0) == 0) cells.push_back(line.substr(from, to - from));
  }
  return cells;
}

class InternetLayoutTest : public testing::RunFixture {};

TEST_F(InternetLayoutTest, DefaultLayoutOnTqwnetKeepsItsBytes) {
  dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  write_control(fixture("tqwnet233/VALE.CTL"));
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), fixture("tqwnet233/GOODBYE.ASC"));
  EXPECT_EQ(file_bytes("GOODBYE.ANS"), fixture("tqwnet233/GOODBYE.ANS"));
  EXPECT_EQ(console().find("without a telnet address"), std::string::npos);
}

TEST_F(InternetLayoutTest, TqwnetByteForByteWithItsDialingDirectory) {
  dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  write_control(fixture("tqwnet233-internet/VALE.CTL"));
  ASSERT_EQ(run(), 0) << console();
  const std::string plain = file_bytes("GOODBYE.ASC");
  EXPECT_EQ(plain, fixture("tqwnet233-internet/GOODBYE.ASC"));
  EXPECT_EQ(file_bytes("GOODBYE.ANS"), fixture("tqwnet233-internet/GOODBYE.ANS"));
  EXPECT_EQ(file_bytes("SYNCTERM.LST"), fixture("tqwnet233-internet/SYNCTERM.LST"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"GOODBYE.ANS", "GOODBYE.ASC", "SYNCTERM.LST",
                                                   "TQWNET.233", "VALE.CTL"}));
  const std::vector<std::string> rows = rows_of(console());
  ASSERT_GE(rows.size(), 9u);
  EXPECT_EQ(rows[6], "Filtering out 16 boards without a telnet address or telephone number...");
  EXPECT_EQ(rows[7], "Filtering out duplicate addresses...");
  EXPECT_EQ(rows[8], "Formatting...");

  // Nets 1337:1 to 1337:3 list 149 boards, every one by its telnet address, all distinct.
  const std::vector<Listed> boards = listed_boards(plain);
  ASSERT_EQ(boards.size(), 149u);
  std::map<std::string, std::string> address_of_node;
  for (const Listed& b : boards) {
    EXPECT_EQ(b.address.find('#'), std::string::npos) << b.name;
    EXPECT_TRUE(address_of_node.emplace(b.node, b.address).second) << b.node;
  }
  EXPECT_EQ(boards.front().address, "bbs.erb.pw");
  // The longest address, on one row.
  EXPECT_EQ(address_of_node["1337:1/105"], "technoir.panthermodern.net:723");
  EXPECT_EQ(address_cells(plain).size(), boards.size()) << "no continuation row";

  // The dialing directory: one section per listed board, in screen order, with its address.
  const std::vector<IniSection> sections = read_ini(file_bytes("SYNCTERM.LST"));
  ASSERT_EQ(sections.size(), boards.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const IniSection& s = sections[i];
    const Listed& b = boards[i];
    std::map<std::string, std::string> keys = s.keys;
    EXPECT_EQ(keys["ConnectionType"], "Telnet") << s.name;
    EXPECT_EQ(keys["Comment"], b.node) << s.name;
    const std::size_t colon = b.address.find(':');
    EXPECT_EQ(keys["Address"], b.address.substr(0, colon)) << s.name;
    EXPECT_EQ(keys["Port"], colon == std::string::npos ? "23" : b.address.substr(colon + 1))
        << s.name;
    // The name is the listed one, cut where a node number must fit into 30 bytes behind it; the
    // screen cuts it to its name column.
    EXPECT_LE(s.name.size(), 30u) << s.name;
    EXPECT_LE(b.name.size(), 24u) << b.name;
    const std::string name_part = s.name.substr(0, s.name.find(" (1337:"));
    const std::size_t common = std::min(name_part.size(), b.name.size());
    EXPECT_EQ(b.name.substr(0, common), name_part.substr(0, common)) << s.name;
  }
  EXPECT_EQ(sections[0].name, "The Quantum Wormhole");
  std::vector<std::string> wincor;
  for (const IniSection& s : sections) {
    if (s.name.rfind("WINCOR", 0) == 0) wincor.push_back(s.name);
  }
  EXPECT_EQ(wincor, (std::vector<std::string>{"WINCOR Headquarters BBS",
                                              "WINCOR Headquarte (1337:3/219)"}));
}

TEST_F(InternetLayoutTest, Nodelist122ByteForByte) {
  dir.write("NODELIST.122", real_data("NODELIST.122"));
  write_control(fixture("nodelist122-internet/VALE.CTL"));
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), fixture("nodelist122-internet/GOODBYE.ASC"));
  EXPECT_EQ(file_bytes("GOODBYE.ANS"), fixture("nodelist122-internet/GOODBYE.ANS"));
  EXPECT_EQ(file_bytes("SYNCTERM.LST"), fixture("nodelist122-internet/SYNCTERM.LST"));
  const std::vector<Listed> boards = listed_boards(file_bytes("GOODBYE.ASC"));
  ASSERT_EQ(boards.size(), 40u);
  std::size_t telnet = 0;
  for (const Listed& b : boards) telnet += b.address.front() != '#';
  EXPECT_EQ(telnet, 18u);
  EXPECT_EQ(read_ini(file_bytes("SYNCTERM.LST")).size(), telnet);
}

// The real lists of day 233 and day 360 in the internet layout: the columns fit their longest
// addresses, so every address is whole on one row, a port always with its host, every line of the
// box 79 columns with a blank before every border; in pages of 7 rows with PAUSE ON, pages of 6
// or 7 rows that say which page they are, and the warning that such a page is 26 lines.
TEST_F(InternetLayoutTest, RealListsWholeAddressesOnEvenPages) {
  struct Case {
    const char* list;
    std::size_t boards;
    std::vector<std::string> box_top;  // the top line, the headings and the separator
    std::string longest_row;
    std::size_t pages_of_seven, pages_of_six;
  };
  const std::vector<std::string> kBoxTop = {
      " +--------------------------+---------------------------------+---------------+",
      " |                          |       Telnet Address:Port       |               |",
      " |     BBS System Name      |       (port 23 not shown)       |  Node Number  |",
      " |                          |      or #Telephone Number       |               |",
      " +--------------------------+---------------------------------+---------------+"};
  const Case kCases[] = {
      {"TQWNET.233", 149, kBoxTop,
       " | Uncomfortable Business   | bbs.uncomfortable.business:6423 |  1337:3/198   |", 17, 5},
      {"TQWNET.360", 128, kBoxTop,
       " | Uncomfortable Business   | bbs.uncomfortable.business:6423 |  1337:3/198   |", 14, 5},
  };
  for (const Case& c : kCases) {
    dir.write(c.list, real_data(std::string("tqwnet/tqwnet.") + (c.list + 7)));
    const std::string control = std::string("LAYOUT INTERNET\r\nNODUPE\r\nNODELIST FTSC ") +
                                c.list + " 1337:1 1337:2 1337:3\r\n";
    write_control(control);
    ASSERT_EQ(run(), 0) << console();
    const std::string plain = file_bytes("GOODBYE.ASC");
    const std::vector<std::string> lines = crlf_lines(plain);
    ASSERT_GT(lines.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 15), c.box_top)
        << c.list;
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.longest_row), lines.end()) << c.list;
    const std::vector<Listed> boards = listed_boards(plain);
    EXPECT_EQ(boards.size(), c.boards) << c.list;
    const std::vector<std::string> cells = address_cells(plain);
    EXPECT_EQ(cells.size(), c.boards) << c.list << ": no continuation row";
    for (const std::string& cell : cells) {
      EXPECT_EQ(cell.substr(0, 1), " ") << cell;
      EXPECT_NE(cell.substr(1, 1), ":") << "a port without its host: " << cell;
      EXPECT_NE(cell.substr(1, 1), " ") << "an empty address cell: " << cell;
    }
    EXPECT_EQ(console().find("Filtering out duplicate telephone numbers"), std::string::npos);

    write_control(control + "PAGEROWS 7\r\nPAUSE ON\r\n");
    ASSERT_EQ(run(), 0) << console();
    const std::vector<std::string> rows = rows_of(console());
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         "Warning: pages of 7 rows are 26 lines with PAUSE ON; an 80 x 25 screen "
                         "shows 25."),
              1)
        << console();
    const std::size_t pages = c.pages_of_seven + c.pages_of_six;
    std::size_t sevens = 0, sixes = 0;
    std::vector<Listed> paged;
    for (std::size_t page = 1; page <= pages; ++page) {
      const std::string bytes = file_bytes("GOODBYE" + std::to_string(page) + ".ASC");
      const std::vector<std::string> page_lines = crlf_lines(bytes);
      const std::vector<Listed> on_page = listed_boards(bytes);
      sevens += on_page.size() == 7;
      sixes += on_page.size() == 6;
      EXPECT_EQ(page_lines.size(), 15 + on_page.size() + 4) << page;
      ASSERT_GT(page_lines.size(), 15u);
      EXPECT_EQ(std::vector<std::string>(page_lines.begin() + 10, page_lines.begin() + 15),
                c.box_top)
          << "the same box on every page";
      const std::string date = "(This list was last updated on March 07, 1992, page " +
                               std::to_string(page) + " of " + std::to_string(pages) + ")";
      EXPECT_EQ(page_lines[8], std::string(page < 10 ? 10 : 9, ' ') + date) << page;
      EXPECT_NE(file_bytes("GOODBYE" + std::to_string(page) + ".ANS").find(date), std::string::npos)
          << page;
      paged.insert(paged.end(), on_page.begin(), on_page.end());
    }
    EXPECT_EQ(sevens, c.pages_of_seven) << c.list;
    EXPECT_EQ(sixes, c.pages_of_six) << c.list;
    EXPECT_FALSE(dir.exists("GOODBYE" + std::to_string(pages + 1) + ".ASC")) << c.list;
    ASSERT_EQ(paged.size(), boards.size()) << c.list;
    for (std::size_t b = 0; b < boards.size(); ++b) {
      EXPECT_EQ(paged[b].node, boards[b].node) << b;
      EXPECT_EQ(paged[b].address, boards[b].address) << b;
    }
  }
}

TEST_F(InternetLayoutTest, DialingDirectoryInTheModemLayout) {
  dir.write("LIST.TXT",
            "Wormhole,Unpublished,1337:1/101,9600,CM,ITN,INA:bbs.erb.pw\r\n"
            "Dialup,555-0142,1:1/2,2400,MNP\r\n"
            "Wormhole,Unpublished,1337:3/9,9600,ITN:wormhole.example.org:2323\r\n");
  write_control("NODELIST VALE LIST.TXT\r\nSYNCTERMOUTPUT C:\\SBBS\\SYNCTERM.LST\r\n");
  dir.write("SBBS/keep", "");
  ASSERT_EQ(run(), 0) << console();
  // The screen lists every board, as without the statement.
  const std::string plain = file_bytes("GOODBYE.ASC");
  write_control("NODELIST VALE LIST.TXT\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(file_bytes("GOODBYE.ASC"), plain);
  EXPECT_EQ(dir.read("SBBS/SYNCTERM.LST"),
            "[Wormhole]\r\n\tAddress=bbs.erb.pw\r\n\tPort=23\r\n\tConnectionType=Telnet\r\n"
            "\tComment=1337:1/101\r\n\r\n"
            "[Wormhole (1337:3/9)]\r\n\tAddress=wormhole.example.org\r\n\tPort=2323\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1337:3/9\r\n\r\n");
}

// A board's name cannot make its section answer to another board's name in SyncTERM, and brackets
// around what is no IPv6 address give no telnet address.
TEST_F(InternetLayoutTest, DialingDirectoryOfHostileNamesAndHosts) {
  dir.write("LIST.TXT",
            "Evil|Good_BBS,Unpublished,1:1/1,9600,ITN:evil.example.org\r\n"
            "Good_BBS,Unpublished,1:1/2,9600,ITN:good.example.org\r\n"
            "Not_Six,Unpublished,1:1/3,9600,ITN:[.:.]\r\n"
            "Six,Unpublished,1:1/4,9600,ITN:[2001:db8::7]:2323\r\n"
            "good_bbs\x7f,Unpublished,1:1/5,9600,ITN:third.example.org\r\n");
  write_control("LAYOUT INTERNET\r\nNODELIST VALE LIST.TXT\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_EQ(file_bytes("SYNCTERM.LST"),
            "[Evil Good BBS]\r\n\tAddress=evil.example.org\r\n\tPort=23\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1:1/1\r\n\r\n"
            "[Good BBS]\r\n\tAddress=good.example.org\r\n\tPort=23\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1:1/2\r\n\r\n"
            "[Six]\r\n\tAddress=2001:db8::7\r\n\tPort=2323\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1:1/4\r\n\r\n"
            "[good bbs (1:1/5)]\r\n\tAddress=third.example.org\r\n\tPort=23\r\n"
            "\tConnectionType=Telnet\r\n\tComment=1:1/5\r\n\r\n");
  const std::vector<Listed> boards = listed_boards(file_bytes("GOODBYE.ASC"));
  ASSERT_EQ(boards.size(), 4u);
  EXPECT_EQ(boards[2].address, "[2001:db8::7]:2323");
}

TEST_F(InternetLayoutTest, FailedRunsKeepAllThreeFiles) {
  struct Case {
    const char* name;
    std::string control;
    int status;
    std::string last_row;  // the report's last row; empty: not compared
  };
  const Case kCases[] = {
      {"DialingDirectoryCannotBeCreated",
       "LAYOUT INTERNET\r\nNODELIST VALE LIST.TXT\r\nSYNCTERMOUTPUT NODIR\\SYNCTERM.LST\r\n", 2,
       "Could not open file NODIR\\SYNCTERM.LST"},
      // The dialing directory under a screen's name would replace that screen.
      {"DialingDirectoryNamedLikeTheAnsiScreen",
       "LAYOUT INTERNET\r\nNODELIST VALE LIST.TXT\r\nSYNCTERMOUTPUT goodbye.ans\r\n", 2,
       "Could not open file goodbye.ans"},
      {"DialingDirectoryNamedLikeThePlainScreen",
       "NODELIST VALE LIST.TXT\r\nASCIIOUTPUT SCREEN.TXT\r\nSYNCTERMOUTPUT .\\SCREEN.TXT\r\n", 2,
       "Could not open file .\\SCREEN.TXT"},
      // A later page under the dialing directory's name would replace the dialing directory.
      {"APageNamedLikeTheDialingDirectory",
       "NODELIST VALE TWO.TXT\r\nPAGEROWS 1\r\nSYNCTERMOUTPUT GOODBYE2.ANS\r\n", 2,
       "Could not open file GOODBYE2.ANS"},
      // Last, for the checks behind the loop.
      {"BadNodelistLine",
       "LAYOUT INTERNET\r\nNODELIST VALE BAD.TXT\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n", 1, ""},
  };
  dir.write("LIST.TXT", "Wormhole,Unpublished,1337:1/101,9600,CM,ITN,INA:bbs.erb.pw\r\n");
  dir.write("TWO.TXT",
            "Wormhole,Unpublished,1337:1/101,9600,CM,ITN,INA:bbs.erb.pw\r\n"
            "Tavern,Unpublished,1337:1/102,9600,CM,ITN,INA:tavern.example.org\r\n");
  dir.write("BAD.TXT", "Wormhole,Unpublished,1337:1/101,9600,CM,ITN,INA:bbs.erb.pw\r\nBad\r\n");
  const char* const kEarlier[] = {"GOODBYE.ASC", "GOODBYE.ANS",  "SYNCTERM.LST",
                                  "SCREEN.TXT",  "GOODBYE1.ANS", "GOODBYE2.ANS"};
  for (const Case& c : kCases) {
    for (const char* file : kEarlier) dir.write(file, std::string("earlier ") + file);
    write_control(c.control);
    EXPECT_EQ(run(), c.status) << c.name << console();
    for (const char* file : kEarlier) {
      EXPECT_EQ(dir.read(file), std::string("earlier ") + file) << c.name << " " << file;
    }
    if (!c.last_row.empty()) {
      EXPECT_EQ(rows_of(console()).back(), c.last_row) << c.name;
    }
  }
  EXPECT_NE(console().find("Bad line in VALE-format nodelist:"), std::string::npos);
  // The work file the failed run left holds the longer records of this layout.
  EXPECT_EQ(dir.read("VALEWORK.001").size(), 331u);
}

// No board a caller can reach: the no-node warning, the filter's row and control error 11; the
// earlier screens, every earlier page and the dialing directory stay as they were.
TEST_F(InternetLayoutTest, EveryBoardUnreachableEndsWithCodeElevenAndKeepsTheEarlierFiles) {
  struct Case {
    const char* name;
    std::string statements;
    std::vector<std::string> earlier;  // the files of the last good run
  };
  const Case kCases[] = {
      {"one screen", "", {"GOODBYE.ANS", "GOODBYE.ASC", "SYNCTERM.LST"}},
      {"pages of one row",
       "PAGEROWS 1\r\n",
       {"GOODBYE1.ANS", "GOODBYE1.ASC", "GOODBYE2.ANS", "GOODBYE2.ASC", "GOODBYE3.ANS",
        "GOODBYE3.ASC", "SYNCTERM.LST"}},
  };
  dir.write("GOOD.TXT",
            "Wormhole,Unpublished,1337:1/101,9600,CM,ITN,INA:bbs.erb.pw\r\n"
            "Tavern,Unpublished,1337:1/102,9600,CM,ITN,INA:tavern.example.org\r\n"
            "Third,Unpublished,1337:1/103,9600,CM,ITN,INA:third.example.org\r\n");
  dir.write("LIST.TXT", "Nowhere,Unpublished,1:1/1,300\r\nNone,-,1:1/2,300,ITN,INA\r\n");
  const std::string layout = "LAYOUT INTERNET\r\nSYNCTERMOUTPUT SYNCTERM.LST\r\n";
  for (const Case& c : kCases) {
    write_control(layout + c.statements + "NODELIST VALE GOOD.TXT\r\n");
    ASSERT_EQ(run(), 0) << c.name << console();
    std::map<std::string, std::string> earlier;
    for (const std::string& file : c.earlier) earlier[file] = dir.read(file);

    write_control(layout + c.statements + "NODELIST VALE LIST.TXT\r\n");
    ASSERT_EQ(run(), 1) << c.name << console();
    std::vector<std::string> rows = rows_of(console());
    ASSERT_GE(rows.size(), 13u) << c.name;
    EXPECT_EQ(std::vector<std::string>(rows.end() - 8, rows.end()),
              (std::vector<std::string>{
                  "There must be at least one node listed in input file!\a",
                  "",
                  "Filtering out 2 boards without a telnet address or telephone number...",
                  "",
                  "Error in VALE Control File",
                  "\a",
                  "No board is left to list, so the earlier screens stay as they were.",
                  "Check the nets and EXCLUDE statements of the control file and the nodelists "
                  "they name.",
              }))
        << c.name << console();
    std::vector<std::string> names = dir.names();
    std::erase_if(names, [](const std::string& name) {
      return name == "VALE.CTL" || name == "GOOD.TXT" || name == "LIST.TXT" ||
             name == "VALEWORK.001";
    });
    EXPECT_EQ(names, c.earlier) << c.name;
    for (const auto& [file, bytes] : earlier) EXPECT_EQ(dir.read(file), bytes) << c.name << file;
    for (const std::string& file : c.earlier) std::filesystem::remove(dir.file(file));
  }
}

}  // namespace
}  // namespace vale
