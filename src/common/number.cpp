#include "common/number.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/failure.hpp"

namespace vale {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double number_from_text(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  {
    // Most numbers in a nodelist are short whole numbers: read those without building a text.
    std::size_t j = i;
    bool negative = j < s.size() && s[j] == '-';
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    std::size_t first = j;
    double whole = 0;
    while (j < s.size() && is_digit(s[j]) && j - first < 15) whole = whole * 10 + (s[j++] - '0');
    bool ends_here = j == s.size() || (!is_digit(s[j]) && s[j] != '.' && s[j] != 'E' &&
                                       s[j] != 'e' && s[j] != 'D' && s[j] != 'd');
    if (j > first && ends_here) return negative ? -whole : whole;
  }
  std::string text;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += s[i++];
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) {
    text += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    std::string fraction;
    while (j < s.size() && is_digit(s[j])) fraction += s[j++];
    if (digits > 0 || !fraction.empty()) {
      text += '.';
      text += fraction;
      digits += fraction.size();
      i = j;
    }
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    if (j < s.size() && is_digit(s[j])) {
      while (j < s.size() && is_digit(s[j])) exponent += s[j++];
      text += exponent;
    }
  }
  return std::strtod(text.c_str(), nullptr);
}

double round_half_even(double value) { return std::nearbyint(value); }

std::int16_t to_int16(double value) {
  double r = round_half_even(value);
  if (!(r >= -32768.0 && r <= 32767.0)) throw GeneralError{kOverflow};
  return static_cast<std::int16_t>(r);
}

}  // namespace vale
