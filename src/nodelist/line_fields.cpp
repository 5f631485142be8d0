#include "nodelist/line_fields.hpp"

#include <algorithm>
#include <cstddef>

#include "common/text.hpp"
#include "nodelist/node_record.hpp"

namespace vale {

bool cut_field(std::string_view& rest, std::string_view& field) {
  std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

namespace {
char blanked(char c) { return c == '_' || static_cast<unsigned char>(c) < 32 ? ' ' : c; }
}  // namespace

void store_field(std::string& field, std::string_view value, std::size_t width) {
  field.resize(width);
  char* out = field.data();
  const char* in = value.data();
  const std::size_t n = std::min(value.size(), width);
  for (std::size_t i = 0; i < n; ++i) out[i] = blanked(in[i]);
  std::fill(out + n, out + width, ' ');
}

std::string_view flag_name(std::string_view flag) { return flag.substr(0, flag.find(':')); }

void flag_names_into(std::string& names, std::string_view flags) {
  to_upper_into(names, flags);
  // Each name is moved down over what was cut from the flags before it.
  std::size_t kept = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = names.find(',', at);
    const std::size_t end = comma == std::string::npos ? names.size() : comma;
    const std::string_view name = flag_name(std::string_view(names).substr(at, end - at));
    std::copy(name.begin(), name.end(), names.begin() + static_cast<std::ptrdiff_t>(kept));
    kept += name.size();
    if (comma == std::string::npos) break;
    names[kept++] = ',';
    at = comma + 1;
  }
  names.resize(kept);
}

void read_capabilities(std::string_view flags, NodeRecord& record, std::string& names) {
  flag_names_into(names, flags);
  record.hst = capability(names, "HST");
  record.v32 = capability(names, "V32");
  record.mnp = capability(names, "MNP");
  record.v42 = capability(names, "V42");
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

std::int16_t capability(std::string_view flags, std::string_view flag) {
  return contains(flags, flag) ? kOffered : kNotOffered;
}

}  // namespace vale
