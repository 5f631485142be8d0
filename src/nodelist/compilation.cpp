#include "nodelist/compilation.hpp"

#include <memory>
#include <optional>

#include "common/calendar.hpp"
#include "common/failure.hpp"
#include "common/text.hpp"
#include "nodelist/ftsc_reader.hpp"
#include "nodelist/own_reader.hpp"

namespace vale {

namespace {

// Reads the nodelist of entry `i` and returns how many entries it served.
std::size_t read_nodelist(const Settings& settings, std::size_t i,
                          const std::optional<CalendarDate>& run_date, Host& host, WorkFile& work,
                          std::int64_t& unreachable) {
  const NodelistEntry& entry = settings.nodelist_entries[i];
  const std::string name = nodelist_name(entry);
  std::unique_ptr<InputFile> file = on_device(name, [&] { return host.files.open_input(name); });
  if (!file) throw OpenFailure{name};
  // The list's gauge goes on a row of its own.
  if (host.console.shows_information()) host.console.line_end();
  if (entry.entry_type == 'F') {
    return read_ftsc_nodelist(*file, settings, i, run_date, host.console, work, &unreachable);
  }
  if (entry.entry_type == 'G') {
    unreachable +=
        read_own_nodelist(*file, name, trimmed(entry.entry_file), settings, host.console, work);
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

std::int64_t compile_nodelists(const Settings& settings, Host& host, WorkFile& work) {
  std::size_t i = 0;
  std::int64_t unreachable = 0;
  const std::optional<CalendarDate> run_date = date_of_mm_dd_yyyy(host.clock.date());
  try {
    while (i < settings.nodelist_entry_count()) {
      i += read_nodelist(settings, i, run_date, host, work, unreachable);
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
