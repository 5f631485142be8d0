// A large nodelist read in pieces, each on a thread of its own: the lines of a list of a million
// boards took a quarter of a run's time on the run's own thread, before the first byte of the
// screen could be written. The run's thread then only draws the gauge and appends the records
// the pieces made, in file order. What the list's lines come to is exactly what reading them one
// by one in order comes to: the same records, gauge, findings and work file; a piece in which
// anything goes wrong (a bad line, a number beyond 16 bits, a line too long, a read that fails)
// and every line behind it are read one by one again, so that the fault is raised at the same
// line, with the same records and gauge before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/line_reader.hpp"
#include "nodelist/format_reader.hpp"
#include "nodelist/work_file.hpp"
#include "platform/gauge.hpp"

namespace vale {

// How a list is read in pieces.
struct PieceReading {
  // A shorter list is read line by line: its pieces would cost more than they save.
  std::int64_t smallest_list = std::int64_t{4} << 20;
  // The bytes of the list cut into pieces at a time (more when a line is longer).
  std::size_t batch_bytes = std::size_t{2} << 20;
  // The threads that read pieces besides the run's own; 0 reads every list line by line.
  std::size_t threads = 7;
};

// The reading in pieces that suits this machine: a thread for each of its processors but one,
// at most 7; none on a machine of one processor.
PieceReading machine_piece_reading();

// What the lines of a list come to, as the compilation loop (compilation.cpp) makes of them.
struct LineTarget {
  WorkFile& work;  // where each board's record is appended
  Gauge& gauge;
  std::int64_t file_total;   // the list's length, as the gauge is drawn against
  std::int64_t every_lines;  // the gauge is drawn at every line whose number this divides
  bool before_the_line;      // drawn before the line's record is appended, else behind it
  bool internet;  // the internet layout: a board no caller can reach is counted, not appended
  std::int64_t& unreachable;
};

// Where the reading in pieces left the list.
struct PiecesRead {
  std::int64_t lines = 0;  // the lines read, counted from the list's first
  std::int64_t bytes = 0;  // the bytes they took
  // Null when every line was read; else the list from the first line not read on, to be read in
  // order by a line reader that continues after `lines` (LineReader::continue_after). The
  // format's reader then stands where the lines read leave it.
  std::unique_ptr<ByteSource> rest;
};

// Reads the rest of a list in pieces, `how.threads` + 1 pieces at a time, each with a copy of
// `model`, a reader_for_piece() of `reader`, which has read the lines `lines` delivered so far, of
// which `position_lines` are those that set where the lines behind them stand (sets_position), in
// order; `lines` has read from `source` (the list) as far as its read_position(). Draws the gauge
// and appends the records as reading each line in order would. The list's bytes behind those of
// `lines` are read from `source` in order, and handed to `lines.observer()` where there is one.
PiecesRead read_in_pieces(const PieceReading& how, const LineReader& lines,
                          std::vector<std::string> position_lines, ByteSource& source,
                          FormatReader& reader, std::unique_ptr<FormatReader> model,
                          const LineTarget& target);

}  // namespace vale
