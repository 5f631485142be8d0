// The ANSI file of the goodbye screen (GOODBYE.ANS): colour sequences and the box style BOXTYPE
// chose, check marks for the protocols offered.
#pragma once

#include "control/settings.hpp"
#include "platform/file_system.hpp"
#include "screen/box_encoding.hpp"
#include "screen/rows.hpp"

namespace vale {

class AnsiEncoding : public BoxEncoding {
 public:
  // Requires: `settings`, its colours completed (complete_colours), and `file` outlive the
  // encoding.
  AnsiEncoding(const Settings& settings, OutputFile& file);

  // The board's ANSI row (append_ansi_row), or in the internet layout its rows
  // (append_internet_ansi_rows), each ended by CR LF.
  void board(const NodeRecord& record, int node_width) override;

 private:
  AnsiRowPieces pieces_;
  InternetRowPieces internet_pieces_;
};

}  // namespace vale
