// The duplicate-number filter: keeps the first record of every telephone number.
#pragma once

#include <string_view>

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "platform/host.hpp"

namespace vale {

// Writes the row "Filtering out duplicate telephone numbers..." ("Filtering out duplicate
// addresses..." in the internet layout) and rewrites `work` through VALEWORK.002 keeping, in
// order, the records whose trimmed telephone number no earlier record has. A record whose number
// names no number (names_a_number) is always kept and keeps no other out: unlisted boards are not
// one board. In the internet layout it keeps the records whose address (address_key) no earlier
// record has. Does nothing at all for one record or none.
void duplicate_filter(Host& host, WorkFile& work, Layout layout = Layout::kModem);

}  // namespace vale
