// What a run is given of its host: the files, the console and the clock.
#pragma once

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/file_system.hpp"

namespace vale {

struct Host {
  FileSystem& files;
  Console& console;
  Clock& clock;
};

}  // namespace vale
