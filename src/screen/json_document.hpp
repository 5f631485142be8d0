// The JSON document of the list: every listed board in screen order, for other programs (a
// network's member page, a directory of boards) to read instead of the screens.
#pragma once

#include <string>
#include <string_view>

#include "nodelist/node_record.hpp"
#include "platform/file_system.hpp"
#include "screen/encoding.hpp"

namespace vale {

// Returns code page 437 text as a JSON string, quotes included: in UTF-8, '"' and "\" escaped
// by a backslash, every control character (0 to 31 and 127) as "\u00" and two lower-case
// hexadecimal digits.
std::string json_string(std::string_view cp437);

// Returns the run's date MM-DD-YYYY as the document gives it, YYYY-MM-DD.
std::string iso_date(std::string_view date);

// The document as an encoding of the screen:
//   {"bbs_name": ..., "date": "YYYY-MM-DD", "layout": "modem" or "internet", "boards": [...]}
// each board an object on a line of its own:
//   {"name": ..., "node": ..., "telnet": {"host": ..., "port": n} or null, "phone": ... or
//    null, "speed": n or null, "hst": b, "v32": b, "mnp": b, "v42": b}
// The texts are trimmed; the telnet host is that of the internet rules (an IPv6 address without
// its brackets); "phone" is the whole number of a board reached by telephone; "speed" is the
// speed field when that is a whole number.
class JsonDocument : public ScreenEncoding {
 public:
  // Requires: `file` outlives the document.
  explicit JsonDocument(OutputFile& file) : file_(file) {}

  void header(const ScreenText& text) override;
  void board(const NodeRecord& record, int node_width) override;
  void footer(const ScreenText& text) override;

 private:
  OutputFile& file_;
  bool first_ = true;
  std::string entry_;  // reused from board to board
};

}  // namespace vale
