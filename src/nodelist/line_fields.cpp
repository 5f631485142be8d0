#include "nodelist/line_fields.hpp"

#include "nodelist/node_record.hpp"

namespace vale {

bool cut_field(std::string_view& rest, std::string_view& field) {
  std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

std::string substitute_blanks(std::string_view field) {
  std::string out(field);
  for (char& c : out) {
    auto code = static_cast<unsigned char>(c);
    if (c == '_' || code < 32) c = ' ';
  }
  return out;
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

std::int16_t capability(std::string_view flags, std::string_view flag) {
  return contains(flags, flag) ? kOffered : kNotOffered;
}

}  // namespace vale
