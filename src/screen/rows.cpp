#include "screen/rows.hpp"

namespace vale {

void write_rows(const Settings&, Console& console, WorkFile&, int, ScreenFiles&) {
  console.line_end();
}

}  // namespace vale
