// The dialing directory: the listed boards that have a telnet address, as sections of a SyncTERM
// syncterm.lst, so that a caller can load the goodbye screen's list into the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/file_system.hpp"
#include "screen/encoding.hpp"
#include "screen/section_names.hpp"

namespace vale {

// Builds the directory board by board, in screen order, keeping its section names apart.
class DialingDirectory {
 public:
  // A directory that holds the names of its boards itself: for a short list.
  DialingDirectory() = default;
  // A directory of the records of `work`, every one of them added in record order: where a
  // section's name may be taken already, the board that took it is read again from the work file,
  // so that the directory holds eight bytes for a board, not its name.
  // Requires: `work` outlives the directory and holds its final records.
  explicit DialingDirectory(WorkFile& work);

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
  bool recalls_ = false;     // whether names_ reads the boards back from the work file
  std::uint32_t added_ = 0;  // the record number of the board added last
};

// The dialing directory as an encoding of the screen: a section for each board with a telnet
// address, in screen order; it has no header and no footer.
class DialingDirectoryEncoding : public ScreenEncoding {
 public:
  // The boards are the records of `work`, handed to board() in record order; the directory reads
  // them back from it. Requires: `file` and `work` outlive the encoding.
  DialingDirectoryEncoding(OutputFile& file, WorkFile& work) : file_(file), work_(work) {}

  void header(const ScreenText&) override {}
  void board(const NodeRecord& record, int node_width) override;
  void footer(const ScreenText&) override {}

 private:
  OutputFile& file_;
  WorkFile& work_;
  // Made at the first board, when the filters have left the work file's final records.
  std::optional<DialingDirectory> directory_;
  std::string section_;  // reused from board to board
};

}  // namespace vale
