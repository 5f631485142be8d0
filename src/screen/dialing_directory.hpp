// The dialing directory: the listed boards that have a telnet address, as sections of a SyncTERM
// syncterm.lst, so that a caller can load the goodbye screen's list into the terminal.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "nodelist/node_record.hpp"
#include "nodelist/work_file.hpp"
#include "platform/file_system.hpp"

namespace vale {

// Builds the directory board by board, in screen order, keeping its section names unique.
class DialingDirectory {
 public:
  // Appends the section of `record` to `out` when the board has a telnet address:
  //   [name]  Address=host  (Port=n when the port is not 23)  ConnectionType=Telnet  Comment=node
  // each key line indented by a tab, every line ended by CR LF, an empty line after the section.
  // The name and node number are trimmed and their control characters made blanks. A name that an
  // earlier section has (in any letter case) gets the node number in brackets, "Name (1:2/3)",
  // and a number "(2)", "(3)" ... behind that when it is still taken; a board without a name is
  // named by its node number, or else by its host.
  void add(const NodeRecord& record, std::string& out);

 private:
  // Returns `name`, or the first of its variants that no section has yet, and takes it.
  std::string unique_name(std::string name, std::string_view node_number);

  std::unordered_set<std::string> taken_;  // section names in capitals
};

// Writes the directory of every record of `work`, in record order, to `file`.
void write_dialing_directory(WorkFile& work, OutputFile& file);

}  // namespace vale
