// The FTSC reader: turns the lines of the selected zones, regions and nets of a FidoNet nodelist
// into node records, serving a whole group of nodelist entries in one pass over the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/calendar.hpp"
#include "common/line_reader.hpp"
#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"

namespace vale {

// How much of a nodelist a net specification selects.
enum class Reach {
  kNet,     // "Z:N" or "N": the lines whose zone and net are Z and N
  kRegion,  // "Z:N/*" or "N/*": as kNet, and for a Region line every line up to the next Region
            // or Zone line, its nets included
  kZone,    // "Z:*", and "Z:Z/*": every line of zone Z, up to the next Zone line
  kAll,     // "*": every line of the file
};

// One net specification: what it reaches, and its zone and net number (both unused by kAll).
struct NetSelector {
  Reach reach = Reach::kNet;
  std::int16_t zone = 1;
  std::int16_t net = 0;
};

// Returns the selector a net specification stands for: "*"; "Z:*"; "Z:N/*" or "N/*" (zone 1),
// which for N = Z is zone Z whole; otherwise "Z:N", or a bare net number in zone 1. A number is
// read as far as it goes ("106/5" is net 106). Throws GeneralError{kOverflow} for a number
// outside -32768..32767.
NetSelector parse_net_spec(std::string_view net_spec);

// Returns the size of the entry group that begins at `entries[first]`: that entry and every entry
// directly behind it that is of type 'F' and names the same file (path and file, same case).
// Requires: first < entries.size() and entries[first] is of type 'F'.
std::size_t ftsc_entry_group_size(const std::vector<NodelistEntry>& entries, std::size_t first);

// Reads the open FTSC nodelist `file` for the entry group that begins at entry `first` of
// `settings`, appending one record per selected board to `work`, with the node filters of
// `settings`. Shows the gauge "Compiling " + file + "/" + group size every 20 lines and full once
// the file is read. A list whose first line states a check value is checked against it as it is
// read; a mismatch is reported after the full gauge (see report_check_mismatch). Below that, each
// on a row of its own: when the first line states a date more than 28 days before `run_date`,
// "Warning: " + name + " is dated " + the date as stated + ", " + N + " days before today."; then,
// in entry order, for each entry of the group under whose net specification no line fell,
// "Warning: " + the specification + " selects nothing in " + name + "." Returns the group size.
// When the run needs addresses each record carries its board's address; the internet layout
// leaves out the boards a caller cannot reach and adds their number to `*unreachable` (when
// given).
// Throws ControlFault kBadFtscLine with the whole line, placed at its line of the file (named as
// the mismatch warning names it), for a line that lacks a comma the reader needs; with
// CHECKNODELIST on, ControlFault kNodelistMismatch with the file's name for a mismatch and
// kNoCheckValue for a list whose first line states no check value, both placed at no line;
// GeneralError{kOverflow} for a number beyond 16 bits and GeneralError for a read failure, both
// on the file's device.
// Requires: first < settings.nodelist_entry_count() and that entry is of type 'F'.
std::size_t read_ftsc_nodelist(ByteSource& file, const Settings& settings, std::size_t first,
                               const std::optional<CalendarDate>& run_date, Console& console,
                               WorkFile& work, std::int64_t* unreachable = nullptr);

}  // namespace vale
