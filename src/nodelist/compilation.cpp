#include "nodelist/compilation.hpp"

namespace vale {

void compile_nodelists(const Settings&, Host&, WorkFile&) {
  // The nodelist readers join here.
}

}  // namespace vale
