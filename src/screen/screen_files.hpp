// The two output files of the goodbye screen, written in step, line for line.
#pragma once

#include "platform/file_system.hpp"

namespace vale {

struct ScreenFiles {
  OutputFile& plain;  // GOODBYE.ASC: no colour, plain ASCII box characters
  OutputFile& ansi;   // GOODBYE.ANS: colour sequences and the chosen box style
};

}  // namespace vale
