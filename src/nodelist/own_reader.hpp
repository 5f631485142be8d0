// The reader of the program's own nodelist format (keyword VALE): one board per line, the fields
// name, telephone number, node number, speed and flags cut by commas.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/line_reader.hpp"
#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"

namespace vale {

// Reads every line of `file`, the nodelist `list_name` (as the reports name it), into one record
// appended to `work`, and after each record shows the gauge "Compiling " + `file_name` (the file
// name without its directory). When `settings` need addresses each record carries its board's
// address; the internet layout leaves out the boards a caller cannot reach. Returns how many it
// left out.
// Throws ControlFault kBadOwnLine with the whole line, placed at its line of `list_name`, for a
// line with fewer than three commas, and GeneralError on the device `list_name` when the file
// cannot be read or holds a line too long to assemble.
std::int64_t read_own_nodelist(ByteSource& file, std::string_view list_name,
                               std::string_view file_name, const Settings& settings,
                               Console& console, WorkFile& work);

}  // namespace vale
