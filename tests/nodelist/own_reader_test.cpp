/*
 * Runs nodelists in the program's own format through the compilation and checks the records,
 * faults and progress gauge that come out. A test writes a list into a scratch directory, adds a
 * settings entry for it, compiles, and reads the work file back as one-line summaries. A line
 * holds name, telephone, node number and speed, cut at commas, and after a fourth comma the flags;
 * a summary puts the node number first. Entries and records pile up within one fixture, so the
 * tables of cases build a new NodelistRun for each case.
 */
#include "nodelist/own_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.hpp"
#include "nodelist/nodelist_fixture.hpp"
#include "support/line_ends.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

class OwnReaderTest : public testing::NodelistFixture {
 protected:
  // Each call adds another settings entry, so a second call in one test would read the list once
  // per entry. Filters must be set before the call, as it compiles at once.
  Records compile_own(const std::string& nodelist) {
    dir.write("OWN.LST", nodelist);
    add_own("OWN.LST");
    compile();
    return records();
  }
};

TEST_F(OwnReaderTest, LinesAndFields) {
  struct Case {
    const char* name;
    std::string nodelist;
    Records expected;
  };
  // Flags are found without regard to case and also inside longer words: V32B,v42bis,xhst gives
  // -HV4. Three commas are the least a line needs, so ",,," is a valid board with empty fields.
  // Blanks at the end of a field do not show in a summary: the CR in "1:1/1\r" becomes a blank and
  // is then gone from the expected text.
  const Case kCases[] = {
      {"FieldsCutByCommas",
       "Board One,555-1234,1:106/5,9600,HST V32 MNP V42\r\n",
       {"1:106/5|Board One|555-1234|9600|MHV4"}},
      {"ExactlyThreeCommasSpeedRunsToTheEnd", "A,B,C,14400bps\r\n", {"C|A|B|14400|----"}},
      {"FlagsMayHoldCommas", "A,B,C,2400,V32B,v42bis,xhst\r\n", {"C|A|B|2400|-HV4"}},
      {"EmptyFlagsAfterAComma", "A,B,C,2400,\r\n", {"C|A|B|2400|----"}},
      {"EmptyFields", ",,,\r\n", {"||||----"}},
      {"UnderscoresBecomeBlanksExceptInFlags",
       "The_Board,555_1234,1:1_1,96_00,_HST_V32\r\n",
       {"1:1 1|The Board|555 1234|96 00|-HV-"}},
      {"ControlCharactersBecomeBlanks",
       "Esc\x1b[5m,555\t1234,1:1/1\r,96\a00,HST\r\n",
       {"1:1/1|Esc [5m|555 1234|96 00|-H--"}},
      {"LongFieldsKeepTheirFirstCharacters",
       std::string(40, 'N') + ",49-89-555-1234,12345:12345/12345,115200\r\n",
       {"12345:12345/123|" + std::string(32, 'N') + "|49-89-555-12|11520|----"}},
      {"SameBoardTwiceGivesTwoRecords", "A,B,C,D\r\nA,B,C,D\r\n", {"C|A|B|D|----", "C|A|B|D|----"}},
      {"LastLineWithoutLineEnd", "A,B,C,D\r\nE,F,G,H", {"C|A|B|D|----", "G|E|F|H|----"}},
      {"LoneCrIsAnOrdinaryByte", "A\rB,C\rD,E,F\r\n", {"E|A B|C D|F|----"}},
      {"LfLineEnds", "A,B,C,D\nE,F,G,H\n", {"C|A|B|D|----", "G|E|F|H|----"}},
      {"MixedLineEnds",
       "A,B,C,D\nE,F,G,H\r\nI,J,K,L",
       {"C|A|B|D|----", "G|E|F|H|----", "K|I|J|L|----"}},
      {"CrBeforeLfIsNoPartOfTheFlags", "A,B,C,D,V32\r\n", {"C|A|B|D|--V-"}},
      {"HostNamesInFlagsCountForNothing",
       "A,B,C,D,INA:hst.example,ITN:mnp.example:2323,IBN:v32.v42\r\n",
       {"C|A|B|D|----"}},
      {"FlagNamesBesideHostNamesCount", "A,B,C,D,INA:x.example,V32B,v42b\r\n", {"C|A|B|D|--V4"}},
      {"EmptyFileHasNoLines", "", {}},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    run.dir.write("OWN.LST", c.nodelist);
    run.add_own("OWN.LST");
    run.compile();
    EXPECT_EQ(run.records(), c.expected) << c.name;
  }
}

// The raw bytes are compared because the summaries drop trailing blanks.
TEST_F(OwnReaderTest, BlanksNextToCommasStayInTheFields) {
  compile_own(" Board , 555-1234 ,1:1/1 ,2400 ,HST\r\n");
  const std::string bytes = dir.read(kWorkFileName);
  ASSERT_EQ(bytes.size(), kRecordSize);
  EXPECT_EQ(bytes.substr(0, 32), " Board " + std::string(25, ' '));
  // With its own two blanks the text has 10 characters, so the 12-byte field adds two more.
  EXPECT_EQ(bytes.substr(32, 12), " 555-1234   ");
  EXPECT_EQ(bytes.substr(44, 15), "1:1/1          ");
  EXPECT_EQ(bytes.substr(59, 5), "2400 ");
}

// The line gives several filters something to act on: node 0, MO, HST and V32. It is kept all the
// same, and MNP stays "-" although HST and V32 are offered.
TEST_F(OwnReaderTest, FtscFiltersDoNotActOnTheOwnFormat) {
  set_flags("NOHOST NOHUB NOPVT NOMO HSTMEANSMNP V32MEANSMNP");
  EXPECT_EQ(compile_own("Hub,555,1:1/0,9600,HST V32 MO\r\n"), Records{"1:1/0|Hub|555|9600|-HV-"});
}

TEST_F(OwnReaderTest, BadLinesAreReportedWhole) {
  struct Case {
    const char* name;
    std::string bad_line;
  };
  // Each of these has fewer than three commas. An empty line is not skipped, and a byte 26 on a
  // line of its own is not taken as the end of the list.
  const Case kCases[] = {
      {"TwoCommas", "A,B,C"},
      {"NoComma", "Just a name"},
      {"EmptyLine", ""},
      {"EndOfFileByte", "\x1a"},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    run.dir.write("OWN.LST", "Good,555,1:1/1,2400\r\n" + c.bad_line + "\r\nNever,5,6,7\r\n");
    run.add_own("OWN.LST");
    try {
      run.compile();
      ADD_FAILURE() << c.name << ": no report";
    } catch (const ControlFault& fault) {
      EXPECT_EQ(fault.code, ControlFaultCode::kBadOwnLine) << c.name;
      EXPECT_EQ(fault.text, c.bad_line) << c.name;
    }
    // The file is read without a flush, so the good record must have reached the disk by the time
    // the fault leaves compile. The line behind the bad one adds nothing.
    EXPECT_EQ(testing::summaries_of(run.dir.read(kWorkFileName)),
              Records{"1:1/1|Good|555|2400|----"})
        << c.name;
  }
}

// Three boards of `length` bytes in all in front move every line end behind them, byte by byte,
// across the end of the reader's first block; LF, CR LF or both, the records stay. One run reads
// every version in turn, each adding its records to the work file.
TEST_F(OwnReaderTest, LineEndsAroundTheBlockEndGiveTheSameRecords) {
  const std::string boards =
      "Board_One,555-0001,1:1/1,9600,V32B\r\nBoard_Two,555-0002,1:1/2,2400\r\n"
      ",,,\r\nLast,555-0004,1:1/4,14400,HST,V42B";
  const std::string long_name = "1:1/0|" + std::string(32, 'N') + "|555-0000|300|----";
  const Records expected = {long_name,
                            long_name,
                            long_name,
                            "1:1/1|Board One|555-0001|9600|--V-",
                            "1:1/2|Board Two|555-0002|2400|----",
                            "||||----",
                            "1:1/4|Last|555-0004|14400|-H-4"};
  // Lines stay below the longest line the reader takes: two of 30,000 bytes and the rest.
  const std::string fields = ",555-0000,1:1/0,300\r\n";
  // The name takes what the 21 bytes of `fields` leave of 30,000, which is 29,979 characters; the
  // record keeps 32 of them.
  const std::string long_board = std::string(30000 - fields.size(), 'N') + fields;
  // The entry is added once, outside the loops; each compile then appends seven records to the
  // same work file.
  add_own("OWN.LST");
  // The first length puts the end of `boards` 4 bytes before the block end, the last one puts the
  // third line's CR LF just behind it. With CR LF and a length of kNodelistBlockSize + 1, the CR
  // is the last byte of the first block and the LF the first byte of the next.
  for (std::size_t length = kNodelistBlockSize - boards.size() - 4;
       length <= kNodelistBlockSize + 2; ++length) {
    for (testing::LineEnds style : testing::kEveryLineEnds) {
      // The subtraction is unsigned, so `length` must stay above 60,021 or the count wraps to a
      // huge number. A smaller block size needs shorter long lines.
      const std::string third = std::string(length - 60000 - fields.size(), 'N') + fields;
      dir.write("OWN.LST",
                testing::with_line_ends(long_board + long_board + third + boards, style));
      compile();
      // last_records gives an empty list when the total is no multiple of seven, so an extra or
      // lost record is noticed even if the last seven look right.
      EXPECT_EQ(last_records(expected.size()), expected)
          << length << " " << testing::name_of(style);
    }
  }
}

TEST_F(OwnReaderTest, GaugeAfterEveryLine) {
  compile_own("A,B,C,D\r\nA,B,C,D\r\nA,B,C,D\r\n");  // 9 bytes a line, 27 in all
  // The full bar is 50 characters, and a part of it is rounded down: 9 * 50 / 27 gives 16 and 18 *
  // 50 / 27 gives 33. The "\n" comes once, before the file's first gauge.
  EXPECT_EQ(console.events, (Records{"\n", "[Compiling OWN.LST 16]", "[Compiling OWN.LST 33]",
                                     "[Compiling OWN.LST 50]"}));
}

TEST_F(OwnReaderTest, GaugeCountsEachLineWithItsOwnLineEnd) {
  compile_own("A,B,C,D\nA,B,C,D\r\nA,B,C,D");  // 8, 9 and 7 bytes, 24 in all
  // 8 * 50 / 24 gives 16 and 17 * 50 / 24 gives 35. Were the LF line counted as 9 bytes, the first
  // step would show 18.
  EXPECT_EQ(console.events, (Records{"\n", "[Compiling OWN.LST 16]", "[Compiling OWN.LST 35]",
                                     "[Compiling OWN.LST 50]"}));
}

// The gauge follows each line once it is read: a bad line is reported below the gauge of the
// lines before it.
TEST_F(OwnReaderTest, ABadLineIsReportedBelowTheGaugeOfTheLinesBeforeIt) {
  dir.write("LIST.TXT", "A,B,C,D\r\nno commas\r\n");  // 9 of 20 bytes give 22 bar characters
  add_own("LIST.TXT");
  try {
    compile();
    ADD_FAILURE() << "the bad line was read";
  } catch (const ControlFault& fault) {
    EXPECT_EQ(fault.code, ControlFaultCode::kBadOwnLine);
    // Lines are counted from 1, and the bad line counts itself.
    EXPECT_EQ(fault.line, 2);
  }
  EXPECT_EQ(console.events, (Records{"\n", "[Compiling LIST.TXT 22]"}));
}

TEST_F(OwnReaderTest, GaugeLabelHasNoDirectoryAndEmptyFileNoGauge) {
  dir.write("LISTS/EMPTY.LST", "");
  dir.write("LISTS/ONE.LST", "A,B,C,D\r\n");
  add_own("EMPTY.LST", "C:\\LISTS\\");
  add_own("ONE.LST", "C:\\LISTS\\");
  compile();
  EXPECT_EQ(records(), Records{"C|A|B|D|----"});
  // The first "\n" belongs to EMPTY.LST, which has no line for a gauge to follow; the second
  // starts ONE.LST, as entries are read in the order they were added.
  EXPECT_EQ(console.events, (Records{"\n", "\n", "[Compiling ONE.LST 50]"}));
}

}  // namespace
}  // namespace vale
