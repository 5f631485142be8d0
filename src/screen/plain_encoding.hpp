// The plain file of the goodbye screen (GOODBYE.ASC): no colour, the ASCII box of style 0,
// "o" and "-" marks.
#pragma once

#include "control/settings.hpp"
#include "platform/file_system.hpp"
#include "screen/box_encoding.hpp"

namespace vale {

class PlainEncoding : public BoxEncoding {
 public:
  // Requires: `settings` and `file` outlive the encoding.
  PlainEncoding(const Settings& settings, OutputFile& file);

  // The board's plain row (append_plain_row), or in the internet layout its rows
  // (append_internet_plain_rows), each ended by CR LF.
  void board(const NodeRecord& record, int node_width) override;
};

}  // namespace vale
