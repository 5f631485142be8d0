// Shared pieces of the fuzz targets: a scratch directory that lives for the whole fuzzing process
// and a host over it.
#pragma once

#include <sstream>
#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"
#include "platform/host.hpp"

namespace vale::fuzz {

// The process's scratch directory, emptied of everything but its subdirectories on each call.
const std::string& fresh_scratch_dir();

// Writes `bytes` to `name` in the scratch directory.
void write_scratch_file(const std::string& name, const std::string& bytes);

// Reads a file of the scratch directory; empty when missing.
std::string read_scratch_file(const std::string& name);

bool scratch_file_exists(const std::string& name);

// A host over the scratch directory with a fixed clock and a transcript console.
struct ScratchHost {
  ScratchHost();
  FileSystem files;
  std::ostringstream out;
  TranscriptConsole console{out};
  FixedClock clock{"03-07-1992", 36000.0};
  Host host{files, console, clock};
};

}  // namespace vale::fuzz
