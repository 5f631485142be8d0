// The FTSC reader: turns the lines of the selected zones, regions and nets of a FidoNet nodelist
// into node records, serving a whole group of nodelist entries in one pass over the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/calendar.hpp"
#include "control/settings.hpp"
#include "nodelist/format_reader.hpp"

namespace vale {

// How much of a nodelist a net selector takes.
enum class Reach {
  kNet,     // "Z:N" or "N": the lines whose zone and net are Z and N
  kRegion,  // "Z:N/*" or "N/*": as kNet, and for a Region line every line up to the next Region
            // or Zone line, its nets included
  kZone,    // "Z:*", and "Z:Z/*": every line of zone Z, up to the next Zone line
  kAll,     // "*": every line of the file
};

// One net selector: what it reaches, and its zone and net number (both unused by kAll).
struct NetSelector {
  Reach reach = Reach::kNet;
  std::int16_t zone = 1;
  std::int16_t net = 0;
};

// Returns the selector a net selector's text stands for: "*"; "Z:*"; "Z:N/*" or "N/*" (zone 1),
// which for N = Z is zone Z whole; otherwise "Z:N", or a bare net number in zone 1. A number is
// read as far as it goes ("106/5" is net 106). Throws GeneralError{kOverflow} for a number
// outside -32768..32767.
NetSelector parse_net_selector(std::string_view net_selector);

// Returns the size of the entry group that begins at `entries[first]`: that entry and every entry
// directly behind it that is of type 'F' and names the same file (path and file, same case).
// Requires: first < entries.size() and entries[first] is of type 'F'.
std::size_t ftsc_entry_group_size(const std::vector<NodelistEntry>& entries, std::size_t first);

// Makes the reader of an FTSC nodelist for the entry group that begins at the context's first
// entry (ftsc_entry_group_size), serving the whole group in one pass over the file: the lines of
// the selected zones, regions and nets, with the node filters of the settings; a line is bad when
// it lacks a comma the reader needs. Its gauge is "Compiling " + file + "/" + group size. A list
// whose first line states a check value is checked against it as it is read; once the file is
// read a mismatch is reported (report_check_mismatch), and with CHECKNODELIST on a list that
// states none is refused (refuse_unchecked). Below that, each on a row of its own: when the first
// line states a date more than 28 days before the run's date, "Warning: " + name + " is dated " +
// the date as stated + ", " + N + " days before today."; then, in entry order, for each entry of
// the group under whose net selector no line fell, "Warning: " + the selector + "
// selects nothing in " + name + "." A number beyond 16 bits throws GeneralError{kOverflow}.
// Requires: the context's first entry is of type 'F'.
std::unique_ptr<FormatReader> make_ftsc_reader(const ReaderContext& context);

}  // namespace vale
