// The exclusion filter: removes every record whose node number an EXCLUDE statement names.
#pragma once

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Writes the row "Filtering out excluded nodes..." and rewrites `work` through VALEWORK.002
// without the excluded records, in their old order. Then, in statement order, for each EXCLUDE
// entry whose node number no record held, writes on a row of its own "Warning: EXCLUDE " + the
// number + " matches no board."
void exclusion_filter(const Settings& settings, Host& host, WorkFile& work);

}  // namespace vale
