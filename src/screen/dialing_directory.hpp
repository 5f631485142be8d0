// The dialing directory: the listed boards that have a telnet address, as sections of a SyncTERM
// syncterm.lst, so that a caller can load the goodbye screen's list into the terminal.
#pragma once

#include <string>

#include "nodelist/node_record.hpp"
#include "platform/file_system.hpp"
#include "screen/encoding.hpp"
#include "screen/section_names.hpp"

namespace vale {

// Builds the directory board by board, in screen order, keeping its section names apart.
class DialingDirectory {
 public:
  // Appends the section of `record` to `out` when the board has a telnet address:
  //   [name]  Address=host  Port=n  ConnectionType=Telnet  Comment=node
  // each key line indented by a tab, every line ended by CR LF, an empty line after the section.
  // Every key is written, since SyncTERM takes a missing one from its own defaults (RLogin, port
  // 513). The name is the board's name as SectionNames hands it out; a board without a name is
  // named by its node number, or else by its host. An IPv6 host is written without its brackets,
  // as the resolver reads it. The node number has its control characters made blanks.
  void add(const NodeRecord& record, std::string& out);

 private:
  SectionNames names_;
};

// The dialing directory as an encoding of the screen: a section for each board with a telnet
// address, in screen order; it has no header and no footer.
class DialingDirectoryEncoding : public ScreenEncoding {
 public:
  // Requires: `file` outlives the encoding.
  explicit DialingDirectoryEncoding(OutputFile& file) : file_(file) {}

  void header(const ScreenText&) override {}
  void board(const NodeRecord& record, int node_width) override;
  void footer(const ScreenText&) override {}

 private:
  OutputFile& file_;
  DialingDirectory directory_;
  std::string section_;  // reused from board to board
};

}  // namespace vale
