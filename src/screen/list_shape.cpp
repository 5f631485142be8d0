/*
 * Goes through the records of the work file ahead of the output: list_columns finds the longest
 * address, and list_pages counts the rows of each board with the resulting widths and has
 * even_pages cut the list.
 */
#include "screen/list_shape.hpp"

#include <algorithm>
#include <limits>

#include "nodelist/internet_address.hpp"
#include "nodelist/node_record.hpp"
#include "screen/pages.hpp"
#include "screen/rows.hpp"

namespace vale {

InternetColumns list_columns(WorkFile& work, int node_width) {
  std::size_t longest = 0;
  NodeRecord record;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    work.read(n, record);
    longest = std::max(longest, address_text(record).size());
  }
  return internet_columns(longest, node_width);
}

std::vector<std::int64_t> list_pages(WorkFile& work, const Settings& settings,
                                     const InternetColumns& columns, int page_rows) {
  // One row a board is already the modem layout's answer, so no record is read for it.
  std::vector<std::uint16_t> rows(static_cast<std::size_t>(work.record_count()), 1);
  if (settings.layout == Layout::kInternet) {
    NodeRecord record;
    for (std::size_t b = 0; b < rows.size(); ++b) {
      work.read(static_cast<std::int64_t>(b) + 1, record);
      const std::size_t board_rows = internet_board_rows(record, columns);
      // Caps the count at 65535, as the cast alone would wrap 65536 to 0.
      rows[b] = static_cast<std::uint16_t>(
          std::min<std::size_t>(board_rows, std::numeric_limits<std::uint16_t>::max()));
    }
  }
  return even_pages(rows, page_rows);
}

}  // namespace vale
