// The two files of one goodbye screen (or of one of its pages), written in step, board for
// board: the plain file and the ANSI file.
#pragma once

#include "control/settings.hpp"
#include "platform/file_system.hpp"
#include "screen/box_encoding.hpp"
#include "screen/encoding.hpp"

namespace vale {

class ScreenPair : public ScreenEncoding {
 public:
  // Requires: `settings`, its colours completed (complete_colours), and both files outlive the
  // pair.
  ScreenPair(const Settings& settings, OutputFile& plain, OutputFile& ansi)
      : plain_(settings, plain), ansi_(settings, ansi) {}

  void header(const ScreenText& text) override {
    plain_.header(text);
    ansi_.header(text);
  }
  void board(const NodeRecord& record, int node_width) override {
    plain_.board(record, node_width);
    ansi_.board(record, node_width);
  }
  void footer(const ScreenText& text) override {
    plain_.footer(text);
    ansi_.footer(text);
  }

 private:
  PlainEncoding plain_;  // GOODBYE.ASC
  AnsiEncoding ansi_;    // GOODBYE.ANS
};

}  // namespace vale
