/*
 * Trims, upper-cases, slices and pads text byte by byte; trimmed and text_at return views into the
 * caller's bytes, which must outlive them.
 */
#include "common/text.hpp"

namespace vale {

std::string_view trimmed(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size() && s[begin] == ' ') ++begin;
  std::size_t end = s.size();
  while (end > begin && s[end - 1] == ' ') --end;
  return s.substr(begin, end - begin);
}

void trim_blanks(std::string& s) {
  std::string_view t = trimmed(s);
  // A separate string is built first because t points into s itself.
  if (t.size() != s.size()) s = std::string(t);
}

void to_upper_into(std::string& out, std::string_view s) {
  out.resize(s.size());
  char* to = out.data();
  for (std::size_t i = 0; i < s.size(); ++i) to[i] = upper_case(s[i]);
}

std::string to_upper(std::string_view s) {
  std::string out;
  to_upper_into(out, s);
  return out;
}

std::string_view text_at(std::string_view s, std::size_t position, std::size_t count) {
  // substr throws for a position beyond the end, so that case is answered here; too large a count
  // is simply cut.
  if (position >= s.size()) return {};
  return s.substr(position, count);
}

std::string fixed_width(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace vale
