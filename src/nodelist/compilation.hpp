// The compilation loop: reads the nodelists of the control file, in order, into node records.
#pragma once

#include <string>

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Reads every nodelist entry of `settings`, in order, and appends one record per selected board
// to `work`: an own-format entry with the own-format reader, a group of FTSC entries that name the
// same file with one pass of the FTSC reader. Before each nodelist is read a line end is written
// to the console. When a failure ends the compilation, the records already appended are on disk.
// Throws OpenFailure for a nodelist that cannot be opened, ControlFault for a bad nodelist line,
// GeneralError for a read failure or a number beyond 16 bits.
void compile_nodelists(const Settings& settings, Host& host, WorkFile& work);

}  // namespace vale
