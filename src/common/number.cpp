/*
 * Reads a number from the start of a text and, on request, narrows it to 16 bits. Short whole
 * numbers are summed digit by digit; anything else is copied into a cleaned text that
 * std::from_chars converts without regard to locale. The narrowing rounds that result first and
 * checks its range afterwards.
 */
#include "common/number.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "common/failure.hpp"
#include "common/text.hpp"

namespace vale {

namespace {

// The decimal order of magnitude of a number written as digits, a point and an exponent: above 0
// when the number is 1 or more. Only its sign matters, so the exponent is held within a million.
long decimal_order(std::string_view mantissa, long exponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return std::numeric_limits<long>::min();
  // "123.4" gives 3 and "0.05" gives -1, before the exponent is added.
  const long order =
      first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
  return order + exponent;
}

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
    // Up to 15 digits stay below 2^53, so this sum is exact; a 16th digit leads to the general
    // path below.
    double whole = 0;
    while (j < s.size() && is_digit(s[j]) && j - first < 15) whole = whole * 10 + (s[j++] - '0');
    bool ends_here = j == s.size() || (!is_digit(s[j]) && s[j] != '.' && s[j] != 'E' &&
                                       s[j] != 'e' && s[j] != 'D' && s[j] != 'd');
    if (j > first && ends_here) return negative ? -whole : whole;
  }
  bool negative = false;
  // The sign stays out of `text`, since from_chars accepts no leading plus; it is applied at the
  // end.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string text;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) {
    text += s[i++];
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    std::string fraction;
    while (j < s.size() && is_digit(s[j])) fraction += s[j++];
    // A point counts only with a digit on either side: "5." and ".5" are numbers, "." alone gives
    // 0.
    if (digits > 0 || !fraction.empty()) {
      text += '.';
      text += fraction;
      digits += fraction.size();
      i = j;
    }
  }
  if (digits == 0) return 0.0;
  const std::size_t mantissa_length = text.size();
  long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative_exponent = s[j++] == '-';
    if (j < s.size() && is_digit(s[j])) {
      // from_chars knows no D exponent, so each exponent letter becomes "e".
      text += negative_exponent ? "e-" : "e";
      while (j < s.size() && is_digit(s[j])) {
        text += s[j];
        exponent = std::min(exponent * 10 + (s[j++] - '0'), 1000000L);
      }
      if (negative_exponent) exponent = -exponent;
    }
  }
  double value = 0;
  const char* end = text.data() + text.size();
  // This error covers both too large and too small and leaves `value` unchanged, so the order
  // decides: "1e400" has 401 and gives infinity, "1e-400" has -399 and gives 0.
  if (std::from_chars(text.data(), end, value).ec == std::errc::result_out_of_range) {
    const bool too_large =
        decimal_order(std::string_view(text).substr(0, mantissa_length), exponent) > 0;
    value = too_large ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

// Relies on the default rounding mode: 2.5 gives 2, 3.5 gives 4.
double round_half_even(double value) { return std::nearbyint(value); }

std::int16_t whole_number(std::string_view text, BeyondSixteenBits beyond) {
  const double r = round_half_even(number_from_text(text));
  // Checked before the cast, which is undefined out of range; 32767.5 rounds to 32768 and fails
  // here.
  if (r >= -32768.0 && r <= 32767.0) return static_cast<std::int16_t>(r);
  if (beyond == BeyondSixteenBits::kOverflow) throw GeneralError{kOverflow};
  return r < 0 ? std::numeric_limits<std::int16_t>::min()
               : std::numeric_limits<std::int16_t>::max();
}

}  // namespace vale
