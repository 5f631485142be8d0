// What the screen takes from the whole list before its first row is written: the internet
// layout's columns, which fit the longest address listed, and the boards of each page, so that
// every page of a run has the same box and the pages are even.
#pragma once

#include <cstdint>
#include <vector>

#include "control/settings.hpp"
#include "nodelist/work_file.hpp"
#include "screen/layout.hpp"

namespace vale {

// Returns the internet layout's columns for the boards of `work` (internet_columns of their
// longest address_text). `node_width` is the formatting pass's.
InternetColumns list_columns(WorkFile& work, int node_width);

// Returns the boards of each page of `page_rows` rows for the boards of `work` (even_pages): one
// row a board in the modem layout, in the internet layout one per piece of its address in the
// address column of `columns`.
std::vector<std::int64_t> list_pages(WorkFile& work, const Settings& settings,
                                     const InternetColumns& columns, int page_rows);

}  // namespace vale
