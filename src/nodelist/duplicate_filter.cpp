#include "nodelist/duplicate_filter.hpp"

namespace vale {

void duplicate_filter(Host&, WorkFile&) {}

}  // namespace vale
