// Numbers read from text: control-file arguments, net selectors and nodelist fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace vale {

// Reads a decimal number from the start of `s`: leading blanks are skipped, then an optional
// sign, digits, an optional "." with digits, and an optional exponent (E, e, D or d, an optional
// sign) taken only when a digit follows it. Reading stops at the first byte that cannot continue
// the number; text without a number gives 0.
double number_from_text(std::string_view s);

// Rounds to the nearest whole number, a half going to the even neighbour.
double round_half_even(double value);

// Rounds `value` half to even and returns it as a 16-bit whole number.
// Throws GeneralError{kOverflow} when the result lies outside -32768..32767.
std::int16_t to_int16(double value);

}  // namespace vale
