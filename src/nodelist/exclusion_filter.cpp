#include "nodelist/exclusion_filter.hpp"

namespace vale {

void exclusion_filter(const Settings&, Host&, WorkFile&) {}

}  // namespace vale
