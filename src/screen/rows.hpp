// The listing rows of the goodbye screen: one row per node record.
#pragma once

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/console.hpp"
#include "screen/screen_files.hpp"

namespace vale {

// Writes one row per record of `work` to both files, under the "Writing Output Files" gauge.
// Requires: write_header has completed the colours of `settings`.
void write_rows(const Settings& settings, Console& console, WorkFile& work, int node_width,
                ScreenFiles& files);

}  // namespace vale
