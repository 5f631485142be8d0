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

void flag_names_into(std::string& names, std::string_view flags) {
  names.resize(flags.size());
  char* out = names.data();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] == ':') {
      // The rest of the flag is no name: go on at the next comma.
      i = flags.find(',', i);
      if (i == std::string_view::npos) break;
    }
    out[kept++] = upper_case(flags[i]);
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
