// ValeWriter: builds a bulletin board's goodbye screen from a control file and its nodelists.
#include "driver/command_line.hpp"
#include "driver/run.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"

int main(int argc, char** argv) {
  vale::FileSystem files;
  vale::SystemClock clock;
  std::unique_ptr<vale::Console> console = vale::make_stdout_console();
  vale::Host host{files, *console, clock};
  return vale::run(vale::command_tail_from_args(argc, argv), host);
}
