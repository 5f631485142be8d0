// What every nodelist format's reader does, the same shape for each: it is handed the lines of
// one nodelist and tells, line by line, whether the line is a board to list. The loop around it,
// written once for every format (compilation.cpp), reads the lines, draws the gauge, reports a bad
// line with the format's fault code, leaves out the boards a caller cannot reach and appends the
// rest to the work file.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar.hpp"
#include "common/line_reader.hpp"
#include "control/settings.hpp"
#include "nodelist/node_record.hpp"
#include "platform/console.hpp"

namespace vale {

// What one line of a nodelist is.
enum class LineKind {
  kBoard,    // a board to list: its record is filled
  kNoBoard,  // a line that lists none (a comment, a board the filters leave out)
  kBad,      // a line the format cannot read: the run ends with the format's fault
};

// What a reader is made for: the nodelist entry the reading begins at, and the run around it.
struct ReaderContext {
  const Settings& settings;
  std::size_t first;  // the entry of settings.nodelist_entries the reading begins at
  const std::optional<CalendarDate>& run_date;
  Console& console;
  const std::string& name;  // the nodelist's name as the reports give it (nodelist_name)
};

class FormatReader {
 public:
  virtual ~FormatReader() = default;

  // Returns how many entries, from the first on, one reading of the file serves.
  virtual std::size_t entries_served() const { return 1; }

  // Returns the label of the gauge drawn while the file is read.
  virtual std::string gauge_label() const = 0;

  // Looks at the first line of the file before read_line reads it; `reader` may be asked to hand
  // the rest of the file's bytes to an observer.
  virtual void first_line(const std::string& /*line*/, LineReader& /*reader*/) {}

  // Reads one line of the file into `record`, a buffer that holds what the line before left.
  virtual LineKind read_line(const std::string& line, NodeRecord& record) = 0;

  // Called once the last line is read and the gauge drawn: what the format says of the file as a
  // whole. May throw as read_line's caller would for the file (a check value that fails).
  virtual void finish() {}

  // A large list is read in pieces, each on a thread of its own (piece_reading.hpp), by a format
  // whose lines depend on the lines before them only through a few lines that set where the
  // lines behind them stand (the FTSC Zone, Region and Host lines). Such a format answers here
  // with a reader that reads as this one does from the file's start, but takes no first line,
  // states no check value and gives no warning; a format that reads its lines only in order
  // answers null.
  virtual std::unique_ptr<FormatReader> reader_for_piece() const { return nullptr; }

  // Tells whether `line` is one that sets where the lines behind it stand.
  virtual bool sets_position(std::string_view /*line*/) const { return false; }

  // Leaves of `lines`, such lines in file order, those that a reader must read, in that order, to
  // stand where all of them leave it.
  virtual void keep_position_lines(std::vector<std::string>& /*lines*/) const {}

  // Takes over what `piece_reader`, a reader_for_piece() of this one, found in the lines it read
  // (which net selectors a line fell under).
  virtual void take_findings(const FormatReader& /*piece_reader*/) {}
};

}  // namespace vale
