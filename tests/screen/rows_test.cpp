/*
 * Checks the rows of the box, one for each board, as plain text and as ANSI with colour sequences,
 * and the gauge drawn while they are written. The RowsTest cases go through write_screen of the
 * fixture, which turns records into both files and works out the node width. The other row tests
 * build a single row in a string through plain_row_of and ansi_row_of, so they pass the node width
 * themselves and the colours stand in the row just as the settings hold them. The gauge test calls
 * write_rows directly, with boards in a work file and a console that records what it is asked to
 * draw.
 */
#include "screen/rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "screen/layout.hpp"
#include "screen/screen_fixture.hpp"
#include "support/recording_console.hpp"

namespace vale {
namespace {

using namespace vale::testing;

const std::string kV = "\xBA";  // ║, the vertical of box style 2
// The mark of an offered protocol in the ANSI file, where the plain file has "o"; one CP437 byte,
// so it takes one column.
const std::string kCheck = "\xFB";

// The node numbers are 8 and 9 characters long, so the width of 9 comes from the second board and
// the first is padded to it.
std::vector<NodeRecord> example_records() {
  return {board("Example BBS", "503-555-1212", "1:105/42", "9600", true, false, true, false),
          board("Second Board", "503-555-0000", "1:105/100", "2400", false, false, false, false)};
}

// One row of each file as write_rows builds it.
std::string plain_row_of(const NodeRecord& record, int node_width) {
  // The append functions add to what the string holds, so it starts empty to get one row alone.
  std::string row;
  append_plain_row(row, record, node_width);
  return row;
}
std::string ansi_row_of(const Settings& settings, const NodeRecord& record, int node_width) {
  std::string row;
  // The pieces are made anew from the settings for each row, so a test may change a colour between
  // two calls.
  append_ansi_row(row, AnsiRowPieces(settings), record, node_width);
  return row;
}

class RowsTest : public ScreenFixture {};

TEST_F(RowsTest, ExampleRowsPlain) {
  records = example_records();
  write_screen();
  // The length of "1:105/100", the longer of the two node numbers.
  EXPECT_EQ(node_width, 9);
  ASSERT_GE(plain_lines.size(), 17u);
  EXPECT_EQ(plain_lines[15],
            " | Example BBS                     |503-555-1212|   1:105/42    |9600 |o|-|o|-|");
  EXPECT_EQ(plain_lines[16],
            " | Second Board                    |503-555-0000|   1:105/100   |2400 |-|-|-|-|");
  // The bottom line follows the last row.
  EXPECT_EQ(plain_lines[17],
            " +---------------------------------+------------+---------------+-----+-+-+-+-+");
}

// In the telephone and node columns the colour changes with the kind of character, so
// "503-555-1212" takes five sequences. The blanks before the node number already have the digit
// colour. The name is padded to 32 characters, which with the blank before it makes the column of
// 33: 11 + 21 here, 12 + 20 in the second row.
TEST_F(RowsTest, ExampleRowAnsiPieceByPiece) {
  records = example_records();
  write_screen();
  const std::string expected =
      kBorderC + " " + kV + " " + kNameC + "Example BBS" + blanks(21) + kBorderC + kV + kNumDigitC +
      "503" + kNumDashC + "-" + kNumDigitC + "555" + kNumDashC + "-" + kNumDigitC + "1212" +
      kBorderC + kV + kNodeDigitC + "   1" + kNodeDashC + ":" + kNodeDigitC + "105" + kNodeDashC +
      "/" + kNodeDigitC + "42    " + kBorderC + kV + kBaudC + "9600 " + kBorderC + kV + kYesC +
      kCheck + kBorderC + kV + kNoC + "-" + kBorderC + kV + kYesC + kCheck + kBorderC + kV + kNoC +
      "-" + kBorderC + kV + "\r\n";
  // The search looks for the start of the row in the raw file, so the comparison covers the line
  // end too; ansi_lines holds the lines without it.
  std::size_t at = ansi.find(kBorderC + " " + kV + " " + kNameC + "Example BBS");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(ansi.substr(at, expected.size()), expected);
  EXPECT_EQ(ansi_lines[15] + "\r\n", expected);
  EXPECT_EQ(ansi_lines[16], kBorderC + " " + kV + " " + kNameC + "Second Board" + blanks(20) +
                                kBorderC + kV + kNumDigitC + "503" + kNumDashC + "-" + kNumDigitC +
                                "555" + kNumDashC + "-" + kNumDigitC + "0000" + kBorderC + kV +
                                kNodeDigitC + "   1" + kNodeDashC + ":" + kNodeDigitC + "105" +
                                kNodeDashC + "/" + kNodeDigitC + "100   " + kBorderC + kV + kBaudC +
                                "2400 " + kBorderC + kV + rep(kNoC + "-" + kBorderC + kV, 4));
}

// The number is cut or padded to the node width, and that block is centred in the 15 columns with
// the odd blank on the right. Width 8 leaves 7 blanks, 3 before and 4 after; "2:201/1234" at width
// 6 becomes "2:201/" with 4 before and 5 after. One width for the whole list keeps the numbers
// aligned on the left.
TEST(NodeColumnTest, BlockOfNodeWidthCentredInFifteen) {
  struct Case {
    const char* name;
    const char* node_number;
    // Taken as 0 if negative and as 15 if larger, so a width out of range cannot change the length
    // of the row.
    int node_width;
    const char* column;
  };
  const Case kCases[] = {
      {"WidthNine", "1:105/42", 9, "   1:105/42    "},
      {"WidthNineFull", "1:105/100", 9, "   1:105/100   "},
      {"WidthEight", "1:105/42", 8, "   1:105/42    "},
      {"LeadingBlankDropped", " 1:105/42      ", 9, "   1:105/42    "},
      {"WidthZero", "", 0, "               "},
      {"WidthOne", "5", 1, "       5       "},
      {"WidthFifteen", "32767:32767/327", 15, "32767:32767/327"},
      {"WidthFourteen", "2:2011/1234.56", 14, "2:2011/1234.56 "},
      {"LongerThanWidthIsCut", "2:201/1234", 6, "    2:201/     "},
      {"WidthAboveFifteenIsFifteen", "1:1/1", 40, "1:1/1          "},
      {"NegativeWidthIsZero", "1:1/1", -3, "               "},
  };
  // The column stands behind " | ", the name, a border, the telephone number and a border.
  const std::size_t kNodeColumnAt = 3 + kNameWidth + 1 + kPhoneWidth + 1;
  for (const Case& c : kCases) {
    const NodeRecord r = board("B", "1", c.node_number, "300", false, false, false, false);
    const std::string row = plain_row_of(r, c.node_width);
    EXPECT_EQ(row.size(), kBoxLineLength) << c.name;
    EXPECT_EQ(row.substr(kNodeColumnAt, kNodeColumnWidth), c.column) << c.name;
    // The border, the five characters of the speed and the next border: they show that the node
    // column did not push what follows it.
    EXPECT_EQ(row.substr(kNodeColumnAt + kNodeColumnWidth, 7), "|300  |") << c.name;
  }
}

// Only -1 means that a protocol is not offered; 0 and other negative values count as offered. Each
// case gives the four fields different values or a different place, so two swapped columns would
// show.
TEST(MarksTest, ColumnsInTheOrderHstV32MnpV42) {
  struct Case {
    const char* name;
    std::int16_t hst, v32, mnp, v42;
    const char* plain_marks;
  };
  const Case kCases[] = {
      {"HstOnly", 1, -1, -1, -1, "o|-|-|-|"},
      {"V32Only", -1, 1, -1, -1, "-|o|-|-|"},
      {"MnpOnly", -1, -1, 1, -1, "-|-|o|-|"},
      {"V42Only", -1, -1, -1, 1, "-|-|-|o|"},
      {"ZeroIsOffered", 0, -1, 0, -1, "o|-|o|-|"},
      {"AnyValueButMinusOne", 2, -2, 32767, -32768, "o|o|o|o|"},
  };
  Settings settings = init_settings();
  settings.box_type = 1;
  // ansi_row_of uses the colours as they stand, so the background is added here by hand, to the
  // three colours that the end of the row needs.
  for (std::string* colour : {&settings.border_color, &settings.yes_color, &settings.no_color}) {
    *colour += settings.background_color;
  }
  for (const Case& c : kCases) {
    // board() is given plain yes or no marks, so the raw values of the case are put into the
    // record afterwards.
    NodeRecord r = board("B", "1", "1:1/1", "300", false, false, false, false);
    r.hst = c.hst;
    r.v32 = c.v32;
    r.mnp = c.mnp;
    r.v42 = c.v42;
    std::string plain = plain_row_of(r, 5);
    // Four marks, each with its border, are the last 8 characters of the row.
    EXPECT_EQ(plain.substr(plain.size() - 8), c.plain_marks) << c.name;
    std::string expected_ansi;
    // Builds the ANSI end of the row from the plain marks. Each mark and each border has its own
    // sequence, even where the same mark comes twice in a row.
    for (char mark : std::string(c.plain_marks)) {
      if (mark == 'o') expected_ansi += "\x1b[1;33;40m\xFB";
      if (mark == '-') expected_ansi += "\x1b[0;31;40m-";
      if (mark == '|') expected_ansi += "\x1b[1;37;40m\xB3";  // │ of style 1
    }
    std::string ansi = ansi_row_of(settings, r, 5);
    // The sizes are unsigned: if the row were shorter, the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(ansi.size(), expected_ansi.size()) << c.name;
    EXPECT_EQ(ansi.substr(ansi.size() - expected_ansi.size()), expected_ansi) << c.name;
  }
}

// A sequence is written at the start of a column and then only where the class changes, so "::::"
// has one sequence, not four. Brackets and "-" are the dash class of a telephone number; ":", "/"
// and "." that of a node number. Letters and blanks count as digits.
TEST(ClassColouringTest, ColourBeforeEachChangeOfClass) {
  Settings s = init_settings();
  const std::string num_digit = "<#>", num_dash = "<->", node_digit = "<n>", node_dash = "<.>";
  s.num_digit_color = num_digit;
  s.num_dash_color = num_dash;
  s.node_digit_color = node_digit;
  s.node_dash_color = node_dash;
  s.border_color = "|B|";
  // With no colour for the name and the speed, the only tokens in the row are those of the borders
  // and of the two columns under test.
  s.name_color = "";
  s.baud_color = "";
  struct Case {
    const char* name;
    std::string phone;
    std::string node_number;
    int node_width;
    std::string phone_field;  // between the name's border and the next border
    std::string node_field;
  };
  // "(503)555-121" starts in the dash class and changes at "5", ")", "5", "-" and "1", which makes
  // six tokens. Empty fields still get the digit colour before their blanks, and "-Unpublished"
  // has no digit token before its dash.
  const Case kCases[] = {
      {"Brackets", "(503)555-121", "1:105/42", 8, "<->(<#>503<->)<#>555<->-<#>121",
       "<n>   1<.>:<n>105<.>/<n>42    "},
      {"TrailingBlanksAreDigits", "503-555-12", "1:1/1.5", 7, "<#>503<->-<#>555<->-<#>12  ",
       "<n>    1<.>:<n>1<.>/<n>1<.>.<n>5    "},
      {"DashFirst", "-Unpublished", "2:201/0", 7, "<->-<#>Unpublished",
       "<n>    2<.>:<n>201<.>/<n>0    "},
      {"AllDashes", "------------", "::::", 4, "<->------------", "<n>     <.>::::<n>      "},
      {"EmptyFields", "", "", 0, "<#>            ", "<n>               "},
  };
  for (const Case& c : kCases) {
    NodeRecord r = board("N", c.phone, c.node_number, "", false, false, false, false);
    std::string row = ansi_row_of(s, r, c.node_width);
    const std::string v = "\xBA";
    // Ends with the border behind the node column; the speed and the marks after it are not
    // compared.
    std::string expected = "|B| " + v + " N" + blanks(31) + "|B|" + v + c.phone_field + "|B|" + v +
                           c.node_field + "|B|" + v;
    EXPECT_EQ(row.substr(0, expected.size()), expected) << c.name;
  }
}

// Colour sequences of any length give the same row: those that fit the pieces' blocks and those
// that do not. Each colour is a token of its own, so the row with long tokens must be the row with
// short ones, each token put back at its length.
TEST(ClassColouringTest, ColoursOfEveryLengthGiveTheSameRow) {
  // A different letter for each colour, upper and lower case counted apart, so a token put in the
  // wrong place cannot pass for another. The angle brackets keep the letters of the board's name
  // from being taken for a token.
  const std::vector<std::pair<std::string Settings::*, char>> kColours = {
      {&Settings::border_color, 'B'},     {&Settings::name_color, 'N'},
      {&Settings::num_digit_color, 'D'},  {&Settings::num_dash_color, 'd'},
      {&Settings::node_digit_color, 'O'}, {&Settings::node_dash_color, 'o'},
      {&Settings::baud_color, 'S'},       {&Settings::yes_color, 'Y'},
      {&Settings::no_color, 'X'}};
  auto coloured = [&](std::size_t length) {
    Settings s = init_settings();
    for (const auto& [colour, letter] : kColours) {
      s.*colour = "<" + std::string(length, letter) + ">";
    }
    return s;
  };
  const NodeRecord r =
      board("Example BBS", "(503)555-121", "1:105/42", "9600", true, false, true, false);
  const std::string short_row = ansi_row_of(coloured(1), r, 8);
  // The brackets add two characters, so the tokens are 4 to 62 long, with several close together
  // at 16 and 17 and from 31 to 35.
  for (std::size_t length : {2u, 10u, 14u, 15u, 29u, 30u, 31u, 32u, 33u, 60u}) {
    std::string expected = short_row;
    for (const auto& [colour, letter] : kColours) {
      const std::string from = "<" + std::string(1, letter) + ">";
      const std::string to = "<" + std::string(length, letter) + ">";
      // The search goes on behind the token just put in, so the replacement itself is not searched
      // again.
      for (std::size_t at = expected.find(from); at != std::string::npos;
           at = expected.find(from, at + to.size())) {
        expected.replace(at, from.size(), to);
      }
    }
    EXPECT_EQ(ansi_row_of(coloured(length), r, 8), expected) << length;
  }
}

// Each gauge is drawn over the one before it, so of three only the last, with all 50 bars, is left
// on the console.
TEST_F(RowsTest, GaugeBeforeEachRowAfterALineEnd) {
  records = example_records();
  records.push_back(board("Third", "1-1", "1:1/1", "300", true, true, true, true));
  write_screen();
  std::vector<std::string> rows = rows_of(console_out.str());
  // "Formatting..." keeps its row; the gauge of the last row is what remains below it.
  std::string gauge = "Writing Output Files        \u2560";
  // The console gets its line characters as Unicode, unlike the output files, which hold CP437
  // bytes.
  for (int i = 0; i < 50; ++i) gauge += "\u2550";
  gauge += "\u2563";
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], "Formatting...");
  EXPECT_EQ(rows[2], gauge);
}

// The gauge before a row counts that row as done: bars = row * 50 / rows, rounded down. Four rows
// give 12, 25, 37 and 50. The files are not committed, as only the console is looked at.
TEST(RowsGaugeTest, OneGaugePerRowCountingUp) {
  ScratchDir dir;
  FileSystem files(dir.path(), dir.path());
  OutputSet outputs(files);
  Settings settings = init_settings();
  complete_colours(settings);
  ScreenPair screen(settings, outputs.add("GOODBYE.ASC"), outputs.add("GOODBYE.ANS"));
  WorkFile work(files, kWorkFileName);
  for (int i = 0; i < 4; ++i) work.append(board("B", "1", "1:1/1", "300", 0, 0, 0, 0));
  RecordingConsole console;
  write_rows(console, work, 5, screen);
  EXPECT_EQ(console.events, (std::vector<std::string>{
                                "\n", "[Writing Output Files 12]", "[Writing Output Files 25]",
                                "[Writing Output Files 37]", "[Writing Output Files 50]"}));

  // More rows than bar steps: each bar is drawn once, in order.
  WorkFile many(files, "VALEWORK.002");
  // With 200 rows a bar stands for four of them: rows 1 to 3 give 0, row 4 gives 1 and row 200
  // gives 50. A gauge with the same number of bars as the last is not drawn again, which leaves
  // 51.
  for (int i = 0; i < 200; ++i) many.append(board("B", "1", "1:1/1", "300", 0, 0, 0, 0));
  console.events.clear();
  write_rows(console, many, 5, screen);
  std::vector<std::string> expected = {"\n"};
  for (int bar = 0; bar <= 50; ++bar) {
    expected.push_back("[Writing Output Files " + std::to_string(bar) + "]");
  }
  EXPECT_EQ(console.events, expected);

  // No rows means no gauge, and so no division by the number of rows; the line end still comes.
  WorkFile empty(files, "VALEWORK.003");
  console.events.clear();
  write_rows(console, empty, 0, screen);
  EXPECT_EQ(console.events, std::vector<std::string>{"\n"});
}

// The line below the headings is followed at once by the bottom line. In the plain file the two
// look the same, so only the ANSI lines, whose corners and crossings differ, show that both are
// there and in the right order.
TEST_F(RowsTest, NoRecordsNoRows) {
  write_screen();
  EXPECT_EQ(node_width, 0);
  ASSERT_EQ(plain_lines.size(), 19u);
  EXPECT_EQ(plain_lines[14],
            " +---------------------------------+------------+---------------+-----+-+-+-+-+");
  EXPECT_EQ(plain_lines[15],
            " +---------------------------------+------------+---------------+-----+-+-+-+-+");
  const std::string h = "\xCD";
  // The whole line is of one colour, so there is a single sequence at its start. The runs of 33,
  // 12, 15, 5 and four times 1 are the widths of the columns.
  EXPECT_EQ(ansi_lines[14], kBorderC + " \xCC" + rep(h, 33) + "\xCE" + rep(h, 12) + "\xCE" +
                                rep(h, 15) + "\xCE" + rep(h, 5) + "\xCE" + rep(h + "\xCE", 3) + h +
                                "\xB9");
  EXPECT_EQ(ansi_lines[15], kBorderC + " \xC8" + rep(h, 33) + "\xCA" + rep(h, 12) + "\xCA" +
                                rep(h, 15) + "\xCA" + rep(h, 5) + "\xCA" + rep(h + "\xCA", 3) + h +
                                "\xBC");
}

}  // namespace
}  // namespace vale

namespace vale {
namespace {

// The widest ANSI row there is: a class change at every character of the telephone and node
// columns, every protocol offered, and every colour as long as a colour gets. Under ASan a row
// written past its room fails here.
TEST(WidestRowTest, EveryColourSequenceFitsTheRoomOfTheRow) {
  // From the own-format line B,1-1-1-1-1-1-,1:1/1:1/1:1/1:1,300,HST with every mark offered.
  NodeRecord r = board("B", "1-1-1-1-1-1-", "1:1/1:1/1:1/1:1", "300", true, true, true, true);
  // Two sequences of 10 characters and one of a single character, so the room is tried both with
  // long colours and with almost none.
  for (const std::string& colour :
       {std::string("\x1b[1;37;40m"), std::string("\x1b[0;31;47m"), std::string("c")}) {
    Settings s = init_settings();
    for (std::string* c :
         {&s.border_color, &s.name_color, &s.num_dash_color, &s.num_digit_color, &s.node_dash_color,
          &s.node_digit_color, &s.baud_color, &s.yes_color, &s.no_color}) {
      *c = colour;
    }
    const std::string v = "\xBA";
    std::string expected = colour + " " + v + " " + colour + "B" + std::string(31, ' ');
    expected += colour + v;
    // Digits and dashes take turns through the whole number, so each of the 12 characters needs
    // its own colour; the 15 of the node number do the same.
    for (char ch : std::string("1-1-1-1-1-1-")) expected += colour + ch;
    expected += colour + v;
    for (char ch : std::string("1:1/1:1/1:1/1:1")) expected += colour + ch;
    expected += colour + v + colour + "300  " + colour + v;
    for (int mark = 0; mark < 4; ++mark) expected += colour + "\xFB" + colour + v;
    const std::string row = ansi_row_of(s, r, 15);
    EXPECT_EQ(row, expected);
    // 79 visible characters and 42 sequences: 12 for the telephone number, 15 for the node number,
    // 4 for the marks, 9 for the borders and one each for name and speed. With colours of 10
    // characters that is 79 + 420 = 499 bytes, without a line end.
    EXPECT_EQ(row.size(), 79 + 42 * colour.size());
  }
}

}  // namespace
}  // namespace vale
