// The two output files of the goodbye screen, written in step, line for line.
#pragma once

#include <string_view>

#include "platform/file_system.hpp"

namespace vale {

struct ScreenFiles {
  OutputFile& plain;  // GOODBYE.ASC: no colour, plain ASCII box characters
  OutputFile& ansi;   // GOODBYE.ANS: colour sequences and the chosen box style
};

// Writes the same bytes to the plain file and then to the ANSI file.
inline void write_both(ScreenFiles& files, std::string_view bytes) {
  files.plain.write(bytes);
  files.ansi.write(bytes);
}

}  // namespace vale
