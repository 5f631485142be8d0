// The duplicate-number filter: keeps the first record of every telephone number.
#pragma once

#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Rewrites `work` through VALEWORK.002 keeping, in order, the records whose trimmed telephone
// number no earlier record has. Does nothing at all for one record or none.
void duplicate_filter(Host& host, WorkFile& work);

}  // namespace vale
