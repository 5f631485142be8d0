// ValeWriter: builds a bulletin board's goodbye screen from a control file and its nodelists.
#include "driver/command_line.hpp"
#include "driver/run.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"
#include "platform/signals.hpp"

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes the place of a closed standard descriptor.
  vale::reopen_closed_standard_descriptors();
  vale::install_signal_handlers();
  int status = vale::kExitSystemError;
  try {
    vale::FileSystem files;
    vale::SystemClock clock;
    std::unique_ptr<vale::Console> console = vale::make_stdout_console();
    vale::Host host{files, *console, clock};
    status = vale::run(vale::read_command_line(argc, argv), host);
  } catch (...) {
    // Only the console itself failing to start gets here; there is nothing to report on.
  }
  // A run whose new files went into place ends as one, whatever signal came since.
  if (status != vale::kExitScreenWritten) vale::end_by_noted_signal();
  return status;
}
