#include "control/statements.hpp"

#include <cfloat>
#include <string>
#include <utility>

#include "common/number.hpp"
#include "common/text.hpp"
#include "control/colour_words.hpp"
#include "control/control_error.hpp"
#include "control/nodelist_statement.hpp"

namespace vale {

namespace {

enum class Kind {
  kBackgroundColour,  // a colour word that names a background
  kForegroundColour,  // a colour word for one element of the screen
  kIntro,             // an intro line: at most 70 characters, trimmed
  kText,              // any text, stored as written
  kBoxType,           // a number from 0 to 4
  kSwitch,            // ON or OFF; ON stores the row's control character or sets its flag
  kNodelist,
  kFlag,  // switched on; the argument is ignored
  kExclude,
  kLayout,    // INTERNET or MODEM
  kPageRows,  // a whole number of rows from 1 to kMaxPageRows
};

struct StatementRow {
  std::string_view keyword;
  std::string_view other_spelling;  // the COLOUR form of a colour keyword, else empty
  Kind kind;
  std::string Settings::*text = nullptr;
  bool Settings::*flag = nullptr;
  char control = '\0';
};

// Tested in this order; the first row that names the keyword applies.
const StatementRow kStatementRows[] = {
    {"BACKGROUNDCOLOR", "BACKGROUNDCOLOUR", Kind::kBackgroundColour, &Settings::background_color},
    {"OURNAMECOLOR", "OURNAMECOLOUR", Kind::kForegroundColour, &Settings::our_name_color},
    {"HEADERCOLOR", "HEADERCOLOUR", Kind::kForegroundColour, &Settings::header_color},
    {"BORDERCOLOR", "BORDERCOLOUR", Kind::kForegroundColour, &Settings::border_color},
    {"NAMECOLOR", "NAMECOLOUR", Kind::kForegroundColour, &Settings::name_color},
    {"NUMDIGITCOLOR", "NUMDIGITCOLOUR", Kind::kForegroundColour, &Settings::num_digit_color},
    {"NUMDASHCOLOR", "NUMDASHCOLOUR", Kind::kForegroundColour, &Settings::num_dash_color},
    {"NODEDIGITCOLOR", "NODEDIGITCOLOUR", Kind::kForegroundColour, &Settings::node_digit_color},
    {"NODEDASHCOLOR", "NODEDASHCOLOUR", Kind::kForegroundColour, &Settings::node_dash_color},
    {"NOCOLOR", "NOCOLOUR", Kind::kForegroundColour, &Settings::no_color},
    {"YESCOLOR", "YESCOLOUR", Kind::kForegroundColour, &Settings::yes_color},
    {"BAUDCOLOR", "BAUDCOLOUR", Kind::kForegroundColour, &Settings::baud_color},
    {"LASTLINECOLOR", "LASTLINECOLOUR", Kind::kForegroundColour, &Settings::last_line_color},
    {"INTRO1", "", Kind::kIntro, &Settings::intro1},
    {"INTRO2", "", Kind::kIntro, &Settings::intro2},
    {"INTRO3", "", Kind::kIntro, &Settings::intro3},
    {"BBSNAME", "", Kind::kText, &Settings::bbs_name},
    {"BOXTYPE", "", Kind::kBoxType},
    {"CONTINUOUS", "", Kind::kSwitch, &Settings::continuous_code, nullptr, '\x05'},
    {"FORMFEED", "", Kind::kSwitch, &Settings::form_feed_code, nullptr, '\x0c'},
    {"PAUSE", "", Kind::kSwitch, &Settings::pause_code, nullptr, '\x01'},
    {"ASCIIOUTPUT", "", Kind::kText, &Settings::ascii_file_name},
    {"ANSIOUTPUT", "", Kind::kText, &Settings::ansi_file_name},
    {"NODELIST", "", Kind::kNodelist},
    {"NOHOST", "", Kind::kFlag, nullptr, &Settings::no_host},
    {"NOHUB", "", Kind::kFlag, nullptr, &Settings::no_hub},
    {"NOPVT", "", Kind::kFlag, nullptr, &Settings::no_pvt},
    {"NOMO", "", Kind::kFlag, nullptr, &Settings::no_mo},
    {"HSTMEANSMNP", "", Kind::kFlag, nullptr, &Settings::hst_means_mnp},
    {"V32MEANSMNP", "", Kind::kFlag, nullptr, &Settings::v32_means_mnp},
    {"EXCLUDE", "", Kind::kExclude},
    {"NODUPE", "", Kind::kFlag, nullptr, &Settings::no_dupe},
    {"CHECKNODELIST", "", Kind::kSwitch, nullptr, &Settings::check_nodelist},
    {"LAYOUT", "", Kind::kLayout},
    {"SYNCTERMOUTPUT", "", Kind::kText, &Settings::syncterm_file_name},
    {"PAGEROWS", "", Kind::kPageRows},
    {"HTMLOUTPUT", "", Kind::kText, &Settings::html_file_name},
    {"JSONOUTPUT", "", Kind::kText, &Settings::json_file_name},
};

const StatementRow* row_of(const std::string& keyword) {
  for (const StatementRow& row : kStatementRows) {
    if (keyword == row.keyword || (!row.other_spelling.empty() && keyword == row.other_spelling)) {
      return &row;
    }
  }
  return nullptr;
}

// The box type as a single-precision number. The range is checked on that number, so a value
// that only rounds to 4 in single precision is 4; one beyond the single range is out of range.
void apply_box_type(Settings& settings, std::string_view argument, const std::string& shown) {
  const double value = number_from_text(argument);
  if (!(value >= -FLT_MAX && value <= FLT_MAX))
    report_control_error(ControlFaultCode::kBoxTypeOutOfRange, shown);
  const float box_type = static_cast<float>(value);
  if (box_type < 0.0f || box_type > 4.0f)
    report_control_error(ControlFaultCode::kBoxTypeOutOfRange, shown);
  settings.box_type = box_type;
}

// The rows of a page: digits only (no sign, point or exponent), 1 to kMaxPageRows. Anything else
// is a statement the run cannot understand.
void apply_page_rows(Settings& settings, std::string_view argument, const std::string& shown) {
  int rows = 0;
  for (char c : argument) {
    if (c < '0' || c > '9') report_control_error(ControlFaultCode::kUnknownCommand, shown);
    rows = rows * 10 + (c - '0');
    if (rows > kMaxPageRows) report_control_error(ControlFaultCode::kUnknownCommand, shown);
  }
  if (rows < 1) report_control_error(ControlFaultCode::kUnknownCommand, shown);
  settings.page_rows = rows;
}

}  // namespace

bool is_skipped_line(std::string_view line) {
  return (!line.empty() && line[0] == ';') || line.find('\x1a') != std::string_view::npos;
}

Statement split_statement(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {std::string(line), ""};
  return {std::string(line.substr(0, blank)), std::string(trimmed(line.substr(blank + 1)))};
}

void apply_statement(Settings& settings, Host& host, std::string_view keyword,
                     std::string_view argument) {
  const std::string upper_keyword = to_upper(keyword);
  const std::string shown = upper_keyword + " " + std::string(argument);
  const StatementRow* row = row_of(upper_keyword);
  if (row == nullptr) report_control_error(ControlFaultCode::kUnknownCommand, shown);

  switch (row->kind) {
    case Kind::kBackgroundColour:
    case Kind::kForegroundColour: {
      // A word that names no colour would leave the element's colour sequence without its
      // colour, or every sequence without its final "m": the whole ANSI screen garbled.
      std::string code = row->kind == Kind::kBackgroundColour ? background_code_of(argument)
                                                              : foreground_code_of(argument);
      if (code.empty()) report_control_error(ControlFaultCode::kBadColourWord, shown);
      settings.*row->text = std::move(code);
      break;
    }
    case Kind::kIntro:
      settings.*row->text = std::string(trimmed(argument.substr(0, kIntroWidth)));
      break;
    case Kind::kText:
      settings.*row->text = std::string(argument);
      break;
    case Kind::kBoxType:
      apply_box_type(settings, argument, shown);
      break;
    case Kind::kSwitch: {
      const std::string word = to_upper(argument);
      if (word != "ON" && word != "OFF") report_control_error(ControlFaultCode::kNotOnOrOff, shown);
      // OFF leaves the field alone: a switch, once on, stays on for the run.
      if (word != "ON") break;
      if (row->text != nullptr) {
        settings.*row->text = std::string(1, row->control);
      } else {
        settings.*row->flag = true;
      }
      break;
    }
    case Kind::kNodelist:
      apply_nodelist_statement(settings, host, upper_keyword, argument);
      break;
    case Kind::kFlag:
      settings.*row->flag = true;
      break;
    case Kind::kExclude:
      if (settings.exclude_count() >= kMaxExcludes)
        report_control_error(ControlFaultCode::kTooManyExcludes, "");
      settings.exclude_list.emplace_back(argument);
      break;
    case Kind::kLayout: {
      const std::string word = to_upper(argument);
      if (word == "INTERNET") {
        settings.layout = Layout::kInternet;
      } else if (word == "MODEM") {
        settings.layout = Layout::kModem;
      } else {
        report_control_error(ControlFaultCode::kUnknownCommand, shown);
      }
      break;
    }
    case Kind::kPageRows:
      apply_page_rows(settings, argument, shown);
      break;
  }
}

}  // namespace vale
