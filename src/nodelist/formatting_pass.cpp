/*
 * Scans the work file once, taking each node number straight from the record's bytes without
 * decoding the record.
 */
#include "nodelist/formatting_pass.hpp"

#include "common/text.hpp"

namespace vale {

int formatting_pass(Console& console, WorkFile& work) {
  inform(console, "Formatting...");
  int node_width = 0;
  for (std::int64_t n = 1; n <= work.record_count(); ++n) {
    const std::string_view node_number =
        record_field(work.record_bytes(n), kNodeNumberOffset, kNodeNumberWidth);
    // Padding does not count: 1:234/5 gives 7, however wide the field is.
    int length = static_cast<int>(trimmed(node_number).size());
    if (length > node_width) node_width = length;
  }
  return node_width;
}

}  // namespace vale
