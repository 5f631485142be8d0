/*
 * Feeds single control-file lines through apply and checks what each does to the shared settings
 * record, or which fault comes back. An accepted line yields no fault; a refused one yields a code
 * and the statement's text. Tables of cases drive most tests, with pointers to members naming the
 * field a statement should set. expect_only_changed then compares the rest of the record with a
 * fresh one, so a statement that spills into another field is caught. The last tests call the two
 * line helpers, is_skipped_line and split_statement, directly.
 */
#include "control/statements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/text.hpp"
#include "control/control_fixture.hpp"
#include "control/settings.hpp"

namespace vale {
namespace {

using StringField = std::string Settings::*;
using FlagField = bool Settings::*;

// Every text field of the record, so a test can tell that a statement changed only its own.
const std::pair<const char*, StringField> kStringFields[] = {
    {"background_color", &Settings::background_color},
    {"our_name_color", &Settings::our_name_color},
    {"header_color", &Settings::header_color},
    {"border_color", &Settings::border_color},
    {"name_color", &Settings::name_color},
    {"num_digit_color", &Settings::num_digit_color},
    {"num_dash_color", &Settings::num_dash_color},
    {"node_digit_color", &Settings::node_digit_color},
    {"node_dash_color", &Settings::node_dash_color},
    {"no_color", &Settings::no_color},
    {"yes_color", &Settings::yes_color},
    {"baud_color", &Settings::baud_color},
    {"last_line_color", &Settings::last_line_color},
    {"continuous_code", &Settings::continuous_code},
    {"form_feed_code", &Settings::form_feed_code},
    {"pause_code", &Settings::pause_code},
    {"intro1", &Settings::intro1},
    {"intro2", &Settings::intro2},
    {"intro3", &Settings::intro3},
    {"bbs_name", &Settings::bbs_name},
    {"ansi_file_name", &Settings::ansi_file_name},
    {"ascii_file_name", &Settings::ascii_file_name},
    {"syncterm_file_name", &Settings::syncterm_file_name},
};

// The first member of each pair is also the statement's keyword: the flag test builds its input
// lines from it. A new flag that takes no argument belongs here; check_nodelist does not, because
// its statement demands ON or OFF.
const std::pair<const char*, FlagField> kFlags[] = {
    {"NOHOST", &Settings::no_host},
    {"NOHUB", &Settings::no_hub},
    {"NOPVT", &Settings::no_pvt},
    {"NOMO", &Settings::no_mo},
    {"HSTMEANSMNP", &Settings::hst_means_mnp},
    {"V32MEANSMNP", &Settings::v32_means_mnp},
    {"NODUPE", &Settings::no_dupe},
};

// Expects every text field but `changed` to hold its default, every flag to be off and the
// number and tables to be untouched.
void expect_only_changed(const Settings& s, StringField changed, const std::string& name) {
  // The comparison is with a fresh record, so a caller must start from init_settings() or changes
  // left by an earlier statement are reported as well.
  const Settings defaults = init_settings();
  for (const auto& [field_name, field] : kStringFields) {
    // Pointers to members compare equal when they name the same member. A caller that passes
    // nullptr excuses no field, since a null member pointer equals none in the table.
    if (field != changed) {
      EXPECT_EQ(s.*field, defaults.*field) << name << ": " << field_name;
    }
  }
  for (const auto& [flag_name, flag] : kFlags) EXPECT_FALSE(s.*flag) << name << ": " << flag_name;
  // This flag and the layout below must hold their defaults too. A caller that has just changed
  // one of them has to put it back before the call, as the CHECKNODELIST and LAYOUT tests do.
  EXPECT_FALSE(s.check_nodelist) << name;
  EXPECT_EQ(s.box_type, 2.0f) << name;
  EXPECT_EQ(s.layout, Layout::kModem) << name;
  EXPECT_EQ(s.exclude_count(), 0u) << name;
  EXPECT_EQ(s.nodelist_entry_count(), 0u) << name;
}

// Only A to Z are changed; other characters pass through, so the result does not depend on the
// locale.
std::string to_lower_for_test(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// GoogleTest builds a new fixture object for each test, so settings does not carry over from one
// test to the next. Within a test it does carry over, which is why many loops assign
// init_settings() before each case.
class StatementsTest : public testing::ControlFixture {};

TEST_F(StatementsTest, EachTextStatementSetsItsOwnField) {
  // A foreground colour is stored without the closing m, because the background is appended later.
  // RED becomes "\x1b[0;31" and LIGHTRED "\x1b[1;31", while a background is stored as a bare
  // ending such as ";47m".
  const std::string esc = "\x1b[";
  struct Case {
    // A std::string rather than a const char*, since one of the lines is put together at run time.
    std::string line;
    StringField field;
    std::string expected;
  };
  // Both spellings of a colour keyword lead to the same field, and the case of keywords and colour
  // words does not matter. Text arguments keep their case and inner blanks but lose those at
  // either end. The BBSNAME line with 200 characters shows that this field has no cut like the 70
  // characters of INTRO. PAUSE OFF is expected to give an empty code because that is the default,
  // not because OFF clears anything.
  const Case kCases[] = {
      {"BACKGROUNDCOLOR WHITE", &Settings::background_color, ";47m"},
      {"BACKGROUNDCOLOUR blue", &Settings::background_color, ";44m"},
      {"OURNAMECOLOR red", &Settings::our_name_color, esc + "0;31"},
      {"OURNAMECOLOUR red", &Settings::our_name_color, esc + "0;31"},
      {"HEADERCOLOR GREEN", &Settings::header_color, esc + "0;32"},
      {"HEADERCOLOUR GREEN", &Settings::header_color, esc + "0;32"},
      {"BORDERCOLOR BROWN", &Settings::border_color, esc + "0;33"},
      {"BORDERCOLOUR BROWN", &Settings::border_color, esc + "0;33"},
      {"NAMECOLOR   lightred", &Settings::name_color, esc + "1;31"},
      {"NAMECOLOUR LightRed", &Settings::name_color, esc + "1;31"},
      {"NUMDIGITCOLOR BLUE", &Settings::num_digit_color, esc + "0;34"},
      {"NUMDIGITCOLOUR BLUE", &Settings::num_digit_color, esc + "0;34"},
      {"NUMDASHCOLOR CYAN", &Settings::num_dash_color, esc + "0;36"},
      {"NUMDASHCOLOUR CYAN", &Settings::num_dash_color, esc + "0;36"},
      {"NODEDIGITCOLOR WHITE", &Settings::node_digit_color, esc + "0;37"},
      {"NODEDIGITCOLOUR WHITE", &Settings::node_digit_color, esc + "0;37"},
      {"NODEDASHCOLOR GRAY", &Settings::node_dash_color, esc + "1;30"},
      {"NODEDASHCOLOUR GREY", &Settings::node_dash_color, esc + "1;30"},
      {"NOCOLOR LIGHTGREEN", &Settings::no_color, esc + "1;32"},
      {"NOCOLOUR LIGHTGREEN", &Settings::no_color, esc + "1;32"},
      {"YESCOLOR LIGHTBLUE", &Settings::yes_color, esc + "1;34"},
      {"YESCOLOUR LIGHTBLUE", &Settings::yes_color, esc + "1;34"},
      {"BAUDCOLOR LIGHTMAGENTA", &Settings::baud_color, esc + "1;35"},
      {"BAUDCOLOUR LIGHTMAGENTA", &Settings::baud_color, esc + "1;35"},
      {"LASTLINECOLOR LIGHTWHITE", &Settings::last_line_color, esc + "1;37"},
      {"LASTLINECOLOUR BLACK", &Settings::last_line_color, esc + "0;30"},
      {"INTRO1 Thanks for calling!", &Settings::intro1, "Thanks for calling!"},
      {"intro2   Mixed Case   stays  ", &Settings::intro2, "Mixed Case   stays"},
      {"INTRO3", &Settings::intro3, ""},
      {"BBSNAME The Example Board", &Settings::bbs_name, "The Example Board"},
      {"BBSNAME " + std::string(200, 'b'), &Settings::bbs_name, std::string(200, 'b')},
      {"ASCIIOUTPUT c:\\bbs\\Bye.Txt", &Settings::ascii_file_name, "c:\\bbs\\Bye.Txt"},
      {"ANSIOUTPUT bye.ans", &Settings::ansi_file_name, "bye.ans"},
      {"SYNCTERMOUTPUT c:\\sbbs\\Syncterm.Lst", &Settings::syncterm_file_name,
       "c:\\sbbs\\Syncterm.Lst"},
      {"synctermoutput", &Settings::syncterm_file_name, ""},
      {"HTMLOUTPUT c:\\www\\Boards.Html", &Settings::html_file_name, "c:\\www\\Boards.Html"},
      {"jsonoutput boards.json", &Settings::json_file_name, "boards.json"},
      {"CONTINUOUS ON", &Settings::continuous_code, "\x05"},
      {"FORMFEED on", &Settings::form_feed_code, "\x0c"},
      {"PAUSE on", &Settings::pause_code, "\x01"},
      {"PAUSE ON", &Settings::pause_code, "\x01"},
      {"PAUSE OFF", &Settings::pause_code, ""},
      {"pause   Off  ", &Settings::pause_code, ""},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    ASSERT_FALSE(apply(c.line)) << c.line;
    // The member access binds tighter than the pointer-to-member operator, so this reads the field
    // of settings that c.field names.
    EXPECT_EQ(settings.*c.field, c.expected) << c.line;
    expect_only_changed(settings, c.field, c.line);
  }
}

// The cut comes before the trim. With 66 x, six blanks and "tail", the first 70 characters are the
// 66 x and four blanks, and trimming leaves the 66 x. Trimming first would leave those four blanks
// at the end. No reset is needed between cases, as each INTRO1 replaces the text before it.
TEST_F(StatementsTest, IntroKeepsSeventyCharactersThenTrims) {
  const std::string seventy(70, 'x');
  struct Case {
    const char* name;
    std::string argument;
    std::string expected;
  };
  const Case kCases[] = {
      {"75 characters", seventy + "yyyyy", seventy},
      {"exactly 70", seventy, seventy},
      {"blanks at the cut", std::string(66, 'x') + "      tail", std::string(66, 'x')},
      {"blanks inside stay", "a  b", "a  b"},
  };
  for (const Case& c : kCases) {
    ASSERT_FALSE(apply("INTRO1 " + c.argument)) << c.name;
    EXPECT_EQ(settings.intro1, c.expected) << c.name;
  }
}

// Both ends of the range, 0 and 4, are accepted, and fractions are kept.
TEST_F(StatementsTest, BoxTypeKeepsTheNumberInRange) {
  struct Case {
    const char* argument;
    float expected;
  };
  // The number is read from the front of the argument: "1x" gives 1, while "fancy" and an empty
  // argument give 0. A d works as an exponent letter like e, so "3d0" is 3. The range applies to
  // the value after rounding to single precision: 4.00000001 rounds to exactly 4 and passes, and
  // -1e-50 shrinks to negative zero, which compares equal to 0.
  const Case kCases[] = {
      {"4", 4.0f},       {"0", 0.0f},     {"2.5", 2.5f}, {"3.5", 3.5f}, {"", 0.0f},
      {"fancy", 0.0f},   {"1.5e0", 1.5f}, {"3d0", 3.0f}, {"1x", 1.0f},  {"4.00000001", 4.0f},
      {"-1e-50", -0.0f}, {"+3", 3.0f},    {".5", 0.5f},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    ASSERT_FALSE(apply(std::string("BOXTYPE ") + c.argument)) << c.argument;
    EXPECT_EQ(settings.box_type, c.expected) << c.argument;
  }
}

// These values stay outside 0 to 4 even in single precision. 4.0001 is still distinct from 4,
// -0.0000000001 is still below zero, unlike the -1e-50 accepted above, and 1e39 is beyond the
// largest float.
TEST_F(StatementsTest, BoxTypeOutOfRangeIsCodeOne) {
  for (const char* argument :
       {"4.5", "-1", "4.0001", "5", "1e39", "-0.5", "1E3", "-0.0000000001"}) {
    settings = init_settings();
    auto fault = apply(std::string("boxtype ") + argument);
    ASSERT_TRUE(fault) << argument;
    EXPECT_EQ(fault->code, ControlFaultCode::kBoxTypeOutOfRange) << argument;
    // The report shows the keyword in upper case, though the line had it in lower case, and the
    // argument as it was written.
    EXPECT_EQ(fault->text, std::string("BOXTYPE ") + argument) << argument;
    // A refused number leaves the default in place instead of being clamped to the nearest end.
    EXPECT_EQ(settings.box_type, 2.0f) << argument;
  }
}

// The argument must be the whole word ON or OFF in either case. OFF is accepted but does nothing,
// so it cannot undo an earlier ON.
TEST_F(StatementsTest, SwitchesNeedOnOrOffAndOnlySwitchOn) {
  for (const char* line : {"PAUSE YES", "PAUSE", "FORMFEED ONN", "CONTINUOUS 1", "pause no",
                           "CHECKNODELIST YES", "checknodelist"}) {
    auto fault = apply(line);
    ASSERT_TRUE(fault) << line;
    EXPECT_EQ(fault->code, ControlFaultCode::kNotOnOrOff) << line;
  }
  EXPECT_EQ(apply("PAUSE YES")->text, "PAUSE YES");
  // The blank between keyword and argument is part of the report even when the argument is empty.
  EXPECT_EQ(apply("pause")->text, "PAUSE ");
  EXPECT_EQ(apply("Formfeed maybe")->text, "FORMFEED maybe");

  // There is no reset in this loop: the codes set by ON have to survive the OFF that follows for
  // the checks below to mean anything.
  for (const char* on_then_off : {"CONTINUOUS", "FORMFEED", "PAUSE"}) {
    ASSERT_FALSE(apply(std::string(on_then_off) + " ON"));
    ASSERT_FALSE(apply(std::string(on_then_off) + " OFF"));
  }
  EXPECT_EQ(settings.continuous_code, "\x05");
  EXPECT_EQ(settings.form_feed_code, "\x0c");
  EXPECT_EQ(settings.pause_code, "\x01");
}

TEST_F(StatementsTest, CheckNodelistSwitchesOnItsOwnFlagOnly) {
  ASSERT_FALSE(apply("CHECKNODELIST OFF"));
  expect_only_changed(settings, nullptr, "CHECKNODELIST OFF");
  ASSERT_FALSE(apply("checknodelist  On "));
  EXPECT_TRUE(settings.check_nodelist);
  ASSERT_FALSE(apply("CHECKNODELIST OFF"));
  EXPECT_TRUE(settings.check_nodelist);
  // Cleared by hand because expect_only_changed insists on this flag being off; the call then
  // proves that ON touched none of the other fields it compares.
  settings.check_nodelist = false;
  expect_only_changed(settings, nullptr, "CHECKNODELIST ON");
}

TEST_F(StatementsTest, FlagStatementsSwitchOnTheirFlagWhateverTheArgument) {
  for (const auto& [keyword, flag] : kFlags) {
    // Three forms of each statement: the bare keyword, the keyword with an argument that is
    // ignored, and the keyword in lower case.
    for (const std::string& line :
         {std::string(keyword), std::string(keyword) + " please", to_lower_for_test(keyword)}) {
      settings = init_settings();
      ASSERT_FALSE(apply(line)) << line;
      for (const auto& [other, other_flag] : kFlags) {
        // The expected value is the comparison itself: true for the flag that belongs to the
        // keyword and false for the rest, so one line checks both that it was set and that its
        // neighbours were not.
        EXPECT_EQ(settings.*other_flag, other_flag == flag) << line << ": " << other;
      }
    }
  }
}

TEST_F(StatementsTest, LayoutIsInternetOrModem) {
  struct Case {
    const char* line;
    Layout layout;
  };
  const Case kCases[] = {
      {"LAYOUT INTERNET", Layout::kInternet},
      {"layout   internet  ", Layout::kInternet},
      {"Layout Modem", Layout::kModem},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    ASSERT_FALSE(apply(c.line)) << c.line;
    EXPECT_EQ(settings.layout, c.layout) << c.line;
    // A copy gets the default layout back so that expect_only_changed can compare the rest, while
    // settings keeps the result of the statement.
    Settings rest = settings;
    rest.layout = Layout::kModem;
    expect_only_changed(rest, nullptr, c.line);
  }
  // The later statement wins, as for every other setting.
  settings = init_settings();
  ASSERT_FALSE(apply("LAYOUT INTERNET"));
  ASSERT_FALSE(apply("LAYOUT MODEM"));
  EXPECT_EQ(settings.layout, Layout::kModem);
  ASSERT_FALSE(apply("LAYOUT INTERNET"));
  // The INTERNET layout alone is enough to make the record ask for addresses; no other setting was
  // changed in this test.
  EXPECT_TRUE(settings.needs_addresses());

  // Any other argument is not understood.
  const std::pair<const char*, const char*> kRejected[] = {
      {"LAYOUT", "LAYOUT "},
      {"layout telnet", "LAYOUT telnet"},
      {"LAYOUT INTERNET MODEM", "LAYOUT INTERNET MODEM"},
  };
  // The whole argument has to match, so "INTERNET MODEM" is refused although each word is valid by
  // itself. The fault is the one for an unknown command, with the keyword in upper case and the
  // argument as written.
  for (const auto& [line, shown] : kRejected) {
    settings = init_settings();
    auto fault = apply(line);
    ASSERT_TRUE(fault) << line;
    EXPECT_EQ(fault->code, ControlFaultCode::kUnknownCommand) << line;
    EXPECT_EQ(fault->text, shown) << line;
  }
}

// The two spellings of a colour keyword count as the same setting, so NAMECOLOUR blue replaces the
// red of NAMECOLOR. Repeating a flag is no fault and leaves it on.
TEST_F(StatementsTest, LaterStatementWins) {
  ASSERT_FALSE(apply("BBSNAME First"));
  ASSERT_FALSE(apply("BBSNAME Second"));
  ASSERT_FALSE(apply("BOXTYPE 1"));
  ASSERT_FALSE(apply("BOXTYPE 3"));
  ASSERT_FALSE(apply("NAMECOLOR RED"));
  ASSERT_FALSE(apply("NAMECOLOUR blue"));
  ASSERT_FALSE(apply("NODUPE"));
  ASSERT_FALSE(apply("NODUPE"));
  EXPECT_EQ(settings.bbs_name, "Second");
  EXPECT_EQ(settings.box_type, 3.0f);
  EXPECT_EQ(settings.name_color, "\x1b[0;34");
  EXPECT_TRUE(settings.no_dupe);
}

// Every colour keyword in both spellings, with words that name no colour it can take.
TEST_F(StatementsTest, AWordThatNamesNoColourIsCodeNine) {
  const char* const kColourKeywords[] = {
      "BACKGROUNDCOLOR", "OURNAMECOLOR", "HEADERCOLOR",    "BORDERCOLOR",   "NAMECOLOR",
      "NUMDIGITCOLOR",   "NUMDASHCOLOR", "NODEDIGITCOLOR", "NODEDASHCOLOR", "NOCOLOR",
      "YESCOLOR",        "BAUDCOLOR",    "LASTLINECOLOR",
  };
  struct Case {
    const char* argument;  // as written behind the keyword
    const char* shown;     // the argument in the report: trimmed, case kept
  };
  // An argument has to be one colour word and nothing else. Blanks at the ends are trimmed before
  // the report is made, so three blanks report the same as none, but inner blanks and a tab are
  // shown unchanged.
  const Case kEveryKeyword[] = {
      {"PURPLE", "PURPLE"},
      {"purple", "purple"},
      {"LIGHT RED", "LIGHT RED"},
      {"  Light  Red ", "Light  Red"},
      {"", ""},
      {"   ", ""},
      {"RED,", "RED,"},
      {"REDS", "REDS"},
      {"RED\tBLUE", "RED\tBLUE"},
  };
  for (const char* keyword : kColourKeywords) {
    const std::string colour = keyword;
    // Dropping the last two letters and adding OUR makes the other spelling: NAMECOLOR becomes
    // NAMECOL, then NAMECOLOUR. Every entry of kColourKeywords must therefore end in OR.
    const std::string colour_ou = colour.substr(0, colour.size() - 2) + "OUR";
    for (const std::string& spelling : {colour, colour_ou, to_lower_for_test(colour_ou)}) {
      for (const Case& c : kEveryKeyword) {
        settings = init_settings();
        const std::string line = spelling + " " + c.argument;
        auto fault = apply(line);
        ASSERT_TRUE(fault) << line;
        EXPECT_EQ(fault->code, ControlFaultCode::kBadColourWord) << line;
        // The report repeats the spelling that was used, COLOR or COLOUR, and does not turn one
        // into the other.
        EXPECT_EQ(fault->text, to_upper(spelling) + " " + c.shown) << line;
        // A refused word must leave the old colour standing and not blank the field.
        expect_only_changed(settings, nullptr, line);
      }
      // With no blank behind the keyword the argument is empty as well.
      settings = init_settings();
      auto fault = apply(spelling);
      ASSERT_TRUE(fault) << spelling;
      EXPECT_EQ(fault->code, ControlFaultCode::kBadColourWord) << spelling;
      EXPECT_EQ(fault->text, to_upper(spelling) + " ") << spelling;
    }
  }
  // A light colour names no background, but every foreground.
  for (const char* light : {"GREY", "GRAY", "LIGHTRED", "LIGHTGREEN", "YELLOW", "LIGHTBLUE",
                            "LIGHTMAGENTA", "LIGHTCYAN", "lightwhite"}) {
    for (const char* keyword : {"BACKGROUNDCOLOR", "backgroundcolour"}) {
      settings = init_settings();
      const std::string line = std::string(keyword) + " " + light;
      auto fault = apply(line);
      ASSERT_TRUE(fault) << line;
      EXPECT_EQ(fault->code, ControlFaultCode::kBadColourWord) << line;
      EXPECT_EQ(fault->text, to_upper(keyword) + " " + light) << line;
      // The default background stays when the word is refused.
      EXPECT_EQ(settings.background_color, ";40m") << line;
    }
    // The same word is accepted for a foreground, so the fault above comes from the keyword and
    // not from an unknown word.
    EXPECT_FALSE(apply(std::string("BAUDCOLOR ") + light)) << light;
  }
}

// The list holds at most 100 entries in the order of the statements. The 101st is refused, and the
// 100 already there are kept.
TEST_F(StatementsTest, ExcludeKeepsAHundredInOrder) {
  for (int i = 1; i <= 100; ++i) {
    ASSERT_FALSE(apply("EXCLUDE 1:105/" + std::to_string(i))) << i;
  }
  ASSERT_EQ(settings.exclude_count(), 100u);
  EXPECT_EQ(settings.exclude_list.front(), "1:105/1");
  EXPECT_EQ(settings.exclude_list.back(), "1:105/100");

  auto fault = apply("EXCLUDE 1:105/101");
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->code, ControlFaultCode::kTooManyExcludes);
  // This fault carries no text, unlike the others, which repeat the statement.
  EXPECT_EQ(fault->text, "");
  EXPECT_EQ(settings.exclude_count(), 100u);
  EXPECT_EQ(settings.exclude_list.back(), "1:105/100");
}

// The argument is not checked or changed in case, just trimmed. EXCLUDE without an argument is no
// fault either: it adds an empty entry.
TEST_F(StatementsTest, ExcludeKeepsTheNodeNumberAsWritten) {
  ASSERT_FALSE(apply("exclude   Local/7b  "));
  ASSERT_FALSE(apply("EXCLUDE"));
  EXPECT_EQ(settings.exclude_list, (std::vector<std::string>{"Local/7b", ""}));
}

// Both ends, 1 and 1000, are accepted, and leading zeros do not matter: 007 is 7.
TEST_F(StatementsTest, PageRowsTakesAWholeNumberFromOneToAThousand) {
  struct Case {
    const char* line;
    int expected;
  };
  const Case kCases[] = {
      {"PAGEROWS 7", 7},   {"pagerows 1", 1},       {"PAGEROWS 1000", 1000},
      {"PAGEROWS 007", 7}, {"PAGEROWS   24  ", 24}, {"PageRows 999", 999},
  };
  for (const Case& c : kCases) {
    settings = init_settings();
    ASSERT_FALSE(apply(c.line)) << c.line;
    EXPECT_EQ(settings.page_rows, c.expected) << c.line;
    settings.page_rows = 0;
    expect_only_changed(settings, nullptr, c.line);
  }
  // The default of 0 lies outside the accepted range, so no PAGEROWS statement can produce it.
  EXPECT_EQ(init_settings().page_rows, 0);
  ASSERT_FALSE(apply("PAGEROWS 5"));
  ASSERT_FALSE(apply("PAGEROWS 9"));
  EXPECT_EQ(settings.page_rows, 9);
}

// Only digits are allowed, so signs, fractions, exponents and trailing words are refused even
// where the value would fit. The value counts and not the length: 00000000001001 is 1001, one too
// many. The twenty nines do not fit in 64 bits and must be refused, not wrapped into some smaller
// number.
TEST_F(StatementsTest, PageRowsOtherThanAWholeNumberFromOneToAThousandIsCodeZero) {
  for (const char* argument : {"", "0", "1001", "00000000001001", "99999999999999999999", "-7",
                               "+7", "7.0", "7.5", "7e0", "seven", "7 rows", "7,5", "0x7"}) {
    settings = init_settings();
    auto fault = apply(std::string("PAGEROWS ") + argument);
    ASSERT_TRUE(fault) << argument;
    EXPECT_EQ(fault->code, ControlFaultCode::kUnknownCommand) << argument;
    EXPECT_EQ(fault->text, std::string("PAGEROWS ") + argument) << argument;
    EXPECT_EQ(settings.page_rows, 0) << argument;
  }
}

TEST_F(StatementsTest, UnknownStatementsAreCodeZero) {
  struct Case {
    const char* name;
    const char* line;
    const char* text;
  };
  // The reported text is the keyword in upper case, one blank, then the trimmed argument. A line
  // that starts with a blank has an empty keyword, so its report starts with that blank. A tab
  // does not split, so "NODUPE\tnow" is one long keyword: it is put in upper case as a whole and
  // followed by the blank of an empty argument.
  const Case kCases[] = {
      {"misspelt flag", "NODUPES", "NODUPES "},
      {"lower case", "fooBar baz Qux", "FOOBAR baz Qux"},
      {"empty line", "", " "},
      {"leading blank", " NODUPE", " NODUPE"},
      {"commented behind a blank", " ;NODUPE", " ;NODUPE"},
      {"tab is no separator", "NODUPE\tnow", "NODUPE\tNOW "},
      {"colour prefix only", "BACKGROUND BLACK", "BACKGROUND BLACK"},
      {"keyword with a suffix", "INTRO4 text", "INTRO4 text"},
  };
  for (const Case& c : kCases) {
    auto fault = apply(c.line);
    ASSERT_TRUE(fault) << c.name;
    EXPECT_EQ(fault->code, ControlFaultCode::kUnknownCommand) << c.name;
    EXPECT_EQ(fault->text, c.text) << c.name;
  }
  // The loop never resets settings, so this one check covers all the faulty lines together.
  expect_only_changed(settings, nullptr, "after the faults");
}

// A semicolon counts only as the very first character, while the byte 0x1a skips a line wherever
// it stands. An empty line is not skipped; handed to apply, it is an unknown command.
TEST(ControlLineTest, CommentsAndEndOfFileLinesAreSkipped) {
  struct Case {
    const char* name;
    std::string line;
    bool skipped;
  };
  const Case kCases[] = {
      {"comment", ";NODUPE", true},
      {"bare semicolon", ";", true},
      {"end-of-file byte", "\x1a", true},
      {"end-of-file byte inside", "NODUPE \x1a", true},
      {"blank before the semicolon", " ;NODUPE", false},
      {"empty line", "", false},
      {"statement", "NODUPE", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(is_skipped_line(c.line), c.skipped) << c.name;
}

// The keyword is what stands before the first blank and the argument is the rest, trimmed at both
// ends. The keyword keeps its case here, as "INTRO1\tTab" shows, so the change to upper case seen
// in the fault reports belongs to a later step.
TEST(ControlLineTest, OnlyTheFirstBlankSplits) {
  struct Case {
    const char* line;
    const char* keyword;
    const char* argument;
  };
  const Case kCases[] = {
      {"NAMECOLOR   lightred  ", "NAMECOLOR", "lightred"},
      {"NODUPE", "NODUPE", ""},
      {"NODUPE ", "NODUPE", ""},
      {" NODUPE", "", "NODUPE"},
      {"INTRO1\tTab stays", "INTRO1\tTab", "stays"},
      {"BBSNAME  a  b ", "BBSNAME", "a  b"},
  };
  for (const Case& c : kCases) {
    Statement s = split_statement(c.line);
    EXPECT_EQ(s.keyword, c.keyword) << c.line;
    EXPECT_EQ(s.argument, c.argument) << c.line;
  }
}

}  // namespace
}  // namespace vale
