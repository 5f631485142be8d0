// What a benchmark gives the code it times of a host: the files of a scratch directory (also its
// root), a console that shows nothing, so the terminal takes no part in the timing, and a clock
// that stands still on 31 December 1992, day 366.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"

namespace vale::bench {

class SilentConsole : public Console {
 public:
  void text(std::string_view) override {}
  void line_end() override {}
  void bell() override {}
  void gauge(std::string_view) override {}
  void set_banner_colour() override {}
  void finish() override {}
};

struct BenchHost {
  explicit BenchHost(const std::string& scratch) : files(scratch, scratch) {}
  BenchHost(const BenchHost&) = delete;
  BenchHost& operator=(const BenchHost&) = delete;

  FileSystem files;
  SilentConsole console;
  FixedClock clock{"12-31-1992", 36000.0};
  Host host{files, console, clock};
};

}  // namespace vale::bench
