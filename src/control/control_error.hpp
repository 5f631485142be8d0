// The control-file error report: every fault the operator has to mend in the control file or a
// nodelist ends the run with it.
#pragma once

#include <string>

#include "common/failure.hpp"
#include "platform/console.hpp"

namespace vale {

// Ends the run with the control-file error report for `code` (0 to 8) and `text`, by throwing
// ControlFault; the run driver prints the report. Never returns.
[[noreturn]] void report_control_error(int code, std::string text);

// Prints the report of `fault` on the console.
void print_control_report(Console& console, const ControlFault& fault);

}  // namespace vale
