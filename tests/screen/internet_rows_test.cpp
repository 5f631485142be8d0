// The internet layout of the goodbye screen: three columns (name, address, node number) in every
// box style, addresses that continue on further rows, their colours.
#include <gtest/gtest.h>

#include "nodelist/internet_address.hpp"
#include "screen/layout.hpp"
#include "screen/rows.hpp"
#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using namespace vale::testing;

// Builds on board() for the telephone fields and then sets the address by hand. The port defaults
// to kTelnetPort, the one port that the rows leave out, so a case passes a port just when it
// expects to see one.
NodeRecord internet_board(const std::string& name, const std::string& node_number, AddressKind kind,
                          const std::string& address, std::uint16_t port = kTelnetPort) {
  NodeRecord r = board(name, "Unpublished", node_number, "9600", false, false, false, false);
  r.address_kind = kind;
  r.address = address;
  r.port = port;
  return r;
}

// A line as a caller sees it: without its colour sequences.
std::string visible(const std::string& line) {
  // Copies the characters outside colour sequences. Each sequence is taken to run from the escape
  // character to the next "m".
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      // Leaves i on the closing "m", which the loop's own ++i then steps over.
      i = line.find('m', i);
      // A sequence without its "m" ends the copy. Going on would increment npos to 0 and start the
      // line again without end.
      if (i == std::string::npos) break;
      continue;
    }
    out += line[i];
  }
  return out;
}

// The column takes 27 characters. A longer text is cut at the latest place that still fits: after
// a dot or before the port's colon, else after a hyphen, else hard at the column.
TEST(AddressPiecesTest, BrokenAfterADotOrBeforeTheColonAsLateAsItFits) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> pieces;
  };
  // "technoir.panthermodern.net" has 26 characters and ":723" would make 30, so the port moves
  // down whole. In "plk-bgl-net.astrath.net:60177" the last dot would allow 20 characters but the
  // colon allows 23, and the later one wins. An empty text still gives one empty piece, so that
  // its board keeps a row.
  const Case kCases[] = {
      {"Fits", "bbs.erb.pw", {"bbs.erb.pw"}},
      {"ExactlyTheColumn", "wincorhq.freeboxos.fr:13370", {"wincorhq.freeboxos.fr:13370"}},
      {"BeforeThePort", "technoir.panthermodern.net:723", {"technoir.panthermodern.net", ":723"}},
      {"AfterADot",
       "binkd.kleinmann-haigerloch.de:60177",
       {"binkd.kleinmann-haigerloch.", "de:60177"}},
      {"TheLaterOfDotAndColon",
       "plk-bgl-net.astrath.net:60177",
       {"plk-bgl-net.astrath.net", ":60177"}},
      {"AfterAHyphenWhenNoDot",
       "#49-1234567890-1234567890-1234567",
       {"#49-1234567890-1234567890-", "1234567"}},
      {"CutAtTheColumnWithoutAnyBreak",
       std::string(60, 'x'),
       {std::string(27, 'x'), std::string(27, 'x'), std::string(6, 'x')}},
      {"ManyRows",
       "a-very-long-host-name-lab.and-another-long-label.example.org:2323",
       {"a-very-long-host-name-lab.", "and-another-long-label.", "example.org:2323"}},
      {"Empty", "", {""}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> pieces;
    // The pieces are views, copied into strings so that they compare with the expected vector.
    for (std::string_view p : address_pieces(c.text, kInternetAddressWidth)) pieces.emplace_back(p);
    EXPECT_EQ(pieces, c.pieces) << c.name;
    std::string joined;
    // Two rules checked apart from the exact pieces: none is wider than the column, and put
    // together they give back the text, so a cut neither drops nor adds a character.
    for (const std::string& p : pieces) {
      EXPECT_LE(p.size(), kInternetAddressWidth) << c.name;
      joined += p;
    }
    EXPECT_EQ(joined, c.text) << c.name << ": nothing of an address is lost";
  }
}

// Each row is a blank, then cells of 31, 28 and 15 characters between four borders, 79 in all. The
// name and address cells begin with a blank of their own, which leaves 30 characters for a name
// and 27 for an address.
TEST(InternetRowsTest, PlainRows) {
  struct Case {
    const char* name;
    NodeRecord record;
    std::vector<std::string> rows;
  };
  // 3023 is shown because it is not the default port. A telephone number gets a "#" in front and
  // no port. The 32-character name is cut to 30 and then touches the border.
  const Case kCases[] = {
      {"TelnetThatFits",
       internet_board("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
       {" | The Quantum Wormhole          | bbs.erb.pw                 |  1337:1/101   |"}},
      {"PortShown",
       internet_board("FuNToPia", "1337:1/104", AddressKind::kTelnet, "funtopia.synchro.net", 3023),
       {" | FuNToPia                      | funtopia.synchro.net:3023  |  1337:1/104   |"}},
      {"ContinuationRow",
       internet_board("TechNoir", "1337:1/105", AddressKind::kTelnet, "technoir.panthermodern.net",
                      723),
       {" | TechNoir                      | technoir.panthermodern.net |  1337:1/105   |",
        " |                               | :723                       |               |"}},
      {"TelephoneWhole",
       internet_board("Host Nordnetz", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
       {" | Host Nordnetz                 | #49-40-38667137            |  2:240/0      |"}},
      {"LongestNameCutToItsColumn",
       internet_board("The Longest Name A Record Holds!", "1:1/1", AddressKind::kTelnet,
                      "a.example.org"),
       {" | The Longest Name A Record Hold| a.example.org              |  1:1/1        |"}},
  };
  for (const Case& c : kCases) {
    std::string rows;
    // The 10 is the node width, the length of "1337:1/101". That block starts after (15 - 10) / 2
    // = 2 blanks, and the shorter "2:240/0" is filled up to 10 on its right, so all node numbers
    // line up on the left.
    append_internet_plain_rows(rows, c.record, 10);
    std::string expected;
    for (const std::string& r : c.rows) {
      // Checked without the line end. Continuation rows must be as long as first rows, or the
      // right border would step in and out.
      EXPECT_EQ(r.size(), kBoxLineLength) << c.name;
      expected += r + "\r\n";
    }
    EXPECT_EQ(rows, expected) << c.name;
  }
}

TEST(InternetRowsTest, AnsiRowsColourAddressesByClass) {
  Settings settings = init_settings();
  // The row takes each colour just as the settings hold it, so the background must be joined on
  // before the pieces are built.
  for (std::string* colour :
       {&settings.border_color, &settings.name_color, &settings.num_digit_color,
        &settings.num_dash_color, &settings.node_digit_color, &settings.node_dash_color}) {
    *colour += settings.background_color;
  }
  const std::string V = "\xBA";
  std::string rows;
  append_internet_ansi_rows(rows, InternetRowPieces(settings),
                            internet_board("TechNoir", "1337:1/105", AddressKind::kTelnet,
                                           "technoir.panthermodern.net", 723),
                            10);
  // In the address the dots and the colon take the dash colour, everything else the digit colour,
  // and a colour is written only where the class changes. The leading blank counts as a digit,
  // which is why the continuation row has a digit colour, one blank and then the dash colour
  // before ":723".
  EXPECT_EQ(rows, kBorderC + " " + V + " " + kNameC + "TechNoir" + blanks(22) + kBorderC + V +
                      kNumDigitC + " technoir" + kNumDashC + "." + kNumDigitC + "panthermodern" +
                      kNumDashC + "." + kNumDigitC + "net " + kBorderC + V + kNodeDigitC +
                      "  1337" + kNodeDashC + ":" + kNodeDigitC + "1" + kNodeDashC + "/" +
                      kNodeDigitC + "105   " + kBorderC + V + "\r\n" +
                      // The continuation row: blank name and node cells in the border colour.
                      kBorderC + " " + V + blanks(31) + V + kNumDigitC + " " + kNumDashC + ":" +
                      kNumDigitC + "723" + blanks(23) + kBorderC + V + blanks(15) + V + "\r\n");
  // The rows are appended to what the string holds, so it must be emptied before the next board.
  rows.clear();
  append_internet_ansi_rows(
      rows, InternetRowPieces(settings),
      internet_board("Phone", "2:240/0", AddressKind::kTelephone, "(49)40-386"), 7);
  // Only the address cell is looked for. The "#" put in front is of the dash class and shares one
  // colour with the "(" after it. The cell is 1 blank, 11 characters and 16 blanks, 28 in all.
  EXPECT_NE(
      rows.find(kNumDigitC + " " + kNumDashC + "#(" + kNumDigitC + "49" + kNumDashC + ")" +
                kNumDigitC + "40" + kNumDashC + "-" + kNumDigitC + "386" + blanks(16) + kBorderC),
      std::string::npos)
      << rows;
}

// board_rows tells the number of rows before anything is written, so it must agree with what the
// row writer then produces.
TEST(InternetRowsTest, BoardRowsCountTheContinuationRows) {
  struct Case {
    const char* name;
    Layout layout;
    NodeRecord record;
    std::size_t rows;
  };
  // Breaks into 26, 23 and 11 characters. With ":2323" added the last piece has 16, still inside
  // the column, so the port costs no fourth row.
  const std::string three_pieces = "a-very-long-host-name-lab.and-another-long-label.example.org";
  const Case kCases[] = {
      {"ModemLayoutOneRowWhateverTheAddress", Layout::kModem,
       internet_board("B", "1:1/1", AddressKind::kTelnet, three_pieces), 1},
      {"FitsOneRow", Layout::kInternet,
       internet_board("B", "1:1/1", AddressKind::kTelnet, "bbs.erb.pw"), 1},
      {"PortOnASecondRow", Layout::kInternet,
       internet_board("B", "1:1/1", AddressKind::kTelnet, "technoir.panthermodern.net", 723), 2},
      {"ThreeRows", Layout::kInternet,
       internet_board("B", "1:1/1", AddressKind::kTelnet, three_pieces, 2323), 3},
      {"TelephoneNumber", Layout::kInternet,
       internet_board("B", "1:1/1", AddressKind::kTelephone, "49-40-38667137"), 1},
  };
  for (const Case& c : kCases) {
    Settings settings = init_settings();
    // The modem layout has no address column, so there the same long address counts as one row.
    settings.layout = c.layout;
    EXPECT_EQ(board_rows(settings, c.record), c.rows) << c.name;
    // The comparison below uses the internet row writer, which says nothing about a modem row.
    if (c.layout != Layout::kInternet) continue;
    std::string rows;
    append_internet_plain_rows(rows, c.record, 10);
    // The text ends in a line end, after which lines_of gives one more, empty line. Hence the
    // minus one.
    EXPECT_EQ(lines_of(rows).size() - 1, c.rows) << c.name << ": the rows written";
  }
}

TEST(InternetRowsTest, WidestRowFitsItsRoom) {
  // A class change at every character of the address and node columns, and the longest colours.
  Settings settings = init_settings();
  // Set before the loop, because each colour below is built with it and becomes "\x1b[1;37;47m",
  // 10 characters.
  settings.background_color = ";47m";
  for (std::string* colour :
       {&settings.border_color, &settings.name_color, &settings.num_digit_color,
        &settings.num_dash_color, &settings.node_digit_color, &settings.node_dash_color}) {
    *colour = "\x1b[1;37" + settings.background_color;
  }
  std::string address;  // ".x.x...": with the blank in front, 28 classes in 28 characters
  // Starting with a dot matters: the blank before the address is of the digit class, so an "x" in
  // first place would save one colour. The 27 characters fill the column exactly and add no second
  // row.
  for (std::size_t i = 0; i < kInternetAddressWidth; ++i) address += i % 2 == 0 ? '.' : 'x';
  NodeRecord r =
      internet_board(std::string(32, 'N'), "1:2/3.4.5.6.7.8", AddressKind::kTelnet, address);
  std::string rows;
  // Node width 15 leaves no padding, so the node number too changes class at each of its 15
  // characters.
  append_internet_ansi_rows(rows, InternetRowPieces(settings), r, 15);
  const std::string V = "\xBA";
  // The visible text is compared first, so that a row cut short cannot pass the size check by
  // being shorter. The 32-character name appears as 30.
  EXPECT_EQ(visible(rows), " " + V + " " + std::string(30, 'N') + V + " " + address + V +
                               "1:2/3.4.5.6.7.8" + V + "\r\n");
  EXPECT_LE(rows.size(), InternetRowPieces(settings).room);
}

class InternetScreenTest : public ScreenFixture {};

// Writes the same three boards in each style. The plain file must not change with the style, and
// the ANSI file must be that plain box with its characters exchanged.
TEST_F(InternetScreenTest, EveryBoxStyle) {
  // Eleven characters a style, used below by position: 0 to 3 are the corners top left, top right,
  // bottom left and bottom right, 4 the vertical and 5 the horizontal, 6 to 9 the junctions at the
  // bottom, top, right and left, and 10 the crossing.
  const std::vector<std::string> kStyles = {
      "++++|-+++++",
      "\xDA\xBF\xC0\xD9\xB3\xC4\xC1\xC2\xB4\xC3\xC5",
      "\xC9\xBB\xC8\xBC\xBA\xCD\xCA\xCB\xB9\xCC\xCE",
      "\xD5\xB8\xD4\xBE\xB3\xCD\xCF\xD1\xB5\xC6\xD8",
      "\xD6\xB7\xD3\xBD\xBA\xC4\xD0\xD2\xB6\xC7\xD7",
  };
  // The whole box: top line, three heading lines, separator, four rows for three boards because
  // TechNoir needs two, and bottom line.
  const std::vector<std::string> kPlain = {
      " +-------------------------------+----------------------------+---------------+",
      " |                               |    Telnet Address:Port     |               |",
      " |        BBS System Name        |    (port 23 not shown)     |  Node Number  |",
      " |                               |    or #Telephone Number    |               |",
      " +-------------------------------+----------------------------+---------------+",
      " | The Quantum Wormhole          | bbs.erb.pw                 |  1337:1/101   |",
      " | TechNoir                      | technoir.panthermodern.net |  1337:1/105   |",
      " |                               | :723                       |               |",
      " | Host Nordnetz                 | #49-40-38667137            |  2:240/0      |",
      " +-------------------------------+----------------------------+---------------+",
  };
  for (int style = 0; style <= 4; ++style) {
    // Each pass starts from fresh settings, so no style is tested on top of the one before.
    settings = init_settings();
    settings.layout = Layout::kInternet;
    settings.box_type = static_cast<float>(style);
    records = {
        internet_board("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
        internet_board("TechNoir", "1337:1/105", AddressKind::kTelnet, "technoir.panthermodern.net",
                       723),
        internet_board("Host Nordnetz", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
    };
    write_screen();
    // 15 header lines, 4 rows, 3 footer lines and the empty piece after the last line end make 23.
    // Both sizes are asserted because the lines are indexed below.
    ASSERT_EQ(plain_lines.size(), 23u) << style;
    ASSERT_EQ(ansi_lines.size(), plain_lines.size()) << style;
    const std::vector<std::string> box(plain_lines.begin() + 10, plain_lines.begin() + 20);
    EXPECT_EQ(box, kPlain) << style;
    // The ANSI box is the plain one drawn with the style's characters, line for line.
    const std::string& st = kStyles[static_cast<std::size_t>(style)];
    for (std::size_t i = 10; i < 20; ++i) {
      std::string expected = plain_lines[i];
      const bool top = i == 10, separator = i == 14, bottom = i == 19;
      for (char& c : expected) {
        if (c == '|') c = st[4];
        // Restricted to the three border lines, since a "-" in a row is text, as in
        // "#49-40-38667137", and must stay.
        if (c == '-' && (top || separator || bottom)) c = st[5];
        if (c == '+') {
          // Compares addresses, which works because c is a reference into expected. The left end
          // is at index 1, as index 0 is the blank before the box.
          const bool left = &c == &expected[1], right = &c == &expected.back();
          if (top) c = left ? st[0] : right ? st[1] : st[7];
          if (separator) c = left ? st[9] : right ? st[8] : st[10];
          if (bottom) c = left ? st[2] : right ? st[3] : st[6];
        }
      }
      EXPECT_EQ(visible(ansi_lines[i]), expected) << "style " << style << " line " << i;
    }
  }
  // The headings are in the header colour, the box in the border colour.
  EXPECT_EQ(ansi_lines[12], kBorderC + " " + "\xBA" + kHeaderC + "        BBS System Name        " +
                                kBorderC + "\xBA" + kHeaderC + "    (port 23 not shown)     " +
                                kBorderC + "\xBA" + kHeaderC + "  Node Number  " + kBorderC +
                                "\xBA");
}

}  // namespace
}  // namespace vale
