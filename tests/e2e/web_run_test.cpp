// Whole runs that write the web page and the JSON document: read back by a strict HTML5 parser
// and a JSON parser (python3 with python3-html5lib, skipped where they are missing), their links
// those of the dialing directory, hostile names escaped, and a failing run that leaves them and
// the screens as they were.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/failure.hpp"
#include "support/cued_file_system.hpp"
#include "support/scratch.hpp"
#include "support/tool_run.hpp"

namespace vale {
namespace {

using testing::fixture;
using testing::real_data;
using testing::rows_of;
using testing::ScratchDir;

// What the checker read from a file: "skipped" with its reason when a tool is missing, else its
// exit status and its output lines.
struct Checked {
  bool skipped = false;
  std::string reason;
  int status = 0;
  std::vector<std::string> lines;
  std::string output;
};

// Reads `path` with tests/e2e/tools/web_check.py as `kind` ("page", "links" or "json").
Checked check_file(const std::string& kind, const std::string& path) {
  Checked checked;
  const std::string python = testing::system_tool("python3");
  if (python.empty()) {
    checked.skipped = true;
    checked.reason = "python3 is not installed (Debian package python3)";
    return checked;
  }
  const testing::ToolOutcome outcome = testing::run_tool(
      {python, std::string(VALEWRITER_SOURCE_DIR) + "/tests/e2e/tools/web_check.py", kind, path});
  if (outcome.status == 77) {
    checked.skipped = true;
    checked.reason = "python3-html5lib is not installed";
    return checked;
  }
  checked.status = outcome.status;
  checked.output = outcome.output;
  checked.lines = rows_of(outcome.output);
  return checked;
}

#define CHECK_FILE(var, kind, path)            \
  const Checked var = check_file(kind, path);  \
  if (var.skipped) GTEST_SKIP() << var.reason; \
  ASSERT_EQ(var.status, 0) << var.output

// The telnet:// targets of the sections of a dialing directory, in order, built from their
// Address and Port keys: an IPv6 address in brackets, port 23 left out.
std::vector<std::string> directory_targets(const std::string& bytes) {
  std::vector<std::string> targets;
  std::string address;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = bytes.substr(start, end - start);
    if (line.rfind("\tAddress=", 0) == 0) {
      address = line.substr(9);
      if (address.find(':') != std::string::npos) address = "[" + address + "]";
    } else if (line.rfind("\tPort=", 0) == 0) {
      const std::string port = line.substr(6);
      targets.push_back("telnet://" + address + (port == "23" ? "" : ":" + port));
    }
  }
  return targets;
}

std::vector<std::string> with_prefix(const std::vector<std::string>& lines,
                                     const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

class WebRunTest : public testing::RunFixture {};

// Both layouts on the real tqwNet list: the page and the document byte for byte, the screens
// and the dialing directory exactly those of the same run without them.
TEST_F(WebRunTest, TqwnetInBothLayoutsByteForByte) {
  struct Case {
    const char* fixture;
    const char* screens;  // the fixture of the same run without the page and the document
    std::size_t boards;
    std::size_t telnet_links;
  };
  const Case kCases[] = {
      {"tqwnet233-web", "tqwnet233", 165, 149},
      {"tqwnet233-internet-web", "tqwnet233-internet", 149, 149},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixture);
    const std::string name = c.fixture;
    dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
    write_control(fixture(name + "/VALE.CTL"));
    ASSERT_EQ(run(), 0) << console();
    EXPECT_EQ(file_bytes("GOODBYE.ASC"), fixture(std::string(c.screens) + "/GOODBYE.ASC"));
    EXPECT_EQ(file_bytes("GOODBYE.ANS"), fixture(std::string(c.screens) + "/GOODBYE.ANS"));
    if (name == "tqwnet233-internet-web") {
      EXPECT_EQ(file_bytes("SYNCTERM.LST"), fixture("tqwnet233-internet/SYNCTERM.LST"));
    }
    EXPECT_EQ(file_bytes("BOARDS.HTM"), fixture(name + "/BOARDS.HTM"));
    EXPECT_EQ(file_bytes("BOARDS.JSON"), fixture(name + "/BOARDS.JSON"));
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"BOARDS.HTM", "BOARDS.JSON", "GOODBYE.ANS", "GOODBYE.ASC",
                                        "SYNCTERM.LST", "TQWNET.233", "VALE.CTL"}));

    // A strict parser finds no error; every board is a row, below the row of header cells.
    CHECK_FILE(page, "page", dir.file("BOARDS.HTM"));
    ASSERT_FALSE(page.lines.empty());
    EXPECT_EQ(page.lines[0], "valid");
    EXPECT_EQ(page.lines.size(), 2 + c.boards);
    const std::vector<std::string> json_boards =
        with_prefix(check_file("json", dir.file("BOARDS.JSON")).lines, "{\"name\": ");
    EXPECT_EQ(json_boards.size(), c.boards);

    // The telnet links are the dialing directory's entries, in its order; the first link is
    // the dialing directory itself.
    CHECK_FILE(links, "links", dir.file("BOARDS.HTM"));
    ASSERT_FALSE(links.lines.empty());
    EXPECT_EQ(links.lines[0], "SYNCTERM.LST");
    const std::vector<std::string> telnet = with_prefix(links.lines, "telnet://");
    EXPECT_EQ(telnet.size(), c.telnet_links);
    EXPECT_EQ(telnet, directory_targets(file_bytes("SYNCTERM.LST")));
    EXPECT_EQ(telnet.front(), "telnet://bbs.erb.pw");
    EXPECT_EQ(links.lines.size(), 1 + telnet.size() + with_prefix(links.lines, "tel:").size());
  }
}

// Names, a board name and an intro line made to break a page or a document come out as text:
// escaped, in valid UTF-8, read back by strict parsers as they were written.
TEST_F(WebRunTest, HostileNamesAreEscapedAndValid) {
  dir.write("HOSTILE.TXT",
            "<script>alert(1)</script>,555-0101,1:1/1,9600,ITN:bbs.example.org\r\n"
            "Tom_&_Jerry's_\"Place\",555-0102,1:1/2,14400,HST,V32B\r\n"
            "\xC9\xCD\xBB_Box_\xBA\xB0\xDB,1-555-0103,1:1/3,2400,MNP,V42B\r\n"
            "Bell\x07"
            "Esc\x1b[2J\x7f"
            "Del&#60;,-Unpublished-,1:1/4,300\r\n");
  write_control(
      "BBSNAME Evil\x01\x1b[2J<b>&amp;\r\n"
      "INTRO1 </p><script src=\"http://evil.example/x.js\"></script>\r\n"
      "NODELIST VALE HOSTILE.TXT\r\n"
      "HTMLOUTPUT BOARDS.HTM\r\nJSONOUTPUT BOARDS.JSON\r\n");
  ASSERT_EQ(run(), 0) << console();
  const std::string html = file_bytes("BOARDS.HTM");
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("<title>Evil\u263a\u2190[2J&lt;b&gt;&amp;amp;</title>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"intro\">&lt;/p&gt;&lt;script src=&quot;http://evil.example/"
                      "x.js&quot;&gt;&lt;/script&gt;</p>"),
            std::string::npos);

  CHECK_FILE(page, "page", dir.file("BOARDS.HTM"));
  EXPECT_EQ(page.lines,
            (std::vector<std::string>{
                "valid",
                "[[\"Board\", null], [\"Telnet address or telephone number\", null], [\"Node "
                "number\", null], [\"Speed\", null], [\"HST\", null], [\"V32\", null], [\"MNP\", "
                "null], [\"V42\", null]]",
                "[[\"<script>alert(1)</script>\", null], [\"bbs.example.org\", "
                "\"telnet://bbs.example.org\"], [\"1:1/1\", null], [\"9600\", null], [\"no\", "
                "null], [\"no\", null], [\"no\", null], [\"no\", null]]",
                "[[\"Tom & Jerry's \\\"Place\\\"\", null], [\"555-0102\", \"tel:555-0102\"], "
                "[\"1:1/2\", null], [\"14400\", null], [\"yes\", null], [\"yes\", null], [\"no\", "
                "null], [\"no\", null]]",
                "[[\"\\u2554\\u2550\\u2557 Box \\u2551\\u2591\\u2588\", null], [\"1-555-0103\", "
                "\"tel:1-555-0103\"], [\"1:1/3\", null], [\"2400\", null], [\"no\", null], "
                "[\"no\", null], [\"yes\", null], [\"yes\", null]]",
                "[[\"Bell Esc [2J\\u2302Del&#60;\", null], [\"-Unpublished\", null], [\"1:1/4\", "
                "null], [\"300\", null], [\"no\", null], [\"no\", null], [\"no\", null], [\"no\", "
                "null]]",
            }));

  CHECK_FILE(document, "json", dir.file("BOARDS.JSON"));
  EXPECT_EQ(document.lines,
            (std::vector<std::string>{
                "{\"bbs_name\": \"Evil\\u0001\\u001b[2J<b>&amp;\"}",
                "{\"date\": \"1992-03-07\"}",
                "{\"layout\": \"modem\"}",
                "{\"name\": \"<script>alert(1)</script>\", \"node\": \"1:1/1\", \"telnet\": "
                "{\"host\": \"bbs.example.org\", \"port\": 23}, \"phone\": null, \"speed\": 9600, "
                "\"hst\": false, \"v32\": false, \"mnp\": false, \"v42\": false}",
                "{\"name\": \"Tom & Jerry's \\\"Place\\\"\", \"node\": \"1:1/2\", \"telnet\": "
                "null, \"phone\": \"555-0102\", \"speed\": 14400, \"hst\": true, \"v32\": true, "
                "\"mnp\": false, \"v42\": false}",
                "{\"name\": \"\\u2554\\u2550\\u2557 Box \\u2551\\u2591\\u2588\", \"node\": "
                "\"1:1/3\", \"telnet\": null, \"phone\": \"1-555-0103\", \"speed\": 2400, \"hst\": "
                "false, \"v32\": false, \"mnp\": true, \"v42\": true}",
                "{\"name\": \"Bell Esc [2J\\u007fDel&#60;\", \"node\": \"1:1/4\", \"telnet\": "
                "null, \"phone\": null, \"speed\": 300, \"hst\": false, \"v32\": false, \"mnp\": "
                "false, \"v42\": false}",
            }));
}

// Addresses a nodelist author made to sneak a link in: only a host the internet rules accept
// and a number a telephone dials become links; the document gives no telnet address for the
// rest and keeps every number as the list writes it.
TEST_F(WebRunTest, LinksOnlyFromAcceptedAddressesAndDialableNumbers) {
  dir.write("HOSTILE.TXT",
            "Js_Flag,1-555-0101,1:1/1,9600,ITN:javascript:alert(1)\r\n"
            "Quote_Host,-Unpublished-,1:1/2,9600,ITN,INA:a\"b.example.org\r\n"
            "Six_Quote,-Unpublished-,1:1/3,9600,ITN:[::1\"onmouseover=x]:23\r\n"
            "Ext_Number,1-555-0104;ext=1,1:1/4,9600\r\n"
            "Tel_Scheme,tel:+1-555-0105,1:1/5,9600\r\n"
            "Pluses,+++1,1:1/6,9600\r\n"
            "Script_Number,1-555-<b>,1:1/7,9600\r\n"
            "Good_Host,-Unpublished-,1:1/8,9600,ITN:bbs.example.org\r\n"
            "Plus_Number,+1_555_0109,1:1/9,9600\r\n");
  write_control("NODELIST VALE HOSTILE.TXT\r\nHTMLOUTPUT BOARDS.HTM\r\nJSONOUTPUT BOARDS.JSON\r\n");
  ASSERT_EQ(run(), 0) << console();
  CHECK_FILE(links, "links", dir.file("BOARDS.HTM"));
  EXPECT_EQ(links.lines, (std::vector<std::string>{"tel:1-555-0101", "telnet://bbs.example.org",
                                                   "tel:+15550109"}));
  CHECK_FILE(document, "json", dir.file("BOARDS.JSON"));
  const std::string marks =
      ", \"speed\": 9600, \"hst\": false, \"v32\": false, \"mnp\": false, "
      "\"v42\": false}";
  EXPECT_EQ(
      document.lines,
      (std::vector<std::string>{
          "{\"bbs_name\": \"\"}",
          "{\"date\": \"1992-03-07\"}",
          "{\"layout\": \"modem\"}",
          "{\"name\": \"Js Flag\", \"node\": \"1:1/1\", \"telnet\": null, \"phone\": "
          "\"1-555-0101\"" +
              marks,
          "{\"name\": \"Quote Host\", \"node\": \"1:1/2\", \"telnet\": null, \"phone\": null" +
              marks,
          "{\"name\": \"Six Quote\", \"node\": \"1:1/3\", \"telnet\": null, \"phone\": null" +
              marks,
          "{\"name\": \"Ext Number\", \"node\": \"1:1/4\", \"telnet\": null, \"phone\": "
          "\"1-555-0104;ext=1\"" +
              marks,
          "{\"name\": \"Tel Scheme\", \"node\": \"1:1/5\", \"telnet\": null, \"phone\": "
          "\"tel:+1-555-0105\"" +
              marks,
          "{\"name\": \"Pluses\", \"node\": \"1:1/6\", \"telnet\": null, \"phone\": \"+++1\"" +
              marks,
          "{\"name\": \"Script Number\", \"node\": \"1:1/7\", \"telnet\": null, \"phone\": "
          "\"1-555-<b>\"" +
              marks,
          "{\"name\": \"Good Host\", \"node\": \"1:1/8\", \"telnet\": {\"host\": "
          "\"bbs.example.org\", \"port\": 23}, \"phone\": null" +
              marks,
          "{\"name\": \"Plus Number\", \"node\": \"1:1/9\", \"telnet\": null, \"phone\": "
          "\"+1 555 0109\"" +
              marks,
      }));
}

// The document's fields for each way of reaching a board, read by a JSON parser, in both
// layouts: a telnet address, an IPv6 address, a telephone number, and (in the modem layout,
// which lists such a board) neither.
TEST_F(WebRunTest, JsonFieldsForEachWayOfReachingABoard) {
  dir.write("LIST.TXT",
            "Telnet_Board,000-0-0-0-0,1:1/1,9600,ITN:bbs.example.org:2323\r\n"
            "Six_Board,000-0-0-0-0,1:1/2,33600,V42B,ITN:[2001:db8::7]\r\n"
            "Dial_Board,1-555-0103,1:1/3,14400,HST,V32B\r\n"
            "Mail_Only,-Unpublished-,1:1/4,300,MO\r\n");
  const std::vector<std::string> kBoards = {
      "{\"name\": \"Telnet Board\", \"node\": \"1:1/1\", \"telnet\": {\"host\": "
      "\"bbs.example.org\", \"port\": 2323}, \"phone\": null, \"speed\": 9600, \"hst\": false, "
      "\"v32\": false, \"mnp\": false, \"v42\": false}",
      "{\"name\": \"Six Board\", \"node\": \"1:1/2\", \"telnet\": {\"host\": \"2001:db8::7\", "
      "\"port\": 23}, \"phone\": null, \"speed\": 33600, \"hst\": false, \"v32\": false, "
      "\"mnp\": false, \"v42\": true}",
      "{\"name\": \"Dial Board\", \"node\": \"1:1/3\", \"telnet\": null, \"phone\": "
      "\"1-555-0103\", \"speed\": 14400, \"hst\": true, \"v32\": true, \"mnp\": false, \"v42\": "
      "false}",
      "{\"name\": \"Mail Only\", \"node\": \"1:1/4\", \"telnet\": null, \"phone\": null, "
      "\"speed\": 300, \"hst\": false, \"v32\": false, \"mnp\": false, \"v42\": false}",
  };
  const std::string statements =
      "BBSNAME The Example Board\r\nNODELIST VALE LIST.TXT\r\nJSONOUTPUT BOARDS.JSON\r\n";

  write_control(statements);
  ASSERT_EQ(run(), 0) << console();
  CHECK_FILE(modem, "json", dir.file("BOARDS.JSON"));
  std::vector<std::string> expected = {"{\"bbs_name\": \"The Example Board\"}",
                                       "{\"date\": \"1992-03-07\"}", "{\"layout\": \"modem\"}"};
  expected.insert(expected.end(), kBoards.begin(), kBoards.end());
  EXPECT_EQ(modem.lines, expected);

  write_control(statements + "LAYOUT INTERNET\r\n");
  ASSERT_EQ(run(), 0) << console();
  CHECK_FILE(internet, "json", dir.file("BOARDS.JSON"));
  expected = {"{\"bbs_name\": \"The Example Board\"}",
              "{\"date\": \"1992-03-07\"}",
              "{\"layout\": \"internet\"}",
              kBoards[0],
              kBoards[1],
              kBoards[2]};
  EXPECT_EQ(internet.lines, expected);
}

// The page links the dialing directory only where a link relative to it finds it: in its own
// directory, however the two names are written.
TEST_F(WebRunTest, DialingDirectoryLinkedOnlyFromItsOwnDirectory) {
  struct Case {
    const char* statements;
    const char* page;
    const char* link;  // the link's target, or null for none
  };
  const Case kCases[] = {
      {"SYNCTERMOUTPUT SYNCTERM.LST\r\nHTMLOUTPUT BOARDS.HTM\r\n", "BOARDS.HTM", "SYNCTERM.LST"},
      {"SYNCTERMOUTPUT C:\\WWW\\My List.lst\r\nHTMLOUTPUT www/index.html\r\n", "WWW/index.html",
       "My%20List.lst"},
      {"SYNCTERMOUTPUT \\SYNCTERM.LST\r\nHTMLOUTPUT WWW\\BOARDS.HTM\r\n", "WWW/BOARDS.HTM",
       nullptr},
      {"SYNCTERMOUTPUT WWW\\LISTS\\SYNCTERM.LST\r\nHTMLOUTPUT WWW\\BOARDS.HTM\r\n",
       "WWW/BOARDS.HTM", nullptr},
      {"HTMLOUTPUT BOARDS.HTM\r\n", "BOARDS.HTM", nullptr},
  };
  testing::write_one_board(dir);
  dir.write("WWW/LISTS/.keep", "");
  for (const Case& c : kCases) {
    write_control(std::string(testing::kOneBoardStatement) + c.statements);
    ASSERT_EQ(run(), 0) << c.statements << console();
    const std::string page = file_bytes(c.page);
    const std::string link =
        c.link == nullptr ? "" : std::string("<a href=\"") + c.link + "\">The boards with";
    if (c.link == nullptr) {
      EXPECT_EQ(page.find("class=\"directory\""), std::string::npos) << c.statements;
    } else {
      EXPECT_NE(page.find(link), std::string::npos) << c.statements;
    }
  }
}

// With PAGEROWS the screens are cut into pages; the page and the document hold every board.
TEST_F(WebRunTest, PagesLeaveThePageAndTheDocumentWhole) {
  dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  write_control(fixture("tqwnet233-internet-web/VALE.CTL") + "PAGEROWS 20\r\n");
  ASSERT_EQ(run(), 0) << console();
  EXPECT_TRUE(dir.exists("GOODBYE2.ANS"));
  EXPECT_FALSE(dir.exists("GOODBYE.ANS"));
  EXPECT_EQ(file_bytes("BOARDS.HTM"), fixture("tqwnet233-internet-web/BOARDS.HTM"));
  EXPECT_EQ(file_bytes("BOARDS.JSON"), fixture("tqwnet233-internet-web/BOARDS.JSON"));
}

// A run that fails leaves the earlier page, document, dialing directory and screens byte for
// byte as they were, and no temporary: a full disk on the page, a bad statement, and a page or
// document under the name of another output or of an input.
TEST(WebFailingRunTest, AFailingRunLeavesTheEarlierFiles) {
  ScratchDir dir;
  testing::CuedFileSystem files(dir.path(), dir.path());
  FixedClock clock("03-07-1992", 36000.0);
  std::string output;
  dir.write("TQWNET.233", real_data("tqwnet/tqwnet.233"));
  const std::string good = fixture("tqwnet233-internet-web/VALE.CTL");
  auto run = [&](const std::string& control) {
    dir.write("VALE.CTL", control);
    return testing::run_in_process(files, clock, output);
  };
  auto snapshot = [&] {
    std::map<std::string, std::string> now;
    for (const std::string& name : dir.names()) now[name] = dir.read(name);
    return now;
  };
  struct Case {
    const char* name;
    std::string control;
    std::function<void(std::string_view)> before_output;
    std::string last_row;
  };
  auto nothing = [](std::string_view) {};
  const std::string nets = "NODELIST FTSC TQWNET.233 1337:1\r\n";
  const Case kCases[] = {
      {"the disk is full when the page is made", nets + "HTMLOUTPUT BOARDS.HTM\r\n",
       [](std::string_view name) {
         if (name == "BOARDS.HTM") throw GeneralError{kDiskFull};
       },
       "Got Error Code 61  at line 0  on device BOARDS.HTM"},
      {"the disk is full when the document is made", nets + "JSONOUTPUT BOARDS.JSON\r\n",
       [](std::string_view name) {
         if (name == "BOARDS.JSON") throw GeneralError{kDiskFull};
       },
       "Got Error Code 61  at line 0  on device BOARDS.JSON"},
      {"a bad statement",
       nets + "HTMLOUTPUT BOARDS.HTM\r\nJSONOUTPUT BOARDS.JSON\r\nPAGEROWS x\r\n", nothing,
       "(line 4 of VALE.CTL)"},
      {"the page under the ANSI screen's name", nets + "HTMLOUTPUT GOODBYE.ANS\r\n", nothing,
       "Could not open file GOODBYE.ANS"},
      {"the document under the page's name",
       nets + "HTMLOUTPUT BOARDS.HTM\r\nJSONOUTPUT boards.htm\r\n", nothing,
       "Could not open file boards.htm"},
      {"the page under the dialing directory's name",
       nets + "SYNCTERMOUTPUT SYNCTERM.LST\r\nHTMLOUTPUT SYNCTERM.LST\r\n", nothing,
       "Could not open file SYNCTERM.LST"},
      {"the document under the control file's name", nets + "JSONOUTPUT VALE.CTL\r\n", nothing,
       "Could not open file VALE.CTL"},
      {"the page under the nodelist's name", nets + "HTMLOUTPUT TQWNET.233\r\n", nothing,
       "Could not open file TQWNET.233"},
      {"the document under a work file's name", nets + "JSONOUTPUT VALEWORK.001\r\n", nothing,
       "Could not open file VALEWORK.001"},
  };
  for (const Case& c : kCases) {
    files.before_output = nothing;
    ASSERT_EQ(run(good), 0) << output;
    const std::map<std::string, std::string> before = snapshot();
    ASSERT_EQ(before.size(), 7u);

    files.before_output = c.before_output;
    EXPECT_NE(run(c.control), 0) << c.name;
    EXPECT_EQ(rows_of(output).back(), c.last_row) << c.name << output;
    std::map<std::string, std::string> after = snapshot();
    after.erase("VALEWORK.001");  // kept after a report, as always
    after.erase("VALEWORK.002");
    after["VALE.CTL"] = before.at("VALE.CTL");
    EXPECT_EQ(after, before) << c.name;
    EXPECT_EQ(testing::temporaries(dir), std::vector<std::string>{}) << c.name;
  }
}

// The real program on a device that is full: the page cannot be written, and the earlier screens,
// page and document stay.
TEST(WebFailingRunTest, PageOnAFullDevice) {
  ScratchDir dir;
  testing::write_one_board(dir);
  const std::string statements =
      std::string(testing::kOneBoardStatement) + "JSONOUTPUT BOARDS.JSON\r\n";
  dir.write("VALE.CTL", statements + "HTMLOUTPUT BOARDS.HTM\r\n");
  ASSERT_EQ(testing::run_binary(dir.path(), {"VALE.CTL"}).status, 0);
  const std::map<std::string, std::string> before = {{"GOODBYE.ASC", dir.read("GOODBYE.ASC")},
                                                     {"GOODBYE.ANS", dir.read("GOODBYE.ANS")},
                                                     {"BOARDS.HTM", dir.read("BOARDS.HTM")},
                                                     {"BOARDS.JSON", dir.read("BOARDS.JSON")}};
  dir.write("ONEBOARD.TXT", "Another Board,1-555-555-0199,1:1/9,2400\r\n");
  dir.write("VALE.CTL", statements + "HTMLOUTPUT /dev/full\r\n");
  const testing::BinaryResult result = testing::run_binary(dir.path(), {"VALE.CTL"});
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_EQ(rows_of(result.output).back(), "Got Error Code 61  at line 0  on device /dev/full");
  for (const auto& [name, bytes] : before) EXPECT_EQ(dir.read(name), bytes) << name;
}

}  // namespace
}  // namespace vale
