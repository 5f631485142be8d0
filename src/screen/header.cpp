#include "screen/header.hpp"

namespace vale {

void write_header(Settings&, std::string_view, ScreenFiles&) {}

}  // namespace vale
