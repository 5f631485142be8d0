// The web page of the list: its texts escaped and in UTF-8, its colours those of the screen, and
// a row per board with a link only where the board has an address a link can hold.
#include "screen/html_page.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screen/screen_fixture.hpp"

namespace vale {
namespace {

using testing::board;
using testing::reached;

// The page of `records` as the run writes it, with the colours of `settings` completed.
std::string page_of(const Settings& settings, const std::vector<NodeRecord>& records,
                    const std::string& dialing_directory) {
  // Inside `vale` the name `testing` means `vale::testing`, not gtest's namespace. The helper
  // calls the lambda with the settings and the output file to use, so the page has to be built
  // from `s` and not from the outer `settings`. The lambda captures `dialing_directory` by
  // reference, which holds because the string outlives this call.
  return testing::encoded_file(settings, records, [&](const Settings& s, OutputFile& file) {
    return std::make_unique<HtmlPage>(s, file, dialing_directory);
  });
}

TEST(HtmlPageTest, TextIsEscapedAndInUtf8) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string html;
  };
  // Each byte goes through two steps that must not disturb each other: CP437 to UTF-8, and the
  // escaping of markup. Bytes below 0x20 become the glyphs that CP437 shows for them, so 0x1b
  // turns into a left arrow and no raw escape reaches the page. The zero byte has no glyph and
  // becomes a blank; its case passes the length 3 because a string built from the bare literal
  // would end after "a". An "&" is escaped even where it seems to begin a reference, so "&lt;" in
  // a name is displayed as those four characters.
  const Case kCases[] = {
      {"markup", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"ampersand and quotes", "Tom & Jerry's \"Place\"",
       "Tom &amp; Jerry&#39;s &quot;Place&quot;"},
      {"box characters", "\xC9\xCD\xBB\xBA\xB0\xDB", "\u2554\u2550\u2557\u2551\u2591\u2588"},
      {"letters with marks", "Caf\x82 M\x81nchen \xE1", "Caf\u00e9 M\u00fcnchen \u00df"},
      {"control characters as glyphs", "\x01\x07\x1b[2J\x7f", "\u263a\u2022\u2190[2J\u2302"},
      {"the byte 0 as a blank", std::string("a\0b", 3), "a b"},
      {"character references stay text", "&#60;&lt;", "&amp;#60;&amp;lt;"},
  };
  for (const Case& c : kCases) EXPECT_EQ(html_text(c.cp437), c.html) << c.name;
}

TEST(HtmlPageTest, CssColourOfEachColourOfTheSettings) {
  struct Case {
    std::string colour;
    std::optional<std::string> css;
  };
  // Three forms are understood: a foreground without its closing "m", a foreground completed with
  // a background, and a background alone. With both present the foreground decides, so
  // "\x1b[0;31;40m" gives red and not the black of 40. The digit after "[" picks the normal or the
  // bright shade: "0;37" is #aaaaaa and "1;37" is #ffffff, while "0;33" is the brown #aa5500 and
  // not a dark yellow. Everything else gives no colour: an empty string, a background digit above
  // 7 even behind a valid foreground, a foreground closed with "m" but without a background, or a
  // plain word.
  const Case kCases[] = {
      {"\x1b[0;30", "#000000"},     {"\x1b[0;31;40m", "#aa0000"},
      {"\x1b[0;33;47m", "#aa5500"}, {"\x1b[0;34", "#0000aa"},
      {"\x1b[0;37", "#aaaaaa"},     {"\x1b[1;30;44m", "#555555"},
      {"\x1b[1;33;40m", "#ffff55"}, {"\x1b[1;36", "#55ffff"},
      {"\x1b[1;37;41m", "#ffffff"}, {";40m", "#000000"},
      {";41m", "#aa0000"},          {";46m", "#00aaaa"},
      {";47m", "#aaaaaa"},          {"", std::nullopt},
      {";48m", std::nullopt},       {"\x1b[1;33;48m", std::nullopt},
      {"\x1b[1;33m", std::nullopt}, {"RED", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(css_colour(c.colour), c.css) << c.colour.substr(1);
}

TEST(HtmlPageTest, LinkPathKeepsOnlyUnreservedBytes) {
  struct Case {
    std::string name;
    std::string path;
  };
  // Letters, digits and "-", ".", "_", "~" stay as they are; each other byte becomes "%" and two
  // upper-case hex digits. Encoding ":" as "%3A" means that "javascript:alert(1)" can only be read
  // as a relative file name and not as a scheme. Bytes above 0x7f are encoded as they stand, 0x81
  // as "%81", without the conversion to UTF-8 that `html_text` makes. A "%" in the name becomes
  // "%25", so decoding the link gives back the original name.
  const Case kCases[] = {
      {"SYNCTERM.LST", "SYNCTERM.LST"},
      {"my list~1_a-b.lst", "my%20list~1_a-b.lst"},
      {"javascript:alert(1)", "javascript%3Aalert%281%29"},
      {"a#b?c&d\"e<f", "a%23b%3Fc%26d%22e%3Cf"},
      {"\x81\xff%", "%81%FF%25"},
  };
  for (const Case& c : kCases) EXPECT_EQ(link_path(c.name), c.path) << c.name;
}

// The modem layout: speed and marks, each way of reaching a board, the screen's colours, the link
// to the dialing directory.
TEST(HtmlPageTest, WholePageOfTheModemLayout) {
  Settings settings = init_settings();
  settings.bbs_name = "The Example Board";
  // The three colours differ from the defaults so that the style sheet below shows that it follows
  // the settings. Index 8 of the foregrounds is the first bright one: bright black, the #555555 of
  // the ".no" rule.
  settings.background_color = background_colors()[1];
  settings.name_color = foreground_colors()[4];
  settings.no_color = foreground_colors()[8];
  const std::vector<NodeRecord> records = testing::boards_reached_each_way();

  // The page is compared as one string, so the order of the elements, the line ends (a bare "\n",
  // unlike the CR LF of the screen files) and the missing trailing text are all fixed here. A
  // deliberate change to the markup or the style sheet has to be repeated in this literal.
  EXPECT_EQ(
      page_of(settings, records, "SYNCTERM.LST"),
      "<!doctype html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>The Example Board</title>\n"
      "<style>\n"
      "body{margin:1em;font-family:monospace;text-align:center}\n"
      "table{margin:1em auto;border-collapse:collapse;text-align:left}\n"
      "th,td{padding:0.1em 0.6em;border:1px solid}\n"
      "a{color:inherit}\n"
      "h1{font-size:1.5em}\n"
      "main{overflow-x:auto}\n"
      // The screen's colours: a red background, blue names and dark grey marks of this test,
      // the defaults for the rest.
      "body{background:#aa0000}\n"
      "body,caption,th{color:#55ffff}\n"
      "h1{color:#ffff55}\n"
      "table,th,td{border-color:#ffffff}\n"
      ".name{color:#0000aa}\n"
      ".reach{color:#ff55ff}\n"
      ".node{color:#ff5555}\n"
      ".speed{color:#5555ff}\n"
      ".yes{color:#ffff55}\n"
      ".no{color:#555555}\n"
      ".credit{color:#ffff55}\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<header>\n"
      "<p class=\"intro\">Thank you for calling</p>\n"
      "<h1>The Example Board</h1>\n"
      "<p class=\"intro\">Now try some of these other</p>\n"
      "<p class=\"intro\">fine bulletin board systems</p>\n"
      "<p class=\"updated\">(This list was last updated on March 07, 1992)</p>\n"
      "<p class=\"directory\"><a href=\"SYNCTERM.LST\">The boards with a telnet address as a "
      "SyncTERM dialing directory</a></p>\n"
      "</header>\n"
      "<main>\n"
      "<table>\n"
      "<caption>Bulletin board systems and how to reach them</caption>\n"
      "<thead>\n"
      "<tr><th scope=\"col\">Board</th><th scope=\"col\">Telnet address or telephone number</th>"
      "<th scope=\"col\">Node number</th><th scope=\"col\">Speed</th><th scope=\"col\">HST</th>"
      "<th scope=\"col\">V32</th><th scope=\"col\">MNP</th><th scope=\"col\">V42</th></tr>\n"
      "</thead>\n"
      "<tbody>\n"
      "<tr><td class=\"name\">The Quantum Wormhole</td><td class=\"reach\">"
      "<a href=\"telnet://bbs.erb.pw\">bbs.erb.pw</a></td><td class=\"node\">1337:1/101</td>"
      "<td class=\"speed\">9600</td><td class=\"yes\">yes</td><td class=\"yes\">yes</td>"
      "<td class=\"no\">no</td><td class=\"no\">no</td></tr>\n"
      "<tr><td class=\"name\">Six</td><td class=\"reach\">"
      "<a href=\"telnet://[2001:db8::7]:2323\">[2001:db8::7]:2323</a></td>"
      "<td class=\"node\">1:1/5</td><td class=\"speed\">33600</td><td class=\"no\">no</td>"
      "<td class=\"no\">no</td><td class=\"no\">no</td><td class=\"yes\">yes</td></tr>\n"
      // The whole number, not the screen's twelve characters of it.
      "<tr><td class=\"name\">Dialup</td><td class=\"reach\">"
      "<a href=\"tel:49-40-38667137\">49-40-38667137</a></td><td class=\"node\">2:240/0</td>"
      "<td class=\"speed\">2400</td><td class=\"no\">no</td><td class=\"no\">no</td>"
      "<td class=\"yes\">yes</td><td class=\"no\">no</td></tr>\n"
      // No way to reach it: the screen's telephone column as text.
      "<tr><td class=\"name\">Nowhere</td><td class=\"reach\">-Unpublished</td>"
      "<td class=\"node\">2:240/1</td><td class=\"speed\">300</td><td class=\"no\">no</td>"
      "<td class=\"no\">no</td><td class=\"no\">no</td><td class=\"no\">no</td></tr>\n"
      "</tbody>\n"
      "</table>\n"
      "</main>\n"
      "<footer>\n"
      "<p class=\"credit\">List by Vale V2.10 - written by the ValeWriter authors</p>\n"
      "</footer>\n"
      "</body>\n"
      "</html>\n");
}

// The internet layout: three columns; a hostile name escaped; a link only from an address that a
// link can hold; a page without BBSNAME still has a title and a heading; no link without a
// dialing directory.
TEST(HtmlPageTest, RowsOfTheInternetLayout) {
  // `bbs_name` is left as `init_settings()` gives it, which is what makes the title and the
  // heading fall back to "Bulletin board systems".
  Settings settings = init_settings();
  settings.layout = Layout::kInternet;
  settings.intro1 = "<b>Thanks</b> & \"bye\"";
  // A link is made only if the address fits its kind; otherwise the same cell holds the escaped
  // text alone. The quotes in "Bad host" would end the `href` attribute, and the letters of
  // "1-555-CALL-ME" cannot be dialled. Blanks are dropped from the target but kept in the visible
  // text: "1 555 0105" links to "tel:15550105". Hyphens, dots, parentheses and one leading "+"
  // stay in the target.
  const std::vector<NodeRecord> records = {
      reached(board("<script>alert('x')</script>", "", "1:1/1", "", false, false, false, false),
              AddressKind::kTelnet, "bbs.example.org", 2323),
      reached(board("\xC9\xCD\xBB Tom & Jerry", "", "1:1/2", "", false, false, false, false),
              AddressKind::kTelephone, "1-555-0102"),
      // Addresses that the internet rules never give, should a work file hold them.
      reached(board("Bad host", "", "1:1/3", "", false, false, false, false), AddressKind::kTelnet,
              "a\"onclick=\"x.org"),
      reached(board("Bad number", "", "1:1/4", "", false, false, false, false),
              AddressKind::kTelephone, "1-555-CALL-ME"),
      reached(board("Spaced number", "", "1:1/5", "", false, false, false, false),
              AddressKind::kTelephone, "1 555 0105"),
      // A "+" only in front: the international prefix, else no number a telephone dials.
      reached(board("Plus in front", "", "1:1/6", "", false, false, false, false),
              AddressKind::kTelephone, "+1 (555) 555.0106"),
      reached(board("Plus inside", "", "1:1/7", "", false, false, false, false),
              AddressKind::kTelephone, "1-555+0107"),
      reached(board("Pluses", "", "1:1/8", "", false, false, false, false), AddressKind::kTelephone,
              "+++1"),
  };
  const std::string page = page_of(settings, records, "");
  EXPECT_NE(page.find("<title>Bulletin board systems</title>\n"), std::string::npos);
  EXPECT_NE(page.find("<h1>Bulletin board systems</h1>\n"), std::string::npos);
  EXPECT_NE(page.find("<p class=\"intro\">&lt;b&gt;Thanks&lt;/b&gt; &amp; &quot;bye&quot;</p>\n"),
            std::string::npos);
  // On a page with a dialing directory the word stands only in that paragraph, in its class and in
  // its text, so its absence shows that the whole paragraph is left out.
  EXPECT_EQ(page.find("directory"), std::string::npos);
  // The first "<tr>" is the heading row, so the part compared below begins with the headings and
  // ends just before "</tbody>". That also shows that the speed and modem columns are gone from
  // the headings as well as from the rows.
  const std::size_t from = page.find("<tr>");
  const std::size_t to = page.find("</tbody>");
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(page.substr(from, to - from),
            "<tr><th scope=\"col\">Board</th><th scope=\"col\">Telnet address or telephone "
            "number</th><th scope=\"col\">Node number</th></tr>\n"
            "</thead>\n"
            "<tbody>\n"
            "<tr><td class=\"name\">&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>"
            "<td class=\"reach\"><a href=\"telnet://bbs.example.org:2323\">"
            "bbs.example.org:2323</a></td><td class=\"node\">1:1/1</td></tr>\n"
            "<tr><td class=\"name\">\u2554\u2550\u2557 Tom &amp; Jerry</td><td class=\"reach\">"
            "<a href=\"tel:1-555-0102\">1-555-0102</a></td><td class=\"node\">1:1/2</td></tr>\n"
            "<tr><td class=\"name\">Bad host</td><td class=\"reach\">a&quot;onclick=&quot;x.org"
            "</td><td class=\"node\">1:1/3</td></tr>\n"
            "<tr><td class=\"name\">Bad number</td><td class=\"reach\">1-555-CALL-ME</td>"
            "<td class=\"node\">1:1/4</td></tr>\n"
            "<tr><td class=\"name\">Spaced number</td><td class=\"reach\">"
            "<a href=\"tel:15550105\">1 555 0105</a></td><td class=\"node\">1:1/5</td></tr>\n"
            "<tr><td class=\"name\">Plus in front</td><td class=\"reach\">"
            "<a href=\"tel:+1(555)555.0106\">+1 (555) 555.0106</a></td>"
            "<td class=\"node\">1:1/6</td></tr>\n"
            "<tr><td class=\"name\">Plus inside</td><td class=\"reach\">1-555+0107</td>"
            "<td class=\"node\">1:1/7</td></tr>\n"
            "<tr><td class=\"name\">Pluses</td><td class=\"reach\">+++1</td>"
            "<td class=\"node\">1:1/8</td></tr>\n");
}

}  // namespace
}  // namespace vale
