// The compilation loop: reads the nodelists of the control file, in order, into node records.
#pragma once

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Reads every nodelist entry of `settings` and appends one record per selected board to `work`.
// Throws OpenFailure for a nodelist that cannot be opened, ControlFault for a bad nodelist line,
// GeneralError for a read failure or a number beyond 16 bits.
void compile_nodelists(const Settings& settings, Host& host, WorkFile& work);

}  // namespace vale
