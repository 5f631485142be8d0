// Test support for the control-file statements: a settings record at its defaults and a host over
// a scratch directory (working directory and root at once), with a fixed clock and a transcript
// console.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "common/failure.hpp"
#include "control/settings.hpp"
#include "control/statements.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"
#include "support/scratch.hpp"

namespace vale::testing {

class ControlFixture : public ::testing::Test {
 protected:
  // Splits `line` as the control-file loop does and applies it; returns the fault it raised, if
  // any.
  std::optional<ControlFault> apply(const std::string& line) {
    Statement statement = split_statement(line);
    try {
      apply_statement(settings, host, statement.keyword, statement.argument);
    } catch (const ControlFault& fault) {
      return fault;
    }
    return std::nullopt;
  }

  // What the statements wrote on the console so far.
  std::string console_text() {
    console.finish();
    return out.str();
  }

  ScratchDir dir;
  FileSystem files{dir.path(), dir.path()};
  std::ostringstream out;
  TranscriptConsole console{out};
  FixedClock clock{"03-07-1992", 36000.0};
  Host host{files, console, clock};
  Settings settings = init_settings();
};

}  // namespace vale::testing
