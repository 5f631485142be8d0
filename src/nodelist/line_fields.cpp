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
  record.hst = record.v32 = record.mnp = record.v42 = kNotOffered;
  // The four flags are words of three letters: one walk over the names finds each of them
  // wherever it stands, instead of a search of the whole text for each.
  constexpr std::size_t kFlagLength = 3;
  const std::string_view text = names;
  for (std::size_t i = 0; i + kFlagLength <= text.size(); ++i) {
    const std::string_view word = text.substr(i, kFlagLength);
    switch (text[i]) {
      case 'H':
        if (word == "HST") record.hst = kOffered;
        break;
      case 'M':
        if (word == "MNP") record.mnp = kOffered;
        break;
      case 'V':
        if (word == "V32") record.v32 = kOffered;
        if (word == "V42") record.v42 = kOffered;
        break;
      default:
        break;
    }
  }
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool names_a_number(std::string_view phone) {
  return std::any_of(phone.begin(), phone.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace vale
