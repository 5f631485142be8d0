// The JSON document of the list: its strings escaped by the JSON rules and in UTF-8, and an
// object per board with the same fields whichever way the board is reached.
#include "screen/json_document.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using testing::board;

std::string document_of(const Settings& settings, const std::vector<NodeRecord>& records) {
  return testing::encoded_file(settings, records, [](const Settings&, OutputFile& file) {
    return std::make_unique<JsonDocument>(file);
  });
}

TEST(JsonDocumentTest, StringsAreEscapedAndInUtf8) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string json;
  };
  const Case kCases[] = {
      {"plain", "The Example Board", "\"The Example Board\""},
      {"quotes and backslash", "say \"hi\" C:\\BBS", "\"say \\\"hi\\\" C:\\\\BBS\""},
      {"markup stays text", "<script>&amp;</script>", "\"<script>&amp;</script>\""},
      {"control characters", std::string("\x01\t\n\r\x1b[2J\x1f\x7f\0", 11),
       "\"\\u0001\\u0009\\u000a\\u000d\\u001b[2J\\u001f\\u007f\\u0000\""},
      {"box characters and letters", "\xC9\xCD\xBB M\x81nchen \xE1",
       "\"\u2554\u2550\u2557 M\u00fcnchen \u00df\""},
      {"empty", "", "\"\""},
  };
  for (const Case& c : kCases) EXPECT_EQ(json_string(c.cp437), c.json) << c.name;
}

TEST(JsonDocumentTest, IsoDate) {
  EXPECT_EQ(iso_date("03-07-1992"), "1992-03-07");
  EXPECT_EQ(iso_date("12-31-2027"), "2027-12-31");
}

// A board by telnet, one by an IPv6 address, one by telephone and one with neither: every board
// has every field, "telnet" and "phone" null where they do not apply.
TEST(JsonDocumentTest, DocumentOfATableOfBoards) {
  Settings settings = init_settings();
  settings.bbs_name = "The \"Example\" Board";
  std::vector<NodeRecord> records = testing::boards_reached_each_way();
  records.push_back(board("Zeros", "", "2:240/2", "02400", false, false, false, false));
  records.push_back(board("", "", "", "fast", true, true, true, true));

  EXPECT_EQ(
      document_of(settings, records),
      "{\n"
      "  \"bbs_name\": \"The \\\"Example\\\" Board\",\n"
      "  \"date\": \"1992-03-07\",\n"
      "  \"layout\": \"modem\",\n"
      "  \"boards\": [\n"
      "    {\"name\": \"The Quantum Wormhole\", \"node\": \"1337:1/101\", \"telnet\": "
      "{\"host\": \"bbs.erb.pw\", \"port\": 23}, \"phone\": null, \"speed\": 9600, "
      "\"hst\": true, \"v32\": true, \"mnp\": false, \"v42\": false},\n"
      "    {\"name\": \"Six\", \"node\": \"1:1/5\", \"telnet\": {\"host\": \"2001:db8::7\", "
      "\"port\": 2323}, \"phone\": null, \"speed\": 33600, \"hst\": false, \"v32\": false, "
      "\"mnp\": false, \"v42\": true},\n"
      "    {\"name\": \"Dialup\", \"node\": \"2:240/0\", \"telnet\": null, \"phone\": "
      "\"49-40-38667137\", \"speed\": 2400, \"hst\": false, \"v32\": false, \"mnp\": true, "
      "\"v42\": false},\n"
      "    {\"name\": \"Nowhere\", \"node\": \"2:240/1\", \"telnet\": null, \"phone\": null, "
      "\"speed\": 300, \"hst\": false, \"v32\": false, \"mnp\": false, \"v42\": false},\n"
      // Leading zeros are no part of a JSON number.
      "    {\"name\": \"Zeros\", \"node\": \"2:240/2\", \"telnet\": null, \"phone\": null, "
      "\"speed\": 2400, \"hst\": false, \"v32\": false, \"mnp\": false, \"v42\": false},\n"
      // A speed field that is no number.
      "    {\"name\": \"\", \"node\": \"\", \"telnet\": null, \"phone\": null, \"speed\": null, "
      "\"hst\": true, \"v32\": true, \"mnp\": true, \"v42\": true}\n"
      "  ]\n"
      "}\n");
  settings.layout = Layout::kInternet;
  EXPECT_EQ(document_of(settings, {}),
            "{\n"
            "  \"bbs_name\": \"The \\\"Example\\\" Board\",\n"
            "  \"date\": \"1992-03-07\",\n"
            "  \"layout\": \"internet\",\n"
            "  \"boards\": []\n"
            "}\n");
}

}  // namespace
}  // namespace vale
