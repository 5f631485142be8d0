// The reader of the program's own nodelist format (keyword VALE): one board per line, the fields
// name, telephone number, node number, speed and flags cut by commas.
#pragma once

#include <memory>

#include "nodelist/format_reader.hpp"

namespace vale {

// Makes the reader of an own-format nodelist for the context's first entry: every line is a
// board; a line with fewer than three commas is bad. Blanks around the commas stay in the fields.
// When the settings need addresses each record carries its board's address. Its gauge is
// "Compiling " + the file name without its directory.
std::unique_ptr<FormatReader> make_own_reader(const ReaderContext& context);

}  // namespace vale
