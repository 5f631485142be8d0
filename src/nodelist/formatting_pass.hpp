// The formatting pass: finds the width of the longest node number to be listed.
#pragma once

#include "nodelist/work_file.hpp"
#include "platform/console.hpp"

namespace vale {

// Prints "Formatting..." on a row of its own and returns `node_width`: the length of the longest
// trimmed node number of the records of `work`, 0 when there are none.
int formatting_pass(Console& console, WorkFile& work);

}  // namespace vale
