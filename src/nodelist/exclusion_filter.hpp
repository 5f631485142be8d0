// The exclusion filter: removes every record whose node number an EXCLUDE statement names.
#pragma once

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Rewrites `work` through VALEWORK.002 without the excluded records, in their old order.
void exclusion_filter(const Settings& settings, Host& host, WorkFile& work);

}  // namespace vale
