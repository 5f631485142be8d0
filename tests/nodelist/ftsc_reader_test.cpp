/*
 * Checks how an FTSC nodelist becomes work-file records: which lines the chosen nets and option
 * flags let through, how fields are rewritten, and which lines or numbers stop the run. Table
 * tests hand a list text, net selectors and flags to a fresh NodelistRun and compare the records
 * it returns or the error it throws. Tests of line ends, gauge, warnings and entry order use the
 * fixture's own members: files and entries are set up first, then compile() runs, then records or
 * console events are read. Selector parsing and entry grouping are tested on plain values, without
 * a list.
 */
#include "nodelist/ftsc_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "nodelist/nodelist_fixture.hpp"
#include "support/line_ends.hpp"

namespace vale {
namespace {

using Records = std::vector<std::string>;

// Zone 1 with Region 10 and the nets 106 and 250, then zone 2 with its own net 106.
const std::string kNodelist =
    ";A Sample nodelist for testing\r\n"
    "Zone,1,North_America,Anywhere,Zone_Coordinator,1-555-555-0001,9600,CM\r\n"
    "Region,10,Texas,Austin_TX,Region_Coord,1-512-555-0010,9600,HST\r\n"
    ",20,Region_Node,Austin_TX,Sysop,1-512-555-0020,2400\r\n"
    ";S\r\n"
    "Host,106,Houston_Net,Houston_TX,Net_Host,1-713-555-0106,9600,HST,V32B\r\n"
    ",5,Board_Five,Houston_TX,Sysop_Five,1-713-555-0005,2400,MNP\r\n"
    "Hub,10,Hub_Ten,Houston_TX,Hub_Sysop,1-713-555-0010,9600,V32,V42B\r\n"
    "Pvt,12,Private_Board,Houston_TX,Private,-Unpublished-,300,MO\r\n"
    "Down,13,Down_Board,Houston_TX,Down,1-713-555-0013,9600,HST\r\n"
    "Hold,14,Held_Board,Houston_TX,Held,1-713-555-0014,9600\r\n"
    "Host,250,Other_Net,Elsewhere,Other_Host,1-555-555-0250,9600,XA\r\n"
    ",1,Other_Board,Elsewhere,Sysop,1-555-555-0251,14400,HST,MO\r\n"
    "Zone,2,Europe,Somewhere,ZC2,32-3-4480880,9600,CM\r\n"
    ",2,Zone_Two_Node,Sweden,Sysop,46-31-960447,33600,V34\r\n"
    "Host,106,Euro_Net,Somewhere,Host_2_106,49-30-1234567,9600\r\n"
    ",7,Euro_Seven,Berlin,Sysop,49-30-7654321,9600,V32\r\n"
    "\x1a";

// A record reads zone:net/node|name|telephone|speed|columns. The four columns are M, H, V and 4,
// filled when a flag name holds MNP, HST, V32 or V42. Here HST and V32B give -HV-, and
// 1-713-555-0106 loses its first two characters because the telephone keeps its last twelve. A
// Host line counts as node 0 of its net.
const std::string kHost106 = "1:106/0|Houston Net|713-555-0106|9600|-HV-";
const std::string kNode5 = "1:106/5|Board Five|713-555-0005|2400|M---";
const std::string kHub10 = "1:106/10|Hub Ten|713-555-0010|9600|--V4";
// "-Unpublished-" has thirteen characters, so keeping the last twelve drops the leading hyphen.
// The MO flag fills no column but makes this record one that NOMO leaves out.
const std::string kPvt12 = "1:106/12|Private Board|Unpublished-|300|----";
const std::string kHost250 = "1:250/0|Other Net|555-555-0250|9600|----";

// GoogleTest builds a new fixture object for each TEST_F, so entries, flags and console events set
// up in one test do not reach the next.
class FtscReaderTest : public testing::NodelistFixture {};

// The Down and Hold lines of net 106 appear in no expected result, whatever the selection. A node
// line belongs to the latest Zone, Region or Host line above it, which is why net 106 of zone 1
// and net 106 of zone 2 must stay apart.
TEST_F(FtscReaderTest, SelectionAndNodeFilters) {
  struct Case {
    const char* name;
    // An initializer_list does not own its elements. The arrays behind these live as long as
    // kCases because the table is initialized in place; a Case copied out of it must not outlive
    // the table.
    std::initializer_list<const char*> nets_named;
    const char* flags;
    Records expected;
  };
  // Records come in file order, not in the order of the selectors: "250", "106" still gives net
  // 106 first. Two selectors matching the same line give it once. A bare number means zone 1. "10"
  // finds Region 10 but not Hub 10, which is a node number inside net 106. NOHOST drops Zone and
  // Region lines as well as Host lines, since each is node 0.
  const Case kCases[] = {
      {"HostNodeHubAndPvt", {"106"}, "", {kHost106, kNode5, kHub10, kPvt12}},
      {"NoHost", {"106"}, "NOHOST", {kNode5, kHub10, kPvt12}},
      {"NoHub", {"106"}, "NOHUB", {kHost106, kNode5, kPvt12}},
      {"NoPvt", {"106"}, "NOPVT", {kHost106, kNode5, kHub10}},
      {"BareNetAndZoneNetSelectEachLineOnce",
       {"106", "1:106"},
       "",
       {kHost106, kNode5, kHub10, kPvt12}},
      {"ZoneKeepsNetsOfOneNumberApart",
       {"2:106"},
       "",
       {"2:106/0|Euro Net|9-30-1234567|9600|----", "2:106/7|Euro Seven|9-30-7654321|9600|--V-"}},
      {"OneNetNumberInTwoZones",
       {"106", "2:106"},
       "",
       {kHost106, kNode5, kHub10, kPvt12, "2:106/0|Euro Net|9-30-1234567|9600|----",
        "2:106/7|Euro Seven|9-30-7654321|9600|--V-"}},
      {"ZoneLineSelectsItselfAndTheNodesBehindIt",
       {"2:2"},
       "",
       {"2:2/0|Europe|32-3-4480880|9600|----", "2:2/2|Zone Two Node|46-31-960447|33600|----"}},
      {"RegionSelectsItsOwnLine",
       {"10"},
       "",
       {"1:10/0|Texas|512-555-0010|9600|-H--", "1:10/20|Region Node|512-555-0020|2400|----"}},
      {"RegionWithNoHost", {"10"}, "NOHOST", {"1:10/20|Region Node|512-555-0020|2400|----"}},
      {"NetThatNeverOccurs", {"1:999"}, "", {}},
      {"ZoneOfTheSelectorMatters", {"3:106"}, "", {}},
      {"NoMoLeavesOutTheLettersMo", {"106", "250"}, "NOMO", {kHost106, kNode5, kHub10, kHost250}},
      {"WithoutHstMeansMnp",
       {"250"},
       "",
       {kHost250, "1:250/1|Other Board|555-555-0251|14400|-H--"}},
      {"HstMeansMnp",
       {"250"},
       "HSTMEANSMNP",
       {kHost250, "1:250/1|Other Board|555-555-0251|14400|MH--"}},
      {"V32MeansMnp",
       {"106"},
       "V32MEANSMNP",
       {"1:106/0|Houston Net|713-555-0106|9600|MHV-", kNode5,
        "1:106/10|Hub Ten|713-555-0010|9600|M-V4", kPvt12}},
      {"NetsInGroupOrderAreReadInFileOrder",
       {"250", "106"},
       "NOPVT",
       {kHost106, kNode5, kHub10, kHost250, "1:250/1|Other Board|555-555-0251|14400|-H--"}},
  };
  for (const Case& c : kCases) {
    // The temporary NodelistRun is new for each case, so an expectation lists the records of its
    // own case alone.
    EXPECT_EQ(testing::NodelistRun().compile_ftsc(kNodelist, c.nets_named, c.flags), c.expected)
        << c.name;
  }
}

// Internet flags carry host names; only the flag names count for the modem columns and for NOMO.
// Comment lines of `length` bytes in all in front move the first eight lines of the list, byte
// by byte, across the end of the reader's first block; LF, CR LF or both, the records stay. One
// run reads every version in turn, each adding its records to the work file.
TEST_F(FtscReaderTest, LineEndsAroundTheBlockEndGiveTheSameRecords) {
  // Net 250 follows net 106 in the list, so its two records close the expectation. The Pvt record
  // stays in because no NOMO is set.
  const Records expected = {kHost106, kNode5,   kHub10,
                            kPvt12,   kHost250, "1:250/1|Other Board|555-555-0251|14400|-H--"};
  // The entry is added once, before the loops; each pass rewrites the file under the same name and
  // compiles the same entry again.
  add_ftsc("NODES.TXT", {"106", "250"});
  // Lines stay below the longest line the reader takes: two of 30,000 bytes and the rest.
  const std::string long_comment = ";" + std::string(29997, 'c') + "\r\n";
  // The two long comments take 2 * 30,000 = 60,000 bytes, which leaves the third comment to make
  // up the remainder.
  const std::size_t before = 2 * long_comment.size();
  // The shortest length must exceed `before` by at least 3. These are unsigned values, so a
  // smaller block size would wrap the subtraction below to a huge count instead of a negative one.
  for (std::size_t length = kNodelistBlockSize - 400; length <= kNodelistBlockSize + 2; ++length) {
    for (testing::LineEnds style : testing::kEveryLineEnds) {
      // The semicolon and CR LF take 3 bytes, hence the 3 subtracted: with CR LF the three
      // comments together are exactly `length` bytes long.
      const std::string comment = ";" + std::string(length - before - 3, 'c') + "\r\n";
      dir.write("NODES.TXT",
                testing::with_line_ends(long_comment + long_comment + comment + kNodelist, style));
      compile();
      // Records of earlier passes are still in the work file, so only the newest six are compared.
      // If a pass lost one record, the last record of the pass before would slide into the six and
      // show it.
      EXPECT_EQ(last_records(expected.size()), expected)
          << length << " " << testing::name_of(style);
    }
  }
}

TEST_F(FtscReaderTest, FlagTestsLookAtFlagNamesOnly) {
  // Each line sets a trap for a plain substring search: MO sits inside a host name (nodes 1 and 6)
  // or a port text (node 2), and node 4 has hst, mnp, v32 and v42 only behind colons. Nodes 3 and
  // 7 carry MO in the flag name itself.
  const std::string nodelist =
      "Host,106,Net,L,S,1-713-555-0106,9600,CM,INA:mortal.example\r\n"
      ",1,Host_Name_Mo,L,S,1-713-555-0001,9600,CM,INA:bbs.MOrtal.example,IBN\r\n"
      ",2,Port_Mo,L,S,1-713-555-0002,9600,ITN:bbs.example:2MO3\r\n"
      ",3,Mail_Only,L,S,1-713-555-0003,9600,MO,INA:bbs.example\r\n"
      ",4,Modem_Words_In_Host,L,S,-Unpublished-,300,ITN:hst.example:2323,IBN:mnp.v32.v42\r\n"
      ",5,Bis_Flags,L,S,1-713-555-0005,9600,V32B,V42B,INA:x.example\r\n"
      ",6,Lower_Case,L,S,1-713-555-0006,9600,xa,v32b,hst,ina:mo.example\r\n"
      ",7,Mo_Name,L,S,1-713-555-0007,9600,CM,MOB:x\r\n";
  // Node 4 keeps four hyphens although its hosts spell out modem words, while node 6 gets -HV-
  // from names in small letters. The position in this vector equals the node number, which the
  // erasures and the index below rely on.
  const Records all = {
      "1:106/0|Net|713-555-0106|9600|----",
      "1:106/1|Host Name Mo|713-555-0001|9600|----",
      "1:106/2|Port Mo|713-555-0002|9600|----",
      "1:106/3|Mail Only|713-555-0003|9600|----",
      "1:106/4|Modem Words In Host|Unpublished-|300|----",
      "1:106/5|Bis Flags|713-555-0005|9600|--V4",
      "1:106/6|Lower Case|713-555-0006|9600|-HV-",
      "1:106/7|Mo Name|713-555-0007|9600|----",
  };
  EXPECT_EQ(testing::NodelistRun().compile_ftsc(nodelist, {"106"}), all);
  // A flag whose own name holds MO (MOB) counts, as every substring of the names does.
  Records without_mail_only = all;
  // The higher position goes first; erasing position 3 before it would move node 7 to position 6.
  without_mail_only.erase(without_mail_only.begin() + 7);
  without_mail_only.erase(without_mail_only.begin() + 3);
  EXPECT_EQ(testing::NodelistRun().compile_ftsc(nodelist, {"106"}, "NOMO"), without_mail_only);
  // HSTMEANSMNP and V32MEANSMNP fill M only where H or V is earned by a flag name, so node 4 must
  // stay without any column.
  EXPECT_EQ(testing::NodelistRun().compile_ftsc(nodelist, {"106"}, "HSTMEANSMNP V32MEANSMNP")[4],
            all[4]);
}

TEST_F(FtscReaderTest, LinesAndFields) {
  struct Case {
    const char* name;
    // The list is a std::string because several texts are built by joining, and because it is
    // handed to the reader as written, control characters included.
    std::string nodelist;
    std::initializer_list<const char*> nets_named;
    const char* flags;
    Records expected;
  };
  // Numbers take the leading numeric part and round halves to the even neighbour: 4.5 gives 4, 5.5
  // gives 6, and "x" gives 0. The address is cut to fifteen characters, so -32768:-32767/-32768
  // ends after the first hyphen of the node. A line holding the byte 0x1a anywhere is passed over,
  // and reading goes on behind it. A lone CR inside a line is a control character that becomes a
  // blank, not a line end: "96\r00" gives "96 00". Speed keeps five characters, so 115200 gives
  // 11520.
  const Case kCases[] = {
      {"TelephoneKeepsItsLastTwelveCharacters",
       ",1,A,L,S,1-713-555-0106,9600\r\n,2,B,L,S,713-555-0106,9600\r\n"
       ",3,C,L,S,5551234567,9600\r\n,4,D,L,S,,9600\r\n",
       {"1"},
       "",
       {"1:1/1|A|713-555-0106|9600|----", "1:1/2|B|713-555-0106|9600|----",
        "1:1/3|C|5551234567|9600|----", "1:1/4|D||9600|----"}},
      {"SpeedAsLastFieldIsNeverSkippedForMo",
       ",5,Board,Loc,Sysop,555-0005,9600\r\n,6,Board,Loc,Sysop,555-0006,9600,\r\n",
       {"1"},
       "NOMO HSTMEANSMNP",
       {"1:1/5|Board|555-0005|9600|----", "1:1/6|Board|555-0006|9600|----"}},
      {"SpeedKeepsItsFirstFiveCharacters",
       ",5,B,L,S,555,115200,HST\r\n",
       {"1"},
       "",
       {"1:1/5|B|555|11520|-H--"}},
      {"FlagsInSmallLettersAndInsideLongerWords",
       ",5,B,L,S,555,9600,xhst,v32b,mnp5,v42bis\r\n",
       {"1"},
       "",
       {"1:1/5|B|555|9600|MHV4"}},
      {"MoAnywhereInTheFlagNamesButNotInAHostName",
       ",5,B,L,S,555,9600,CM,XA\r\n,6,B,L,S,555,9600,INA:mo.example\r\n"
       ",7,B,L,S,555,9600,CM,XMOX\r\n",
       {"1"},
       "NOMO",
       {"1:1/5|B|555|9600|----", "1:1/6|B|555|9600|----"}},
      {"KeywordsInSmallLetters",
       "host,106,Net,L,S,555,9600\r\nhub,10,Hub,L,S,555,9600\r\npvt,11,Pvt,L,S,555,9600\r\n",
       {"106"},
       "NOHUB",
       {"1:106/0|Net|555|9600|----", "1:106/11|Pvt|555|9600|----"}},
      {"LinesBeforeTheFirstZoneAreZoneOneNetOne",
       ",3,Early_Board,L,S,555-0003,2400\r\nZone,2,Europe,L,S,555,9600\r\n,3,Late,L,S,5,9600\r\n",
       {"1:1"},
       "",
       {"1:1/3|Early Board|555-0003|2400|----"}},
      {"NumbersReadAsTheyStart",
       "Host,106/5,Net,L,S,555,9600\r\n,4.5,A,L,S,555,9600\r\n,5.5,B,L,S,555,9600\r\n"
       ",-3,C,L,S,555,9600\r\n, 7,D,L,S,555,9600\r\n,x,E,L,S,555,9600\r\n"
       ",-32768,F,L,S,555,9600\r\n",
       {"106"},
       "",
       {"1:106/0|Net|555|9600|----", "1:106/4|A|555|9600|----", "1:106/6|B|555|9600|----",
        "1:106/-3|C|555|9600|----", "1:106/7|D|555|9600|----", "1:106/0|E|555|9600|----",
        "1:106/-32768|F|555|9600|----"}},
      {"NodeNumberTextIsCutToFifteen",
       "Zone,-32768,Z,L,S,555,9600\r\nHost,-32767,N,L,S,5,9\r\n,-32768,Far,L,S,5,9\r\n",
       {"-32768:-32768", "-32768:-32767"},
       "",
       {"-32768:-32768/0|Z|555|9600|----", "-32768:-32767/0|N|5|9|----",
        "-32768:-32767/-|Far|5|9|----"}},
      {"UnknownKeywordsAreNeverListed",
       "Host,106,Net,L,S,555,9600\r\nDown,7,D,L,S,555,9600\r\nHold,8,H,L,S,555,9600\r\n"
       "Boss,9,B,L,S,555,9600\r\n,10,After,L,S,555,9600\r\n",
       {"106"},
       "",
       {"1:106/0|Net|555|9600|----", "1:106/10|After|555|9600|----"}},
      {"LinesOutsideTheSelectionAreCheckedOnlyToTheNumber",
       "Host,250,Name_Only\r\n,1,Name_Only\r\nHost,106,Net,L,S,555,9600\r\n",
       {"106"},
       "",
       {"1:106/0|Net|555|9600|----"}},
      {"CommentsAndEndOfFileBytesAnywhere",
       "Host,106,Net,L,S,555,9600\r\n;comment without commas\r\n\x1a\r\n"
       "junk\x1ajunk\r\n,5,Hidden\x1a,L,S,555,9600\r\n;\r\n,6,Seen,L,S,555,9600\r\n\x1a",
       {"106"},
       "",
       {"1:106/0|Net|555|9600|----", "1:106/6|Seen|555|9600|----"}},
      {"UnderscoresAndControlCharactersBecomeBlanks",
       ",5,Esc\x1b[2J_Board\a,L,S,555\t1234_5,96\r00,_HST_V32\r\n",
       {"1"},
       "",
       {"1:1/5|Esc [2J Board|555 1234 5|96 00|-HV-"}},
      {"EmptyFileHasNoLines", "", {"1"}, "", {}},
      {"LastLineWithoutLineEnd",
       "Host,106,Net,L,S,555,9600\r\n,5,Last,L,S,555,2400",
       {"106"},
       "",
       {"1:106/0|Net|555|9600|----", "1:106/5|Last|555|2400|----"}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(testing::NodelistRun().compile_ftsc(c.nodelist, c.nets_named, c.flags), c.expected)
        << c.name;
  }
}

// How far a line is checked depends on the selection. Any line that is not skipped as a comment
// needs a comma after its keyword and after its number; a line in a selected net also needs the
// commas up to the one behind the telephone. Lines that would not be listed, such as Down, are
// held to the same rule.
TEST_F(FtscReaderTest, BadLinesAreReportedWhole) {
  struct Case {
    const char* name;
    std::string nodelist;
    const char* net_text;
    std::string bad_line;
  };
  // Put in front of a case, this line makes net 106 current, so the following line falls inside
  // the selection and gets the full check.
  const std::string host = "Host,106,Net,L,S,555,9600\r\n";
  const Case kCases[] = {
      {"KeywordWithoutComma", "Host\r\n", "106", "Host"},
      {"EmptyLine", host + "\r\n", "106", ""},
      {"NumberWithoutComma", "Host,250\r\n", "106", "Host,250"},
      {"NodeLineWithoutCommaAfterNumber", ",5\r\n", "106", ",5"},
      {"SelectedLineWithoutName", "Host,106,Name_Only\r\n", "106", "Host,106,Name_Only"},
      {"SelectedLineWithoutLocation", host + ",5,Name,Loc\r\n", "106", ",5,Name,Loc"},
      {"SelectedLineWithoutSysop", host + ",5,Name,Loc,Sysop\r\n", "106", ",5,Name,Loc,Sysop"},
      {"SelectedLineWithoutTelephoneComma", host + ",5,Name,Loc,Sysop,555-1234\r\n", "106",
       ",5,Name,Loc,Sysop,555-1234"},
      {"UnknownKeywordInSelectedNet", host + "Down,7,Name\r\n", "106", "Down,7,Name"},
      {"SkippedHubIsStillChecked", host + "Hub,7,Name\r\n", "106", "Hub,7,Name"},
      {"LastLineWithoutLineEnd", host + ",9,Broken", "106", ",9,Broken"},
  };
  for (const Case& c : kCases) {
    // A run that has thrown is not used again; each case starts with its own.
    testing::NodelistRun run;
    try {
      // NOHUB matters to the Hub case alone: it proves that the option drops the record only after
      // the line has been checked.
      run.compile_ftsc(c.nodelist, {c.net_text}, "NOHUB");
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << c.name << ": no report";
    } catch (const ControlFault& fault) {
      EXPECT_EQ(fault.code, ControlFaultCode::kBadFtscLine) << c.name;
      // The report holds the line without its line end, which is why the empty line is reported as
      // empty text.
      EXPECT_EQ(fault.text, c.bad_line) << c.name;
    }
  }
}

// The accepted range is -32768 to 32767, tested after rounding: 32767.5 rounds to 32768 and
// overflows. A node number outside the selection overflows too, because the number must be read
// before the reader can tell whether the line is selected.
TEST_F(FtscReaderTest, NumbersBeyondSixteenBitsAreOverflow) {
  struct Case {
    const char* name;
    std::string nodelist;
    const char* net_text;
  };
  // In the last three cases the list is a bare comment without any number, so the overflow can
  // come only from the selector. "1e6" is read with its exponent, as 1,000,000.
  const Case kCases[] = {
      {"NodeNumberOutsideTheSelection", ",32768,N,L,S,555,9600\r\n", "106"},
      {"HostNumber", "Host,40000,N,L,S,555,9600\r\n", "106"},
      {"HalfRoundsBeyondTheRange", ",32767.5,N,L,S,555,9600\r\n", "106"},
      {"BelowTheRange", ",-32769,N,L,S,555,9600\r\n", "106"},
      {"NetOfTheSelector", ";\r\n", "1:32768"},
      {"ZoneOfTheSelector", ";\r\n", "99999:1"},
      {"BareSelector", ";\r\n", "1e6"},
  };
  for (const Case& c : kCases) {
    testing::NodelistRun run;
    try {
      run.compile_ftsc(c.nodelist, {c.net_text});
      ADD_FAILURE() << c.name << ": no error";
    } catch (const GeneralError& error) {
      EXPECT_EQ(error.code, kOverflow) << c.name;
    }
  }
}

TEST(NetSelectorTest, ZoneAndNet) {
  struct Case {
    const char* net_text;
    Reach reach;
    int zone, net;
  };
  using enum Reach;
  const Case kCases[] = {
      {"106", kNet, 1, 106},
      {"1:106", kNet, 1, 106},
      {"2:203", kNet, 2, 203},
      {"250      ", kNet, 1, 250},
      {" 2 : 20", kNet, 2, 20},
      {"2:", kNet, 2, 0},
      {"", kNet, 1, 0},
      {"1:2:3", kNet, 1, 2},
      {"106/5", kNet, 1, 106},
      {"2:24/5", kNet, 2, 24},
      {"2:24/", kNet, 2, 24},
      {"2:24*", kNet, 2, 24},
      // The forms that reach further.
      {"*", kAll, 0, 0},
      {" * ", kAll, 0, 0},
      {"2:*", kZone, 2, 2},
      {"1337:*", kZone, 1337, 1337},
      {"2:24/*", kRegion, 2, 24},
      {"24/*", kRegion, 1, 24},
      {"2:2410/*", kRegion, 2, 2410},
      {"2:2/*", kZone, 2, 2},  // the Zone line's own number: the whole zone
      {"1/*", kZone, 1, 1},
      {"-32768:-32768/*", kZone, -32768, -32768},
      {"2:*/*", kRegion, 2, 0},
      {"*:5", kNet, 0, 5},
  };
  for (const Case& c : kCases) {
    NetSelector selector = parse_net_selector(c.net_text);
    EXPECT_EQ(selector.reach, c.reach) << c.net_text;
    // For kAll the zone and net are left unchecked; the zeros in the table only fill the columns.
    if (c.reach == kAll) continue;
    EXPECT_EQ(selector.zone, c.zone) << c.net_text;
    EXPECT_EQ(selector.net, c.net) << c.net_text;
  }
}

// Entries grouped together are read in one pass over their file. The size counts from `first` up
// to the first entry that differs in kind, directory or file name; a matching entry after such a
// break does not rejoin the group. The net text plays no part in the comparison.
TEST(EntryGroupTest, ConsecutiveFtscEntriesNamingOneFile) {
  struct Case {
    const char* name;
    std::vector<NodelistEntry> entries;
    std::size_t first;
    std::size_t size;
  };
  const NodelistEntry a1{'F', "C:\\FIDO\\", "NODELIST.213", "1:105"};
  const NodelistEntry a2{'F', "C:\\FIDO\\", "NODELIST.213", "250"};
  const NodelistEntry other_dir{'F', "C:\\NL\\", "NODELIST.213", "250"};
  const NodelistEntry other_case{'F', "c:\\fido\\", "NODELIST.213", "250"};
  const NodelistEntry own_same_file{'G', "C:\\FIDO\\", "NODELIST.213", ""};
  const Case kCases[] = {
      {"Alone", {a1}, 0, 1},
      {"TwoNets", {a1, a2}, 0, 2},
      {"EndsAtAnotherDirectory", {a1, a2, other_dir, a1}, 0, 2},
      {"NamesCompareWithCase", {a1, other_case}, 0, 1},
      {"EndsAtAnOwnFormatEntryOfTheSameFile", {a1, a2, own_same_file, a1}, 0, 2},
      {"StartsWhereItIsAsked", {a1, own_same_file, a1, a2}, 2, 2},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ftsc_entry_group_size(c.entries, c.first), c.size) << c.name;
  }
}

TEST_F(FtscReaderTest, GaugeEveryTwentyLinesAndCompleteAtTheEnd) {
  std::string nodelist;
  for (int i = 0; i < 45; ++i) nodelist += ";234567890\r\n";  // 12 bytes a line, 540 in all
  // Two nets for one file make one group, which is the 2 after the slash in the label; each net
  // still gets its own warning.
  compile_ftsc(nodelist, {"1", "2"});
  const std::string label = "Compiling NODES.TXT/2";
  // Line 20: 240 of 540 bytes give 22 bar characters; line 40: 480 give 44. Comments fall under
  // no net, so neither selects anything.
  EXPECT_EQ(console.events,
            (Records{"\n", "[" + label + " 22]", "[" + label + " 44]", "[" + label + " 50]", "\n",
                     "Warning: 1 selects nothing in NODES.TXT.", "\n",
                     "Warning: 2 selects nothing in NODES.TXT."}));
}

// The gauge of every twentieth line is drawn before that line is read: a bad twentieth line is
// reported below the gauge that counts it.
TEST_F(FtscReaderTest, TheTwentiethLinesGaugeStandsAboveItsFault) {
  std::string nodelist;
  for (int i = 0; i < 19; ++i) nodelist += ";234567890\r\n";  // 12 bytes a line
  nodelist += "Zone\r\n";  // 6 bytes: 234 of 246 give 47 bar characters
  // Without a further line the gauge would stand at 234 of 234, a full 50, and look like the
  // closing one. The quotient is cut, not rounded: 234 * 50 / 246 is 47.56 and draws 47.
  nodelist += ";234567890\r\n";
  dir.write("NODES.TXT", nodelist);
  add_ftsc("NODES.TXT", {"1"});
  try {
    compile();
    ADD_FAILURE() << "the bad line was read";
  } catch (const ControlFault& fault) {
    EXPECT_EQ(fault.code, ControlFaultCode::kBadFtscLine);
    EXPECT_EQ(fault.line, 20);
  }
  // The fault leaves no closing gauge and no warnings behind. The parentheses around Records keep
  // the macro from taking the comma inside the braces as an argument separator.
  EXPECT_EQ(console.events, (Records{"\n", "[Compiling NODES.TXT/1 47]"}));
}

TEST_F(FtscReaderTest, GaugeCountsEachLineWithItsOwnLineEnd) {
  std::string nodelist;
  for (int i = 0; i < 45; ++i) nodelist += ";23456789\n";  // 10 bytes a line, 450 in all
  compile_ftsc(nodelist, {"1"});
  const std::string label = "Compiling NODES.TXT/1";
  // Line 20: 200 of 450 bytes give 22 bar characters; line 40: 400 give 44.
  EXPECT_EQ(console.events,
            (Records{"\n", "[" + label + " 22]", "[" + label + " 44]", "[" + label + " 50]", "\n",
                     "Warning: 1 selects nothing in NODES.TXT."}));
}

// With a size of zero there is no share to work out and no twentieth line, so the closing gauge is
// the only one drawn.
TEST_F(FtscReaderTest, EmptyFileShowsOnlyTheCompleteGauge) {
  EXPECT_EQ(compile_ftsc("", {"106"}), Records{});
  EXPECT_EQ(console.events, (Records{"\n", "[Compiling NODES.TXT/1 50]", "\n",
                                     "Warning: 106 selects nothing in NODES.TXT."}));
}

TEST_F(FtscReaderTest, LabelNamesTheFileWithoutItsDirectory) {
  dir.write("FIDO/NODELIST.213", "Host,106,Net,L,S,555,9600\r\n");
  // The directory is part of the entry; it is left out of the gauge label but put before the name
  // in the warnings. Net 106 selects a line and so gets none.
  add_ftsc("NODELIST.213", {"106", "250", "1:105"}, "C:\\FIDO\\");
  compile();
  EXPECT_EQ(records(), Records{"1:106/0|Net|555|9600|----"});
  EXPECT_EQ(console.events,
            (Records{"\n", "[Compiling NODELIST.213/3 50]", "\n",
                     "Warning: 250 selects nothing in C:\\FIDO\\NODELIST.213.", "\n",
                     "Warning: 1:105 selects nothing in C:\\FIDO\\NODELIST.213."}));
}

TEST_F(FtscReaderTest, OwnFormatEntryBehindAGroupIsReadOnItsOwn) {
  // Both readers can read this line: as FTSC it is the Host of net 106, in the program's own
  // format a board named "Host" with the HST flag.
  dir.write("BOTH.LST", "Host,106,Net_Host,Loc,Sys,555-0106,9600,HST\r\n");
  add_ftsc("BOTH.LST", {"106"});
  add_own("BOTH.LST");
  compile();
  EXPECT_EQ(records(),
            (Records{"1:106/0|Net Host|555-0106|9600|-H--", "Net Host|Host|106|Loc|-H--"}));
  EXPECT_EQ(console.events,
            (Records{"\n", "[Compiling BOTH.LST/1 50]", "\n", "[Compiling BOTH.LST 50]"}));
}

TEST_F(FtscReaderTest, SeparateStatementsForOneFileReadItTwice) {
  dir.write("NODES.TXT", kNodelist);
  // The own-format entry stands between the two for NODES.TXT and so keeps them from forming one
  // group. The file is read twice, and the record both selections share appears twice.
  dir.write("OWN.LST", "Own Board,555-9999,OWN,2400\r\n");
  add_ftsc("NODES.TXT", {"250"});
  add_own("OWN.LST");
  add_ftsc("NODES.TXT", {"1:250", "2:2"});
  set_flags("NOHOST");
  compile();
  const std::string other = "1:250/1|Other Board|555-555-0251|14400|-H--";
  EXPECT_EQ(records(), (Records{other, "OWN|Own Board|555-9999|2400|----", other,
                                "2:2/2|Zone Two Node|46-31-960447|33600|----"}));
  EXPECT_EQ(console.events,
            (Records{"\n", "[Compiling NODES.TXT/1 50]", "\n", "[Compiling OWN.LST 50]", "\n",
                     "[Compiling NODES.TXT/2 50]"}));
}

}  // namespace
}  // namespace vale
