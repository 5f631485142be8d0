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

// `board` fills the modem fields, which these rows do not show; the address fields are then set on
// top. A caller that leaves out `port` gets the default telnet port, which is not written after
// the address.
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
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      // This moves to the "m" that ends the sequence, and the loop's own increment then steps past
      // it. It works only for colour sequences: one with another final letter, such as "\x1b[2J",
      // would take the text up to the next "m" with it.
      i = line.find('m', i);
      // Without the break the increment would wrap `npos` round to 0 and the loop would start over
      // without end.
      if (i == std::string::npos) break;
      continue;
    }
    out += line[i];
  }
  return out;
}

// The columns of a list whose longest address is technoir.panthermodern.net:723 (tqwNet), and of
// one with an address longer than the widest address column holds.
const InternetColumns kTqwnetColumns{27, 32, 15};
// The address column takes 39 at most, which leaves room for 37 characters and pushes the name
// column down to 20.
const InternetColumns kWidestColumns{20, 39, 15};

TEST(AddressPiecesTest, BrokenAfterADotAsLateAsItFitsThePortWithItsHost) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> pieces;
  };
  // The break falls after the last dot that fits, and the dot stays on the upper row:
  // "binkd.kleinmann-haigerloch." is exactly 27 characters long. "technoir.panthermodern.net"
  // would fit with 26, but the port would then stand alone, so "net" moves down with it. Only an
  // address without a usable dot is broken after a hyphen, and one without either is cut at 27. In
  // brackets a ":" is a break as well: "[2001:db8:1234:5678:9abc:1]" fills all 27 characters, yet
  // the break comes after 25 to keep "1]" with its port.
  const Case kCases[] = {
      {"Fits", "bbs.erb.pw", {"bbs.erb.pw"}},
      {"ExactlyTheColumn", "wincorhq.freeboxos.fr:13370", {"wincorhq.freeboxos.fr:13370"}},
      {"PortStaysWithTheLastLabel",
       "technoir.panthermodern.net:723",
       {"technoir.panthermodern.", "net:723"}},
      {"AfterADot",
       "binkd.kleinmann-haigerloch.de:60177",
       {"binkd.kleinmann-haigerloch.", "de:60177"}},
      {"NeverBeforeTheColon",
       "plk-bgl-net.astrath.net:60177",
       {"plk-bgl-net.astrath.", "net:60177"}},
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
      // An IPv6 address breaks after a ":" between its brackets, never before its port.
      {"Ipv6AfterAColon",
       "[2001:db8:1234:5678:9abc:def0:1234:5678]:2323",
       {"[2001:db8:1234:5678:9abc:", "def0:1234:5678]:2323"}},
      {"Ipv6ThatFillsTheColumnKeepsItsPort",
       "[2001:db8:1234:5678:9abc:1]:60177",
       {"[2001:db8:1234:5678:9abc:", "1]:60177"}},
      {"Ipv6WithADottedTail",
       "[::ffff:192.168.100.200]:2323",
       {"[::ffff:192.168.100.", "200]:2323"}},
      {"Ipv6Fits", "[2001:db8::7]:2323", {"[2001:db8::7]:2323"}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> pieces;
    for (std::string_view p : address_pieces(c.text, 27)) pieces.emplace_back(p);
    EXPECT_EQ(pieces, c.pieces) << c.name;
    // The pieces joined must give the text again, so a break may neither drop a character nor add
    // a hyphen of its own.
    std::string joined;
    for (const std::string& p : pieces) {
      EXPECT_LE(p.size(), 27u) << c.name;
      joined += p;
    }
    EXPECT_EQ(joined, c.text) << c.name << ": nothing of an address is lost";
  }
}

TEST(InternetRowsTest, PlainRows) {
  struct Case {
    const char* name;
    InternetColumns columns;
    NodeRecord record;
    std::vector<std::string> rows;
  };
  const std::string three_pieces = "a-very-long-host-name-lab.and-another-long-label.example.org";
  // A name is cut to its column less two blanks: 25 characters of 27, 18 of 20. Addresses are
  // never cut. In the continuation case the room is 37 and a hyphen at character 30 would fit, but
  // the dot at character 26 is preferred. Further rows leave the name and node cells blank, and a
  // telephone number gets a "#" in front.
  const Case kCases[] = {
      {"TelnetThatFits",
       kTqwnetColumns,
       internet_board("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
       {" | The Quantum Wormhole      | bbs.erb.pw                     |  1337:1/101   |"}},
      {"PortShown",
       kTqwnetColumns,
       internet_board("FuNToPia", "1337:1/104", AddressKind::kTelnet, "funtopia.synchro.net", 3023),
       {" | FuNToPia                  | funtopia.synchro.net:3023      |  1337:1/104   |"}},
      {"LongestAddressOnOneRowWithABlankBeforeTheBorder",
       kTqwnetColumns,
       internet_board("TechNoir", "1337:1/105", AddressKind::kTelnet, "technoir.panthermodern.net",
                      723),
       {" | TechNoir                  | technoir.panthermodern.net:723 |  1337:1/105   |"}},
      {"TelephoneWhole",
       kTqwnetColumns,
       internet_board("Host Nordnetz", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
       {" | Host Nordnetz             | #49-40-38667137                |  2:240/0      |"}},
      {"NameCutToItsColumnWithABlankBeforeTheBorder",
       kTqwnetColumns,
       internet_board("The Longest Name A Record Holds!", "1:1/1", AddressKind::kTelnet,
                      "a.example.org"),
       {" | The Longest Name A Record | a.example.org                  |  1:1/1        |"}},
      {"NarrowestNameColumn",
       kWidestColumns,
       internet_board("A Very Long Board Name That Goes On", "1:1/1", AddressKind::kTelnet, "x"),
       {" | A Very Long Board  | x                                     |  1:1/1        |"}},
      {"ContinuationRowsBrokenAfterADot",
       kWidestColumns,
       internet_board("B", "1:1/1", AddressKind::kTelnet, three_pieces, 2323),
       {" | B                  | a-very-long-host-name-lab.            |  1:1/1        |",
        " |                    | and-another-long-label.example.       |               |",
        " |                    | org:2323                              |               |"}},
      {"WiderNodeColumnForAFifteenCharacterNodeNumber",
       InternetColumns{20, 38, 16},
       internet_board("B", "32767:32767/327", AddressKind::kTelnet, "x"),
       {" | B                  | x                                    |32767:32767/327 |"}},
  };
  for (const Case& c : kCases) {
    std::string rows;
    // The third argument is the width of the block in which the node numbers are aligned on the
    // left, the block itself being centred in its column. With 10 in a column of 15 the indent is
    // (15 - 10) / 2 = 2 for "1337:1/101" and for the shorter "1:1/1" alike. With 15 in a column of
    // 16 it is 0.
    append_internet_plain_rows(rows, c.record, c.columns.node == 16 ? 15 : 10, c.columns);
    std::string expected;
    for (const std::string& r : c.rows) {
      // The expected rows of the table are measured too, so a mistyped row is reported as such and
      // not only as a mismatch.
      EXPECT_EQ(r.size(), kBoxLineLength) << c.name;
      expected += r + "\r\n";
    }
    EXPECT_EQ(rows, expected) << c.name;
  }
}

TEST(InternetRowsTest, AnsiRowsColourAddressesByClass) {
  Settings settings = init_settings();
  // The row functions are called here without the fixture, so the background has to be appended to
  // each colour by hand. It supplies the closing "m" that the foreground strings lack.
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
                            10, kTqwnetColumns);
  // Letters, digits and blanks share one colour, while ".", ":", "-" and "/" take the other. A new
  // sequence is written only where the class changes, so the blank before "technoir" and the one
  // after "723" belong to the runs beside them. The blank before the name still has the border
  // colour.
  EXPECT_EQ(rows, kBorderC + " " + V + " " + kNameC + "TechNoir" + blanks(18) + kBorderC + V +
                      kNumDigitC + " technoir" + kNumDashC + "." + kNumDigitC + "panthermodern" +
                      kNumDashC + "." + kNumDigitC + "net" + kNumDashC + ":" + kNumDigitC + "723 " +
                      kBorderC + V + kNodeDigitC + "  1337" + kNodeDashC + ":" + kNodeDigitC + "1" +
                      kNodeDashC + "/" + kNodeDigitC + "105   " + kBorderC + V + "\r\n");
  rows.clear();
  append_internet_ansi_rows(rows, InternetRowPieces(settings),
                            internet_board("B", "1:1/1", AddressKind::kTelnet,
                                           "a-very-long-host-name-lab.example.org", 2323),
                            5, kWidestColumns);
  // The address has 42 characters for a room of 37, so it breaks after "example.". The colour
  // changes back after that final dot, and the four blanks that fill the cell are written in the
  // digit colour: 1 + 34 + 4 = 39. The node block is 5 wide here, which gives an indent of (15 -
  // 5) / 2 = 5.
  EXPECT_EQ(rows, kBorderC + " " + V + " " + kNameC + "B" + blanks(18) + kBorderC + V + kNumDigitC +
                      " a" + kNumDashC + "-" + kNumDigitC + "very" + kNumDashC + "-" + kNumDigitC +
                      "long" + kNumDashC + "-" + kNumDigitC + "host" + kNumDashC + "-" +
                      kNumDigitC + "name" + kNumDashC + "-" + kNumDigitC + "lab" + kNumDashC + "." +
                      kNumDigitC + "example" + kNumDashC + "." + kNumDigitC + blanks(4) + kBorderC +
                      V + kNodeDigitC + "     1" + kNodeDashC + ":" + kNodeDigitC + "1" +
                      kNodeDashC + "/" + kNodeDigitC + "1     " + kBorderC + V + "\r\n" +
                      // The continuation row: blank name and node cells in the border colour.
                      kBorderC + " " + V + blanks(20) + V + kNumDigitC + " org" + kNumDashC + ":" +
                      kNumDigitC + "2323" + blanks(30) + kBorderC + V + blanks(15) + V + "\r\n");
  rows.clear();
  append_internet_ansi_rows(
      rows, InternetRowPieces(settings),
      internet_board("Phone", "2:240/0", AddressKind::kTelephone, "(49)40-386"), 7, kTqwnetColumns);
  // "#" and "(" are of the same class and share one sequence. The cell adds up to 1 + 11 + 20 = 32
  // characters. Only this part of the row is looked for, and the whole row is printed on failure.
  EXPECT_NE(
      rows.find(kNumDigitC + " " + kNumDashC + "#(" + kNumDigitC + "49" + kNumDashC + ")" +
                kNumDigitC + "40" + kNumDashC + "-" + kNumDigitC + "386" + blanks(20) + kBorderC),
      std::string::npos)
      << rows;
}

TEST(InternetRowsTest, BoardRowsCountTheContinuationRows) {
  struct Case {
    const char* name;
    InternetColumns columns;
    NodeRecord record;
    std::size_t rows;
  };
  const std::string three_pieces = "a-very-long-host-name-lab.and-another-long-label.example.org";
  // The port counts towards the room: with ":723" the address has exactly 30 characters and stays
  // on one row, with ":7230" it has 31 and takes two.
  const Case kCases[] = {
      {"FitsOneRow", kTqwnetColumns,
       internet_board("B", "1:1/1", AddressKind::kTelnet, "bbs.erb.pw"), 1},
      {"TheRoomExactly", kTqwnetColumns,
       internet_board("B", "1:1/1", AddressKind::kTelnet, "technoir.panthermodern.net", 723), 1},
      {"OneBeyondTheRoom", kTqwnetColumns,
       internet_board("B", "1:1/1", AddressKind::kTelnet, "technoir.panthermodern.net", 7230), 2},
      {"ThreeRows", kWidestColumns,
       internet_board("B", "1:1/1", AddressKind::kTelnet, three_pieces, 2323), 3},
      {"TelephoneNumber", kTqwnetColumns,
       internet_board("B", "1:1/1", AddressKind::kTelephone, "49-40-38667137"), 1},
  };
  for (const Case& c : kCases) {
    // The count is worked out without writing anything, so it has to agree with the rows that are
    // really written; both are checked against the same number.
    EXPECT_EQ(internet_board_rows(c.record, c.columns), c.rows) << c.name;
    std::string rows;
    append_internet_plain_rows(rows, c.record, 10, c.columns);
    // `lines_of` also returns the empty text after the last CR LF, which is not a row.
    EXPECT_EQ(lines_of(rows).size() - 1, c.rows) << c.name << ": the rows written";
  }
}

TEST(InternetRowsTest, WidestRowFitsItsRoom) {
  // A class change at every character of the address and node columns, and the longest colours.
  Settings settings = init_settings();
  settings.background_color = ";47m";
  for (std::string* colour :
       {&settings.border_color, &settings.name_color, &settings.num_digit_color,
        &settings.num_dash_color, &settings.node_digit_color, &settings.node_dash_color}) {
    *colour = "\x1b[1;37" + settings.background_color;
  }
  // The widest address column, and the widest node column beside the widest address column it
  // leaves.
  for (const InternetColumns& columns : {kWidestColumns, InternetColumns{20, 38, 16}}) {
    // ".x.x...": a class change at every character, the blanks around it included.
    std::string address;
    // The address fills its room exactly, 37 or 36 characters. It begins with a dot so that the
    // colour already changes after the leading blank.
    for (std::size_t i = 0; i < columns.address_room(); ++i) address += i % 2 == 0 ? '.' : 'x';
    // The port is left at its default because a visible one would lengthen the address and start a
    // second row. The name is longer than its column, and the node number uses all 15 characters
    // with a class change at each.
    NodeRecord r =
        internet_board(std::string(32, 'N'), "1:2/3.4.5.6.7.8", AddressKind::kTelnet, address);
    std::string rows;
    append_internet_ansi_rows(rows, InternetRowPieces(settings), r, 15, columns);
    const std::string V = "\xBA";
    // Without its colours the row must still be one complete line, which shows that the address
    // did not continue and that the size below is that of a single row. A node column of 16 leaves
    // one blank after the number.
    EXPECT_EQ(visible(rows), " " + V + " " + std::string(18, 'N') + " " + V + " " + address + " " +
                                 V + "1:2/3.4.5.6.7.8" + std::string(columns.node - 15, ' ') + V +
                                 "\r\n");
    // `room` has to cover the row with all its colour sequences, so a new sequence in the row or a
    // longer colour string must be reflected in it.
    EXPECT_LE(rows.size(), InternetRowPieces(settings).room);
  }
}

class InternetScreenTest : public ScreenFixture {};

TEST_F(InternetScreenTest, EveryBoxStyle) {
  // One string per style, indexed by the loop below: 0 to 3 are the corners (top left, top right,
  // bottom left, bottom right), 4 the vertical and 5 the horizontal line, 6 to 10 the joints at
  // the bottom, top, right, left and in the middle. Style 0 uses the characters of the plain file.
  const std::vector<std::string> kStyles = {
      "++++|-+++++",
      "\xDA\xBF\xC0\xD9\xB3\xC4\xC1\xC2\xB4\xC3\xC5",
      "\xC9\xBB\xC8\xBC\xBA\xCD\xCA\xCB\xB9\xCC\xCE",
      "\xD5\xB8\xD4\xBE\xB3\xCD\xCF\xD1\xB5\xC6\xD8",
      "\xD6\xB7\xD3\xBD\xBA\xC4\xD0\xD2\xB6\xC7\xD7",
  };
  // The longest address needs more than the widest address column: the name column is at its
  // narrowest and the address continues, broken after a dot.
  const std::vector<std::string> kPlain = {
      " +--------------------+---------------------------------------+---------------+",
      " |                    |          Telnet Address:Port          |               |",
      " |  BBS System Name   |          (port 23 not shown)          |  Node Number  |",
      " |                    |         or #Telephone Number          |               |",
      " +--------------------+---------------------------------------+---------------+",
      " | The Quantum Wormho | bbs.erb.pw                            |  1337:1/101   |",
      " | TechNoir           | technoir.panthermodern.net:723        |  1337:1/105   |",
      " | Host Nordnetz      | #49-40-38667137                       |  2:240/0      |",
      " | Long Host          | a-very-long-host-name-lab.            |  1:1/1        |",
      " |                    | and-another-long-label.example.       |               |",
      " |                    | org:2323                              |               |",
      " +--------------------+---------------------------------------+---------------+",
  };
  for (int style = 0; style <= 4; ++style) {
    settings = init_settings();
    settings.layout = Layout::kInternet;
    settings.box_type = static_cast<float>(style);
    records = {
        internet_board("The Quantum Wormhole", "1337:1/101", AddressKind::kTelnet, "bbs.erb.pw"),
        internet_board("TechNoir", "1337:1/105", AddressKind::kTelnet, "technoir.panthermodern.net",
                       723),
        internet_board("Host Nordnetz", "2:240/0", AddressKind::kTelephone, "49-40-38667137"),
        internet_board("Long Host", "1:1/1", AddressKind::kTelnet,
                       "a-very-long-host-name-lab.and-another-long-label.example.org", 2323),
    };
    write_screen();
    // Ten header lines, twelve box lines, a blank line, the credit line and the empty text after
    // the last CR LF make 25. The box has twelve lines because the last of the four boards takes
    // three rows.
    ASSERT_EQ(plain_lines.size(), 25u) << style;
    ASSERT_EQ(ansi_lines.size(), plain_lines.size()) << style;
    const std::vector<std::string> box(plain_lines.begin() + 10, plain_lines.begin() + 22);
    // The plain box is the same for each style; `box_type` changes only the ANSI file.
    EXPECT_EQ(box, kPlain) << style;
    // The ANSI box is the plain one drawn with the style's characters, line for line.
    const std::string& st = kStyles[static_cast<std::size_t>(style)];
    for (std::size_t i = 10; i < 22; ++i) {
      std::string expected = plain_lines[i];
      // These are line numbers within the whole file: 10 is the top rule, 14 the rule under the
      // headings, 21 the bottom rule.
      const bool top = i == 10, separator = i == 14, bottom = i == 21;
      for (char& c : expected) {
        if (c == '|') c = st[4];
        // A "-" is replaced only on the rules, since the hyphens of host names and telephone
        // numbers must stay as they are.
        if (c == '-' && (top || separator || bottom)) c = st[5];
        if (c == '+') {
          // The loop runs over references into `expected`, so comparing addresses tells where a
          // "+" stands. The left edge is character 1 because each line begins with a blank.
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
  EXPECT_EQ(ansi_lines[12], kBorderC + " " + "\xBA" + kHeaderC + "  BBS System Name   " + kBorderC +
                                "\xBA" + kHeaderC + "          (port 23 not shown)          " +
                                kBorderC + "\xBA" + kHeaderC + "  Node Number  " + kBorderC +
                                "\xBA");
  // The expected border is "\xBA" because the files are those of the loop's last pass, style 4. A
  // heading cell without text gets no header colour: the blank name and node cells stay in the
  // border colour, and only the address cell switches.
  EXPECT_EQ(ansi_lines[11], kBorderC + " " + "\xBA" + std::string(20, ' ') + "\xBA" + kHeaderC +
                                "          Telnet Address:Port          " + kBorderC + "\xBA" +
                                std::string(15, ' ') + "\xBA");
}

}  // namespace
}  // namespace vale
