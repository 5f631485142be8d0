#include "nodelist/compilation.hpp"

#include <memory>
#include <optional>

#include "common/calendar.hpp"
#include "common/failure.hpp"
#include "common/text.hpp"
#include "control/control_error.hpp"
#include "nodelist/format_reader.hpp"
#include "nodelist/ftsc_reader.hpp"
#include "nodelist/internet_address.hpp"
#include "nodelist/own_reader.hpp"
#include "nodelist/piece_reading.hpp"
#include "platform/gauge.hpp"
#include "platform/read_ahead.hpp"

namespace vale {

namespace {

// How a format's gauge follows the file.
struct GaugeCadence {
  std::int64_t every_lines;  // drawn every so many lines
  bool before_the_line;      // drawn before the line is read, else once it is
  bool full_at_the_end;      // drawn full once the file is read
};

// A nodelist format: the entry type its NODELIST statement makes, the fault of a line its reader
// cannot read, its gauge, and its reader. A new format is a reader of its own and a row here.
struct NodelistFormat {
  char entry_type;
  ControlFaultCode bad_line;
  GaugeCadence gauge;
  std::unique_ptr<FormatReader> (*make_reader)(const ReaderContext& context);
};

constexpr NodelistFormat kNodelistFormats[] = {
    {'F', ControlFaultCode::kBadFtscLine, {20, true, true}, make_ftsc_reader},
    {'G', ControlFaultCode::kBadOwnLine, {1, false, false}, make_own_reader},
};

// Reads the lines of the open nodelist `file` with `format`'s reader and appends a record for
// each board it lists, but in the internet layout a board a caller cannot reach, which is counted
// in `unreachable`. A large list of a format that can be read in pieces is read in pieces behind
// its first line, as `pieces` says. Returns how many entries the reading served.
std::size_t read_with(const NodelistFormat& format, ByteSource& file, const ReaderContext& context,
                      WorkFile& work, std::int64_t& unreachable, const PieceReading& pieces) {
  const std::unique_ptr<FormatReader> reader = format.make_reader(context);
  Gauge gauge(context.console, reader->gauge_label());
  const std::int64_t file_total = file.length();
  const bool internet = context.settings.layout == Layout::kInternet;
  // The reader the pieces' readers are copies of; null when the list is read in order.
  std::unique_ptr<FormatReader> piece_model;
  if (pieces.threads > 0 && file_total >= pieces.smallest_list) {
    piece_model = reader->reader_for_piece();
  }
  const bool in_pieces = piece_model != nullptr;
  std::int64_t bytes_done = 0;
  // The list is read, and its check value computed, on a thread of its own while this one cuts
  // the lines: that took a fifth of the compilation's time.
  ReadAhead ahead(file, kNodelistBlockSize);
  LineReader lines(ahead, kNodelistBlockSize);
  std::string line;
  NodeRecord record;  // the one record buffer, filled afresh for every line
  std::int64_t lines_to_gauge = format.gauge.every_lines;
  // Reads the lines of `from` in order, all of them or, with `first_only`, the first.
  const auto read_in_order = [&](LineReader& from, bool first_only) {
    read_lines_of(context.name, from, [&] {
      while (from.read_line(line)) {
        if (from.line_number() == 1) reader->first_line(line, from);
        bytes_done += static_cast<std::int64_t>(from.bytes_taken());
        // Counted down rather than divided: a division for every line of a list of megabytes
        // costs more than the rest of the loop around the reader.
        const bool gauge_due = --lines_to_gauge == 0;
        if (gauge_due) lines_to_gauge = format.gauge.every_lines;
        if (gauge_due && format.gauge.before_the_line) gauge.show(file_total, bytes_done);
        switch (reader->read_line(line, record)) {
          case LineKind::kBad:
            report_control_error(format.bad_line, line);
          case LineKind::kBoard:
            if (internet && record.address_kind == AddressKind::kNone) {
              ++unreachable;
            } else {
              work.append(record);
            }
            break;
          case LineKind::kNoBoard:
            break;
        }
        if (gauge_due && !format.gauge.before_the_line) gauge.show(file_total, bytes_done);
        if (first_only) return;
      }
    });
  };
  read_in_order(lines, in_pieces);
  if (in_pieces && lines.line_number() == 1) {
    const LineTarget target{
        work,     gauge,      file_total, format.gauge.every_lines, format.gauge.before_the_line,
        internet, unreachable};
    // The first line may set where the lines behind it stand (a list may begin with its Zone).
    std::vector<std::string> position_lines;
    if (reader->sets_position(line)) position_lines.push_back(line);
    PiecesRead read;
    read_lines_of(context.name, lines, [&] {
      read = read_in_pieces(pieces, lines, std::move(position_lines), ahead, *reader,
                            std::move(piece_model), target);
    });
    if (read.rest) {
      // Behind a line the pieces could not read, the lines are read in order, from the first
      // line of its piece: the fault is raised there, as it would be without the pieces.
      bytes_done = read.bytes;
      lines_to_gauge = format.gauge.every_lines - read.lines % format.gauge.every_lines;
      LineReader rest(*read.rest, kNodelistBlockSize);
      rest.continue_after(read.lines);
      read_in_order(rest, false);
    }
  }
  ahead.finish();
  if (format.gauge.full_at_the_end) gauge.show(1, 1);
  reader->finish();
  return reader->entries_served();
}

// Reads the nodelist of entry `i` and returns how many entries it served.
std::size_t read_nodelist(const Settings& settings, std::size_t i,
                          const std::optional<CalendarDate>& run_date, Host& host, WorkFile& work,
                          std::int64_t& unreachable, const PieceReading& pieces) {
  const NodelistEntry& entry = settings.nodelist_entries[i];
  const std::string name = nodelist_name(entry);
  std::unique_ptr<InputFile> file = on_device(name, [&] { return host.files.open_input(name); });
  if (!file) throw OpenFailure{name};
  // The list's gauge goes on a row of its own.
  if (host.console.shows_information()) host.console.line_end();
  for (const NodelistFormat& format : kNodelistFormats) {
    if (format.entry_type != entry.entry_type) continue;
    return read_with(format, *file, ReaderContext{settings, i, run_date, host.console, name}, work,
                     unreachable, pieces);
  }
  return 1;
}

// Puts the records appended so far on disk before a report looks at the work file. A failure of
// the disk here must not hide the report that is already on its way.
void flush_for_report(WorkFile& work) {
  try {
    work.flush();
  } catch (const GeneralError&) {
  }
}

}  // namespace

std::int64_t compile_nodelists(const Settings& settings, Host& host, WorkFile& work,
                               const PieceReading& pieces) {
  std::size_t i = 0;
  std::int64_t unreachable = 0;
  const std::optional<CalendarDate> run_date = date_of_mm_dd_yyyy(host.clock.date());
  try {
    while (i < settings.nodelist_entry_count()) {
      i += read_nodelist(settings, i, run_date, host, work, unreachable, pieces);
    }
  } catch (...) {
    flush_for_report(work);
    throw;
  }
  return unreachable;
}

void report_unreachable(Console& console, std::int64_t count) {
  inform(console, "Filtering out " + std::to_string(count) + (count == 1 ? " board" : " boards") +
                      " without a telnet address or telephone number...");
}

}  // namespace vale
