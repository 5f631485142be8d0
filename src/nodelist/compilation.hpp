// The compilation loop: reads the nodelists of the control file, in order, into node records.
#pragma once

#include <cstdint>
#include <string>

#include "control/settings.hpp"
#include "nodelist/piece_reading.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Reads every nodelist entry of `settings`, in order, and appends one record per selected board
// to `work`: an own-format entry with the own-format reader, a group of FTSC entries that name the
// same file with one pass of the FTSC reader. Before each nodelist is read a line end is written
// to the console. When a failure ends the compilation, the records already appended are on disk.
// Returns how many boards the internet layout left out because a caller cannot reach them (0 in
// the modem layout).
// A large FTSC list is read in pieces on several threads, as `pieces` says, to the same end.
// Throws OpenFailure for a nodelist that cannot be opened, ControlFault for a bad nodelist line,
// GeneralError for a read failure or a number beyond 16 bits.
std::int64_t compile_nodelists(const Settings& settings, Host& host, WorkFile& work,
                               const PieceReading& pieces = machine_piece_reading());

// Prints, on a row of its own, how many boards the internet layout left out because a caller
// cannot reach them: "Filtering out 3 boards without a telnet address or telephone number...".
// The run prints it only when there are any.
void report_unreachable(Console& console, std::int64_t count);

}  // namespace vale
