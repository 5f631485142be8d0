// The settings record: every value a control-file statement can change, with the colour tables
// that colour statements pick from. One record per run, owned by the run driver.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vale {

inline constexpr std::size_t kMaxNodelistEntries = 100;
inline constexpr std::size_t kMaxExcludes = 100;

// Wide enough for the longest net selector of 16-bit numbers, "-32768:-32768/*".
inline constexpr std::size_t kNetSelectorWidth = 16;

// PAGEROWS takes a whole number of rows from 1 to kMaxPageRows; 0 means no pages, one screen.
inline constexpr int kMaxPageRows = 1000;
inline constexpr std::size_t kIntroWidth = 70;

// One nodelist to read. The texts are held trimmed; `net_selector` keeps at most kNetSelectorWidth
// bytes. Host file names may be longer than 8.3 and paths of any length, so `entry_path` and
// `entry_file` keep the whole name.
struct NodelistEntry {
  char entry_type = 'G';  // 'G' for the program's own comma format, 'F' for FTSC
  std::string
      entry_path;  // drive and directories, upper case, ending in "\" (or "/"); may be empty
  std::string entry_file;    // file name with its extension, upper case
  std::string net_selector;  // FTSC only: "250", "1:250", "2:24/*", "1337:*" or "*" as written
};

// Returns the name of the nodelist an entry names: its trimmed path directly followed by its
// trimmed file name.
std::string nodelist_name(const NodelistEntry& entry);

// Foreground strings: ESC "[" and a colour pair, with no final "m"; index 0 black to 15 light
// white.
const std::array<std::string, 16>& foreground_colors();
// Background strings: ";40m" to ";47m"; index 0 black to 7 white.
const std::array<std::string, 8>& background_colors();

// What the box of the goodbye screen lists: the modem columns of a dial-up list (speed, HST, V32,
// MNP, V42), or how to reach a board today: its telnet address, else its telephone number.
enum class Layout { kModem, kInternet };

struct Settings {
  // Screen colours: a background string and twelve foreground strings, each possibly empty.
  std::string background_color;
  std::string our_name_color;
  std::string header_color;
  std::string border_color;
  std::string name_color;
  std::string num_digit_color;
  std::string num_dash_color;
  std::string node_digit_color;
  std::string node_dash_color;
  std::string no_color;
  std::string yes_color;
  std::string baud_color;
  std::string last_line_color;

  // Display control strings: empty, or one control character once switched on.
  std::string continuous_code;
  std::string form_feed_code;
  std::string pause_code;

  std::string intro1;
  std::string intro2;
  std::string intro3;
  std::string bbs_name;
  float box_type = 2;
  std::string ansi_file_name;
  std::string ascii_file_name;
  Layout layout = Layout::kModem;
  std::string syncterm_file_name;  // the dialing directory to write; empty writes none
  std::string html_file_name;      // the web page of the list to write; empty writes none
  std::string json_file_name;      // the JSON document of the list to write; empty writes none
  int page_rows = 0;  // PAGEROWS: the rows of a page, or 0 for one screen of every board

  bool no_host = false;
  bool no_hub = false;
  bool no_pvt = false;
  bool no_mo = false;
  bool hst_means_mnp = false;
  bool v32_means_mnp = false;
  bool no_dupe = false;
  bool check_nodelist = false;  // a nodelist that fails its check ends the run

  std::vector<std::string> exclude_list;        // at most kMaxExcludes, in control-file order
  std::vector<NodelistEntry> nodelist_entries;  // at most kMaxNodelistEntries

  std::size_t exclude_count() const { return exclude_list.size(); }
  std::size_t nodelist_entry_count() const { return nodelist_entries.size(); }
  // Tells whether the work files carry each board's address: in the internet layout, and when a
  // dialing directory, a web page or a JSON document is written, since each of them tells how
  // to reach a board. Otherwise they hold the 72-byte records alone.
  bool needs_addresses() const {
    return layout == Layout::kInternet || !syncterm_file_name.empty() || !html_file_name.empty() ||
           !json_file_name.empty();
  }
};

// Returns a settings record with every field at its default.
Settings init_settings();

// Completes the twelve element colours of `settings` by appending `background_color` to each, so
// that every colour is a whole sequence: done once, when the control file has been read, since a
// BACKGROUND statement may follow the colour statements.
void complete_colours(Settings& settings);

}  // namespace vale
