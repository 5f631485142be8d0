#include "nodelist/line_fields.hpp"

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
void blank_out(char& c) {
  if (c == '_' || static_cast<unsigned char>(c) < 32) c = ' ';
}
}  // namespace

std::string substitute_blanks(std::string_view field) {
  std::string out(field);
  for (char& c : out) blank_out(c);
  return out;
}

void store_field(std::string& field, std::string_view value, std::size_t width) {
  field.assign(value.substr(0, width));
  for (char& c : field) blank_out(c);
  field.resize(width, ' ');
}

void read_capabilities(std::string_view flags, NodeRecord& record, std::string& upper) {
  to_upper_into(upper, flags);
  record.hst = capability(upper, "HST");
  record.v32 = capability(upper, "V32");
  record.mnp = capability(upper, "MNP");
  record.v42 = capability(upper, "V42");
}

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

std::int16_t capability(std::string_view flags, std::string_view flag) {
  return contains(flags, flag) ? kOffered : kNotOffered;
}

}  // namespace vale
