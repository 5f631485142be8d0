#include "driver/run.hpp"

#include <memory>
#include <new>
#include <string>

#include "common/failure.hpp"
#include "common/line_reader.hpp"
#include "control/control_error.hpp"
#include "control/settings.hpp"
#include "control/statements.hpp"
#include "driver/command_line.hpp"
#include "driver/reports.hpp"
#include "driver/screen_outputs.hpp"
#include "nodelist/compilation.hpp"
#include "nodelist/duplicate_filter.hpp"
#include "nodelist/exclusion_filter.hpp"
#include "nodelist/formatting_pass.hpp"
#include "nodelist/work_file.hpp"
#include "platform/gauge.hpp"
#include "platform/output_set.hpp"
#include "platform/signals.hpp"
#include "screen/encoding.hpp"
#include "screen/layout.hpp"
#include "screen/list_shape.hpp"
#include "screen/rows.hpp"

namespace vale {

namespace {

// Reads the control file `name` line by line, applies every statement to the settings and then
// completes their colours with the background the file chose.
void read_control_file(const std::string& name, InputFile& control, Settings& settings,
                       Host& host) {
  LineReader reader(control);
  const std::int64_t file_total = control.length();
  std::int64_t bytes_done = 0;
  std::string line;
  Gauge gauge(host.console, "Reading Control File");
  read_lines_of(name, reader, [&] {
    while (reader.read_line(line)) {
      bytes_done += static_cast<std::int64_t>(reader.bytes_taken());
      gauge.show(file_total, bytes_done);
      if (is_skipped_line(line)) continue;
      Statement statement = split_statement(line);
      apply_statement(settings, host, statement.keyword, statement.argument);
    }
  });
  complete_colours(settings);
}

// The filter passes the settings ask for, then the formatting pass: returns the node width.
int filter_and_format(const Settings& settings, Host& host, WorkFile& work) {
  if (settings.exclude_count() > 0) exclusion_filter(settings, host, work);
  if (settings.no_dupe) duplicate_filter(host, work, settings.layout);
  // An empty list would replace good screens with an empty box: the earlier ones stay, and the
  // exit status tells the job that runs us.
  if (work.record_count() < 1) report_control_error(ControlFaultCode::kNoBoardLeft, "");
  return formatting_pass(host.console, work);
}

// The pages a paged screen was written in, and the earlier run's pages beyond them that go.
struct PagesWritten {
  std::int64_t count = 0;
  std::int64_t removed = 0;
};

// Writes the screen into every output the settings ask for: the header, the boards the filters
// leave, the footer; `unreachable` is what the compilation left out as out of a caller's reach.
PagesWritten write_screen(const Settings& settings, Host& host, WorkFile& work,
                          ScreenOutputs& screens, std::int64_t unreachable) {
  ScreenEncoding& screen = screens.open_screen(work);
  const bool paged = settings.page_rows > 0;
  if (work.record_count() < 1) warn_no_nodes(host.console);
  // The internet layout's columns fit the list, and pages need every board's rows and the number
  // of pages: their header waits for the list as it is to be shown.
  const bool shaped_by_list = paged || settings.layout == Layout::kInternet;
  ScreenText text = screen_text(settings, host.clock.date());
  if (!shaped_by_list) screen.header(text);
  if (unreachable > 0) report_unreachable(host.console, unreachable);
  const int node_width = filter_and_format(settings, host, work);
  if (shaped_by_list) {
    const InternetColumns columns =
        settings.layout == Layout::kInternet ? list_columns(work, node_width) : InternetColumns{};
    text = screen_text(settings, host.clock.date(), columns);
    if (paged) screens.plan_pages(list_pages(work, settings, columns, settings.page_rows));
    screen.header(text);
  }
  write_rows(host.console, work, node_width, screen);
  screen.footer(text);
  PagesWritten pages;
  if (paged) {
    pages.count = screens.page_count();
    // Pages of an earlier run beyond the last go in the same commit, so that a board picking a
    // page at random never shows a stale one.
    pages.removed = screens.remove_pages_beyond(pages.count);
  }
  return pages;
}

// The phases from the control file to the written screen. Every failure leaves by an exception;
// the files it had open are closed on the way out, the work files stay on disk and an earlier
// goodbye screen stays as it was. Returns the signal that came while the screens went into
// place, or 0.
int run_phases(const std::string& control_file_name, Settings& settings, Host& host,
               const DirectoryLock& work_dir_lock) {
  std::unique_ptr<InputFile> control =
      on_device(control_file_name, [&] { return host.files.open_input(control_file_name); });
  if (!control) throw OpenFailure{control_file_name};
  WorkFile work(host.files, kWorkFileName);
  read_control_file(control_file_name, *control, settings, host);
  control.reset();
  warn_if_pages_overflow(host.console, settings);
  if (settings.needs_addresses()) work.set_record_size(kLongRecordSize);

  std::int64_t unreachable = 0;
  if (settings.nodelist_entry_count() > 0) unreachable = compile_nodelists(settings, host, work);

  // The plain file goes into place first, so when both names name one file the ANSI file stays.
  // The dialing directory belongs to the same set: every file changes together or none does.
  OutputSet outputs(host.files, &work_dir_lock);
  ScreenOutputs screens(outputs, settings, control_file_name, host);
  const PagesWritten pages = write_screen(settings, host, work, screens, unreachable);
  screens.finish();
  work.close();
  outputs.commit();
  if (settings.page_rows > 0) {
    report_pages(host.console, pages.count, settings.page_rows, pages.removed);
  }
  return outputs.signal_during_commit();
}

}  // namespace

int run(std::string_view command_tail, Host& host) {
  CommandLine command_line;
  command_line.request = request_of(command_tail);
  command_line.command_tail = std::string(command_tail);
  return run(command_line, host);
}

int run(const CommandLine& command_line, Host& host) {
  switch (command_line.request) {
    case Request::kUsage:
      for (const std::string& line : usage_lines()) write_line(host.console, line);
      host.console.finish();
      return kExitRequestShown;
    case Request::kVersion:
      write_line(host.console, version_line());
      host.console.finish();
      return kExitRequestShown;
    case Request::kUnknownOption:
      refuse_unknown_option(host.console, command_line.unknown_option);
      host.console.finish();
      return kExitUnknownOption;
    case Request::kRun:
      break;
  }
  host.console.set_quiet(command_line.quiet);
  const float start_time = static_cast<float>(host.clock.seconds_since_midnight());
  Settings settings = init_settings();
  show_banner(host.console);
  const std::string control_file_name = take_command_line(command_line.command_tail);

  int status = kExitScreenWritten;
  int signal_during_commit = 0;
  try {
    // Another run in this directory owns the work files: leave them alone.
    std::unique_ptr<DirectoryLock> lock = host.files.lock_work_dir();
    if (!lock) throw OpenFailure{kWorkFileName};
    // A commit that a crash cut short is made whole before anything else is read.
    report_repair(host.console, repair_interrupted_commit(host.files));
    host.files.delete_work_files();
    signal_during_commit = run_phases(control_file_name, settings, host, *lock);
    host.files.delete_work_files();
  } catch (const RollbackFailure& failure) {
    print_rollback_failure_report(host.console, failure);
    status = kExitSystemError;
  } catch (const ControlFault& fault) {
    print_control_report(host.console, fault);
    status = kExitControlError;
  } catch (const OpenFailure& failure) {
    print_open_failure_report(host.console, failure);
    status = kExitSystemError;
  } catch (const GeneralError& error) {
    print_general_error_report(host.console, error);
    status = kExitSystemError;
  } catch (const Interrupted& interruption) {
    // No report: the process ends by the signal once the console is finished.
    status = kExitSignalBase + interruption.signal;
  } catch (const std::bad_alloc&) {
    print_general_error_report(host.console, GeneralError{kOutOfMemory});
    status = kExitSystemError;
  } catch (...) {
    // A failure nothing expected still ends the run with its report, never an abort.
    print_general_error_report(host.console, GeneralError{kInternalError});
    status = kExitSystemError;
  }

  if (status == kExitScreenWritten) {
    float end_time = static_cast<float>(host.clock.seconds_since_midnight());
    if (end_time < start_time) end_time += 86400.0f;
    print_completion_report(host.console, host.clock.time_of_day(), host.clock.date(),
                            end_time - start_time);
    // A signal that came once the screens were going into place ends nothing: they are in
    // place, and the run says so.
    if (signal_during_commit == 0) signal_during_commit = noted_signal();
    if (signal_during_commit != 0) {
      write_line(host.console,
                 std::string(signal_name(signal_during_commit)) +
                     " came while the new files went into place; every one of them is in place.");
      clear_noted_signal();
    }
  }
  host.console.finish();
  return status;
}

}  // namespace vale
