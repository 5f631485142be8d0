// The control-file error report: every fault the operator has to mend in the control file or a
// nodelist ends the run with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.hpp"
#include "platform/console.hpp"

namespace vale {

// Ends the run with the control-file error report for `code` and `text`, by throwing
// ControlFault; the run driver prints the report. Never returns.
[[noreturn]] void report_control_error(ControlFaultCode code, std::string text);

// Returns the lines that name the fault of `code`, below the report's heading and bell: the
// message, the offending text indented by three blanks where the code shows one, and for a
// switch that is neither ON nor OFF, a NODELIST statement of another form and a word that names
// no colour the help that follows it.
std::vector<std::string> control_report_lines(ControlFaultCode code, const std::string& text);

// Returns the line that tells where a fault lies: "(line 7 of VALE.CTL)".
std::string place_line(std::string_view file, std::int64_t line);

// Prints the report of `fault` on the console: two empty lines, "Error in VALE Control File", a
// line holding the bell, the lines of its code and, for a fault that lies in one line of a file,
// the line that tells which (place_line). Text from the files is shown through the console, so
// its control characters appear as glyphs.
void print_control_report(Console& console, const ControlFault& fault);

}  // namespace vale
