#include "screen/footer.hpp"

namespace vale {

void write_footer(const Settings&, ScreenFiles&) {}

}  // namespace vale
